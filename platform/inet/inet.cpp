#include "platform/inet/inet.h"

#include "platform/archive/archive.h"

#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <curl/curl.h>

namespace qv::inet {

const char* const kGroupInfoPath = "/quantiva/exe/exe_getgroupinfo.php";

namespace {

// Replies that are parsed in memory are small; anything larger is no reply of ours.
constexpr qsizetype kMaxReplyBytes = 1 << 20;

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureCurl() {
    static CurlGlobal global;
}

struct Sink {
    QIODevice* device = nullptr;
    QByteArray* memory = nullptr;
    bool failed = false;
};

size_t writeToSink(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = static_cast<qint64>(size * count);
    if (sink->memory) {
        if (sink->memory->size() + n > kMaxReplyBytes) {
            sink->failed = true;
            return 0;
        }
        sink->memory->append(data, n);
        return size * count;
    }
    if (sink->device && sink->device->write(data, n) == n)
        return size * count;
    sink->failed = true;
    return 0;
}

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

constexpr int kMaxRedirects = 5;

// The sink of one hop: the body of a redirect is nobody's data and is dropped.
struct Hop {
    CURL* curl = nullptr;
    Sink* sink = nullptr;
};

size_t writeHop(char* data, size_t size, size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    long status = 0;
    curl_easy_getinfo(hop->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400)
        return size * count;
    return writeToSink(data, size, count, hop->sink);
}

// One request without following redirects; status 0 when it failed. A redirect's target
// (absolute) comes back in location.
long performHop(const Request& r, const QString& address, Sink& sink, QString& location) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return 0;
    const QByteArray url = QUrl(address).toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // A transfer that delivers nothing for 30 seconds is dead.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    if (r.timeoutSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, r.timeoutSeconds);
    if (r.headOnly)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    Hop hop{curl, &sink};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeHop);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &hop);
    QByteArray proxy, user, password;
    if (r.proxy && !r.proxy->host.isEmpty()) {
        proxy = (r.proxy->host + QLatin1Char(':') + QString::number(r.proxy->port)).toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        if (!r.proxy->username.isEmpty()) {
            user = r.proxy->username.toUtf8();
            password = r.proxy->password.toUtf8();
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, password.constData());
        }
    } else {
        // Without a configured proxy the client goes direct, whatever the environment says.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* target = nullptr;
    if (rc == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK &&
        target)
        location = QString::fromUtf8(target);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK && !sink.failed ? status : 0;
}

// One transfer, redirects followed as RedirectAllowed permits; true when it completed with a
// status below 400 (any status with anyStatus).
bool perform(const Request& r, Sink& sink, bool anyStatus) {
    ensureCurl();
    QString address = r.url;
    for (int hops = 0;; ++hops) {
        QString location;
        const long status = performHop(r, address, sink, location);
        if (status == 0)
            return false;
        if (status < 300 || status >= 400 || location.isEmpty())
            return anyStatus || status < 400;
        if (hops == kMaxRedirects || !RedirectAllowed(QUrl(address), QUrl(location)))
            return false;
        address = location;
    }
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
