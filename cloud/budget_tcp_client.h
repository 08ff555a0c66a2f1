#pragma once
// The program's own blocking TCP client for short request connections to the collaboration
// server: connect, write a few lines, wait for the first reply line, read lines and counted
// blocks, send a stream with progress events, disconnect. Every wait is bounded: the connect,
// each read and each send give up after their time-outs instead of freezing the program.

#include <QString>
#include <functional>
#include <stdexcept>

class QIODevice;

namespace qv::cloud {

// A socket failure, with the message the user sees ("#10061 连接超时，请确保网络畅通后重试。").
class ESocketError : public std::runtime_error {
public:
    ESocketError(int code, const QString& message);
    int code() const { return code_; }
    QString message() const;

private:
    int code_;
};

enum TServerSocketBlockMode { bmBlocking, bmNonBlocking, bmThreadBlocking };
using TSocketBlockMode = TServerSocketBlockMode;

// Windows Sockets error numbers, kept because the users' messages are keyed by them.
namespace wsa {
inline constexpr int EWOULDBLOCK_ = 10035;
inline constexpr int EINPROGRESS_ = 10036;
inline constexpr int ENOTSOCK_ = 10038;
inline constexpr int ECONNRESET_ = 10054;
inline constexpr int ENOTCONN_ = 10057;
inline constexpr int ESHUTDOWN_ = 10058;
inline constexpr int ETIMEDOUT_ = 10060;
inline constexpr int ECONNREFUSED_ = 10061;
inline constexpr int HOST_NOT_FOUND_ = 11001;
}  // namespace wsa

// The Windows Sockets code that stands for a POSIX errno value.
int WsaCodeFromErrno(int err);
// "#%d %s" with the text of the code ("" for codes without a text).
QString SocketErrorMessage(int code);

class TBudgetBaseSocket {
public:
    using TSocketNotifyEvent = std::function<void(TBudgetBaseSocket* Sender)>;
    using TSocketDataEvent = std::function<void(TBudgetBaseSocket* Sender, const char* Buf, int& DataLen)>;
    using TSocketErrorEvent = std::function<void(TBudgetBaseSocket* Sender, int SocketError)>;

    TBudgetBaseSocket();
    virtual ~TBudgetBaseSocket();
    TBudgetBaseSocket(const TBudgetBaseSocket&) = delete;
    TBudgetBaseSocket& operator=(const TBudgetBaseSocket&) = delete;

    bool Active() const { return handle_ >= 0; }
    void SetActive(bool value);
    TSocketBlockMode BlockMode() const { return blockMode_; }
    void SetBlockMode(TSocketBlockMode mode);
    int ReceivedBytes() const { return received_; }
    int SentBytes() const { return sent_; }
    int Handle() const { return handle_; }

    // Bound of every read and send that has no time-out of its own (milliseconds).
    int IoTimeout() const { return ioTimeoutMs_; }
    void SetIoTimeout(int ms) { ioTimeoutMs_ = ms; }

    virtual void Open();
    virtual void Close();
    // Sends the stream from its position in 512-byte pieces; the bytes sent, or -1 when a send
    // failed.
    virtual qint64 SendStream(QIODevice* stream);

    int ReceiveBuf(char* buf, int count, int flags = 0);  // bytes read, 0 at the end, -1 on error
    int PeekBuf(char* buf, int count);
    int SendBuf(const char* buf, int count, int flags = 0);  // every byte, or -1
    bool Select(bool* readReady, bool* writeReady, bool* errorFlag, int timeoutMs);
    bool WaitForData(int timeoutMs);
    // Text is sent as code page 936.
    int SendLine(const QString& text, const QString& separator = QStringLiteral("\r\n"));
    QString ReceiveLine(const QString& separator = QStringLiteral("\r\n"));
    // Whether the last ReceiveLine ended at its separator (false when the connection ended
    // first and the text is only what had arrived).
    bool LastLineComplete() const { return lastLineComplete_; }
    // Longest line ReceiveLine takes; a longer one raises instead of growing without end.
    static constexpr qsizetype MaxLineBytes = 16 * 1024 * 1024;

    TSocketNotifyEvent OnCreateHandle;
    TSocketNotifyEvent OnDestroyHandle;
    TSocketDataEvent OnReceive;
    TSocketDataEvent OnSend;
    TSocketErrorEvent OnError;

protected:
    virtual void DoReceive(const char* buf, int& dataLen);
    virtual void DoSend(const char* buf, int& dataLen);
    // Passes a socket call's result through; a failure (-1) is reported through OnError (the
    // call then returns -1) or raised as ESocketError.
    int ErrorCheck(int result, int err);
    void HandleSocketError(int code);
    void DoCreateHandle();
    void DoDestroyHandle();
    bool waitFor(bool forWrite, int timeoutMs);

    int handle_ = -1;
    TSocketBlockMode blockMode_ = bmBlocking;
    int received_ = 0;
    int sent_ = 0;
    int ioTimeoutMs_ = 10000;
    bool lastLineComplete_ = false;
};

class TBudgetIpSocket : public TBudgetBaseSocket {
public:
    QString RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(const QString& host);
    QString RemotePort() const { return remotePort_; }
    void SetRemotePort(const QString& port);

    // "0.0.0.0" for an empty host; names resolved to their first IPv4 address; "" on failure.
    static QString LookupHostAddr(const QString& host);
    // 0 for an empty text; service names; otherwise the decimal number (ESocketError when
    // the text is neither).
    static int LookupPort(const QString& port);

protected:
    QString remoteHost_;
    QString remotePort_;
};

class TBudgetCustomIpClient : public TBudgetIpSocket {
public:
    using TSocketWorkBegin = std::function<void(TBudgetBaseSocket* Sender, qint64 AWorkCountMax)>;
    using TSocketWork = std::function<void(TBudgetBaseSocket* Sender, qint64 AWorkCount)>;
    using TSocketWorkEnd = std::function<void(TBudgetBaseSocket* Sender)>;

    ~TBudgetCustomIpClient() override;

    bool Connected() const { return connected_; }
    bool Connect();
    void Disconnect();
    void Open() override;
    void Close() override;
    qint64 SendStream(QIODevice* stream) override;

    // Bound of the connect (milliseconds).
    int ConnectTimeout() const { return connectTimeoutMs_; }
    void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }

    TSocketNotifyEvent OnConnect;
    TSocketNotifyEvent OnDisconnect;
    TSocketWorkBegin OnWorkBegin;
    TSocketWork OnWork;
    TSocketWorkEnd OnWorkEnd;

protected:
    virtual void DoConnect();
    virtual void DoDisconnect();

    bool connected_ = false;
    int connectTimeoutMs_ = 10000;
};

class TBudgetTcpClient : public TBudgetCustomIpClient {};

}  // namespace qv::cloud
