// Cloud replies: the sign-in reply read from a real connection on 127.0.0.1 (both account
// forms), the bill-price library the server hands out, and the field splitting of reply
// lines. The first byte chooses the reader.

#include "cloud/budget_tcp_client.h"
#include "cloud/coop_login.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_share.h"
#include "fuzz/fuzz_support.h"

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace qv::cloud;

namespace {

// Answers every connection with the current reply, then ends its side (a FIN, so the client
// reads all of it) and waits for the client to close.
class TReplyServer {
public:
    TReplyServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        std::thread([this] { Run(); }).detach();
    }
    int Port() const { return port_; }
    void SetReply(const QByteArray& reply)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = reply;
    }

private:
    void Run()
    {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            QByteArray reply;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                reply = reply_;
            }
            qsizetype sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = ::send(c, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            ::shutdown(c, SHUT_WR);
            char buf[512];
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    QByteArray reply_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    const QByteArray body = qv::fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        static TReplyServer server;
        server.SetReply(body);
        TCoopLoginOptions options;
        options.AccountLinesForEveryKind = (data[0] & 0x80) != 0;
        try {
            TCoopConnection connection;
            connection.Connect(QStringLiteral("127.0.0.1"), server.Port());
            (void)RunCoopLogin(connection, QStringLiteral("user"), QStringLiteral("secret"), options);
        } catch (const ESocketError&) {
        }
        break;
    }
    case 1: {
        TBillPriceDataBase library;
        if (library.LoadFromBytes(body)) (void)library.WriteGroups();
        break;
    }
    default: {
        const QString text = QString::fromUtf8(body);
        for (const QString& line : text.split(CoopLineSeparator)) {
            (void)SplitCoopFields(line);
            (void)ParseCoopLoginLine(line);
            QString rest = line;
            for (int i = 0; i < 64 && !rest.isEmpty(); ++i) (void)TakeCoopField(rest);
        }
        break;
    }
    }
    return 0;
}
