#pragma once
// "企业定额": the files directly in the enterprise-quota folder and in its "我的价格包" folder,
// packed into one ".userbak" file and unpacked from one.
//
// The file: the format version (2), the count of quota files, then per file its name, its
// size (64-bit integer value) and its raw bytes; then, from version 2 on, the count and
// files of the price-pack folder likewise. Integers and names are tagged values of the
// framework's binary encoding; names are code page 936 text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::app {

class TMainDlg;

struct TUserBackupFile {
    QString Name;
    QByteArray Content;
    bool operator==(const TUserBackupFile&) const = default;
};

struct TUserBackup {
    int Version = 2;
    QList<TUserBackupFile> QuotaFiles;
    QList<TUserBackupFile> PricePackFiles;
};

constexpr int kUserBackupVersion = 2;

// The bytes of a backup in version 2.
QByteArray EncodeUserBackup(const TUserBackup& backup);
// The whole file read into `backup`; false with `error` set when it is damaged, of a version
// this program cannot read (version 3 or more), or names a file that cannot be restored.
// Stored names are reduced to their file-name part. Nothing is kept from a refused file.
bool DecodeUserBackup(const QByteArray& bytes, TUserBackup& backup, QString& error);
// The file-name part of a stored name ('/' and '\' both separate folders); empty when
// nothing usable is left (empty, ".", "..", a NUL or a drive colon).
QString BareBackupName(const QString& stored);

// The paths of the files directly in a folder (none when it is missing), in the order the
// file system gives them; false with `error` set when a name cannot be stored.
bool CollectBackupFiles(const QString& folder, QStringList& files, QString& error);
// Streams a version-2 backup of the files, one after the other, into a file beside the
// target that replaces it when complete; false with `error` set (and the target untouched)
// when a file cannot be read or the target cannot be written.
bool WriteUserBackupFile(const QString& target, const QStringList& quotaFiles, const QStringList& pricePackFiles,
                         QString& error);
// Writes the files into the folder (an absolute path, created when missing), each beside its
// place and then renamed over an existing file; false with `error` set at the first that
// fails.
bool RestoreBackupFiles(const QString& folder, const QList<TUserBackupFile>& files, QString& error);

// "备份企业定额" and "恢复企业定额" as the main window runs them; true when a file was written.
bool BackupUserData();
bool RecoverUserData();
void InstallQuotaBackupActions(TMainDlg& main);

}  // namespace qv::app
