/*
 * Lets the signed-in user change the cloud password in two server exchanges. The button handler
 * first checks the input locally, then has the old password verified, and sends the change only if
 * that succeeded. Each failure shows its own message and leaves the dialog open for another try; a
 * successful change closes it as accepted.
 */
#include "cloud/extras/coop_password_dlg.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/extras/coop_password.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv::cloud {

namespace {
const QString kNoServer = QStringLiteral("无法连接服务器！请确认服务已经启动！");
const QString kTimedOut = QStringLiteral("连接超时!");
}  // namespace

TCoopPassWordDlg::TCoopPassWordDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("修改Tesmor云用户密码"));
    lbl3 = new QLabel(QStringLiteral("用户名"), this);
    lbl_User = new QLabel(this);
    lbl4 = new QLabel(QStringLiteral("旧密码"), this);
    edt_OldPsw = new QLineEdit(this);
    lbl1 = new QLabel(QStringLiteral("新密码"), this);
    edt_NewPsw = new QLineEdit(this);
    lbl2 = new QLabel(QStringLiteral("确认密码"), this);
    edt_ConfirmPsw = new QLineEdit(this);
    for (QLineEdit* e : {edt_OldPsw, edt_NewPsw, edt_ConfirmPsw})
        e->setEchoMode(QLineEdit::Password);
    btn1 = new QPushButton(QStringLiteral("修改密码"), this);
    btn2 = new QPushButton(QStringLiteral("退出"), this);
    btn1->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(lbl3, lbl_User);
    form->addRow(lbl4, edt_OldPsw);
    form->addRow(lbl1, edt_NewPsw);
    form->addRow(lbl2, edt_ConfirmPsw);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(340, 190);
    // The label shows JointUserId from the account, while the requests below identify the user by
    // JointLoginName. With no signed-in user the label stays empty.
    if (const app::TUserClass* user = CoopUser())
        lbl_User->setText(ReadCoopAccount(*user).JointUserId);
    connect(btn1, &QPushButton::clicked, this, &TCoopPassWordDlg::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Turns the result of the login exchange into a yes or no and shows the message for each failure
// itself, so the caller needs no message of its own.
bool TCoopPassWordDlg::VerifyOldPassword(const QString& oldPassword) {
    const app::TUserClass* user = CoopUser();
    switch (CoopVerifyOldPassword(user ? user->JointLoginName : QString(), oldPassword)) {
    case TPasswordStep::psOk:
        return true;
    case TPasswordStep::psNoConnection:
        app::ShowWarning(kNoServer);
        return false;
    case TPasswordStep::psTimedOut:
        app::ShowWarning(kTimedOut);
        return false;
    case TPasswordStep::psRefused:
        app::ShowWarning(QStringLiteral("旧密码输入错误！"));
        // Focus returns to the old password only on a refusal, because a missing connection or a
        // timeout says nothing about what was typed.
        edt_OldPsw->setFocus();
        return false;
    }
    return false;
}

void TCoopPassWordDlg::btn1Click() {
    const QString oldPassword = edt_OldPsw->text();
    if (oldPassword.isEmpty()) {
        edt_OldPsw->setFocus();
        return;
    }
    // The local checks come before any exchange, so a mismatch costs no connection.
    if (edt_NewPsw->text() != edt_ConfirmPsw->text()) {
        app::ShowWarning(QStringLiteral("新密码与确认密码不一致！"));
        edt_NewPsw->setFocus();
        return;
    }
    // A password with the separator or a line break would shift the fields of the line.
    if (!IsSafeCoopField(oldPassword) || !IsSafeCoopField(edt_NewPsw->text())) {
        app::ShowWarning(QStringLiteral("密码中不能含有“@*@”或换行！"));
        return;
    }
    if (!VerifyOldPassword(oldPassword))
        return;
    // The user is looked up again for the second exchange. Without one, an empty login name and an
    // empty organisation id are sent.
    const app::TUserClass* user = CoopUser();
    const TCoopAccount account = user ? ReadCoopAccount(*user) : TCoopAccount();
    switch (CoopChangePassword(user ? user->JointLoginName : QString(), oldPassword, edt_NewPsw->text(),
                               account.JointOrgId)) {
    case TPasswordStep::psOk:
        app::ShowMessage(app::TMessageKind::mkInformation, QString(), QStringLiteral("密码修改成功！"));
        // Accepting is what makes ShowCoopPassWord return true; leaving through the exit button
        // rejects and gives false.
        accept();
        return;
    case TPasswordStep::psNoConnection:
        app::ShowWarning(kNoServer);
        return;
    case TPasswordStep::psTimedOut:
        app::ShowWarning(kTimedOut);
        return;
    case TPasswordStep::psRefused:
        app::ShowWarning(QStringLiteral("密码修改失败！"));
        return;
    }
}

bool ShowCoopPassWord() {
    TCoopPassWordDlg dlg;
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::cloud
