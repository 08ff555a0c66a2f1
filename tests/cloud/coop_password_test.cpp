// "修改Tesmor云用户密码" through its real dialog against scripted server connections.
#include "cloud/coop_account.h"
#include "cloud/extras/coop_password_dlg.h"
#include "tests/cloud/cloud_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// Points the client at the scripted server and stores a signed-in account, then drives the real
// dialog. The remembered password differs from the ones typed in the tests, so a mix-up of the two
// would show in the request lines.
class CoopPasswordTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        remember(QStringLiteral("zhang"), QStringLiteral("remembered"), true);
        // Read, changed and written back, so that the login and password stored by remember() are
        // kept.
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointOrgId = QStringLiteral("ORG");
        WriteCoopAccount(user(), a);
    }
    // Types the three passwords, clicks "修改密码" and returns the dialog's result.
    bool change(const QString& oldPassword, const QString& newPassword, const QString& confirm) {
        // The answerer stays set after this call returns, so it captures the passwords by value.
        app::SetDialogAnswerer([=](QDialog* d) {
            auto* dlg = qobject_cast<TCoopPassWordDlg*>(d);
            EXPECT_NE(dlg, nullptr);
            // EXPECT_NE does not end the lambda, so a dialog of another type has to be left here
            // before it is used.
            if (!dlg)
                return int(QDialog::Rejected);
            EXPECT_EQ(dlg->lbl_User->text(), QStringLiteral("ID-1"));
            dlg->edt_OldPsw->setText(oldPassword);
            dlg->edt_NewPsw->setText(newPassword);
            dlg->edt_ConfirmPsw->setText(confirm);
            dlg->btn1->click();
            // The click runs the whole exchange before it returns, so the result is already final.
            return dlg->result();
        });
        return ShowCoopPassWord();
    }
};

}  // namespace

// Three refusals made before any connection: an empty old password without a message, a
// confirmation that differs, and a new password holding the separator. Fields are joined by "@*@",
// so "a@*@b" would arrive as two of them.
TEST_F(CoopPasswordTest, RefusedInputSendsNothing) {
    struct Case {
        QString oldPassword, newPassword, confirm, message;
    } cases[] = {
        {"", "n1", "n1", ""},
        {"old", "n1", "n2", "新密码与确认密码不一致！"},
        {"old", "a@*@b", "a@*@b", "密码中不能含有“@*@”或换行！"},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(change(c.oldPassword, c.newPassword, c.confirm));
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

// The old password is checked by a login of its own. When that is refused, the change request must
// not follow, so the count stays at one connection.
TEST_F(CoopPasswordTest, AWrongOldPasswordEndsBeforeTheChange) {
    server.addConnection({CoopStep::expect("[login]"), CoopStep::expect("36"), CoopStep::expect("zhang@*@wrong"),
                          CoopStep::send({"2"})});
    EXPECT_FALSE(change(QStringLiteral("wrong"), QStringLiteral("n1"), QStringLiteral("n1")));
    expectServerDone();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("旧密码输入错误！")});
    EXPECT_EQ(server.connectionCount(), 1);
}

// A change takes two connections, first the login with the old password and then the change
// itself. The second round has the login succeed and the change refused, which must give a failed
// result and its own message.
TEST_F(CoopPasswordTest, TheOldPasswordIsProvenThenTheChangeSent) {
    server.addConnection({CoopStep::expect("[login]"), CoopStep::expect("36"), CoopStep::expect("zhang@*@old"),
                          CoopStep::send({"ID-1@*@1@*@ORG", "1"}), CoopStep::expect("0")});
    // The change names login, old password, new password and organisation in this order; the
    // non-ASCII password must arrive intact.
    server.addConnection({CoopStep::expect("[changepasswd]"), CoopStep::expect("36"),
                          CoopStep::expect("zhang@*@old@*@新密码@*@ORG"), CoopStep::send({"0"})});
    EXPECT_TRUE(change(QStringLiteral("old"), QStringLiteral("新密码"), QStringLiteral("新密码")));
    expectServerDone();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("密码修改成功！")});
    // The password kept for the automatic sign-in stays as it was.
    EXPECT_EQ(user().JointLoginPsd, QStringLiteral("remembered"));

    server.addConnection({CoopStep::expect("[login]"), CoopStep::expect("36"), CoopStep::expect("zhang@*@old"),
                          CoopStep::send({"ID-1@*@1@*@ORG", "1"}), CoopStep::expect("0")});
    // The request text was matched above, so here just the "5" in place of "0" matters.
    server.addConnection({CoopStep::expect("[changepasswd]"), CoopStep::expect("36"), CoopStep::expectAny(),
                          CoopStep::send({"5"})});
    messages.clear();
    EXPECT_FALSE(change(QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n")));
    expectServerDone();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("密码修改失败！")});
}
