/*
 * Turns a tree of backup folders into a list of projects with their copies. ListBackupFolders
 * collects the subfolders, sorts them by time, reads the log named after each folder and passes
 * its lines to ParseBackupLogLine. An unreadable or empty log still yields a project, with no
 * entries.
 */
#include "exchange/project_tools/backup/backup_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace qv::exchange {

namespace {

// Where the path begins in AText: the drive letter before ":\", else the first "/".
int pathStart(const QString& AText) {
    // The colons in a time are not followed by a backslash, so they do not match. In "10:20:30
    // D:\x" the match is at 10 and the path starts at 9.
    const int drive = AText.indexOf(QStringLiteral(":\\"));
    if (drive > 0)
        return drive - 1;
    return AText.indexOf(u'/');
}

QString folderOf(const QString& APath) {
    const int cut = std::max(APath.lastIndexOf(u'/'), APath.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : APath.left(cut + 1);
}

QStringList readLines(const QString& AFile) {
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // The log is written in UTF-8 here; one copied from Windows is in code page 936.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Without a GBK decoder the UTF-8 text stays, with replacement characters where the bytes were
    // invalid.
    if (utf8.hasError()) {
        QStringDecoder gbk("GBK");
        if (gbk.isValid())
            text = gbk.decode(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // Trailing empty lines would otherwise raise Count and add blank entries.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

// "7=10:20:30 D:\b\a.bak@#@D:\p\a.yss" gives Time "10:20:30", BackupPath "D:\b\a.bak" and
// SourceFolder "D:\p\". When no path is found, the whole part before the mark becomes Time.
TBackupEntry ParseBackupLogLine(const QString& ALine) {
    TBackupEntry e;
    const int eq = ALine.indexOf(u'=');
    const QString rest = eq < 0 ? ALine : ALine.mid(eq + 1);
    const int mark = rest.indexOf(QStringLiteral("@#@"));
    const QString part = mark < 0 ? rest : rest.left(mark);
    const int start = pathStart(part);
    if (start >= 0) {
        e.Time = part.left(start).trimmed();
        e.BackupPath = part.mid(start).trimmed();
    } else {
        e.Time = part.trimmed();
    }
    if (mark >= 0)
        e.SourceFolder = folderOf(rest.mid(mark + 3).trimmed());
    return e;
}

QList<TBackupProject> ListBackupFolders(const QString& ABackupRoot, const QString& AProgramFolderName) {
    const QDir root(QDir(ABackupRoot).filePath(AProgramFolderName));
    QList<TBackupProject> folders;
    for (const QFileInfo& info : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        TBackupProject p;
        p.Name = info.fileName();
        p.Folder = info.absoluteFilePath();
        p.Time = info.lastModified();
        folders << p;
    }
    // Newest first; times within a millisecond count as equal.
    std::stable_sort(folders.begin(), folders.end(), [](const TBackupProject& a, const TBackupProject& b) {
        return a.Time.msecsTo(b.Time) <= -1;
    });
    QList<TBackupProject> out;
    for (TBackupProject& p : folders) {
        const QString log = QDir(p.Folder).filePath(p.Name + QStringLiteral(".log"));
        if (!QFileInfo(log).isFile())
            continue;
        const QStringList lines = readLines(log);
        p.Count = std::max<int>(0, int(lines.size()) - 1);
        for (int i = int(lines.size()) - 1; i >= 1; --i)
            p.Entries << ParseBackupLogLine(lines[i]);
        out << p;
    }
    return out;
}

}  // namespace qv::exchange
