#pragma once
// The channel that carries copy-data messages between processes of the same user. Each
// window that talks to another program is an endpoint: a local server in the user's runtime
// folder (folder 0700, socket 0600) named from a decimal id, and that id is the "window
// handle" the peers exchange. A named endpoint (the outside client's "ZuvkClient") is found by
// its name. A message is one frame:
//
//   dwData (8 bytes), the sender's id (8 bytes), cbData (4 bytes), then exactly cbData bytes
//
// all little-endian; the text is never read up to a zero byte. The send returns when the
// receiver acknowledges after its handler ran (one byte), within a time-out; a frame above
// the size bound is refused by both ends. Both ends check the peer's user with SO_PEERCRED
// and drop anyone else.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace qv::messages {

// The largest text one frame carries (a full resource list of a large project fits).
inline constexpr quint32 kMaxCopyDataBytes = 64u * 1024u * 1024u;
// The program's send time-out (SendMessageTimeout of the link).
inline constexpr int kCopyDataTimeoutMs = 1000;

struct TCopyData {
    quint64 dwData = 0;
    quint64 Sender = 0;  // the sender's endpoint id ("WParam")
    QByteArray Data;     // cbData bytes
};

// The folder that holds every endpoint socket: QUANTIVA_MESSAGES_DIR when set, else
// "qv-messages" in the user's runtime folder (or the temporary folder). Created with mode
// 0700; empty when it exists but belongs to another user or others may enter it.
QString ChannelDir();

// The socket path of an endpoint name; empty when the folder cannot be used or the name
// is not a plain file name.
QString EndpointPath(const QString& AName);

// A fresh decimal id for an endpoint of this process.
quint64 NewEndpointId();

class TLocalEndpoint : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(const TCopyData&)>;

    // An endpoint named by a fresh id (0 gives a new one) or by a given name.
    explicit TLocalEndpoint(quint64 AId = 0, QObject* AParent = nullptr);
    explicit TLocalEndpoint(const QString& AName, quint64 AId = 0, QObject* AParent = nullptr);
    ~TLocalEndpoint() override;

    // Starts listening; false when the name is taken by a live endpoint or the folder is
    // not usable. A stale socket file of a dead endpoint is replaced.
    bool Listen();
    bool IsListening() const;
    quint64 Id() const { return FId; }
    QString Name() const { return FName; }

    // Called for each frame on the endpoint's thread, one at a time; the sender is
    // acknowledged after it returns. Frames that arrive while a handler runs wait.
    void SetHandler(THandler AHandler) { FHandler = std::move(AHandler); }

    // The user id a peer must have; the process's own user unless a test pretends to be
    // another user.
    void SetExpectedPeerUid(uint AUid) { FExpectedUid = AUid; }

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* ASocket);
    void Drain();

    struct TPending {
        QLocalSocket* Socket;
        TCopyData Data;
    };
    QString FName;
    quint64 FId = 0;
    uint FExpectedUid;
    std::unique_ptr<QLocalServer> FServer;
    THandler FHandler;
    std::deque<TPending> FQueue;
    bool FBusy = false;
};

enum class TSendResult {
    Delivered,     // the receiver's handler ran and acknowledged
    NoEndpoint,    // nobody listens under that name ("the window does not exist")
    Refused,       // the listener belongs to another user, or the frame is too large
    TimedOut,      // no acknowledgement within the time-out
};

// Sends one frame to the endpoint of that name and waits for its acknowledgement. A
// time-out below 0 waits without bound (never used by the program). AExpectedUid is the
// user the receiver must run as (the process's own user when left at its default).
TSendResult SendCopyData(const QString& ATarget, const TCopyData& AData, int ATimeoutMs = kCopyDataTimeoutMs,
                         uint AExpectedUid = uint(-1));

// True when an endpoint of that name listens and belongs to this user (FindWindow).
bool EndpointAnswers(const QString& AName, int ATimeoutMs = kCopyDataTimeoutMs);

// The user id of the process on the other end of a connected local socket; false when it
// cannot be read.
bool PeerUid(qintptr ADescriptor, uint& AUid);

}  // namespace qv::messages
