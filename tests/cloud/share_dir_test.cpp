// The enterprise shared disk: the browser and the save dialog against the in-memory shared
// disk of the collaboration test server, driven through their real widgets.
#include "app/frame/open_save.h"
#include "cloud/coop_account.h"
#include "cloud/extras/coop_dir_file_dlg.h"
#include "cloud/extras/coop_save_to_share_dlg.h"
#include "cloud/extras/share_dir_requests.h"
#include "platform/filer/filer.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/coop_server/share_disk_service.h"

#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::ShareDiskFile;
using qv::testing::ShareDiskService;

namespace {

// Tests start signed in as kind 0, level 0, with two empty folders on the disk. A test that needs
// other rights calls signIn again before it opens a dialog.
class ShareDirTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        system->FUsePersonalCloud = false;
        QDir().mkpath(system->GetTempDir());
        signIn(0, 0);
        // The order and the ids both matter. Folder 7 comes first, so the browser opens on it and
        // it has index 0 in the save dialog's list; id 99 is the one the save dialog preselects
        // while no folder is remembered.
        disk.addFolder({7, QStringLiteral("图纸"), QString()});
        disk.addFolder({99, QStringLiteral("默认"), QString()});
        server.setDefaultHandler(disk.handler());
        // OpenSaveHooks hands out a shared object that tests assign into, so a copy is taken
        // before a test installs its own lambdas.
        savedHooks = app::OpenSaveHooks();
        // The remembered save folder outlives a dialog. A name left by another test would win over
        // folder 99 and change the preselection.
        LastShareSaveFolder().clear();
    }
    void TearDown() override {
        // Puts the shared hooks back, so that a lambda holding this test's path cannot answer a
        // later test.
        app::OpenSaveHooks() = savedHooks;
        CloudTest::TearDown();
    }
    // The login name is set on the user record, the other values through the account. The account
    // is read first and written back whole, so fields not named here keep their values. The login
    // equals the default uploader of file(), which makes those files the user's own.
    void signIn(int kind, int level) {
        user().JointLoginName = QStringLiteral("zhang");
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointUserKind = kind;
        a.JointLevel = level;
        WriteCoopAccount(user(), a);
    }
    // Builds a file owned by the signed-in login unless another uploader is given. The remark is
    // derived from the id, so F1 gets "备注F1" and a remark shown in the wrong row or column is
    // noticed.
    static ShareDiskFile file(const QString& id, const QString& name, int folder, const QByteArray& bytes,
                              const QString& uploader = QStringLiteral("zhang")) {
        ShareDiskFile f;
        f.id = id;
        f.name = name;
        f.folder = folder;
        f.bytes = bytes;
        f.uploader = uploader;
        f.creator = QStringLiteral("张三");
        f.remark = QStringLiteral("备注") + id;
        return f;
    }
    // Runs work on the browser (or the folder-name box) when it is shown.
    void onBrowser(const std::function<int(TCoopdirfileDlg&)>& work, const QString& folderName = QString()) {
        // The answerer stays installed until the next one replaces it, so one onBrowser call can
        // serve several openings of the browser. It keeps copies of work and folderName, but work
        // itself may refer to locals of the test.
        app::SetDialogAnswerer([work, folderName](QDialog* d) {
            // Adding a folder from inside work opens this box while the browser is still being
            // handled, so the answerer is entered a second time. The box has to be recognised
            // before the browser check, which would otherwise report a failure.
            if (auto* box = qobject_cast<TCoopdirModefyDlg*>(d)) {
                box->edtValue->setText(folderName);
                return int(QDialog::Accepted);
            }
            auto* dlg = qobject_cast<TCoopdirfileDlg*>(d);
            // EXPECT is used because gtest's ASSERT macros return void and do not compile in a
            // lambda that returns int. The null check on the following line takes over the early
            // exit.
            EXPECT_NE(dlg, nullptr);
            return dlg ? work(*dlg) : int(QDialog::Rejected);
        });
    }
    // Reads one column of the top-level rows from top to bottom. The tests use column 0 for the
    // name, 4 for the folder and 5 for the remark.
    static QStringList column(QTreeWidget* list, int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    // Makes the row with this name current. Without a match the selection stays as it was; with
    // several rows of one name the last one wins.
    static void selectRow(TCoopdirfileDlg& dlg, const QString& name) {
        for (int i = 0; i < dlg.lvfilelist->topLevelItemCount(); ++i)
            if (dlg.lvfilelist->topLevelItem(i)->text(0) == name)
                dlg.lvfilelist->setCurrentItem(dlg.lvfilelist->topLevelItem(i));
    }

    // The tests look at both sides here: the requests that arrived, as lists of lines, and the
    // folders and files left on the disk afterwards.
    ShareDiskService disk;
    app::TOpenSaveHooks savedHooks;
};

}  // namespace

// The query text, the listing parser and the preselection are plain functions, so this test needs
// no fixture, server or dialog.
TEST(ShareDirRules, QueryLineListingAndPreselection) {
    EXPECT_EQ(ShareQueryLine(-1, QStringLiteral("bb4"), QStringLiteral("表")),
              QStringLiteral("类型=-1@*@扩展名=bb4@*@文件名=表"));

    // The listing block: a count, then nine texts a file; numbers that are no numbers fall back.
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    {
        // The writer's block ends before bytes is parsed, so whatever its destructor may still
        // write is in the array by then.
        filer::TWriter w(&b);
        w.WriteInteger(2);
        // By position the second text is the name, the third the folder id, the fourth the size,
        // the sixth the uploader's login and the seventh the creator's name.
        for (const char* s : {"G1", "a.bb4", "7", "12", "2026-12-01", "zhang", "张三", "r", "x"})
            w.WriteString(QString::fromUtf8(s));
        for (const char* s : {"G2", "b.jsb4", "x", "y", "d", "li", "李四", "", ""})
            w.WriteString(QString::fromUtf8(s));
    }
    QList<TFileData> files;
    ASSERT_TRUE(ParseShareFileListing(bytes, files));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].Name, QStringLiteral("a.bb4"));
    EXPECT_EQ(files[0].FolderId, 7);
    EXPECT_EQ(files[0].Size, 12);
    EXPECT_EQ(files[0].UploaderLogin, QStringLiteral("zhang"));
    EXPECT_EQ(files[0].Creator, QStringLiteral("张三"));
    // The two fallbacks differ: "x" in the folder's place becomes -1, while "y" in the size's
    // place becomes 0. The file itself stays in the list.
    EXPECT_EQ(files[1].FolderId, -1);
    EXPECT_EQ(files[1].Size, 0);
    // A block cut inside the second file keeps the first and fails.
    files.clear();
    // Losing three bytes at the end damages the second record. The result is false although the
    // list is not empty, so a caller has to look at the result and not at the count.
    EXPECT_FALSE(ParseShareFileListing(bytes.left(bytes.size() - 3), files));
    EXPECT_EQ(files.size(), 1);

    // Id 99 appears at positions 1 and 2, so the expected 2 tells the last match from the first.
    // The expected values are positions in this list, not folder ids, and -1 means no
    // preselection.
    const QList<TShareFolder> folders{{3, QStringLiteral("甲"), {}}, {99, QStringLiteral("乙"), {}},
                                      {99, QStringLiteral("丙"), {}}, {4, QStringLiteral("丁"), {}}};
    struct Case {
        QList<TShareFolder> folders;
        QString remembered;
        int expected;
    } cases[] = {
        {folders, QString(), 2},                    // the last folder with id 99
        {folders, QStringLiteral("丁"), 3},          // the remembered one
        {folders, QStringLiteral("戊"), -1},         // remembered but gone: none
        {{{3, QStringLiteral("甲"), {}}}, QString(), 0},  // no 99: the first
        {{}, QString(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreselectShareFolder(c.folders, c.remembered), c.expected) << c.remembered.toStdString();
}

TEST_F(ShareDirTest, BrowserListsFoldersAndPagesAndRefusesUploadToAll) {
    disk.addFile(file(QStringLiteral("F1"), QStringLiteral("报价.xls"), 7, QByteArray(2048, 'a')));
    // No folder has id 55. The file is therefore missing from the opening page, which shows folder
    // 7, and turns up once the root is chosen.
    disk.addFile(file(QStringLiteral("F2"), QStringLiteral("孤儿.txt"), 55, QByteArray("x")));
    QStringList tree, names, folderCells, remarks;
    onBrowser([&](TCoopdirfileDlg& dlg) {
        QTreeWidgetItem* root = dlg.tvfiletype->topLevelItem(0);
        tree << root->text(0);
        for (int i = 0; i < root->childCount(); ++i)
            tree << root->child(i)->text(0);
        // The first folder is selected at the start: only its file is listed.
        names = column(dlg.lvfilelist, 0);
        // Setting the current item from code emits no click in Qt, so the click handler is called
        // by hand to load the root's page.
        dlg.tvfiletype->setCurrentItem(root);
        dlg.FolderClicked();
        // names collects both pages one after the other: one row from the opening page and two
        // from the root, which makes the three names compared below.
        names << column(dlg.lvfilelist, 0);
        folderCells = column(dlg.lvfilelist, 4);
        remarks = column(dlg.lvfilelist, 5);
        EXPECT_EQ(dlg.lbl1->text(), QStringLiteral("共2页"));
        // "跳转" without a chosen page sends nothing.
        const int before = int(disk.requests().size());
        dlg.cbb_Pages->setCurrentIndex(-1);
        dlg.btnPageGo->click();
        EXPECT_EQ(int(disk.requests().size()), before);
        // The root is still the current node, which is what makes this upload a refused one. Its
        // text must be the only message of the whole run.
        dlg.btnUpFile->click();
        return int(QDialog::Rejected);
    });
    // The dialog is answered inside this call, so the lists filled by the lambda are complete when
    // it returns. Leaving the browser with Rejected gives false.
    EXPECT_FALSE(ShowUserShareDir(QStringLiteral("zhang")));
    EXPECT_EQ(tree, (QStringList{QStringLiteral("全部"), QStringLiteral("图纸"), QStringLiteral("默认")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("报价.xls"), QStringLiteral("报价.xls"), QStringLiteral("孤儿.txt")}));
    // A folder id no folder has leaves its cell empty; the remark stays in its own column.
    EXPECT_EQ(folderCells, (QStringList{QStringLiteral("图纸"), QString()}));
    EXPECT_EQ(remarks, (QStringList{QStringLiteral("备注F1"), QStringLiteral("备注F2")}));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("请选择文件类型!")});
    // Scope 1, the user's own files; "全部" is sent as folder -1.
    const QList<QStringList> pages = disk.requestsOf(QStringLiteral("[dirgetfile]"));
    // Two listing requests are expected, one from the opening and one from the root. The empty
    // page jump and the refused upload must not add a third.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0], (QStringList{"[dirgetfile]", "36", "1", "类型=7@*@扩展名=@*@文件名=", "", "1"}));
    EXPECT_EQ(pages[1].value(3), QStringLiteral("类型=-1@*@扩展名=@*@文件名="));
}

TEST_F(ShareDirTest, PersonalCloudUsersSendTheOwnerLine) {
    signIn(2, 0);
    // The server double has to be set to the same kind as the account. For this kind the upload
    // carries the owner's login between the remark and the size, and both ends must agree on the
    // number of lines.
    disk.setKindTwo(true);
    const QString path = tmp.filePath(QStringLiteral("上传.txt"));
    {
        // The file is closed, and so flushed, at the end of this block, before the dialog reads it
        // for the size and the checksum.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    // Answers in place of the file picker. The path is captured by value because the hook stays
    // installed until TearDown, when this test's locals are gone.
    app::OpenSaveHooks().AskOpenFileName = [path](const QString&, const QString&, const QString&) { return path; };
    QStringList top;
    onBrowser(
        [&](TCoopdirfileDlg& dlg) {
            // Unlike the root in the test above, the folder current at the start, 7, accepts an
            // upload. The list is read straight after the click, so the new file must already be
            // in its first row.
            dlg.btnUpFile->click();
            top = column(dlg.lvfilelist, 0);
            dlg.act_adddirExecute();
            return int(QDialog::Rejected);
        },
        QStringLiteral("新目录"));
    ShowUserShareDir(QStringLiteral("zhang"));
    // value(0) gives an empty text for an empty list, so a missing row is reported as a failed
    // comparison instead of stopping the run with an index error.
    EXPECT_EQ(top.value(0), QStringLiteral("上传.txt"));
    EXPECT_TRUE(messageTexts().contains(QStringLiteral("文件上传成功!")));
    const QList<QStringList> uploads = disk.requestsOf(QStringLiteral("[diruploadfile]"));
    ASSERT_EQ(uploads.size(), 1);
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash("hello", QCryptographicHash::Md5).toHex().toUpper());
    // The second "zhang" is the owner line. It is followed by the size, 5 bytes for "hello", and
    // by the MD5 of the same bytes in upper-case hex.
    EXPECT_EQ(uploads[0], (QStringList{"[diruploadfile]", "36", "", "zhang", "上传.txt", "7", "", "zhang", "5", md5}));
    // This request and the one for the new folder also end with the login for this kind of user.
    EXPECT_EQ(disk.requestsOf(QStringLiteral("[getsysparams]")).value(0),
              (QStringList{"[getsysparams]", "36", "0", "", "1", "zhang"}));
    EXPECT_EQ(disk.requestsOf(QStringLiteral("[addfiledir]")).value(0),
              (QStringList{"[addfiledir]", "36", "新目录", "zhang"}));
    EXPECT_EQ(disk.folders().last().name, QStringLiteral("新目录"));
}

TEST_F(ShareDirTest, DownloadWithAWrongMd5KeepsTheEarlierFile) {
    disk.addFile(file(QStringLiteral("F1"), QStringLiteral("报价.xls"), 7, QByteArray("new bytes")));
    const QString target = tmp.filePath(QStringLiteral("报价.xls"));
    {
        // An existing target with other content lets the test tell "kept" apart from "never
        // written" and from "overwritten".
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    app::OpenSaveHooks().AskSaveFileName = [target](const QString&, const QString&, const QString&, const QString&) {
        return target;
    };
    // The double now announces this text as the checksum, so the received bytes fail the
    // comparison after the transfer.
    disk.setDownloadMd5(QStringLiteral("00000000000000000000000000000000"));
    onBrowser([&](TCoopdirfileDlg& dlg) {
        selectRow(dlg, QStringLiteral("报价.xls"));
        dlg.btndownfild->click();
        return int(QDialog::Rejected);
    });
    ShowUserShareDir(QStringLiteral("zhang"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Md5校验码错误,下载失败!")});
    EXPECT_EQ(readFile(target), QByteArray("old"));
    // The pattern also matches names that go on after ".xls". A partial download left beside the
    // target, say "报价.xls.tmp", would show up as a second entry and fail the check.
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("*.xls*")}, QDir::Files), QStringList{QStringLiteral("报价.xls")});

    // The second opening uses the same answerer and the same target. The messages are emptied
    // first so that the success text has to stand alone.
    messages.clear();
    disk.setDownloadMd5(QString());
    ShowUserShareDir(QStringLiteral("zhang"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("文件下载成功!")});
    EXPECT_EQ(readFile(target), QByteArray("new bytes"));
}

TEST_F(ShareDirTest, OpenModeKeepsAListedNameWithSlashesInTheTemporaryFolder) {
    disk.addFile(file(QStringLiteral("F1"), QStringLiteral("../../逃逸.bb4"), 7, QByteArray("report")));
    disk.addFile(file(QStringLiteral("F2"), QStringLiteral("别的.jsb4"), 7, QByteArray("table")));
    QStringList listed;
    onBrowser([&](TCoopdirfileDlg& dlg) {
        listed = column(dlg.lvfilelist, 0);
        // isHidden asks whether the button itself was hidden, whatever the state of its parent
        // window. In open mode the download button gives way to the open button.
        EXPECT_TRUE(dlg.btndownfild->isHidden());
        selectRow(dlg, QStringLiteral("../../逃逸.bb4"));
        dlg.btnOpenfile->click();
        // The open button sets the dialog's result itself. Passing that on, rather than a fixed
        // code, lets ShowCoopDirFile return true only if the button accepted the dialog.
        return dlg.result();
    });
    QString path;
    ASSERT_TRUE(ShowCoopDirFile(path, QStringLiteral("bb4"), QString(), QString()));
    // The opener's extension filters the listing.
    EXPECT_EQ(listed, QStringList{QStringLiteral("../../逃逸.bb4")});
    // The list shows the raw name, but the local file must lie directly in the temporary folder.
    // Simply joined to that folder, "../../逃逸.bb4" would end up two levels above it.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(system->GetTempDir()).absoluteFilePath());
    EXPECT_EQ(readFile(path), QByteArray("report"));
}

TEST_F(ShareDirTest, OnlyTheUploaderDeletesAndFoldersNeedLevelZero) {
    disk.addFile(file(QStringLiteral("F1"), QStringLiteral("我的.txt"), 7, QByteArray("a")));
    disk.addFile(file(QStringLiteral("F2"), QStringLiteral("他的.txt"), 7, QByteArray("b"), QStringLiteral("li")));
    // Level 1 takes away the administrator's rights for the first half. The new account has to be
    // written before the browser opens.
    signIn(0, 1);
    QStringList after;
    onBrowser([&](TCoopdirfileDlg& dlg) {
        selectRow(dlg, QStringLiteral("他的.txt"));
        dlg.btnDeleteFile->click();
        selectRow(dlg, QStringLiteral("我的.txt"));
        dlg.btnDeleteFile->click();
        after = column(dlg.lvfilelist, 0);
        // The refusal has to come before anything is sent, which the empty list of "[addfiledir]"
        // requests confirms below.
        dlg.act_adddirExecute();
        return int(QDialog::Rejected);
    });
    ShowUserShareDir(QStringLiteral("zhang"));
    EXPECT_EQ(after, QStringList{QStringLiteral("他的.txt")});
    // The sequence shows where each action stopped: the other user's file is refused without a
    // question, the own file is deleted after its question, and the new folder fails on the
    // missing right.
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("您只能删除自己上传的文件！"), QStringLiteral("确定要删除文件吗?"),
                                           QStringLiteral("对不起，您没有管理员权限！")}));
    EXPECT_EQ(disk.files().size(), 1);
    EXPECT_TRUE(disk.requestsOf(QStringLiteral("[addfiledir]")).isEmpty());

    // An administrator may not delete "全部"; a folder goes after the question.
    signIn(0, 0);
    messages.clear();
    onBrowser([&](TCoopdirfileDlg& dlg) {
        dlg.tvfiletype->setCurrentItem(dlg.tvfiletype->topLevelItem(0));
        dlg.act_deletedirExecute();
        // The children follow the order in which SetUp added the folders, so child 1 is "默认", id
        // 99. Once it is deleted the selection must move to the folder that is left.
        dlg.tvfiletype->setCurrentItem(dlg.tvfiletype->topLevelItem(0)->child(1));
        dlg.act_deletedirExecute();
        EXPECT_EQ(dlg.tvfiletype->currentItem()->text(0), QStringLiteral("图纸"));
        return int(QDialog::Rejected);
    });
    ShowUserShareDir(QStringLiteral("zhang"));
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("根节点不能删除！"),
                                           QStringLiteral("你将删除本目录，本目录中的文件也将被删除，确定继续吗？")}));
    ASSERT_EQ(disk.folders().size(), 1);
    EXPECT_EQ(disk.folders()[0].id, 7);
}

TEST_F(ShareDirTest, SaveDialogPreselectsAndSendsTheRemarkOnOneLine) {
    // QBuffer works on this array through a pointer, so bytes is declared first and stays alive
    // for the three saves below.
    QByteArray bytes("report stream");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    QString preselected;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TCoopFileSavetoEnrShareDirDlg*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        preselected = dlg->cbbfiletype->currentText();
        EXPECT_EQ(dlg->edtfilename->text(), QStringLiteral("表一.bb4"));
        // Picks folder 7 instead of the preselected 99. The request must then carry the chosen
        // folder, and the next save must remember this choice rather than the default.
        dlg->cbbfiletype->setCurrentIndex(0);
        // The request is made of lines, so a break inside the remark would shift the fields after
        // it. Both kinds of break are dropped without a space in their place.
        dlg->mmofile->setPlainText(QStringLiteral("第一行\r\n第二行\n"));
        dlg->btnOk->click();
        return dlg->result();
    });
    ASSERT_TRUE(ShowSaveToEnrShareDir(&stream, QStringLiteral("表一.bb4"), QString(), QString()));
    EXPECT_EQ(preselected, QStringLiteral("默认"));
    const QList<QStringList> uploads = disk.requestsOf(QStringLiteral("[diruploadfile]"));
    ASSERT_EQ(uploads.size(), 1);
    // Skips the command and compares six fields, ending with the remark; the size and the checksum
    // behind it are left out.
    EXPECT_EQ(uploads[0].mid(1, 6), (QStringList{"36", "", "zhang", "表一.bb4", "7", "第一行第二行"}));
    EXPECT_EQ(disk.files().last().bytes, bytes);

    // The second save of the run preselects the folder of the first.
    app::SetDialogAnswerer([&](QDialog* d) {
        // Reads the preselection and leaves without saving. "图纸" has to win here although a folder
        // with id 99 is still on the disk.
        preselected = qobject_cast<TCoopFileSavetoEnrShareDirDlg*>(d)->cbbfiletype->currentText();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowSaveToEnrShareDir(&stream, QStringLiteral("表一.bb4"), QString(), QString()));
    EXPECT_EQ(preselected, QStringLiteral("图纸"));

    // A refused upload closes the dialog with Cancel after its error.
    disk.refuse(QStringLiteral("[diruploadfile]"), QStringLiteral("3"));
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TCoopFileSavetoEnrShareDirDlg*>(d);
        dlg->btnOk->click();
        // The dialog's own result is handed back, so the false expected below shows that the
        // failed upload closed it with Cancel.
        return dlg->result();
    });
    EXPECT_FALSE(ShowSaveToEnrShareDir(&stream, QStringLiteral("表一.bb4"), QString(), QString()));
    // The list may still hold texts from the first save, so only the last message is compared.
    EXPECT_EQ(messageTexts().last(), QStringLiteral("#1-文件上传失败!"));
}
