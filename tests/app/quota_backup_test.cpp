// "备份企业定额" and "恢复企业定额" over real folders of a system object: the bytes of the
// backup file counted by hand, and what a restore writes, replaces and refuses.

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/tools/quota_backup.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"

#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace qv::app::test {
namespace {

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class QuotaBackupTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        SetClientSystem(system.get());
        // The folders are named once setting.xml has been read.
        system->SaveSetting();
        system->LoadSetting();
        log = std::make_unique<TBudgetError>(programDir(), system->GetTempDir());
        SetBudgetError(log.get());
        share = std::make_unique<TShareData>(*system);
        SetShareData(share.get());
        SetMessageAnswerer([this](TMessageKind kind, const QString&, const QString& text) {
            messages << text;
            kinds << kind;
            return true;
        });
        SetDialogAnswerer([this](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            if (!files || chosen.isEmpty())
                return int(QDialog::Rejected);
            ++dialogs;
            files->selectFile(chosen);
            return int(QDialog::Accepted);
        });
        quota = system->GetEnterpriseQuotaDir();
        packs = system->GetMyPricePackDir();
        ASSERT_TRUE(inside(quota)) << quota.toStdString();
        ASSERT_EQ(packs, quota + QStringLiteral("/我的价格包"));
    }
    void TearDown() override {
        SetDialogAnswerer({});
        SetMessageAnswerer({});
        SetShareData(nullptr);
        share.reset();
        SetBudgetError(nullptr);
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    bool inside(const QString& path) const {
        return QDir::isAbsolutePath(path) && path.startsWith(tmp.path() + QLatin1Char('/'));
    }
    // Removes a folder of the test's own temporary folder, nothing else.
    void removeFolder(const QString& path) {
        ASSERT_TRUE(inside(path)) << path.toStdString();
        QDir(path).removeRecursively();
    }
    QString backupPath() const { return tmp.filePath(QStringLiteral("备份.userbak")); }

    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TBudgetError> log;
    std::unique_ptr<TShareData> share;
    QStringList messages;
    QList<TMessageKind> kinds;
    QString chosen;
    int dialogs = 0;
    QString quota, packs;
};

TEST(QuotaBackupFormat, SizesAndNamesTakeTheSmallestTags) {
    // Version 2 (tag 2), one quota file "a.txt" of 100 bytes (size tag 2, 0x64), one price
    // pack "定额.txt" of 200 bytes (size tag 3, 0xC8 0x00; 定 B6A8, 额 B6EE in code page 936).
    TUserBackup backup;
    backup.QuotaFiles = {{QStringLiteral("a.txt"), QByteArray(100, 'x')}};
    backup.PricePackFiles = {{QStringLiteral("定额.txt"), QByteArray(200, 'y')}};
    const QByteArray expected = bytesOf({2, 2, 2, 1, 6, 5}) + "a.txt" + bytesOf({2, 100}) + QByteArray(100, 'x') +
                                bytesOf({2, 1, 6, 8, 0xB6, 0xA8, 0xB6, 0xEE}) + ".txt" + bytesOf({3, 0xC8, 0}) +
                                QByteArray(200, 'y');
    EXPECT_EQ(EncodeUserBackup(backup), expected);

    TUserBackup read;
    QString error;
    ASSERT_TRUE(DecodeUserBackup(expected, read, error)) << error.toStdString();
    EXPECT_EQ(read.Version, 2);
    EXPECT_EQ(read.QuotaFiles, backup.QuotaFiles);
    EXPECT_EQ(read.PricePackFiles, backup.PricePackFiles);
}

TEST(QuotaBackupFormat, StoredNamesLoseTheirFolders) {
    EXPECT_EQ(BareBackupName(QStringLiteral("子目录\\定额.dat")), QStringLiteral("定额.dat"));
    EXPECT_EQ(BareBackupName(QStringLiteral("../../etc/passwd")), QStringLiteral("passwd"));
    EXPECT_EQ(BareBackupName(QStringLiteral("a/..")), QString());
    EXPECT_EQ(BareBackupName(QStringLiteral("C:x.txt")), QString());
    EXPECT_EQ(BareBackupName(QString()), QString());
    EXPECT_EQ(BareBackupName(QStringLiteral("a\\")), QString());
}

TEST_F(QuotaBackupTest, AMissingQuotaFolderIsNamedAndNothingIsAsked) {
    removeFolder(quota);
    chosen = backupPath();
    EXPECT_FALSE(BackupUserData());
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("企业定额目录") + quota + QStringLiteral("不存在,不无备份")});
    EXPECT_FALSE(QFile::exists(chosen));
}

TEST_F(QuotaBackupTest, AnEmptyQuotaFolderGivesTheVersionAndTwoZeroCounts) {
    removeFolder(quota);
    ASSERT_TRUE(QDir().mkpath(quota));
    chosen = backupPath();
    ASSERT_TRUE(BackupUserData());
    EXPECT_EQ(readAll(chosen), bytesOf({2, 2, 2, 0, 2, 0}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("用户数据备份成功-") + chosen});
    EXPECT_EQ(kinds, QList<TMessageKind>{TMessageKind::mkInformation});
}

TEST_F(QuotaBackupTest, CancelWritesNothing) {
    ASSERT_TRUE(QDir().mkpath(quota));
    writeAll(quota + QStringLiteral("/甲.dat"), "1");
    chosen.clear();
    EXPECT_FALSE(BackupUserData());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(RecoverUserData());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QuotaBackupTest, BackupAndRestoreCarryBothFoldersAndReplaceFiles) {
    ASSERT_TRUE(QDir().mkpath(packs));
    writeAll(quota + QStringLiteral("/甲.dat"), "quota one");
    writeAll(quota + QStringLiteral("/乙.dat"), QByteArray(300, 'q'));
    writeAll(packs + QStringLiteral("/价.nrvj"), "pack");
    // A file of a sub-folder is no file of the quota folder.
    ASSERT_TRUE(QDir().mkpath(quota + QStringLiteral("/下级")));
    writeAll(quota + QStringLiteral("/下级/丙.dat"), "deep");
    chosen = backupPath();
    ASSERT_TRUE(BackupUserData());
    // Version and count A (4 bytes), "甲.dat" (06 06 + 6 bytes, size 02 09, 9 bytes),
    // "乙.dat" (06 06 + 6, size 03 2C 01, 300 bytes), count B (02 01), "价.nrvj" (06 07 + 7,
    // size 02 04, 4 bytes).
    EXPECT_EQ(readAll(chosen).size(), 4 + (8 + 2 + 9) + (8 + 3 + 300) + 2 + (9 + 2 + 4));
    // The streamed file holds what the codec makes of the same files in the same order.
    QStringList quotaFiles, packFiles;
    QString error;
    ASSERT_TRUE(CollectBackupFiles(quota, quotaFiles, error));
    ASSERT_TRUE(CollectBackupFiles(packs, packFiles, error));
    ASSERT_EQ(quotaFiles.size(), 2);
    TUserBackup same;
    for (const QString& f : quotaFiles)
        same.QuotaFiles.append({QFileInfo(f).fileName(), readAll(f)});
    same.PricePackFiles.append({QStringLiteral("价.nrvj"), "pack"});
    EXPECT_EQ(readAll(chosen), EncodeUserBackup(same));

    writeAll(quota + QStringLiteral("/甲.dat"), "changed since");
    QFile::remove(quota + QStringLiteral("/乙.dat"));
    removeFolder(packs);
    messages.clear();
    ASSERT_TRUE(RecoverUserData());
    EXPECT_EQ(readAll(quota + QStringLiteral("/甲.dat")), QByteArray("quota one"));
    EXPECT_EQ(readAll(quota + QStringLiteral("/乙.dat")), QByteArray(300, 'q'));
    EXPECT_EQ(readAll(packs + QStringLiteral("/价.nrvj")), QByteArray("pack"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("企业定额恢复成功")});
}

TEST_F(QuotaBackupTest, AVersionOneFileRestoresOnlyQuotaFilesUnderTheirBareNames) {
    // Version 1, one file stored as "旧\a.txt" (旧 is BEC9) of 3 bytes; no second list.
    const QByteArray file = bytesOf({2, 1, 2, 1, 6, 8}) + QByteArray("\xBE\xC9\\a.txt") + bytesOf({2, 3}) + "abc";
    writeAll(backupPath(), file);
    removeFolder(packs);
    chosen = backupPath();
    ASSERT_TRUE(RecoverUserData()) << messages.join(u'|').toStdString();
    EXPECT_EQ(readAll(quota + QStringLiteral("/a.txt")), QByteArray("abc"));
    EXPECT_FALSE(QFile::exists(quota + QStringLiteral("/旧\\a.txt")));
    // The price-pack folder is made although the backup has no list for it.
    EXPECT_TRUE(QFileInfo(packs).isDir());
    EXPECT_TRUE(QDir(packs).entryList(QDir::Files).isEmpty());
}

TEST_F(QuotaBackupTest, NewerDamagedAndBadlyNamedFilesWriteNothing) {
    ASSERT_TRUE(QDir().mkpath(quota));
    const QStringList before = QDir(quota).entryList(QDir::Files);
    chosen = backupPath();

    writeAll(chosen, bytesOf({2, 3, 2, 0, 2, 0}));
    EXPECT_FALSE(RecoverUserData());
    EXPECT_EQ(messages, QStringList{QStringLiteral("要升级你的软件,才能恢复数据。\n文件：") + chosen});
    EXPECT_EQ(kinds, QList<TMessageKind>{TMessageKind::mkWarning});

    // The first file is whole, the second says 9 bytes and holds 2: not even the first is
    // written.
    messages.clear();
    writeAll(chosen, bytesOf({2, 2, 2, 2, 6, 1}) + "x" + bytesOf({2, 1}) + "1" + bytesOf({6, 1}) + "y" +
                         bytesOf({2, 9}) + "22");
    EXPECT_FALSE(RecoverUserData());
    // The file and where its content breaks off: 17 bytes, the second file's 9 bytes begin
    // at byte 16.
    EXPECT_EQ(messages, QStringList{QStringLiteral("备份文件已损坏，未恢复任何文件。\n文件：") + chosen +
                                    QStringLiteral("\n原因：内容自第 16 字节起不完整或已损坏（文件共 17 字节）")});
    EXPECT_FALSE(QFile::exists(quota + QStringLiteral("/x")));

    messages.clear();
    writeAll(chosen, bytesOf({2, 2, 2, 2, 6, 1}) + "x" + bytesOf({2, 1}) + "1" + bytesOf({6, 4}) + "a/.." +
                         bytesOf({2, 1}) + "2" + bytesOf({2, 0}));
    EXPECT_FALSE(RecoverUserData());
    EXPECT_EQ(messages, QStringList{QStringLiteral("备份文件中的文件名“a/..”无效，未恢复任何文件。\n文件：") + chosen});
    EXPECT_FALSE(QFile::exists(quota + QStringLiteral("/x")));
    EXPECT_EQ(QDir(quota).entryList(QDir::Files), before);
}

}  // namespace
}  // namespace qv::app::test
