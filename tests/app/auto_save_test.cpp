/*
 * Checks the backup code without a window: the naming functions, the list of backups and
 * RunBackup, called directly on the test's own thread. The RunBackup tests wrap a fake snapshot in
 * a TBackupJob, run it, then look at the result, the copies and the counter log. State passes from
 * run to run through the backup folder, where the number left in the log decides which copy the
 * next run writes.
 */
#include "app/windows/auto_save_thread.h"
#include "platform/text/codepage.h"
#include "tests/app/childwin_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

using test::ChildwinTest;
using test::TFakeSnapshot;

// The counter name takes no extension, so two documents with the same base name and backup folder
// share one log: A.yss and A.qds would both use A.log.
TEST(BackupNames, FormatOfCopiesCounterAndList) {
    EXPECT_EQ(BackupFileName(QStringLiteral("/b"), QStringLiteral("A"), 3, QStringLiteral("yss")),
              QStringLiteral("/b/A(3).yss_bak"));
    EXPECT_EQ(BackupCounterFileName(QStringLiteral("/b"), QStringLiteral("A")), QStringLiteral("/b/A.log"));
    EXPECT_EQ(BackupListFileName(QStringLiteral("/p")), QStringLiteral("/p/baks"));
}

class BackupListTest : public ChildwinTest {};

// Three puts leave two entries, because the third replaces the second. The new spelling and the
// new path must both win, even though the path has another extension.
TEST_F(BackupListTest, NewestFirstAndNamesWithoutRegardToCase) {
    const QString file = path(QStringLiteral("baks"));
    ASSERT_TRUE(PutBackupEntry(file, QStringLiteral("甲工程"), QStringLiteral("/b/甲工程(1).yss_bak")));
    ASSERT_TRUE(PutBackupEntry(file, QStringLiteral("Abc"), QStringLiteral("/b/Abc(1).yss_bak")));
    // Another document whose name differs only in case takes the line over.
    ASSERT_TRUE(PutBackupEntry(file, QStringLiteral("ABC"), QStringLiteral("/b/ABC(2).qds_bak")));
    TBackupList list(file);
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.Entries().size(), 2);
    EXPECT_EQ(list.Entries()[0].Name, QStringLiteral("ABC"));
    EXPECT_EQ(list.Entries()[0].Path, QStringLiteral("/b/ABC(2).qds_bak"));
    EXPECT_EQ(list.Entries()[1].Name, QStringLiteral("甲工程"));
    // Stored in the code page of the program's text files.
    EXPECT_TRUE(test::readAll(file).contains(text::toCp936(QStringLiteral("甲工程="))));

    ASSERT_TRUE(RemoveBackupEntry(file, QStringLiteral("abc"), false));
    // The same object loads a second time, so Load has to replace its entries. Appending would
    // give three here, two old and one new.
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.Entries().size(), 1);
    EXPECT_EQ(list.Entries()[0].Name, QStringLiteral("甲工程"));
}

// A missing list counts as success either way, since there is nothing to remove. The last argument
// decides whether the file is created.
TEST_F(BackupListTest, RemovingFromAMissingListCreatesItOnlyWhenAsked) {
    const QString file = path(QStringLiteral("baks"));
    EXPECT_TRUE(RemoveBackupEntry(file, QStringLiteral("A"), false));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(RemoveBackupEntry(file, QStringLiteral("A"), true));
    EXPECT_TRUE(QFileInfo::exists(file));
}

class RunBackupTest : public ChildwinTest {
protected:
    // The kind goes into both the job and the snapshot's version. After the return the job alone
    // owns the snapshot.
    TBackupJob job(int kind, const QString& documentPath, const QString& ext) {
        TBackupJob j;
        j.DocumentKind = kind;
        j.BackupRoot = backupDir();
        j.ProgramFolderName = QStringLiteral("计价软件");
        j.DocumentPath = documentPath;
        j.Ext = ext;
        auto s = std::make_shared<TFakeSnapshot>();
        s->Version.FileType = model::TFileType(kind);
        s->Lines = {QStringLiteral("第一行")};
        snapshot = s.get();
        j.Snapshot = s;
        return j;
    }
    // Set by the latest job() call and not owning. Use it only while that job, or a copy of it, is
    // alive.
    TFakeSnapshot* snapshot = nullptr;
};

TEST_F(RunBackupTest, ElevenBackupsRotateThroughTenCopies) {
    const QString document = makeFile(QStringLiteral("A.yss"), 1, {});
    const QString folder = backupDir() + QStringLiteral("/计价软件/A");
    TBackupJob j = job(1, document, QStringLiteral("yss"));
    QStringList written;
    // The job stays the same for all eleven runs, so the changing number has to come from the log
    // on disk. Runs 1 to 10 write copies 1 to 10, and run 11 writes copy 1 again.
    for (int i = 0; i < 11; ++i) {
        const TBackupResult r = RunBackup(j);
        ASSERT_TRUE(r.Written) << r.Error.toStdString();
        written << QFileInfo(r.BackupPath).fileName();
    }
    QStringList expected;
    for (int n = 1; n <= 10; ++n)
        expected << QStringLiteral("A(%1).yss_bak").arg(n);
    expected << QStringLiteral("A(1).yss_bak");
    EXPECT_EQ(written, expected);

    QStringList lines = QString::fromUtf8(test::readAll(folder + QStringLiteral("/A.log")))
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("2"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1=")));
    EXPECT_TRUE(lines[11].startsWith(QStringLiteral("1=")));
    EXPECT_TRUE(lines[11].endsWith(QStringLiteral("A(1).yss_bak@#@") + QDir::toNativeSeparators(document) +
                                   QLatin1Char(' ')));
    // Each copy is a document whose header reads.
    documents::TVersion v;
    EXPECT_TRUE(v.LoadfromStroageFile(folder + QStringLiteral("/A(10).yss_bak")));
    EXPECT_EQ(v.readfilever, kBackupFileVersion);
}

TEST_F(RunBackupTest, FolderByKindAndSavedState) {
    struct Case {
        int kind;
        bool saved;
        const char* folder;  // below the backup root
    } cases[] = {
        {1, true, "/计价软件/P"},
        {1, false, "/计价软件"},  // an unsaved project has no file to name a folder after
        {2, true, ""},            // libraries go into the backup folder itself
        {4, true, ""},
    };
    for (const Case& c : cases) {
        const QString ext = DocumentExtForKind(c.kind);
        // The unsaved case passes just the untitled name and creates no file.
        const QString document = c.saved ? makeFile(QStringLiteral("P.") + ext, c.kind, {})
                                         : QStringLiteral("未命名.") + ext;
        const TBackupResult r = RunBackup(job(c.kind, document, ext));
        ASSERT_TRUE(r.Written) << c.kind;
        EXPECT_EQ(QFileInfo(r.BackupPath).absolutePath(), backupDir() + QString::fromUtf8(c.folder))
            << c.kind << c.saved;
    }
}

TEST_F(RunBackupTest, CounterFileOddities) {
    const QString document = makeFile(QStringLiteral("B.qds"), 2, {});
    const QString counter = backupDir() + QStringLiteral("/B.log");
    struct Case {
        QByteArray content;
        bool written;
        const char* copy;
    } cases[] = {
        {"7\r\n", true, "B(7).qds_bak"},
        {"x\r\n", true, "B(1).qds_bak"},   // no number: start again at 1
        {"99\r\n", true, "B(1).qds_bak"},  // outside the rotation
        {"", false, nullptr},              // no line at all: nothing is written
    };
    for (const Case& c : cases) {
        // Overwriting the log discards what the previous case left in it, so the expected copy
        // follows from this content alone.
        test::writeAll(counter, c.content);
        const TBackupResult r = RunBackup(job(2, document, QStringLiteral("qds")));
        EXPECT_EQ(r.Written, c.written) << c.content.constData();
        // A null copy marks the case that writes nothing, where Error must give a reason.
        if (c.copy)
            EXPECT_EQ(QFileInfo(r.BackupPath).fileName(), QString::fromUtf8(c.copy));
        else
            EXPECT_FALSE(r.Error.isEmpty());
    }
}

// Two failures are told apart. Fail makes the write itself report an error and leaves Damaged
// unset, while Garbage yields a copy that is rejected as damaged. In both cases the copy already
// holding that number must survive.
TEST_F(RunBackupTest, FailedOrDamagedCopiesAreNotCountedAndKeepTheOlderCopy) {
    const QString document = makeFile(QStringLiteral("C.cls"), 4, {});
    TBackupJob j = job(4, document, QStringLiteral("cls"));
    ASSERT_TRUE(RunBackup(j).Written);  // C(1)
    const QString first = backupDir() + QStringLiteral("/C(1).cls_bak");
    const QByteArray firstBytes = test::readAll(first);
    const QString counter = backupDir() + QStringLiteral("/C.log");
    const QByteArray counterBefore = test::readAll(counter);

    // Next number is 2; make copy 2 exist so a failure must leave it alone.
    const QString second = backupDir() + QStringLiteral("/C(2).cls_bak");
    test::writeAll(second, "older copy");
    // The job shares this snapshot, so changing the flag here affects the next run without
    // building a new job.
    snapshot->Fail = true;
    TBackupResult r = RunBackup(j);
    EXPECT_FALSE(r.Written);
    EXPECT_FALSE(r.Damaged);
    EXPECT_EQ(r.Error, QStringLiteral("磁盘已满"));
    EXPECT_EQ(test::readAll(second), QByteArray("older copy"));

    snapshot->Fail = false;
    snapshot->Garbage = true;
    r = RunBackup(j);
    EXPECT_FALSE(r.Written);
    EXPECT_TRUE(r.Damaged);
    EXPECT_EQ(test::readAll(second), QByteArray("older copy"));
    // With the log unchanged byte for byte, the next run tries number 2 again and no gap appears
    // in the rotation.
    EXPECT_EQ(test::readAll(counter), counterBefore);
    EXPECT_EQ(test::readAll(first), firstBytes);
    EXPECT_FALSE(QFileInfo::exists(second + QStringLiteral(".part")));
}

TEST_F(RunBackupTest, MissingBackupFolderGivesTheNoticeAndWritesNothing) {
    TBackupJob j = job(1, QStringLiteral("未命名.yss"), QStringLiteral("yss"));
    j.BackupRoot = tmp.filePath(QStringLiteral("没有这个目录"));
    const TBackupResult r = RunBackup(j);
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(r.Notice, QStringLiteral("您的备份目录：%1 不存在！，请在工具-系统选项中重新设置备份目录！")
                            .arg(QDir::toNativeSeparators(j.BackupRoot)));
    // The missing root must not be created on the way; the user is told to choose another folder
    // instead.
    EXPECT_FALSE(QFileInfo::exists(j.BackupRoot));
}

}  // namespace
}  // namespace qv::app
