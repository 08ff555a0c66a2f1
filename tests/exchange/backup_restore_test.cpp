// "恢复备份文件" over backup folders laid out as the auto-save writes them: the log lines of
// both systems, the projects newest first, and "打开" only on a backup row.

#include "app/windows/auto_save_thread.h"
#include "app/windows/message_boxes.h"
#include "exchange/project_tools/backup/open_backup_file_dlg.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <utime.h>

namespace qv::exchange {
namespace {

// Checks how backup logs are read and how the restore dialog presents them. The first test feeds
// single log lines to the parser. The dialog test builds project folders whose logs are written by
// the same counter class the auto-save uses, then opens the dialog over them and reads its tree:
// projects at the top level, their copies as children. Folder modification times decide the
// project order, so the helper sets them explicitly.
TEST(BackupLog, LinesOfBothSystemsGiveTimePathAndSourceFolder) {
    // A line is number=time path@#@source. The time itself holds a space and its hour may have one
    // digit, so it cannot be cut at a fixed width. The source file is reduced to its folder with
    // the closing separator kept, / or \, so /home/u/a.yss gives /home/u/. Without @#@ the source
    // is empty.
    struct Case {
        QString line, time, backup, source;
    } cases[] = {
        {QStringLiteral("1=2026-12-18 01:02:03 /b/p/a/a(1).yss@#@/home/u/a.yss "), QStringLiteral("2026-12-18 01:02:03"),
         QStringLiteral("/b/p/a/a(1).yss"), QStringLiteral("/home/u/")},
        // Number 10 gives what number 1 gives.
        {QStringLiteral("10=2026-12-18 01:02:03 /b/p/a/a(1).yss@#@/home/u/a.yss "), QStringLiteral("2026-12-18 01:02:03"),
         QStringLiteral("/b/p/a/a(1).yss"), QStringLiteral("/home/u/")},
        {QStringLiteral("2=2026-12-18 9:05:00 D:\\备份\\a(2).yss@#@C:\\工程\\a.yss "), QStringLiteral("2026-12-18 9:05:00"),
         QStringLiteral("D:\\备份\\a(2).yss"), QStringLiteral("C:\\工程\\")},
        // An older line without its source.
        {QStringLiteral("3=2026-12-18 9:05:00 D:\\备份\\a(3).yss"), QStringLiteral("2026-12-18 9:05:00"),
         QStringLiteral("D:\\备份\\a(3).yss"), QString()},
    };
    for (const Case& c : cases) {
        const TBackupEntry e = ParseBackupLogLine(c.line);
        EXPECT_EQ(e.Time, c.time) << c.line.toStdString();
        EXPECT_EQ(e.BackupPath, c.backup) << c.line.toStdString();
        EXPECT_EQ(e.SourceFolder, c.source) << c.line.toStdString();
    }
}

class BackupDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { app::SetDialogAnswerer({}); }
    // A project folder with its log as the auto-save's counter writes it.
    QString project(const QString& AName, int ACopies, const QDateTime& ATime) {
        // The log takes the folder's own name, so project 新 has 新/新.log.
        const QString folder = dir.filePath(QStringLiteral("程序/") + AName);
        QDir().mkpath(folder);
        app::TBackupCounter counter;
        QString error;
        // No log exists yet in a new folder, so the error text is not looked at. The call tells
        // the counter which file to save to.
        counter.Load(QDir(folder).filePath(AName + QStringLiteral(".log")), &error);
        // The minute is built as 0 plus i, so the times are valid only for up to nine copies. Only
        // log entries are made, not the backup files themselves.
        for (int i = 1; i <= ACopies; ++i)
            counter.AddEntry(QStringLiteral("2026-12-18 01:0%1:00").arg(i),
                             QDir(folder).filePath(QStringLiteral("%1(%2).yss").arg(AName).arg(i)),
                             QStringLiteral("/home/u/") + AName + QStringLiteral(".yss"));
        // The log is written even with no copies, and that makes the folder a project with
        // "(0个备份)".
        EXPECT_TRUE(counter.Save());
        // Must come after the save, since creating the log inside the folder changes the folder's
        // modification time.
        const struct utimbuf times {ATime.toSecsSinceEpoch(), ATime.toSecsSinceEpoch()};
        ::utime(QFile::encodeName(folder).constData(), &times);
        return folder;
    }
    QTemporaryDir dir;
};

TEST_F(BackupDialog, ListsProjectsNewestFirstAndOpensOnlyABackupRow) {
    // An hour's distance keeps the order clear, as the times are set in whole seconds.
    const QDateTime now = QDateTime::currentDateTime();
    project(QStringLiteral("旧"), 0, now.addSecs(-3600));
    const QString fresh = project(QStringLiteral("新"), 2, now);
    // A folder without a log is no project, so the list below has two entries and not three.
    QDir().mkpath(dir.filePath(QStringLiteral("程序/无日志")));
    TOpenBackUpFileDlg dlg(nullptr, dir.path(), QStringLiteral("程序"));
    QTreeWidget* list = dlg.lstBackUpFileList;
    // Fatal on purpose: the following lines use the items without a null check.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("新"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("(2个备份)"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("(0个备份)"));
    EXPECT_EQ(list->topLevelItem(1)->childCount(), 0);
    ASSERT_EQ(list->topLevelItem(0)->childCount(), 2);
    // Newest copy first.
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(1), QDir(fresh).filePath(QStringLiteral("新(2).yss")));
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(2), QStringLiteral("/home/u/"));
    // "打开" on a project row does nothing; on a copy it closes with that copy.
    list->setCurrentItem(list->topLevelItem(0));
    dlg.btnOpen->click();
    // The project row carries no backup path, so the dialog must not be accepted with it.
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    // Child 1 is the older copy because the newest comes first. Picking it shows that the selected
    // row is returned and not simply the first one.
    list->setCurrentItem(list->topLevelItem(0)->child(1));
    dlg.btnOpen->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.SelectedBackupFile(), QDir(fresh).filePath(QStringLiteral("新(1).yss")));
}

}  // namespace
}  // namespace qv::exchange
