// Interim store-neutral operations for the GridFS store only, until the object-storage client
// and the wrappers over both stores replace this file.

#include "cloud/cloud_file_store.h"

#include "app/user_class.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"

#include <QBuffer>

namespace qv::cloud {

namespace {
TCoopAccount account() {
    app::TUserClass* user = CoopUser();
    return user ? ReadCoopAccount(*user) : TCoopAccount{};
}
void refuseNoStore(const TCoopAccount& a, const char* message) {
    if (a.JointStoreKind == 0) throw ECoopError(message);
}
}  // namespace

bool StoreUploadFile(const QString& key, QIODevice* stream, QString& md5, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建本地存储错误");
    if (a.JointStoreKind != 1) return false;
    QString out;
    if (TMongodbOss(bucketKind, a.JointStorePort, a.JointStoreHost).PutObject(key, stream, out) != 200) return false;
    md5 = out;
    return true;
}

bool StoreDownloadChecked(const QString& key, const QString& expectedMd5, QIODevice* stream, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建本地存储错误");
    if (a.JointStoreKind != 1 || !stream) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (TMongodbOss(bucketKind, a.JointStorePort, a.JointStoreHost).GetObject(key, &buffer) != 200) return false;
    if (CoopMD5(bytes).compare(expectedMd5, Qt::CaseInsensitive) != 0) return false;
    return stream->write(bytes) == bytes.size();
}

bool StoreDownloadFile(const QString& key, QIODevice* stream, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建本地存储错误");
    if (a.JointStoreKind != 1) return false;
    return TMongodbOss(bucketKind, a.JointStorePort, a.JointStoreHost).GetObject(key, stream) == 200;
}

bool StoreDeleteFile(const QString& key, int bucketKind) {
    const TCoopAccount a = account();
    refuseNoStore(a, "创建存储失败");
    if (a.JointStoreKind != 1) return false;
    return TMongodbOss(bucketKind, a.JointStorePort, a.JointStoreHost).DeleteObject(key) == 200;
}

}  // namespace qv::cloud
