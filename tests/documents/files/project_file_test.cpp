// The project document: a small project saved and opened again keeps every record, pages
// that were never read go back byte for byte, and files that cannot be read give the
// system's messages.

#include "tests/documents/document_test_util.h"

#include "documents/records/check_list.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/library/data_index.h"
#include "documents/calc/fee_track.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "documents/files/version.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_exception.h"
#include "model/structure/file_info.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/storage_utils.h"
#include "model/core/string_hash.h"
#include "model/structure/struct_root.h"
#include "platform/storage/compound_file.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;
using test_support::BuildSmallProject;
using test_support::LineCodes;

using ProjectFileTest = testing::TDocumentTest;

TEST_F(ProjectFileTest, SavedProjectOpensWithEveryRecord) {
    const QString file = Path(QStringLiteral("工程.yss"));
    QStringList codes;
    {
        TProjectFile project;
        BuildSmallProject(project);
        codes = LineCodes(project.StructRoot());
        ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    }
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file)) << opened.LastError.toStdString();
    model::TStructRoot* root = opened.StructRoot();
    ASSERT_EQ(root->GetStructCount(), 2);
    EXPECT_EQ(root->GetStructNodes(1)->View->Name, QStringLiteral("单位工程2"));
    EXPECT_EQ(LineCodes(root), codes);
    EXPECT_EQ(root->OwnFileInfoList()->GetItems(0)->GetValue(QStringLiteral("工程名称")),
              QStringLiteral("示例工程"));
    ASSERT_EQ(opened.AttachFileList->GetCount(), 1);
    EXPECT_EQ(opened.AttachFileList->GetFileStream(0).value_or(QByteArray()),
              QByteArray("[计价规则]\r\n税率=9\r\n"));
    for (TMacroList* macros : {opened.MacroList.get(), opened.SummaryMacros.get()}) {
        ASSERT_EQ(macros->ItemCount(), 1);
        EXPECT_EQ(macros->Items(0)->Caption, QStringLiteral("导出材料表"));
        EXPECT_EQ(macros->Items(0)->Script.Count(), 3);
    }
    ASSERT_EQ(opened.ReportList->GetItemCount(), 1);
    EXPECT_EQ(opened.ReportList->GetItems(0)->Name, QStringLiteral("单位工程费汇总表"));
    EXPECT_EQ(opened.ReportList->GetItems(0)->ReportBytes(), QByteArray("FRF4 template"));
    auto* tables = dynamic_cast<TCostTableList*>(root->GetStructNodes(0)->CostTableList.get());
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->ItemCount(), 2);
    EXPECT_EQ(tables->Items(0)->Code(), QStringLiteral("F1"));
    EXPECT_EQ(tables->Items(0)->Cells(0, 0), QStringLiteral("100+25.5"));
    // The tree table keeps its rows' keys.
    EXPECT_TRUE(tables->Items(1)->IsTreeView);
    EXPECT_EQ(tables->Items(1)->Items(2)->fTreeidx, QStringLiteral("2-1"));
    ASSERT_EQ(opened.CheckList->ItemCount(), 1);
    EXPECT_EQ(opened.CheckList->Score, 95);
    EXPECT_EQ(opened.DcItems.size(), 1u);
    EXPECT_TRUE(opened.DcItems[0].Cross);
    EXPECT_EQ(opened.FeeTrack->GetItemCount(), 1);
    EXPECT_EQ(opened.TemplateName, QStringLiteral("房屋建筑"));
    EXPECT_EQ(opened.BasicListFilters, DefaultBasicListFilters());
    EXPECT_EQ(opened.CurrentStructNode(), root->GetStructNodes(0));
    EXPECT_EQ(opened.Version->readfilever, 139);
}

}  // namespace
}  // namespace qv::documents

namespace qv::documents {
namespace {

using namespace qv::documents::testing;

// Saves the small project at APath; the document is gone afterwards.
void SaveSmallProject(const QString& APath, int AVersion = model::CurrentFileVersion) {
    TProjectFile project;
    test_support::BuildSmallProject(project);
    ASSERT_TRUE(project.SavetofileEx(APath, AVersion, false, 0)) << project.LastError.toStdString();
}

QMap<QString, QByteArray> WithoutHeader(QMap<QString, QByteArray> AStreams) {
    // The version record carries the time of the save.
    AStreams.remove(QStringLiteral("a"));
    return AStreams;
}

// The id of every node of a project file in pre-order, the pages read.
QList<int> NodeIds(const QString& AFileName) {
    TProjectFile project;
    QList<int> ids;
    if (!project.Loadfromfile(AFileName) || !project.StructRoot()->LoadAllSheetsByLazy())
        return ids;
    for (model::TObjectNode* n = project.StructRoot(); n; n = n->GetNext2())
        ids << n->ID;
    return ids;
}

// Opening keeps every stored node id and the id counter (the document's "self"), whether
// the pages are read again or copied as they were stored.
TEST_F(ProjectFileTest, SavingAnOpenedProjectWritesTheSameRecords) {
    for (const bool readPages : {true, false}) {
        SCOPED_TRACE(readPages ? "pages read" : "pages copied");
        const QString first = Path(QStringLiteral("a.yss"));
        const QString second = Path(QStringLiteral("b.yss"));
        QFile::remove(first);
        QFile::remove(second);
        SaveSmallProject(first);
        TProjectFile opened;
        ASSERT_TRUE(opened.Loadfromfile(first));
        // Every page read and written again from memory, not copied.
        if (readPages) {
            ASSERT_TRUE(opened.StructRoot()->LoadAllSheetsByLazy());
        }
        ASSERT_TRUE(opened.Savetofile(second)) << opened.LastError.toStdString();
        const QMap<QString, QByteArray> before = AllStreams(first), after = AllStreams(second);
        EXPECT_GT(before.size(), 20);
        EXPECT_EQ(WithoutHeader(before).keys(), WithoutHeader(after).keys());
        for (auto it = before.begin(); it != before.end(); ++it) {
            // Without the page contents in memory the data index and the tree positions of
            // the structure records only count what is read.
            const bool positions = it.key() == QStringLiteral("x") ||
                                   (it.key().startsWith(QStringLiteral("root")) &&
                                    it.key().endsWith(QStringLiteral("self")));
            if (it.key() != QStringLiteral("a") && (readPages || !positions)) {
                EXPECT_EQ(it.value(), after.value(it.key())) << it.key().toStdString();
            }
        }
        EXPECT_EQ(NodeIds(first), NodeIds(second));
        for (const char* name : {"a", "self", "r", "m", "x", "b", "ch", "h", "o", "data", "fee",
                                 "file/self", "root/self", "root/u1/self", "root/u1/s1",
                                 "root/u1/f", "root/u2/s2"})
            EXPECT_TRUE(after.contains(QString::fromUtf8(name))) << name;
        // An independent reader sees the same streams with the same sizes.
        EXPECT_EQ(OleStreams(second), OurStreams(second));
    }
}

TEST_F(ProjectFileTest, PagesNeverReadGoBackByteForByte) {
    const QString first = Path(QStringLiteral("a.yss"));
    const QString second = Path(QStringLiteral("b.yss"));
    SaveSmallProject(first);
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(first));
    model::TSheetNode* page = opened.StructRoot()->GetStructNodes(0)->GetSheetNodes(0);
    EXPECT_FALSE(page->GetIsReLoad());
    ASSERT_TRUE(opened.Savetofile(second));
    EXPECT_FALSE(page->GetIsReLoad()) << "the save must not read the page";
    const QMap<QString, QByteArray> before = AllStreams(first), after = AllStreams(second);
    for (const char* name : {"root/u1/s1", "root/u1/s2", "root/u2/s1", "root/u2/s2"})
        EXPECT_EQ(before.value(QString::fromUtf8(name)), after.value(QString::fromUtf8(name)))
            << name;
    // The copy opens with the same lines.
    TProjectFile again;
    ASSERT_TRUE(again.Loadfromfile(second));
    EXPECT_EQ(test_support::LineCodes(again.StructRoot()),
              test_support::LineCodes(opened.StructRoot()));
}

// Every summary of the structure, pre-order: lines, bulk lines, column formulas and
// analysis switches as texts; reading each one through the model's accessor.
QStringList SummaryTexts(model::TStructRoot* ARoot) {
    QStringList texts;
    for (model::TObjectNode* n = ARoot; n; n = n->GetStructNext2()) {
        model::TBasicList* list = model::SummaryOf(n);
        if (!list)
            continue;
        texts << n->View->Name + QStringLiteral(" %1 %2 %3")
                                     .arg(list->HasJxSplit)
                                     .arg(list->HasTongSplit)
                                     .arg(list->ColumnFormulas.join(u';'));
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const model::TBasicItem* L = list->GetItems(i);
            texts << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(L->GLJGUID, L->Code, L->Name)
                         .arg(L->Amount, 0, 'g', 17).arg(L->Price, 0, 'g', 17).arg(L->Supplier);
        }
        for (int i = 0; i < list->dcItemCount(); ++i)
            texts << QStringLiteral("dc %1|%2").arg(list->dcItems(i)->Code)
                         .arg(list->dcItems(i)->Amount, 0, 'g', 17);
    }
    return texts;
}

// The summaries of the structure nodes that are still kept unread.
int UnreadSummaries(model::TStructRoot* ARoot) {
    int unread = 0;
    for (model::TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<model::TStructNode*>(n))
            if (auto* list = dynamic_cast<model::TBasicList*>(s->BasicList.get()))
                unread += list->IsKeptUnread() ? 1 : 0;
    return unread;
}

// The calculation thread and the window may both be first to use a summary: it is read once,
// and neither sees it half read.
TEST_F(ProjectFileTest, ASummaryUsedFromSeveralThreadsAtOnceIsReadOnce) {
    const QString path = Path(QStringLiteral("threads.yss"));
    QStringList saved;
    {
        TProjectFile project;
        test_support::BuildSmallProject(project);
        saved = SummaryTexts(project.StructRoot());
        ASSERT_TRUE(project.Savetofile(path)) << project.LastError.toStdString();
    }
    for (int round = 0; round < 20; ++round) {
        TProjectFile opened;
        ASSERT_TRUE(opened.Loadfromfile(path));
        auto* unit = dynamic_cast<model::TBasicList*>(opened.StructRoot()->GetStructNodes(0)->BasicList.get());
        ASSERT_TRUE(unit && unit->IsKeptUnread());
        std::vector<int> counts(4, -1);
        std::vector<std::thread> users;
        for (int t = 0; t < 4; ++t)
            users.emplace_back([&, t] { counts[size_t(t)] = unit->GetItemCount(); });
        for (std::thread& u : users)
            u.join();
        for (int c : counts)
            EXPECT_EQ(c, counts[0]);
        EXPECT_EQ(SummaryTexts(opened.StructRoot()), saved);
    }
}

// An opened project reads each resource summary on first use: until then a save writes the
// stored bytes back, the first use gives the lines that were saved, and an edit after it
// is saved.
TEST_F(ProjectFileTest, SummariesAreReadOnFirstUse) {
    const QString first = Path(QStringLiteral("a.yss"));
    const QString lazy = Path(QStringLiteral("lazy.yss"));
    const QString read = Path(QStringLiteral("read.yss"));
    QStringList saved;
    {
        TProjectFile project;
        test_support::BuildSmallProject(project);
        saved = SummaryTexts(project.StructRoot());
        ASSERT_TRUE(project.Savetofile(first)) << project.LastError.toStdString();
    }
    ASSERT_GT(saved.size(), 6);
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(first));
    EXPECT_EQ(UnreadSummaries(opened.StructRoot()), 3);
    ASSERT_TRUE(opened.Savetofile(lazy)) << opened.LastError.toStdString();
    EXPECT_EQ(UnreadSummaries(opened.StructRoot()), 3) << "the save must not read a summary";
    // The same file as a save after reading every summary.
    {
        TProjectFile other;
        ASSERT_TRUE(other.Loadfromfile(first));
        SummaryTexts(other.StructRoot());
        EXPECT_EQ(UnreadSummaries(other.StructRoot()), 0);
        ASSERT_TRUE(other.Savetofile(read)) << other.LastError.toStdString();
    }
    const QMap<QString, QByteArray> before = AllStreams(first), kept = AllStreams(lazy),
                                    written = AllStreams(read);
    for (const char* name : {"root/c", "root/u1/c", "root/u2/c"}) {
        EXPECT_FALSE(before.value(QString::fromUtf8(name)).isEmpty()) << name;
        EXPECT_EQ(before.value(QString::fromUtf8(name)), kept.value(QString::fromUtf8(name)))
            << name;
    }
    EXPECT_EQ(WithoutHeader(kept), WithoutHeader(written));

    // First use: the lines that were saved, each summary read once.
    EXPECT_EQ(SummaryTexts(opened.StructRoot()), saved);
    EXPECT_EQ(UnreadSummaries(opened.StructRoot()), 0);

    // Edits after the first use are saved.
    model::TBasicList* unit = model::SummaryOf(opened.StructRoot()->GetStructNodes(0));
    ASSERT_GT(unit->GetItemCount(), 0);
    unit->GetItems(0)->Supplier = QStringLiteral("供应商甲");
    unit->ColumnFormulas = QStringList{QStringLiteral("合计=C单价")};
    const QStringList edited = SummaryTexts(opened.StructRoot());
    ASSERT_NE(edited, saved);
    ASSERT_TRUE(opened.Savetofile(lazy)) << opened.LastError.toStdString();
    TProjectFile again;
    ASSERT_TRUE(again.Loadfromfile(lazy));
    EXPECT_EQ(SummaryTexts(again.StructRoot()), edited);
}

// A summary whose stored bytes turn out damaged at its first use logs it as an open
// would, and the rest of the project stays usable.
TEST_F(ProjectFileTest, ASummaryDamagedUnreadIsLoggedAtFirstUse) {
    const QString file = Path(QStringLiteral("a.yss"));
    SaveSmallProject(file);
    {
        std::unique_ptr<cfb::CompoundFile> cf =
            cfb::CompoundFile::open(file, cfb::CompoundFile::Mode::ReadWriteExclusive);
        ASSERT_TRUE(cf);
        cfb::Storage* unit = cf->root()->openStorage(QStringLiteral("root"))
                                 ->openStorage(QStringLiteral("u1"));
        ASSERT_TRUE(unit);
        model::TFastMemoryStream memory;
        memory.write(unit->readStream(QStringLiteral("c")).value_or(QByteArray()));
        memory.seek(0);
        ASSERT_TRUE(model::DecompressStream(&memory));
        // The record's version stays; its lines end early.
        QByteArray plain = memory.Bytes().left(memory.Bytes().size() / 2);
        model::TFastMemoryStream cut;
        cut.write(plain);
        ASSERT_TRUE(model::CompressStream(&cut));
        unit->writeStream(QStringLiteral("c"), cut.Bytes());
        ASSERT_TRUE(cf->commit());
    }
    TProjectFile project;
    QStringList logs;
    project.OnWriteLog = [&](void*, const QString& ALog) { logs << ALog; };
    ASSERT_TRUE(project.Loadfromfile(file));
    EXPECT_TRUE(logs.isEmpty());
    model::TStructNode* unit = project.StructRoot()->GetStructNodes(0);
    model::SummaryOf(unit);
    EXPECT_EQ(logs, QStringList{QStringLiteral("单位工程1 加载工料机出错")});
    EXPECT_EQ(UnreadSummaries(project.StructRoot()), 2);
    EXPECT_GT(model::SummaryOf(project.StructRoot()->GetStructNodes(1))->GetItemCount(), 0);
}

TEST_F(ProjectFileTest, FilesThatCannotBeOpenedSayWhy) {
    const QString missing = Path(QStringLiteral("none.yss"));
    const QString junk = Path(QStringLiteral("junk.yss"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    struct TCase {
        QString File;
        QString Message;
    } cases[] = {
        {missing, QStringLiteral("文件%1不存在").arg(missing)},
        {junk, QStringLiteral("文件格式损坏,无法打开")},
    };
    for (const TCase& c : cases) {
        TProjectFile project;
        QList<bool> after;
        project.OnAfterLoad = [&](void*, const QString&, bool AOk) { after << AOk; };
        EXPECT_FALSE(project.Loadfromfile(c.File));
        EXPECT_EQ(project.LastError, c.Message);
        EXPECT_EQ(after, QList<bool>{false});
        EXPECT_FALSE(project.Loading);
    }
}

TEST_F(ProjectFileTest, TooNewFileIsRefusedInTheSystemsWords) {
    const QString file = Path(QStringLiteral("new.yss"));
    SaveSmallProject(file, 140);
    TProjectFile project;
    QList<bool> after;
    project.OnAfterLoad = [&](void*, const QString&, bool AOk) { after << AOk; };
    try {
        project.Loadfromfile(file);
        FAIL() << "a file of version 140 was opened";
    } catch (const model::TBudgetException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    }
    EXPECT_EQ(after, QList<bool>{false});
    EXPECT_FALSE(project.Loading);
}

TEST_F(ProjectFileTest, DamagedRecordStopsTheLoadWithItsMessage) {
    const QString file = Path(QStringLiteral("a.yss"));
    SaveSmallProject(file);
    {
        std::unique_ptr<cfb::CompoundFile> cf =
            cfb::CompoundFile::open(file, cfb::CompoundFile::Mode::ReadWriteExclusive);
        ASSERT_TRUE(cf);
        cf->root()->writeStream(QStringLiteral("self"), QByteArray("not compressed"));
        ASSERT_TRUE(cf->commit());
    }
    TProjectFile project;
    QStringList logs;
    project.OnWriteLog = [&](void*, const QString& ALog) { logs << ALog; };
    EXPECT_FALSE(project.Loadfromfile(file));
    EXPECT_EQ(logs, QStringList{QStringLiteral("加载Self出错")});
    EXPECT_EQ(project.LastError, QStringLiteral("加载Self出错"));
    // A tolerant open goes on and still reports the failure.
    TProjectFile tolerant;
    EXPECT_FALSE(tolerant.LoadfromfileEx(file, 0, true));
    EXPECT_EQ(tolerant.StructRoot()->GetStructCount(), 2);
    EXPECT_FALSE(tolerant.LoadTolerant);
}

}  // namespace
}  // namespace qv::documents

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::documents {
namespace {

// Runs ABody in a child process and gives its exit code (-1 when it did not exit normally).
// The child never returns into the test framework.
template <class F>
int InChild(F&& ABody) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(ABody());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Child exit codes of a failed save: 0 the save failed cleanly (false, a message, no
// OnAfterSave, Modified kept), others say what went wrong.
int SaveAndExpectFailure(const QString& APath) {
    TProjectFile project;
    test_support::BuildSmallProject(project);
    project.Modified = true;
    bool after = false;
    project.OnAfterSave = [&](void*, bool) { after = true; };
    if (project.Savetofile(APath))
        return 10;
    if (project.LastError.isEmpty())
        return 11;
    if (after)
        return 12;
    return project.Modified ? 0 : 13;
}

struct FailedSaveTest : ProjectFileTest {
    QString Target;
    QByteArray Before;
    void SetUp() override {
        ProjectFileTest::SetUp();
        Target = Path(QStringLiteral("folder/工程.yss"));
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("folder")));
        SaveSmallProject(Target);
        QFile f(Target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Before = f.readAll();
    }
    // The previous file is still there, unchanged, and opens; nothing was left beside it.
    void ExpectPreviousFileIntact() {
        QFile f(Target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), Before);
        EXPECT_EQ(QDir(Path(QStringLiteral("folder"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("工程.yss")});
        TProjectFile opened;
        EXPECT_TRUE(opened.Loadfromfile(Target));
        EXPECT_EQ(opened.StructRoot()->GetStructCount(), 2);
    }
};

TEST_F(FailedSaveTest, IntoAReadOnlyFolder) {
    const QByteArray folder = QFile::encodeName(Path(QStringLiteral("folder")));
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    const int code = InChild([&] {
        // The superuser may write anywhere: the child gives that up first.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 20;
        return SaveAndExpectFailure(Target);
    });
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(code, 0);
    ExpectPreviousFileIntact();
}

TEST_F(FailedSaveTest, OntoAFullDisk) {
    const int code = InChild([&] {
        // Writes beyond 8 KiB fail as on a full disk (the signal would end the process).
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {8192, 8192};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 21;
        return SaveAndExpectFailure(Target);
    });
    EXPECT_EQ(code, 0);
    ExpectPreviousFileIntact();
}

TEST_F(FailedSaveTest, OverAReadOnlyOrLockedFile) {
    // Marked read-only: refused, even for the superuser.
    QFile::setPermissions(Target, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_EQ(SaveAndExpectFailure(Target), 0);
    QFile::setPermissions(Target, QFile::ReadOwner | QFile::WriteOwner);
    ExpectPreviousFileIntact();
    // Held open by another holder.
    {
        std::unique_ptr<cfb::CompoundFile> holder =
            cfb::CompoundFile::open(Target, cfb::CompoundFile::Mode::ReadWriteExclusive);
        ASSERT_TRUE(holder);
        EXPECT_EQ(SaveAndExpectFailure(Target), 0);
    }
    ExpectPreviousFileIntact();
}

TEST_F(ProjectFileTest, BackupSaveWritesACompleteFileWithoutDataIndex) {
    const QString file = Path(QStringLiteral("backup.yss"));
    TProjectFile project;
    test_support::BuildSmallProject(project);
    ASSERT_TRUE(project.Savetofile(file));
    ASSERT_TRUE(AllStreams(file).contains(QStringLiteral("x")));
    project.SetModified(true);
    QList<bool> saves;
    project.OnAfterSave = [&](void*, bool AAuto) { saves << AAuto; };
    ASSERT_TRUE(project.SavetofileEx(file, 139, false, 1));
    EXPECT_EQ(saves, QList<bool>{true});
    EXPECT_TRUE(project.Modified);
    EXPECT_FALSE(AllStreams(file).contains(QStringLiteral("x")))
        << "an earlier data index must not survive a backup save";
    ASSERT_TRUE(project.Savetofile(file));
    EXPECT_FALSE(project.Modified);
}

}  // namespace
}  // namespace qv::documents
