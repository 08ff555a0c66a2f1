// The main window's shared-disk, password, rights and feedback actions through the program's
// wiring: their states follow the sign-in, and each opens its dialog.
#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/main_actions.h"
#include "app/wiring/program_wiring.h"
#include "cloud/coop_account.h"
#include "cloud/coop_user_login_dlg.h"
#include "cloud/extras/add_feed_back_dlg.h"
#include "cloud/extras/coop_dir_file_dlg.h"
#include "cloud/extras/coop_password_dlg.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/coop_server/share_disk_service.h"

#include <QAction>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// Builds the real main window over the cloud fixture. The joint-cloud requests go to the test
// server, where the shared-disk service answers them. A test sets the kind of account with signIn
// and then reads or triggers actions by name.
class CloudExtraActionsTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        // The hooks are one set for the whole process, so the copy must be taken before
        // InstallProgramHooks fills them. TearDown puts it back, or later tests would run with
        // this program's wiring.
        saved = app::MainDlgHooks();
        InstallProgramHooks();
        // Set after InstallProgramHooks, so that the wiring cannot put its own value over it, and
        // before the window exists, so that no sign-in starts by itself.
        app::MainDlgHooks().AutoLogin = [] { return false; };
        // CloudTest::SetUp left the joint address at a host that is not the test server. Without
        // these lines the actions' requests would not arrive here.
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        system->FUsePersonalCloud = false;
        server.setDefaultHandler(disk.handler());
        main = std::make_unique<app::TMainDlg>();
    }
    void TearDown() override {
        // The window goes first, while the system object, the log and the user profile it may use
        // are still installed.
        main.reset();
        app::MainDlgHooks() = saved;
        CloudTest::TearDown();
    }
    // Signs in without any exchange with the server, by writing the account into the user profile.
    // The account is read first and only the id and the kind are changed, so its other fields keep
    // their values.
    void signIn(int kind) {
        user().JointLoginName = QStringLiteral("zhang");
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointUserKind = kind;
        WriteCoopAccount(user(), a);
    }
    QAction* act(const char* name) { return main->ActionList()[QString::fromLatin1(name)]; }

    app::TMainDlgHooks saved;
    std::unique_ptr<app::TMainDlg> main;
    qv::testing::ShareDiskService disk;
};

}  // namespace

TEST_F(CloudExtraActionsTest, StatesFollowTheSignInAndTheDialogsOpen) {
    for (const char* name : {"actxt_PassWord", "actxt_SetUserPower", "actxt_diruploadfile", "act_FeedBack"})
        EXPECT_FALSE(app::PendingMainActions().contains(QString::fromLatin1(name))) << name;
    // The states are recomputed on this call, so it is repeated after each signIn before anything
    // is checked.
    main->ActionList().UpdateActions();
    EXPECT_FALSE(act("actxt_PassWord")->isEnabled());
    EXPECT_FALSE(act("actxt_diruploadfile")->isVisible());
    EXPECT_FALSE(act("actxt_SetUserPower")->isEnabled()) << "no cloud project is open";
    EXPECT_TRUE(act("act_FeedBack")->isEnabled());

    // Not signed in, "反馈建议" asks for the login first; cancelled, no feedback dialog.
    QStringList shown;
    // Notes the class of each dialog and rejects it at once. Nothing waits for a user, and the
    // list shows which dialogs came and in what order.
    app::SetDialogAnswerer([&](QDialog* d) {
        shown << QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
    act("act_FeedBack")->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("qv::cloud::TCoopUserLoginDlg")});

    // Kind 2 hides the password item and shows the shared disk. Kind 1, below, shows the password
    // item.
    signIn(2);
    main->ActionList().UpdateActions();
    // A hidden action is also disabled (Qt ties the two).
    EXPECT_FALSE(act("actxt_PassWord")->isVisible()) << "personal-cloud users change it elsewhere";
    EXPECT_TRUE(act("actxt_diruploadfile")->isVisible());
    EXPECT_TRUE(act("actxt_diruploadfile")->isEnabled());
    signIn(1);
    main->ActionList().UpdateActions();
    EXPECT_TRUE(act("actxt_PassWord")->isVisible());
    EXPECT_TRUE(act("actxt_PassWord")->isEnabled());

    // The login dialog's name is still in the list from the signed-out part.
    shown.clear();
    act("act_FeedBack")->trigger();
    act("actxt_PassWord")->trigger();
    // The dialog is rejected at once, yet its parameter request still reaches the service, which
    // the last check reads.
    act("actxt_diruploadfile")->trigger();
    EXPECT_EQ(shown, (QStringList{"qv::cloud::TAddFeedBackDlg", "qv::cloud::TCoopPassWordDlg",
                                  "qv::cloud::TCoopdirfileDlg"}));
    // Without a cloud project the shared disk is the user's own (scope 1).
    EXPECT_EQ(disk.requestsOf(QStringLiteral("[getsysparams]")).value(0),
              (QStringList{"[getsysparams]", "36", "0", "", "1"}));
}
