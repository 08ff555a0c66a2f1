#include "app/start/group_info_fetch.h"

#include "app/system/budget_error.h"
#include "app/system/user_class.h"

#include <QCoreApplication>
#include <QPointer>

namespace qv::app {

namespace {

// Started on the GUI thread and looked at there only.
QList<QPointer<TGetGrupInfoThread>>& running() {
    static QList<QPointer<TGetGrupInfoThread>> list;
    return list;
}

}  // namespace

TGroupInfoRequest GroupInfoRequestOf(const TClientSystem& ASystem) {
    TGroupInfoRequest r;
    // Without a host the program is offline, whatever port is set.
    r.ServerAddress = ASystem.FServerHost.isEmpty() ? QString() : ASystem.GetServerAddress();
    r.UserName = UserClass() ? UserClass()->FUserName : ASystem.FUserName;
    r.UseProxy = ASystem.FUseProxy;
    r.Proxy = ASystem.FProxy;
    r.Endpoints = BuiltInServerEndpoints();
    return r;
}

TGroupInfoResult FetchGroupInfo(const TGroupInfoRequest& ARequest) {
    TGroupInfoResult result;
    if (ARequest.ServerAddress.isEmpty())
        return result;
    result.Asked = true;
    std::unique_ptr<inet::IInet> client = inet::CreateInet(0, ARequest.ServerAddress);
    WriteDebugLog(QStringLiteral("GrupInfo开始获取下载地址"));
    if (client && client->GetGroupInfo(ARequest.UserName, 0, result.Info)) {
        WriteDebugLog(QStringLiteral("GrupInfo取回下载地址"));
        result.Fetched = true;
    }
    WriteDebugLog(QStringLiteral("GrupInfo结束获取下载地址"));
    if (result.Fetched || !client)
        return result;
    // A reachable server is chosen for later requests.
    WriteDebugLog(QStringLiteral("开始校验网络"));
    for (const TServerEndpoint& e : ARequest.Endpoints) {
        client->SetServer(e.host, e.port, ARequest.UseProxy, ARequest.Proxy);
        WriteDebugLog(QStringLiteral("校验服务地址-") + e.host);
        if (client->TestServer(e.host, e.port)) {
            result.ServerFound = true;
            result.Server = e;
            break;
        }
    }
    WriteDebugLog(QStringLiteral("完成校验网络"));
    return result;
}

void ApplyGroupInfo(TClientSystem& ASystem, const TGroupInfoResult& AResult) {
    if (AResult.Fetched) {
        ASystem.FGroupId = AResult.Info.groupid;
        ASystem.FGroupName = AResult.Info.groupname;
        ASystem.FWebAddress = AResult.Info.webaddress;
        ASystem.FPriceHost = AResult.Info.pricehost;
        ASystem.FGroupUserName = AResult.Info.username;
        ASystem.FGroupInfoFetched = true;  // readers look at the fields once this is set
    } else if (AResult.ServerFound) {
        ASystem.FServerHost = AResult.Server.host;
        ASystem.FServerPort = AResult.Server.port;
    }
}

TGetGrupInfoThread::TGetGrupInfoThread(TGroupInfoRequest ARequest) : FRequest(std::move(ARequest)) {}

void TGetGrupInfoThread::Start() {
    TClientSystem* system = ClientSystem();
    if (!system)
        return;
    running().removeIf([](const QPointer<TGetGrupInfoThread>& p) { return p.isNull(); });
    auto* t = new TGetGrupInfoThread(GroupInfoRequestOf(*system));
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    running().append(t);
    t->start();
}

bool TGetGrupInfoThread::Running() {
    for (const QPointer<TGetGrupInfoThread>& t : running())
        if (t && !t->isFinished())
            return true;
    return false;
}

void TGetGrupInfoThread::WaitForAll() {
    for (const QPointer<TGetGrupInfoThread>& t : running())
        if (t)
            t->wait();
    running().clear();
}

void TGetGrupInfoThread::run() {
    const TGroupInfoResult result = FetchGroupInfo(FRequest);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [result] {
            if (TClientSystem* system = ClientSystem())
                ApplyGroupInfo(*system, result);
        },
        Qt::QueuedConnection);
}

}  // namespace qv::app
