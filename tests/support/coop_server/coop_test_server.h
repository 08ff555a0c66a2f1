#pragma once
// A real TCP server on 127.0.0.1 for the cloud tests. Each accepted connection plays the next
// script of steps: expect a line (checked against the text, or any line), expect a number of
// raw bytes, send lines or raw bytes, stall, close. What each connection received is kept
// for the test to inspect; mismatches are collected as failures instead of aborting.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qv::testing {

struct CoopStep {
    enum Kind { ExpectLine, ExpectAnyLine, ExpectBytes, SendLines, SendRaw, Stall, Close };
    Kind kind = ExpectAnyLine;
    QString text;         // ExpectLine
    QStringList lines;    // SendLines (code page 936 on the wire, CR LF after each)
    QByteArray bytes;     // SendRaw
    qint64 count = 0;     // ExpectBytes
    int ms = 0;           // Stall

    static CoopStep expect(const QString& line);
    static CoopStep expectAny();
    static CoopStep expectBytes(qint64 count);
    static CoopStep send(const QStringList& lines);
    static CoopStep sendRaw(const QByteArray& bytes);
    static CoopStep stall(int ms);
    static CoopStep close();
};

// The far end of a connection served by a handler function: lines and bytes as the client
// sends them, lines and bytes back. Reads are bounded; ok() turns false once the client is
// gone or a read came short.
class CoopPeer {
public:
    virtual ~CoopPeer() = default;
    virtual QString readLine() = 0;
    virtual QByteArray readBytes(qint64 count) = 0;
    virtual void sendLines(const QStringList& lines) = 0;
    virtual void sendRaw(const QByteArray& bytes) = 0;
    virtual bool ok() const = 0;
};
using CoopHandler = std::function<void(CoopPeer&)>;

class CoopTestServer {
public:
    CoopTestServer();
    ~CoopTestServer();
    CoopTestServer(const CoopTestServer&) = delete;
    CoopTestServer& operator=(const CoopTestServer&) = delete;

    int port() const { return port_; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    // The script of the next connection not yet scripted.
    void addConnection(const QList<CoopStep>& script);
    // The next connection not yet scripted is served by handler (on the server's thread).
    void addConnection(const CoopHandler& handler);
    // Every connection after the scripted ones is served by handler.
    void setDefaultHandler(const CoopHandler& handler);
    // Waits until every scripted connection has finished its script.
    bool waitFinished(int timeoutMs = 10000);

    // What connection i received (bytes, as they came) and the lines it read.
    QByteArray received(int connection) const;
    QStringList receivedLines(int connection) const;
    QStringList failures() const;
    int connectionCount() const;

    // A port on 127.0.0.1 where nothing listens.
    static int unusedPort();

private:
    struct Connection {
        QList<CoopStep> script;
        CoopHandler handler;
        QByteArray received;
        QStringList lines;
        bool finished = false;
    };
    void run();
    void serve(int fd, int index);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QList<Connection> connections_;
    int accepted_ = 0;
    QStringList failures_;
    CoopHandler defaultHandler_;
};

}  // namespace qv::testing
