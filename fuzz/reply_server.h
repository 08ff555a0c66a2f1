#pragma once
// A server on 127.0.0.1 that answers every connection with the current reply, for the
// harnesses whose readers take their input from a connection (the collaboration server, the
// web services, the object store).

#include <QByteArray>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qv::fuzz {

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


}  // namespace qv::fuzz
