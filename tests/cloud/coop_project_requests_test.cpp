#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_protocol.h"
#include "cloud_fixture.h"
#include "documents/files/version.h"
#include "app/system/settings_xml.h"
#include "platform/filer/filer.h"
#include "platform/text/codepage.h"

#include <QBuffer>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

class CoopProjectRequestsTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
    }
    void signIn(int kind = 1, const QString& group = QString()) {
        user().JointLoginName = QStringLiteral("张三");
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointUserKind = kind;
        a.JointOrgId = QStringLiteral("单位A");
        a.JointWorkGroupId = group;
        WriteCoopAccount(user(), a);
    }
};

QByteArray versionRecord(int version) {
    documents::TVersion v;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter writer(&buffer);
    v.WriteToWriter(writer, version);
    writer.FlushBuffer();
    return bytes;
}

}  // namespace

TEST_F(CoopProjectRequestsTest, ProjectManagerAnswers) {
    struct Case { QStringList reply; bool manager; };
    const Case cases[] = {
        {{"8"}, true},                 // the server says anyone manages it
        {{"3"}, false},
        {{"0", "张三", "x"}, true},
        {{"0", "李四", "x"}, false},
        {{"0", "张三 ", "x"}, false},  // compared exactly
    };
    for (const Case& c : cases) {
        server.addConnection({CoopStep::expect("[getprojectmanager]"), CoopStep::expect("36"),
                              CoopStep::expect("P-1"), CoopStep::send(c.reply)});
        EXPECT_EQ(CoopIsProjectManager(QStringLiteral("P-1"), QStringLiteral("张三")), c.manager)
            << c.reply.join(',').toStdString();
    }
    expectServerDone();
}

TEST_F(CoopProjectRequestsTest, UserPowerTextOrFailureCode) {
    server.addConnection({CoopStep::expect("[getuserprojectpower]"), CoopStep::expect("36"),
                          CoopStep::expect("P-1"), CoopStep::expect("张三"), CoopStep::send({"9"})});
    EXPECT_EQ(CoopGetUserProjectPower(QStringLiteral("P-1"), QStringLiteral("张三")), QStringLiteral("9"));
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(),
                          CoopStep::expectAny(), CoopStep::send({"0", "A=2@*@B=1"})});
    EXPECT_EQ(CoopGetUserProjectPower(QStringLiteral("P-1"), QStringLiteral("张三")), QStringLiteral("A=2@*@B=1"));
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(),
                          CoopStep::expectAny(), CoopStep::stall(11000)});
    EXPECT_EQ(CoopGetUserProjectPower(QStringLiteral("P-1"), QStringLiteral("张三")), QString());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("连接超时!")});
    expectServerDone();
}

TEST_F(CoopProjectRequestsTest, BudgetUsersByUserKind) {
    signIn(1);
    server.addConnection({CoopStep::expect("[getbudgetuser]"), CoopStep::expect("36"),
                          CoopStep::expect("张三@*@单位A@*@P-1"),
                          CoopStep::send({"0", "2", "u1", "用户一", "t3", "t4", "u2", "用户二", "a", "b"})});
    QList<TJointUser> users;
    ASSERT_TRUE(CoopGetBudgetUsers(users, QStringLiteral("P-1"), QString()));
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[1].UserName, QStringLiteral("用户二"));
    EXPECT_EQ(users[1].Text4, QStringLiteral("b"));
    EXPECT_EQ(users[1].Mark, QStringLiteral("0"));

    signIn(2);
    server.addConnection({CoopStep::expect("[getbudgetuser]"), CoopStep::expect("36"),
                          CoopStep::expect("P-1@*@0"), CoopStep::send({"1"})});
    ASSERT_TRUE(CoopGetBudgetUsers(users, QStringLiteral("P-1"), QStringLiteral("张三")));
    EXPECT_EQ(users.size(), 2) << "a refused request leaves the list";
    server.addConnection({CoopStep::expect("[getbudgetuser]"), CoopStep::expect("36"),
                          CoopStep::expect("P-1@*@-1"), CoopStep::send({"0", "0"})});
    ASSERT_TRUE(CoopGetBudgetUsers(users, QStringLiteral("P-1"), QStringLiteral("组")));
    EXPECT_TRUE(users.isEmpty());
    expectServerDone();

    system->FJointPort = CoopTestServer::unusedPort();
    EXPECT_FALSE(CoopGetBudgetUsers(users, QStringLiteral("P-1"), QString()));
}

TEST_F(CoopProjectRequestsTest, ProjectVersionDataIsCheckedByItsMD5) {
    const QByteArray record = versionRecord(139);
    const auto script = [&](const QString& md5) {
        return QList<CoopStep>{CoopStep::expect("[getprojectversion]"), CoopStep::expect("36"),
                               CoopStep::expect("P-1"), CoopStep::send({"0", QString::number(record.size())}),
                               CoopStep::sendRaw(record), CoopStep::send({md5, "17"})};
    };
    int number = 0;
    server.addConnection(script(CoopMD5(record).toLower()));
    EXPECT_EQ(CoopGetProjectVersionData(QStringLiteral("P-1"), number), 139);
    EXPECT_EQ(number, 17);
    server.addConnection(script(QString(32, QLatin1Char('0'))));
    EXPECT_EQ(CoopGetProjectVersionData(QStringLiteral("P-1"), number), 0);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("项目版本信息数据MD5校验出错")});
    expectServerDone();
}

TEST_F(CoopProjectRequestsTest, CommentsAndTheirRows) {
    signIn();
    const QByteArray xml = text::toCp936(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><root><Item buco_guid=\"c1\" buf_guid=\"P-1\" "
        "bfn_nodeguid=\"N\" buco_type=\"2\" buco_localkey=\"k\" buco_note=\"改价\" buco_vdate=\"2024-01-02\" "
        "buco_vusername=\"李四\" buco_state=\"0\"/><g><Item/></g></root>"));
    server.addConnection({CoopStep::expect("[getprojectcomments]"), CoopStep::expect("36@*@张三@*@P-1"),
                          CoopStep::send({QString::number(xml.size())}), CoopStep::sendRaw(xml)});
    const QString text = CoopGetProjectComments(QStringLiteral("P-1"));
    ASSERT_FALSE(text.isEmpty());
    const auto root = app::ParseXml(text);
    ASSERT_TRUE(root);
    EXPECT_EQ(CountCommentItems(root.get()), 2);
    const QList<QStringList> rows = ProjectCommentRows(*root);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"c1", "P-1", "N", "工料机", "k", "改价", "2024-01-02", "李四", "0"}));

    server.addConnection({CoopStep::expect("[getprojectcomments]"), CoopStep::expectAny(), CoopStep::send({"0"})});
    EXPECT_TRUE(CoopGetProjectComments(QStringLiteral("P-1")).isEmpty());
    expectServerDone();
}

TEST_F(CoopProjectRequestsTest, LogAndJointReplies) {
    signIn(1, QString());
    struct Case { QStringList reply; QByteArray block; bool ok; QString key; QString message; };
    const Case cases[] = {
        {{"0"}, {}, false, "KEY", "Tesmor云平台工作群没有设置您可以新建工程上传权限"},
        {{"-1", "4"}, {}, false, "KEY", "参数传入错误"},
        {{"-1", "6"}, {}, false, "KEY", "文件格式损坏"},
        {{"-1", "7"}, {}, false, "KEY", "当前账号没有工程的权限"},
        {{"-1", "5"}, {}, false, "KEY", "未知错误"},
        {{"-1", "0", ""}, {}, false, "KEY", ""},
        {{"-1", "0", "key", "3"}, "abc", true, "KEY", ""},      // other letter case keeps the key
        {{"-1", "0", "NEW", "3"}, "xyz", true, "NEW", ""},
    };
    for (const Case& c : cases) {
        messages.clear();
        QList<CoopStep> script{CoopStep::expect("[bsc_getlogandjoint]"),
                               CoopStep::expect("36@*@P-1@*@KEY@*@张三@*@张三"), CoopStep::send(c.reply)};
        if (!c.block.isEmpty()) script.append(CoopStep::sendRaw(c.block));
        server.addConnection(script);
        QString key = QStringLiteral("KEY");
        QByteArray bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadWrite);
        EXPECT_EQ(CoopGetLogAndJoint(QStringLiteral("P-1"), key, &stream), c.ok) << c.reply.join(',').toStdString();
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(bytes, c.block);
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    expectServerDone();
}
