// The cloud project list and the open of a listed project against the in-memory cloud-project
// service: pages, filters, delete and restore, local copies, the open decision, the whole
// download and the tree reader.
#include "cloud/coop_account.h"
#include "cloud/coop_node_package.h"
#include "cloud/coop_protocol.h"
#include "cloud/extras/coop_dir_file_dlg.h"
#include "cloud/projects/coop_open_file_dlg.h"
#include "cloud/projects/coop_project_list.h"
#include "cloud/projects/coop_project_open.h"
#include "cloud/projects/coop_project_rights.h"
#include "cloud/projects/coop_update_from_server.h"
#include "cloud/coop_project_requests.h"
#include "cloud/projects/coop_upload_walk.h"
#include "cloud_project_fixture.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "tests/support/coop_server/cloud_project_service.h"
#include "tests/support/coop_server/share_disk_service.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/object_store/object_test_store.h"

#include <QBuffer>
#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::CloudProject;

namespace {

using CoopOpenTest = CloudProjectTest;

}  // namespace

// Sixty projects at 20 rows a page give 3 pages, and row numbers run on across pages, so page 3
// covers (3 - 1) * 20 + 1 = 41 to 60. The second half signs in as the other user kind and reads
// the raw requests the service logged, since the extra lines do not show in the rows.
TEST_F(CoopOpenTest, PagesAreNumberedOnAndKindTwoSendsFourMoreLines) {
    for (int i = 1; i <= 60; ++i)
        service.addProject(listedProject(i));
    TCoopProjectList list;
    list.OwnerLogin = QStringLiteral("zhang");
    ASSERT_TRUE(list.FetchPageCount());
    EXPECT_EQ(list.PageCount, 3);
    ASSERT_TRUE(list.FetchProjectPage(3));
    // Fatal, so that first() and last() below are not called on an empty list.
    ASSERT_EQ(list.Rows.size(), 20);
    EXPECT_EQ(list.Rows.first().Number, 41);
    EXPECT_EQ(list.Rows.last().Number, 60);
    EXPECT_EQ(list.Rows.first().Project.Name, QStringLiteral("工程41"));
    // The page request of the first user kind is three lines long, which is why mid(3) further
    // down leaves just the added lines.
    EXPECT_EQ(service.listRequests().last().size(), 3);

    signIn(2);
    service.setKindTwo(true);
    list.AllProjects = false;
    ASSERT_TRUE(list.FetchPageCount());
    ASSERT_TRUE(list.FetchProjectPage(1));
    const QStringList expected{QStringLiteral("zhang"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // The log holds count, page, count, page, so entries 2 and 3 are the kind-two pair. A count
    // request carries one more line ahead of the added ones than a page request does, hence mid(4)
    // here and mid(3) next.
    EXPECT_EQ(service.listRequests()[2].mid(4), expected);  // space, group chosen, all, archived
    EXPECT_EQ(service.listRequests()[3].mid(3), expected);
    EXPECT_EQ(list.Rows.size(), 20);
}

// The page count is answered as "#" and a number. A bare "12" has to be refused with a message and
// not read as twelve pages.
TEST_F(CoopOpenTest, APageCountWithoutHashIsAnError) {
    CoopTestServer scripted;
    system->FJointPort = scripted.port();
    // The steps play in order on one connection: the request lines are matched first, then the
    // malformed count goes out.
    scripted.addConnection({CoopStep::expect("[project_countbyparam]"), CoopStep::expect("36"), CoopStep::expectAny(),
                            CoopStep::expectAny(), CoopStep::expect("0"), CoopStep::send({"12"})});
    TCoopProjectList list;
    EXPECT_FALSE(list.FetchPageCount());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("取出数据出错")});
    EXPECT_TRUE(scripted.waitFinished());
}

// Both replies claim two million and then the connection closes, so the claimed numbers reach the
// dialog without a single row behind them.
TEST_F(CoopOpenTest, AServersCountsCostOnlyWhatArrives) {
    // "#2000000" once filled the page box number by number and the page with two million
    // empty rows: seconds and most of a gigabyte on the main thread.
    CoopTestServer scripted;
    system->FJointPort = scripted.port();
    // Start() makes two connections, the page count first and then the first page, and the scripts
    // are queued in that order.
    scripted.addConnection({CoopStep::expect("[project_countbyparam]"), CoopStep::expect("36"), CoopStep::expectAny(),
                            CoopStep::expectAny(), CoopStep::expect("0"), CoopStep::send({"#2000000"}),
                            CoopStep::close()});
    scripted.addConnection({CoopStep::expect("[openprojectbyparam]"), CoopStep::expect("36"), CoopStep::expectAny(),
                            CoopStep::expect("0"), CoopStep::send({"#2000000"}), CoopStep::close()});
    TCoopOpenFileDlg dlg;
    dlg.Start();
    EXPECT_EQ(dlg.lbl1->text(), QStringLiteral("共2000000页"));
    // The box still has to offer each page the server named. Its index is zero-based, so entry
    // 1999999 reads "2000000".
    ASSERT_EQ(dlg.cbb_Pages->count(), 2000000);
    EXPECT_EQ(dlg.cbb_Pages->itemText(1999999), QStringLiteral("2000000"));
    EXPECT_EQ(dlg.cbb_Pages->currentText(), QStringLiteral("1"));
    EXPECT_EQ(dlg.lst_ProjectList->topLevelItemCount(), 0);  // the server closed after its count
    EXPECT_TRUE(scripted.waitFinished());
}

// 25 own projects and one of ID-9 make 26 rows: 20 on the first page and 6 on the second, with the
// foreign project last. The steps build on each other, as the project deleted from page two is the
// one that the deleted list shows and restores.
TEST_F(CoopOpenTest, TheDialogPagesDeletesOwnProjectsAndRefusesOthers) {
    for (int i = 1; i <= 25; ++i)
        service.addProject(listedProject(i));
    CloudProject other = listedProject(26);
    other.manager = QStringLiteral("ID-9");
    other.name = QStringLiteral("别人的工程");
    service.addProject(other);
    TCoopOpenFileDlg dlg;
    dlg.Start();
    EXPECT_EQ(dlg.lbl1->text(), QStringLiteral("共2页"));
    EXPECT_EQ(dlg.lst_ProjectList->topLevelItemCount(), 20);
    // The button states are brought up to date by UpdateActions, so it is called by hand after
    // each step before they are checked.
    dlg.UpdateActions();
    EXPECT_FALSE(dlg.btnfirstPage->isEnabled());
    EXPECT_TRUE(dlg.btnnexPage->isEnabled());
    dlg.btnnexPage->click();
    dlg.UpdateActions();
    ASSERT_EQ(dlg.lst_ProjectList->topLevelItemCount(), 6);
    EXPECT_EQ(dlg.lst_ProjectList->topLevelItem(0)->text(0), QStringLiteral("21"));
    EXPECT_FALSE(dlg.btnnexPage->isEnabled());
    EXPECT_TRUE(dlg.btnfirstPage->isEnabled());

    // Another user's project: refused with both names.
    dlg.lst_ProjectList->setCurrentItem(dlg.lst_ProjectList->topLevelItem(5));
    dlg.act_DoDel->trigger();
    EXPECT_EQ(messageTexts().last(), QStringLiteral("选中的Tesmor云工程【别人的工程】是用户【ID-9】创建，您不能删除"));
    // Own project: asked, then gone from the list and marked on the server.
    dlg.lst_ProjectList->setCurrentItem(dlg.lst_ProjectList->topLevelItem(0));
    dlg.act_DoDel->trigger();
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Tesmor云工程【工程21】 是否删除"));
    EXPECT_EQ(dlg.lst_ProjectList->topLevelItemCount(), 5);
    // Deleting sets a mark and keeps the project on the service, which is what makes the restore
    // below possible.
    EXPECT_TRUE(service.find(QStringLiteral("P-21"))->deleted);
    // The deleted list restores without a question and opens nothing.
    dlg.BitBtn2->click();
    ASSERT_EQ(dlg.lst_ProjectList->topLevelItemCount(), 1);
    dlg.UpdateActions();
    EXPECT_TRUE(dlg.act_UnDoDel->isVisible());
    EXPECT_FALSE(dlg.act_DoDel->isVisible());
    // Cleared so that the next check sees the refusal alone and not the earlier delete messages.
    messages.clear();
    dlg.btnOpenFile->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("被删除工程不能打开.")});
    dlg.act_UnDoDel->trigger();
    EXPECT_EQ(dlg.lst_ProjectList->topLevelItemCount(), 0);
    EXPECT_FALSE(service.find(QStringLiteral("P-21"))->deleted);
}

// The road follows from three versions: that of the listed row, that of the local copy and the
// server's floor. A copy at or above the row is used as it is, a copy below the floor is
// downloaded whole, and one in between is updated node by node.
TEST(CoopOpenDecision, CurrentFloorAndBetween) {
    struct Case {
        int row, local, floor;
        TOpenRoad road;
    };
    // The edges matter most. Local 5 against row 4 is newer than the list and is still used, while
    // local 3 with floor 3 sits exactly on the floor and is updated per node; at 2 it falls below
    // and the whole project is fetched.
    const Case cases[] = {
        {5, 5, 3, TOpenRoad::UseLocalCopy}, {4, 5, 3, TOpenRoad::UseLocalCopy},
        {6, 2, 3, TOpenRoad::DownloadWhole}, {6, 3, 3, TOpenRoad::UpdatePerNode},
        {6, 5, 3, TOpenRoad::UpdatePerNode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideOpenRoad(c.row, c.local, c.floor), c.road) << c.row << " " << c.local << " " << c.floor;
}

// A local copy lives at temp/login/project id/name. The function remembers which file belongs to a
// project, so its answer depends on earlier calls and on what is on disk, and the order of the
// steps here counts.
TEST(CoopLocalCopies, OneCopyPerProjectAndNothingLeavesItsFolder) {
    QTemporaryDir tmp;
    const QString temp = tmp.path();
    const QString first = GetCoopLocalFileName(temp, QStringLiteral("zhang"), QStringLiteral("楼A"), QStringLiteral("P1"));
    EXPECT_EQ(first, temp + QStringLiteral("/zhang/P1/楼A"));
    // Creates an empty file as the copy. The open can succeed because the call above has already
    // made the folder.
    QFile(first).open(QIODevice::WriteOnly);
    // Renamed on the server: the listed copy follows the new name.
    const QString renamed = GetCoopLocalFileName(temp, QStringLiteral("zhang"), QStringLiteral("楼B"), QStringLiteral("P1"));
    EXPECT_EQ(renamed, temp + QStringLiteral("/zhang/P1/楼B"));
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_FALSE(QFile::exists(first));
    // A file of the name that is not the listed copy: "(1)", then "(2)".
    {
        // The file is put there before the first call for P2, so it was never listed as the copy
        // of that project and must not be taken over.
        QDir().mkpath(temp + QStringLiteral("/zhang/P2"));
        QFile f(temp + QStringLiteral("/zhang/P2/楼C"));
        f.open(QIODevice::WriteOnly);
    }
    const QString one = GetCoopLocalFileName(temp, QStringLiteral("zhang"), QStringLiteral("楼C"), QStringLiteral("P2"));
    EXPECT_EQ(one, temp + QStringLiteral("/zhang/P2/楼C(1)"));
    QDir().mkpath(temp + QStringLiteral("/zhang/P5"));
    // With both the plain name and "(1)" taken, the search has to go on to "(2)".
    QFile(temp + QStringLiteral("/zhang/P5/楼D")).open(QIODevice::WriteOnly);
    QFile(temp + QStringLiteral("/zhang/P5/楼D(1)")).open(QIODevice::WriteOnly);
    EXPECT_EQ(GetCoopLocalFileName(temp, QStringLiteral("zhang"), QStringLiteral("楼D"), QStringLiteral("P5")),
              temp + QStringLiteral("/zhang/P5/楼D(2)"));
    // Names with separators, "..", ":" stay one component inside the folder.
    struct Case {
        const char* login;
        const char* name;
        const char* id;
    };
    // The hostile part moves between login, name and id, and the second row has ".." in all three
    // at once.
    const Case cases[] = {{"../x", "a/b", "P3"}, {"..", "..", ".."}, {"z", "c:d", "../../etc"}, {"z", "e\\f", "P4"}};
    for (const Case& c : cases) {
        const QString p = GetCoopLocalFileName(temp, QString::fromUtf8(c.login), QString::fromUtf8(c.name),
                                               QString::fromUtf8(c.id));
        // cleanPath resolves any ".." left in the result, so a path that climbs out of the folder
        // fails the prefix check instead of passing as text.
        const QString clean = QDir::cleanPath(p);
        EXPECT_TRUE(clean.startsWith(temp + QLatin1Char('/'))) << p.toStdString();
        // Two slashes mean three components: login, id and name. A separator that got through
        // would add one, and a ".." that was resolved would remove one.
        EXPECT_EQ(QDir(temp).relativeFilePath(clean).count(QLatin1Char('/')), 2) << p.toStdString();
        EXPECT_FALSE(QFileInfo(p).fileName().contains(QLatin1Char(':'))) << p.toStdString();
    }
}

// The server sends a count, then that many entries of the form kind, name and size, where kind 0
// is a storage and 1 a stream. A storage is followed by its own child count and children, and a
// numbered unit has a record before that count. Reading a record for the wrong storage would shift
// all that follows.
TEST_F(CoopOpenTest, TheTreeReaderGivesRecordsToRootAndNumberedUnitsOnly) {
    CoopTestServer scripted;
    const QByteArray rec = "RECORD";
    // Stream contents are not in the reply. It names the key k1 and a checksum, and the bytes come
    // from the object store.
    store.putObject(QStringLiteral("yolv"), QStringLiteral("k1"), "abc");
    const QString md5 = CoopMD5("abc");
    // Traced: 3 entries at the root; u12 has a 6-byte record, then 1 child x of size 3; s1 has 0
    // children; c has 1 child y. After s1 and c the next number is already the child count, so
    // neither has a record.
    scripted.addConnection({CoopStep::send({"3", "0@*@u12@*@0", "6"}), CoopStep::sendRaw(rec),
                            CoopStep::send({"1", "1@*@x@*@3", "k1", md5, "0@*@s1@*@0", "0", "0@*@c@*@0", "1",
                                            "1@*@y@*@3", "k1", md5}),
                            CoopStep::stall(200)});
    TCoopConnection c;
    c.Connect(scripted.host(), scripted.port());
    auto file = cfb::CompoundFile::createDetached();
    int entries = 0;
    ASSERT_TRUE(ReadProjectTree(file->root(), c, [&] { ++entries; }));
    // The callback runs once per entry at each depth: u12, x, s1, c and y.
    EXPECT_EQ(entries, 5);
    cfb::Storage* u12 = file->root()->openStorage(QStringLiteral("u12"));
    ASSERT_TRUE(u12);
    // The record of a numbered unit is stored as its stream "j"; s1 must be left without one.
    EXPECT_EQ(u12->readStream(QStringLiteral("j")).value_or(QByteArray()), rec);
    EXPECT_EQ(u12->readStream(QStringLiteral("x")).value_or(QByteArray()), QByteArray("abc"));
    ASSERT_TRUE(file->root()->openStorage(QStringLiteral("s1")));
    EXPECT_FALSE(file->root()->openStorage(QStringLiteral("s1"))->hasStream(QStringLiteral("j")));
    ASSERT_TRUE(file->root()->openStorage(QStringLiteral("c")));
    EXPECT_EQ(file->root()->openStorage(QStringLiteral("c"))->readStream(QStringLiteral("y")).value_or(QByteArray()),
              QByteArray("abc"));
}

// One project is opened again and again while the service and the local copy change, so each step
// starts from the file the step before has left.
TEST_F(CoopOpenTest, OpenUsesDownloadsOrRefusesTheLocalCopy) {
    const CloudProject p = upload(QStringLiteral("住宅"));
    ASSERT_TRUE(p.complete);
    // Asking for the name does not create the file, so the next check proves that the first open
    // has to download.
    const QString local = GetCoopLocalFileName(system->GetTempDir(), QStringLiteral("zhang"), p.name, p.id);
    ASSERT_FALSE(QFile::exists(local));

    // No local copy: the structure download makes a fresh one.
    QString file;
    int version = 0;
    // The second argument tells whether the row comes from the deleted list; file and version are
    // filled in by the call.
    ASSERT_TRUE(CoopOpenProject(rowOf(p), false, true, file, version)) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(file, local);
    EXPECT_EQ(version, 1);
    {
        documents::TProjectFile copy;
        ASSERT_TRUE(copy.Loadfromfile(local));
        ASSERT_TRUE(copy.StructRoot()->GetJointClass());
        EXPECT_EQ(copy.StructRoot()->GetJointClass()->ProjectKey, p.id);
        EXPECT_EQ(copy.StructRoot()->GetStructCount(), 2);
    }
    // Current copy (its cloud version is the row's): no transfer.
    {
        documents::TVersion v;
        ASSERT_TRUE(v.LoadfromStroageFile(local));
        // The stamp puts the copy at cloud version 1, equal to the row, which is the case answered
        // by UseLocalCopy.
        v.IsCloudProject = true;
        v.CloudVersion = 1;
        ASSERT_TRUE(v.SavetoStroageFile(local));
    }
    const int before = service.commands().size();
    ASSERT_TRUE(CoopOpenProject(rowOf(p), false, true, file, version));
    // The project's version is still asked for even when the copy is current, but no structure or
    // rights command may follow it.
    EXPECT_EQ(service.commands().mid(before), QStringList{QStringLiteral("[getprojectversion]")});

    // Below the floor: the whole project replaces the copy; code "7" or a missing object
    // leaves the copy as it was.
    service.setVersion(p.id, 4, 3);
    // p is a snapshot taken at upload, so the row needs its new version set by hand.
    CloudProject row = p;
    row.version = 4;
    // The whole file is kept as bytes, so that a partial write by either failed open would show.
    const QByteArray previous = readFile(local);
    service.setOpenCode(QStringLiteral("7"));
    messages.clear();
    EXPECT_FALSE(CoopOpenProject(rowOf(row), false, true, file, version));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("当前账号没有工程的权限")});
    EXPECT_EQ(readFile(local), previous);
    service.setOpenCode(QStringLiteral("0"));
    // Failing the object of the first stream lets the structure arrive and the download break off
    // afterwards, when a new file may already be under way.
    for (const auto& e : p.elements)
        if (!e.storage) {
            store.failKey(e.key, 500);
            break;
        }
    messages.clear();
    EXPECT_FALSE(CoopOpenProject(rowOf(row), false, true, file, version));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("文件下载失败")});
    EXPECT_EQ(readFile(local), previous);
    QDir dir(QFileInfo(local).absolutePath());
    // Hidden files are listed as well, so a temporary file left by the failed download cannot go
    // unnoticed.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());

    // A row of the deleted list is not opened.
    messages.clear();
    EXPECT_FALSE(CoopOpenProject(rowOf(row), true, true, file, version));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("被删除工程不能打开.")});
}

// The copy is at cloud version 1 and the server at 5 with floor 3, so the project is fetched
// whole. The old copy gets a unit name that the server never had, which tells a real replacement
// from a file that was merely stamped anew.
TEST_F(CoopOpenTest, AWholeDownloadReplacesAnOlderCopy) {
    const CloudProject p = upload(QStringLiteral("办公楼"));
    // Asking for the name first makes this path the project's listed copy. An unlisted file there
    // would be passed over for a "(1)" name.
    const QString local = GetCoopLocalFileName(system->GetTempDir(), QStringLiteral("zhang"), p.name, p.id);
    {
        documents::TProjectFile old;
        test_support::BuildSmallProject(old);
        old.StructRoot()->GetStructNodes(1)->View->Name = QStringLiteral("旧单位");
        old.Version->IsCloudProject = true;
        old.Version->CloudVersion = 1;
        ASSERT_TRUE(old.Savetofile(local));
    }
    service.setVersion(p.id, 5, 3);
    CloudProject row = p;
    row.version = 5;
    QString file;
    int version = 0;
    ASSERT_TRUE(CoopOpenProject(rowOf(row), false, true, file, version)) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(version, 5);
    documents::TProjectFile copy;
    ASSERT_TRUE(copy.Loadfromfile(file));
    EXPECT_EQ(copy.StructRoot()->GetStructNodes(1)->View->Name, QStringLiteral("单位工程2"));
    // The version must also reach the units: each later per-node update starts from the
    // ServerVersion kept there.
    const model::TJointClass* j = copy.StructRoot()->GetStructNodes(0)->GetJointClass();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->ProjectKey, p.id);
    EXPECT_EQ(j->ServerVersion, 5);
}

// The rights text is a list of node=power items joined by "@*@", with 1 for read and 2 for edit.
// Edit wins wherever it stands in the list, and a node that is not found has power 0.
TEST(CoopProjectRights, WholeItemsCaseIgnoredEditFirst) {
    struct Case {
        const char* text;
        int power;
    };
    // "XN1=2" and "N1=20" each contain "N1=2" but are other items, so a plain substring search
    // would wrongly grant edit. The trailing separator and the item without "=" must do no harm.
    const Case cases[] = {{"N1=1@*@N1=2", 2}, {"N1=1", 1}, {"n1=2", 2}, {"XN1=2@*@N1=20", 0},
                          {"A=2@*@N1=1@*@", 1}, {"", 0}, {"9", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CoopNodePower(QString::fromUtf8(c.text), QStringLiteral("N1")), c.power) << c.text;
}

// The file was just uploaded, so the server has nothing newer. The run must then leave the result
// flags unset, show no message and keep the file byte for byte the same.
TEST_F(CoopOpenTest, UpdateShowsNoContentPerNodeAndSavesNothing) {
    const QString path = tmp.filePath(QStringLiteral("更新.yss"));
    {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        ASSERT_TRUE(file.Savetofile(path));
    }
    QString stamped;
    ASSERT_TRUE(RunCoopUpload(nullptr, path, QStringLiteral("更新"), {}, {}, stamped));
    const CloudProject p = service.projects().last();
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    const model::TJointClass* unit2 = project.StructRoot()->GetStructNodes(1)->GetJointClass();
    ASSERT_TRUE(unit2);
    // The right has to be on the service before the rights text is fetched, and the text in place
    // before FillTree, which turns it into the rights shown per row.
    service.setRights(unit2->NodeGUID, QStringLiteral("=1"));
    const QByteArray before = readFile(path);

    TCoopProjectUpdate update(&project, path);
    update.RightsText = CoopGetUserProjectPower(p.id, QStringLiteral("zhang"));
    update.FillTree();
    // One row for the project and one for each of its two units, so Rows[2] is the unit set to
    // read.
    ASSERT_EQ(update.Rows.size(), 3);
    EXPECT_EQ(update.Rows[0].Rights, QStringLiteral("编辑"));
    EXPECT_EQ(update.Rows[2].Rights, QStringLiteral("只读"));
    // The right is kept in the project model as well as shown in the row.
    EXPECT_EQ(project.StructRoot()->GetStructNodes(1)->GetJointClass()->Powers, int(model::jpRead));
    messages.clear();
    update.Run();
    for (const TUpdateRow& row : update.Rows)
        EXPECT_EQ(row.Status, QStringLiteral("无内容更新")) << row.Name.toStdString();
    EXPECT_FALSE(update.Result);
    EXPECT_FALSE(update.Reopen);
    EXPECT_FALSE(update.Closes);
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(readFile(path), before);
}

// The upload leaves the copy at version 1 and the service is then moved to 3. The run writes the
// server's state over the file, and the caller has to open it again.
TEST_F(CoopOpenTest, AnOlderCopyIsUpdatedAsAWholeProject) {
    const QString path = tmp.filePath(QStringLiteral("整体.yss"));
    {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        ASSERT_TRUE(file.Savetofile(path));
    }
    QString stamped;
    ASSERT_TRUE(RunCoopUpload(nullptr, path, QStringLiteral("整体"), {}, {}, stamped));
    const CloudProject p = service.projects().last();
    service.setVersion(p.id, 3, 0);
    {
        documents::TProjectFile project;
        ASSERT_TRUE(project.Loadfromfile(path));
        // A change made on disk alone, never uploaded. After the update the server's name must be
        // back, which shows that the unit was really replaced.
        project.StructRoot()->GetStructNodes(0)->View->Name = QStringLiteral("本地改名");
        ASSERT_TRUE(project.Savetofile(path));
    }
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    TCoopProjectUpdate update(&project, path);
    update.RightsText = CoopGetUserProjectPower(p.id, QStringLiteral("zhang"));
    update.FillTree();
    messages.clear();
    update.Run();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    EXPECT_TRUE(update.Result);
    EXPECT_TRUE(update.Reopen);
    EXPECT_TRUE(update.Closes);
    EXPECT_EQ(cloudVersionOf(path), 3);
    // The project in memory was loaded before the update, so the new state is checked through a
    // second object read from the disk.
    project.ReleaseFile();
    documents::TProjectFile reloaded;
    ASSERT_TRUE(reloaded.Loadfromfile(path));
    EXPECT_EQ(reloaded.StructRoot()->GetStructNodes(0)->View->Name, QStringLiteral("单位工程1"));
    EXPECT_EQ(reloaded.StructRoot()->GetStructNodes(0)->GetJointClass()->ServerVersion, 3);
}

TEST_F(CoopOpenTest, AServerProjectOfVersion140IsRefusedAnd139GoesOn) {
    // Builds a version record with the file version given, as the server would send it.
    const auto record = [](int version) {
        documents::TVersion v;
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        {
            filer::TWriter w(&b);
            v.WriteToWriter(w, version);
        }
        return bytes;
    };
    CoopTestServer scripted;
    system->FJointPort = scripted.port();
    // The record's length goes ahead of the raw bytes, because they have no line end to stop at,
    // and its checksum follows them.
    const auto versionReply = [&](int version) {
        const QByteArray r = record(version);
        return QList<CoopStep>{CoopStep::expect("[getprojectversion]"), CoopStep::expect("36"), CoopStep::expect("P-1"),
                               CoopStep::send({"0", QString::number(r.size())}), CoopStep::sendRaw(r),
                               CoopStep::send({CoopMD5(r), "0"})};
    };
    // The first open uses up one connection, as it stops at the version. The second takes the
    // other two.
    scripted.addConnection(versionReply(140));
    scripted.addConnection(versionReply(139));
    // 139 passes the version gate and asks for the rights of a fresh copy.
    scripted.addConnection({CoopStep::expect("[bsc_getlogandjoint]"), CoopStep::expectAny(), CoopStep::send({"0"})});
    TJoinProject row;
    row.ProjectId = QStringLiteral("P-1");
    row.Name = QStringLiteral("高版本");
    // Not a number on purpose, to reach the fallback version checked below.
    row.ModifyVersion = QStringLiteral("x");
    QString file;
    int version = 0;
    EXPECT_FALSE(CoopOpenProject(row, false, true, file, version));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("不能打开高版本的文件，请升级你的软件。")});
    messages.clear();
    EXPECT_FALSE(CoopOpenProject(row, false, true, file, version));
    EXPECT_EQ(version, 1);  // no number: 1
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("Tesmor云平台工作群没有设置您可以新建工程上传权限"),
                                           QStringLiteral("获取工程权限信息失败")}));
    EXPECT_TRUE(scripted.waitFinished());
    // Mismatched request lines are collected by the scripted server, so they are reported here and
    // not where they occur.
    EXPECT_TRUE(scripted.failures().isEmpty()) << scripted.failures().join('\n').toStdString();
}

TEST_F(CoopOpenTest, ProjectMaterialsOpenTheAttachmentsOfTheFocusedProject) {
    for (int i = 1; i <= 2; ++i)
        service.addProject(listedProject(i));
    TCoopOpenFileDlg dlg;
    dlg.Start();
    // The second row, so that a request for P-02 proves the focused project is used and not the
    // first in the list.
    dlg.lst_ProjectList->setCurrentItem(dlg.lst_ProjectList->topLevelItem(1));
    dlg.UpdateActions();
    ASSERT_TRUE(dlg.act_attachFile->isEnabled());
    ASSERT_TRUE(dlg.act_attachFile->isVisible());

    qv::testing::ShareDiskService disk;
    server.setDefaultHandler(disk.handler());
    QStringList shown;
    // Takes the place of showing the dialog: it notes what the browser holds and returns Rejected,
    // so trigger() comes back without a user.
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* browser = qobject_cast<TCoopdirfileDlg*>(d))
            shown << QStringLiteral("browser") << QString::number(browser->cbbWorkGroups->count());
        return int(QDialog::Rejected);
    });
    dlg.act_attachFile->trigger();
    // The answerer refers to the local list shown, so it is removed before that goes out of scope.
    app::SetDialogAnswerer({});
    EXPECT_EQ(shown, (QStringList{"browser", "0"})) << "attachments list no work groups";
    // The project's attachments: scope 2 of the focused row's project.
    const QList<QStringList> folders = disk.requestsOf(QStringLiteral("[getsysparams]"));
    ASSERT_FALSE(folders.isEmpty());
    // mid(1, 4) skips the command name and compares the four lines after it.
    EXPECT_EQ(folders[0].mid(1, 4), (QStringList{"36", "0", "P-02", "2"}));

    // Other user kinds have no such entry.
    signIn(1);
    dlg.UpdateActions();
    EXPECT_FALSE(dlg.act_attachFile->isVisible());
}
