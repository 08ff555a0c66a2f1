/*
 * Stacks the prepared pages in one scrollable column and paints those in view through RenderPage.
 * Changes of report, zoom or viewport size go through relayout, which rebuilds the page tops and
 * scroll ranges that painting and page movement read. Scrolling picks the current page from the
 * position, while GoToPage picks the page and then scrolls to it. In the fitting modes the zoom is
 * derived from the current page and the viewport.
 */
#include "platform/report/preview_widget.h"

#include "platform/report/renderer.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace qv::rpt {

namespace {
constexpr int kGap = 10;
}

TPreviewWidget::TPreviewWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

TPreviewWidget::~TPreviewWidget() = default;

void TPreviewWidget::SetReport(std::shared_ptr<const TPreparedReport> report) {
    report_ = std::move(report);
    // Set before relayout, because a fitting zoom measures the current page.
    current_ = PageCount() > 0 ? 1 : 0;
    relayout();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit PageChanged(current_);
}

int TPreviewWidget::PageCount() const { return report_ ? report_->PageCount() : 0; }

double TPreviewWidget::pixelsPerMm() const { return logicalDpiX() / 25.4; }

// At 96 dpi a page 210 mm wide takes about 794 pixels, so a viewport of 814, less both gaps, gives
// a page-width zoom of about 1. The floor of 0.05 keeps the scale positive when the viewport is
// smaller than its gaps.
double TPreviewWidget::Zoom() const {
    if (mode_ == zmFactor || PageCount() == 0) return factor_;
    const auto& p = report_->Pages[size_t(std::max(0, current_ - 1))];
    const double w = viewport()->width() - 2 * kGap, h = viewport()->height() - 2 * kGap;
    const double byWidth = w / (p.WidthMm() * pixelsPerMm());
    if (mode_ == zmPageWidth) return std::max(0.05, byWidth);
    return std::max(0.05, std::min(byWidth, h / (p.HeightMm() * pixelsPerMm())));
}

void TPreviewWidget::SetZoom(double factor) {
    mode_ = zmFactor;
    factor_ = std::clamp(factor, 0.1, 8.0);
    // New scroll ranges can move the bar and so change current_ through scrollContentsBy; the page
    // is saved first and restored by GoToPage.
    const int keep = current_;
    relayout();
    GoToPage(keep);
    emit ZoomChanged(Zoom());
}

void TPreviewWidget::SetZoomMode(TZoomMode mode) {
    mode_ = mode;
    const int keep = current_;
    relayout();
    GoToPage(keep);
    emit ZoomChanged(Zoom());
}

QSizeF TPreviewWidget::pageSize(int index) const {
    const auto& p = report_->Pages[size_t(index)];
    const double z = Zoom() * pixelsPerMm();
    return QSizeF(p.WidthMm() * z, p.HeightMm() * z);
}

void TPreviewWidget::relayout() {
    tops_.clear();
    int y = kGap;
    maxWidth_ = 0;
    for (int i = 0; i < PageCount(); ++i) {
        tops_.push_back(y);
        const QSizeF s = pageSize(i);
        // Heights round up so pages never overlap: at 1000.2 pixels the tops are 10, 1021, 2032.
        y += int(std::ceil(s.height())) + kGap;
        maxWidth_ = std::max(maxWidth_, int(std::ceil(s.width())) + 2 * kGap);
    }
    totalHeight_ = y;
    verticalScrollBar()->setRange(0, std::max(0, totalHeight_ - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, std::max(0, maxWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

int TPreviewWidget::pageTop(int index) const { return index >= 0 && index < int(tops_.size()) ? tops_[size_t(index)] : 0; }

void TPreviewWidget::GoToPage(int page) {
    if (PageCount() == 0) return;
    page = std::clamp(page, 1, PageCount());
    // setValue reaches updateCurrent before it returns. With tops 10, 220, 430 and a viewport of
    // 900, going to page 1 would otherwise end on page 2, as the probe point is 300.
    going_ = true;
    verticalScrollBar()->setValue(pageTop(page - 1) - kGap);
    going_ = false;
    if (page != current_) {
        current_ = page;
        emit PageChanged(current_);
    }
    viewport()->update();
}

void TPreviewWidget::updateCurrent() {
    if (PageCount() == 0 || going_) return;
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    int page = 1;
    // Tops ascend, so the last one at or above the point wins, and a gap counts to the page above
    // it.
    for (int i = 0; i < int(tops_.size()); ++i)
        if (tops_[size_t(i)] <= y) page = i + 1;
    if (page != current_) {
        current_ = page;
        emit PageChanged(current_);
    }
}

void TPreviewWidget::scrollContentsBy(int, int) {
    updateCurrent();
    viewport()->update();
}

void TPreviewWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The scroll ranges depend on the viewport in every mode, the page sizes in the fitting ones.
    relayout();
}

void TPreviewWidget::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    if (PageCount() == 0) {
        p.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("无打印内容"));
        return;
    }
    const int sy = verticalScrollBar()->value();
    const int sx = horizontalScrollBar()->value();
    const QRect area = e->rect();
    for (int i = 0; i < PageCount(); ++i) {
        const QSizeF s = pageSize(i);
        // Centred when narrower than the viewport, else held at the gap so that scrolling reaches
        // the left edge.
        const double left = std::max<double>(kGap, (viewport()->width() - s.width()) / 2) - sx;
        const QRectF r(left, pageTop(i) - sy, s.width(), s.height());
        if (r.bottom() < area.top() || r.top() > area.bottom()) continue;  // not in view
        p.fillRect(r.translated(3, 3), QColor(120, 120, 120));
        p.fillRect(r, Qt::white);
        p.save();
        p.translate(r.topLeft());
        p.setClipRect(QRectF(QPointF(0, 0), s));
        // The scale is pixels per report unit.
        RenderPage(p, report_->Pages[size_t(i)], report_->UnitsPerMm, Zoom() * pixelsPerMm() / report_->UnitsPerMm);
        p.restore();
    }
}

void TPreviewWidget::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        // Starts from the zoom in effect, so leaving a fitting mode causes no jump.
        SetZoom(Zoom() * (e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void TPreviewWidget::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown: Next(); return;
    case Qt::Key_PageUp: Prior(); return;
    case Qt::Key_Home: if (e->modifiers() & Qt::ControlModifier) { First(); return; } break;
    case Qt::Key_End: if (e->modifiers() & Qt::ControlModifier) { Last(); return; } break;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

}  // namespace qv::rpt
