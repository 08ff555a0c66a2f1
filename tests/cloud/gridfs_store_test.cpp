// The GridFS store through the real driver against the wire-protocol double: round trips,
// revisions, and the faults of the network, with the caller's stream untouched on failure.

#include "cloud/cloud_file_store.h"
#include "cloud/coop_protocol.h"
#include "tests/support/coop_server/coop_test_server.h"
#include "tests/support/gridfs_server/gridfs_test_server.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace qv::cloud {
namespace {

using qv::testing::GridFsTestServer;

// Checks the store's put, get and delete by their status, 200 or -1, and by what the server double
// holds afterwards. The put and get helpers build a new TMongodbOss for each call, so one call
// affects the next only through the server. Most reads go into a buffer that already holds the
// bytes "mark", which shows whether a failed read wrote anything. Faults are set on the double, so
// the client side runs unchanged, and the last test uses TMongoFS directly to count its connection
// events.
QByteArray payload(int size, char seed) {
    QByteArray bytes(size, '\0');
    // The i / 251 term shifts a pattern that would otherwise repeat every 256 bytes, so lost or
    // swapped chunks change the content. With seed 3, byte 0 is 3 and byte 256 is 3 + 1792 + 1 =
    // 1796, which wraps to 4.
    for (int i = 0; i < size; ++i) bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

int put(GridFsTestServer& server, int kind, const QString& key, const QByteArray& bytes, QString* md5 = nullptr) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(data.size() / 2);  // the whole stream goes, whatever its position
    QString out;
    const int status = TMongodbOss(kind, server.port(), server.host()).PutObject(key, &buffer, out);
    if (md5) *md5 = out;
    return status;
}

// The stream starts with a mark so that a failed read can be seen to leave it alone.
int get(GridFsTestServer& server, int kind, const QString& key, QByteArray& into, qint64* posAfter = nullptr) {
    QBuffer buffer(&into);
    buffer.open(QIODevice::ReadWrite);
    // Starting at the end makes a read append, so the bytes already there must survive even a
    // successful one.
    buffer.seek(into.size());
    const int status = TMongodbOss(kind, server.port(), server.host()).GetObject(key, &buffer);
    if (posAfter) *posAfter = buffer.pos();
    return status;
}

TEST(GridFsStore, RoundTripAcrossChunksAndBuckets) {
    GridFsTestServer server;
    // Larger than two of the driver's chunks, and an empty file.
    const QByteArray big = payload(600 * 1024, 3);
    QString md5;
    ASSERT_EQ(put(server, 0, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"), big, &md5), 200);
    EXPECT_EQ(md5, CoopMD5(big));
    ASSERT_EQ(put(server, 3, QStringLiteral("empty.bin"), QByteArray()), 200);

    EXPECT_EQ(server.fileNames(QStringLiteral("nrvyun"), QStringLiteral("yolv")),
              QStringList{QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")});
    EXPECT_EQ(server.fileNames(QStringLiteral("nrvyun"), QStringLiteral("yolv-zj")),
              QStringList{QStringLiteral("empty.bin")});
    // 600 * 1024 is 614400 bytes; at GridFS's default chunk size of 261120 bytes that makes two
    // full chunks and a third of 92160.
    EXPECT_EQ(server.documents(QStringLiteral("nrvyun.yolv.chunks")).size(), 3);

    QByteArray got = "mark";
    qint64 pos = -1;
    ASSERT_EQ(get(server, 0, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"), got, &pos), 200);
    EXPECT_EQ(got, "mark" + big);
    // After a successful read the stream stands at its very start, before the mark, not where the
    // object's data begins.
    EXPECT_EQ(pos, 0);
    QByteArray none;
    EXPECT_EQ(get(server, 3, QStringLiteral("empty.bin"), none), 200);
    EXPECT_TRUE(none.isEmpty());
    // Another bucket does not see the file.
    QByteArray other = "mark";
    EXPECT_EQ(get(server, 2, QStringLiteral("empty.bin"), other), -1);
    EXPECT_EQ(other, "mark");
}

TEST(GridFsStore, NewestRevisionIsReadAndDeleteRemovesEvery) {
    GridFsTestServer server;
    const QString key = QStringLiteral("rev.key");
    ASSERT_EQ(put(server, 0, key, "first"), 200);
    ASSERT_EQ(put(server, 0, key, "second revision"), 200);
    // A second put under the same key adds a file beside the first instead of replacing it.
    EXPECT_EQ(server.fileNames(QStringLiteral("nrvyun"), QStringLiteral("yolv")).size(), 2);
    QByteArray got;
    ASSERT_EQ(get(server, 0, key, got), 200);
    EXPECT_EQ(got, "second revision");

    EXPECT_EQ(TMongodbOss(0, server.port(), server.host()).DeleteObject(key), 200);
    EXPECT_TRUE(server.fileNames(QStringLiteral("nrvyun"), QStringLiteral("yolv")).isEmpty());
    // Chunks are stored apart from the file entries, so they are checked as well; otherwise data
    // could stay behind with no entry pointing to it.
    EXPECT_TRUE(server.documents(QStringLiteral("nrvyun.yolv.chunks")).isEmpty());
    QByteArray after = "mark";
    EXPECT_EQ(get(server, 0, key, after), -1);
    EXPECT_EQ(after, "mark");
    // Nothing left to delete.
    EXPECT_EQ(TMongodbOss(0, server.port(), server.host()).DeleteObject(key), -1);
}

TEST(GridFsStore, FaultsGiveFailureAndLeaveTheStream) {
    struct Case {
        const char* name;
        std::function<void(GridFsTestServer&)> fault;
        // False only leaves the put and the delete untested for that fault; it does not claim that
        // they succeed.
        bool putFails;
    };
    const std::vector<Case> cases = {
        {"refused", [](GridFsTestServer& s) { s.setRefuseConnections(true); }, true},
        {"dropped chunk read", [](GridFsTestServer& s) { s.setDropReply(QStringLiteral("find"), QStringLiteral("yolv.chunks")); }, false},
        {"dropped file lookup", [](GridFsTestServer& s) { s.setDropReply(QStringLiteral("find"), QStringLiteral("yolv.files")); }, true},
        {"dropped ping", [](GridFsTestServer& s) { s.setDropReply(QStringLiteral("ping")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps one fault from reaching the next. The object is stored
        // before the fault is set, so the failed read cannot be blamed on a missing file.
        GridFsTestServer server;
        ASSERT_EQ(put(server, 0, QStringLiteral("k"), "stored bytes"), 200);
        c.fault(server);
        QByteArray got = "mark";
        EXPECT_EQ(get(server, 0, QStringLiteral("k"), got), -1);
        EXPECT_EQ(got, "mark");
        if (c.putFails) {
            EXPECT_EQ(put(server, 0, QStringLiteral("k2"), "more"), -1);
            EXPECT_EQ(TMongodbOss(0, server.port(), server.host()).DeleteObject(QStringLiteral("k")), -1);
        }
    }
    // Nothing listening at all.
    QByteArray got = "mark";
    QBuffer buffer(&got);
    buffer.open(QIODevice::ReadWrite);
    EXPECT_EQ(TMongodbOss(0, qv::testing::CoopTestServer::unusedPort(), QStringLiteral("127.0.0.1"))
                  .GetObject(QStringLiteral("k"), &buffer),
              -1);
    EXPECT_EQ(got, "mark");
}

TEST(GridFsStore, LostWritesFailThePutAndTheDelete) {
    GridFsTestServer server;
    // The driver goes on after a cut chunk insert; the stored chunks tell.
    server.setDropReply(QStringLiteral("insert"), QStringLiteral("yolv.chunks"));
    EXPECT_EQ(put(server, 0, QStringLiteral("k"), payload(1000, 1)), -1);
    // A null command name ends the fault, as the successful put below shows.
    server.setDropReply(QString());
    ASSERT_EQ(put(server, 0, QStringLiteral("k"), "kept"), 200);
    // With no reply to the delete of the file entry, success cannot be confirmed, so the call has
    // to return -1.
    server.setDropReply(QStringLiteral("delete"), QStringLiteral("yolv.files"));
    EXPECT_EQ(TMongodbOss(0, server.port(), server.host()).DeleteObject(QStringLiteral("k")), -1);
}

TEST(GridFsStore, OnlyPlainKeysHostsAndKnownBucketsReachTheServer) {
    GridFsTestServer server;
    QString md5;
    EXPECT_EQ(put(server, 0, QStringLiteral("a/b"), "x"), -1);
    EXPECT_EQ(put(server, 0, QStringLiteral("a\"b"), "x"), -1);
    EXPECT_EQ(put(server, 7, QStringLiteral("k"), "x"), -1);  // GridFS takes bucket kinds 0 to 3 only
    // The characters / ? @ and , are separators in a MongoDB connection string, where they could
    // turn part of the host into options, a user name or a second host. Such hosts have to be
    // refused before a connection is tried.
    for (const QString& host : {QStringLiteral("127.0.0.1/?replicaSet=x"), QStringLiteral("user@127.0.0.1"),
                                QStringLiteral(""), QStringLiteral("127.0.0.1,evil")}) {
        QByteArray data = "x";
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(TMongodbOss(0, server.port(), host).PutObject(QStringLiteral("k"), &buffer, md5), -1) << host.toStdString();
    }
    QByteArray data = "x";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(TMongodbOss(0, 0, server.host()).PutObject(QStringLiteral("k"), &buffer, md5), -1);
    // The bad key and host never opened a connection; kind 7 has no bucket to connect to.
    EXPECT_TRUE(server.fileNames(QStringLiteral("nrvyun"), QStringLiteral("yolv")).isEmpty());
    // An empty file list would also fit an upload that broke off midway, so the command log must
    // hold no insert either.
    EXPECT_FALSE(server.commands().contains(QStringLiteral("insert")));
}

TEST(GridFsStore, ConnectedStateFiresOnlyOnChange) {
    GridFsTestServer server;
    TMongoFS fs(1);
    fs.Port = server.port();
    EXPECT_EQ(fs.Bucket, QStringLiteral("yolv-sharedir"));
    int changes = 0;
    fs.OnConnectedChange = [&](TMongoFS*) { ++changes; };
    fs.SetConnected(false);
    // The object starts disconnected, so asking for that state is no change.
    EXPECT_EQ(changes, 0);
    fs.SetConnected(true);
    EXPECT_TRUE(fs.Connected());
    fs.SetConnected(true);
    // The repeated connect is not counted, so the whole connect and disconnect cycle ends at 2
    // calls, not 3.
    EXPECT_EQ(changes, 1);
    fs.SetConnected(false);
    EXPECT_FALSE(fs.Connected());
    EXPECT_EQ(changes, 2);
    // A failed connect leaves the state and fires nothing.
    server.setRefuseConnections(true);
    fs.SetConnected(true);
    EXPECT_FALSE(fs.Connected());
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace qv::cloud
