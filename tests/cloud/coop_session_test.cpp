#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_login.h"
#include "cloud/coop_protocol.h"
#include "platform/text/codepage.h"
#include "tests/cloud/cloud_fixture.h"

#include <QCryptographicHash>
#include <QFile>

using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {
const QString kGuid1 = "0E8EF2B9-C24D-442E-9EBC-8F0DE7CA6377";
const QString kGuid2 = "7A1C2D3E-4F50-4617-8293-A4B5C6D7E8F9";
}  // namespace

TEST(CoopLogin, FirstReplyLine) {
    const struct {
        QString line;
        QString id;
        int level;
        QString org;
    } cases[] = {
        {"测试用户@*@2@*@单位A@*@x", "测试用户", 2, "单位A@*@x"},
        {"测试用户@*@3", "测试用户", 3, ""},
        {"测试用户@*@a@*@b", "测试用户", 1, "b"},  // a level that is not a digit
        {"u@*@0abc", "u", 0, ""},
        {"9user", "9user", 1, ""},  // no separator: the whole line is the id
        {"@*@1@*@org", "", 1, "org"},
        {"u@*@", "u", 1, ""},
        {"u@*@７", "u", 1, ""},  // only ASCII digits are levels
    };
    for (const auto& c : cases) {
        const TCoopLoginLine r = ParseCoopLoginLine(c.line);
        EXPECT_EQ(r.AccountId, c.id) << c.line.toStdString();
        EXPECT_EQ(r.Level, c.level) << c.line.toStdString();
        EXPECT_EQ(r.OrgId, c.org) << c.line.toStdString();
    }
}

TEST(CoopLogin, NumbersPortsAndSizes) {
    for (const char* t : {"5", "-1", "1.5", "+2e3", " 7 ", ".5"})
        EXPECT_TRUE(IsNumberText(t)) << t;
    for (const char* t : {"", "abc", "5a", "1,5", "0x10", "inf"})
        EXPECT_FALSE(IsNumberText(t)) << t;
    EXPECT_EQ(CoopPortOf("abc"), 5930);
    EXPECT_EQ(CoopPortOf("5941"), 5941);

    const struct {
        qint64 n;
        const char* text;
    } sizes[] = {{0, "0 B"},          {1023, "1023 B"},        {1024, "1.0 KB"},
                 {1572864, "1.5 MB"}, {1048575, "1024.0 KB"}, {1073741824, "1.0 GB"},
                 {qint64(1) << 40, "1.0 TB"}, {qint64(1) << 50, "1.0 PB"}, {qint64(1) << 60, "big"}};
    for (const auto& s : sizes)
        EXPECT_EQ(FormatFileSize(s.n), s.text) << s.n;
}

TEST(CoopLogin, StoreAddressesFromTheServer) {
    for (const char* h : {"", "store.example.com", "127.0.0.1", "::1", "db-1", "fe80::1"})
        EXPECT_TRUE(IsCoopStoreHost(h)) << h;
    for (const char* h : {"a b", "host/../x", "-bad.com", "bad-.com", "a..b", "user@host", "主机",
                          "mongodb://x", "h;rm", "caf\u00e9.com"})
        EXPECT_FALSE(IsCoopStoreHost(h)) << h;
    EXPECT_FALSE(IsCoopStoreHost(QString(254, 'a')));
    EXPECT_TRUE(IsCoopStorePort(1));
    EXPECT_TRUE(IsCoopStorePort(65535));
    EXPECT_FALSE(IsCoopStorePort(0));
    EXPECT_FALSE(IsCoopStorePort(65536));
    EXPECT_FALSE(IsCoopStorePort(-1));
}

using CoopAutoLoginTest = CloudTest;

TEST_F(CoopAutoLoginTest, PersonalUserFillsTheProfileAndTheEndpoint) {
    remember("张三", "密@码", true);
    server.addConnection(loginScript("张三@*@密@码", "ID-1@*@1@*@单位A", "2", "0", kAccountLines));
    ASSERT_TRUE(CoopAutoLogin());
    expectServerDone();
    EXPECT_EQ(server.receivedLines(0),
              QStringList({"[login]", "36", "张三@*@密@码", "-1", "139"}));
    const TCoopAccount a = ReadCoopAccount(user());
    EXPECT_EQ(a.JointUserId, "ID-1");
    EXPECT_EQ(a.JointLevel, 0);  // personal-cloud users administer their own space
    EXPECT_EQ(a.JointOrgId, "单位A");
    EXPECT_EQ(a.JointUserKind, 2);
    EXPECT_EQ(a.JointWorkGroupId, "");
    EXPECT_EQ(a.JointWorkGroupName, "ID-1");
    EXPECT_EQ(a.JointTableIndex, 3);
    EXPECT_EQ(a.JointAccountText, "账户文本");
    EXPECT_EQ(a.JointDisplayName, "张三");
    EXPECT_EQ(a.JointStoreKind, 1);
    EXPECT_EQ(a.JointStoreHost, "store.example.com");
    EXPECT_EQ(a.JointStorePort, 27018);
    EXPECT_EQ(system->FJointHost, server.host());
    EXPECT_EQ(system->FJointPort, server.port());
    EXPECT_TRUE(messages.empty());
    // The password never reaches the log.
    EXPECT_FALSE(qv::text::fromCp936(readFile(log->LogFileName())).contains("密@码"));
}

TEST_F(CoopAutoLoginTest, OtherKindsTakeObjectStorageAndReadNoFurtherLines) {
    remember("u", "p", true);
    server.addConnection(loginScript("u@*@p", "ID-2@*@4@*@单位A@*@x", "1", "0"));
    ASSERT_TRUE(CoopAutoLogin());
    expectServerDone();
    const TCoopAccount a = ReadCoopAccount(user());
    EXPECT_EQ(a.JointLevel, 4);
    EXPECT_EQ(a.JointOrgId, "单位A@*@x");
    EXPECT_EQ(a.JointUserKind, 1);
    EXPECT_EQ(a.JointStoreKind, 2);
    EXPECT_EQ(a.JointStoreHost, "");
}

TEST_F(CoopAutoLoginTest, PersonalUserIsToldAboutTheCoreLibraryAndGoesOn) {
    remember("u", "p", true);
    QStringList lines = kAccountLines;
    lines[4] = "bad host/x";  // not taken
    server.addConnection(loginScript("u@*@p", "ID-3@*@1", "2", "-1", lines));
    ASSERT_TRUE(CoopAutoLogin());
    expectServerDone();
    EXPECT_EQ(messageTexts(), QStringList{"发现服务上的quantivacore.dll需要更新"});
    EXPECT_EQ(server.receivedLines(0).size(), 5);  // nothing uploaded
    EXPECT_EQ(user().FFileStoreHost, "");
    EXPECT_EQ(user().FFileStorePort, 0);
    EXPECT_EQ(user().FFileStoreKind, 1);
}

TEST_F(CoopAutoLoginTest, UserOfKindZeroUploadsTheCoreFileAndIsSignedIn) {
    remember("u", "p", true);
    QFile core(CoopCoreFilePath());
    ASSERT_TRUE(core.open(QIODevice::ReadOnly));
    const QByteArray bytes = core.readAll();
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
    QList<CoopStep> script = loginScript("u@*@p", "ID-7@*@1", "0", "1");
    script << CoopStep::expect(md5) << CoopStep::expect(QString::number(bytes.size()))
           << CoopStep::expectBytes(bytes.size());
    server.addConnection(script);
    ASSERT_TRUE(CoopAutoLogin());
    expectServerDone();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_TRUE(server.received(0).endsWith(bytes));
    EXPECT_EQ(user().FAccountId, "ID-7");
}

TEST_F(CoopAutoLoginTest, OldClearPasswordOfTheProfileStillSignsIn) {
    const QString config = userDir() + "/userconfig.xml";
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"GB2312\"?><userconfig><option>"
            "<JointLoginName>u</JointLoginName><IsJointLoginPsd>True</IsJointLoginPsd>"
            "<JointLoginPsd>oldpw</JointLoginPsd><IsJointAutoLogin>True</IsJointAutoLogin>"
            "</option></userconfig>");
    f.close();
    qv::app::CreateUserClass(QString(), userDir());
    server.addConnection(loginScript("u@*@oldpw", "ID-4@*@1", "1"));
    EXPECT_TRUE(CoopAutoLogin());
    expectServerDone();
}

// Every way the automatic sign-in can fail leaves the profile and the endpoint as they were.
TEST_F(CoopAutoLoginTest, FailuresChangeNothing) {
    const struct {
        const char* what;
        QList<CoopStep> script;
        int result;  // 0 false, 1 ECoopError, 2 ESocketError
        bool connects;
    } cases[] = {
        {"refusal", {CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::send({"5"})}, 0, true},
        {"no reply", {CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::close()}, 0, true},
        {"cut after line 1",
         {CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::send({"ID@*@1"})}, 0, true},
        {"cut in the account lines", loginScript("u@*@p", "ID@*@1", "2", "0", {"1", "t"}), 0, true},
        {"core file unreadable", loginScript("u@*@p", "ID@*@1", "1", "True"), 1, true},
        {"refused connection", {}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoopTestServer local;
        system->FPubCloudHost = local.host();
        system->FPubCloudPort = QString::number(c.connects ? local.port() : CoopTestServer::unusedPort());
        system->FJointHost = "old.example.com";
        remember("u", "p", true);
        if (c.connects)
            local.addConnection(c.script);
        SetCoopCoreFilePath(programDir() + "/quantivacore.dll");  // not there
        switch (c.result) {
        case 0: EXPECT_FALSE(CoopAutoLogin()); break;
        case 1: EXPECT_THROW(CoopAutoLogin(), ECoopError); break;
        default: EXPECT_THROW(CoopAutoLogin(), ESocketError); break;
        }
        SetCoopCoreFilePath({});
        EXPECT_TRUE(local.waitFinished());
        EXPECT_FALSE(user().IsJointLoggedIn());
        EXPECT_EQ(user().FUserKind, 0);
        EXPECT_EQ(system->FJointHost, "old.example.com");
        if (c.result == 1) {  // nothing goes out in place of the library
            EXPECT_EQ(local.receivedLines(0), QStringList({"[login]", "36", "u@*@p", "-1", "139"}));
        }
    }
}

TEST_F(CoopAutoLoginTest, RunsOnlyWhenAskedAndNotSignedIn) {
    remember("u", "p", false);
    EXPECT_FALSE(CoopAutoLogin());
    remember("u", "p", true);
    user().FAccountId = "already";
    EXPECT_FALSE(CoopAutoLogin());
    user().FAccountId.clear();
    remember("u@*@x", "p", true);  // would shift the fields: never sent
    EXPECT_FALSE(CoopAutoLogin());
    EXPECT_EQ(server.connectionCount(), 0);
}

using CoopWorkGroupTest = CloudTest;

TEST_F(CoopWorkGroupTest, RequestCacheListAndChoice) {
    system->FJointHost = server.host();
    system->FJointPort = server.port();
    server.addConnection({CoopStep::expect("[getworkgroupinfo]"), CoopStep::expect("36"), CoopStep::expect("u"),
                          CoopStep::send({"0", "2", kGuid1, "设计组", "3", kGuid2, "造价组", "x"})});
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::send({"1"})});
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(),
                          CoopStep::send({"0", "1000000", kGuid1, "only"})});
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::close()});
    QList<TWorkGroupInfo> list = {TWorkGroupInfo{"old", "old", 1}};
    CoopGetWorkGroupInfo("u", list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].Name, "造价组");
    EXPECT_EQ(list[1].Kind, 1);  // a kind that is not a number
    ASSERT_EQ(CoopWorkGroups().size(), 2);
    EXPECT_EQ(GetWorkGroupKind(kGuid1), 3);
    EXPECT_EQ(GetWorkGroupKind(QString(36, 'F')), 1);
    EXPECT_EQ(GetWorkGroupKind("abc"), 0);

    // A failed status, a cut reply and no reply keep what was cached.
    CoopGetWorkGroupInfo("u", list);
    CoopGetWorkGroupInfo("u", list);
    EXPECT_TRUE(messages.empty());
    CoopGetWorkGroupInfo("u", list);
    EXPECT_EQ(messageTexts(), QStringList{"连接超时!"});
    expectServerDone();
    EXPECT_EQ(CoopWorkGroups().size(), 2);
    EXPECT_EQ(list.size(), 2);

    QList<TWorkGroupItem> items = FillWorkGroupList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].Text, "个人云");
    EXPECT_EQ(items[0].Info.ID, "");
    EXPECT_EQ(items[0].Info.Kind, 0);
    EXPECT_EQ(items[2].Info.ID, kGuid2);
    system->FUsePersonalCloud = false;
    items = FillWorkGroupList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Text, "设计组");

    user().FAccountId = "ID";
    SelectWorkGroup(nullptr);
    SelectWorkGroup(&items[0].Info);
    const TCoopAccount a = ReadCoopAccount(user());
    EXPECT_EQ(a.JointWorkGroupId, kGuid1);
    EXPECT_EQ(a.JointWorkGroupName, "设计组");
    EXPECT_EQ(a.JointLevel, 3);
    // A sign-out or a new profile starts without a chosen group.
    user().FAccountId.clear();
    EXPECT_EQ(ReadCoopAccount(user()).JointWorkGroupId, "");
    user().FAccountId = "ID";
    EXPECT_EQ(ReadCoopAccount(user()).JointWorkGroupId, kGuid1);
    qv::app::CreateUserClass(QString(), userDir());
    EXPECT_EQ(ReadCoopAccount(user()).JointWorkGroupId, "");
}

using CoopRequestTest = CloudTest;

TEST_F(CoopRequestTest, PlatformAndFeedbackRequests) {
    system->FJointHost = server.host();
    system->FJointPort = server.port();
    remember("u", "pw", false);
    TCoopAccount a;
    a.JointUserId = "ID";
    a.JointUserKind = 1;
    a.JointOrgId = "单位A@*@x";
    WriteCoopAccount(user(), a);
    server.addConnection({CoopStep::expect("[getplatfromaddress]"), CoopStep::expect("36"), CoopStep::expect("u"),
                          CoopStep::expect("单位A@*@x"), CoopStep::send({"0", "http://plat.example.com"})});
    server.addConnection({CoopStep::expect("[getplatfromaddress]"), CoopStep::expect("36"), CoopStep::expect("u"),
                          CoopStep::expect(""), CoopStep::send({"0", "http://p2"})});
    server.addConnection({CoopStep::expect("[bsc_getfeedbackaddress]"), CoopStep::expect("36"),
                          CoopStep::expect("u"), CoopStep::expect("pw"), CoopStep::send({"0", "http://fb"})});
    server.addConnection({CoopStep::expect("[bsc_getFkMessageCount]"), CoopStep::expect("36"),
                          CoopStep::expect("u"), CoopStep::send({"0", "12"})});
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::close()});
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny(),
                          CoopStep::expectAny(), CoopStep::send({"1"})});

    EXPECT_EQ(CoopGetPlatformAddress(), "http://plat.example.com");
    a.JointUserKind = 2;
    a.JointWorkGroupId = "u";  // the login name itself goes as an empty field
    WriteCoopAccount(user(), a);
    EXPECT_EQ(CoopGetPlatformAddress(), "http://p2");
    QString address = "before";
    EXPECT_TRUE(CoopGetFeedbackAddress(address));
    EXPECT_EQ(address, "http://fb");
    EXPECT_EQ(CoopGetFeedbackMessageCount(), 12);
    EXPECT_EQ(CoopGetFeedbackMessageCount(), 0);  // no reply: logged only
    address = "kept";
    EXPECT_FALSE(CoopGetFeedbackAddress(address));
    EXPECT_EQ(address, "kept");
    expectServerDone();
    EXPECT_TRUE(messages.empty());
    const QString logText = qv::text::fromCp936(readFile(log->LogFileName()));
    EXPECT_TRUE(logText.contains("获取回复数,连接超时"));
    EXPECT_FALSE(logText.contains("pw"));

    user().FAccountId.clear();
    EXPECT_EQ(CoopGetFeedbackMessageCount(), 0);
    EXPECT_FALSE(CoopGetFeedbackAddress(address));
    EXPECT_EQ(server.connectionCount(), 6);
}
