#include "app/windows/animate.h"

#include <QPainter>
#include <QTimerEvent>

namespace qv::app {

namespace {
constexpr int kFrameMs = 100;
}

TAnimate::TAnimate(QWidget* AParent) : QWidget(AParent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TAnimate::Play() {
    FActive = true;
    FFrame = 1;
    followVisibility();
    update();
}

void TAnimate::Stop() {
    FActive = false;
    FTimer.stop();
}

void TAnimate::SetStopFrame(int AFrame) {
    FStopFrame = qMax(1, AFrame);
    FFrame = qMin(FFrame, FStopFrame);
    update();
}

QSize TAnimate::sizeHint() const { return {300, 12}; }

void TAnimate::followVisibility() {
    if (FActive && isVisible()) {
        if (!FTimer.isActive())
            FTimer.start(kFrameMs, this);
    } else
        FTimer.stop();
}

void TAnimate::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    followVisibility();
}

void TAnimate::hideEvent(QHideEvent* AEvent) {
    QWidget::hideEvent(AEvent);
    followVisibility();
}

void TAnimate::timerEvent(QTimerEvent* AEvent) {
    if (AEvent->timerId() != FTimer.timerId()) {
        QWidget::timerEvent(AEvent);
        return;
    }
    FFrame = FFrame >= FStopFrame ? 1 : FFrame + 1;
    update();
}

// Filled rectangles only: lines and gradients cost the painter far more than the picture is worth.
void TAnimate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Mid));
    p.fillRect(r.adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
    const int track = r.width() - 2;
    const int block = qMax(8, track / 4);
    const int x = 1 + (track - block) * (FFrame - 1) / qMax(1, FStopFrame - 1);
    p.fillRect(QRect(x, 2, block, r.height() - 4), palette().color(QPalette::Highlight));
}

}  // namespace qv::app
