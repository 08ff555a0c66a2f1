/*
 * Brings a local cloud project up to the server's state, either by replacing its file or by
 * fetching single nodes. FillTree lists the nodes and sets their powers from RightsText; Run
 * relies on both, so it has to come second. Run compares version numbers and takes one of the two
 * ways. Outcomes are left in Rows, Result, Reopen and Closes for the caller to read.
 */
#include "cloud/projects/coop_update_from_server.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_node_package.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_project_open.h"
#include "cloud/projects/coop_project_rights.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace qv::cloud {

namespace {

// Serializes the record into memory so that restoreRecord can put it back if applying a package
// fails.
QByteArray saveRecord(const model::TJointClass& j) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    j.SaveToStream(&b);
    return bytes;
}

void restoreRecord(model::TJointClass& j, const QByteArray& bytes) {
    // QBuffer takes a pointer to a non-const array; the copy shares its data with the original, so
    // it costs little.
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    j.LoadFromStream(&b);
}

QString loginName() {
    const app::TUserClass* user = CoopUser();
    return user ? user->JointLoginName : QString();
}

}  // namespace

TCoopProjectUpdate::TCoopProjectUpdate(documents::TProjectFile* project, const QString& fileName)
    : fProject(project), fFileName(fileName) {}

// Collects the root and then its children depth first. The root gets a row even without a record,
// with an error text instead of version and rights; without a root the list stays empty.
void TCoopProjectUpdate::FillTree() {
    Rows.clear();
    model::TStructNode* root = fProject ? fProject->StructRoot() : nullptr;
    if (!root)
        return;
    // A std::function rather than a plain lambda variable, so that the body can call itself by
    // name through the reference capture.
    std::function<void(model::TStructNode*, int)> add = [&](model::TStructNode* node, int depth) {
        TUpdateRow row;
        row.Node = node;
        row.Depth = depth;
        row.Name = node->Codeid + QLatin1Char(' ') + node->View->Name;
        if (model::TJointClass* j = node->GetJointClass()) {
            row.Version = QString::number(j->ServerVersion);
            const int power = CoopNodePower(RightsText, j->NodeGUID);
            // Power 2 gives jpEdit, 1 gives jpRead and any other value 0. This writes to the
            // node's record, where runPerNode later asks HasPower.
            j->SetPowers(power == 2 ? model::jpEdit : power == 1 ? model::jpRead : 0);
            row.Rights = CoopPowerText(power);
        } else {
            row.Status = QStringLiteral("错误,不是Tesmor云节点。");
        }
        Rows.append(row);
        for (int i = 0; i < node->GetStructCount(); ++i) {
            model::TStructNode* child = node->GetStructNodes(i);
            // A child without a record is left out together with everything beneath it, because
            // the recursion stops here.
            if (child->GetJointClass())
                add(child, depth + 1);
        }
    };
    add(root, 0);
}

// Needs a root record and a project that exists on the server; otherwise it reports this and
// leaves the result flags untouched. onRow is called with a row index before each node is fetched,
// onEntry is passed on to the whole-project download.
void TCoopProjectUpdate::Run(const std::function<void(int)>& onRow, const std::function<void()>& onEntry) {
    model::TStructNode* root = fProject ? fProject->StructRoot() : nullptr;
    const model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
    if (!rj) {
        app::ShowInfo(QStringLiteral("根节点不是Tesmor云节点，不能更新"));
        return;
    }
    const QString projectId = rj->ProjectKey;
    int value = 0, serverVersion = 0;
    bool archived = false;
    if (!CoopProjectExists(projectId, value, serverVersion, archived)) {
        app::ShowWarning(QStringLiteral("Tesmor云工程服务器上不存在，不能更新。"));
        return;
    }
    // Only an older file takes the download: with a local 5 and a server 7 the project is
    // replaced, with 7 and 7 the nodes are updated one by one.
    if (fProject->Version->CloudVersion < serverVersion) {
        // The whole project replaces the file (built beside it); the window then loads the
        // file again, so the open document is never swapped beneath it.
        const QString space = rj->JointText.isEmpty() ? loginName() : rj->JointText;
        if (DownloadWholeProject(projectId, fFileName, true, onEntry, space)) {
            documents::TVersion version;
            // Stamped as the open road stamps a download: the server keeps the file as it was
            // uploaded, before it was marked a cloud project.
            if (version.LoadfromStroageFile(fFileName)) {
                version.IsCloudProject = true;
                // Once the caller has loaded the file again, the comparison above finds equal
                // numbers and the next run goes node by node, unless the server has moved on.
                version.CloudVersion = serverVersion;
                version.SavetoStroageFile(fFileName);
            }
            Result = true;
            Reopen = true;
        }
        // Set whether or not the download succeeded; Result tells the two cases apart.
        Closes = true;
        return;
    }
    runPerNode(onRow);
}

// Updates the nodes with some power over a single connection, then aligns the project's cloud
// version and saves if needed. Indexes are collected first, so the connection is opened only when
// there is something to ask for.
void TCoopProjectUpdate::runPerNode(const std::function<void(int)>& onRow) {
    QList<int> collected;
    for (int i = 0; i < Rows.size(); ++i)
        if (const model::TJointClass* j = Rows[i].Node->GetJointClass(); j && j->HasPower())
            collected << i;
    if (collected.isEmpty()) {
        app::ShowWarning(QStringLiteral("有权限的管理节点更新内容不存在！"));
        return;
    }
    TCoopConnection c;
    bool connected = true;
    try {
        ConnectToJointHost(c);
    } catch (const ESocketError&) {
        connected = false;
    }
    if (connected) {
        try {
            // The exchange has a fixed order: command, protocol version, then a begin mark before
            // each node's package and a single end mark after the last one.
            c.SendCommand(QStringLiteral("[loadstructnodesfromsvr]"));
            c.SendLine(QString::number(CoopProtocolVersion));
            for (int index : collected) {
                TUpdateRow& row = Rows[index];
                if (onRow)
                    onRow(index);
                model::TStructNode* node = row.Node;
                model::TJointClass* j = node->GetJointClass();
                // Taken before the download, while the record is still unchanged, together with
                // the name and BidStr that are compared after applying.
                const QByteArray saved = saveRecord(*j);
                const QString oldName = node->View->Name;
                const QString oldBid = node->BidStr;
                c.SendLine(CoopMarkBegin);
                QString status, package;
                QByteArray record;
                const bool fetched = DownloadNodePackage(node, c, status, package, record);
                if (fetched) {
                    QString message;
                    // The root has its own apply function, as its package is handled differently
                    // from that of other nodes. A missing package file counts as not applied.
                    const bool applied = QFileInfo::exists(package) &&
                                         (node->Attrib == model::saRoot
                                              ? ApplyRootPackage(node, package, message, record)
                                              : ApplyNodePackage(node, package, message, record));
                    if (applied) {
                        // Asked for again instead of reusing j, so nothing here depends on the
                        // record pointer taken before the package was applied.
                        model::TJointClass* nj = node->GetJointClass();
                        // A changed name, or a changed BidStr on a node other than the root, asks
                        // the caller to reload the document; other changes do not set the flag.
                        if (node->View->Name != oldName || (node->Attrib != model::saRoot && node->BidStr != oldBid))
                            Reopen = true;
                        Result = true;
                        nj->SubmitUser = loginName();
                        row.Version = QString::number(nj->ServerVersion);
                        // The project's version only ever rises: starting at 7, nodes at 6, 9 and
                        // 8 leave it at 9.
                        if (nj->ServerVersion > fProject->Version->CloudVersion)
                            fProject->Version->CloudVersion = nj->ServerVersion;
                        status = QStringLiteral("更新成功");
                    } else {
                        // Puts back the record saved before the download, so its version does not
                        // claim an update that was not applied.
                        if (model::TJointClass* nj = node->GetJointClass())
                            restoreRecord(*nj, saved);
                        status = message;
                    }
                    // The package is a temporary file of this pass and is removed whether or not
                    // it was applied.
                    QFile::remove(package);
                }
                row.Status = status;
            }
            c.SendLine(CoopMarkEnd);
        } catch (const ECoopReplyError&) {
        } catch (const ESocketError&) {
        } catch (const ECoopFieldError&) {
        }
    }
    // Starts at 0 so that a query that yields nothing cannot change the version below.
    // Rows.first() is valid here because an empty collection has already returned.
    int dynamic = 0;
    CoopGetProjectDynamicInfo(Rows.first().Node->GetJointClass() ? Rows.first().Node->GetJointClass()->ProjectKey
                                                                 : QString(),
                              dynamic);
    if (dynamic > fProject->Version->CloudVersion)
        fProject->Version->CloudVersion = dynamic;
    // The caller reloads from the file when Reopen is set, so the applied nodes must be written
    // first or the reload would drop them. Saving comes last, after the version has been raised.
    if (Reopen && !fProject->Savetofile(fFileName))
        app::ShowError(fProject->LastError);
}

}  // namespace qv::cloud
