// Replies of the object store over a real HTTP connection on 127.0.0.1 (the bucket's host
// under "localhost"): a download, an upload, an existence check and a delete, and the
// checked download of the user's store. The first byte chooses the request and whether the
// rest is the whole HTTP reply or only the body of a reply with the status of the bits 0x30
// (200, 204, 404, 500). A download that fails leaves the caller's stream as it was; one that
// succeeds appends exactly the body.

#include "app/system/user_class.h"
#include "cloud/cloud_file_store.h"
#include "cloud/coop_protocol.h"
#include "fuzz/cloud_support.h"
#include "fuzz/reply_server.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <cstdlib>

using namespace qv::cloud;

namespace {

QByteArray HttpReply(const QByteArray& body, int status)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Reply\r\nContent-Length: " +
           QByteArray::number(status == 204 ? 0 : body.size()) + "\r\nConnection: close\r\n\r\n" +
           (status == 204 ? QByteArray() : body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    static qv::fuzz::TReplyServer server;
    qv::app::TClientSystem& system = qv::fuzz::CloudSystem();
    system.FOssEndpoint = QStringLiteral("localhost:%1").arg(server.Port());
    system.FOssAccessKeyId = QStringLiteral("KEYID0123456789A");
    system.FOssAccessKeySecret = QStringLiteral("secret0123456789012345678901234");
    const QByteArray body = qv::fuzz::Bytes(data + 1, size - 1);
    const bool raw = (data[0] & 0x80) != 0;
    static const int statuses[] = {200, 204, 404, 500};
    const int status = statuses[(data[0] >> 4) & 3];
    server.SetReply(raw ? body : HttpReply(body, status));
    const QString key = QStringLiteral("0d6a1c3e-1111-2222-3333-444455556666");
    const QByteArray before("前");
    QByteArray target = before;
    QBuffer sink(&target);
    sink.open(QIODevice::ReadWrite);
    sink.seek(sink.size());
    switch (data[0] % 5) {
    case 0: {
        TAliyunOss oss(0);
        const int got = oss.GetObject(key, &sink);
        if (got != 200 && target != before) std::abort();
        if (!raw && got == 200 && target != before + body) std::abort();
        break;
    }
    case 1: {
        QByteArray bytes("工程数据");
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        QString md5;
        (void)TAliyunOss(1).PutObject(key, &source, md5);
        break;
    }
    case 2:
        (void)TAliyunOss(2).ObjectExists(key);
        break;
    case 3:
        (void)TAliyunOss(3).DeleteObject(key);
        break;
    default: {
        // The user's store is the object store; the object must match the MD5 it was listed with.
        qv::app::UserClass()->FFileStoreKind = 2;
        const QString md5 = CoopMD5(body);
        const bool ok = StoreDownloadChecked(key, md5, &sink, 0);
        if (!ok && target != before) std::abort();
        if (ok && !raw && target != before + body) std::abort();
        if (ok && !target.startsWith(before)) std::abort();
        break;
    }
    }
    return 0;
}
