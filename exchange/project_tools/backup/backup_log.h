#pragma once
// The backups the auto-save left, as the restore dialog lists them: one project per backup
// folder (newest folder first), its copies from its log (newest line first).

#include <QDateTime>
#include <QList>
#include <QString>

namespace qv::exchange {

struct TBackupEntry {
    QString Time;
    QString BackupPath;
    QString SourceFolder;  // the folder of the project the copy was made from, with its separator
};

struct TBackupProject {
    QString Name;
    QString Folder;
    QDateTime Time;  // the folder's last write
    int Count = 0;   // the log's lines after the first
    QList<TBackupEntry> Entries;
};

// One log line "n=time path@#@source " (or without "@#@source"). The path starts at the drive
// letter before the first ":\" (logs written on Windows), else at the first "/" after the time
// (whose "yyyy-mm-dd hh:nn:ss" holds none).
TBackupEntry ParseBackupLogLine(const QString& ALine);

// The projects under ABackupRoot/AProgramFolderName, folders without their log left out.
QList<TBackupProject> ListBackupFolders(const QString& ABackupRoot, const QString& AProgramFolderName);

}  // namespace qv::exchange
