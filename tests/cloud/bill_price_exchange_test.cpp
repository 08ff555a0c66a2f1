// The bill-price library exchange against the collaboration double: the upload line and its
// per-unit bill, the refusals, the version check, the merge of newer groups, and file names
// from the server that are no plain names.

#include "cloud/coop_protocol.h"
#include "cloud/extras/bill_price_exchange.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// Signs a user in, points the client at the server double and empties the library before each
// test, so a test scripts only the connections it expects.
class BillPriceExchangeTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        // Requests take their address from `system`, so this must be set before a test calls any
        // exchange function.
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        user().JointLoginName = QStringLiteral("zhang");
        user().FAccountId = QStringLiteral("A1");
        test_support::RegisterClassesOnce();
        fixture = test_support::BuildSmallProject(project);
        // The library is reached by reference and is not a member of the fixture. Groups left in
        // it would turn up in the next test, hence the clearing here and again in TearDown().
        TBillPriceDataBase& lib = BillPriceLibrary();
        while (lib.GetGroupCount() > 0)
            lib.RemoveGroup(lib.GetGroup(0));
        lib.OnDownloadUpdates = nullptr;
        lib.SetTempFolder(tmp.filePath(QStringLiteral("临时文件")));
        lib.SetUserFolder(QString());  // no login: the folders only, no request
        lib.SetUserFolder(QStringLiteral("zhang"));
    }
    void TearDown() override {
        TBillPriceDataBase& lib = BillPriceLibrary();
        while (lib.GetGroupCount() > 0)
            lib.RemoveGroup(lib.GetGroup(0));
        CloudTest::TearDown();
    }
    documents::TProjectFile project;
    test_support::TSmallProject fixture;
};

TEST_F(BillPriceExchangeTest, AnUploadSendsOneOrderedLineAndThePerUnitBill) {
    model::TObjectNode* bill = fixture.FirstBill;
    bill->View->SetCode(QStringLiteral("010101001"));
    // The quotes and the line break are there to test escaping: sent raw, the break would end the
    // JSON line early and the peer would read the rest as stream bytes.
    bill->View->IndContent = QStringLiteral("1.名称:\"门\"\n2.材质:木");
    // Quantity 200 with one norm item of 3: per unit 3 / 200.
    ASSERT_EQ(bill->NodeCount(), 1);
    bill->View->Amount = 200;
    bill->Nodes(0)->View->Amount = 3;
    const QStringList expectedShares{"0.015"};

    // The peer callback fills `lines` and `stream` under this lock.
    std::mutex mutex;
    QStringList lines;
    QByteArray stream;
    server.addConnection([&](qv::testing::CoopPeer& peer) {
        const QString command = peer.readLine();
        const QString json = peer.readLine();
        // The stream has no terminator. Its length comes from `streamsize` in the JSON line, so
        // that line must be parsed before the bytes can be read.
        const qint64 size = QJsonDocument::fromJson(json.toUtf8()).object().value("streamsize").toInteger();
        const QByteArray bytes = peer.readBytes(size);
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines = {command, json};
            stream = bytes;
        }
        // Success is "0" followed by the group's new version; the 7 is looked for in the library
        // below.
        peer.sendLines({"0", "7"});
    });
    const QString group(36, QLatin1Char('g'));
    ASSERT_TRUE(CoopAddBillPrice(*bill, group)) << messageTexts().join('\n').toStdString();
    // The checks below read `lines` and `stream` without the lock, so the connection has to be
    // finished first.
    expectServerDone();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "[addbillprice]");
    const QString& json = lines[1];
    // The keys in their order; the feature's quote and line break escaped inside the one line.
    QStringList keys;
    for (const char* k : {"clientver", "streamsize", "bnbp_md5", "bwg_guid", "bubp_guid", "bubp_code", "bubp_name",
                          "bubp_unit", "bubp_indcontent", "bnbp_price", "bnbp_rgf", "bnbp_clf", "bnbp_jxf",
                          "bnbp_stream", "bnbp_bid"})
        keys << QString::fromLatin1(k);
    // Each search starts where the previous key was found, so a key that stands too early in the
    // line is missed and indexOf() gives -1. The first key is found at 1, just after the brace.
    qsizetype at = 0;
    for (const QString& k : keys) {
        const qsizetype next = json.indexOf(QLatin1Char('"') + k + QLatin1Char('"'), at);
        EXPECT_GT(next, at - 1) << k.toStdString();
        at = next;
    }
    // Order and escaping are checked on the raw text because QJsonObject sorts its keys and
    // unescapes its values.
    EXPECT_TRUE(json.startsWith(QStringLiteral("{\"clientver\":36,")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"bubp_indcontent\":\"1.名称:\\\"门\\\"\\n2.材质:木\"")));
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(o.value("bwg_guid").toString(), group);
    // Hash and size must describe the exact bytes that followed the line.
    EXPECT_EQ(o.value("bnbp_md5").toString(), CoopMD5(stream));
    EXPECT_EQ(o.value("streamsize").toInteger(), stream.size());

    // The bill sent is per unit: quantity 1, each line its share of the bill's quantity.
    model::TBillNode sent;
    // The buffer is opened read-only over `stream` itself, which must stay unchanged for the
    // comparison with the stored file at the end.
    QBuffer b(&stream);
    b.open(QIODevice::ReadOnly);
    ASSERT_TRUE(sent.LoadfromStream(&b));
    EXPECT_EQ(sent.View->AmountExpression, "1");
    // The GUID announced in the line is the one inside the streamed bill.
    EXPECT_EQ(sent.TenderGUID, o.value("bubp_guid").toString());
    QStringList shares;
    for (int i = 0; i < sent.NodeCount(); ++i)
        shares << sent.Nodes(i)->View->AmountExpression;
    EXPECT_EQ(shares, expectedShares);

    // The library holds it under the group at the server's version, its file beside it.
    TBillPriceDataBase& lib = BillPriceLibrary();
    TWGGroup* g = lib.FindGroup(group);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Ver, 7);
    ASSERT_EQ(g->GetPriceCount(), 1);
    const QString fileName = g->GetPrice(0)->FileName;
    EXPECT_EQ(fileName, o.value("bnbp_stream").toString());
    QFile f(QDir(lib.BillFolderPath).filePath(fileName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stream);
}

// Goes through three ways to fail: a code that is too long, a refusal by the server and no
// account. Only the server's refusal shows a message.
TEST_F(BillPriceExchangeTest, RefusedUploadsLeaveTheLibraryAsItWas) {
    model::TObjectNode* bill = fixture.FirstBill;
    const QString group(36, QLatin1Char('g'));
    // A 12-character code: no request at all.
    bill->View->SetCode(QStringLiteral("010101001001"));
    EXPECT_FALSE(CoopAddBillPrice(*bill, group));
    EXPECT_TRUE(messages.empty());

    bill->View->SetCode(QStringLiteral("010101001"));
    server.addConnection([](qv::testing::CoopPeer& peer) {
        peer.readLine();
        const QString json = peer.readLine();
        // The payload is read in full before the refusal, so the client gets its answer after a
        // complete upload.
        peer.readBytes(QJsonDocument::fromJson(json.toUtf8()).object().value("streamsize").toInteger());
        // A refusal is a single line with no version after it.
        peer.sendLines({"1"});
    });
    EXPECT_FALSE(CoopAddBillPrice(*bill, group));
    expectServerDone();
    EXPECT_EQ(messageTexts(), QStringList{"清单分析数据上传失败"});
    // Not even an empty group may remain, and no bill file either: the library changes only after
    // the server accepts.
    EXPECT_EQ(BillPriceLibrary().FindGroup(group), nullptr);
    EXPECT_TRUE(QDir(BillPriceLibrary().BillFolderPath).isEmpty());

    // Nobody signed in: nothing sent.
    user().FAccountId.clear();
    // The code is valid again by now, so the missing account is the only reason left to fail. The
    // earlier warning is cleared so that it does not count here.
    messages.clear();
    EXPECT_FALSE(CoopAddBillPrice(*bill, group));
    EXPECT_TRUE(messages.empty());
}

TEST_F(BillPriceExchangeTest, OnlyGroupsTheServerHasNewerOrTheLibraryLacksAreFetched) {
    TBillPriceDataBase& lib = BillPriceLibrary();
    // G1 matches the server's version, G2 is behind it and G3 is not in the library, which covers
    // the three outcomes of the version check.
    TWGGroup* same = lib.AddGroup();
    same->GUID = "G1";
    same->Ver = 3;
    TWGGroup* old = lib.AddGroup();
    old->GUID = "G2";
    old->Ver = 1;
    // The server's list: G1 unchanged, G2 newer, G3 new.
    const QByteArray listing =
        "<BillPriceDB UpdateDate=\"2026-12-01\">"
        "<WorkGroup GUID=\"G2\" Ver=\"4\"><BillPrice BillGUID=\"b2\" FileName=\"f2\" BillDataCode=\"010101001\"/></WorkGroup>"
        "<WorkGroup GUID=\"G3\" Ver=\"1\"><BillPrice BillGUID=\"b3\" FileName=\"f3\" BillDataCode=\"010101002\"/></WorkGroup>"
        "</BillPriceDB>";
    // The first exchange sends the command, the client version and the login name, and gets all
    // groups back as GUID=version pairs on one line.
    server.addConnection({CoopStep::expect("[getbillpricever]"), CoopStep::expect("36"), CoopStep::expect("zhang"),
                          CoopStep::send({"G1=3,G2=4,G3=1"})});
    // The second request names just the groups to fetch, with the server's versions; G1=3 is left
    // out. The answer is a byte count, then that many bytes of XML.
    server.addConnection({CoopStep::expect("[getbillpricelist]"), CoopStep::expect("36"), CoopStep::expect("zhang"),
                          CoopStep::expect("G2=4,G3=1"), CoopStep::send({QString::number(listing.size())}),
                          CoopStep::sendRaw(listing)});
    CoopGetBillPriceList(lib);
    expectServerDone();
    ASSERT_TRUE(lib.FindGroup("G2") && lib.FindGroup("G3"));
    EXPECT_EQ(lib.FindGroup("G2")->Ver, 4);
    EXPECT_EQ(lib.FindGroup("G2")->GetPrice(0)->FileName, "f2");
    // G1 is absent from the fetched XML and must still be there: the answer is merged into the
    // library and does not replace it.
    EXPECT_EQ(lib.FindGroup("G1")->Ver, 3);

    // Everything current: the list is not asked for.
    server.addConnection({CoopStep::expect("[getbillpricever]"), CoopStep::expect("36"), CoopStep::expect("zhang"),
                          CoopStep::send({"G1=3,G2=4"})});
    // Only the version exchange is scripted, so a request for the list would find no connection
    // prepared. The server no longer names G3, and that alone causes no fetch.
    CoopGetBillPriceList(lib);
    expectServerDone();
}

TEST_F(BillPriceExchangeTest, DeletesAndPlainNamesAndTables) {
    // The caller supplies the quoted, comma-separated names, and they go out unchanged as one
    // line. The reply "0" means deleted, "1" refused.
    server.addConnection({CoopStep::expect("[bsc_delbillprices]"), CoopStep::expect("36"),
                          CoopStep::expect("'a1','a2'"), CoopStep::send({"0"})});
    EXPECT_TRUE(CoopDeleteBillPrices("'a1','a2'"));
    server.addConnection({CoopStep::expect("[bsc_delbillprices]"), CoopStep::expect("36"), CoopStep::expect("x"),
                          CoopStep::send({"1"})});
    EXPECT_FALSE(CoopDeleteBillPrices("x"));
    expectServerDone();

    // A listed name that is no plain name never reaches the store.
    model::TBillNode bill;
    // Covers a step to the parent folder, a subfolder, the parent folder alone and an empty name.
    // Both the name check and the loader have to turn each of them down.
    for (const char* name : {"../清单", "a/b", "..", ""}) {
        TBillPrice p;
        p.FileName = QString::fromUtf8(name);
        EXPECT_FALSE(IsPlainBillFileName(p.FileName)) << name;
        EXPECT_FALSE(LoadBillPriceNode(bill, p)) << name;
    }
    // Letters, digits, a hyphen, an underscore and a dot before the extension are all accepted.
    EXPECT_TRUE(IsPlainBillFileName("8F3A-b_1.dat"));

    struct Case { const char* code; const char* bid; };
    // Two digits and a capital B decide the result: "03B" is enough for "13a", while "01b001"
    // gives nothing because letter case counts. An unlisted number such as 07 and a nine-digit
    // bill code give an empty text.
    for (const Case& c : {Case{"01B001", "13t"}, Case{"06B002", "13g"}, Case{"03B", "13a"}, Case{"07B001", ""},
                          Case{"010101001", ""}, Case{"01b001", ""}})
        EXPECT_EQ(BidTextOfCode(QString::fromLatin1(c.code)), QString::fromLatin1(c.bid)) << c.code;
    EXPECT_EQ(TextAfterSemicolon("建筑;A1"), "A1");
    // Without a semicolon the result is empty, not the whole text.
    EXPECT_EQ(TextAfterSemicolon("建筑"), "");
}

}  // namespace
