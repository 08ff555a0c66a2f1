// The program's side of the price-assistant link over the real channel, with the peer double
// standing in for the client and a real project's resource summary as the grid.

#include "tests/tools/pricing/assistant/zuvk_test_grid.h"

#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"
#include "platform/messages/zuvk_envelope.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/price_assistant_peer/zuvk_peer.h"
#include "tools/pricing/assistant/zuvk_dispatch.h"
#include "tools/pricing/assistant/zuvk_link.h"
#include "platform/text/json_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace qv::tools::pricing::test {
namespace {

using model::TBasicItem;

// The project window as far as the handler's two messages go.
class TMessageRecorder : public QObject {
public:
    // Only the program's own message event is recorded and reported as handled; other events go to
    // QObject as usual. The three values are copied out because the event object does not belong
    // to the recorder.
    bool event(QEvent* e) override {
        if (e->type() != messages::TMessageEvent::eventType())
            return QObject::event(e);
        auto* m = static_cast<messages::TMessageEvent*>(e);
        Got.push_back({m->Msg, m->WParam, m->LParam});
        return true;
    }
    // LParam is kept as a pointer-sized integer because a message may carry an address in it, as
    // the single-price message does with its changed item.
    struct TGot {
        quint32 Msg;
        quintptr WParam;
        qintptr LParam;
    };
    std::vector<TGot> Got;
};

QByteArray Json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The price is written under "Price" alone. Tests for tax method 1 add "PricePreTaxRate" or
// "TaxRatio" themselves, so an entry without them is the plain case.
QJsonObject Entry(int id, double price, const QString& brand = QStringLiteral("海螺"),
                  const QString& source = QStringLiteral("信息价"), const QString& company = QStringLiteral("某公司")) {
    return {{"MaterialID", id}, {"Price", price}, {"Brand", brand}, {"PriceSource", source}, {"Company", company}};
}

QString Input(const QString& project, const QJsonArray& materials) {
    return QString::fromUtf8(
        Json({{"Identifier", "InputAllResRate"}, {"ProjectName", project}, {"Materials", materials}}));
}

// The keys of the first object in the text, in the order written.
QStringList KeysInOrder(const QByteArray& AText, const QStringList& ACandidates) {
    // The raw text is searched because QJsonObject sorts its keys, so a parsed object could no
    // longer show the order in which they were written.
    QList<QPair<qsizetype, QString>> at;
    for (const QString& k : ACandidates) {
        // The quotes and the colon belong to the pattern, so "Price" does not match inside
        // "PriceSource", nor does a string value that happens to equal a key.
        const qsizetype p = AText.indexOf("\"" + k.toUtf8() + "\":");
        if (p >= 0)
            at.push_back({p, k});
    }
    // Pairs sort by position first. For {"B":1,"A":2} and the candidates A, B the positions are 7
    // and 1, so the result is B, A.
    std::sort(at.begin(), at.end());
    QStringList out;
    for (const auto& a : at)
        out << a.second;
    return out;
}

// Runs the message handler against a small calculated project. The site holds plain pointers to
// the fixture's file, copies, window and grid, so a test changes the handler's surroundings by
// changing these members, and reads the answers from the peer.
class ZuvkLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = test_support::BuildSmallProject(file);
        // The name is set before the site takes its project name from the file. Messages in the
        // tests reach this project by that name, and a different one makes the handler treat them
        // as meant for another project.
        file.StructRoot()->View->Name = QStringLiteral("示例工程");
        file.Calculate();
        grid = std::make_unique<TListGrid>(model::SummaryOf(project.Units[0]));
        site.Handle = 777;
        site.Window = &window;
        site.Project = &file;
        site.Copies = &copies;
        site.Grid = grid.get();
        site.ProjectName = ZuvkProjectName(file);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // listening peer or with one of the three rows not found.
        ASSERT_TRUE(peer.Listening());
        cement = grid->RowOf(QStringLiteral("C0111"));
        cement2 = grid->RowOf(QStringLiteral("C0112"));
        labour = grid->RowOf(QStringLiteral("R00001"));
        ASSERT_GE(cement, 0);
        ASSERT_GE(cement2, 0);
        ASSERT_GE(labour, 0);
    }
    TBasicItem* item(int row) { return grid->RowItem(row); }

    // Declared first, so it is constructed before the peer and destroyed after it. Moving it below
    // the peer would reverse both.
    TZuvkSocketsScope sockets;
    documents::TProjectFile file;
    test_support::TSmallProject project;
    std::unique_ptr<TListGrid> grid;
    TZuvkCopies copies;
    TMessageRecorder window;
    TZuvkSite site;
    qv::test::TZuvkPeer peer;
    int cement = -1, cement2 = -1, labour = -1;
};

// The code is read directly after the first dash only: "A-01-05" yields 01 and so 杭州, not 05. One
// character, as in "x-1", or no dash gives the plain province, as does a false flag even for
// "ZJ-05". Of the two-character codes, 13 also gives the plain province, while 00 and 12 repeat
// the province name after the underscore.
TEST(ZuvkRegion, RegionTableByTheTwoCharactersAfterTheFirstDash) {
    struct {
        const char* text;
        bool flag;
        const char* region;
    } cases[] = {
        {"ZJ-05", true, "浙江_嘉兴"}, {"ZJ-13", true, "浙江"},   {"ZJ05", true, "浙江"},
        {"ZJ-05", false, "浙江"},     {"A-01-05", true, "浙江_杭州"}, {"x-00", true, "浙江_浙江"},
        {"x-12", true, "浙江_浙江"},  {"x-1", true, "浙江"},     {"", true, "浙江"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetZuvkRegion(QString::fromUtf8(c.text), c.flag), QString::fromUtf8(c.region)) << c.text;
}

// A project's rule value 0 becomes method 2 and 1 stays 1. A value such as 5 changes nothing, so
// the method set just before remains.
TEST(ZuvkRegion, TaxMethodFollowsTheProjectsOnlyForZeroAndOne) {
    SetZuvkTaxMethod(0);
    SetZuvkTaxMethodFromRule(0);
    EXPECT_EQ(ZuvkTaxMethod(), 2);
    SetZuvkTaxMethodFromRule(1);
    EXPECT_EQ(ZuvkTaxMethod(), 1);
    SetZuvkTaxMethodFromRule(5);
    EXPECT_EQ(ZuvkTaxMethod(), 1);
    // The method is set through free functions and outlives this test, so it is put back to 0 for
    // those that follow.
    SetZuvkTaxMethod(0);
}

TEST_F(ZuvkLinkTest, MaterialRecordKeepsItsKeyOrderAndTaxKeysOnlyWithTaxMethodOne) {
    TBasicItem* c = item(cement);
    // The new price is set 10 above the base price, so the MarketRate check can tell which of the
    // two was written.
    c->SetNewPrice(c->Price + 10);
    c->PriceSource = QStringLiteral("信息价");
    const QStringList all = {"MaterialID", "NormDBID", "Code", "Name", "Spec", "Unit", "BudgetRate", "MarketRate",
                             "OrgRate", "IsOwnerSupply", "Quantity", "CanModifyResRate", "MaterialType", "ResSource",
                             "MarketTaxRate", "MarketPreTaxRate", "TaxRatio", "BudgetTaxRate", "PriceSource"};
    // Method 1 must write all 19 keys and method 2 only 15, without the four tax keys, the rest in
    // unchanged order. KeysInOrder looks for listed keys only, so a key added to the record has to
    // be added to the list to be checked.
    for (int tax : {1, 2}) {
        text::TJsonWriter w;
        FillZuvkMaterial(w, *c, 4, tax);
        QStringList expected = all;
        if (tax != 1)
            for (const char* k : {"MarketTaxRate", "MarketPreTaxRate", "TaxRatio", "BudgetTaxRate"})
                expected.removeAll(QString::fromLatin1(k));
        EXPECT_EQ(KeysInOrder(w.Bytes(), all), expected) << tax;
        const QJsonObject o = QJsonDocument::fromJson(w.Bytes()).object();
        // The number is the one passed in by the caller, here 4, and not a row looked up from the
        // item.
        EXPECT_EQ(o["MaterialID"].toInt(), 4);
        EXPECT_EQ(o["NormDBID"].toInt(), 10001);
        EXPECT_EQ(o["Name"].toString(), QStringLiteral("水泥 32.5"));
        EXPECT_DOUBLE_EQ(o["MarketRate"].toDouble(), c->Price + 10);
        EXPECT_DOUBLE_EQ(o["Quantity"].toDouble(), c->Amount);
        EXPECT_EQ(o["MaterialType"].toInt(), 2);
        EXPECT_EQ(o["ResSource"].toInt(), 1);
        EXPECT_EQ(o["PriceSource"].toInt(), 2);  // a price of its own with a source text
    }
}

TEST_F(ZuvkLinkTest, SelectionAnswersGiveActionTwoForOneRowAndOneForSeveral) {
    grid->Selected = {cement};
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("GetResource", "示例工程")));
    grid->Selected = {cement2, labour, cement};
    // A project name that differs in Latin letter case only is still this project.
    file.StructRoot()->View->Name = site.ProjectName = QStringLiteral("Demo示例");
    // The identifier's letter case is ignored too. Action 7 has no effect here because the message
    // names this project: three selected rows are answered with action 1, just as they would be
    // without it.
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("getresource", "DEMO示例", {{"Action", 7}})));
    const auto answers = peer.MessagesOf(QStringLiteral("GetResource"));
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0]["Action"].toInt(), 2);
    EXPECT_EQ(answers[0]["Region"].toString(), QStringLiteral("浙江"));
    ASSERT_EQ(answers[0]["Materials"].toArray().size(), 1);
    EXPECT_EQ(answers[0]["Materials"][0]["MaterialID"].toInt(), cement);
    EXPECT_EQ(answers[1]["Action"].toInt(), 1);
    EXPECT_EQ(answers[1]["ProjectName"].toString(), QStringLiteral("Demo示例"));
    const QJsonArray three = answers[1]["Materials"].toArray();
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0]["MaterialID"].toInt(), cement2);  // selection order
    EXPECT_EQ(three[1]["MaterialID"].toInt(), labour);
    // The sender of the answer is the handle given in the site.
    EXPECT_EQ(peer.Received().front().Sender, 777u);
}

// A request under a foreign project name is not always ignored. With action 7 it gets the whole
// table, whatever is selected, and the region question is answered as well, but a heartbeat is
// answered only for the own project.
TEST_F(ZuvkLinkTest, AnotherProjectsActionSevenGetsEveryRowButProvisionalOnesWithItsSubAction) {
    // The region comes from this text: the two characters after its dash, 05, select 嘉兴.
    file.Version->ReservedText = QStringLiteral("330-05");
    item(labour)->HasZanguItem = true;
    grid->Selected = {cement};
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("GetResource", "别的工程",
                                                                         {{"Action", 7}, {"SubAction", 3}})));
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("GetCurProjectRegion", "别的工程")));
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("HeartBeat", "别的工程")));  // not ours: nothing
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("HeartBeat", "示例工程")));
    // Text that is not JSON and an object without an identifier are both dropped without an
    // answer, so the peer's list holds exactly the three answers.
    HandleZuvkMessage(site, QStringLiteral("not json"));
    HandleZuvkMessage(site, QStringLiteral("{\"ProjectName\":\"示例工程\"}"));
    EXPECT_EQ(peer.Identifiers(), (QStringList{"GetResource", "GetCurProjectRegion", "HeartBeat"}));
    const QJsonObject all = peer.MessagesOf("GetResource").front();
    EXPECT_EQ(all["Action"].toInt(), 7);
    EXPECT_EQ(all["SubAction"].toInt(), 3);
    EXPECT_EQ(all["Region"].toString(), QStringLiteral("浙江_嘉兴"));
    const QJsonArray rows = all["Materials"].toArray();
    // One row fewer than the grid has, because the labour item was marked provisional above.
    EXPECT_EQ(rows.size(), grid->RowCount() - 1);
    for (const QJsonValue& r : rows)
        EXPECT_NE(r["MaterialID"].toInt(), labour);
    const QJsonObject region = peer.MessagesOf("GetCurProjectRegion").front();
    EXPECT_EQ(region["Region"].toString(), QStringLiteral("浙江_嘉兴"));
    EXPECT_TRUE(region["CanLoadPrice"].toBool());
    EXPECT_EQ(region["Reason"].toString(), QString());
    EXPECT_EQ(peer.MessagesOf("HeartBeat").front()["ProjectName"].toString(), QStringLiteral("示例工程"));
}

// A single entry takes a different path from a batch: no copy is kept for undo, and the window
// receives one message with the row number and the changed item.
TEST_F(ZuvkLinkTest, OneEntryChangesThatItemAndAsksTheWindowToMoveOn) {
    const double other = item(cement2)->NewPrice;
    HandleZuvkMessage(site, Input("示例工程", {Entry(cement, 321.5)}));
    TBasicItem* c = item(cement);
    EXPECT_DOUBLE_EQ(c->NewPrice, 321.5);
    EXPECT_EQ(c->Brand, QStringLiteral("海螺"));
    EXPECT_EQ(c->Supplier, QStringLiteral("某公司"));
    EXPECT_EQ(c->PriceSource, QStringLiteral("信息价"));
    EXPECT_DOUBLE_EQ(item(cement2)->NewPrice, other);
    ASSERT_EQ(window.Got.size(), 1u);
    EXPECT_EQ(window.Got[0].Msg, quint32(messages::WM_PRICE_ASSISTANT_APPLY));
    EXPECT_EQ(window.Got[0].WParam, quintptr(cement));
    EXPECT_EQ(window.Got[0].LParam, qintptr(c));
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(peer.Identifiers(), QStringList{"CloseForm"});
    EXPECT_EQ(peer.MessagesOf("CloseForm").front()["Action"].toInt(), 1);
}

// Four entries are sent but only two name existing rows. The batch must keep a copy for those two,
// switch automatic calculation off while prices change, run one calculation at the end and switch
// the flag on again.
TEST_F(ZuvkLinkTest, TwoEntriesKeepCopiesHoldCalculationOffAndRecalculateOnce) {
    file.FileRule->HasAutoCalc = true;
    file.HasActionEvent = true;
    int calcs = 0;
    std::vector<bool> autoWhileChanging;
    // The event also passes its sender, and only a run started by the file itself counts, so
    // calculations of smaller parts do not disturb the expected total of 1.
    file.OnBeforeCalc = [&](void* s, bool) { calcs += s == static_cast<void*>(&file); };  // whole-file runs
    // The flag is sampled at the moment of each change, since after the batch it is on again and
    // would no longer show that it had been off.
    file.OnBasicItemChanged = [&](TBasicItem*, int) { autoWhileChanging.push_back(file.FileRule->HasAutoCalc); };
    const double before1 = item(cement)->NewPrice, before2 = item(cement2)->NewPrice;
    // This copy must be gone afterwards: the list has 2 entries, not 3, so a later undo covers the
    // latest batch alone.
    copies.push_back(std::make_unique<TBasicItem>(nullptr));  // an older batch's copy goes
    // Valid ids run from 0 to RowCount - 1. The last two entries lie just outside, one on each
    // side, and must neither change a row nor leave a copy.
    HandleZuvkMessage(site, Input("示例工程", {Entry(cement, 300), Entry(cement2, 310), Entry(-1, 1),
                                              Entry(grid->RowCount(), 1)}));
    EXPECT_DOUBLE_EQ(item(cement)->NewPrice, 300);
    EXPECT_DOUBLE_EQ(item(cement2)->NewPrice, 310);
    ASSERT_EQ(copies.size(), 2u);
    // The copies hold the prices from before the batch, in the order of the entries, and share the
    // GLJGUID of the item they were taken from.
    EXPECT_DOUBLE_EQ(copies[0]->NewPrice, before1);
    EXPECT_DOUBLE_EQ(copies[1]->NewPrice, before2);
    EXPECT_EQ(copies[0]->GLJGUID, item(cement)->GLJGUID);
    EXPECT_EQ(calcs, 1);
    for (bool on : autoWhileChanging)
        EXPECT_FALSE(on);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_TRUE(window.Got.empty());  // no 1329 for a batch
}

TEST_F(ZuvkLinkTest, NegativeOrTooLargeIdsAreSkippedAndACheckedProjectIgnoresPrices) {
    const double was = item(0)->NewPrice;
    // Each message has one entry, so an id wrongly accepted would show up as a message to the
    // window, even if row 0 kept its price.
    HandleZuvkMessage(site, Input("示例工程", {Entry(-1, 999)}));
    HandleZuvkMessage(site, Input("示例工程", {Entry(grid->RowCount(), 999)}));
    EXPECT_DOUBLE_EQ(item(0)->NewPrice, was);
    EXPECT_TRUE(window.Got.empty());
    // With this status the same kind of entry that changes a price elsewhere leaves the item
    // alone. The three messages sent in this test still bring three CloseForm answers.
    file.Version->StatusMod = documents::fstCheck;
    HandleZuvkMessage(site, Input("示例工程", {Entry(cement, 555)}));
    EXPECT_NE(item(cement)->NewPrice, 555);
    // The client is told to close its form all the same.
    EXPECT_EQ(peer.Identifiers().count(QStringLiteral("CloseForm")), 3);
}

// The two tax fields are independent of each other. The first entry has a rate but no pre-tax
// price, so the rate becomes 13 and the price stays; the second has a pre-tax price but no rate,
// so the price becomes 380 and the rate stays 13. The brand is taken both times.
TEST_F(ZuvkLinkTest, TaxMethodOneTakesThePreTaxPriceAndTheRateWhenGiven) {
    SetZuvkTaxMethod(1);
    TBasicItem* c = item(cement);
    const double was = c->NewPrice;
    QJsonObject noPre = Entry(cement, 400);
    noPre["TaxRatio"] = 13;
    HandleZuvkMessage(site, Input("示例工程", {noPre}));
    EXPECT_DOUBLE_EQ(c->NewPrice, was);  // Price itself is never taken with tax method 1
    EXPECT_DOUBLE_EQ(c->TaxRate, 13);
    EXPECT_EQ(c->Brand, QStringLiteral("海螺"));
    QJsonObject pre = Entry(cement, 400, QStringLiteral("B2"));
    pre["PricePreTaxRate"] = 380;
    HandleZuvkMessage(site, Input("示例工程", {pre}));
    EXPECT_DOUBLE_EQ(c->NewPrice, 380);
    EXPECT_DOUBLE_EQ(c->TaxRate, 13);
    EXPECT_EQ(c->Brand, QStringLiteral("B2"));
}

TEST_F(ZuvkLinkTest, UndoRestoresEachFieldAndOneCopyRecalculatesWhenCalculationIsOn) {
    HandleZuvkMessage(site, Input("示例工程", {Entry(cement, 300), Entry(cement2, 310)}));
    TBasicItem* c = item(cement);
    const double was = copies[0]->NewPrice;
    // Undo decides about recalculating by the number of copies, so the second one is removed to
    // reach the single-copy case.
    copies.erase(copies.begin() + 1);  // one copy only
    // The rate is changed after the batch, so its return to 0 shows that undo restores it from the
    // copy and not just the fields that the batch wrote.
    c->SetTaxRate(9);
    file.FileRule->HasAutoCalc = true;
    file.HasActionEvent = true;
    int calcs = 0;
    // Hooked up after the batch, so the count contains only what undo itself starts.
    file.OnBeforeCalc = [&](void* s, bool) { calcs += s == static_cast<void*>(&file); };  // whole-file runs
    UndoZuvkBatchPrice(site);
    EXPECT_DOUBLE_EQ(c->NewPrice, was);
    EXPECT_EQ(c->Brand, QString());
    EXPECT_EQ(c->Supplier, QString());
    EXPECT_EQ(c->PriceSource, QString());
    EXPECT_DOUBLE_EQ(c->TaxRate, 0);
    EXPECT_EQ(calcs, 1);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    // Because undo leaves the copies in place, it can be called again right below without a new
    // batch.
    EXPECT_EQ(copies.size(), 1u);  // the copies stay
    // With calculation off nothing is recalculated.
    file.FileRule->HasAutoCalc = false;
    UndoZuvkBatchPrice(site);
    EXPECT_EQ(calcs, 1);
    // Two copies recalculate once even with calculation off.
    HandleZuvkMessage(site, Input("示例工程", {Entry(cement, 300), Entry(cement2, 310)}));
    ASSERT_EQ(copies.size(), 2u);
    // The new batch may have calculated as well, so the count starts from 0 again before the undo.
    calcs = 0;
    UndoZuvkBatchPrice(site);
    EXPECT_EQ(calcs, 1);
    // Undo leaves the flag as it found it; here it was off and must not come back on.
    EXPECT_FALSE(file.FileRule->HasAutoCalc);
}

// The cement row goes from its old price to 300 and then to 320, and each entry leaves a copy,
// three in all. Undo has to end at the state before the first entry, not at the 300 between the
// two.
TEST_F(ZuvkLinkTest, UndoOfABatchThatNamedARowTwiceRestoresItAsItWas) {
    TBasicItem* c = item(cement);
    const double was = c->NewPrice;
    const QString brandWas = c->Brand;
    HandleZuvkMessage(site, Input("示例工程", {Entry(cement, 300), Entry(cement, 320, QStringLiteral("B2")),
                                               Entry(cement2, 310)}));
    EXPECT_DOUBLE_EQ(c->NewPrice, 320);
    ASSERT_EQ(copies.size(), 3u);
    UndoZuvkBatchPrice(site);
    EXPECT_DOUBLE_EQ(c->NewPrice, was);
    EXPECT_EQ(c->Brand, brandWas);
}

// Inset is handled although the project name "x" is not this project's. Success is reported with
// the window handle and 1; a refused handle and an exception both give 0 and 0.
TEST_F(ZuvkLinkTest, InsetEmbedsOrReportsTheFailureWithZeros) {
    qint64 embedded = 0;
    site.Embed = [&](qint64 h) {
        embedded = h;
        return h == 4711;
    };
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("Inset", "x", {{"Hwnd", 4711}})));
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("Inset", "x", {{"Hwnd", 5}})));
    // The exception must not leave the handler. This function does not record its handle, which is
    // why the last embedded value is still 5.
    site.Embed = [](qint64) -> bool { throw std::runtime_error("no window"); };
    HandleZuvkMessage(site, QString::fromUtf8(qv::test::TZuvkPeer::Text("Inset", "x", {{"Hwnd", 6}})));
    ASSERT_EQ(window.Got.size(), 3u);
    EXPECT_EQ(embedded, 5);
    EXPECT_EQ(window.Got[0].Msg, quint32(messages::WM_PRICE_ASSISTANT_HANDLE));
    EXPECT_EQ(window.Got[0].WParam, 4711u);
    EXPECT_EQ(window.Got[0].LParam, 1);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(window.Got[i].WParam, 0u);
        EXPECT_EQ(window.Got[i].LParam, 0);
    }
}

TEST_F(ZuvkLinkTest, InsetAndUnInsetGoOnlyToARunningClient) {
    SendZuvkInset(5, 2);
    SendZuvkUnInset(5);
    SendZuvkRegister(5, QStringLiteral("示例工程"));
    const auto got = peer.Received();
    ASSERT_EQ(got.size(), 3u);
    // The texts are compared byte for byte, so key order and the absence of spaces count. The page
    // 2 appears in the text, while the first argument 5 does not.
    EXPECT_EQ(got[0].Text, QByteArray(R"({"Identifier":"Inset","SoftSource":1,"PageId":2,"SoftId":3})"));
    EXPECT_EQ(got[1].Text, QByteArray(R"({"Identifier":"UnInset"})"));
    EXPECT_EQ(got[2].Text, QStringLiteral(R"({"Identifier":"Register","ProjectName":"示例工程","DoAction":"1,2,3,4,7","TaxMethod":0})").toUtf8());
    // dwData carries the length of the text in bytes.
    EXPECT_EQ(got[0].dwData, quint64(got[0].Text.size()));
}

// The start road with the small client program: found at once, or started from the install
// folder and counted as running once its endpoint answers.
class ZuvkStartTest : public ::testing::Test {
protected:
    // The log variable is set before any client is started, so that the child process inherits it.
    // The install path is redirected to a folder inside the fixture's own directory, where each
    // test decides what is installed.
    void SetUp() override {
        install = sockets.Dir.path() + QStringLiteral("/install");
        QDir().mkpath(install);
        log = sockets.Dir.path() + QStringLiteral("/client.log");
        qputenv("QV_ZUVK_PEER_LOG", log.toUtf8());
        ZuvkEnvironment().InstallPath = [this] { return install; };
    }
    // A client left over from a test is asked to quit, and only if one answers. TearDown runs
    // before the members are destroyed, so the socket directory still exists at that point.
    void TearDown() override {
        if (EndpointUp())
            SendZuvkMessage(1, R"({"Identifier":"Quit"})");
        qunsetenv("QV_ZUVK_PEER_LOG");
    }
    static bool EndpointUp() { return messages::EndpointAnswers(messages::kZuvkClientName, 200); }
    QStringList LogLines() {
        QFile f(log);
        // If the log does not exist, opening fails, the read gives nothing and the list is empty;
        // the test checks for that before it takes the first line.
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    TZuvkSocketsScope sockets;
    QString install, log;
};

TEST_F(ZuvkStartTest, StartsTheInstalledClientWithHandleAndPageAndWaitsForItsEndpoint) {
    const QString built = QStringLiteral(QV_BINARY_DIR "/bin/zuvk/ZuvkClient.exe");
    // QFile::copy carries the permissions over, so the copy stays executable, which the start
    // requires.
    ASSERT_TRUE(QFile::copy(built, install + QStringLiteral("/ZuvkClient.exe")));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(StartZuvkClient(65552, 10));
    EXPECT_LT(t.elapsed(), 4500);  // returned once it answered, not after the whole wait
    EXPECT_TRUE(FindZuvkWindow());
    ASSERT_FALSE(LogLines().isEmpty());
    EXPECT_EQ(LogLines().front(), QStringLiteral("ARGS 65552 10"));
    // Running already: nothing is started again.
    bool started = false;
    // The replacement notes the call and reports success without running anything. A second start
    // with other arguments must return true from the answering endpoint alone.
    ZuvkEnvironment().Start = [&](const QString&, const QStringList&) { return started = true; };
    EXPECT_TRUE(StartZuvkClient(1, 2));
    EXPECT_FALSE(started);
}

// Goes through three states of the installed program in turn: absent, present without the execute
// permission, and executable but silent. The start function is replaced, so the file's content is
// never run.
TEST_F(ZuvkStartTest, AMissingOrNonExecutableProgramOrASilentOneIsNotRunning) {
    bool started = false;
    ZuvkEnvironment().Start = [&](const QString&, const QStringList&) { return started = true; };
    EXPECT_FALSE(StartZuvkClient(1, 10));  // nothing installed
    QFile plain(install + QStringLiteral("/ZuvkClient.exe"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(StartZuvkClient(1, 10));
    EXPECT_FALSE(started);
    // Started, but its endpoint never answers within the wait.
    plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The wait is shortened because this case has to last until it runs out.
    ZuvkEnvironment().StartWaitMs = 300;
    EXPECT_FALSE(StartZuvkClient(1, 10));
    // The flag was still false after the first two states, so this proves that only the executable
    // file led to a start, and that a start alone does not count as running.
    EXPECT_TRUE(started);
    // An empty install path gives an empty program path, not a bare file name.
    EXPECT_TRUE(ZuvkClientProgram(QString()).isEmpty());
}

}  // namespace
}  // namespace qv::tools::pricing::test
