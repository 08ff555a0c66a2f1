#pragma once
// A real HTTP server on 127.0.0.1 in its own thread. Replies come from a route function, or
// from routes added by method and path; a reply can be delayed, stall before its body, or end
// the connection early. Every request (head and body) is recorded for the test.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>

class QThread;

namespace qv::testing {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;  // in the order received
    QByteArray body;
    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
        return {};
    }
    QByteArray path() const {
        const int q = target.indexOf('?');
        return q < 0 ? target : target.left(q);
    }
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray extraHeaders;  // "Name: value\r\n" lines
    int delayMs = 0;          // before anything is sent
    bool closeEarly = false;  // the head promises the body, then the connection ends
    int stallMs = 0;          // after the head, before the body
};

class HttpServer {
public:
    using TRoute = std::function<HttpReply(const HttpRequest&)>;
    // Without a route, replies come from the routes added; a request no route takes gets 404.
    explicit HttpServer(TRoute route = {});
    // With workers above 1, that many connections are served at once (the route must then
    // be safe to call from several threads); one at a time otherwise.
    HttpServer(TRoute route, int workers);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Requests of this method whose path (without query) equals path get the reply.
    void addRoute(const QByteArray& method, const QByteArray& path, TRoute route);

    quint16 port() const { return fPort.load(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    QList<HttpRequest> requests();

    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

private:
    void run();
    void serve(qintptr descriptor);
    HttpReply answer(const HttpRequest& request);

    TRoute fRoute;
    struct TEntry {
        QByteArray method, path;
        TRoute route;
    };
    QList<TEntry> fRoutes;
    QThread* fThread = nullptr;
    int fWorkers = 1;
    std::atomic<quint16> fPort{0};
    std::atomic<bool> fStop{false};
    QMutex fMutex;
    QList<HttpRequest> fRequests;
};

}  // namespace qv::testing
