#include "cloud/coop_session.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/system/user_class.h"
#include "cloud/coop_account.h"
#include "cloud/coop_login.h"
#include "cloud/coop_protocol.h"
#include "platform/rtl/rtl.h"

namespace qv::cloud {

namespace {

const QString kTimeout = QStringLiteral("连接超时");

}  // namespace

QString CoopCoreLibraryMessage() {
    return QStringLiteral("服务器要求上传文件quantivacore.dll，但无法打开此文件，登录未完成。");
}

void ShowCoreUploadWait(TCoopLoginOptions& options) {
    options.OnUploadBegin = [] { app::ShowWaitForm(QStringLiteral("上传quantivacore.dll文件中..."), 0); };
    options.OnUploadEnd = [] { app::HideWaitForm(); };
}

void ConnectToJointHost(TCoopConnection& connection) {
    const app::TClientSystem* system = CoopSystem();
    connection.Connect(system ? system->FJointHost : QString(), system ? system->FJointPort : 5940);
}

bool CoopAutoLogin() {
    app::TUserClass* user = CoopUser();
    app::TClientSystem* system = CoopSystem();
    if (!user || !system || user->IsJointLoggedIn() || !user->IsJointAutoLogin)
        return false;
    // A remembered value that would shift the fields of the line is never sent.
    if (!IsSafeCoopField(user->JointLoginName) || !IsSafeCoopField(user->JointLoginPsd))
        return false;
    TCoopConnection connection;
    connection.Connect(system->FPubCloudHost, system->FPubCloudPort);
    TCoopLoginOptions options;
    options.DefaultStorePort = 6379;
    ShowCoreUploadWait(options);
    const TCoopLoginResult r =
        RunCoopLogin(connection, user->JointLoginName, user->JointLoginPsd, options);
    if (r.Outcome == TCoopLoginOutcome::loCoreLibraryRequested)
        throw ECoopError(CoopCoreLibraryMessage().toStdString());
    if (r.Outcome != TCoopLoginOutcome::loSignedIn)
        return false;
    if (r.CoreLibraryNotice)
        app::ShowInfo(QStringLiteral("发现服务上的quantivacore.dll需要更新"));
    if (r.StoreAddressRefused)
        app::WriteDebugLog(QStringLiteral("登录回复中的文件服务器地址无效，未采用"));
    system->FJointHost = system->FPubCloudHost;
    system->FJointPort = CoopPortOf(system->FPubCloudPort);
    WriteCoopAccount(*user, r.Account);
    return user->IsJointLoggedIn();
}

// ---- work groups --------------------------------------------------------------------------

QList<TWorkGroupInfo>& CoopWorkGroups() {
    static QList<TWorkGroupInfo> groups;
    return groups;
}

void CoopGetWorkGroupInfo(const QString& loginName, QList<TWorkGroupInfo>& list) {
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[getworkgroupinfo]"));
    c.SendFieldsLineForm({loginName});
    if (!c.WaitReply(CoopLongReplyTimeout)) {
        app::ShowWarning(kTimeout + QLatin1Char('!'));
        return;
    }
    QList<TWorkGroupInfo> groups;
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return;
        // The count is the server's word only: the list grows as groups actually arrive.
        const int n = ReadCoopInt(c.ReadWholeLine(), 0);
        for (int i = 0; i < n; ++i) {
            TWorkGroupInfo g;
            g.ID = c.ReadWholeLine();
            g.Name = c.ReadWholeLine();
            g.Kind = ReadCoopInt(c.ReadWholeLine(), 1);
            groups.append(g);
        }
    } catch (const ECoopReplyError&) {
        return;
    }
    CoopWorkGroups() = groups;
    list = groups;
}

QList<TWorkGroupItem> FillWorkGroupList() {
    QList<TWorkGroupItem> items;
    const app::TClientSystem* system = CoopSystem();
    if (!system || system->FUsePersonalCloud) {
        TWorkGroupInfo personal;
        personal.Kind = 0;
        items.append({QStringLiteral("个人云"), personal});
    }
    for (const TWorkGroupInfo& g : CoopWorkGroups())
        items.append({g.Name, g});
    return items;
}

void SelectWorkGroup(const TWorkGroupInfo* group) {
    app::TUserClass* user = CoopUser();
    if (!group || !user)
        return;
    TCoopAccount a = ReadCoopAccount(*user);
    a.JointWorkGroupId = group->ID;
    a.JointWorkGroupName = group->Name;
    a.JointLevel = group->Kind;
    WriteCoopAccount(*user, a);
}

int GetWorkGroupKind(const QString& id) {
    if (id.size() != 36)
        return 0;
    for (const TWorkGroupInfo& g : CoopWorkGroups())
        if (g.ID == id)
            return g.Kind;
    return 1;
}

// ---- session requests ---------------------------------------------------------------------

QString CoopGetPlatformAddress() {
    const app::TUserClass* user = CoopUser();
    if (!user)
        return QString();
    const TCoopAccount a = ReadCoopAccount(*user);
    QString last;
    if (a.JointUserKind == 2)
        last = a.JointWorkGroupId == user->JointLoginName ? QString() : a.JointWorkGroupId;
    else
        last = a.JointOrgId;
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[getplatfromaddress]"));
    c.SendFieldsLineForm({user->JointLoginName});
    // The organisation text goes back as the server sent it, separators included; only a
    // line break is refused.
    c.SendLine(last);
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimeout);
        return QString();
    }
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return QString();
        return c.ReadWholeLine();
    } catch (const ECoopReplyError&) {
        return QString();
    }
}

bool CoopGetFeedbackAddress(QString& address) {
    const app::TUserClass* user = CoopUser();
    if (!user || !user->IsJointLoggedIn())
        return false;
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[bsc_getfeedbackaddress]"));
    c.SendFieldsLineForm({user->JointLoginName, user->JointLoginPsd});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::WriteDebugLog(QStringLiteral("获取反馈信息,连接超时"));
        return false;
    }
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return false;
        address = c.ReadWholeLine();
        return true;
    } catch (const ECoopReplyError&) {
        return false;
    }
}

int CoopGetFeedbackMessageCount() {
    const app::TUserClass* user = CoopUser();
    if (!user || !user->IsJointLoggedIn())
        return 0;
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[bsc_getFkMessageCount]"));
    c.SendFieldsLineForm({user->JointLoginName});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::WriteDebugLog(QStringLiteral("获取回复数,连接超时"));
        return 0;
    }
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return 0;
        return ReadCoopInt(c.ReadWholeLine(), 0);
    } catch (const ECoopReplyError&) {
        return 0;
    }
}

QString FormatFileSize(qint64 n) {
    if (n < 1024)
        return QStringLiteral("%1 B").arg(n);
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double unit = 1024;
    for (const char* name : units) {
        if (double(n) < unit * 1024)
            return qv::rtl::Format(QStringLiteral("%0.1f "), {double(n) / unit}) + QLatin1String(name);
        unit *= 1024;
    }
    return QStringLiteral("big");
}

}  // namespace qv::cloud
