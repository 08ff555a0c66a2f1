// The bill-price library of the project window without its widgets: the tree under the
// chapters with the specialty's bid filter, find, inserting an entry and a composition line
// into the real project, delete refused and done, and the upload walk's messages.

#include "cloud/extras/bill_price_exchange.h"
#include "cloud/extras/bill_price_tree.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "project_window/cloud/bill_price_presenter.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QFile>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using namespace qv::project_window::cloud_panels;

namespace {

TBillPrice* addPrice(TWGGroup* AGroup, const char* ACode, const char* ABid, const char* AFile = "f") {
    auto p = std::make_unique<TBillPrice>();
    p->BillDataCode = QString::fromLatin1(ACode);
    p->BillName = QStringLiteral("名") + p->BillDataCode;
    p->BidStr = QString::fromLatin1(ABid);
    p->FileName = QString::fromLatin1(AFile);
    TBillPrice* raw = p.get();
    AGroup->AddPrice(std::move(p));
    return raw;
}

// The codes under each row, "chapter>section>code".
QStringList paths(const std::vector<TBillPriceRow>& ARows, const QString& APrefix = QString()) {
    QStringList out;
    for (const TBillPriceRow& r : ARows) {
        const QString here = APrefix.isEmpty() ? r.Text : APrefix + QLatin1Char('>') + (r.Price ? r.Price->BillDataCode : r.Text);
        if (r.Price)
            out << here;
        out += paths(r.Children, here);
    }
    return out;
}

TEST(BillPriceTreeTest, EntriesSitUnderTheirChaptersFilteredBySpecialty) {
    TBillPriceDataBase lib;
    TWGGroup* mine = lib.AddGroup();
    mine->GUID = QStringLiteral("GA");
    TWGGroup* other = lib.AddGroup();
    other->GUID = QStringLiteral("GB");
    // Added out of order: the tree sorts them by code.
    addPrice(mine, "010101003", "ABC");
    addPrice(mine, "010101001", "");
    addPrice(mine, "010101002", "A");
    addPrice(mine, "010101004", "B");
    addPrice(mine, "010101005", "ABD");
    addPrice(mine, "010101006", "a");    // one character: letter case counts
    addPrice(mine, "010101007", "abc");  // longer: letter case does not
    addPrice(mine, "099901001", "");     // no chapter knows 099901
    addPrice(other, "010102001", "");
    const QList<TBillPriceChapter> chapters = {
        {QStringLiteral("土石方工程"), {{QStringLiteral("010101"), QStringLiteral("土方工程")},
                                        {QStringLiteral("010102"), QStringLiteral("石方工程")}}},
        {QStringLiteral("砌筑工程"), {{QStringLiteral("010401"), QStringLiteral("砖砌体")}}},
    };
    const std::vector<TBillPriceRow> rows = BuildBillPriceTree(chapters, lib, QStringLiteral("ga"), QStringLiteral("ABC"));
    EXPECT_EQ(paths(rows), (QStringList{"土石方工程>010101 土方工程>010101001", "土石方工程>010101 土方工程>010101002",
                                        "土石方工程>010101 土方工程>010101003", "土石方工程>010101 土方工程>010101007",
                                        "补充清单>099901001"}));
    // The chapter without entries is gone; the entry row shows code, name, unit and price.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Children[0].Children[0].Text, "010101001 名010101001  0.00");

    // Every group without an id: the other group's entry finds the second section.
    const QStringList all = paths(BuildBillPriceTree(chapters, lib, QString(), QStringLiteral("ABC")));
    EXPECT_TRUE(all.contains("土石方工程>010102 石方工程>010102001")) << all.join('\n').toStdString();
}

// The tree as its rule reads, one price at a time: sorted by code (equal codes as they came),
// each under the first section, in chapter order, whose code or name holds the code's prefix,
// in the first section row whose text holds it (made when none does), else in "补充清单".
std::vector<TBillPriceRow> treeByTheRule(const QList<TBillPriceChapter>& AChapters, TBillPriceDataBase& ALibrary) {
    std::vector<TBillPriceRow> top;
    for (const TBillPriceChapter& c : AChapters)
        top.push_back({c.Caption, nullptr, {}});
    std::vector<TBillPrice*> prices;
    for (int g = 0; g < ALibrary.GetGroupCount(); ++g)
        for (int p = 0; p < ALibrary.GetGroup(g)->GetPriceCount(); ++p)
            prices.push_back(ALibrary.GetGroup(g)->GetPrice(p));
    std::stable_sort(prices.begin(), prices.end(),
                     [](const TBillPrice* a, const TBillPrice* b) { return a->BillDataCode < b->BillDataCode; });
    int supplement = -1;
    for (TBillPrice* price : prices) {
        const QString prefix = price->BillDataCode.left(qMax<qsizetype>(0, price->BillDataCode.size() - 3));
        TBillPriceRow row{BillPriceRowText(*price), price, {}};
        bool placed = false;
        for (qsizetype c = 0; c < AChapters.size() && !placed; ++c)
            for (const auto& [code, name] : AChapters[c].Sections) {
                if (!code.contains(prefix) && !name.contains(prefix))
                    continue;
                std::vector<TBillPriceRow>& sections = top[size_t(c)].Children;
                auto at = std::find_if(sections.begin(), sections.end(),
                                       [&](const TBillPriceRow& r) { return r.Text.contains(prefix); });
                if (at == sections.end())
                    at = sections.insert(sections.end(), {code + QLatin1Char(' ') + name, nullptr, {}});
                at->Children.push_back(std::move(row));
                placed = true;
                break;
            }
        if (placed)
            continue;
        if (supplement < 0) {
            top.push_back({QStringLiteral("补充清单"), nullptr, {}});
            supplement = int(top.size() - 1);
        }
        top[size_t(supplement)].Children.push_back(std::move(row));
    }
    std::erase_if(top, [](const TBillPriceRow& r) { return r.Children.empty(); });
    return top;
}

// Every row as "depth|text|price", in tree order.
QStringList rowDump(const std::vector<TBillPriceRow>& ARows, int ADepth = 0) {
    QStringList out;
    for (const TBillPriceRow& r : ARows) {
        out << QStringLiteral("%1|%2|%3").arg(ADepth).arg(r.Text).arg(quintptr(r.Price));
        out += rowDump(r.Children, ADepth + 1);
    }
    return out;
}

TEST(BillPriceTreeTest, TheTreeIsTheOneItsRuleMakes) {
    TBillPriceDataBase lib;
    TWGGroup* g = lib.AddGroup();
    TWGGroup* h = lib.AddGroup();
    auto add = [](TWGGroup* AGroup, const QString& ACode) { addPrice(AGroup, "", "")->BillDataCode = ACode; };
    // Codes that sort apart only beyond twelve units, equal codes in both groups, codes of
    // other lengths between them, units above the Latin range and a surrogate pair, codes of
    // three units or fewer (an empty prefix), prefixes found inside a section's code or name,
    // one that only a later chapter names, and codes no chapter knows.
    for (const char16_t* code : {u"0101010010019", u"0101010010011", u"010101001001", u"010101001001", u"01010100100",
                                u"010101001", u"0101010", u"01", u"", u"abc", u"0102", u"010102003", u"010102001",
                                u"1010001", u"0104001", u"010401001", u"石方001", u"名含001", u"999999001",
                                u"99999900", u"０１０１０１００１", u"\U0001F600001", u"\uFFFD001"})
        add(g, QString::fromUtf16(code));
    for (const char16_t* code : {u"010101001001", u"010102002", u"0101010", u"01", u"0104002"})
        add(h, QString::fromUtf16(code));
    const QList<TBillPriceChapter> chapters = {
        {QStringLiteral("空章"), {}},
        {QStringLiteral("土石方工程"), {{QStringLiteral("010101"), QStringLiteral("土方工程")},
                                        {QStringLiteral("010102"), QStringLiteral("石方工程")}}},
        {QStringLiteral("另一章"), {{QStringLiteral("0104"), QStringLiteral("名含土方的节")},
                                    {QStringLiteral("010401"), QStringLiteral("砖砌体")}}},
        {QStringLiteral("空章二"), {}},
    };
    const QStringList expected = rowDump(treeByTheRule(chapters, lib));
    EXPECT_EQ(rowDump(BuildBillPriceTree(chapters, lib, QString(), QString())), expected);
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](const QString& r) { return !r.endsWith(u"|0"); }),
              g->GetPriceCount() + h->GetPriceCount());

    // Many prices that come in no order, as in a large library.
    TBillPriceDataBase large;
    TWGGroup* l = large.AddGroup();
    for (int i = 0; i < 3000; ++i) {
        const int at = (i * 7919) % 3000;
        add(l, QStringLiteral("01%1%2%3").arg(at % 3).arg(at % 7, 2, 10, QLatin1Char('0')).arg(at % 200, 3, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(rowDump(BuildBillPriceTree(chapters, large, QString(), QString())), rowDump(treeByTheRule(chapters, large)));
}

TEST(BillPriceTreeTest, FindNarrowsByCodeNameOrFeatures) {
    TBillPrice a, b, c;
    a.BillDataCode = "010101001";
    b.BillName = "挖沟槽土方";
    c.BillIndContent = "1.土壤类别:三类";
    const std::vector<TBillPrice*> all{&a, &b, &c};
    EXPECT_EQ(FindBillPrices(all, "土"), (std::vector<TBillPrice*>{&b, &c}));
    EXPECT_EQ(FindBillPrices(FindBillPrices(all, "土"), "三类"), (std::vector<TBillPrice*>{&c}));
    EXPECT_EQ(FindBillPrices(all, "0101"), (std::vector<TBillPrice*>{&a}));
}

class BillPriceProjectTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        test_support::RegisterClassesOnce();
        fixture = test_support::BuildSmallProject(project);
        project.FileRule->HasAutoCalc = false;
    }
    documents::TProjectFile project;
    test_support::TSmallProject fixture;
};

TEST_F(BillPriceProjectTest, AnEntryGoesBeforeTheFocusedRowWithItsLinesFollowingQ) {
    model::TObjectNode* focused = fixture.FirstBill;
    model::TObjectNode* page = focused->ParentNode();
    const int at = page->IndexOf(focused);
    TBillPrice price;
    EXPECT_FALSE(InsertBillPriceEntry(project, *focused, price)) << "not downloaded";
    // The entry's bill: a bill of the project per unit, its norm item 2.5 per unit.
    price.Node = std::shared_ptr<model::TObjectNode>(focused->Clone());
    price.Node->Nodes(0)->View->Amount = 2.5;
    price.Node->View->SetCode(QStringLiteral("010101009"));
    ASSERT_TRUE(InsertBillPriceEntry(project, *focused, price));
    model::TObjectNode* added = page->Nodes(at);
    EXPECT_EQ(added->View->GetCode(), "010101009");
    EXPECT_EQ(page->Nodes(at + 1), focused);
    EXPECT_EQ(added->View->AmountExpression, "1");
    EXPECT_EQ(added->Nodes(0)->View->AmountExpression, "2.5*Q");

    // A bill is no child of a norm item's parent bill.
    const int count = focused->NodeCount();
    EXPECT_FALSE(InsertBillPriceEntry(project, *fixture.FirstRation, price));
    EXPECT_EQ(focused->NodeCount(), count);
}

TEST_F(BillPriceProjectTest, ACompositionLineGoesBeforeTheBillsLastRow) {
    model::TObjectNode* bill = fixture.FirstBill;
    // A focused norm item sends the line to its bill; a provisional bill takes nothing.
    EXPECT_EQ(CompositionTarget(fixture.FirstRation), bill);
    EXPECT_EQ(CompositionTarget(bill), bill);
    EXPECT_EQ(CompositionTarget(fixture.FirstResource), nullptr);
    bill->SetHasZanguNode(true);
    EXPECT_EQ(CompositionTarget(bill), nullptr);
    bill->SetHasZanguNode(false);

    auto blank = model::CreateObjectNode(model::ntObject);
    blank->Attrib = model::saBlank;
    bill->AddNode(std::move(blank));
    const int count = bill->NodeCount();
    std::unique_ptr<model::TObjectNode> line = fixture.FirstRation->Clone();
    line->View->SetCode(QStringLiteral("A9-9"));
    ASSERT_TRUE(InsertCompositionLine(project, *bill, *line));
    ASSERT_EQ(bill->NodeCount(), count + 1);
    EXPECT_EQ(bill->Nodes(count - 1)->View->GetCode(), "A9-9");
    EXPECT_EQ(bill->Nodes(count)->Attrib, model::saBlank);

    model::TBillNode empty;
    EXPECT_FALSE(InsertCompositionLine(project, empty, *line));
}

TEST_F(BillPriceProjectTest, DeleteIsRefusedOrRemovesEntryAndFiles) {
    TBillPriceDataBase lib(tmp.path());
    lib.SetUserFolder(QString());
    TWGGroup* g = lib.AddGroup();
    TBillPrice* p = addPrice(g, "010101001", "", "B1.dat");
    QFile local(QDir(lib.BillFolderPath).filePath("B1.dat"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.close();

    QStringList asked;
    TBillPriceDeleteSteps refuse{[&](const QString& names) { asked << names; return false; }, {}};
    EXPECT_FALSE(DeleteBillPrice(lib, p, refuse));
    EXPECT_EQ(messageTexts(), QStringList{"删除失败"});
    EXPECT_EQ(g->GetPriceCount(), 1);
    EXPECT_TRUE(local.exists());

    // A name from the server that is no plain name never leaves the program.
    TBillPrice* odd = addPrice(g, "010101002", "", "../x");
    messages.clear();
    EXPECT_FALSE(DeleteBillPrice(lib, odd, refuse));
    EXPECT_EQ(asked, QStringList{"'B1.dat'"});

    messages.clear();
    QStringList keys;
    TBillPriceDeleteSteps done{[](const QString&) { return true; }, [&](const QString& key) { keys << key; return true; }};
    EXPECT_TRUE(DeleteBillPrice(lib, p, done));
    EXPECT_EQ(messageTexts(), QStringList{"删除成功"});
    EXPECT_EQ(keys, QStringList{"B1.dat"});
    EXPECT_FALSE(local.exists());
    ASSERT_EQ(g->GetPriceCount(), 1);
    EXPECT_EQ(g->GetPrice(0), odd);
}

TEST_F(BillPriceProjectTest, TheUploadWalkStopsAtTheFirstFailureAndNamesALongCode) {
    model::TObjectNode* page = fixture.FirstBill->ParentNode();
    std::vector<model::TObjectNode*> rows;
    for (int i = 0; i < page->NodeCount(); ++i)
        rows.push_back(page->Nodes(i));
    rows.push_back(fixture.FirstRation);  // no bill: stepped over
    ASSERT_GE(rows.size(), 3u);
    for (model::TObjectNode* n : rows)
        if (n->Attrib == model::saBill)
            n->View->SetCode(QStringLiteral("010101001"));

    struct Case { int failAt; int longAt; int uploaded; QStringList messages; };
    const int bills = int(rows.size()) - 1;
    const Case cases[] = {
        {-1, -1, bills, {QStringLiteral("上传完成 清单个数：%1").arg(bills)}},
        {1, -1, 1, {}},  // the request shows its own warning
        {-1, 1, 1, {"清单010101001001的编码超过9位，不能上传。已上传清单个数：1"}},
        {0, -1, 0, {}},
    };
    for (const Case& c : cases) {
        messages.clear();
        if (c.longAt >= 0)
            rows[size_t(c.longAt)]->View->SetCode(QStringLiteral("010101001001"));
        int calls = 0;
        QStringList ids;
        const int n = UploadBillPrices(rows, "L1", [&](model::TObjectNode&, const QString& id) {
            ids << id;
            return calls++ != c.failAt;
        });
        EXPECT_EQ(n, c.uploaded) << c.failAt << '/' << c.longAt;
        EXPECT_EQ(messageTexts(), c.messages);
        if (c.longAt >= 0)
            rows[size_t(c.longAt)]->View->SetCode(QStringLiteral("010101001"));
        EXPECT_TRUE(ids.isEmpty() || ids.first() == "L1");
    }
}

}  // namespace
