#include "platform/messages/local_channel.h"
#include "platform/messages/zuvk_envelope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv::messages;

namespace {

// Every test gets its own socket folder.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        qputenv("QUANTIVA_MESSAGES_DIR", (tmp.path() + "/sockets").toUtf8());
    }
    void TearDown() override { qunsetenv("QUANTIVA_MESSAGES_DIR"); }
    QTemporaryDir tmp;
};

// An endpoint on a thread of its own, as another process would have it: a send from the test
// thread blocks until that thread's handler has run.
class ThreadedEndpoint {
public:
    explicit ThreadedEndpoint(const QString& name, uint expectedUid = ::getuid()) {
        thread.start();
        endpoint = new TLocalEndpoint(name);
        endpoint->SetExpectedPeerUid(expectedUid);
        endpoint->SetHandler([this](const TCopyData& d) {
            std::lock_guard lock(mutex);
            received.push_back(d);
        });
        endpoint->moveToThread(&thread);
        QMetaObject::invokeMethod(endpoint, [this] { listening = endpoint->Listen(); }, Qt::BlockingQueuedConnection);
    }
    ~ThreadedEndpoint() {
        QMetaObject::invokeMethod(endpoint, [this] { delete endpoint; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    std::vector<TCopyData> Received() {
        std::lock_guard lock(mutex);
        return received;
    }
    bool listening = false;

private:
    QThread thread;
    TLocalEndpoint* endpoint = nullptr;
    std::mutex mutex;
    std::vector<TCopyData> received;
};

TEST_F(ChannelTest, FrameArrivesWholeWithItsZeroBytesAndIsHandledBeforeTheSendReturns) {
    ThreadedEndpoint peer(QStringLiteral("ZuvkClient"));
    ASSERT_TRUE(peer.listening);
    const QByteArray text("{\"a\":1}\0tail", 12);  // no terminating zero, one inside
    EXPECT_EQ(SendZuvkEnvelope(4242, text), TSendResult::Delivered);
    const auto got = peer.Received();  // no waiting: the acknowledgement came after the handler
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Data, text);
    EXPECT_EQ(got[0].dwData, 12u);
    EXPECT_EQ(got[0].Sender, 4242u);
    EXPECT_EQ(ZuvkEnvelopeText(got[0]).size(), 12);
}

TEST_F(ChannelTest, FolderAndSocketAreTheUsersOnly) {
    ThreadedEndpoint peer(QStringLiteral("7"));
    ASSERT_TRUE(peer.listening);
    const QFileInfo dir(ChannelDir());
    EXPECT_EQ(dir.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfo sock(EndpointPath(QStringLiteral("7")));
    EXPECT_EQ(sock.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    // A folder that others may enter is not used at all.
    QFile::setPermissions(dir.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther);
    EXPECT_TRUE(ChannelDir().isEmpty());
    EXPECT_EQ(SendCopyData(QStringLiteral("7"), {}), TSendResult::NoEndpoint);
    QFile::setPermissions(dir.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(EndpointPath(QStringLiteral("../x")).isEmpty());
}

TEST_F(ChannelTest, MissingEndpointIsReportedAndFoundOnceItListens) {
    EXPECT_FALSE(EndpointAnswers(QStringLiteral("ZuvkClient")));
    EXPECT_EQ(SendZuvkEnvelope(1, "{}"), TSendResult::NoEndpoint);
    ThreadedEndpoint peer(QStringLiteral("ZuvkClient"));
    EXPECT_TRUE(EndpointAnswers(QStringLiteral("ZuvkClient")));
    // A second live endpoint cannot take the name.
    TLocalEndpoint twin(QStringLiteral("ZuvkClient"));
    EXPECT_FALSE(twin.Listen());
}

TEST_F(ChannelTest, OversizedFramesAreRefusedByBothEnds) {
    ThreadedEndpoint peer(QStringLiteral("big"));
    TCopyData huge;
    huge.Data = QByteArray(int(kMaxCopyDataBytes) + 1, 'x');
    EXPECT_EQ(SendCopyData(QStringLiteral("big"), huge), TSendResult::Refused);
    // A sender that claims a larger frame than the bound is dropped without a handler run.
    QLocalSocket raw;
    raw.connectToServer(EndpointPath(QStringLiteral("big")));
    ASSERT_TRUE(raw.waitForConnected(1000));
    QByteArray header(20, '\0');
    qToLittleEndian<quint32>(kMaxCopyDataBytes + 1, header.data() + 16);
    raw.write(header);
    raw.waitForBytesWritten(1000);
    EXPECT_TRUE(raw.waitForDisconnected(2000));
    EXPECT_TRUE(peer.Received().empty());
}

TEST_F(ChannelTest, APeerThatNeverAcknowledgesTimesOut) {
    // A listener whose thread never runs its loop: the kernel takes the connection, nobody
    // answers.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(EndpointPath(QStringLiteral("mute"))));
    QElapsedTimer t;
    t.start();
    TCopyData d;
    d.Data = "{}";
    EXPECT_EQ(SendCopyData(QStringLiteral("mute"), d, 300), TSendResult::TimedOut);
    EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(ChannelTest, PeersOfAnotherUserAreRefusedBothWays) {
    // The receiver expects another user: the sender's connection is dropped unhandled.
    ThreadedEndpoint strict(QStringLiteral("strict"), ::getuid() + 1);
    TCopyData d;
    d.Data = "{}";
    EXPECT_EQ(SendCopyData(QStringLiteral("strict"), d), TSendResult::Refused);
    // A frame too long to be out before the receiver hangs up is refused as well, not timed out.
    TCopyData long_frame;
    long_frame.Data = QByteArray(8 * 1024 * 1024, 'x');
    EXPECT_EQ(SendCopyData(QStringLiteral("strict"), long_frame, 5000), TSendResult::Refused);
    EXPECT_TRUE(strict.Received().empty());
    // The sender expects another user behind the name: nothing is written.
    ThreadedEndpoint plain(QStringLiteral("plain"));
    EXPECT_EQ(SendCopyData(QStringLiteral("plain"), d, 1000, ::getuid() + 1), TSendResult::Refused);
    EXPECT_TRUE(plain.Received().empty());
}

TEST_F(ChannelTest, StaleSocketOfADeadEndpointIsTakenOver) {
    // A socket file bound and left behind, as by a process that crashed.
    const QByteArray path = QFile::encodeName(EndpointPath(QStringLiteral("9")));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QString::fromUtf8(path)));
    TLocalEndpoint again(QStringLiteral("9"));
    EXPECT_TRUE(again.Listen());
}

}  // namespace
