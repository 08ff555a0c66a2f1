#include "platform/inet/http_request.h"

#include <QIODevice>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace qv::inet {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureCurl() {
    static CurlGlobal global;
}

struct Sink {
    CURL* curl = nullptr;
    QIODevice* device = nullptr;
    QByteArray* memory = nullptr;
    qint64 limit = 0;
    qint64 written = 0;
    bool failed = false;
};

// The body of a redirect is nobody's data and is dropped.
size_t writeToSink(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = static_cast<qint64>(size * count);
    long status = 0;
    curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) return size * count;
    if (sink->memory) {
        if (sink->written + n > sink->limit) {
            sink->failed = true;
            return 0;
        }
        sink->memory->append(data, n);
        sink->written += n;
        return size * count;
    }
    if (sink->device && sink->device->write(data, n) == n) return size * count;
    sink->failed = true;
    return 0;
}

size_t readFromDevice(char* buffer, size_t size, size_t count, void* user) {
    auto* device = static_cast<QIODevice*>(user);
    const qint64 n = device->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

THttpResult performHop(const THttpRequest& r, const QString& address, Sink& sink, QString& location) {
    THttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("无法建立网络连接");
        return result;
    }
    sink.curl = curl;
    const QByteArray url = QUrl(address).toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, r.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, r.stallSeconds);
    if (r.timeoutSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, r.timeoutSeconds);

    const QByteArray method = r.method.toUpper();
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    } else if (method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        if (r.upload) {
            r.upload->seek(0);
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromDevice);
            curl_easy_setopt(curl, CURLOPT_READDATA, r.upload);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.upload->size()));
        }
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    // A PUT without a device sends its body through a buffer device of its own.
    QByteArray bodyCopy;
    std::unique_ptr<QIODevice> bodyDevice;
    if (method == "PUT" && !r.upload) {
        struct TBody : QIODevice {
            explicit TBody(const QByteArray& b) : bytes(b) { open(QIODevice::ReadOnly); }
            qint64 readData(char* data, qint64 max) override {
                const qint64 n = std::min<qint64>(max, bytes.size() - pos);
                memcpy(data, bytes.constData() + pos, static_cast<size_t>(n));
                pos += n;
                return n;
            }
            qint64 writeData(const char*, qint64) override { return -1; }
            qint64 size() const override { return bytes.size(); }
            QByteArray bytes;
            qint64 pos = 0;
        };
        bodyDevice = std::make_unique<TBody>(r.body);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromDevice);
        curl_easy_setopt(curl, CURLOPT_READDATA, bodyDevice.get());
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }

    curl_slist* headers = nullptr;
    for (const QByteArray& h : r.headers) headers = curl_slist_append(headers, h.constData());
    // libcurl adds "Expect: 100-continue" to uploads; the services answer without it.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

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
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    char* target = nullptr;
    if (rc == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target)
        location = QString::fromUtf8(target);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (sink.failed) {
        result.error = sink.memory ? QStringLiteral("服务器的回复过长") : QStringLiteral("写入下载数据失败");
    } else if (rc != CURLE_OK) {
        result.error = QString::fromUtf8(curl_easy_strerror(rc));
    } else if (result.status == 0) {
        result.error = QStringLiteral("服务器没有回复");
    } else {
        result.completed = true;
    }
    return result;
}

THttpResult perform(const THttpRequest& r, Sink& sink) {
    ensureCurl();
    const QByteArray method = r.method.toUpper();
    const bool follow = method == "GET" || method == "HEAD";
    QString address = r.url;
    for (int hops = 0;; ++hops) {
        QString location;
        THttpResult result = performHop(r, address, sink, location);
        if (!result.completed || !follow || result.status < 300 || result.status >= 400 ||
            location.isEmpty())
            return result;
        if (hops >= r.maxRedirects || !RedirectAllowed(QUrl(address), QUrl(location))) {
            result.completed = false;
            result.error = QStringLiteral("不允许的重定向：%1").arg(location);
            return result;
        }
        address = location;
    }
}

}  // namespace

THttpResult HttpRequest(const THttpRequest& request, QByteArray* reply) {
    Sink sink;
    sink.memory = reply;
    sink.limit = request.maxReplyBytes;
    return perform(request, sink);
}

THttpResult HttpRequest(const THttpRequest& request, QIODevice* sink) {
    Sink s;
    s.device = sink;
    return perform(request, s);
}

}  // namespace qv::inet
