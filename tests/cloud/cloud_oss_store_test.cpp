/*
 * Checks the object-store client and its signing, first on fixed inputs without a store, then
 * through real requests to a test store. The fixture gives the system object the store's endpoint
 * and key pair, from which TAliyunOss signs its requests. The transfers are checked from both
 * sides, by the code the client returns and by the requests and objects the store has kept.
 */
#include "cloud/cloud_file_store.h"
#include "cloud/cloud_oss_signing.h"
#include "cloud_fixture.h"
#include "tests/support/object_store/object_test_store.h"

#include <QBuffer>
#include <QCryptographicHash>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::ExpectedOssSignature;
using qv::testing::ObjectTestStore;

namespace {

class CloudOssTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FOssEndpoint = store.endpoint();
        system->FOssAccessKeyId = QStringLiteral("KEYID0123456789A");
        system->FOssAccessKeySecret = QStringLiteral("secret0123456789012345678901234");
    }
    // Must hold the same key pair as SetUp gives the system object. With different secrets the
    // signatures disagree and the store answers 403, as a test below shows.
    ObjectTestStore store{QStringLiteral("KEYID0123456789A"), QStringLiteral("secret0123456789012345678901234")};
};

}  // namespace

TEST(CloudOssSigning, DateAndSignatureOfAFixedMoment) {
    const QDateTime when(QDate(2024, 3, 5), QTime(8, 9, 10), Qt::UTC);
    EXPECT_EQ(OssDateText(when), QStringLiteral("Tue, 05 Mar 2024 08:09:10 GMT"));
    // Five parts joined by line feeds: method, MD5, content type, date and resource. The resource
    // is the bucket and the key, each with a slash before it, here "/yolv/k1".
    EXPECT_EQ(OssStringToSign("PUT", "bWQ1", "application/octet-stream", OssDateText(when), "yolv", "k1"),
              QStringLiteral("PUT\nbWQ1\napplication/octet-stream\nTue, 05 Mar 2024 08:09:10 GMT\n/yolv/k1"));
    // Compared with the test store's own calculation, the same one that gives the expected value
    // for a request's signature.
    EXPECT_EQ(OssSignature("GET", "", "", OssDateText(when), "yolv", "k1", "s"),
              ExpectedOssSignature("GET", "", "", OssDateText(when), "yolv", "k1", "s"));
    // The kind chooses the bucket: 3 gives "yolv-zj", and 7 gives "yolv", the bucket that kind 0
    // uses in the next tests.
    EXPECT_EQ(BucketOfKind(3), QStringLiteral("yolv-zj"));
    EXPECT_EQ(TAliyunOss(7).Bucket, QStringLiteral("yolv"));
}

TEST(CloudOssSigning, KeysArePlainNames) {
    for (const char* key : {"0d6a1c3e-1111-2222-3333-444455556666", "a.b_c-d"})
        EXPECT_TRUE(IsPlainStoreKey(QString::fromLatin1(key))) << key;
    // These would change the path or the query of the address, or would need escaping. A dot is
    // allowed within a name, but ".." and the empty key are refused.
    for (const char* key : {"", "..", "a/b", "a?b", "a b", "a%2F", "密钥"})
        EXPECT_FALSE(IsPlainStoreKey(QString::fromUtf8(key))) << key;
}

TEST_F(CloudOssTest, PutGetExistsAndDeleteAgainstTheStore) {
    QByteArray bytes("工程数据");
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QString md5;
    TAliyunOss oss(0);
    ASSERT_EQ(oss.PutObject(QStringLiteral("key-1"), &source, md5), 200);
    // The client hands back the MD5 as upper-case hex, while the Content-Md5 header carries the
    // same digest in Base64.
    EXPECT_EQ(md5, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper());
    EXPECT_EQ(store.object(QStringLiteral("yolv"), QStringLiteral("key-1")), bytes);
    const auto put = store.requests().last();
    // The HTTP layer puts Host at the head of the request; the others keep their order.
    QStringList order;
    for (const auto& h : put.headers)
        if (h.first != "Host") order << QString::fromLatin1(h.first);
    // The five headers must stand together in this order. Others that the HTTP layer adds before
    // or after them are not looked at.
    const QStringList wanted{"Content-Length", "Content-Type", "Content-Md5", "Date", "Authorization"};
    EXPECT_EQ(order.mid(order.indexOf("Content-Length"), 5), wanted);
    // The bucket is part of the host name, not of the path.
    EXPECT_EQ(put.header("Host"), ("yolv." + store.endpoint()).toLatin1());

    QByteArray target("前");
    QBuffer sink(&target);
    sink.open(QIODevice::ReadWrite);
    // Opening for reading and writing leaves the position at 0, so without this seek the download
    // would overwrite the first bytes instead of following them.
    sink.seek(sink.size());
    EXPECT_EQ(oss.GetObject(QStringLiteral("key-1"), &sink), 200);
    EXPECT_EQ(target, QByteArray("前") + bytes) << "appended at the stream's position";
    EXPECT_TRUE(oss.ObjectExists(QStringLiteral("key-1")));
    // The client returns 200 for a successful delete, although the store's own answer for it is
    // 204.
    EXPECT_EQ(oss.DeleteObject(QStringLiteral("key-1")), 200);
    EXPECT_FALSE(oss.ObjectExists(QStringLiteral("key-1")));
    EXPECT_EQ(oss.GetObject(QStringLiteral("key-1"), &sink), 404);
}

TEST_F(CloudOssTest, EmptyPutsWrongSecretsAndRefusedKeys) {
    QByteArray none;
    QBuffer empty(&none);
    empty.open(QIODevice::ReadOnly);
    QString md5;
    TAliyunOss oss(2);
    ASSERT_EQ(oss.PutObject(QStringLiteral("empty"), &empty, md5), 200);
    const auto put = store.requests().last();
    // An upload without content still sends its length, 0, and the MD5 of no bytes.
    EXPECT_EQ(put.header("Content-Length"), "0");
    EXPECT_EQ(put.header("Content-Md5"), QCryptographicHash::hash({}, QCryptographicHash::Md5).toBase64());
    EXPECT_EQ(md5, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_TRUE(store.hasObject(QStringLiteral("yolv-web"), QStringLiteral("empty")));

    // Counted before the refused calls. The -1 comes from the client itself, as the number of
    // requests stays the same.
    const int before = store.requests().size();
    EXPECT_EQ(oss.PutObject(QStringLiteral("../x"), &empty, md5), -1);
    EXPECT_FALSE(oss.ObjectExists(QStringLiteral("a/b")));
    EXPECT_EQ(store.requests().size(), before) << "a refused key is never sent";

    system->FOssAccessKeySecret = QStringLiteral("wrong");
    // The client object was made before the secret changed, so the 403 also shows that the secret
    // is taken from the system object at the time of the request.
    EXPECT_EQ(oss.PutObject(QStringLiteral("k"), &empty, md5), 403);

    store.answerDeleteWith200(true);
    // The right secret is put back first, so the -1 can only come from the unexpected answer and
    // not from a bad signature.
    system->FOssAccessKeySecret = QStringLiteral("secret0123456789012345678901234");
    EXPECT_EQ(oss.DeleteObject(QStringLiteral("empty")), -1) << "only 204 counts for a delete";
}

TEST_F(CloudOssTest, AFailedDownloadLeavesTheStreamAsItWas) {
    // The store answers 500 with a body. None of these bytes may reach the stream, since the
    // caller could not tell them from the object's own data.
    store.failKey(QStringLiteral("broken"), 500, "partial data");
    QByteArray target("kept");
    QBuffer sink(&target);
    sink.open(QIODevice::ReadWrite);
    sink.seek(sink.size());
    EXPECT_EQ(TAliyunOss(0).GetObject(QStringLiteral("broken"), &sink), 500);
    EXPECT_EQ(target, QByteArray("kept"));
}
