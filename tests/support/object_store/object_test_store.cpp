/*
 * Answers object-store requests from an in-memory table keyed "bucket/key". Each request passes
 * through answer(), which recomputes the signature, then looks for an injected fault, and then
 * stores, returns or removes the object. Tests reach the same tables through the put, has and fail
 * calls, so a mutex guards them against the server's threads.
 */
#include "tests/support/object_store/object_test_store.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QMutexLocker>

namespace qv::testing {

QString ExpectedOssSignature(const QString& verb, const QString& md5, const QString& type,
                             const QString& date, const QString& bucket, const QString& key,
                             const QString& secret) {
    // With no digest and no type, a GET of "k" in "b" signs "GET", two empty lines, the date and
    // "/b/k". Empty fields keep their line break.
    const QByteArray text = (verb + u'\n' + md5 + u'\n' + type + u'\n' + date + u'\n' + u'/' + bucket +
                             u'/' + key).toUtf8();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text, secret.toUtf8(), QCryptographicHash::Sha1).toBase64());
}

// The handler captures this. The server is the last member, so the tables and mutex exist before
// it starts and outlive it.
ObjectTestStore::ObjectTestStore(const QString& keyId, const QString& secret)
    // A store serves several transfers at once, as the program keeps several in flight.
    : fKeyId(keyId), fSecret(secret), fServer([this](const HttpRequest& r) { return answer(r); }, 8) {}

QString ObjectTestStore::endpoint() const {
    return QStringLiteral("localhost:%1").arg(const_cast<HttpServer&>(fServer).port());
}

void ObjectTestStore::putObject(const QString& bucket, const QString& key, const QByteArray& bytes) {
    QMutexLocker lock(&fMutex);
    fObjects.insert(bucket + u'/' + key, bytes);
}

bool ObjectTestStore::hasObject(const QString& bucket, const QString& key) {
    QMutexLocker lock(&fMutex);
    return fObjects.contains(bucket + u'/' + key);
}

QByteArray ObjectTestStore::object(const QString& bucket, const QString& key) {
    QMutexLocker lock(&fMutex);
    return fObjects.value(bucket + u'/' + key);
}

// Keyed without the bucket, so the fault hits that key in every bucket; a second call for it
// replaces the first.
void ObjectTestStore::failKey(const QString& key, int status, const QByteArray& body) {
    QMutexLocker lock(&fMutex);
    fFaults.insert(key, HttpReply{status, body, {}});
}

void ObjectTestStore::failPutOf(const QByteArray& content, int status) {
    QMutexLocker lock(&fMutex);
    fPutFaults.insert(content, status);
}

HttpReply ObjectTestStore::answer(const HttpRequest& r) {
    const QString host = QString::fromLatin1(r.header("Host"));
    // Host "b1.localhost:8080" gives bucket "b1", and path "/dir/a.txt" gives key "dir/a.txt".
    const QString bucket = host.section(u'.', 0, 0);
    const QString key = QString::fromUtf8(r.path().mid(1));
    const QString date = QString::fromLatin1(r.header("Date"));
    const QString md5 = QString::fromLatin1(r.header("Content-Md5"));
    // Other methods are signed with an empty type, whatever header they carry.
    const QString type = r.method == "PUT" ? QString::fromLatin1(r.header("Content-Type")) : QString();
    const QString expected = QStringLiteral("OSS %1:%2").arg(
        fKeyId, ExpectedOssSignature(QString::fromLatin1(r.method), md5, type, date, bucket, key, fSecret));
    // Comes before the faults, so a badly signed request gets 403 even for a key set to fail.
    if (QString::fromLatin1(r.header("Authorization")) != expected) return {403, "SignatureDoesNotMatch", {}};
    // Hashed before the lock: transfers served at once hash at once.
    const QByteArray digest =
        r.method == "PUT" ? QCryptographicHash::hash(r.body, QCryptographicHash::Md5).toBase64() : QByteArray();
    QMutexLocker lock(&fMutex);
    if (fFaults.contains(key)) return fFaults.value(key);
    const QString name = bucket + u'/' + key;
    if (r.method == "PUT") {
        // Nothing is stored on this path, so an earlier object under the name survives.
        if (fPutFaults.contains(r.body)) return {fPutFaults.value(r.body), {}, {}};
        if (!md5.isEmpty() && md5.toLatin1() != digest) return {400, "InvalidDigest", {}};
        fObjects.insert(name, r.body);
        return {200, {}, {}};
    }
    if (r.method == "GET")
        return fObjects.contains(name) ? HttpReply{200, fObjects.value(name), {}} : HttpReply{404, "NoSuchKey", {}};
    if (r.method == "HEAD") return {fObjects.contains(name) ? 200 : 404, {}, {}};
    if (r.method == "DELETE") {
        // Removing an absent key is answered the same way as removing a present one.
        fObjects.remove(name);
        return {fDelete200 ? 200 : 204, {}, {}};
    }
    return {405, {}, {}};
}

}  // namespace qv::testing
