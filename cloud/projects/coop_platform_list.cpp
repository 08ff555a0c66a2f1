#include "cloud/projects/coop_platform_list.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_project_list.h"

namespace qv::cloud {

namespace {

// A page row waits this long for its lines.
constexpr int RowTimeout = 10000;

bool connectTo(TCoopConnection& c) {
    try {
        ConnectToJointHost(c);
        return true;
    } catch (const ESocketError&) {
        return false;
    }
}

TCoopAccount account() {
    const app::TUserClass* user = CoopUser();
    return user ? ReadCoopAccount(*user) : TCoopAccount{};
}

QString loginName() {
    const app::TUserClass* user = CoopUser();
    return user ? user->JointLoginName : QString();
}

}  // namespace

bool TCoopPlatformList::FetchPageCount() {
    CurrentPage = 1;
    PageCount = 0;
    TCoopConnection c;
    if (!connectTo(c)) {
        app::ShowWarning(QStringLiteral("无法连接服务器！请确认服务已经启动！"));
        return false;
    }
    try {
        c.SendCommand(QStringLiteral("[platform_countbyparam]"));
        c.SendFieldsLineForm({loginName(), account().JointOrgId});
        if (!c.WaitReply(CoopLongReplyTimeout)) {
            app::ShowWarning(QStringLiteral("连接超时"));
            return false;
        }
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

bool TCoopPlatformList::FetchPage(int page) {
    Rows.clear();
    TCoopConnection c;
    if (!connectTo(c))
        return false;
    try {
        c.SendCommand(QStringLiteral("[getplatformbyparam]"));
        c.SendLine(QString::number(CoopProtocolVersion));
        c.SendJoinedLine({loginName(), account().JointOrgId, QString::number(page)});
        if (!c.WaitReply(RowTimeout))
            return false;
        const int n = ReadCoopInt(c.ReadWholeLine().mid(1), 0);
        for (int i = 0; i < n; ++i) {
            TPlatformListRow row;
            row.Number = ProjectRowNumber(page, i);
            if (c.WaitReply(RowTimeout)) {
                TPlatformProject& p = row.Project;
                p.Guid = c.ReadWholeLine();
                p.Code = c.ReadWholeLine();
                p.Name = c.ReadWholeLine().trimmed();
                p.Status = c.ReadWholeLine().trimmed();
                p.CreateTime = c.ReadWholeLine().trimmed();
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
    }
    CurrentPage = page;
    return true;
}

}  // namespace qv::cloud
