// The main window's cloud actions on real project windows against the in-memory cloud-project
// service: "上传工程" with its dialogs and the save's upload, "下载打开", "协同更新", the
// sign-in item, "刷新工作群", the cloud search and "另存为普通工程".
#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/windows/base_childwin.h"
#include "app/wiring/program_wiring.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/projects/cloud_main_actions.h"
#include "cloud/projects/coop_cloud_project_info_dlg.h"
#include "cloud/projects/coop_local_paths.h"
#include "cloud/projects/coop_new_file_dlg.h"
#include "cloud/projects/coop_open_file_dlg.h"
#include "cloud/projects/coop_submit_dlg.h"
#include "cloud/projects/coop_update_dlg.h"
#include "cloud/projects/coop_upload_project_dlg.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_root.h"
#include "tests/support/coop_server/cloud_project_service.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/object_store/object_test_store.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// Works on real project windows with two servers behind them: the service answers the project
// commands and the store holds the uploaded bytes. proposedName and infoShown keep what the
// information dialog was given and how often it came.
class CloudProjectActionsTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        test_support::RegisterClassesOnce();
        // Both sets of hooks belong to the whole process and some tests replace single ones, so
        // both are copied before InstallProgramHooks and put back in TearDown.
        savedMain = app::MainDlgHooks();
        savedOpenSave = app::OpenSaveHooks();
        InstallProgramHooks();
        app::MainDlgHooks().AutoLogin = [] { return false; };
        system->FOssEndpoint = store.endpoint();
        system->FOssAccessKeyId = QStringLiteral("K");
        system->FOssAccessKeySecret = QStringLiteral("S");
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        server.setDefaultHandler(service.handler());
        // The list of declined uploads and the downloaded projects are kept in this folder, so it
        // has to exist before an action runs.
        QDir().mkpath(system->GetTempDir());
        path = tmp.filePath(QStringLiteral("住宅楼.yss"));
        // The small project is written to disk, because the tests open it by its path as a user
        // would. Tests that need a cloud project upload this one first.
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        ASSERT_TRUE(file.Savetofile(path));
        main = std::make_unique<app::TMainDlg>();
    }
    void TearDown() override {
        app::SetDialogAnswerer({});
        // The window may be missing when SetUp stopped early. The modified flags are cleared so
        // that the documents have no unsaved changes when the windows are destroyed.
        if (main)
            for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
                if (auto* w = qobject_cast<app::TBaseChildwin*>(sub->widget()))
                    w->SetModified(false);
        main.reset();
        app::MainDlgHooks() = savedMain;
        app::OpenSaveHooks() = savedOpenSave;
        CloudTest::TearDown();
    }
    // The kind decides what "上传工程" does: with 2 the open project itself becomes the cloud project,
    // with 0 a new one is made and its copy opened. No exchange takes place, the account is
    // written straight into the profile.
    void signIn(int kind) {
        user().JointLoginName = QStringLiteral("zhang");
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointStoreKind = 2;
        a.JointUserKind = kind;
        WriteCoopAccount(user(), a);
    }
    app::TBaseChildwin* window() const { return qobject_cast<app::TBaseChildwin*>(main->ActiveDocWidget()); }
    // Gives null without a project window. An upload or an update can leave another file object in
    // the window, so the tests ask again afterwards instead of keeping the pointer.
    documents::TProjectFile* project() const {
        return window() ? dynamic_cast<documents::TProjectFile*>(window()->Document()->BaseFile()) : nullptr;
    }
    QAction* action(const char* name) {
        // Brings the states up to date with the present sign-in and document, so that a caller can
        // check isEnabled, isVisible or the text straight away.
        main->ActionList().UpdateActions();
        return main->ActionList()[QString::fromLatin1(name)];
    }
    // Answers the information dialog with a name and a remark, runs the upload dialog.
    void answerUpload(const QString& name, bool okInfo = true) {
        // The name and the flag are captured by value, because the answerer is called long after
        // this method has returned.
        app::SetDialogAnswerer([this, name, okInfo](QDialog* dialog) {
            if (auto* info = qobject_cast<TCoopCloudProjectInfoDlg*>(dialog)) {
                ++infoShown;
                // Read before the field is overwritten, so that a test can check the name the
                // program offered.
                proposedName = info->edtPrjName->text();
                if (!okInfo)
                    return int(QDialog::Rejected);
                info->edtPrjName->setText(name);
                info->mmoRemark->setPlainText(QStringLiteral("备注"));
                QTest::mouseClick(info->btnOK, Qt::LeftButton);
                // The click on OK sets the result. If the dialog did not accept the input, it
                // would still be Rejected here and the upload would not follow.
                return info->result();
            }
            if (auto* up = qobject_cast<TCoopUploadProjectDlg*>(dialog)) {
                // Calls the timer's handler directly instead of waiting for the timer. The upload
                // runs inside this call, so the result is known when it returns.
                up->tmr1Timer();
                return up->result();
            }
            // A dialog nobody planned for fails the test and is closed, rather than leaving it
            // waiting.
            ADD_FAILURE() << "unexpected dialog";
            return int(QDialog::Rejected);
        });
    }

    qv::testing::CloudProjectService service;
    qv::testing::ObjectTestStore store{QStringLiteral("K"), QStringLiteral("S")};
    app::TMainDlgHooks savedMain;
    app::TOpenSaveHooks savedOpenSave;
    std::unique_ptr<app::TMainDlg> main;
    QString path;
    QString proposedName;
    int infoShown = 0;
};

}  // namespace

TEST_F(CloudProjectActionsTest, UploadTurnsTheOpenProjectIntoACloudProject) {
    signIn(2);
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    ASSERT_NE(project(), nullptr);
    ASSERT_TRUE(action("actxtfile_New")->isEnabled());
    answerUpload(QStringLiteral("云上的住宅楼"));
    action("actxtfile_New")->trigger();
    // The offered name is the file's name without its folder and extension, from "住宅楼.yss".
    EXPECT_EQ(proposedName, QStringLiteral("住宅楼"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("上传完成")});
    ASSERT_EQ(service.projects().size(), 1);
    EXPECT_TRUE(service.projects()[0].complete);
    EXPECT_EQ(service.projects()[0].name, QStringLiteral("云上的住宅楼"));
    // The window shows the stamped file, its creator recorded.
    ASSERT_NE(project(), nullptr);
    EXPECT_TRUE(project()->Version->IsCloudProject);
    ASSERT_NE(project()->StructRoot()->GetJointClass(), nullptr);
    // The root's record carries the id the service gave the project, which ties the local file to
    // the one on the server.
    EXPECT_EQ(project()->StructRoot()->GetJointClass()->ProjectKey, service.projects()[0].id);
    // The first attachment has index 0, so anything from 0 upwards counts as found.
    EXPECT_GE(IndexOfProjectCreatorAttachment(*project()), 0);
    // The project is turned into a cloud project where it is, under its old path and not as a
    // copy.
    EXPECT_EQ(window()->FileName, path);
}

TEST_F(CloudProjectActionsTest, KindsZeroAndOneMakeANewCloudProjectAndOpenItsCopy) {
    signIn(0);
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    // The server's copy, as the dialog's creation leaves it (the exchange has its own tests).
    const QString copy = tmp.filePath(QStringLiteral("住宅楼1"));
    ASSERT_TRUE(QFile::copy(path, copy));
    QString offered;
    app::SetDialogAnswerer([&](QDialog* dialog) {
        // For this kind the action opens another dialog. The test plays its part: it notes the
        // source file the action passed in, names the prepared copy as the result and accepts.
        auto* d = qobject_cast<TCoopNewFileDlg*>(dialog);
        if (!d) {
            ADD_FAILURE() << "unexpected dialog";
            return int(QDialog::Rejected);
        }
        offered = d->SourceFile;
        d->ResultFile = copy;
        return int(QDialog::Accepted);
    });
    action("actxtfile_New")->trigger();
    EXPECT_EQ(offered, path);
    // The original stays open beside the copy, and the copy is the active window.
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->FileName, copy);
    EXPECT_TRUE(service.projects().isEmpty());  // nothing went through the other kind's upload
}

TEST_F(CloudProjectActionsTest, ACancelledUploadAfterASaveIsNotOfferedAgain) {
    signIn(2);
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    answerUpload(QString(), false);
    // Gives the save something to write. The same is done again before the second save.
    window()->Document()->SetModified(true);
    action("actfile_save")->trigger();
    EXPECT_EQ(infoShown, 1);
    // A new list object, made from the folder and the login name, finds the path, so the refusal
    // was stored and does not live only in the window.
    const TUploadDeclinedList declined(system->GetTempDir(), QStringLiteral("zhang"));
    EXPECT_TRUE(declined.Contains(path));
    window()->Document()->SetModified(true);
    action("actfile_save")->trigger();
    // Still 1: the second save found the path in the list and did not ask.
    EXPECT_EQ(infoShown, 1);
    EXPECT_TRUE(service.projects().isEmpty());
    // "上传工程" itself still asks.
    action("actxtfile_New")->trigger();
    EXPECT_EQ(infoShown, 2);
}

TEST_F(CloudProjectActionsTest, ACloudProjectWithoutRootRecordLosesItsFlagOnUpload) {
    signIn(2);
    {
        // Sets the flag in the version record alone. The file then claims to be a cloud project
        // while its root has no record of one.
        documents::TVersion v;
        ASSERT_TRUE(v.LoadfromStroageFile(path));
        v.IsCloudProject = true;
        ASSERT_TRUE(v.SavetoStroageFile(path));
    }
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    answerUpload(QStringLiteral("x"));
    action("actxtfile_New")->trigger();
    // The upload ends before its first dialog and before any command to the service; all it does
    // is take the flag back.
    EXPECT_EQ(infoShown, 0);
    EXPECT_TRUE(service.commands().isEmpty());
    EXPECT_FALSE(project()->Version->IsCloudProject);
    // The window has to let go of the file before it can be read again. Loading it afresh shows
    // that the flag was cleared on disk and not just in memory.
    window()->Document()->ReleaseFile();
    documents::TVersion v;
    ASSERT_TRUE(v.LoadfromStroageFile(path));
    EXPECT_FALSE(v.IsCloudProject);
}

TEST_F(CloudProjectActionsTest, SignInItemShownOnlyWhileSignedInAndWorkGroupsRefresh) {
    QAction* login = action("actxt_UserLogin");
    EXPECT_FALSE(login->isVisible());
    signIn(2);
    // Asked for again because action() refreshes the states, which signIn alone does not.
    login = action("actxt_UserLogin");
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->text(), QStringLiteral("注销(ID-1)"));

    int asked = 0;
    // Takes the place of the request to the server and counts its calls. The wired hook comes back
    // in TearDown.
    app::MainDlgHooks().GetWorkGroups = [&](const QString& login) {
        ++asked;
        EXPECT_EQ(login, QStringLiteral("zhang"));
        return QList<QPair<QString, QString>>{{QStringLiteral("G1"), QStringLiteral("一组")},
                                              {QStringLiteral("G2"), QStringLiteral("二组")}};
    };
    main->FillWorkGroupMenu();
    QAction* refresh = action("actxt_RefreshWorkGroup");
    ASSERT_TRUE(refresh->isEnabled());
    refresh->trigger();
    // One call from FillWorkGroupMenu and one from the refresh.
    EXPECT_EQ(asked, 2);
    QStringList captions;
    for (QAction* a : main->Menus().tbxsbmntmWorkGroup->actions())
        captions << a->text();
    // The menu was filled twice, so a count of 1 shows that the second filling replaced the first
    // entries.
    EXPECT_EQ(captions.count(QStringLiteral("一组")), 1);
    EXPECT_EQ(captions.count(QStringLiteral("二组")), 1);
}

TEST_F(CloudProjectActionsTest, DownloadOpenShowsTheUploadedProjectInASecondWindow) {
    signIn(2);
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    answerUpload(QStringLiteral("住宅楼"));
    action("actxtfile_New")->trigger();
    ASSERT_EQ(service.projects().size(), 1);
    service.setKindTwo(true);
    // The client uploads its bytes to the store, not to the service. These two functions let the
    // service read and write the same objects, in the bucket "yolv".
    service.FetchObject = [this](const QString& key) { return store.object(QStringLiteral("yolv"), key); };
    service.PutObject = [this](const QString& key, const QByteArray& b) { store.putObject(QStringLiteral("yolv"), key, b); };
    // Kept to show that the download opens a window of its own.
    app::TBaseChildwin* first = window();

    ASSERT_TRUE(action("actxtfile_Open")->isEnabled());
    app::SetDialogAnswerer([](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopOpenFileDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->lst_ProjectList->topLevelItemCount(), 1);
        EXPECT_EQ(dlg->lst_ProjectList->topLevelItem(0)->text(1), QStringLiteral("住宅楼"));
        // Sends the list's signal as a double click would. The download runs within it, so the
        // result is set when the call returns.
        emit dlg->lst_ProjectList->itemDoubleClicked(dlg->lst_ProjectList->topLevelItem(0), 1);
        return dlg->result();
    });
    // Removes the "上传完成" of the upload, as the download must show no message.
    messages.clear();
    action("actxtfile_Open")->trigger();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString() << service.commands().join(' ').toStdString();
    ASSERT_NE(window(), first);
    ASSERT_NE(project(), nullptr);
    EXPECT_TRUE(project()->Version->IsCloudProject);
    // A project that has just been uploaded is at version 1.
    EXPECT_EQ(project()->Version->CloudVersion, 1);
    EXPECT_EQ(project()->StructRoot()->GetJointClass()->ProjectKey, service.projects()[0].id);
    // The downloaded copy goes to the program's temporary folder, so it does not touch the file at
    // the original path.
    EXPECT_TRUE(window()->FileName.startsWith(system->GetTempDir()));
    EXPECT_EQ(project()->StructRoot()->GetStructCount(), 2);
}

TEST_F(CloudProjectActionsTest, AnUnreadableDownloadIsRenamedAside) {
    signIn(2);
    service.setKindTwo(true);
    const QString folder = tmp.filePath(QStringLiteral("下载"));
    QDir().mkpath(folder);
    const QString bad = folder + QStringLiteral("/坏文件");
    {
        // The inner block closes the file, which puts its bytes on disk before the action tries to
        // open it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project");
    }
    app::SetDialogAnswerer([bad](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopOpenFileDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        // Acts as a finished download: the dialog is not run, it just receives a result file that
        // is no project.
        dlg->ResultFile = bad;
        dlg->ResultVersion = 3;
        return int(QDialog::Accepted);
    });
    action("actxtfile_Open")->trigger();
    EXPECT_EQ(messageTexts().last(), QStringLiteral("文件打开出错, 请重新下载"));
    EXPECT_FALSE(QFile::exists(bad));
    const QStringList left = QDir(folder).entryList(QDir::Files);
    // The one file left has a name of fourteen digits. The unreadable file was moved out of the
    // way, not deleted, and its old path is free for another download.
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(left[0]).hasMatch()) << left[0].toStdString();
    EXPECT_EQ(window(), nullptr);
}

TEST(CloudSearchAddress, TextAsBase64OfUtf8EscapedAndNoPassword) {
    // "a" is "YQ==" in Base64; "钢筋" is E9 92 A2 E7 AD 8B, "6ZKi562L".
    EXPECT_EQ(BuildCloudSearchAddress(QStringLiteral("http://s.example.cn/q?act="), QStringLiteral("a"),
                                      QStringLiteral("张三")),
              QStringLiteral("http://s.example.cn/q?act=getListComms&sech_name=YQ%3D%3D&username=%E5%BC%A0%E4%B8%89"
                             "&userpwd="));
    // Six bytes of UTF-8 become eight Base64 characters without padding, so nothing is escaped
    // here, whereas the two "=" of "YQ==" above become "%3D%3D".
    EXPECT_EQ(BuildCloudSearchAddress(QStringLiteral("https://s/"), QStringLiteral("钢筋"), QStringLiteral("li")),
              QStringLiteral("https://s/getListComms&sech_name=6ZKi562L&username=li&userpwd="));
    // An empty search text leaves its parameter in the address with an empty value.
    EXPECT_EQ(BuildCloudSearchAddress(QStringLiteral("https://s/"), QString(), QStringLiteral("li")),
              QStringLiteral("https://s/getListComms&sech_name=&username=li&userpwd="));
}

TEST_F(CloudProjectActionsTest, CloudSearchAsksForTheSignIn) {
    main->Menus().tbxdtmNrvSearch->setText(QStringLiteral("钢筋"));
    // The item is enabled although nobody is signed in. The sign-in is checked when it is
    // triggered, and the user gets a message instead of a search.
    ASSERT_TRUE(action("actxt_nrvsearch")->isEnabled());
    action("actxt_nrvsearch")->trigger();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("请登录Tesmor云，才能使用智慧搜索")});
}

TEST_F(CloudProjectActionsTest, ACloudProjectOfItsCreatorIsSavedAsAPlainProject) {
    signIn(2);
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    answerUpload(QStringLiteral("住宅楼"));
    action("actxtfile_New")->trigger();
    ASSERT_TRUE(project()->Version->IsCloudProject);
    const QString plain = tmp.filePath(QStringLiteral("普通.yss"));
    // Replaces the file dialog: it checks the proposed name and returns the new path. The later
    // refusal comes without a new file being saved.
    app::OpenSaveHooks().AskSaveFileName = [plain](const QString&, const QString&, const QString& proposed,
                                                   const QString&) {
        EXPECT_EQ(proposed, QStringLiteral("住宅楼"));
        return plain;
    };
    SaveAsCommonProject(*main, window());
    EXPECT_EQ(window()->FileName, plain);
    EXPECT_FALSE(project()->Version->IsCloudProject);
    EXPECT_EQ(project()->StructRoot()->GetJointClass(), nullptr);
    // Releases the new file so that a second object can load it. The checks after this are about
    // what was written, not about the window's copy.
    window()->Document()->ReleaseFile();
    documents::TProjectFile saved;
    ASSERT_TRUE(saved.Loadfromfile(plain));
    EXPECT_FALSE(saved.Version->IsCloudProject);
    EXPECT_EQ(saved.StructRoot()->GetJointClass(), nullptr);
    // The cloud records must be gone from the nodes below the root as well.
    EXPECT_EQ(saved.StructRoot()->GetStructNodes(0)->GetJointClass(), nullptr);

    // Without the creator's record it is refused.
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    // The original path still holds the cloud project, since the plain one was saved elsewhere.
    // The record is removed from the open document only, which is enough for the refusal.
    RemoveProjectCreatorAttachment(*project());
    messages.clear();
    SaveAsCommonProject(*main, window());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("该工程不是登录帐号创建，不能转为普通工程")});
}

TEST_F(CloudProjectActionsTest, UpdateFromTheServerReloadsTheWindowAfterAWholeProjectUpdate) {
    signIn(2);
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    EXPECT_FALSE(action("acttxt_UpdatetoSrv")->isEnabled());  // a plain project
    answerUpload(QStringLiteral("住宅楼"));
    action("actxtfile_New")->trigger();
    ASSERT_EQ(service.projects().size(), 1);
    const QString id = service.projects()[0].id;
    service.FetchObject = [this](const QString& key) { return store.object(QStringLiteral("yolv"), key); };
    // Builds the record the service returns for an element: its id, the project's id and present
    // version, and the right to edit, in the form TJointClass writes to a stream.
    service.RecordFor = [](const qv::testing::CloudProject& p, const qv::testing::UploadedElement& e) {
        model::TJointClass j;
        j.NodeGUID = e.id;
        j.ProjectKey = p.id;
        j.ServerVersion = p.version;
        j.SetPowers(model::jpEdit);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        j.SaveToStream(&b);
        return bytes;
    };
    // The server moves to version 2 while the open file is at 1, so there is something to update.
    service.setVersion(id, 2, 0);
    ASSERT_TRUE(action("acttxt_UpdatetoSrv")->isEnabled());
    int shown = 0;
    app::SetDialogAnswerer([&](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopUpdatetoSrvfDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++shown;
        EXPECT_EQ(dlg->lstStruct->topLevelItemCount(), 1);
        // The update runs during the click, and the dialog's result is read afterwards.
        dlg->btnupdate->click();
        return dlg->result();
    });
    messages.clear();
    action("acttxt_UpdatetoSrv")->trigger();
    EXPECT_EQ(shown, 1) << service.commands().join(' ').toStdString();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    ASSERT_NE(project(), nullptr);
    // The version is kept in two places, the file's version record and the root's record. Both
    // must move from 1 to 2.
    EXPECT_EQ(project()->Version->CloudVersion, 2);
    EXPECT_EQ(project()->StructRoot()->GetJointClass()->ServerVersion, 2);
    // The window is reloaded from its own path, so the user stays on the same file.
    EXPECT_EQ(window()->FileName, path);
}

TEST_F(CloudProjectActionsTest, SavingAChangedCloudProjectSubmitsItsChangedNodes) {
    signIn(2);
    service.FetchObject = [this](const QString& key) { return store.object(QStringLiteral("yolv"), key); };
    service.PutObject = [this](const QString& key, const QByteArray& b) { store.putObject(QStringLiteral("yolv"), key, b); };
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    answerUpload(QStringLiteral("住宅楼"));
    action("actxtfile_New")->trigger();
    ASSERT_EQ(service.projects().size(), 1);
    ASSERT_TRUE(project()->Version->IsCloudProject);
    // Used just to set the mark before the save. Afterwards the node is looked up again, because
    // the document may have been reloaded.
    model::TJointClass* unit = project()->StructRoot()->GetStructNodes(0)->GetJointClass();
    ASSERT_NE(unit, nullptr);
    // Marks one unit as changed, which is what makes the save offer the submit dialog with that
    // node.
    unit->Changed = true;
    int shown = 0;
    app::SetDialogAnswerer([&shown](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopSubmitfromSrvDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++shown;
        QTest::mouseClick(dlg->btnSubmit, Qt::LeftButton);
        return dlg->result();
    });
    messages.clear();
    // The mark on the node is separate from the document's modified state, which is set here for
    // the save.
    window()->Document()->SetModified(true);
    action("actfile_save")->trigger();
    EXPECT_EQ(shown, 1) << service.commands().join(' ').toStdString();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    const QList<qv::testing::CloudProject> all = service.projects();
    // The unit goes; the root too when the save left its record changed, and always first.
    QStringList sent;
    for (const auto& node : all.last().submits)
        sent << node.nodeId;
    const QString rootId = project()->StructRoot()->GetJointClass()->NodeGUID;
    const QString unitId = project()->StructRoot()->GetStructNodes(0)->GetJointClass()->NodeGUID;
    EXPECT_TRUE(sent == QStringList{unitId} || sent == (QStringList{rootId, unitId})) << sent.join(' ').toStdString();
    // The mark is cleared after the submit, or the next save would send the same unit again.
    EXPECT_FALSE(project()->StructRoot()->GetStructNodes(0)->GetJointClass()->Changed);
}

TEST_F(CloudProjectActionsTest, AStructureChangeOfOneWindowSurvivesTheOpeningOfAnother) {
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    documents::TProjectFile* first = project();
    ASSERT_NE(first, nullptr);
    // Set on the first project's own object. The test shows that the flag belongs to each file and
    // is not shared between windows.
    first->CloudStructureChanged = true;
    const QString other = tmp.filePath(QStringLiteral("办公楼.yss"));
    {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        ASSERT_TRUE(file.Savetofile(other));
    }
    ASSERT_TRUE(main->Routines().OpenDocumentFile(other, false, false));
    // The first window stays open, so its project pointer is still valid for the last check.
    ASSERT_NE(project(), first);
    EXPECT_FALSE(project()->CloudStructureChanged);
    EXPECT_TRUE(first->CloudStructureChanged);
}
