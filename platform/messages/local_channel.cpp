#include "platform/messages/local_channel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QtEndian>

#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace qv::messages {

namespace {

constexpr int kHeaderBytes = 8 + 8 + 4;
constexpr char kAck = '\x06';
const char* const kBufferProperty = "qvFrameBuffer";

QByteArray FrameOf(const TCopyData& AData) {
    QByteArray frame(kHeaderBytes, Qt::Uninitialized);
    qToLittleEndian<quint64>(AData.dwData, frame.data());
    qToLittleEndian<quint64>(AData.Sender, frame.data() + 8);
    qToLittleEndian<quint32>(quint32(AData.Data.size()), frame.data() + 16);
    frame += AData.Data;
    return frame;
}

bool SafeFolder(const QString& APath) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(APath);
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // A folder of another user, or one that others may enter, could hold a planted socket.
    return st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString ChannelDir() {
    QString dir = qEnvironmentVariable("QUANTIVA_MESSAGES_DIR");
    if (dir.isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty())
            base = QDir::tempPath();
        dir = base + QStringLiteral("/qv-messages-") + QString::number(::getuid());
    }
    if (!QFileInfo::exists(dir)) {
        const QByteArray native = QFile::encodeName(dir);
        if (::mkdir(native.constData(), 0700) != 0 && !QFileInfo::exists(dir))
            return {};
    }
    return SafeFolder(dir) ? dir : QString();
}

QString EndpointPath(const QString& AName) {
    if (AName.isEmpty() || AName.contains(u'/') || AName == u"." || AName == u"..")
        return {};
    const QString dir = ChannelDir();
    return dir.isEmpty() ? QString() : dir + u'/' + AName;
}

quint64 NewEndpointId() {
    static std::atomic<quint64> counter{0};
    // The process id keeps ids of different processes apart; the low bits count endpoints.
    return (quint64(::getpid()) << 16) + (++counter & 0xFFFF);
}

bool PeerUid(qintptr ADescriptor, uint& AUid) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (ADescriptor < 0 || ::getsockopt(int(ADescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    AUid = cred.uid;
    return true;
}

TLocalEndpoint::TLocalEndpoint(quint64 AId, QObject* AParent)
    : QObject(AParent), FId(AId ? AId : NewEndpointId()), FExpectedUid(::getuid()) {
    FName = QString::number(FId);
}

TLocalEndpoint::TLocalEndpoint(const QString& AName, quint64 AId, QObject* AParent)
    : QObject(AParent), FName(AName), FId(AId ? AId : NewEndpointId()), FExpectedUid(::getuid()) {}

TLocalEndpoint::~TLocalEndpoint() {
    if (FServer) {
        const QString path = FServer->fullServerName();
        FServer->close();
        QFile::remove(path);
    }
}

bool TLocalEndpoint::IsListening() const { return FServer && FServer->isListening(); }

bool TLocalEndpoint::Listen() {
    if (IsListening())
        return true;
    const QString path = EndpointPath(FName);
    if (path.isEmpty())
        return false;
    FServer = std::make_unique<QLocalServer>();
    if (!FServer->listen(path)) {
        // A socket file left by an endpoint that died is taken over; a live one is not.
        if (FServer->serverError() != QAbstractSocket::AddressInUseError || EndpointAnswers(FName, 200))
            return false;
        QLocalServer::removeServer(path);
        if (!FServer->listen(path))
            return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(FServer.get(), &QLocalServer::newConnection, this, &TLocalEndpoint::OnNewConnection);
    return true;
}

void TLocalEndpoint::OnNewConnection() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        socket->setParent(this);
        uint uid = 0;
        if (!PeerUid(socket->socketDescriptor(), uid) || uid != FExpectedUid) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void TLocalEndpoint::OnReadyRead(QLocalSocket* ASocket) {
    QByteArray buffer = ASocket->property(kBufferProperty).toByteArray() + ASocket->readAll();
    while (buffer.size() >= kHeaderBytes) {
        const quint32 size = qFromLittleEndian<quint32>(buffer.constData() + 16);
        if (size > kMaxCopyDataBytes) {
            ASocket->abort();
            return;
        }
        if (quint32(buffer.size() - kHeaderBytes) < size)
            break;
        TPending pending{ASocket, {}};
        pending.Data.dwData = qFromLittleEndian<quint64>(buffer.constData());
        pending.Data.Sender = qFromLittleEndian<quint64>(buffer.constData() + 8);
        pending.Data.Data = buffer.mid(kHeaderBytes, size);
        buffer.remove(0, kHeaderBytes + int(size));
        FQueue.push_back(std::move(pending));
    }
    ASocket->setProperty(kBufferProperty, buffer);
    Drain();
}

void TLocalEndpoint::Drain() {
    // A handler that lets events run could receive the next frame inside itself; frames wait
    // instead and are handled in order, one after the other.
    if (FBusy)
        return;
    FBusy = true;
    while (!FQueue.empty()) {
        TPending pending = std::move(FQueue.front());
        FQueue.pop_front();
        QPointer<QLocalSocket> socket(pending.Socket);
        if (FHandler)
            FHandler(pending.Data);
        if (socket && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(&kAck, 1);
            socket->flush();
        }
    }
    FBusy = false;
}

TSendResult SendCopyData(const QString& ATarget, const TCopyData& AData, int ATimeoutMs, uint AExpectedUid) {
    if (quint64(AData.Data.size()) > kMaxCopyDataBytes)
        return TSendResult::Refused;
    const QString path = EndpointPath(ATarget);
    if (path.isEmpty())
        return TSendResult::NoEndpoint;
    const QDeadlineTimer deadline = ATimeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ATimeoutMs);
    auto left = [&deadline] { return deadline.isForever() ? -1 : int(qMax<qint64>(0, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(left()))
        return socket.error() == QLocalSocket::SocketTimeoutError ? TSendResult::TimedOut : TSendResult::NoEndpoint;
    uint uid = 0;
    const uint expected = AExpectedUid == uint(-1) ? uint(::getuid()) : AExpectedUid;
    if (!PeerUid(socket.socketDescriptor(), uid) || uid != expected) {
        socket.abort();
        return TSendResult::Refused;
    }
    // A receiver that drops the frame (a foreign user, a frame too large) hangs up; it may do so
    // before the frame is out, so a hang-up while writing is a refusal too.
    auto failed = [&socket, &deadline] {
        const bool closed = socket.state() != QLocalSocket::ConnectedState;
        socket.abort();
        return closed && !deadline.hasExpired() ? TSendResult::Refused : TSendResult::TimedOut;
    };
    socket.write(FrameOf(AData));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(left()))
            return failed();
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(left()))
            return failed();
    }
    socket.disconnectFromServer();
    return TSendResult::Delivered;
}

bool EndpointAnswers(const QString& AName, int ATimeoutMs) {
    const QString path = EndpointPath(AName);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(ATimeoutMs))
        return false;
    uint uid = 0;
    const bool ours = PeerUid(socket.socketDescriptor(), uid) && uid == ::getuid();
    socket.abort();
    return ours;
}

}  // namespace qv::messages
