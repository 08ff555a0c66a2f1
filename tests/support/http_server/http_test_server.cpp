/*
 * Runs an accept loop on its own thread. Construction starts the thread and waits until the port
 * the system chose is published; destruction raises the stop flag and joins. Accepted connections
 * travel as bare descriptors and are served on the loop's thread, or on a pool when there are
 * several workers. Serving reads one request, records it, asks for a reply and writes it with
 * blocking waits. One mutex guards the recorded requests and the added routes, which the test's
 * thread and the serving threads share.
 */
#include "tests/support/http_server/http_test_server.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>

#include <unistd.h>

#include <algorithm>
#include <utility>

#include <memory>

namespace qv::testing {

HttpServer::HttpServer(TRoute route) : HttpServer(std::move(route), 1) {}

HttpServer::HttpServer(TRoute route, int workers) : fRoute(std::move(route)), fWorkers(std::max(1, workers)) {
    fThread = QThread::create([this] { run(); });
    fThread->start();
    while (fPort.load() == 0) QThread::msleep(5);
}

HttpServer::~HttpServer() {
    // An idle loop sees the flag within about 50 ms, but a reply still being delayed or stalled
    // holds the destructor until it is done.
    fStop = true;
    fThread->wait();
    delete fThread;
}

void HttpServer::addRoute(const QByteArray& method, const QByteArray& path, TRoute route) {
    QMutexLocker lock(&fMutex);
    fRoutes.append({method, path, std::move(route)});
}

QList<HttpRequest> HttpServer::requests() {
    QMutexLocker lock(&fMutex);
    return fRequests;
}

quint16 HttpServer::closedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

HttpReply HttpServer::answer(const HttpRequest& request) {
    if (fRoute) return fRoute(request);
    TRoute route;
    {
        // The route is copied under the lock and called after it is released, so a slow route
        // blocks nobody and may itself call requests().
        QMutexLocker lock(&fMutex);
        // The search runs on after a match, so the entry added last for a method and path wins.
        for (const TEntry& e : fRoutes)
            if (e.method == request.method && e.path == request.path()) route = e.route;
    }
    return route ? route(request) : HttpReply{404, "no route", {}};
}

namespace {

// The accepted connections as plain descriptors, so that another thread can take them.
class TAcceptor : public QTcpServer {
public:
    QList<qintptr> accepted;

protected:
    // The base class would make a socket belonging to this thread; the bare descriptor can be
    // opened on a pool thread instead.
    void incomingConnection(qintptr descriptor) override { accepted.append(descriptor); }
};

}  // namespace

void HttpServer::run() {
    TAcceptor server;
    server.listen(QHostAddress::LocalHost, 0);
    fPort = server.serverPort();
    QThreadPool pool;
    pool.setMaxThreadCount(fWorkers);
    while (!fStop) {
        // Connections that arrived together are all taken: a wait for a new one would not
        // see them.
        if (server.accepted.isEmpty() && !server.waitForNewConnection(50)) continue;
        const QList<qintptr> accepted = std::exchange(server.accepted, {});
        for (const qintptr descriptor : accepted) {
            if (fWorkers == 1)
                serve(descriptor);
            else
                pool.start([this, descriptor] { serve(descriptor); });
        }
    }
    // Pool tasks use this object, so they must end before the thread does.
    pool.waitForDone();
}

void HttpServer::serve(qintptr descriptor) {
    auto s = std::make_unique<QTcpSocket>();
    if (!s->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        return;
    }
    QByteArray data;
    while (!data.contains("\r\n\r\n") && s->waitForReadyRead(2000)) data += s->readAll();
    const int headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    HttpRequest req;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0) req.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    req.body = data.mid(headEnd + 4);
    // Without the header the length is 0 and nothing more is read.
    const qint64 length = req.header("Content-Length").toLongLong();
    while (req.body.size() < length && s->waitForReadyRead(2000)) req.body += s->readAll();
    {
        QMutexLocker lock(&fMutex);
        fRequests.append(req);
    }
    const HttpReply reply = answer(req);
    if (reply.delayMs > 0) QThread::msleep(static_cast<unsigned long>(reply.delayMs));
    // The length is that of the full body even when closeEarly is set: a 10-byte body is announced
    // as 10 and 5 bytes follow.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n" +
                      "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n" +
                      reply.extraHeaders + "Connection: close\r\n\r\n";
    s->write(head);
    // The head is pushed out before the stall, so the client already holds it while it waits for
    // the body.
    s->waitForBytesWritten(2000);
    if (reply.stallMs > 0) QThread::msleep(static_cast<unsigned long>(reply.stallMs));
    if (req.method != "HEAD" && !reply.closeEarly) s->write(reply.body);
    else if (reply.closeEarly) s->write(reply.body.left(reply.body.size() / 2));
    s->waitForBytesWritten(2000);
    s->disconnectFromHost();
    if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(2000);
}

}  // namespace qv::testing
