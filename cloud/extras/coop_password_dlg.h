#pragma once
// "修改Tesmor云用户密码": the signed-in user's new password, after the old one is proven.

#include "app/windows/base_dlg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::cloud {

class TCoopPassWordDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopPassWordDlg(QWidget* parent = nullptr);

    QLabel* lbl3;
    QLabel* lbl_User;
    QLabel* lbl4;
    QLineEdit* edt_OldPsw;
    QLabel* lbl1;
    QLineEdit* edt_NewPsw;
    QLabel* lbl2;
    QLineEdit* edt_ConfirmPsw;
    QPushButton* btn1;
    QPushButton* btn2;

    void btn1Click();
    bool VerifyOldPassword(const QString& oldPassword);
};

// True when the password was changed.
bool ShowCoopPassWord();

}  // namespace qv::cloud
