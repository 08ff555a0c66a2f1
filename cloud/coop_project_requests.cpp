#include "cloud/coop_project_requests.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "cloud/coop_account.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_item.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <functional>

namespace qv::cloud {

namespace {

const QString kTimedOut = QStringLiteral("连接超时!");

// Calls visit for the root and every structure node below it, depth first.
void forEachStructNode(model::TStructNode* node, const std::function<void(model::TStructNode*)>& visit) {
    if (!node) return;
    visit(node);
    for (int i = 0; i < node->GetStructCount(); ++i) forEachStructNode(node->GetStructNodes(i), visit);
}

model::TStructNode* rootOf(const documents::TProjectFile& project) {
    return const_cast<documents::TProjectFile&>(project).StructRoot();
}

// Opens a connection to the session endpoint and sends the command; the caller goes on.
void start(TCoopConnection& c, const QString& word) {
    ConnectToJointHost(c);
    c.SendCommand(word);
}

}  // namespace

int CoopGetProjectVersionData(const QString& projectId, int& number) {
    TCoopConnection c;
    start(c, QStringLiteral("[getprojectversion]"));
    c.SendFieldsLineForm({projectId});
    if (!c.WaitReply(CoopReplyTimeout)) return 0;
    try {
        if (!CoopStatusOkText(c.ReadWholeLine())) return 0;
        const qint64 count = ReadCoopInt(c.ReadWholeLine(), 0);
        // A version record is small; a larger count is no record of ours.
        if (count < 0 || count > documents::TVersion::MaxStreamSize) return 0;
        const QByteArray block = c.ReadBlock(count);
        const QString md5 = c.ReadWholeLine();
        number = ReadCoopInt(c.ReadWholeLine(), 0);
        if (block.size() != count || CoopMD5(block).compare(md5, Qt::CaseInsensitive) != 0) {
            app::ShowWarning(QStringLiteral("项目版本信息数据MD5校验出错"));
            return 0;
        }
        QByteArray bytes = block;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        documents::TVersion version;
        if (!version.ReadFromStream(&buffer)) {
            app::ShowWarning(QStringLiteral("项目版本信息数据格式出错"));
            return 0;
        }
        return version.readfilever;
    } catch (const ECoopReplyError&) {
        return 0;
    }
}

int CoopGetProjectVer(const QString& projectId) {
    int number = 0;
    {
        TCoopConnection c;
        start(c, QStringLiteral("[GetprojectVer]"));
        c.SendFieldsLineForm({projectId});
        if (!c.WaitReply(CoopReplyTimeout)) return 0;
        try {
            if (!CoopStatusOkText(c.ReadWholeLine())) return 0;
            number = ReadCoopInt(c.ReadWholeLine(), 0);
        } catch (const ECoopReplyError&) {
            return 0;
        }
    }
    if (number == 0) {
        int ignored = 0;
        number = CoopGetProjectVersionData(projectId, ignored);
        CoopSetProjectVer(projectId, number);
    }
    return number;
}

bool CoopSetProjectVer(const QString& projectId, int number) {
    TCoopConnection c;
    start(c, QStringLiteral("[SetprojectVer]"));
    c.SendFieldsLineForm({projectId, QString::number(number)});
    try {
        // The status is read at once, without the usual wait for the first line.
        return CoopStatusOkInt(c.ReadWholeLine());
    } catch (const ECoopReplyError&) {
        return false;
    }
}

bool CoopProjectExists(const QString& projectId, int& value, int& structVersion, bool& archived) {
    TCoopConnection c;
    start(c, QStringLiteral("[projectexist]"));
    c.SendFieldsLineForm({projectId});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return false;
    }
    try {
        if (!CoopStatusOkText(c.ReadWholeLine())) return false;
        value = ReadCoopInt(c.ReadWholeLine(), 0);
        structVersion = ReadCoopInt(c.ReadWholeLine(), 0);
        const QString flag = c.ReadLine();
        archived = flag.isEmpty() ? false : ReadCoopBool(flag);
        return true;
    } catch (const ECoopReplyError&) {
        return false;
    }
}

bool CoopIsProjectManager(const QString& projectId, const QString& loginName) {
    TCoopConnection c;
    start(c, QStringLiteral("[getprojectmanager]"));
    c.SendFieldsLineForm({projectId});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return false;
    }
    try {
        const QString status = c.ReadWholeLine();
        if (!CoopStatusOkText(status)) return status == QLatin1String("8");
        const QString manager = c.ReadWholeLine();
        c.ReadLine();  // one more line belongs to the reply
        return manager == loginName;
    } catch (const ECoopReplyError&) {
        return false;
    }
}

bool CoopGetBudgetUsers(QList<TJointUser>& list, const QString& projectId, const QString& spaceId) {
    const app::TUserClass* user = CoopUser();
    if (!user) return false;
    const TCoopAccount account = ReadCoopAccount(*user);
    TCoopConnection c;
    try {
        start(c, QStringLiteral("[getbudgetuser]"));
    } catch (...) {
        return false;
    }
    c.SendLine(QString::number(CoopProtocolVersion));
    if (account.JointUserKind == 2)
        c.SendJoinedLine({projectId, spaceId == user->JointLoginName ? QStringLiteral("0") : QStringLiteral("-1")});
    else
        c.SendJoinedLine({user->JointLoginName, account.JointOrgId, projectId});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return true;
    }
    try {
        if (!CoopStatusOkInt(c.ReadWholeLine())) return true;
        const int n = ReadCoopInt(c.ReadWholeLine(), 0);
        QList<TJointUser> users;
        // The count is the server's word: users are added as they arrive.
        for (int i = 0; i < n; ++i) {
            TJointUser u;
            u.LoginName = c.ReadWholeLine();
            u.UserName = c.ReadWholeLine();
            u.Text3 = c.ReadWholeLine();
            u.Text4 = c.ReadWholeLine();
            u.Mark = QStringLiteral("0");
            users.append(u);
        }
        list = users;
    } catch (const ECoopReplyError&) {
    }
    return true;
}

QString CoopGetUserProjectPower(const QString& projectId, const QString& loginName) {
    TCoopConnection c;
    start(c, QStringLiteral("[getuserprojectpower]"));
    c.SendFieldsLineForm({projectId, loginName});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return QString();
    }
    try {
        const QString first = c.ReadWholeLine();
        if (ReadCoopInt(first, -1) != 0) return first;
        return c.ReadWholeLine();
    } catch (const ECoopReplyError&) {
        return QString();
    }
}

bool CoopSetProjectPower(const QString& projectId, const QString& nodeId, const QString& power) {
    TCoopConnection c;
    start(c, QStringLiteral("[setprojectpower]"));
    // The power text joins its entries with the field separator, so only line breaks are refused there.
    c.SendFieldsLineForm({projectId, nodeId});
    c.SendLine(power);
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return false;
    }
    try {
        return CoopStatusOkInt(c.ReadWholeLine());
    } catch (const ECoopReplyError&) {
        return false;
    }
}

void CoopGetProjectDynamicInfo(const QString& projectId, int& structVersion) {
    const app::TUserClass* user = CoopUser();
    if (!user || !user->IsJointLoggedIn()) return;
    TCoopConnection c;
    start(c, QStringLiteral("[getprojectdynamicinfo]"));
    c.SendFieldsJoined({user->JointLoginName, projectId});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return;
    }
    try {
        const QStringList fields = SplitCoopFields(c.ReadWholeLine());
        structVersion = ReadCoopInt(fields.value(0), 0);
    } catch (const ECoopReplyError&) {
    }
}

QString CoopGetProjectComments(const QString& projectId) {
    const app::TUserClass* user = CoopUser();
    if (!user || !user->IsJointLoggedIn()) return QString();
    TCoopConnection c;
    start(c, QStringLiteral("[getprojectcomments]"));
    c.SendFieldsJoined({user->JointLoginName, projectId});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return QString();
    }
    try {
        const qint64 count = ReadCoopInt(c.ReadWholeLine(), 0);
        // A comment list is a few MiB at most.
        if (count <= 0 || count > (qint64(8) << 20)) return QString();
        const QByteArray block = c.ReadBlock(count);
        const std::unique_ptr<app::TXmlElement> root = app::ParseXml(text::fromCp936(block));
        if (!root) return QString();
        return app::SerializeXml(*root, false);
    } catch (const ECoopReplyError&) {
        return QString();
    }
}

bool CoopSubmitComment(const QString& projectId, const QString& nodeId, const QString& commentId,
                       const QString& comment) {
    const app::TUserClass* user = CoopUser();
    if (!user || !user->IsJointLoggedIn()) return false;
    QString lines;
    for (const QString& line : comment.split(QLatin1Char('\n')))
        lines += QString(line).remove(QLatin1Char('\r')) + CoopLineSeparator;
    const QByteArray block = text::toCp936(lines);
    TCoopConnection c;
    start(c, QStringLiteral("[submitchangecomment]"));
    c.SendFieldsJoined({user->JointLoginName, projectId, nodeId, commentId, QString::number(block.size())});
    c.client()->SendBuf(block.constData(), static_cast<int>(block.size()));
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return false;
    }
    try {
        if (CoopStatusOkText(c.ReadWholeLine())) return true;
    } catch (const ECoopReplyError&) {
    }
    app::ShowError(QStringLiteral("修改批注失败"));
    return false;
}

bool CoopGetLogAndJoint(const QString& projectId, QString& structKey, QIODevice* stream) {
    const app::TUserClass* user = CoopUser();
    if (!user || !stream) return false;
    const TCoopAccount account = ReadCoopAccount(*user);
    const QString group = account.JointWorkGroupId.isEmpty() ? user->JointLoginName : account.JointWorkGroupId;
    TCoopConnection c;
    start(c, QStringLiteral("[bsc_getlogandjoint]"));
    c.SendFieldsJoined({projectId, structKey, user->JointLoginName, group});
    if (!c.WaitReply(CoopLongReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return false;
    }
    try {
        if (!ReadCoopBool(c.ReadWholeLine())) {
            app::ShowWarning(QStringLiteral("Tesmor云平台工作群没有设置您可以新建工程上传权限"));
            return false;
        }
        const QString code = c.ReadWholeLine();
        if (code != QLatin1String("0")) {
            app::ShowWarning(code == QLatin1String("4")   ? QStringLiteral("参数传入错误")
                             : code == QLatin1String("6") ? QStringLiteral("文件格式损坏")
                             : code == QLatin1String("7") ? QStringLiteral("当前账号没有工程的权限")
                                                          : QStringLiteral("未知错误"));
            return false;
        }
        const QString key = c.ReadWholeLine();
        if (key.isEmpty()) return false;
        if (key.compare(structKey, Qt::CaseInsensitive) != 0) structKey = key;
        const qint64 count = ReadCoopInt(c.ReadWholeLine(), 0);
        if (count > (qint64(16) << 20)) return false;
        if (count > 0) {
            const QByteArray block = c.ReadBlock(count);
            if (block.size() != count) return false;
            stream->seek(0);
            stream->write(block);
        }
        return true;
    } catch (const ECoopReplyError&) {
        return false;
    }
}

// ---- comments -----------------------------------------------------------------------------

QString CommentKindText(int kind) {
    switch (kind) {
        case 1: return QStringLiteral("清单");
        case 2: return QStringLiteral("工料机");
        case 3: return QStringLiteral("费用表");
        default: return QString();
    }
}

QList<QStringList> ProjectCommentRows(const app::TXmlElement& parent) {
    QList<QStringList> rows;
    for (int i = 0; i < parent.ChildCount(); ++i) {
        const app::TXmlElement* e = parent.Child(i);
        rows.append({e->Attr(QStringLiteral("buco_guid")), e->Attr(QStringLiteral("buf_guid")),
                     e->Attr(QStringLiteral("bfn_nodeguid")),
                     CommentKindText(ReadCoopInt(e->Attr(QStringLiteral("buco_type")), 0)),
                     e->Attr(QStringLiteral("buco_localkey")), e->Attr(QStringLiteral("buco_note")),
                     e->Attr(QStringLiteral("buco_vdate")), e->Attr(QStringLiteral("buco_vusername")),
                     e->Attr(QStringLiteral("buco_state"))});
    }
    return rows;
}

QString GetBasicItemLocalKey(const model::TBasicItem& item) {
    return QStringList{item.Code, item.Name, item.SpecName, item.Units,
                       rtl::FormatFloat(QStringLiteral("0.00"), item.Price)}
        .join(CoopFieldSeparator);
}

int CountCommentItems(const app::TXmlElement* root) {
    if (!root) return 0;
    int count = 0;
    std::vector<const app::TXmlElement*> pending{root};
    while (!pending.empty()) {
        const app::TXmlElement* e = pending.back();
        pending.pop_back();
        for (int i = 0; i < e->ChildCount(); ++i) {
            const app::TXmlElement* child = e->Child(i);
            if (child->Name() == QLatin1String("Item")) ++count;
            pending.push_back(child);
        }
    }
    return count;
}

// ---- local cloud state --------------------------------------------------------------------

void ClearCloudProjectFlag(documents::TProjectFile& project) {
    if (project.Version) project.Version->IsCloudProject = false;
}

bool IsCloudProjectChanged(const documents::TProjectFile& project) {
    if (!project.Version || !project.Version->IsCloudProject) return false;
    if (project.CloudChanged) return true;
    bool changed = false;
    forEachStructNode(rootOf(project), [&](model::TStructNode* node) {
        if (const model::TJointClass* j = node->GetJointClass()) changed = changed || j->Changed;
    });
    return changed;
}

bool CanUserEditProject(const QString& loginName, const documents::TProjectFile& project) {
    model::TStructNode* root = rootOf(project);
    if (!root || !root->GetJointClass()) return false;
    const QString power = CoopGetUserProjectPower(root->GetJointClass()->ProjectKey, loginName);
    if (power.isEmpty() || power == QLatin1String("9")) return false;
    const QStringList items = SplitCoopFields(power);
    bool can = false;
    forEachStructNode(root, [&](model::TStructNode* node) {
        const model::TJointClass* j = node->GetJointClass();
        if (!j || can) return;
        const QString wanted = j->NodeGUID + QStringLiteral("=2");
        for (const QString& item : items)
            if (item.compare(wanted, Qt::CaseInsensitive) == 0) can = true;
    });
    return can;
}

bool IsUserEditorOfProject(const QString& loginName, const documents::TProjectFile& project) {
    bool editor = false;
    forEachStructNode(rootOf(project), [&](model::TStructNode* node) {
        const model::TJointClass* j = node->GetJointClass();
        if (j && j->Editor.User.compare(loginName, Qt::CaseInsensitive) == 0) editor = true;
    });
    return editor;
}

int IndexOfProjectCreatorAttachment(const documents::TProjectFile& project) {
    return project.AttachFileList ? project.AttachFileList->GetIndexByFileName(ProjectCreatorAttachmentName)
                                  : -1;
}

void AddProjectCreatorAttachment(documents::TProjectFile& project) {
    const app::TUserClass* user = CoopUser();
    model::TStructNode* root = rootOf(project);
    if (!user || !project.Version || !project.Version->IsCloudProject || !project.AttachFileList ||
        !root || !root->GetJointClass() || IndexOfProjectCreatorAttachment(project) >= 0)
        return;
    if (!CoopIsProjectManager(root->GetJointClass()->ProjectKey, user->JointLoginName)) return;
    // A unique temporary file: the name the attachment gets is given separately.
    const app::TClientSystem* system = CoopSystem();
    QTemporaryFile file((system ? system->GetTempDir() : QDir::tempPath()) +
                        QStringLiteral("/ProjectCreateName.XXXXXX"));
    if (!file.open()) return;
    file.write(text::toCp936(user->JointLoginName + CoopLineSeparator));
    file.close();
    if (project.AttachFileList->AddFile(ProjectCreatorAttachmentName, false, file.fileName()) >= 0)
        project.SetModified(true);
}

void RemoveProjectCreatorAttachment(documents::TProjectFile& project) {
    const int index = IndexOfProjectCreatorAttachment(project);
    if (index < 0) return;
    project.AttachFileList->DeleteFile(index);
    project.SetModified(true);
}

}  // namespace qv::cloud
