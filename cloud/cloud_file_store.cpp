// The store-neutral operations: the store of the signed-in user's profile, made for one call.

#include "cloud/cloud_file_store.h"

#include "app/system/user_class.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTemporaryFile>

namespace qv::cloud {

namespace {

enum TStoreKind { skNone = 0, skGridFs = 1, skObjectStorage = 2 };

TCoopAccount account() {
    app::TUserClass* user = CoopUser();
    return user ? ReadCoopAccount(*user) : TCoopAccount{};
}

void refuseNoStore(const TCoopAccount& a, const char* message) {
    if (a.JointStoreKind == skNone) throw ECoopError(message);
}

// Copies the whole buffer to the caller's stream at its position.
bool deliver(QIODevice& buffer, QIODevice* stream) {
    buffer.seek(0);
    char chunk[65536];
    for (qint64 n; (n = buffer.read(chunk, sizeof chunk)) > 0;)
        if (stream->write(chunk, n) != n) return false;
    return true;
}

}  // namespace

bool StoreUploadFile(const QString& key, QIODevice* stream, QString& md5, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建本地存储错误");
    QString out;
    int result = -1;
    if (a.JointStoreKind == skGridFs)
        result = TMongodbOss(bucketKind, a.JointStorePort, a.JointStoreHost).PutObject(key, stream, out);
    else if (a.JointStoreKind == skObjectStorage)
        result = TAliyunOss(bucketKind).PutObject(key, stream, out);
    else
        return false;
    if (result != 200) return false;
    md5 = out;
    return true;
}

namespace {

// The object of the profile's store into buffer (a temporary file): true when the store
// answered 200. Nothing reaches the caller's stream here.
bool fetchWhole(const TCoopAccount& a, const QString& key, int bucketKind, QTemporaryFile& buffer) {
    if (a.JointStoreKind != skGridFs && a.JointStoreKind != skObjectStorage) return false;
    if (!buffer.open()) return false;
    const int result = a.JointStoreKind == skGridFs
                           ? TMongodbOss(bucketKind, a.JointStorePort, a.JointStoreHost).GetObject(key, &buffer)
                           : TAliyunOss(bucketKind).GetObject(key, &buffer);
    return result == 200;
}

}  // namespace

bool StoreDownloadChecked(const QString& key, const QString& expectedMd5, QIODevice* stream, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建本地存储错误");
    // The bytes reach the caller's stream only when whole and matching; the GridFS store is
    // checked too, though only object storage used to be.
    QTemporaryFile buffer;
    if (!stream || !fetchWhole(a, key, bucketKind, buffer)) return false;
    buffer.seek(0);
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&buffer);
    if (QString::fromLatin1(hash.result().toHex()).compare(expectedMd5, Qt::CaseInsensitive) != 0) return false;
    return deliver(buffer, stream);
}

bool StoreDownloadFile(const QString& key, QIODevice* stream, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建本地存储错误");
    QTemporaryFile buffer;
    return stream && fetchWhole(a, key, bucketKind, buffer) && deliver(buffer, stream);
}

bool StoreUploadBytes(const TElementStore& store, const QString& key, const QByteArray& bytes, const QString& md5) {
    if (store.StoreKind == skNone) throw ECoopError("创建本地存储错误");
    if (store.StoreKind == skObjectStorage)
        return OssPutBytes(store, key, bytes, QByteArray::fromHex(md5.toLatin1())) == 200;
    if (store.StoreKind != skGridFs) return false;
    // The GridFS store reads a stream and tells the MD5 it stored.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QString stored;
    return TMongodbOss(store.BucketKind, store.Port, store.Host).PutObject(key, &buffer, stored) == 200 &&
           stored.compare(md5, Qt::CaseInsensitive) == 0;
}

bool StoreDownloadCheckedBytes(const TElementStore& store, const QString& key, const QString& expectedMd5,
                               QByteArray& bytes) {
    bytes.clear();
    if (store.StoreKind == skNone) throw ECoopError("创建本地存储错误");
    QByteArray received, digest;
    if (store.StoreKind == skObjectStorage) {
        if (OssGetBytes(store, key, received, digest) != 200) return false;
    } else if (store.StoreKind == skGridFs) {
        QBuffer buffer(&received);
        buffer.open(QIODevice::WriteOnly);
        if (TMongodbOss(store.BucketKind, store.Port, store.Host).GetObject(key, &buffer) != 200) return false;
        buffer.close();
        digest = QCryptographicHash::hash(received, QCryptographicHash::Md5);
    } else {
        return false;
    }
    if (QString::fromLatin1(digest.toHex()).compare(expectedMd5, Qt::CaseInsensitive) != 0) return false;
    bytes = std::move(received);
    return true;
}

bool StoreDeleteFile(const QString& key, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建存储失败");
    if (a.JointStoreKind == skGridFs)
        return TMongodbOss(bucketKind, a.JointStorePort, a.JointStoreHost).DeleteObject(key) == 200;
    if (a.JointStoreKind == skObjectStorage) {
        TAliyunOss oss(bucketKind);
        return oss.DeleteObject(key) == 200 || (IsPlainStoreKey(key) && !oss.ObjectExists(key));
    }
    return false;
}

}  // namespace qv::cloud
