// Smart pricing: the similar-bill request and reply, the copy of a priced composition, and
// the "智能组价" dialog's run against the collaboration server double.

#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/extras/coop_bill_group_setting_dlg.h"
#include "cloud/extras/similar_bills.h"
#include "cloud/extras/smart_pricing.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <mutex>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::CoopPeer;

namespace {

// Tests start as a kind-1 user with the small project loaded. Nothing answers pricing requests
// until a test calls servePricing.
class SmartPricingTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        user().JointLoginName = QStringLiteral("张三");
        test_support::RegisterClassesOnce();
        fixture = test_support::BuildSmallProject(project);
        setKind(1);
    }
    // Reads the account, changes three fields and writes it back, so the rest of the account is
    // kept.
    void setKind(int kind) {
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID");
        a.JointUserKind = kind;
        a.JointOrgId = QStringLiteral("单位A");
        WriteCoopAccount(user(), a);
    }
    // A bill appended to the first page of unit 1, quantity and features as given.
    model::TObjectNode* addBill(const QString& code, double amount, const QString& features) {
        // The new bill goes on the page that holds FirstBill, behind the rows already there. Tests
        // find it again by its code.
        model::TObjectNode* page = fixture.FirstBill->ParentNode();
        std::unique_ptr<model::TObjectNode> b = model::CreateObjectNode(model::ntBill);
        b->Attrib = model::saBill;
        // The plain pointer is taken before the move, because b is empty afterwards. The page owns
        // the bill from then on.
        model::TObjectNode* bill = b.get();
        page->AddNode(std::move(b));
        bill->View->SetCode(code);
        bill->View->SetIndContent(features);
        // Expression and amount are both set, so the amount is right without a calculation of the
        // project.
        bill->View->AmountExpression = rtl::FloatToStr(amount);
        bill->View->Amount = amount;
        return bill;
    }
    // A priced bill as the server sends it: quantity billAmount, one norm item of quantity
    // lineAmount, a blank line that is not copied.
    static QByteArray answerStream(double billAmount, double lineAmount, const QString& code = QStringLiteral("R-1")) {
        // Builds the bill in memory and saves it in the current file version. The client therefore
        // has to load a real stream, as it would from a server.
        model::TBillNode bill;
        bill.Attrib = model::saBill;
        bill.View->Amount = billAmount;
        auto line = model::CreateObjectNode(model::ntRation);
        line->Attrib = model::saRation;
        line->View->SetCode(code);
        line->View->Amount = lineAmount;
        // The line's expression is its plain quantity, for example "20". That text is what must
        // survive when the answer cannot be scaled.
        line->View->AmountExpression = rtl::FloatToStr(lineAmount);
        bill.AddNode(std::move(line));
        auto blank = model::CreateObjectNode(model::ntObject);
        blank->Attrib = model::saBlank;
        bill.AddNode(std::move(blank));
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        bill.SaveToStream(&b, model::CurrentFileVersion);
        return bytes;
    }
    // "[Batchbillgroupprice]" of a kind-1 user: the request JSON is kept; answer gives the
    // bill stream or an empty array for "no priced bill".
    void servePricing(std::function<QByteArray(const QString& json)> answer) {
        // Keeps the seven lines after the command; the JSON is the fifth of them, index 4. The
        // reply is "1" alone when there is no priced bill. Otherwise it is "0", the byte count and
        // the checksum, followed by the raw bytes.
        server.setDefaultHandler([this, answer](CoopPeer& peer) {
            if (peer.readLine() != QLatin1String("[Batchbillgroupprice]"))
                return;
            QStringList lines;
            // ok() ends the reading when the connection breaks, so the handler does not go on
            // asking a dead peer for lines.
            for (int i = 0; i < 7 && peer.ok(); ++i)
                lines << peer.readLine();
            {
                // The lock covers the append alone and is released before answer runs and the
                // reply is sent.
                std::lock_guard<std::mutex> lock(mutex);
                requests << lines;
            }
            const QByteArray bytes = answer(lines.value(4));
            if (bytes.isEmpty()) {
                peer.sendLines({QStringLiteral("1")});
                return;
            }
            peer.sendLines({QStringLiteral("0"), QString::number(bytes.size()), CoopMD5(bytes)});
            peer.sendRaw(bytes);
        });
    }
    // Returns a copy made under the lock, so a test can walk through it while the handler adds
    // further requests.
    QList<QStringList> takenRequests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }

    documents::TProjectFile project;
    test_support::TSmallProject fixture;
    // Guards requests, which the server's handler fills and the test body reads.
    std::mutex mutex;
    QList<QStringList> requests;
};

TEST_F(SmartPricingTest, RequestKeysFollowTheUserKindInTableOrder) {
    model::TObjectNode* bill = fixture.FirstBill;
    // Quotes and a line break in the features are what the JSON has to escape. Left raw, the break
    // would split the request into two protocol lines.
    bill->View->SetIndContent(QStringLiteral("1.\"C30\"\n2.厚100"));
    const QString code = bill->View->GetCode();
    const QString name = bill->View->GetName();
    const QString units = bill->View->GetUnits();
    const QString dataCode = bill->DataValues().Code;
    // Starts with old text, so the comparison also shows that the output is replaced and not
    // appended to.
    QString json = QStringLiteral("old");
    BuildSimilarBillRequest(bill, 10, true, json, 1);
    EXPECT_EQ(json, QStringLiteral("{\"code\":\"%1\",\"name\":\"%2\",\"xmtz\":\"1.\\\"C30\\\"\\n2.厚100\",\"unit\":\"%3\"}")
                        .arg(code, name, units));
    EXPECT_FALSE(json.contains(u'\n')) << "one protocol line";

    struct Case { QString libraryId; bool fuzzy; int basis; };
    // In this table the library id "10" gives basis 1, while another number, a text that is no
    // number and an empty id give 2. The fuzzy flag varies independently and is sent as 1 or 0.
    const Case cases[] = {{"8", true, 2}, {"x", false, 2}, {"", true, 2}, {"10", false, 1}};
    for (const Case& c : cases) {
        project.FileRule->BudgetDataBaseIndstr = c.libraryId;
        BuildSimilarBillRequest(bill, 10, c.fuzzy, json, 2);
        EXPECT_EQ(json, QStringLiteral("{\"billcode\":\"%1\",\"budgetbasis\":%2,\"indcontent\":\"1.\\\"C30\\\"\\n2.厚100\","
                                       "\"count\":10,\"usefussy\":%3}")
                            .arg(dataCode)
                            .arg(c.basis)
                            .arg(c.fuzzy ? 1 : 0))
            << c.libraryId.toStdString();
    }
    // For kind 0 an empty object is written, which also replaces the text of the last case.
    BuildSimilarBillRequest(bill, 10, true, json, 0);
    EXPECT_EQ(json, QStringLiteral("{}"));
    // Signed in as kind 1, the plain form asks the profile.
    BuildSimilarBillRequest(bill, 1, true, json);
    EXPECT_TRUE(json.startsWith(QStringLiteral("{\"code\":"))) << json.toStdString();
}

TEST_F(SmartPricingTest, RepliesFillRowsByKindAndMalformedOnesLeaveNone) {
    // Numbers come both as JSON numbers and as texts, and the cells must look alike either way.
    // The rate 0.87654 becomes "87.65%". The second record has just a rate, to show what missing
    // keys do.
    const QString kind1 = QStringLiteral(
        "{\"success\":true,\"data\":[{\"bsno_code\":\"010101001001\",\"likerate\":0.87654,\"bsno_name\":\"平整场地\","
        "\"bsno_indcontent\":\"a\",\"bsno_units\":\"m2\",\"bsno_amount\":12.5,\"bsno_price\":\"3.2\",\"bsno_total\":40,"
        "\"buf_guid\":\"F\",\"bfn_nodeguid\":\"N\",\"bsno_treeid\":\"T\",\"type\":\"ignored\"},{\"likerate\":\"1\"}]}");
    QList<QStringList> rows;
    ASSERT_TRUE(FillSimilarBillList(rows, kind1, 1));
    ASSERT_EQ(rows.size(), 2);
    // A row has fourteen cells, the first being its number counted from 1. For kind 1 the last two
    // stay empty, even though this record has a "type".
    EXPECT_EQ(rows[0], (QStringList{"1", "010101001001", "87.65%", "平整场地", "a", "m2", "12.5", "3.2", "40", "F", "N",
                                    "T", "", ""}));
    EXPECT_EQ(rows[1].value(0), "2");
    EXPECT_EQ(rows[1].value(2), "100%");
    EXPECT_EQ(rows[1].value(1), "") << "a missing key leaves its cell empty";

    // After C++ and JSON decoding the features still hold a backslash followed by a letter, two
    // characters. The fill has to turn those pairs into a real line feed and a real carriage
    // return.
    const QString kind2 = QStringLiteral(
        "{\"success\":\"1\",\"data\":[{\"code\":\"C\",\"likerate\":1,\"name\":\"N\",\"indcontent\":\"1.a\\\\n2.b\\\\r\","
        "\"unit\":\"m\",\"amount\":\"2\",\"price\":3,\"total\":6,\"pguid\":\"P\",\"stnoguid\":\"S\",\"treeid\":\"T\","
        "\"type\":\"一号楼\",\"source\":\"企业\"}]}");
    // The same list is passed again on purpose: one row is expected, so the two rows of the
    // earlier reply must be gone.
    ASSERT_TRUE(FillSimilarBillList(rows, kind2, 2));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QStringList{"1", "C", "100%", "N", "1.a\n2.b\r", "m", "2", "3", "6", "P", "S", "T", "一号楼",
                                    "企业"}));
    // An unknown kind still makes a row for the record, but no key is mapped to a cell.
    ASSERT_TRUE(FillSimilarBillList(rows, kind2, 0));
    EXPECT_EQ(rows[0], (QStringList{"1", "", "", "", "", "", "", "", "", "", "", "", "", ""})) << "other kinds: the number";

    struct Case { const char* reply; bool ok; };
    // A reply without "success" counts as failed, as do false given as text, blank text and JSON
    // that is not an object. Success without data is valid and gives no rows.
    const Case cases[] = {
        {"{\"success\":false,\"data\":[{\"code\":\"C\"}]}", false},
        {"{\"success\":\"false\",\"data\":[{\"code\":\"C\"}]}", false},
        {"{\"data\":[{\"code\":\"C\"}]}", false},
        {"  ", false},
        {"[1,2]", false},
        {"<html>", false},
        {"{\"success\":true,\"data\":[]}", true},
        {"{\"success\":1}", true},
    };
    for (const Case& c : cases) {
        // The stale row proves that the list is emptied on a failed reply too, not just when new
        // rows are written.
        rows = {QStringList{"stale"}};
        EXPECT_EQ(FillSimilarBillList(rows, QString::fromUtf8(c.reply), 2), c.ok) << c.reply;
        EXPECT_TRUE(rows.isEmpty()) << c.reply;
    }
}

TEST_F(SmartPricingTest, APricedCompositionIsScaledToTheBill) {
    // The line's quantity is divided by the answer's quantity and multiplied by the bill's own: 20
    // / 10 * 3 = 6. The suffix is appended to the number, and 1 / 3 is cut to three decimals.
    EXPECT_EQ(ScaledAmountExpression(20, 10, 3), "6");
    EXPECT_EQ(ScaledAmountExpression(250, 100, 1, "*Q"), "2.5*Q");
    EXPECT_EQ(ScaledAmountExpression(1, 3, 1), "0.333");
    // A quantity as small as 1e-9 is treated as zero instead of giving a huge factor. The empty
    // result tells the caller to leave the line's expression alone.
    EXPECT_EQ(ScaledAmountExpression(5, 1e-9, 3), "") << "an answer of quantity 0 keeps the expressions";

    struct Case { double answerAmount; QString expression; };
    // Both cases copy a line of 20 into a bill of 3. An answer for 10 gives 20 / 10 * 3 = 6, while
    // an answer for 0 keeps "20".
    const Case cases[] = {{10, "6"}, {0, "20"}};
    for (const Case& c : cases) {
        model::TObjectNode* bill = addBill(QStringLiteral("010101099001"), 3, QStringLiteral("x"));
        const QByteArray bytes = answerStream(c.answerAmount, 20);
        model::TBillNode answer;
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        ASSERT_TRUE(answer.LoadfromStream(&b));
        // Set to true before the copy, so that a flag switched off and not put back would be seen.
        project.FileCalcOption->UnitExchange = true;
        // The result is the number of lines copied, not the number of lines in the answer, which
        // has two.
        EXPECT_EQ(CopyPricedContent(*bill, answer), 1) << "the blank line stays behind";
        EXPECT_TRUE(project.FileCalcOption->UnitExchange) << "put back after the copy";
        ASSERT_EQ(bill->NodeCount(), 1);
        EXPECT_EQ(bill->Nodes(0)->Attrib, model::saRation);
        EXPECT_EQ(bill->Nodes(0)->View->GetCode(), "R-1");
        EXPECT_EQ(bill->Nodes(0)->View->AmountExpression, c.expression);
    }
}

TEST_F(SmartPricingTest, TheRunCountsFailuresAndPausesBeforeTheNextBill) {
    // Ten bills without norm items: three without features, two the server has no answer for.
    model::TStructNode* unit = fixture.Units[0];
    QStringList codes;
    for (int i = 0; i < 10; ++i) {
        const QString code = QStringLiteral("0102030%1").arg(i, 2, 10, QLatin1Char('0'));
        codes << code;
        // Bills 1, 5 and 8 get features of spaces only, which must count as none: they fail
        // without a request being sent.
        addBill(code, 3, i == 1 || i == 5 || i == 8 ? QStringLiteral("  ") : QStringLiteral("特征%1").arg(i));
    }
    // The stream is built once for all the answers: quantity 10 with a line of 20, which a bill of
    // 3 takes as "6".
    const QByteArray priced = answerStream(10, 20);
    servePricing([&](const QString& json) {
        // The empty array for bills 2 and 7 makes servePricing reply "1". These two are sent but
        // not priced.
        return json.contains(codes[2]) || json.contains(codes[7]) ? QByteArray() : priced;
    });
    project.FileRule->HasAutoCalc = true;
    project.FileCalcOption->ShowExchangeDlg = true;

    int requestsAtPause = -1;
    QString afterPause;
    app::SetDialogAnswerer([&](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopBillGroupSettingDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        // The flags have to be off already when the dialog is shown, not only once the run has
        // started.
        EXPECT_FALSE(project.FileRule->HasAutoCalc);
        EXPECT_FALSE(project.FileCalcOption->ShowExchangeDlg);
        QTest::mouseClick(dlg->imgFill, Qt::LeftButton);
        EXPECT_EQ(dlg->CurrentTab(), 1);
        // Ten is the number of bills added here. The project's own bills have norm items and do
        // not count.
        EXPECT_EQ(dlg->Run().Total(), 10);
        // The run moves on through the event loop, so the test has to pump events to see progress.
        // The state is checked as well, because a run that ended early would keep this loop going
        // forever.
        while (dlg->Run().Progress() < 4 && dlg->Run().State() == TSmartPricingRun::psRunning)
            QApplication::processEvents();
        QTest::mouseClick(dlg->img1, Qt::LeftButton);
        EXPECT_EQ(dlg->Run().State(), TSmartPricingRun::psPaused);
        // Twenty more rounds give a tick that was already pending the chance to arrive; the
        // progress must still be 4 afterwards.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_EQ(dlg->Run().Progress(), 4) << "no tick after the pause";
        // The count is also the index of the next request. With bills 0, 2 and 3 sent it is 3, and
        // the entry at index 3 is the first one after the pause.
        requestsAtPause = int(takenRequests().size());
        // The same picture pauses, resumes and finally closes, depending on the state of the run.
        QTest::mouseClick(dlg->img1, Qt::LeftButton);
        while (dlg->Run().State() == TSmartPricingRun::psRunning)
            QApplication::processEvents();
        afterPause = takenRequests().value(requestsAtPause).value(4);
        EXPECT_EQ(dlg->Run().State(), TSmartPricingRun::psFinished);
        // Five failures are the three bills without features plus the two without an answer. The
        // rate is the share of the others: (10 - 5) / 10 gives 50 %.
        EXPECT_EQ(dlg->lblNullCount->text(), "5");
        EXPECT_EQ(dlg->lblCurCount->text(), "10");
        EXPECT_EQ(dlg->lblPercent->text(), "50 %");
        QTest::mouseClick(dlg->img1, Qt::LeftButton);  // the finish picture closes with OK
        return dlg->result();
    });
    EXPECT_TRUE(ShowCoopBillGroupSetting(project, unit));
    EXPECT_TRUE(project.FileRule->HasAutoCalc) << "flags back after the dialog";
    EXPECT_TRUE(project.FileCalcOption->ShowExchangeDlg);
    EXPECT_EQ(requestsAtPause, 3) << "bills 1 to 4, the second without features";
    EXPECT_TRUE(afterPause.contains(codes[4])) << afterPause.toStdString();
    const QList<QStringList> sent = takenRequests();
    // Ten bills less the three without features leave seven requests. The two bills the server
    // could not price are among them.
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(sent[0].mid(0, 4), (QStringList{"36", "张三", "单位A", ""})) << "no cloud record: empty project id";
    EXPECT_EQ(sent[0].value(5), "1") << "Tesmor工程库 checked";

    // Priced bills took the composition scaled to quantity 3 and their flag; the others stay.
    model::TObjectNode* page = fixture.FirstBill->ParentNode();
    int priced5 = 0;
    for (int i = 0; i < page->NodeCount(); ++i) {
        // The page also holds the project's own rows. Nodes that are not bills, and bills whose
        // code is not in the list, are passed over.
        auto* b = dynamic_cast<model::TBillNode*>(page->Nodes(i));
        if (!b || !codes.contains(b->View->GetCode()))
            continue;
        const int k = int(codes.indexOf(b->View->GetCode()));
        // This leaves bills 0, 3, 4, 6 and 9 as priced. They have one child, because the answer's
        // blank line is not copied.
        const bool expected = k != 1 && k != 5 && k != 8 && k != 2 && k != 7;
        EXPECT_EQ(b->HasGroupPrice, expected) << k;
        EXPECT_EQ(b->NodeCount(), expected ? 1 : 0) << k;
        if (expected && b->NodeCount() == 1) {
            EXPECT_EQ(b->Nodes(0)->View->AmountExpression, "6");
            ++priced5;
        }
    }
    // Counted separately because the checks in the loop would pass without a word if no bill were
    // found on the page.
    EXPECT_EQ(priced5, 5);
}

TEST_F(SmartPricingTest, NothingToPriceStaysOnTheSettings) {
    // Every bill of the small project has norm items.
    app::SetDialogAnswerer([&](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopBillGroupSettingDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        // The start is tried with this option checked, and there is still no bill without norm
        // items to work on.
        dlg->rbAll->setChecked(true);
        QTest::mouseClick(dlg->imgFill, Qt::LeftButton);
        EXPECT_EQ(dlg->CurrentTab(), 0);
        EXPECT_EQ(dlg->Run().State(), TSmartPricingRun::psNotStarted);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowCoopBillGroupSetting(project, fixture.Units[0]));
    EXPECT_EQ(messageTexts(), QStringList{"没有未组价的清单"});
    // The refusal has to come before the server is contacted, so not even a connection may have
    // been opened.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(SmartPricingTest, GroupListAndRateTexts) {
    // The first number is the total, the second the failures: (3 - 1) / 3 gives 66.67 %. A total
    // of 0 gives "0 %" instead of a division by zero.
    EXPECT_EQ(PricingRateText(0, 0), "0 %");
    EXPECT_EQ(PricingRateText(3, 1), "66.67 %");
    CoopWorkGroups() = {TWorkGroupInfo{QStringLiteral("g\"1"), QStringLiteral("A"), 1},
                        TWorkGroupInfo{QStringLiteral("g2"), QStringLiteral("B"), 1}};
    // The ids are joined with commas in list order. A double quote inside an id becomes a single
    // one, so "g\"1" is written as "g'1".
    EXPECT_EQ(BuildGroupIdList(true), "g'1,g2");
    EXPECT_EQ(BuildGroupIdList(false), "");
}

}  // namespace
