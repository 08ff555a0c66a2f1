#include "platform/inet/inet.h"

#include "platform/archive/archive.h"
#include "platform/inet/http_request.h"

#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>


namespace qv::inet {

const char* const kGroupInfoPath = "/quantiva/exe/exe_getgroupinfo.php";

namespace {

// Replies that are parsed in memory are small; anything larger is no reply of ours.
constexpr qsizetype kMaxReplyBytes = 1 << 20;

struct Sink {
    QIODevice* device = nullptr;
    QByteArray* memory = nullptr;
};

bool hasScheme(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString withScheme(const QString& address) {
    return hasScheme(address) ? address : QStringLiteral("http://") + address;
}

struct Request {
    QString url;
    bool headOnly = false;
    long timeoutSeconds = 0;  // 0: only the stall limit applies
    const TInet_Proxyinfo* proxy = nullptr;
};

// One transfer, redirects followed as RedirectAllowed permits; true when it completed with a
// status below 400 (any status with anyStatus).
bool perform(const Request& r, Sink& sink, bool anyStatus) {
    THttpRequest request;
    request.method = r.headOnly ? QByteArray("HEAD") : QByteArray("GET");
    request.url = r.url;
    request.timeoutSeconds = r.timeoutSeconds;
    request.proxy = r.proxy;
    request.maxReplyBytes = kMaxReplyBytes;
    const THttpResult result = sink.memory ? HttpRequest(request, sink.memory)
                                           : HttpRequest(request, sink.device);
    return result.completed && (anyStatus || result.status < 400);
}

}  // namespace

bool RedirectAllowed(const QUrl& from, const QUrl& to) {
    const QString target = to.scheme().toLower();
    if (!to.isValid() || to.host().isEmpty())
        return false;
    // A secure download never continues in the clear.
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return target == QLatin1String("https");
    return target == QLatin1String("http") || target == QLatin1String("https");
}

namespace {

class TInet final : public IInet {
public:
    TInet(const QString& server, const TInet_Proxyinfo* proxy) : FServer(server) {
        if (proxy) {
            FUseProxy = true;
            FProxy = *proxy;
        }
    }

    bool DownloadToStream(const QString& address, QIODevice* target, bool) override {
        if (!target || !target->isWritable())
            return false;
        Sink sink;
        sink.device = target;
        return perform(request(urlFor(address), 0), sink, false);
    }

    bool GetGroupInfo(const QString& userName, qint32 kind, TInet_GroupInfo& info) override {
        QUrl url(urlFor(QString::fromLatin1(kGroupInfoPath)));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("username"), userName);
        query.addQueryItem(QStringLiteral("usertype"), QString::number(kind));
        url.setQuery(query);
        QByteArray reply;
        Sink sink;
        sink.memory = &reply;
        if (!perform(request(url.toString(), 20), sink, false))
            return false;
        const QJsonDocument doc = QJsonDocument::fromJson(reply);
        if (!doc.isObject() || !doc.object().contains(QStringLiteral("groupid")))
            return false;
        const QJsonObject o = doc.object();
        info.groupid = o.value(QStringLiteral("groupid")).toInt(-1);
        info.groupname = o.value(QStringLiteral("groupname")).toString();
        info.webaddress = o.value(QStringLiteral("webaddress")).toString();
        info.pricehost = o.value(QStringLiteral("pricehost")).toString();
        info.username = o.value(QStringLiteral("username")).toString();
        return true;
    }

    bool TestServer(const QString& address, qint32 port) override {
        Sink sink;
        QByteArray ignored;
        sink.memory = &ignored;
        Request r = request(hostUrl(address, port), 10);
        r.headOnly = true;
        return perform(r, sink, true);
    }

    void SetServer(const QString& address, qint32 port, bool useProxy,
                   const TInet_Proxyinfo& proxy) override {
        FServer = port == 80 || port <= 0 ? address
                                          : address + QLatin1Char(':') + QString::number(port);
        FUseProxy = useProxy;
        FProxy = proxy;
    }

    bool TestServerByProxy(const QString& address, qint32 port,
                           const TInet_Proxyinfo& proxy) override {
        Sink sink;
        QByteArray ignored;
        sink.memory = &ignored;
        Request r;
        r.url = hostUrl(address, port);
        r.headOnly = true;
        r.timeoutSeconds = 10;
        r.proxy = &proxy;
        return perform(r, sink, true);
    }

private:
    Request request(const QString& url, long timeout) const {
        Request r;
        r.url = url;
        r.timeoutSeconds = timeout;
        r.proxy = FUseProxy ? &FProxy : nullptr;
        return r;
    }

    QString urlFor(const QString& address) const {
        if (hasScheme(address))
            return address;
        QString base = withScheme(FServer);
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return address.startsWith(QLatin1Char('/')) ? base + address
                                                    : base + QLatin1Char('/') + address;
    }

    static QString hostUrl(const QString& address, qint32 port) {
        QUrl url(withScheme(address));
        if (port > 0 && port != 80)
            url.setPort(port);
        if (url.path().isEmpty())
            url.setPath(QStringLiteral("/"));
        return url.toString();
    }

    QString FServer;
    bool FUseProxy = false;
    TInet_Proxyinfo FProxy;
};

}  // namespace

std::unique_ptr<IInet> CreateInet(quintptr, const QString& serverAddress) {
    return std::make_unique<TInet>(serverAddress, nullptr);
}

std::unique_ptr<IInet> CreateInetEx(quintptr, const QString& serverAddress,
                                    const TInet_Proxyinfo& proxy) {
    return std::make_unique<TInet>(serverAddress, &proxy);
}

bool UnRarFile(const QString& archivePath, const QString& targetFolder) {
    return archive::ExtractArchive(archivePath, targetFolder);
}

bool UnRarFileToFileName(const QString& archivePath, QString& unpackedPath) {
    QStringList files;
    if (!archive::ExtractArchive(archivePath, QFileInfo(archivePath).absolutePath(), nullptr,
                                 &files) ||
        files.isEmpty())
        return false;
    unpackedPath = files.first();
    return true;
}

}  // namespace qv::inet
