#pragma once
// The fetch of the signed-in user's work-group information on a thread of its own. What it
// needs from the system object is copied when it starts; the record (or, when the request
// fails, the server the probe chose) comes back in one queued call on the GUI thread that
// writes the system object and sets the fetched flag last.

#include "app/system/client_system.h"
#include "platform/inet/inet.h"

#include <QList>
#include <QThread>

namespace qv::app {

struct TGroupInfoRequest {
    QString ServerAddress;  // empty: offline, nothing is asked
    QString UserName;
    bool UseProxy = false;
    inet::TInet_Proxyinfo Proxy;
    QList<TServerEndpoint> Endpoints;  // tried in order when the request fails
};

struct TGroupInfoResult {
    bool Asked = false;    // a server address was there
    bool Fetched = false;  // the service answered with a record
    inet::TInet_GroupInfo Info;
    bool ServerFound = false;  // the probe after a failure found a server
    TServerEndpoint Server;
};

// What the thread copies from the system object.
TGroupInfoRequest GroupInfoRequestOf(const TClientSystem& ASystem);
// The work of the thread, for any thread: the request, then the probe when it failed.
TGroupInfoResult FetchGroupInfo(const TGroupInfoRequest& ARequest);
// Writes the result into the system object; the fetched flag last.
void ApplyGroupInfo(TClientSystem& ASystem, const TGroupInfoResult& AResult);

class TGetGrupInfoThread : public QThread {
    Q_OBJECT
public:
    // Starts a fetch over the run's system object; the thread frees itself when it ends and
    // its result reaches the system object through the GUI thread's event loop.
    static void Start();
    // Whether a fetch is running (started and not yet ended).
    static bool Running();
    // Exit waits for the fetches still running.
    static void WaitForAll();

protected:
    void run() override;

private:
    explicit TGetGrupInfoThread(TGroupInfoRequest ARequest);
    TGroupInfoRequest FRequest;
};

}  // namespace qv::app
