#include "cloud/budget_tcp_client.h"

#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QHash>
#include <QIODevice>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::cloud {

namespace {

const QHash<int, QString>& errorTexts() {
    static const QHash<int, QString> texts = [] {
        const QString timeout = QStringLiteral("连接超时，请确保网络畅通后重试。");
        QHash<int, QString> t{
            {7, QStringLiteral("内存不足")},
            {380, QStringLiteral("属性值无效。")},
            {383, QStringLiteral("属性是只读的。")},
            {394, QStringLiteral("属性不可读。")},
            {1004, QStringLiteral("取消操作。")},
            {10014, QStringLiteral("所请求的地址是广播地址，但未设置标记。")},
            {10022, QStringLiteral("端口冲突，请关闭使用端口程序后，重启！")},
            {10035, QStringLiteral("网络传输不成块，而指定操作将使之成块。")},
            {10036, QStringLiteral("制造块的 Winsock 操作在进行之中。")},
            {10037, QStringLiteral("完成操作。未进行制造块的操作。")},
            {10040, QStringLiteral("数据包太大，不适于缓冲区的要求，因而被截断。")},
            {10043, QStringLiteral(" 不支持指定的端口。")},
            {10048, QStringLiteral("地址在使用中。")},
            {10049, QStringLiteral("来自本地机器的不可用地址。")},
            {10050, QStringLiteral("网络子系统失败。")},
            {10051, QStringLiteral("此时不能从主机到达网络。")},
            {10052, QStringLiteral("在设置 SO_KEEPALIVE 时连接超时。")},
            {10053, QStringLiteral("服务器未接收到，请稍后在提交。")},
            {10054, QStringLiteral("通过远端重新设置连接。")},
            {10055, QStringLiteral("没有可用的缓冲空间。")},
            {10065, QStringLiteral("连接不了服务器，请检查你的网络。")},
            {10093, QStringLiteral("应首先调用 WinsockInit。")},
            {11001, QStringLiteral("授权应答：未找到主机。")},
            {11002, QStringLiteral("非授权应答：未找到主机。")},
            {11003, QStringLiteral("不可恢复的错误。")},
            {11004, QStringLiteral("无效名，对所请求的类型无数据记录。")},
            {11053, QStringLiteral("由于超时或者其它失败而中止连接。")},
            {40006, QStringLiteral("所请求的事务或请求本身的错误协议或者错误连接状态。")},
            {40014, QStringLiteral("传递给函数的参数格式不确定，或者不在指定范围内。")},
            {40017, QStringLiteral("成功。")},
            {40018, QStringLiteral("不受支持的变量类型。")},
            {40020, QStringLiteral("在当前状态下的无效操作")},
            {40021, QStringLiteral("参数越界。")},
            {40026, QStringLiteral("所请求的事务或请求本身的错误协议")},
        };
        for (int code : {10038, 10056, 10057, 10058, 10060, 10061})
            t.insert(code, timeout);
        return t;
    }();
    return texts;
}

qint64 nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int elapsedSince(qint64 startMs) { return int(nowMs() - startMs); }

}  // namespace

ESocketError::ESocketError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code) {}

QString ESocketError::message() const { return QString::fromStdString(what()); }

int WsaCodeFromErrno(int err) {
    switch (err) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EWOULDBLOCK: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case EPIPE:
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return err;
    }
}

QString SocketErrorMessage(int code) {
    return QStringLiteral("#%1 %2").arg(code).arg(errorTexts().value(code));
}

// ---- TBudgetBaseSocket ----------------------------------------------------------------------

TBudgetBaseSocket::TBudgetBaseSocket() = default;

TBudgetBaseSocket::~TBudgetBaseSocket() {
    if (handle_ >= 0)
        ::close(handle_);
}

void TBudgetBaseSocket::SetActive(bool value) {
    if (value)
        Open();
    else
        Close();
}

void TBudgetBaseSocket::SetBlockMode(TSocketBlockMode mode) {
    if (mode != blockMode_ && Active())
        Close();
    blockMode_ = mode;
}

void TBudgetBaseSocket::Open() {
    if (Active())
        return;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ErrorCheck(fd, errno) < 0)
        return;
    handle_ = fd;
    if (blockMode_ == bmNonBlocking) {
        int flags = ::fcntl(fd, F_GETFL, 0);
        ErrorCheck(::fcntl(fd, F_SETFL, flags | O_NONBLOCK), errno);
    }
    received_ = 0;
    sent_ = 0;
    DoCreateHandle();
}

void TBudgetBaseSocket::Close() {
    if (!Active())
        return;
    int fd = handle_;
    handle_ = -1;
    ::close(fd);
    DoDestroyHandle();
}

void TBudgetBaseSocket::DoCreateHandle() {
    if (OnCreateHandle && Active())
        OnCreateHandle(this);
}

void TBudgetBaseSocket::DoDestroyHandle() {
    if (OnDestroyHandle)
        OnDestroyHandle(this);
}

void TBudgetBaseSocket::DoReceive(const char* buf, int& dataLen) {
    if (OnReceive)
        OnReceive(this, buf, dataLen);
}

void TBudgetBaseSocket::DoSend(const char* buf, int& dataLen) {
    if (OnSend)
        OnSend(this, buf, dataLen);
}

int TBudgetBaseSocket::ErrorCheck(int result, int err) {
    if (result != -1)
        return result;
    HandleSocketError(WsaCodeFromErrno(err));
    return -1;
}

void TBudgetBaseSocket::HandleSocketError(int code) {
    if (OnError) {
        OnError(this, code);
        return;
    }
    throw ESocketError(code, SocketErrorMessage(code));
}

bool TBudgetBaseSocket::waitFor(bool forWrite, int timeoutMs) {
    pollfd p{handle_, short(forWrite ? POLLOUT : POLLIN), 0};
    const qint64 start = nowMs();
    for (;;) {
        int left = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - elapsedSince(start));
        int r = ::poll(&p, 1, left);
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

int TBudgetBaseSocket::ReceiveBuf(char* buf, int count, int flags) {
    if (!Active()) {
        HandleSocketError(wsa::ENOTSOCK_);
        return -1;
    }
    if (!waitFor(false, ioTimeoutMs_)) {
        HandleSocketError(wsa::ETIMEDOUT_);
        return -1;
    }
    ssize_t n;
    do {
        n = ::recv(handle_, buf, size_t(count), flags);
    } while (n < 0 && errno == EINTR);
    int result = ErrorCheck(int(n), errno);
    if (result != -1 && !(flags & MSG_PEEK)) {
        DoReceive(buf, result);
        received_ += result;
    }
    return result;
}

int TBudgetBaseSocket::PeekBuf(char* buf, int count) { return ReceiveBuf(buf, count, MSG_PEEK); }

int TBudgetBaseSocket::SendBuf(const char* buf, int count, int flags) {
    if (!Active()) {
        HandleSocketError(wsa::ENOTSOCK_);
        return -1;
    }
    DoSend(buf, count);
    // A send may take only part of the bytes; the rest is sent until all went or the peer
    // stops taking them, so a request never goes out cut short without anyone knowing.
    int done = 0;
    while (done < count) {
        if (!waitFor(true, ioTimeoutMs_)) {
            HandleSocketError(wsa::ETIMEDOUT_);
            return -1;
        }
        ssize_t n = ::send(handle_, buf + done, size_t(count - done), flags | MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (ErrorCheck(int(n), errno) == -1)
            return -1;
        done += int(n);
    }
    sent_ += done;
    return done;
}

bool TBudgetBaseSocket::Select(bool* readReady, bool* writeReady, bool* errorFlag, int timeoutMs) {
    if (!Active())
        return false;
    pollfd p{handle_, 0, 0};
    if (readReady)
        p.events |= POLLIN;
    if (writeReady)
        p.events |= POLLOUT;
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return false;
    if (readReady)
        *readReady = (p.revents & (POLLIN | POLLHUP)) != 0;
    if (writeReady)
        *writeReady = (p.revents & POLLOUT) != 0;
    if (errorFlag)
        *errorFlag = (p.revents & (POLLERR | POLLNVAL)) != 0;
    return r > 0;
}

bool TBudgetBaseSocket::WaitForData(int timeoutMs) {
    try {
        bool readable = false, failed = false;
        if (!Select(&readable, nullptr, &failed, timeoutMs))
            return false;
        if (!readable || failed)
            return false;
        char c;
        return PeekBuf(&c, 1) == 1;
    } catch (const ESocketError&) {
        return false;
    }
}

int TBudgetBaseSocket::SendLine(const QString& text, const QString& separator) {
    const QByteArray bytes = qv::text::toCp936(text + separator);
    return SendBuf(bytes.constData(), int(bytes.size()));
}

QString TBudgetBaseSocket::ReceiveLine(const QString& separator) {
    const QByteArray sep = qv::text::toCp936(separator);
    QByteArray line;
    char buf[512];
    lastLineComplete_ = false;
    for (;;) {
        // A peer that never ends its line must not make the line grow without end.
        if (line.size() > MaxLineBytes) {
            HandleSocketError(10040);
            break;
        }
        int avail = PeekBuf(buf, 511);
        if (avail <= 0)
            break;
        QByteArray peeked(buf, avail);
        // The separator may straddle two reads: look for it across what was kept already.
        qsizetype carry = std::min<qsizetype>(line.size(), sep.size() - 1);
        QByteArray window = line.right(carry) + peeked;
        qsizetype p = window.indexOf(sep);
        int take = avail;
        bool found = p >= 0;
        if (found)
            take = int(p - carry + sep.size());
        int got = ReceiveBuf(buf, take);
        if (got <= 0)
            break;
        line.append(buf, got);
        if (found && got == take) {
            line.chop(sep.size());
            lastLineComplete_ = true;
            break;
        }
    }
    return qv::text::fromCp936(line);
}

qint64 TBudgetBaseSocket::SendStream(QIODevice* stream) {
    char buf[512];
    qint64 total = 0;
    for (;;) {
        qint64 n = stream->read(buf, sizeof buf);
        if (n <= 0)
            break;
        if (SendBuf(buf, int(n)) == -1)
            return -1;
        total += n;
    }
    return total;
}

// ---- TBudgetIpSocket --------------------------------------------------------------------

void TBudgetIpSocket::SetRemoteHost(const QString& host) {
    if (host != remoteHost_ && Active())
        Close();
    remoteHost_ = host;
}

void TBudgetIpSocket::SetRemotePort(const QString& port) {
    if (port != remotePort_ && Active())
        Close();
    remotePort_ = port;
}

QString TBudgetIpSocket::LookupHostAddr(const QString& host) {
    if (host.isEmpty())
        return QStringLiteral("0.0.0.0");
    const QByteArray h = host.toLatin1();
    if (!host.at(0).isDigit()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        if (::getaddrinfo(h.constData(), nullptr, &hints, &res) != 0 || !res)
            return QString();
        const auto* sin = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
        const auto* b = reinterpret_cast<const unsigned char*>(&sin->sin_addr);
        QString text = QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
        ::freeaddrinfo(res);
        return text;
    }
    in_addr a{};
    return ::inet_pton(AF_INET, h.constData(), &a) == 1 ? host : QString();
}

int TBudgetIpSocket::LookupPort(const QString& port) {
    if (port.isEmpty())
        return 0;
    if (servent* s = ::getservbyname(port.toLatin1().constData(), nullptr))
        return ntohs(uint16_t(s->s_port));
    qint32 value = 0;
    if (!qv::rtl::TryStrToInt(port, value))
        throw ESocketError(0, QStringLiteral("'%1' is not a valid integer value").arg(port));
    return value;
}

// ---- TBudgetCustomIpClient --------------------------------------------------------------

TBudgetCustomIpClient::~TBudgetCustomIpClient() {
    try {
        Close();
    } catch (...) {
    }
}

bool TBudgetCustomIpClient::Connect() {
    Open();
    return connected_;
}

void TBudgetCustomIpClient::Disconnect() { Close(); }

void TBudgetCustomIpClient::Open() {
    TBudgetBaseSocket::Open();
    if (!Active() || connected_)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    const QString ip = LookupHostAddr(remoteHost_);
    if (ip.isEmpty() || ::inet_pton(AF_INET, ip.toLatin1().constData(), &addr.sin_addr) != 1) {
        TBudgetBaseSocket::Close();
        HandleSocketError(wsa::HOST_NOT_FOUND_);
        return;
    }
    const int port = LookupPort(remotePort_);
    if (port < 0 || port > 65535) {
        TBudgetBaseSocket::Close();
        HandleSocketError(10049);
        return;
    }
    addr.sin_port = htons(uint16_t(port));
    // The connect runs non-blocking under a time-out: a blocking connect would hold the
    // program for the system's own time-out on an unreachable host.
    const int flags = ::fcntl(handle_, F_GETFL, 0);
    ::fcntl(handle_, F_SETFL, flags | O_NONBLOCK);
    int r = ::connect(handle_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int err = r == 0 ? 0 : errno;
    if (r != 0 && err == EINPROGRESS) {
        if (!waitFor(true, connectTimeoutMs_)) {
            err = ETIMEDOUT;
        } else {
            socklen_t len = sizeof err;
            ::getsockopt(handle_, SOL_SOCKET, SO_ERROR, &err, &len);
        }
    }
    if (blockMode_ != bmNonBlocking)
        ::fcntl(handle_, F_SETFL, flags);
    if (err != 0) {
        // A socket whose connect failed cannot connect again: start the next try afresh.
        TBudgetBaseSocket::Close();
        ErrorCheck(-1, err);
        return;
    }
    // The exchanges are short lines, each waited on by the peer: coalescing them would hold a
    // line back until the peer acknowledged the one before.
    const int noDelay = 1;
    ::setsockopt(handle_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    connected_ = true;
    DoConnect();
}

void TBudgetCustomIpClient::Close() {
    if (connected_) {
        connected_ = false;
        ::shutdown(handle_, SHUT_RDWR);
        DoDisconnect();
    }
    TBudgetBaseSocket::Close();
}

void TBudgetCustomIpClient::DoConnect() {
    if (OnConnect)
        OnConnect(this);
}

void TBudgetCustomIpClient::DoDisconnect() {
    if (OnDisconnect)
        OnDisconnect(this);
}

qint64 TBudgetCustomIpClient::SendStream(QIODevice* stream) {
    if (OnWorkBegin)
        OnWorkBegin(this, stream->size());
    char buf[512];
    qint64 total = 0;        // reported so far
    qint64 sinceReport = 0;  // read since the last report
    qint64 sentBytes = 0;
    bool failed = false;
    for (;;) {
        qint64 n = stream->read(buf, sizeof buf);
        if (n <= 0)
            break;
        sinceReport += n;
        if (OnWork && sinceReport > 10240) {
            total += sinceReport;
            OnWork(this, total);
            sinceReport = 0;
        }
        if (SendBuf(buf, int(n)) == -1) {
            failed = true;
            break;
        }
        sentBytes += n;
    }
    if (OnWork && sinceReport > 0)
        OnWork(this, total + sinceReport);
    if (OnWorkEnd)
        OnWorkEnd(this);
    return failed ? -1 : sentBytes;
}

}  // namespace qv::cloud
