#include "app/start/my_image.h"

#include <QMouseEvent>

namespace qv::app {

TMyImage::TMyImage(const QString& actionName, const QString& caption, QWidget* parent)
    : QLabel(caption, parent), FActionName(actionName) {
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    showState();
}

void TMyImage::SetPictures(const QPixmap& picture, const QPixmap& hover) {
    FPicture = picture;
    FHover = hover;
    showState();
}

void TMyImage::showState() {
    // Only tiles that run an action react to the mouse.
    const bool live = FHovered && !FActionName.isEmpty();
    const QPixmap& shown = live && !FHover.isNull() ? FHover : FPicture;
    if (!shown.isNull()) {
        setPixmap(shown);
        setStyleSheet({});
    } else {
        setStyleSheet(live ? QStringLiteral("QLabel{background:#F64927;color:white;font-size:16pt;}")
                           : QStringLiteral("QLabel{background:#01659C;color:white;font-size:16pt;}"));
    }
    setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TMyImage::enterEvent(QEnterEvent* e) {
    QLabel::enterEvent(e);
    FHovered = true;
    showState();
    emit MouseEnter();
}

void TMyImage::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    FHovered = false;
    showState();
    emit MouseLeave();
}

void TMyImage::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Clicked();
}

}  // namespace qv::app
