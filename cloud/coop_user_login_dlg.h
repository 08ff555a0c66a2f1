#pragma once
// The login dialog of the Tesmor cloud: account and password, the remembered login, and the
// sign-in against the public-cloud server. A failed attempt leaves the dialog open and
// changes nothing; a successful one fills the profile and the endpoint of the session,
// writes the settings and closes with OK.

#include "app/windows/base_dlg.h"

#include <QPixmap>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qv::cloud {

struct TCoopAccount;

class TCoopUserLoginDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopUserLoginDlg(QWidget* parent = nullptr);

    // Opens an address with the desktop's handler; tests replace it.
    static std::function<void(const QString& url)> OpenUrl;

    // The server address and port: filled from the public cloud, kept out of sight.
    QWidget* pnlServer;
    QLabel* lbl3;
    QLineEdit* edt_SererIP;
    QLabel* lbl4;
    QLineEdit* edt_Port;
    QLabel* lbl1;
    QLabel* lbl2;

    QWidget* pnl1;
    QLabel* img1;
    QLabel* img3;
    QWidget* pnl2;
    QLabel* lbl7;
    QLabel* lbl5;
    QLineEdit* edt_User;
    QLabel* lbl6;
    QLineEdit* edt_psw;
    QCheckBox* chkPassword;
    QCheckBox* chkAutoLogin;
    QLabel* lblRegister;
    QLabel* lblForgetPwd;
    QLabel* imgLogin;

    // The pictures of the close button and of the login button.
    QPixmap imgLeave, imgEnter;
    QPixmap imgInActive, imgActive, imgLoginEnter;

public slots:
    void FormShow();
    void imgLoginClick();
    void chkPasswordClick();
    void chkAutoLoginClick();
    void lblRegisterClick();
    void lblForgetPwdClick();
    void img3Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildPictures();
    bool checkInput();
    void commitSignIn(const TCoopAccount& account);
};

// Shows the dialog modally; true when it closed with OK and a user is signed in then.
bool ShowCoopUserLoginDlg();

}  // namespace qv::cloud
