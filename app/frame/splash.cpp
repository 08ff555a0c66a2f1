/*
 * Builds a fixed-size window from a picture label that fills it and a status label laid over its
 * lower edge, and replaces their contents on request.
 */
#include "app/frame/splash.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace qv::app {

TSplashDlg::TSplashDlg() {
    setObjectName(QStringLiteral("SplashDlg"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // Must come before the labels are placed, since their geometry is worked out from this size.
    setFixedSize(542, 310);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    imgHome = new QLabel(this);
    imgHome->setObjectName(QStringLiteral("imgHome"));
    imgHome->setGeometry(rect());
    imgHome->setScaledContents(true);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAttribute(Qt::WA_TranslucentBackground);
    // With a height of 310 and a width of 542 this gives a line at 16, 278 that is 510 wide and
    // ends 12 pixels above the bottom.
    lblStatus->setGeometry(16, height() - 32, width() - 32, 20);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashDlg::LoadPicture(const QString& path) {
    if (!QFileInfo::exists(path))
        return;
    QPixmap picture;
    // A file that cannot be read as a picture leaves the previous one in place, just as a missing
    // file does.
    if (picture.load(path))
        imgHome->setPixmap(picture);
}

void TSplashDlg::SetStatus(const QString& text) {
    lblStatus->setText(text);
    lblStatus->repaint();
}

}  // namespace qv::app
