#pragma once
// The version log of one cloud project ("[getbudgetfilelog]") and the download of a logged
// version as a new local file, without a window.

#include <QList>
#include <QString>

namespace qv::cloud {

struct THisProject {
    QString Guid;            // bfl_guid, the log id
    QString User;            // bfl_user
    QString Date;            // bfl_date
    QString Version;         // bfl_version
    QString Note;            // bfl_note
    QString ProjectVersion;  // bfl_projectversion, the stored file's data version
};

// The log in the order the server sends it; empty or partial when the fetch fails.
QList<THisProject> FetchCoopHistory(const QString& projectId);
// Reads the log document; elements without an attribute give empty texts.
QList<THisProject> ParseCoopHistory(const QByteArray& xml);

// "<project folder>/版本<version>", then "(1)", "(2)" ... while the name is taken.
QString GetHistoryFileName(const QString& tempDir, const QString& loginName, const QString& projectId,
                           const QString& version);

enum class THistoryOpen { Nothing, TooNew, RightsFailed, DownloadFailed, Downloaded };
// Downloads the logged version into a new file: its path and version number (1 when the log's
// version is no number) on Downloaded. A data version of 0 does nothing; 140 and above is
// refused ("不能打开高版本的文件，请升级你的软件"); a failed rights query is reported
// ("获取工程权限信息失败").
THistoryOpen OpenHistoryVersion(const QString& projectId, const THisProject& row, QString* path, int* version);

}  // namespace qv::cloud
