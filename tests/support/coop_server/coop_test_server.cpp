/*
 * Plays the far end of a conversation over real sockets on one background thread. run() accepts
 * clients one after another and hands each to serve(), which finds its entry in connections_ by
 * accept order and either calls the handler through a SocketPeer or plays the script. Both ways
 * read through Reader, write through sendAll() and log what came in with the same record callback.
 * The test's thread shares connections_, accepted_ and failures_ with the server thread under
 * mutex_, and changed_ wakes waitFinished(). A script has to be added before its client is
 * accepted, as the entry is looked up at that moment.
 */
#include "tests/support/coop_server/coop_test_server.h"
#include "tests/support/loopback_listener.h"

#include "platform/text/codepage.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::testing {

CoopStep CoopStep::expect(const QString& line) {
    CoopStep s;
    s.kind = ExpectLine;
    s.text = line;
    return s;
}
// A default step already has the kind ExpectAnyLine.
CoopStep CoopStep::expectAny() { return CoopStep{}; }
CoopStep CoopStep::expectBytes(qint64 count) {
    CoopStep s;
    s.kind = ExpectBytes;
    s.count = count;
    return s;
}
CoopStep CoopStep::send(const QStringList& lines) {
    CoopStep s;
    s.kind = SendLines;
    s.lines = lines;
    return s;
}
CoopStep CoopStep::sendRaw(const QByteArray& bytes) {
    CoopStep s;
    s.kind = SendRaw;
    s.bytes = bytes;
    return s;
}
CoopStep CoopStep::stall(int ms) {
    CoopStep s;
    s.kind = Stall;
    s.ms = ms;
    return s;
}
CoopStep CoopStep::close() {
    CoopStep s;
    s.kind = Close;
    return s;
}

CoopTestServer::CoopTestServer() {
    listenFd_ = test_support::ListenOnLoopback(port_);
    // Started in the body, when all members exist: run() uses mutex_, changed_ and connections_,
    // which are declared after thread_ and so constructed later.
    thread_ = std::thread([this] { run(); });
}

CoopTestServer::~CoopTestServer() {
    // The order matters: stop_ ends the poll loop and any bounded read, join() waits for that, and
    // only then may the descriptor that run() polls be closed.
    stop_ = true;
    thread_.join();
    ::close(listenFd_);
}

void CoopTestServer::addConnection(const QList<CoopStep>& script) {
    std::lock_guard lock(mutex_);
    Connection c;
    c.script = script;
    // The position in the list is the accept index the entry answers: the entry at position 2
    // serves the third client.
    connections_.append(c);
}

void CoopTestServer::addConnection(const CoopHandler& handler) {
    std::lock_guard lock(mutex_);
    Connection c;
    c.handler = handler;
    connections_.append(c);
}

void CoopTestServer::setDefaultHandler(const CoopHandler& handler) {
    std::lock_guard lock(mutex_);
    defaultHandler_ = handler;
}

bool CoopTestServer::waitFinished(int timeoutMs) {
    std::unique_lock lock(mutex_);
    // Entries made for the default handler count too, and an empty list is finished at once. The
    // condition is tested before the first wait, so a connection that ended earlier is not missed.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        for (const auto& c : connections_)
            if (!c.finished)
                return false;
        return true;
    });
}

QByteArray CoopTestServer::received(int connection) const {
    std::lock_guard lock(mutex_);
    return connection < connections_.size() ? connections_[connection].received : QByteArray();
}

QStringList CoopTestServer::receivedLines(int connection) const {
    std::lock_guard lock(mutex_);
    return connection < connections_.size() ? connections_[connection].lines : QStringList();
}

QStringList CoopTestServer::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

int CoopTestServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    // Counted at accept, so a connection refused as unscripted is included.
    return accepted_;
}

int CoopTestServer::unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address asks for port 0, which lets the kernel choose a free one; getsockname()
    // reads the choice back. As listen() is not called, the port is released without ever having
    // taken a client.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void CoopTestServer::run() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit brings the loop back to stop_ while no client comes; a plain blocking
        // accept would keep the destructor waiting in join().
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Replies go out as written, as a server answering line by line sends them.
        const int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        int index;
        {
            std::lock_guard lock(mutex_);
            index = accepted_++;
        }
        // Runs to its end before the next accept, so a second client waits in the listen queue
        // meanwhile.
        serve(fd, index);
        ::close(fd);
        // Taken after the socket is closed, so a test woken by waitFinished() knows the client's
        // connection has been ended.
        std::lock_guard lock(mutex_);
        // A connection refused as unscripted has no entry to mark.
        if (index < connections_.size())
            connections_[index].finished = true;
        changed_.notify_all();
    }
}

namespace {

// Reads ahead in blocks; every wait is bounded, so a client that never sends cannot hold
// the server.
struct Reader {
    int fd;
    const std::atomic<bool>& stop;
    QByteArray pending;

    // Gives 1 with a byte in c, or -1 when the client closed, an error came, the server stops or
    // fill() waited in vain.
    int readByte(char& c) {
        if (pending.isEmpty() && !fill())
            return -1;
        c = pending.at(0);
        pending.remove(0, 1);
        return 1;
    }
    // May return less than asked, so callers loop: with 4 bytes pending and n = 10 it gives those
    // 4 without waiting. An empty result for a positive n means that nothing came.
    QByteArray readUpTo(qint64 n) {
        if (pending.isEmpty() && !fill())
            return {};
        QByteArray out = pending.left(n);
        pending.remove(0, out.size());
        return out;
    }
    bool fill() {
        // 100 rounds of 50 ms allow 5 seconds of silence. The limit starts afresh with each call,
        // so a slow client that keeps sending is not cut off. An interrupted poll just uses up a
        // round.
        for (int waited = 0; waited < 5000 && !stop; waited += 50) {
            pollfd p{fd, POLLIN, 0};
            int r = ::poll(&p, 1, 50);
            if (r < 0 && errno != EINTR)
                return false;
            if (r > 0) {
                char buf[65536];
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    return false;
                pending.append(buf, n);
                return true;
            }
        }
        return false;
    }
};

void sendAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return instead of a SIGPIPE that would end the test process; the
        // rest is then dropped without a report.
        ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

}  // namespace

namespace {

class SocketPeer : public CoopPeer {
public:
    SocketPeer(int fd, const std::atomic<bool>& stop,
               std::function<void(const QByteArray&, const QString*)> record)
        : fd_(fd), reader_{fd, stop, {}}, record_(std::move(record)) {}
    QString readLine() override {
        QByteArray raw;
        char c;
        bool whole = false;
        while (ok_ && reader_.readByte(c) == 1) {
            raw.append(c);
            if (raw.endsWith("\r\n")) {
                whole = true;
                break;
            }
        }
        // Decoded only when the line is whole, since a two-byte character may arrive in two
        // pieces. CR and LF cannot be the second byte of one. For "ab" CR LF, 4 bytes, the left 2
        // are kept; a broken line keeps all it has.
        const QString line = qv::text::fromCp936(raw.left(raw.size() - (whole ? 2 : 0)));
        record_(raw, &line);
        // Once false it stays false: later reads take nothing from the socket, though readLine()
        // still logs an empty line.
        ok_ = ok_ && whole;
        return line;
    }
    QByteArray readBytes(qint64 count) override {
        QByteArray raw;
        while (ok_ && raw.size() < count) {
            const QByteArray part = reader_.readUpTo(count - raw.size());
            if (part.isEmpty())
                break;
            raw += part;
        }
        record_(raw, nullptr);
        // A count of 0 reads nothing and leaves ok_ as it was.
        ok_ = ok_ && raw.size() == count;
        return raw;
    }
    void sendLines(const QStringList& lines) override {
        QByteArray out;
        for (const QString& l : lines)
            out += qv::text::toCp936(l) + "\r\n";
        sendAll(fd_, out);
    }
    void sendRaw(const QByteArray& bytes) override { sendAll(fd_, bytes); }
    bool ok() const override { return ok_; }

private:
    int fd_;
    Reader reader_;
    std::function<void(const QByteArray&, const QString*)> record_;
    bool ok_ = true;
};

}  // namespace

void CoopTestServer::serve(int fd, int index) {
    QList<CoopStep> script;
    CoopHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Past the scripted entries: the default handler gets an entry of its own, so that its
        // traffic is logged and waited for like the others.
        if (index >= connections_.size()) {
            if (!defaultHandler_) {
                failures_ << QStringLiteral("unscripted connection %1").arg(index);
                return;
            }
            Connection c;
            c.handler = defaultHandler_;
            connections_.append(c);
        }
        // Copied out so that mutex_ is free while the exchange runs; record, fail and the test's
        // own calls need it.
        script = connections_[index].script;
        handler = connections_[index].handler;
    }
    auto record = [&](const QByteArray& bytes, const QString* line) {
        std::lock_guard lock(mutex_);
        // Looked up by index each time, because the test may append connections meanwhile and move
        // the list's elements.
        connections_[index].received += bytes;
        if (line)
            connections_[index].lines << *line;
    };
    auto fail = [&](const QString& what) {
        std::lock_guard lock(mutex_);
        failures_ << QStringLiteral("connection %1: %2").arg(index).arg(what);
    };
    // A handler takes precedence; the script of such an entry is empty.
    if (handler) {
        SocketPeer peer(fd, stop_, record);
        handler(peer);
        return;
    }
    Reader reader{fd, stop_, {}};
    for (const CoopStep& step : script) {
        switch (step.kind) {
        case CoopStep::ExpectLine:
        case CoopStep::ExpectAnyLine: {
            QByteArray raw;
            char c;
            bool ok = false;
            while (reader.readByte(c) == 1) {
                raw.append(c);
                if (raw.endsWith("\r\n")) {
                    ok = true;
                    break;
                }
            }
            QString line = qv::text::fromCp936(raw.left(raw.size() - (ok ? 2 : 0)));
            record(raw, &line);
            if (!ok) {
                fail(QStringLiteral("connection ended before a line (got \"%1\")").arg(line));
                return;
            }
            // A wrong text is noted and the script goes on, so one run can collect several
            // mismatches. A line or byte block cut short ends it instead, as nothing more can be
            // read.
            if (step.kind == CoopStep::ExpectLine && line != step.text)
                fail(QStringLiteral("expected \"%1\", got \"%2\"").arg(step.text, line));
            break;
        }
        case CoopStep::ExpectBytes: {
            QByteArray raw;
            while (raw.size() < step.count) {
                const QByteArray part = reader.readUpTo(step.count - raw.size());
                if (part.isEmpty())
                    break;
                raw += part;
            }
            record(raw, nullptr);
            if (raw.size() < step.count) {
                fail(QStringLiteral("expected %1 bytes, got %2").arg(step.count).arg(raw.size()));
                return;
            }
            break;
        }
        case CoopStep::SendLines: {
            QByteArray out;
            for (const QString& l : step.lines)
                out += qv::text::toCp936(l) + "\r\n";
            sendAll(fd, out);
            break;
        }
        case CoopStep::SendRaw:
            sendAll(fd, step.bytes);
            break;
        case CoopStep::Stall:
            // Slept in slices of 10 ms so that stop_ can cut it short; 25 ms becomes three slices,
            // 30 ms.
            for (int waited = 0; waited < step.ms && !stop_; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        case CoopStep::Close:
            // run() closes the socket after the return, as it does when the steps run out.
            return;
        }
    }
}

}  // namespace qv::testing
