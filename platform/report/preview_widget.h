#pragma once
// The preview of prepared pages: pages one below the other, zoom by factor, whole page or
// page width, page movement, Ctrl+wheel zoom. Only the pages in view are painted; with no
// pages it shows "无打印内容".

#include "platform/report/prepared.h"

#include <QAbstractScrollArea>
#include <memory>

namespace qv::rpt {

class TPreviewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum TZoomMode { zmFactor, zmWholePage, zmPageWidth };

    explicit TPreviewWidget(QWidget* parent = nullptr);
    ~TPreviewWidget() override;

    // The widget keeps a shared reference to the pages.
    void SetReport(std::shared_ptr<const TPreparedReport> report);
    std::shared_ptr<const TPreparedReport> Report() const { return report_; }
    int PageCount() const;

    void SetZoom(double factor);
    void SetZoomMode(TZoomMode mode);
    double Zoom() const;
    TZoomMode ZoomMode() const { return mode_; }

    int CurrentPage() const { return current_; }  // from 1; 0 without pages
    void GoToPage(int page);
    void First() { GoToPage(1); }
    void Prior() { GoToPage(current_ - 1); }
    void Next() { GoToPage(current_ + 1); }
    void Last() { GoToPage(PageCount()); }

signals:
    void PageChanged(int page);
    void ZoomChanged(double factor);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const;
    QSizeF pageSize(int index) const;  // pixels at the current zoom
    void relayout();
    int pageTop(int index) const;
    void updateCurrent();

    std::shared_ptr<const TPreparedReport> report_;
    TZoomMode mode_ = zmFactor;
    double factor_ = 1.0;
    int current_ = 0;
    bool going_ = false;  // a page chosen by GoToPage wins over the scroll position
    std::vector<int> tops_;
    int totalHeight_ = 0, maxWidth_ = 0;
};

}  // namespace qv::rpt
