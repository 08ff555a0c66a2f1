#pragma once
// The small progress window of the Excel exports: a message, a bar and "取消(&C)". It keeps
// the message loop running while it steps, so the button can be pressed; the writers stop
// at the next page once it was.

#include "platform/report/excel/excel_progress.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qv::report {

class TfrProgress final : public QWidget, public qv::rpt::TExcelProgress {
public:
    explicit TfrProgress(QWidget* owner = nullptr);

    // Shows the window; the button and the bar only when asked.
    void StartEx(int maximum, const QString& message, bool cancelVisible, bool barVisible);
    void Start(int maximum, const QString& message) override { StartEx(maximum, message, true, true); }
    bool Step() override;
    void Finish() override { hide(); }
    bool Cancelled() const { return cancelled_; }

    QLabel* Message;
    QProgressBar* Bar;
    QPushButton* CancelButton;

protected:
    // The whole body drags the window, as a title bar would.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool cancelled_ = false;
    QPoint grab_;
};

}  // namespace qv::report
