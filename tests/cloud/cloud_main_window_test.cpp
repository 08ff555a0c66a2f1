// The main window's sign-in item through the real login dialog against the test server.
#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/wiring/program_wiring.h"
#include "cloud/coop_account.h"
#include "cloud/coop_user_login_dlg.h"
#include "tests/cloud/cloud_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// Runs the sign-in item of a real main window. The scripts are queued by the test itself, one
// connection for each request the sign-in makes.
class CloudMainWindowTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        saved = app::MainDlgHooks();
        InstallProgramHooks();
        app::MainDlgHooks().AutoLogin = [] { return false; };
        // This name stands alone in the account link while signed out, and after the user's name
        // and the message count while signed in.
        system->FSoftName = QStringLiteral("软件账号");
        // Only the login name is remembered, so the dialog has the name already and the test types
        // just the password.
        remember(QStringLiteral("张三"), QString(), false);
        main = std::make_unique<app::TMainDlg>();
    }
    void TearDown() override {
        main.reset();
        app::MainDlgHooks() = saved;
        CloudTest::TearDown();
    }
    QAction* login() { return main->ActionList()[QStringLiteral("actxt_UserLogin")]; }
    // Calls the item's own update handler, which sets its caption and visibility, without running
    // the updates of the other actions.
    void refresh() { main->actxt_UserLoginUpdate(login()); }

    app::TMainDlgHooks saved;
    std::unique_ptr<app::TMainDlg> main;
};

}  // namespace

TEST_F(CloudMainWindowTest, SignInThroughTheDialogAndOutWithYesOnly) {
    refresh();
    EXPECT_EQ(login()->text(), QStringLiteral("用户登录"));
    EXPECT_FALSE(login()->isVisible());  // the cloud actions open the login themselves

    // The scripts are queued in the order the requests come: sign-in, message count, platform
    // address. The client joins name and password with "@*@" into one line, and the "ID-9" that
    // opens the reply later appears in the sign-out caption.
    server.addConnection(loginScript("张三@*@p4ss", "ID-9@*@2@*@单位B", "1", "0",
                                     {"3", "账户", "张工", "1", "store.example.com", "27018"}));
    // The second line of the reply, 2, is the number of unread messages shown in the account link.
    server.addConnection({CoopStep::expect("[bsc_getFkMessageCount]"), CoopStep::expect("36"),
                          CoopStep::expect("张三"), CoopStep::send({"0", "2"})});
    // The fourth line the client sends may have any value. The second line of the reply is what
    // PlatformUrl returns afterwards.
    server.addConnection({CoopStep::expect("[getplatfromaddress]"), CoopStep::expect("36"),
                          CoopStep::expect("张三"), CoopStep::expectAny(),
                          CoopStep::send({"0", "http://127.0.0.1:9/plat"})});
    // Stands in for the dialog's modal loop. Return in the password field starts the sign-in,
    // which is finished when keyClick comes back, so result() already holds the outcome.
    app::SetDialogAnswerer([](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopUserLoginDlg*>(dialog);
        EXPECT_NE(dlg, nullptr);
        // EXPECT_NE does not leave the lambda, so this return keeps a wrong dialog from being used
        // through a null pointer.
        if (!dlg) return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tesmor云-用户登录"));
        dlg->show();
        dlg->edt_psw->setText(QStringLiteral("p4ss"));
        QTest::keyClick(dlg->edt_psw, Qt::Key_Return);
        return dlg->result();
    });
    ASSERT_TRUE(bool(app::MainDlgHooks().ShowLoginDialog));
    main->actxt_UserLoginExecute();  // as every cloud action does while signed out
    // All three exchanges must be over before the window is looked at, because the caption and the
    // address come from the last two.
    expectServerDone();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    ASSERT_TRUE(user().IsJointLoggedIn());
    EXPECT_EQ(main->PlatformUrl(), QStringLiteral("http://127.0.0.1:9/plat"));
    EXPECT_EQ(main->Menus().tbxlnkAcountName->text(), QStringLiteral("张工 【未读消息: 2】 软件账号"));
    refresh();
    EXPECT_EQ(login()->text(), QStringLiteral("注销(ID-9)"));

    // No keeps the session.
    app::SetMessageAnswerer([this](app::TMessageKind kind, const QString& caption, const QString& text) {
        // This answerer replaces the fixture's, so it has to record the message itself. The check
        // below then finds exactly one, as the sign-in showed none.
        messages.push_back({kind, caption, text});
        return false;
    });
    login()->trigger();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("退出当前Tesmor云账号？")});
    EXPECT_TRUE(user().IsJointLoggedIn());

    // Yes signs out.
    app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return true; });
    login()->trigger();
    EXPECT_FALSE(user().IsJointLoggedIn());
    // Signing out takes back what the sign-in set: the level is 1, the platform address is empty
    // and the account link shows the software name alone.
    EXPECT_EQ(user().FLevel, 1);
    EXPECT_TRUE(main->PlatformUrl().isEmpty());
    EXPECT_EQ(main->Menus().tbxlnkAcountName->text(), QStringLiteral("软件账号"));
    refresh();
    EXPECT_EQ(login()->text(), QStringLiteral("用户登录"));
}
