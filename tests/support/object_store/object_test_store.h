#pragma once
// An object store on 127.0.0.1 for the cloud tests: buckets in memory, addressed by the Host
// "<bucket>.localhost:<port>" (which libcurl resolves to the loopback), every request's
// signature checked with the store's key pair, and faults injected per key.

#include "tests/support/http_server/http_test_server.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace qv::testing {

class ObjectTestStore {
public:
    ObjectTestStore(const QString& keyId, const QString& secret);

    // "localhost:<port>", the endpoint setting that reaches the store.
    QString endpoint() const;
    QList<HttpRequest> requests() { return fServer.requests(); }

    void putObject(const QString& bucket, const QString& key, const QByteArray& bytes);
    bool hasObject(const QString& bucket, const QString& key);
    QByteArray object(const QString& bucket, const QString& key);

    // Faults: every request for the key gets this status (and this body); a delete answers
    // 200 instead of 204.
    void failKey(const QString& key, int status, const QByteArray& body = {});
    // A put whose content is these bytes gets this status (the key is chosen by the client).
    void failPutOf(const QByteArray& content, int status);
    void answerDeleteWith200(bool value) { fDelete200 = value; }

private:
    HttpReply answer(const HttpRequest& request);

    QString fKeyId;
    QString fSecret;
    QMutex fMutex;
    QHash<QString, QByteArray> fObjects;  // "bucket/key"
    QHash<QString, HttpReply> fFaults;
    QHash<QByteArray, int> fPutFaults;
    bool fDelete200 = false;
    HttpServer fServer;
};

// The signature the store expects, computed independently of the program's code.
QString ExpectedOssSignature(const QString& verb, const QString& md5, const QString& type,
                             const QString& date, const QString& bucket, const QString& key,
                             const QString& secret);

}  // namespace qv::testing
