/*
 * Sends a project's changes to the cloud server, either node by node or as a whole new structure.
 * FillTree derives the rows and the user's powers from RightsText, the caller sets checks and
 * assignees, and Run then picks the road: a changed structure goes through SubmitStructure, other
 * changes through runPerNode and submitPackage. Both roads write to a temporary compound file,
 * announce its streams line by line on the connection and put their bytes into the file store
 * under new keys. Server versions that come back are written into the document, where later
 * submits compare against them.
 */
#include "cloud/projects/coop_submit_to_server.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/cloud_file_store.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_project_rights.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/library/data_index.h"
#include "documents/records/check_list.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "documents/records/report_list.h"
#include "model/core/hash_table.h"
#include "model/structure/file_info.h"
#include "model/content/obj_view.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/joint_class.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace qv::cloud {

namespace {

// The parent id sent for elements at the top level of the file, which have no storage above them.
const QString kRootParent = QStringLiteral("00000000-0000-0000-0000-000000000000");

QString loginName() {
    const app::TUserClass* user = CoopUser();
    return user ? user->JointLoginName : QString();
}

// Tells the storages that belong to a structure node: "root", "u1" and "u12" do, "u" and "ux" do
// not. SubmitStructure pairs these with its node records.
bool bearsRecord(const QString& name) {
    static const QRegularExpression unit(QStringLiteral("^u[0-9]+$"));
    return name == QLatin1String("root") || unit.match(name).hasMatch();
}

// A fresh GUID keeps parallel submits from sharing a file. The caller removes it.
QString tempName() { return QDir::tempPath() + QLatin1Char('/') + rtl::NewGuidString(); }

// Puts bytes into the file store under a new key; the key, or empty when the store did not
// take them whole.
QString storeBytes(const QByteArray& bytes, const QString& md5) {
    const QString key = rtl::NewGuidString();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QString stored;
    // The digest reported by the store is compared with the one computed here, so a shortened or
    // altered upload counts as failed.
    if (!StoreUploadFile(key, &buffer, stored, 0) || stored.compare(md5, Qt::CaseInsensitive) != 0)
        return {};
    return key;
}

// One announced stream of a package: its line, its content into the store, key and MD5.
bool announceStream(TCoopConnection& c, cfb::Storage& storage, const QString& name, const QString& kindField,
                    const QString& attachField) {
    const std::optional<QByteArray> bytes = storage.readStream(name);
    if (!bytes) {
        // "0" in place of a stream line ends the listing for the server, and false tells the
        // caller that the package is incomplete.
        c.SendLine(QStringLiteral("0"));
        return false;
    }
    // The line carries the byte count and goes out before the upload; key and MD5 follow after the
    // store has confirmed the content. The server reads them in this order.
    c.SendLine(QStringList{CoopBoolText(true), kindField, attachField, name, QString::number(bytes->size())}
                   .join(CoopFieldSeparator));
    const QString md5 = CoopMD5(*bytes);
    const QString key = storeBytes(*bytes, md5);
    // A stream the store did not take would leave the node without it on the server.
    if (key.isEmpty())
        return false;
    c.SendLine(key);
    c.SendLine(md5);
    return true;
}

}  // namespace

bool WriteNodeStreams(model::TStructNode* node, cfb::Storage* package, int version) {
    if (!node || !package)
        return false;
    // Sheets may not have been read from the file yet; they are brought in before anything is
    // written.
    if (!node->SheetsLoaded)
        node->LoadSheetByLazy(version, true);
    // A page still unread would travel empty and replace the server's page.
    for (int i = 0; i < node->GetSheetCount(); ++i)
        if (!node->GetSheetNodes(i)->GetIsReLoad())
            return false;
    // The node's own record is first written to memory, and the inner block closes the buffer
    // before the bytes go into the package.
    QByteArray self;
    {
        QBuffer buffer(&self);
        buffer.open(QIODevice::WriteOnly);
        if (!node->WriteSelfStream(&buffer, version))
            return false;
    }
    if (!package->writeStream(QStringLiteral("self"), self))
        return false;
    // Sheet names count from 1: the first sheet is "s1".
    for (int i = 0; i < node->GetSheetCount(); ++i)
        if (!node->GetSheetNodes(i)->SavetoStroage(package, QStringLiteral("s%1").arg(i + 1), version))
            return false;
    if (!node->BasicList->SavetoStroage(package, QStringLiteral("c"), version) ||
        !node->CostTableList->SavetoStroage(package, QStringLiteral("f"), version) ||
        !node->MacroList->SavetoStroage(package, QStringLiteral("m"), version))
        return false;
    // These three parts are optional. A node without one simply has no such element in its
    // package, whereas a part that exists and fails to save fails the package.
    if (node->OwnFileInfoList() && !node->OwnFileInfoList()->SavetoStroage(package, QStringLiteral("i"), version))
        return false;
    if (node->HasIndexTable() && !node->GetIndexTable()->SavetoStroage(package, QStringLiteral("z"), version))
        return false;
    if (node->HasDynamicData() && !node->GetDynamicData()->SavetoStroage(package, QStringLiteral("d"), version))
        return false;
    return true;
}

bool WriteRootPackage(documents::TProjectFile& project, cfb::Storage* package, int version) {
    if (!package || !project.StructRoot())
        return false;
    // Written at the package's version; the document's record keeps its own.
    if (!project.Version->SavetoStroage(package, QStringLiteral("a"), version))
        return false;
    if (!project.ReportList->SavetoStroage(package, QStringLiteral("b"), version) ||
        !project.HashTable->SavetoStroage(package, QStringLiteral("h"), version) ||
        !project.MacroList->SavetoStroage(package, QStringLiteral("m"), version) ||
        !project.FileCalcOption->SavetoStroage(package, QStringLiteral("o"), version) ||
        !project.FileRule->SavetoStroage(package, QStringLiteral("r"), version) ||
        !project.DataIndex->SavetoStroage(package, QStringLiteral("x"), version) ||
        !project.CheckList->SavetoStroage(package, QStringLiteral("ch"), version) ||
        !project.FeeList->SavetoStroage(package, QStringLiteral("fee"), version))
        return false;
    // The root node's parts get a storage of their own, because names such as "m" are used both by
    // the project and by a node and would collide at the top level.
    cfb::Storage* root = package->createStorage(QStringLiteral("root"));
    if (!root || !WriteNodeStreams(project.StructRoot(), root, version))
        return false;
    // Attachments travel only when changed. submitPackage clears the flag after the server has
    // accepted the root package.
    if (project.AttachFileList->Changed &&
        !project.AttachFileList->SavetoStroage(package, project.AttachFileList->StorageName, version))
        return false;
    return true;
}

TCoopProjectSubmit::TCoopProjectSubmit(documents::TProjectFile* project, const QString& fileName)
    : fProject(project), fFileName(fileName) {}

// RightsText must be set beforehand. Besides building the rows this changes the document: each
// joint class receives its powers, and a node without one marks the structure as changed, which
// later sends Run down the structure road.
void TCoopProjectSubmit::FillTree() {
    Rows.clear();
    Editable = false;
    model::TStructNode* root = fProject ? fProject->StructRoot() : nullptr;
    if (!root)
        return;
    // The function calls itself for the children and so needs a named std::function. A node is
    // added before its children, the order the dialog's tree relies on.
    std::function<void(model::TStructNode*, int)> add = [&](model::TStructNode* node, int depth) {
        TSubmitRow row;
        row.Node = node;
        row.Depth = depth;
        row.Name = node->Codeid + QLatin1Char(' ') + node->View->Name;
        if (model::TJointClass* j = node->GetJointClass()) {
            const int power = CoopNodePower(RightsText, j->NodeGUID);
            j->SetPowers(power == 2 ? model::jpEdit : power == 1 ? model::jpRead : 0);
            row.Rights = CoopPowerText(power);
            // Editable rises with the first node of power 2. New nodes alone do not set it. Nodes
            // already changed start out checked.
            if (power == 2) {
                Editable = true;
                row.Checked = j->Changed;
            }
        } else {
            row.Rights = QStringLiteral("新增节点");
            row.Checked = true;
            fProject->CloudStructureChanged = true;
        }
        Rows.append(row);
        for (int i = 0; i < node->GetStructCount(); ++i)
            add(node->GetStructNodes(i), depth + 1);
    };
    add(root, 0);
}

// Nodes that are new or not editable keep the check they have.
void TCoopProjectSubmit::SelectAll() {
    for (TSubmitRow& row : Rows)
        if (const model::TJointClass* j = row.Node->GetJointClass(); j && j->CanEdit())
            row.Checked = true;
}

void TCoopProjectSubmit::Run(const std::function<void(int)>& onRow) {
    Closes = false;
    model::TStructNode* root = fProject ? fProject->StructRoot() : nullptr;
    const model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
    int value = 0, structVersion = 0;
    bool archived = false;
    // The joint class of the root holds the project key, so without it there is nothing to look
    // up, and the user gets the same message as for a missing project.
    if (!rj || !CoopProjectExists(rj->ProjectKey, value, structVersion, archived)) {
        app::ShowWarning(QStringLiteral("Tesmor云工程在服务器上不存在，不能提交。"));
        return;
    }
    if (archived) {
        app::ShowWarning(QStringLiteral("工程已归档, 不允许提交更新"));
        return;
    }
    // New nodes are unknown to the server and cannot be sent one by one, so the structure goes as
    // a whole and the rows' checks play no part.
    if (fProject->CloudStructureChanged) {
        int serverVersion = 0;
        CoopGetProjectDynamicInfo(rj->ProjectKey, serverVersion);
        // With a local cloud version of 6 and a server version of 7 the submit is refused, because
        // a structure sent now would not contain the newer state. With 7 and 7 it goes on.
        if (fProject->Version->CloudVersion < serverVersion) {
            app::ShowInfo(QStringLiteral("当前工程项目结构发生变化, 请先更新到最新版本后再提交修改"));
            return;
        }
        if (SubmitStructure()) {
            fProject->CloudStructureChanged = false;
            Accepted = true;
            Closes = true;
        }
        // A failed structure submit ends here too, with Closes still false so that the dialog
        // stays open.
        return;
    }
    runPerNode(onRow);
}

void TCoopProjectSubmit::runPerNode(const std::function<void(int)>& onRow) {
    QList<int> collected;
    for (int i = 0; i < Rows.size(); ++i) {
        // Keys from an earlier run are cleared, because the verdict at the end reads them.
        Rows[i].Key.clear();
        if (Rows[i].Checked)
            collected << i;
    }
    if (collected.isEmpty()) {
        app::ShowWarning(QStringLiteral("请选择要提交的内容"));
        return;
    }
    const QString projectId = fProject->StructRoot()->GetJointClass()->ProjectKey;
    const QString spaceId = fProject->StructRoot()->GetJointClass()->JointText;
    fBroken = false;
    int dataVersion = CoopGetProjectVer(projectId);
    // Without a usable answer from the server, the packages are written in the version the file
    // was read with.
    if (dataVersion <= 0)
        dataVersion = fProject->Version->readfilever;
    TCoopConnection c;
    try {
        ConnectToJointHost(c);
    } catch (const ESocketError&) {
        return;
    }
    QString note = Note;
    // The protocol works in lines, so a line break inside the note would be read as the end of the
    // field line.
    note.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    try {
        c.SendCommand(QStringLiteral("[savestructnodestosvr]"));
        c.SendFieldsJoined({spaceId, note});
        for (int index : collected) {
            TSubmitRow& row = Rows[index];
            model::TStructNode* node = row.Node;
            model::TJointClass* j = node->GetJointClass();
            // Loaded sheets count as a change even when the Changed flag is not set.
            const bool changed = node->SheetsLoaded || !j || j->Changed;
            if (!changed) {
                // "stop" is not "ok", so a checked but unchanged row keeps the dialog from closing
                // and its status can be read.
                row.Key = QStringLiteral("stop");
                row.Status = QStringLiteral("无变化不需要上传");
                continue;
            }
            if (!j || !j->CanEdit()) {
                row.Status = QStringLiteral("你无编辑权限");
                continue;
            }
            j->SubmitUser = loginName();
            if (onRow)
                onRow(index);
            c.SendLine(CoopMarkBegin);
            // The server answers once no other submit holds the project: the request's wait.
            if (!c.WaitReply(CoopLongReplyTimeout)) {
                row.Key = QStringLiteral("err");
                row.Status = QStringLiteral("连接超时");
                break;
            }
            // "13" means another user is submitting. The whole run ends, not just this node, and
            // Closes stays false.
            if (c.ReadWholeLine() == QLatin1String("13")) {
                app::ShowError(QStringLiteral("有用户在提交Tesmor云内容，请稍后提交..."));
                c.SendLine(CoopMarkEnd);
                return;
            }
            if (submitPackage(row, c, dataVersion)) {
                // The flag is cleared only after the server took the node, so a failed one is
                // offered again.
                node->GetJointClass()->Changed = false;
                row.Key = QStringLiteral("ok");
            } else {
                row.Key = QStringLiteral("err");
                // A node that stopped inside its list leaves the exchange out of step: it ends
                // here, and the connection closes without the final lines.
                if (fBroken)
                    break;
            }
        }
        if (!fBroken) {
            // submitPackage updated the cloud version in memory; writing the version record stores
            // it in the project file as well.
            fProject->Version->SavetoStroageFile(fFileName);
            c.SendLine(CoopMarkEnd);
        }
    } catch (const ECoopReplyError&) {
    } catch (const ESocketError&) {
    } catch (const ECoopFieldError&) {
    }
    // A row cut off by an exception still has an empty key, so it counts as not done. Closes
    // becomes true only when each collected row reached "ok".
    bool all = true;
    for (int index : collected)
        all = all && Rows[index].Key == QLatin1String("ok");
    Closes = all;
}

// Builds the package in a temporary file, announces its streams and takes the server's results
// into the node. False leaves a status where a reason is known, and fBroken tells runPerNode that
// the exchange stopped midway and cannot carry another node.
bool TCoopProjectSubmit::submitPackage(TSubmitRow& row, TCoopConnection& c, int dataVersion) {
    row.Status.clear();
    model::TStructNode* node = row.Node;
    model::TJointClass* j = node->GetJointClass();
    const bool isRoot = node->Attrib == model::saRoot;
    const QString path = tempName();
    bool ok = true;
    {
        // The block ends the life of the package object, so the file is closed before it is
        // removed below.
        std::unique_ptr<cfb::CompoundFile> package = cfb::CompoundFile::create(path);
        // The conditions run from left to right: nothing is written without a package, and commit
        // is reached only after each part was written. Nothing has been sent for this package up
        // to here.
        ok = package && (isRoot ? WriteRootPackage(*fProject, package->root(), dataVersion)
                                : WriteNodeStreams(node, package->root(), dataVersion)) &&
             package->commit();
        if (ok) {
            c.SendLine(QStringList{j->ProjectKey, j->NodeGUID, j->SubmitUser}.join(CoopFieldSeparator));
            if (!c.WaitReply(CoopLongReplyTimeout)) {
                ok = false;
            } else if (const QString code = c.ReadWholeLine(); code != QLatin1String("0")) {
                // A code other than "0" refuses the node before a stream is announced, so the
                // connection stays in step and the next node can follow.
                row.Status = code == QLatin1String("2") ? QStringLiteral("提交失包") : QStringLiteral("错误码：") + code;
                ok = false;
            } else {
                cfb::Storage* top = package->root();
                bool attach = false;
                for (const cfb::ElementInfo& e : top->elements()) {
                    QCoreApplication::processEvents();
                    if (e.kind != cfb::ElementKind::Storage) {
                        // The first mark separates the project's own records, "0", from a node's
                        // streams, "1". In a root package the top-level streams belong to the
                        // project, while those inside a storage are sent with "1".
                        if (!announceStream(c, *top, e.name, isRoot ? QStringLiteral("0") : QStringLiteral("1"),
                                            QStringLiteral("0"))) {
                            ok = false;
                            break;
                        }
                        continue;
                    }
                    cfb::Storage* sub = top->openStorage(e.name);
                    if (!sub) {
                        c.SendLine(QStringLiteral("0"));
                        ok = false;
                        break;
                    }
                    if (e.name.compare(fProject->AttachFileList->StorageName, Qt::CaseInsensitive) == 0)
                        attach = true;
                    for (const cfb::ElementInfo& s : sub->elements()) {
                        // The listing goes one level deep: streams directly in the storage are
                        // sent, a storage inside it is passed over.
                        if (s.kind == cfb::ElementKind::Storage)
                            continue;
                        if (!announceStream(c, *sub, s.name, QStringLiteral("1"), attach ? CoopBoolText(true) : QStringLiteral("0"))) {
                            ok = false;
                            break;
                        }
                    }
                    if (!ok)
                        break;
                }
                if (ok) {
                    // "0" closes the listing. The answers then come in a fixed order: project
                    // version, node version, and, after the assignee line has been sent, the
                    // power.
                    c.SendLine(QStringLiteral("0"));
                    bool number = false;
                    const int version = c.WaitReply(CoopLongReplyTimeout) ? c.ReadWholeLine().toInt(&number) : 0;
                    // On a time-out or a line that is no number, the known cloud version is kept.
                    if (number)
                        fProject->Version->CloudVersion = version;
                    const int nodeVersion = c.ReadWholeLine().toInt();
                    j->ServerVersion = nodeVersion;
                    QString assign = row.Assignee;
                    // A display name picked from the list is translated to the login, which is
                    // what the server receives, and the node's editor is set. Text that matches no
                    // user is sent as typed and leaves the editor alone.
                    for (const TSubmitUser& u : Users)
                        if (u.Display == row.Assignee && !row.Assignee.isEmpty()) {
                            j->Editor.User = u.Login;
                            j->Editor.UserName = u.Display;
                            assign = u.Login;
                        }
                    c.SendLine(assign);
                    bool powerNumber = false;
                    int power = c.ReadWholeLine().toInt(&powerNumber);
                    // A power line that is no number leaves the user with edit rights. Of the
                    // numbers, 1 gives read, 2 gives edit and others give none.
                    if (!powerNumber)
                        power = 2;
                    j->SetPowers(power == 1 ? model::jpRead : power == 2 ? model::jpEdit : 0);
                } else {
                    // The server may still expect streams at this point, so the connection cannot
                    // be used for a further node.
                    fBroken = true;
                }
            }
        }
        if (package)
            package->discard();
    }
    QFile::remove(path);
    // A failed submit keeps the flag, so the attachments go along again next time.
    if (isRoot && ok)
        fProject->AttachFileList->Changed = false;
    if (!ok && row.Status.isEmpty() && fBroken)
        row.Status = QStringLiteral("提交失败");
    return ok;
}

// Saves the document to a temporary copy and walks it storage by storage, sending the whole tree.
// The nodes' joint classes are changed only after the server has answered "0", so a failed submit
// leaves them as they were.
bool TCoopProjectSubmit::SubmitStructure(const std::function<void(const QString&)>& onNode) {
    model::TStructNode* root = fProject ? fProject->StructRoot() : nullptr;
    model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
    if (!rj)
        return false;
    struct TNodeInfo {
        model::TStructNode* Node;
        QString Id, Name, Editor;
        int New = 0, Version = 0;
    };
    std::vector<TNodeInfo> infos;
    const auto note = [&](model::TStructNode* n) {
        TNodeInfo info{n, {}, n->Codeid + QLatin1Char(' ') + n->View->Name, {}, 0, 0};
        if (const model::TJointClass* j = n->GetJointClass()) {
            info.Id = j->NodeGUID;
            info.Editor = j->SubmitUser;
            info.Version = j->ServerVersion;
        } else {
            // The id for a new node is made here, sent during the walk and stored in its joint
            // class at the end, so that document and server hold the same one.
            info.Id = rtl::NewGuidString();
            info.Editor = loginName();
            info.New = 1;
        }
        infos.push_back(info);
    };
    // The records are listed as root, first unit, that unit's children, second unit and so on. The
    // walk takes them one after another without comparing names, so this order must match the
    // order of the node storages in the saved file.
    note(root);
    for (int i = 0; i < root->GetStructCount(); ++i) {
        model::TStructNode* unit = root->GetStructNodes(i);
        note(unit);
        for (int k = 0; k < unit->GetStructCount(); ++k)
            note(unit->GetStructNodes(k));
    }
    const QString path = tempName();
    // A copy for the walk: the document lets go of it at once, or the copy could not be
    // opened below while the document still held it.
    const bool saved = fProject->Savetofile(path);
    fProject->DropSavedFile();
    if (!saved) {
        QFile::remove(path);
        return false;
    }
    std::unique_ptr<cfb::CompoundFile> file;
    try {
        // If the copy cannot be opened, file stays null, the exchange is skipped and the function
        // returns false after cleaning up.
        file = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
    } catch (...) {
    }
    bool ok = false;
    if (file && file->root()) {
        TCoopConnection c;
        bool connected = true;
        try {
            ConnectToJointHost(c);
        } catch (const ESocketError&) {
            connected = false;
        }
        if (connected) {
            try {
                c.SendCommand(QStringLiteral("[changeprojectstructtosvr]"));
                // The count leaves out the root, which has the first row: 5 rows send 4. FillTree
                // must therefore have run before.
                c.SendFieldsJoined({loginName(), rj->JointText, rj->ProjectKey,
                                    QString::number(int(Rows.size()) - 1)});
                // The position is shared by all levels of the recursion, so a record is used once.
                size_t next = 0;
                std::function<bool(cfb::Storage&, const QString&, int, bool)> walk =
                    [&](cfb::Storage& storage, const QString& parentId, int newFlag, bool top) -> bool {
                    for (const cfb::ElementInfo& e : storage.elements()) {
                        QCoreApplication::processEvents();
                        if (e.kind == cfb::ElementKind::Storage) {
                            // A storage that belongs to no node gets a throwaway id, version 0 and
                            // the flag 0, which it also hands down to its content.
                            QString id = rtl::NewGuidString();
                            int number = 0, childNew = 0;
                            if (bearsRecord(e.name) && next < infos.size()) {
                                id = infos[next].Id;
                                number = infos[next].Version;
                                childNew = infos[next].New;
                                if (onNode)
                                    onNode(infos[next].Name);
                                ++next;
                            }
                            // The line goes out before the storage's content, because the children
                            // name this id as their parent. The new flag sent is that of the
                            // enclosing storage, with 0 at the top level.
                            c.SendLine(QStringList{CoopBoolText(true), QStringLiteral("0"), id, parentId, e.name,
                                                   QString::number(e.size), QString::number(top ? 0 : newFlag),
                                                   QString::number(number)}
                                           .join(CoopFieldSeparator));
                            if (cfb::Storage* sub = storage.openStorage(e.name))
                                if (!walk(*sub, id, childNew, false))
                                    return false;
                        } else if (e.name != QLatin1String("j")) {
                            const std::optional<QByteArray> bytes = storage.readStream(e.name);
                            if (!bytes) {
                                c.SendLine(QStringLiteral("0"));
                                return false;
                            }
                            const QString md5 = CoopMD5(*bytes);
                            c.SendLine(QStringList{CoopBoolText(true), QStringLiteral("1"), rtl::NewGuidString(),
                                                   parentId, e.name, QString::number(bytes->size()),
                                                   QString::number(top ? 0 : newFlag), QStringLiteral("1"), md5}
                                           .join(CoopFieldSeparator));
                            // The MD5 was already part of the announcing line, so only the key
                            // follows the upload here.
                            const QString key = storeBytes(*bytes, md5);
                            // A stream the store did not take fails the submit before the final "0".
                            if (key.isEmpty())
                                return false;
                            c.SendLine(key);
                        }
                    }
                    return true;
                };
                if (walk(*file->root(), kRootParent, 0, true)) {
                    // The final "0" is sent only after a complete walk; without it the server does
                    // not get the end of the listing.
                    c.SendLine(QStringLiteral("0"));
                    if (c.WaitReply(CoopLongReplyTimeout) && c.ReadWholeLine() == QLatin1String("0")) {
                        ok = true;
                        bool number = false;
                        const int version = c.ReadWholeLine().toInt(&number);
                        if (number)
                            fProject->Version->CloudVersion = version;
                    } else {
                        app::ShowWarning(QStringLiteral("修改Tesmor云文件失败"));
                    }
                } else {
                    app::ShowWarning(QStringLiteral("修改Tesmor云文件失败"));
                }
            } catch (const ECoopReplyError&) {
            } catch (const ESocketError&) {
            } catch (const ECoopFieldError&) {
            }
        }
        file->discard();
    }
    // The copy was opened exclusively, and Windows does not delete a file that is still open, so
    // it is closed first.
    file.reset();
    QFile::remove(path);
    if (!ok)
        return false;
    // The nodes are brought in line with what was just accepted. A known node goes up by one, for
    // example from 4 to 5, and a new one starts from 0 and gets 1.
    for (size_t i = 0; i < infos.size(); ++i) {
        model::TStructNode* n = infos[i].Node;
        if (model::TJointClass* j = n->GetJointClass()) {
            j->ServerVersion += 1;
            j->Changed = false;
            continue;
        }
        // New nodes get a joint class with edit rights for the current user, which makes them
        // ordinary cloud nodes at the next FillTree.
        model::TJointClass* j = n->CreateJointClass();
        j->NodeGUID = infos[i].Id;
        j->ProjectKey = rj->ProjectKey;
        j->ServerVersion = infos[i].Version + 1;
        j->SubmitUser = loginName();
        j->JointText.clear();
        j->SetPowers(model::jpEdit);
        j->Editor.User = loginName();
        j->Editor.UserName = loginName();
    }
    return true;
}

}  // namespace qv::cloud
