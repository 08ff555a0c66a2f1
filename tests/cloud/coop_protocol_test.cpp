#include "cloud/budget_tcp_client.h"
#include "cloud/coop_protocol.h"
#include "tests/support/coop_server/coop_test_server.h"

#include <gtest/gtest.h>

using namespace qv::cloud;
using qv::testing::CoopStep;
using qv::testing::CoopTestServer;

TEST(CoopProtocol, SplitAndTakeFields) {
    const struct {
        QString line;
        QStringList parts;
    } cases[] = {
        {"a@*@b@*@", {"a", "b"}},
        {"a@*@@*@b", {"a", "", "b"}},
        {"", {""}},
        {"abc", {"abc"}},
        {"@*@x", {"", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCoopFields(c.line), c.parts) << c.line.toStdString();

    QString s = "x@*@y";
    EXPECT_EQ(TakeCoopField(s), "x");
    EXPECT_EQ(s, "y");
    EXPECT_EQ(TakeCoopField(s), "y");
    EXPECT_EQ(s, "y");
}

TEST(CoopProtocol, Values) {
    EXPECT_EQ(CoopBoolText(true), "-1");
    EXPECT_EQ(CoopBoolText(false), "0");
    const struct {
        QString text;
        bool value;
    } bools[] = {{"0", false}, {"1", true}, {"-1", true}, {"TRUE", true}, {"False", false}, {"yes", false}, {"", false}};
    for (const auto& b : bools)
        EXPECT_EQ(ReadCoopBool(b.text), b.value) << b.text.toStdString();
    EXPECT_TRUE(CoopStatusOkInt("00"));
    EXPECT_FALSE(CoopStatusOkText("00"));
    EXPECT_FALSE(CoopStatusOkInt("ok"));
    EXPECT_EQ(ReadCoopInt("x", 7), 7);
    EXPECT_EQ(CoopWorkGroupField("short"), "");
    const QString guid = "0E8EF2B9-C24D-442E-9EBC-8F0DE7CA6377";
    EXPECT_EQ(CoopWorkGroupField(guid), guid);
    EXPECT_EQ(CoopMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(CoopFloatText(0.1), "0.1");
    EXPECT_TRUE(IsCoopCommandWord("[login]"));
    EXPECT_TRUE(IsCoopCommandWord("[SaveProjectFileToSvr]"));
    EXPECT_FALSE(IsCoopCommandWord("[nosuch]"));
}

TEST(CoopProtocol, RequestFramingOnTheWire) {
    CoopTestServer server;
    server.addConnection({CoopStep::expect("[getbudgetuser]"), CoopStep::expect("36"), CoopStep::expect("a"),
                          CoopStep::expect("b"), CoopStep::send({"0", "done"})});
    server.addConnection({CoopStep::expect("[getworkgroupinfo]"), CoopStep::expect("36@*@x@*@@*@y"),
                          CoopStep::send({"1"})});
    {
        TCoopConnection c;
        c.Connect(server.host(), server.port());
        c.SendCommand("[getbudgetuser]");
        c.SendFieldsLineForm({"a", "b"});
        ASSERT_TRUE(c.WaitReply());
        EXPECT_TRUE(CoopStatusOkText(c.ReadLine()));
        EXPECT_EQ(c.ReadLine(), "done");
    }
    {
        TCoopConnection c;
        c.Connect(server.host(), server.port());
        c.SendCommand("[getworkgroupinfo]");
        c.SendFieldsJoined({"x", "", "y"});
        ASSERT_TRUE(c.WaitReply());
        EXPECT_FALSE(CoopStatusOkText(c.ReadLine()));
    }
    EXPECT_TRUE(server.waitFinished());
    EXPECT_TRUE(server.failures().isEmpty()) << server.failures().join('\n').toStdString();
    EXPECT_EQ(server.received(0), QByteArray("[getbudgetuser]\r\n36\r\na\r\nb\r\n"));
}

// A value carrying the separator or a line break would shift or inject fields: it is refused
// before anything of the fields goes out.
TEST(CoopProtocol, FieldsThatWouldInjectAreRefused) {
    for (const QString& bad : {QStringLiteral("a@*@b"), QStringLiteral("a\r\n[login]"), QStringLiteral("x\ny")}) {
        CoopTestServer server;
        server.addConnection({CoopStep::expect("[getbudgetuser]"), CoopStep::stall(100)});
        TCoopConnection c;
        c.Connect(server.host(), server.port());
        c.SendCommand("[getbudgetuser]");
        EXPECT_THROW(c.SendFieldsLineForm({"ok", bad}), ECoopFieldError);
        EXPECT_THROW(c.SendFieldsJoined({bad}), ECoopFieldError);
        EXPECT_TRUE(server.waitFinished());
        EXPECT_EQ(server.received(0), QByteArray("[getbudgetuser]\r\n"));
    }
}

TEST(CoopProtocol, CountedBlocksWithMd5) {
    QByteArray block(1300, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i % 251);
    const QString md5 = CoopMD5(block);
    CoopTestServer server;
    // MD5 before the block, then MD5 after it; the third reply announces more than it sends.
    server.addConnection({CoopStep::expectAny(), CoopStep::send({"0", md5, "1300"}), CoopStep::sendRaw(block),
                          CoopStep::send({md5})});
    server.addConnection({CoopStep::expectAny(), CoopStep::send({"0", "5000"}), CoopStep::sendRaw(block)});
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectBytes(1300),
                          CoopStep::send({"0"})});
    {
        TCoopConnection c;
        c.Connect(server.host(), server.port());
        c.SendCommand("[dirgetfile]");
        ASSERT_TRUE(c.WaitReply());
        EXPECT_EQ(c.ReadLine(), "0");
        const QString before = c.ReadLine();
        const int count = ReadCoopInt(c.ReadLine(), 0);
        QList<int> receives;
        c.client()->OnReceive = [&](TBudgetBaseSocket*, const char*, int& n) { receives << n; };
        const QByteArray got = c.ReadBlock(count);
        c.client()->OnReceive = nullptr;
        EXPECT_EQ(receives, (QList<int>{512, 512, 276}));
        EXPECT_EQ(got, block);
        EXPECT_EQ(CoopMD5(got), before);
        EXPECT_EQ(c.ReadLine(), md5);
    }
    {
        TCoopConnection c;
        c.Connect(server.host(), server.port());
        c.SendCommand("[dirgetfile]");
        ASSERT_TRUE(c.WaitReply());
        EXPECT_EQ(c.ReadLine(), "0");
        c.client()->SetIoTimeout(2000);
        // The server closes after 1300 of 5000 bytes: the block ends short, it does not hang.
        EXPECT_EQ(c.ReadCountedBlock().size(), 1300);
    }
    {
        TCoopConnection c;
        c.Connect(server.host(), server.port());
        c.SendCommand("[diruploadfile]");
        EXPECT_TRUE(c.SendBlock(block, true));
        ASSERT_TRUE(c.WaitReply());
        EXPECT_EQ(c.ReadLine(), "0");
    }
    EXPECT_TRUE(server.waitFinished());
    EXPECT_EQ(server.receivedLines(2), (QStringList{"[diruploadfile]", md5, "1300"}));
    EXPECT_TRUE(server.received(2).endsWith(block));
}

// A line is whole only when its separator came; a reply the server cut short is told apart
// from an empty line.
TEST(CoopProtocol, WholeLinesAndCutReplies) {
    CoopTestServer server;
    server.addConnection({CoopStep::expectAny(), CoopStep::send({"", "0"}), CoopStep::sendRaw("par")});
    TCoopConnection c;
    c.Connect(server.host(), server.port());
    c.SendCommand("[version]");
    ASSERT_TRUE(c.WaitReply());
    EXPECT_EQ(c.ReadWholeLine(), "");
    EXPECT_EQ(c.ReadWholeLine(), "0");
    EXPECT_THROW(c.ReadWholeLine(), ECoopReplyError);
    EXPECT_FALSE(c.client()->LastLineComplete());
    EXPECT_TRUE(server.waitFinished());
}

TEST(CoopProtocol, EndlessLineIsRefused) {
    CoopTestServer server;
    server.addConnection({CoopStep::expectAny(), CoopStep::sendRaw(QByteArray(TBudgetBaseSocket::MaxLineBytes + 4096, 'a'))});
    TCoopConnection c;
    c.Connect(server.host(), server.port());
    c.SendCommand("[version]");
    ASSERT_TRUE(c.WaitReply());
    try {
        c.ReadLine();
        ADD_FAILURE() << "no error";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.code(), 10040);
    }
}
