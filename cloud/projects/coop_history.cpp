/*
 * Fetches the version log of a cloud project, turns it into rows and downloads the version of a
 * chosen row. FetchCoopHistory talks to the server and leaves the XML to ParseCoopHistory. A row
 * then goes to OpenHistoryVersion, which checks its data version, gets a free local name from
 * GetHistoryFileName, queries the rights and downloads last.
 */
#include "cloud/projects/coop_history.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_local_paths.h"
#include "model/core/model_types.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace qv::cloud {

namespace {

// The log is a list of short elements; a count past this is no log of ours.
constexpr qint64 MaxLogBytes = qint64(16) << 20;

}  // namespace

// Takes a row from each direct child of the root, whatever its element name: in <a><b><c/></b></a>
// only b, at depth 2, gives one. Malformed XML puts the reader at its end, so the rows read before
// the error are still returned.
QList<THisProject> ParseCoopHistory(const QByteArray& xml) {
    QList<THisProject> rows;
    QXmlStreamReader r(xml);
    int depth = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // No document type and no entities: the log is plain elements with attributes.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                const QXmlStreamAttributes a = r.attributes();
                THisProject h;
                h.Guid = a.value(QLatin1String("bfl_guid")).toString();
                h.User = a.value(QLatin1String("bfl_user")).toString();
                h.Date = a.value(QLatin1String("bfl_date")).toString();
                h.Version = a.value(QLatin1String("bfl_version")).toString();
                h.Note = a.value(QLatin1String("bfl_note")).toString();
                h.ProjectVersion = a.value(QLatin1String("bfl_projectversion")).toString();
                rows.append(h);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return rows;
}

QList<THisProject> FetchCoopHistory(const QString& projectId) {
    TCoopConnection c;
    try {
        ConnectToJointHost(c);
        c.SendCommand(QStringLiteral("[getbudgetfilelog]"));
        c.SendFieldsLineForm({projectId});
        if (!c.WaitReply(CoopLongReplyTimeout))
            return {};
        // The reply is a line with the byte count, then that many bytes. The count is checked
        // before the block is read, so at most 16777216 bytes are requested; an unreadable count
        // becomes 0 and gives an empty log.
        const qint64 n = ReadCoopInt(c.ReadWholeLine(), 0);
        if (n <= 0 || n > MaxLogBytes)
            return {};
        return ParseCoopHistory(c.ReadBlock(n));
    } catch (const ESocketError&) {
    } catch (const ECoopReplyError&) {
    } catch (const ECoopFieldError&) {
    }
    return {};
}

QString GetHistoryFileName(const QString& tempDir, const QString& loginName, const QString& projectId,
                           const QString& version) {
    const QString folder = CoopProjectFolder(tempDir, loginName, projectId);
    // The cleaning covers the whole name, so a version "1/2" gives "版本1_2" and stays one file in
    // the folder.
    return CoopFreeName(folder, CoopPathComponent(QStringLiteral("版本") + version));
}

THistoryOpen OpenHistoryVersion(const QString& projectId, const THisProject& row, QString* path, int* version) {
    const int data = ReadCoopInt(row.ProjectVersion, 0);
    const int number = ReadCoopInt(row.Version, 1);
    // An unreadable data version counts as 0 too. Both version checks come before the target name
    // is built, because building it creates folders.
    if (data == 0)
        return THistoryOpen::Nothing;
    if (data >= model::FirstRefusedFileVersion) {
        app::ShowWarning(QStringLiteral("不能打开高版本的文件，请升级你的软件"));
        return THistoryOpen::TooNew;
    }
    const app::TClientSystem* system = app::ClientSystem();
    const app::TUserClass* user = CoopUser();
    const QString target = GetHistoryFileName(system ? system->GetTempDir() : QString(),
                                              user ? user->JointLoginName : QString(), projectId, row.Version);
    QByteArray log;
    QBuffer stream(&log);
    stream.open(QIODevice::ReadWrite);
    QString key = row.Guid;
    // The same key and stream serve both calls: the download works with them as the rights query
    // leaves them, so the order is fixed.
    if (!CoopGetLogAndJoint(projectId, key, &stream)) {
        app::ShowError(QStringLiteral("获取工程权限信息失败"));
        return THistoryOpen::RightsFailed;
    }
    // No message is shown here for a failed download, and path and version keep their old values.
    if (!CoopDownloadProjectStructure(target, key, &stream))
        return THistoryOpen::DownloadFailed;
    *path = target;
    *version = number;
    return THistoryOpen::Downloaded;
}

}  // namespace qv::cloud
