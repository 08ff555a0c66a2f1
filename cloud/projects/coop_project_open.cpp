/*
 * Turns a row of the cloud project list into a file on disk that can be opened. CoopOpenProject
 * asks the server for version data, settles the local path, and for a copy that loads takes one of
 * three roads: keep it, download the whole project again, or refresh it node by node. Without a
 * loadable copy it fetches the project's log and key and then downloads the structure. The whole
 * download and the per-node update each open their own connection, and the order of the lines sent
 * and read on it is the protocol, so no step can be moved or dropped.
 */
#include "cloud/projects/coop_project_open.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_file_build.h"
#include "cloud/coop_node_package.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_local_paths.h"
#include "cloud/projects/coop_project_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace qv::cloud {

namespace {

// Trimming also takes the "\r" of Windows line ends, and blank lines go, so lines.last() is a real
// entry. An unreadable or missing file gives an empty list, which the caller takes as no copy
// recorded.
QStringList readList(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : lines)
        l = l.trimmed();
    lines.removeAll(QString());
    return lines;
}

// QSaveFile replaces the old list at commit, so a write that breaks off leaves the earlier list as
// it was.
void writeList(const QString& file, const QStringList& lines) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    f.commit();
}

bool connectTo(TCoopConnection& c) {
    try {
        ConnectToJointHost(c);
        return true;
    } catch (const ESocketError&) {
        return false;
    }
}

}  // namespace

QString GetCoopLocalFileName(const QString& tempDir, const QString& loginName, const QString& projectName,
                             const QString& projectId) {
    const QString b = CoopProjectFolder(tempDir, loginName, projectId);
    const QString listFile = QDir(b).filePath(CoopPathComponent(projectId) + QStringLiteral(".txt"));
    const QString name = CoopPathComponent(projectName);
    QStringList lines = readList(listFile);
    // The last line alone decides which file is the current copy; earlier lines stay in the list
    // but are not looked at.
    if (!lines.isEmpty()) {
        // A line of the list names a file of this folder only: "\" and any folder part go.
        const QString last = CoopPathComponent(lines.last().mid(lines.last().startsWith(QLatin1Char('\\')) ? 1 : 0));
        const QString listed = QDir(b).filePath(last);
        if (QFileInfo::exists(listed)) {
            const QString target = QDir(b).filePath(name);
            // QFile::rename does not overwrite, so a target that already exists makes it fail and
            // the code goes on to a free name. With "\Old" listed and the server name "New", Old
            // becomes New and the last line becomes "\New". An unchanged name skips the rename.
            if (listed == target || QFile::rename(listed, target)) {
                lines.last() = QLatin1Char('\\') + name;
                writeList(listFile, lines);
                return target;
            }
        }
    }
    // The new name is recorded before a file of that name is written, so the next call finds it as
    // the last line once a download has filled it.
    const QString free = CoopFreeName(b, name);
    lines << QLatin1Char('\\') + QFileInfo(free).fileName();
    writeList(listFile, lines);
    return free;
}

// The order of the tests matters. With a floor of 5 and a row version of 7, a local 7 is used as
// it is, a local 4 is downloaded whole and a local 5 is updated per node. A local copy as new as
// the row is used even when it lies below the floor: row 3, local 3, floor 5.
TOpenRoad DecideOpenRoad(int rowVersion, int localVersion, int floor) {
    if (rowVersion <= localVersion)
        return TOpenRoad::UseLocalCopy;
    if (localVersion < floor)
        return TOpenRoad::DownloadWhole;
    return TOpenRoad::UpdatePerNode;
}

bool DownloadWholeProject(const QString& projectId, const QString& path, bool openFlag,
                          const std::function<void()>& onEntry, const QString& spaceLine) {
    TCoopConnection c;
    if (!connectTo(c))
        return false;
    const app::TUserClass* user = CoopUser();
    if (!user)
        return false;
    const TCoopAccount account = ReadCoopAccount(*user);
    // The space line falls back in steps: the caller's value, then the account's work group, then
    // the login name.
    const QString space = !spaceLine.isEmpty()                ? spaceLine
                          : account.JointWorkGroupId.isEmpty() ? user->JointLoginName
                                                               : account.JointWorkGroupId;
    try {
        c.SendCommand(QStringLiteral("[openproject]"));
        c.SendLine(QString::number(CoopProtocolVersion));
        c.SendJoinedLine({projectId, user->JointLoginName, space});
        c.SendLine(CoopBoolText(openFlag));
        if (!c.WaitReply(CoopLongReplyTimeout)) {
            app::ShowWarning(QStringLiteral("连接超时,退出操作。"));
            return false;
        }
        // Two replies come before the data: first whether the download is permitted, then a code,
        // where "0" lets the transfer start.
        if (!ReadCoopBool(c.ReadWholeLine())) {
            app::ShowWarning(QStringLiteral("Tesmor云平台工作群没有设置您可以下载工程权限"));
            return false;
        }
        if (!c.WaitReply(CoopLongReplyTimeout)) {
            app::ShowWarning(QStringLiteral("连接超时,退出操作。"));
            return false;
        }
        const QString code = c.ReadWholeLine();
        if (code != QLatin1String("0")) {
            if (code == QLatin1String("4"))
                app::ShowWarning(QStringLiteral("参数传入错误"));
            else if (code == QLatin1String("6"))
                app::ShowWarning(QStringLiteral("文件格式损坏"));
            else if (code == QLatin1String("7"))
                app::ShowWarning(QStringLiteral("当前账号没有工程的权限"));
            else
                app::ShowWarning(QStringLiteral("未知错误"));
            return false;
        }
        bool created = false;
        const bool ok = BuildCompoundFileBeside(path, [&](cfb::Storage* root) {
            // This go-ahead is sent from inside the builder, when there is a storage to receive
            // the tree.
            c.SendLine(QStringLiteral("0"));
            if (!c.WaitReply(CoopLongReplyTimeout))
                return false;
            // The line has to be read although its value is unused, or ReadProjectTree would take
            // it for the first line of the tree.
            ReadCoopInt(c.ReadWholeLine(), 0);  // the entry total, for the gauge only
            cfb::Storage* projectRoot = root;
            return ReadProjectTree(projectRoot, c, onEntry);
        }, &created);
        // A file that could not be created is told apart from a broken transfer, because here the
        // server still waits for an answer and gets "6" instead of "0".
        if (!created) {
            c.SendLine(QStringLiteral("6"));
            app::ShowWarning(QStringLiteral("创建文件失败"));
            return false;
        }
        if (!ok)
            app::ShowWarning(QStringLiteral("文件下载失败"));
        return ok;
    } catch (const ECoopReplyError&) {
        app::ShowWarning(QStringLiteral("文件下载失败"));
        return false;
    } catch (const ECoopFieldError&) {
        return false;
    } catch (const ESocketError&) {
        app::ShowWarning(QStringLiteral("文件下载失败"));
        return false;
    }
}

bool UpdateLocalCopyByNodes(const QString& path, const QString& rowVersion,
                            const std::function<void(int, int)>& progress) {
    documents::TProjectFile file;
    if (!file.Loadfromfile(path))
        return false;
    std::vector<model::TStructNode*> nodes;
    // Nodes without a joint class, or whose joint class carries no power, are left out and keep
    // their local content. Collecting the rest first also gives progress its total.
    for (model::TObjectNode* n = file.StructRoot(); n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<model::TStructNode*>(n))
            if (s->GetJointClass() && s->GetJointClass()->HasPower())
                nodes.push_back(s);
    // With no node to fetch, a failed connection still counts as success. Otherwise the result
    // stays false until the file is saved.
    bool result = nodes.empty();
    TCoopConnection c;
    if (!connectTo(c))
        return result;
    try {
        c.SendCommand(QStringLiteral("[loadstructnodesfromsvr]"));
        c.SendLine(QString::number(CoopProtocolVersion));
        int done = 0;
        for (model::TStructNode* node : nodes) {
            c.SendLine(CoopMarkBegin);
            QString status, packageFile;
            QByteArray record;
            if (DownloadNodePackage(node, c, status, packageFile, record) && QFileInfo::exists(packageFile)) {
                QString message;
                const bool applied = node->Attrib == model::saRoot
                                         ? ApplyRootPackage(node, packageFile, message, record)
                                         : ApplyNodePackage(node, packageFile, message, record);
                QFile::remove(packageFile);
                if (!applied) {
                    if (!message.isEmpty())
                        app::ShowWarning(message);
                    c.SendLine(CoopMarkEnd);
                    // Packages are applied to the document in memory, so leaving before Savetofile
                    // keeps the file at path as it was, even when earlier nodes were applied.
                    return false;
                }
            }
            if (progress)
                progress(++done, int(nodes.size()));
        }
        // The stamp has to be set before the save, since the next opening reads it from the file
        // and compares it with the row's version in DecideOpenRoad.
        file.Version->IsCloudProject = true;
        bool number = false;
        const int version = rowVersion.toInt(&number);
        if (number)
            file.Version->CloudVersion = version;
        result = file.Savetofile(path);
        c.SendLine(CoopMarkEnd);
    } catch (const ECoopReplyError&) {
        return false;
    } catch (const ECoopFieldError&) {
        return false;
    } catch (const ESocketError&) {
        return false;
    }
    return result;
}

bool CoopOpenProject(const TJoinProject& row, bool deletedMode, bool openFlag, QString& resultFile,
                     int& resultVersion, const std::function<void()>& onEntry) {
    if (deletedMode) {
        app::ShowWarning(QStringLiteral("被删除工程不能打开."));
        return false;
    }
    int floor = 0;
    const int dataVersion = CoopGetProjectVersionData(row.ProjectId, floor);
    // A data version of 0 means there is no usable answer from the server, and the opening stops
    // here.
    if (dataVersion == 0)
        return false;
    // 139 is the highest data version accepted.
    if (dataVersion >= 140) {
        app::ShowWarning(QStringLiteral("不能打开高版本的文件，请升级你的软件。"));
        return false;
    }
    bool number = false;
    const int listed = row.ModifyVersion.toInt(&number);
    resultVersion = number ? listed : 1;
    const app::TClientSystem* system = CoopSystem();
    const app::TUserClass* user = CoopUser();
    if (!system || !user)
        return false;
    // This call may already rename the local copy and rewrite its list file, before it is known
    // whether a download will succeed.
    const QString p = GetCoopLocalFileName(system->GetTempDir(), user->JointLoginName, row.Name, row.ProjectId);
    bool usable = false;
    if (QFileInfo::exists(p)) {
        documents::TProjectFile probe;
        // The copy is loaded once as a test. A file that exists but does not load counts as no
        // copy, and the structure download below writes to the same path.
        usable = probe.Loadfromfile(p);
    }
    if (usable) {
        documents::TVersion version;
        const int local = version.LoadfromStroageFile(p) ? version.CloudVersion : 1;
        // A row version that is no number enters as 0, so a local version of 0 or more keeps the
        // copy, while resultVersion reports 1 to the caller.
        switch (DecideOpenRoad(number ? listed : 0, local, floor)) {
        case TOpenRoad::UseLocalCopy:
            resultFile = p;
            return true;
        case TOpenRoad::DownloadWhole:
            if (!DownloadWholeProject(row.ProjectId, p, openFlag, onEntry))
                return false;
            resultFile = p;
            return true;
        case TOpenRoad::UpdatePerNode:
            if (!UpdateLocalCopyByNodes(p, row.ModifyVersion))
                return false;
            resultFile = p;
            return true;
        }
    }
    QByteArray log;
    // One buffer serves both calls below: the first is given it along with the key to fill, the
    // second receives both for the download.
    QBuffer stream(&log);
    stream.open(QIODevice::ReadWrite);
    QString structKey;
    if (!CoopGetLogAndJoint(row.ProjectId, structKey, &stream)) {
        app::ShowError(QStringLiteral("获取工程权限信息失败"));
        return false;
    }
    if (!CoopDownloadProjectStructure(p, structKey, &stream))
        return false;
    resultFile = p;
    return true;
}

}  // namespace qv::cloud
