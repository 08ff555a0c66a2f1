// Object storage over signed HTTP requests (the store of storage kind 2).

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "cloud/cloud_file_store.h"
#include "cloud/cloud_oss_signing.h"
#include "cloud/coop_account.h"
#include "platform/inet/http_request.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QIODevice>
#include <QTemporaryFile>

namespace qv::cloud {

namespace {

// Objects are whole projects and node streams; a transfer may run long, a stall ends it.
constexpr long kOssTimeoutSeconds = 5184000;

struct TEndpoint {
    QString scheme = QStringLiteral("http");
    QString host;
};

TEndpoint endpointSetting() {
    TEndpoint e;
    const app::TClientSystem* system = CoopSystem();
    QString host = system ? system->FOssEndpoint.trimmed() : QString();
    if (host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        e.scheme = QStringLiteral("https");
        host = host.mid(8);
    } else if (host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        host = host.mid(7);
    }
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    e.host = host;
    return e;
}

QByteArray md5Of(QIODevice* stream) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    stream->seek(0);
    hash.addData(stream);
    stream->seek(0);
    return hash.result();
}

}  // namespace

TAliyunOss::TAliyunOss(int bucketKind) : EndpointHost(endpointSetting().host) {
    // Object storage takes any kind; unknown kinds use the first bucket.
    Bucket = bucketKind >= 0 && bucketKind <= 3 ? BucketOfKind(bucketKind) : BucketOfKind(0);
}

namespace {

struct TOssCall {
    QByteArray verb;
    QString contentMd5;
    QString contentType;
};

struct TOssTarget {
    QString scheme, bucket, host, keyId, secret;
};

inet::THttpRequest signedRequest(const TOssTarget& t, const TOssCall& call, const QString& key) {
    const QString date = OssDateText(QDateTime::currentDateTimeUtc());
    const QString signature = OssSignature(QString::fromLatin1(call.verb), call.contentMd5, call.contentType,
                                           date, t.bucket, key, t.secret);
    inet::THttpRequest r;
    r.method = call.verb;
    r.url = QStringLiteral("%1://%2.%3/%4").arg(t.scheme, t.bucket, t.host, key);
    r.headers.append(QStringLiteral("Host:%1.%2").arg(t.bucket, t.host).toUtf8());
    r.headers.append(QStringLiteral("Date:%1").arg(date).toUtf8());
    r.headers.append(QStringLiteral("Authorization:OSS %1:%2").arg(t.keyId, signature).toUtf8());
    r.timeoutSeconds = kOssTimeoutSeconds;
    r.maxRedirects = 0;
    return r;
}

// The settings as they are now: the object's own calls read them on every request.
inet::THttpRequest signedRequest(const TAliyunOss& oss, const TOssCall& call, const QString& key) {
    const app::TClientSystem* system = CoopSystem();
    return signedRequest(TOssTarget{endpointSetting().scheme, oss.Bucket, oss.EndpointHost,
                                    system ? system->FOssAccessKeyId : QString(),
                                    system ? system->FOssAccessKeySecret : QString()},
                         call, key);
}

TOssTarget targetOf(const TElementStore& s) {
    return {s.Scheme, s.Bucket, s.EndpointHost, s.KeyId, s.Secret};
}

}  // namespace

int TAliyunOss::PutObject(const QString& key, QIODevice* stream, QString& md5) {
    if (!stream || !IsPlainStoreKey(key)) return -1;
    const QByteArray digest = md5Of(stream);
    const TOssCall call{"PUT", QString::fromLatin1(digest.toBase64()),
                        QStringLiteral("application/octet-stream")};
    inet::THttpRequest r = signedRequest(*this, call, key);
    r.headers.prepend(QStringLiteral("Content-Md5:%1").arg(call.contentMd5).toUtf8());
    r.headers.prepend(QByteArray("Content-Type: application/octet-stream"));
    r.headers.prepend(QStringLiteral("Content-Length:%1").arg(stream->size()).toUtf8());
    r.upload = stream;
    QByteArray ignored;
    const inet::THttpResult result = inet::HttpRequest(r, &ignored);
    stream->seek(0);
    if (!result.completed) return -1;
    md5 = QString::fromLatin1(digest.toHex()).toUpper();
    return static_cast<int>(result.status);
}

int TAliyunOss::GetObject(const QString& key, QIODevice* stream) {
    if (!stream || !IsPlainStoreKey(key)) return -1;
    // The object reaches the caller's stream only when it arrived whole.
    QTemporaryFile buffer;
    if (!buffer.open()) return -1;
    const inet::THttpResult result = inet::HttpRequest(signedRequest(*this, {"GET", {}, {}}, key), &buffer);
    if (!result.completed) return -1;
    if (result.status == 200) {
        buffer.seek(0);
        char chunk[65536];
        for (qint64 n; (n = buffer.read(chunk, sizeof chunk)) > 0;)
            if (stream->write(chunk, n) != n) return -1;
    }
    return static_cast<int>(result.status);
}

int OssPutBytes(const TElementStore& store, const QString& key, const QByteArray& bytes, const QByteArray& md5Digest) {
    if (!IsPlainStoreKey(key) || md5Digest.size() != 16) return -1;
    const TOssCall call{"PUT", QString::fromLatin1(md5Digest.toBase64()),
                        QStringLiteral("application/octet-stream")};
    inet::THttpRequest r = signedRequest(targetOf(store), call, key);
    r.headers.prepend(QStringLiteral("Content-Md5:%1").arg(call.contentMd5).toUtf8());
    r.headers.prepend(QByteArray("Content-Type: application/octet-stream"));
    r.headers.prepend(QStringLiteral("Content-Length:%1").arg(bytes.size()).toUtf8());
    r.body = bytes;
    QByteArray ignored;
    const inet::THttpResult result = inet::HttpRequest(r, &ignored);
    return result.completed ? static_cast<int>(result.status) : -1;
}

namespace {

// Appends what arrives to a byte array and hashes it on the way.
class THashingSink : public QIODevice {
public:
    explicit THashingSink(QByteArray& bytes) : fBytes(bytes), fHash(QCryptographicHash::Md5) {
        open(QIODevice::WriteOnly);
    }
    QByteArray digest() const { return fHash.result(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override {
        fBytes.append(data, n);
        fHash.addData(QByteArrayView(data, n));
        return n;
    }

private:
    QByteArray& fBytes;
    QCryptographicHash fHash;
};

}  // namespace

int OssGetBytes(const TElementStore& store, const QString& key, QByteArray& bytes, QByteArray& md5Digest) {
    bytes.clear();
    md5Digest.clear();
    if (!IsPlainStoreKey(key)) return -1;
    QByteArray received;
    THashingSink sink(received);
    const inet::THttpResult result = inet::HttpRequest(signedRequest(targetOf(store), {"GET", {}, {}}, key), &sink);
    if (!result.completed) return -1;
    if (result.status == 200) {
        bytes = std::move(received);
        md5Digest = sink.digest();
    }
    return static_cast<int>(result.status);
}

TElementStore ElementStoreOfProfile(int bucketKind) {
    TElementStore s;
    const app::TUserClass* user = CoopUser();
    const TCoopAccount a = user ? ReadCoopAccount(*user) : TCoopAccount{};
    s.StoreKind = a.JointStoreKind;
    s.BucketKind = bucketKind;
    s.Port = a.JointStorePort;
    s.Host = a.JointStoreHost;
    const TAliyunOss oss(bucketKind);
    const app::TClientSystem* system = CoopSystem();
    s.Scheme = endpointSetting().scheme;
    s.Bucket = oss.Bucket;
    s.EndpointHost = oss.EndpointHost;
    s.KeyId = system ? system->FOssAccessKeyId : QString();
    s.Secret = system ? system->FOssAccessKeySecret : QString();
    return s;
}

int TAliyunOss::DeleteObject(const QString& key) {
    if (!IsPlainStoreKey(key)) return -1;
    QByteArray ignored;
    const inet::THttpResult result = inet::HttpRequest(signedRequest(*this, {"DELETE", {}, {}}, key), &ignored);
    return result.completed && result.status == 204 ? 200 : -1;
}

bool TAliyunOss::ObjectExists(const QString& key) {
    if (!IsPlainStoreKey(key)) return false;
    QByteArray ignored;
    const inet::THttpResult result = inet::HttpRequest(signedRequest(*this, {"HEAD", {}, {}}, key), &ignored);
    return result.completed && result.status == 200;
}

}  // namespace qv::cloud
