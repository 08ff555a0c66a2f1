#pragma once
// The splash window: borderless, 542 by 310, centred, a stretched picture and a status line.

#include <QWidget>

class QLabel;

namespace qv::app {

class TSplashDlg : public QWidget {
    Q_OBJECT
public:
    TSplashDlg();
    void LoadPicture(const QString& path);
    // Shown at once: the message loop is not running yet.
    void SetStatus(const QString& text);

    QLabel* imgHome;
    QLabel* lblStatus;
};

}  // namespace qv::app
