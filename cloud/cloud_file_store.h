#pragma once
// The user's cloud file store: object storage over signed HTTP requests, or a GridFS store,
// chosen per user at sign-in. Both answer put, get, delete (and object storage exists) with
// 200 for success and otherwise the HTTP status or -1; the store-neutral wrappers pick the
// store from the user profile. Downloads reach the caller's stream only when whole.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace qv::cloud {

// Bucket by kind: 0 "yolv", 1 "yolv-sharedir", 2 "yolv-web", 3 "yolv-zj".
QString BucketOfKind(int kind);

// Object storage. Endpoint, access key id and secret are settings of the system object.
class TAliyunOss {
public:
    explicit TAliyunOss(int bucketKind);
    // The upper-case hexadecimal MD5 of the whole stream into md5; the HTTP status or -1.
    int PutObject(const QString& key, QIODevice* stream, QString& md5);
    // Appends the object at the stream's position; the HTTP status or -1.
    int GetObject(const QString& key, QIODevice* stream);
    int DeleteObject(const QString& key);  // 200 when the service answered 204, else -1
    bool ObjectExists(const QString& key);

    QString Bucket;
    QString EndpointHost;
};

// One GridFS connection (database "nrvyun", bucket by kind 0 to 3).
class TMongoFS {
public:
    explicit TMongoFS(int bucketKind);
    ~TMongoFS();
    TMongoFS(const TMongoFS&) = delete;
    TMongoFS& operator=(const TMongoFS&) = delete;

    void SetConnected(bool value);
    bool Connected() const { return fConnected; }
    // Stream positioned at 0 afterwards on success.
    bool ReadToStream(QIODevice* stream, const QString& name);
    // The upper-case hexadecimal MD5 of the stream into md5.
    bool WriteFromStream(QIODevice* stream, const QString& name, QString& md5);
    bool Remove(const QString& name);

    int Port = 27017;
    QString Host = QStringLiteral("127.0.0.1");
    QString Database = QStringLiteral("nrvyun");
    QString Bucket;
    std::function<void(TMongoFS*)> OnConnectedChange;

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
    bool fConnected = false;
};

// The GridFS store facade: every operation disconnects, connects and runs; 200 or -1.
class TMongodbOss {
public:
    TMongodbOss(int bucketKind, int port, const QString& host);
    int PutObject(const QString& key, QIODevice* stream, QString& md5);
    int GetObject(const QString& key, QIODevice* stream);
    int DeleteObject(const QString& key);

private:
    TMongoFS fFs;
};

// Store-neutral operations over the store of the signed-in user's profile. Storage kind 0
// (no store) raises ECoopError ("创建本地存储错误", for deletes "创建存储失败"); other
// unknown kinds give false.
bool StoreUploadFile(const QString& key, QIODevice* stream, QString& md5, int bucketKind);
bool StoreDownloadChecked(const QString& key, const QString& expectedMd5, QIODevice* stream, int bucketKind);
bool StoreDownloadFile(const QString& key, QIODevice* stream, int bucketKind);
// The store of the signed-in user's profile as the element transfers of one walk use it: read
// once on the walk's own thread, so that transfers on worker threads never touch the profile
// or the system object while the walk's thread goes on (it lets the program's events run).
struct TElementStore {
    int StoreKind = 0;
    int BucketKind = 0;
    QString Scheme, Bucket, EndpointHost, KeyId, Secret;  // object storage
    int Port = 0;                                          // GridFS
    QString Host;
};
TElementStore ElementStoreOfProfile(int bucketKind);
// The element forms of the walks: the bytes of one element in memory, their upper-case
// hexadecimal MD5 known (put) or checked while they arrive (get), so no element is read or
// hashed twice. A get fills bytes only when the object came whole and matches. Each call makes
// its own connection, so several may run at once. Storage kind 0 raises ECoopError
// ("创建本地存储错误") as the stream forms do.
bool StoreUploadBytes(const TElementStore& store, const QString& key, const QByteArray& bytes, const QString& md5);
bool StoreDownloadCheckedBytes(const TElementStore& store, const QString& key, const QString& expectedMd5,
                               QByteArray& bytes);
// The object-storage requests of those forms: the HTTP status or -1.
int OssPutBytes(const TElementStore& store, const QString& key, const QByteArray& bytes, const QByteArray& md5Digest);
int OssGetBytes(const TElementStore& store, const QString& key, QByteArray& bytes, QByteArray& md5Digest);
bool StoreDeleteFile(const QString& key, int bucketKind);

// A key enters a URL, a string to sign or a store name only as a plain name: letters,
// digits, "-", "_" and ".".
bool IsPlainStoreKey(const QString& key);

}  // namespace qv::cloud
