#include "cloud/projects/coop_project_list.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"

namespace qv::cloud {

namespace {

const QString kNoServer = QStringLiteral("无法连接服务器！请确认服务已经启动！");

bool connectTo(TCoopConnection& c) {
    try {
        ConnectToJointHost(c);
        return true;
    } catch (const ESocketError&) {
        return false;
    }
}

// One listed project's lines; the project list's pages end with its platform id, the similar
// projects' answer without.
void readProjectRecord(TCoopConnection& c, TJoinProject& p, bool APlatformId) {
    p.ProjectId = c.ReadWholeLine();
    p.Name = c.ReadWholeLine().trimmed();
    p.Manager = c.ReadWholeLine();
    p.ModifyTime = c.ReadWholeLine();
    p.ModifyVersion = c.ReadWholeLine();
    p.Size = ReadCoopInt(c.ReadWholeLine(), 0);
    p.Remark = c.ReadWholeLine();
    p.Software = c.ReadWholeLine();
    if (APlatformId)
        p.PlatformId = c.ReadWholeLine();
}

}  // namespace

QStringList TCoopProjectList::kindTwoLines() const {
    const app::TUserClass* user = CoopUser();
    if (!user)
        return {};
    const TCoopAccount a = ReadCoopAccount(*user);
    if (a.JointUserKind != 2)
        return {};
    const QString space = a.JointWorkGroupId.isEmpty() ? user->JointLoginName : a.JointWorkGroupId;
    return {space, CoopBoolText(!a.JointWorkGroupId.isEmpty()), CoopBoolText(AllProjects), CoopBoolText(Archived)};
}

bool TCoopProjectList::FetchPageCount() {
    CurrentPage = 1;
    PageCount = 0;
    TCoopConnection c;
    if (!connectTo(c)) {
        app::ShowWarning(kNoServer);
        return false;
    }
    try {
        c.SendCommand(QStringLiteral("[project_countbyparam]"));
        c.SendFieldsLineForm(QStringList{OwnerLogin, SearchText, CoopBoolText(DeletedMode)} + kindTwoLines());
        if (!c.WaitReply(CoopReplyTimeout))
            return false;
        const QString line = c.ReadWholeLine();
        if (line.size() > 1 && line.startsWith(QLatin1Char('#'))) {
            PageCount = qMax(0, ReadCoopInt(line.mid(1), 0));
            return true;
        }
    } catch (const ECoopReplyError&) {
    } catch (const ECoopFieldError&) {
    } catch (const ESocketError&) {
    }
    app::ShowWarning(QStringLiteral("取出数据出错"));
    return false;
}

bool TCoopProjectList::FetchProjectPage(int page) {
    Rows.clear();
    TCoopConnection c;
    if (!connectTo(c))
        return false;
    const app::TUserClass* user = CoopUser();
    const TCoopAccount a = user ? ReadCoopAccount(*user) : TCoopAccount{};
    try {
        c.SendCommand(QStringLiteral("[openprojectbyparam]"));
        c.SendLine(QString::number(CoopProtocolVersion));
        c.SendJoinedLine({OwnerLogin, SearchText, QString::number(page), user ? user->JointLoginName : QString(),
                          a.JointOrgId, PlatformFilter});
        c.SendLine(CoopBoolText(DeletedMode));
        for (const QString& line : kindTwoLines())
            c.SendLine(line);
        if (!c.WaitReply(CoopReplyTimeout))
            return false;
        const int n = ReadCoopInt(c.ReadWholeLine().mid(1), 0);
        for (int i = 0; i < n; ++i) {
            TProjectListRow row;
            row.Number = ProjectRowNumber(page, i);
            if (c.WaitReply(CoopReplyTimeout)) {
                readProjectRecord(c, row.Project, true);
                row.HasRecord = true;
            }
            // The count is the server's word; rows stop with what can still arrive.
            if (!row.HasRecord && c.PeerEnded())
                break;
            Rows.append(row);
        }
    } catch (const ECoopReplyError&) {
        // A cut reply keeps the rows that arrived whole.
    } catch (const ECoopFieldError&) {
        return false;
    } catch (const ESocketError&) {
        // A connection lost mid-page keeps the rows that arrived whole.
    }
    CurrentPage = page;
    return true;
}

bool TCoopProjectList::SetDeletedFlag(const QString& projectId, bool deleted) {
    TCoopConnection c;
    if (!connectTo(c))
        return false;
    try {
        c.SendCommand(QStringLiteral("[setdelprojectfile]"));
        c.SendFieldsLineForm({projectId, CoopBoolText(deleted)});
        if (!c.WaitReply(CoopReplyTimeout)) {
            app::ShowWarning(QStringLiteral("连接超时!"));
            return false;
        }
        return c.ReadWholeLine() == QLatin1String("0");
    } catch (const ECoopReplyError&) {
        return false;
    } catch (const ECoopFieldError&) {
        return false;
    } catch (const ESocketError&) {
        return false;
    }
}

bool TCoopProjectList::RelatePlatform(const QString& projectId, const QString& platformId, bool relate) {
    const QString failed = relate ? QStringLiteral("关联平台工程失败！") : QStringLiteral("取消关联平台工程失败！");
    TCoopConnection c;
    if (!connectTo(c)) {
        app::ShowWarning(kNoServer);
        return false;
    }
    const app::TUserClass* user = CoopUser();
    const TCoopAccount a = user ? ReadCoopAccount(*user) : TCoopAccount{};
    try {
        c.SendCommand(QStringLiteral("[relateplatproject]"));
        c.SendLine(QString::number(CoopProtocolVersion));
        c.SendJoinedLine({user ? user->JointLoginName : QString(), a.JointOrgId, projectId, platformId,
                          relate ? QStringLiteral("1") : QStringLiteral("0")});
        if (!c.WaitReply(CoopLongReplyTimeout)) {
            app::ShowWarning(QStringLiteral("连接超时！"));
            return false;
        }
        if (c.ReadWholeLine() == QLatin1String("0"))
            return true;
    } catch (const ECoopReplyError&) {
    } catch (const ECoopFieldError&) {
    } catch (const ESocketError&) {
    }
    app::ShowWarning(failed);
    return false;
}

bool TCoopProjectList::FetchSimilarProjects(const QString& key) {
    Rows.clear();
    if (key.isEmpty())
        return false;
    TCoopConnection c;
    if (!connectTo(c))
        return false;
    const app::TUserClass* user = CoopUser();
    const TCoopAccount a = user ? ReadCoopAccount(*user) : TCoopAccount{};
    try {
        c.SendCommand(QStringLiteral("[getsimilarproject]"));
        c.SendLine(QString::number(CoopProtocolVersion));
        c.SendJoinedLine({user ? user->JointLoginName : QString(), a.JointOrgId, key});
        if (!c.WaitReply(CoopLongReplyTimeout)) {
            app::ShowError(QStringLiteral("连接超时"));
            return false;
        }
        const QString status = c.ReadWholeLine();
        if (status == QLatin1String("4")) {
            app::ShowError(QStringLiteral("参数出错"));
            return false;
        }
        if (status == QLatin1String("99")) {
            app::ShowError(QStringLiteral("相似项目获取失败"));
            return false;
        }
        if (status != QLatin1String("0"))
            return false;
        const int n = ReadCoopInt(c.ReadWholeLine().mid(1), 0);
        for (int i = 0; i < n; ++i) {
            TProjectListRow row;
            row.Number = i + 1;
            if (c.WaitReply(CoopReplyTimeout)) {
                readProjectRecord(c, row.Project, false);
                row.HasRecord = true;
            }
            // The count is the server's word; rows stop with what can still arrive.
            if (!row.HasRecord && c.PeerEnded())
                break;
            Rows.append(row);
        }
    } catch (const ECoopReplyError&) {
    } catch (const ECoopFieldError&) {
        return false;
    } catch (const ESocketError&) {
    }
    return true;
}

QString RelateRefusal(const TJoinProject& project, const QString& userId, bool relate) {
    if (project.Manager == userId)
        return {};
    return QStringLiteral("选中的Tesmor云工程【") + project.Name + QStringLiteral("】是用户【") + project.Manager +
           (relate ? QStringLiteral("】创建，您不能关联平台工程") : QStringLiteral("】创建，您不能取消关联平台工程"));
}

QString DeleteRefusal(const TJoinProject& project, const QString& userId) {
    if (project.Manager == userId)
        return {};
    return QStringLiteral("选中的Tesmor云工程【") + project.Name + QStringLiteral("】是用户【") + project.Manager +
           QStringLiteral("】创建，您不能删除");
}

}  // namespace qv::cloud
