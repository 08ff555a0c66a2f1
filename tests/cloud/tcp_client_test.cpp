/*
 * Runs the blocking client against a scripted server. A test queues the server's steps with
 * addConnection, connects, makes its client calls, then calls waitFinished before it looks at what
 * the server received. Other tests need no script: one connects to a port without a listener, one
 * calls only the static helpers. A socket failure surfaces as ESocketError, or through OnError
 * when a handler is set.
 */
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_protocol.h"
#include "tests/support/coop_server/coop_test_server.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qv::cloud;
using qv::testing::CoopStep;
using qv::testing::CoopTestServer;

namespace {

// EXPECT is used because a fatal assertion needs a void function, so a failed Connect is reported
// but the client is still returned.
std::unique_ptr<TBudgetTcpClient> connectTo(const CoopTestServer& server) {
    auto client = std::make_unique<TBudgetTcpClient>();
    client->SetRemoteHost(server.host());
    client->SetRemotePort(QString::number(server.port()));
    client->SetIoTimeout(3000);
    EXPECT_TRUE(client->Connect());
    return client;
}

}  // namespace

// Lines arrive in pieces that split them anywhere, the separator included.
TEST(BudgetTcpClient, ReceiveLineJoinsPiecesAndStopsAtTheSeparator) {
    CoopTestServer server;
    const QByteArray longLine(1200, 'x');
    // The first three pieces add up to "abc\r\n\r\n": the \r and \n of one separator come apart,
    // and the piece that completes it also carries the empty line after it.
    server.addConnection({
        CoopStep::sendRaw("ab"), CoopStep::stall(50), CoopStep::sendRaw("c\r"), CoopStep::stall(50),
        CoopStep::sendRaw("\n\r\n"),
        CoopStep::sendRaw(longLine + "\r\n"),
        CoopStep::send({QStringLiteral("工程造价@*@单位")}),
        CoopStep::sendRaw("tail"),
    });
    auto client = connectTo(server);
    ASSERT_TRUE(client->WaitForData(3000));
    EXPECT_EQ(client->ReceiveLine(), "abc");
    EXPECT_EQ(client->ReceiveLine(), "");  // the separator alone
    EXPECT_EQ(client->ReceiveLine(), QString::fromLatin1(longLine));
    // "@*@" has no meaning at this level: ReceiveLine hands the line back whole.
    EXPECT_EQ(client->ReceiveLine(), QStringLiteral("工程造价@*@单位"));
    // The server closes after "tail": the line ends with the connection.
    EXPECT_EQ(client->ReceiveLine(), "tail");
    EXPECT_FALSE(client->WaitForData(500));
    EXPECT_TRUE(server.waitFinished());
    EXPECT_TRUE(server.failures().isEmpty()) << server.failures().join('\n').toStdString();
}

TEST(BudgetTcpClient, StreamProgressIsReportedPerTenKilobytes) {
    CoopTestServer server;
    server.addConnection({CoopStep::expectBytes(25000), CoopStep::send({"0"})});
    auto client = connectTo(server);
    QList<qint64> events;
    // All three callbacks write to one list so that a single comparison checks their order too:
    // the maximum is stored negated, the end as 0.
    client->OnWorkBegin = [&](TBudgetBaseSocket*, qint64 max) { events << -max; };
    client->OnWork = [&](TBudgetBaseSocket*, qint64 n) { events << n; };
    client->OnWorkEnd = [&](TBudgetBaseSocket*) { events << 0; };
    QByteArray data(25000, '\0');
    // The pattern repeats every 256 bytes, so data shifted by any other distance fails the
    // comparison.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(client->SendStream(&buffer), 25000);
    // The counts are running totals: 10752 is 10240 + 512, 21504 is twice that, and the remaining
    // 3496 bytes end in a last report of 25000.
    EXPECT_EQ(events, (QList<qint64>{-25000, 10752, 21504, 25000, 0}));
    ASSERT_TRUE(client->WaitForData(3000));
    EXPECT_EQ(client->ReceiveLine(), "0");
    EXPECT_TRUE(server.waitFinished());
    EXPECT_EQ(server.received(0), data);
}

// A large buffer does not fit one send on a socket: every byte must still go out.
TEST(BudgetTcpClient, SendBufSendsEveryByte) {
    CoopTestServer server;
    const qint64 size = 4 * 1024 * 1024;
    // The server does not read for the first 100 ms, so the client has to cope with a full socket.
    server.addConnection({CoopStep::stall(100), CoopStep::expectBytes(size)});
    auto client = connectTo(server);
    QByteArray data(size, 'q');
    EXPECT_EQ(client->SendBuf(data.constData(), int(data.size())), size);
    EXPECT_TRUE(server.waitFinished(20000));
    EXPECT_EQ(server.received(0).size(), size);
}

TEST(BudgetTcpClient, StallingServerTimesOutInsteadOfHanging) {
    CoopTestServer server;
    // "part" satisfies WaitForData but has no separator, and the 2000 ms stall outlasts the
    // client's 200 ms limit.
    server.addConnection({CoopStep::sendRaw("part"), CoopStep::stall(2000)});
    auto client = connectTo(server);
    client->SetIoTimeout(200);
    ASSERT_TRUE(client->WaitForData(1000));
    try {
        client->ReceiveLine();
        FAIL() << "no time-out";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.code(), wsa::ETIMEDOUT_);
        EXPECT_EQ(e.message(), QStringLiteral("#10060 连接超时，请确保网络畅通后重试。"));
    }
    // The bytes of the unfinished line do not count as waiting data.
    EXPECT_FALSE(client->WaitForData(100));
}

TEST(BudgetTcpClient, RefusedConnectionRaisesTheUsersMessage) {
    TBudgetTcpClient client;
    client.SetRemoteHost("127.0.0.1");
    client.SetRemotePort(QString::number(CoopTestServer::unusedPort()));
    try {
        client.Connect();
        FAIL() << "connected to nothing";
    } catch (const ESocketError& e) {
        // The wording is the same as for a time-out; only the number differs, 10061 against 10060.
        EXPECT_EQ(e.message(), QStringLiteral("#10061 连接超时，请确保网络畅通后重试。"));
    }
    EXPECT_FALSE(client.Connected());
    // With an error handler the failure is reported to it and Connect answers false.
    int reported = 0;
    client.OnError = [&](TBudgetBaseSocket*, int code) { reported = code; };
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(reported, wsa::ECONNREFUSED_);
}

TEST(BudgetTcpClient, ErrorMessages) {
    // An unknown code keeps its number, followed by a space and no text.
    EXPECT_EQ(SocketErrorMessage(12345), "#12345 ");
    EXPECT_EQ(SocketErrorMessage(10048), QStringLiteral("#10048 地址在使用中。"));
    EXPECT_EQ(WsaCodeFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(WsaCodeFromErrno(ECONNRESET), 10054);
    EXPECT_EQ(TBudgetIpSocket::LookupPort("5930"), 5930);
    EXPECT_EQ(TBudgetIpSocket::LookupPort(""), 0);
    EXPECT_THROW(TBudgetIpSocket::LookupPort("59x0"), ESocketError);
    EXPECT_EQ(TBudgetIpSocket::LookupHostAddr(""), "0.0.0.0");
    EXPECT_EQ(TBudgetIpSocket::LookupHostAddr("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(TBudgetIpSocket::LookupHostAddr("localhost"), "127.0.0.1");
    // An unusable host gives an empty string, whereas an unusable port throws.
    EXPECT_EQ(TBudgetIpSocket::LookupHostAddr("1.2.3"), "");
}
