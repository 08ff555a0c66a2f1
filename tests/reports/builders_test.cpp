// Each data-set builder over the fixture project and small trees built in code.

#include "tests/reports/reports_fixture.h"

#include "documents/records/check_list.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "model/content/ammount_expression.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/nodes/bill_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/file_info.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/dataset/client_data_set.h"
#include "reports/builders/builders.h"

namespace qv::reports::test {
namespace {

using model::TObjectNode;

// Builds a line and hangs it under AParent, which takes ownership. Code, name and unit go into
// both the view and the data object, the amount into the view alone. The returned pointer is
// borrowed and is valid as long as the parent keeps the node.
TObjectNode* addLine(TObjectNode* AParent, model::TNodeType AType, model::TAttrib AAttrib, const QString& ACode,
                     const QString& AName, double AAmount) {
    std::unique_ptr<TObjectNode> node = model::CreateObjectNode(AType);
    node->Attrib = AAttrib;
    node->View->Code = ACode;
    node->View->Name = AName;
    node->View->Units = QStringLiteral("m3");
    node->View->Amount = AAmount;
    node->FData->Code = ACode;
    node->FData->Name = AName;
    node->FData->Units = QStringLiteral("m3");
    // Taken before the move, because node is empty afterwards.
    TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

TEST_F(ReportsTest, BillRowsOfANamedPageFollowTheRowKindFilter) {
    struct TCase {
        QStringList checked;
        QStringList kinds;
    } cases[] = {
        {{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("11")},
         {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("7"),
          QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("11")}},
        {{QStringLiteral("7")}, {QStringLiteral("7"), QStringLiteral("7")}},
        {{}, {}},  // choices with nothing checked take nothing
    };
    // The page holds two bills, each followed by a norm, a labour line and a material line, which
    // gives 7, 8, 10, 11 twice. The checked kinds only take rows away and do not change the order.
    for (const TCase& c : cases) {
        choose(1, c.checked);
        source->Code = QStringLiteral("P2");
        TBuildContext ctx = context(small.Units[0]);
        BuildBillDataSet(ctx);
        EXPECT_EQ(column(QStringLiteral("类型")), c.kinds) << c.checked.join(u',').toStdString();
    }
    // Without choices every line is a row; the running numbers count per kind and per row.
    source->IndStrChoices.Clear();
    // An empty choice list differs from a list with nothing checked: the first lets every line
    // through, the second none. Clear makes the first case, choose(1, {}) the second.
    TBuildContext ctx = context(small.Units[0]);
    BuildBillDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("排号")).size(), 8);
    EXPECT_EQ(column(QStringLiteral("清单序号")),
              (QStringList{"1", "", "", "", "2", "", "", ""}));
    EXPECT_EQ(column(QStringLiteral("定额序号")),
              (QStringList{"", "1", "", "", "", "2", "", ""}));
    // Compared with GetCode and not with the Code field, because the builder's text must match
    // what the view answers.
    EXPECT_EQ(column(QStringLiteral("编号")).first(), small.Units[0]->GetSheetNodes(1)->Nodes(0)->View->GetCode());
    const QString page = QString::number(small.Units[0]->GetSheetNodes(1)->ID);
    EXPECT_EQ(column(QStringLiteral("上级主键")).first(), page);
    EXPECT_EQ(column(QStringLiteral("上级类型")).first(), QStringLiteral("5"));
    EXPECT_EQ(column(QStringLiteral("结构ID")).first(), QString::number(small.Units[0]->ID));
    EXPECT_EQ(set.IndexName(), QStringLiteral("idx"));
    // The audit columns exist only on request.
    EXPECT_FALSE(set.HasField(QStringLiteral("送审编号")));
    // The context made above sees this change, so the builder reads the source settings on each
    // run. Several tests rely on this and build again with the same context.
    source->ExportVsData = true;
    BuildBillDataSet(ctx);
    EXPECT_TRUE(set.HasField(QStringLiteral("送审编号")));
    EXPECT_TRUE(set.HasField(QStringLiteral("送审Z金额")));
}

TEST_F(ReportsTest, BillRowsColumnsKeepTheirNamesTypesAndSizes) {
    // Nothing is checked, so no rows are expected. The fields must be defined all the same, since
    // a report layout binds to them even when there is no data.
    choose(1, {});
    source->Code = QStringLiteral("P1");
    TBuildContext ctx = context(small.Units[0]);
    BuildBillDataSet(ctx);
    // The size counts for string fields; the other types listed have size 0. Changing a name, type
    // or size here affects whatever looks the column up by its name.
    const struct {
        const char* name;
        dataset::TFieldType type;
        int size;
    } expected[] = {
        {"序号", dataset::ftInteger, 0},  {"编号", dataset::ftString, 50},  {"名称", dataset::ftString, 1000},
        {"规格型号", dataset::ftString, 2000}, {"项目特征", dataset::ftMemo, 0}, {"单位", dataset::ftString, 20},
        {"工程量", dataset::ftFloat, 0},  {"定额合价", dataset::ftFloat, 0}, {"Z金额", dataset::ftFloat, 0},
        {"A选择", dataset::ftBoolean, 0}, {"工料机唯一号", dataset::ftString, 36},
        {"批注建议", dataset::ftString, 8000}, {"备用文本1", dataset::ftString, 800},
        {"备用数据5", dataset::ftFloat, 0},
    };
    for (const auto& e : expected) {
        const dataset::TFieldDef* d = field(QString::fromUtf8(e.name));
        ASSERT_TRUE(d) << e.name;
        EXPECT_EQ(d->DataType, e.type) << e.name;
        EXPECT_EQ(d->Size, e.size) << e.name;
    }
    // Fixes both ends of the column order for a set without audit columns, so a new column added
    // before the first or after the last one fails here.
    EXPECT_EQ(fieldNames().first(), QStringLiteral("序号"));
    EXPECT_EQ(fieldNames().last(), QStringLiteral("备用数据5"));
}

TEST_F(ReportsTest, EqualNormsMergeExactlyAndOnlyUnderOneParent) {
    model::TSheetNode* page = small.Units[1]->GetSheetNodes(0);
    page->Codeid = QStringLiteral("PM");
    // Empties the page so that the rows come from the lines added below alone. Deleting index 0
    // until none is left avoids skipping nodes as the rest move up.
    while (page->NodeCount() > 0)
        page->DeleteNode(0);
    // A1 appears twice with A12 between them. A12 has the same name and starts with the same
    // characters, so matching by name or by the start of the code would merge it wrongly.
    TObjectNode* bill = addLine(page, model::ntBill, model::saBill, QStringLiteral("B1"), QStringLiteral("土方"), 10);
    addLine(bill, model::ntRation, model::saRation, QStringLiteral("A1"), QStringLiteral("挖土"), 2);
    addLine(bill, model::ntRation, model::saRation, QStringLiteral("A12"), QStringLiteral("挖土"), 5);
    addLine(bill, model::ntRation, model::saRation, QStringLiteral("A1"), QStringLiteral("挖土"), 3);
    // Norms directly on the page share the page as their parent.
    addLine(page, model::ntRation, model::saRation, QStringLiteral("A7"), QStringLiteral("回填"), 1);
    // Completes the second pair. Merged amounts are A1 2 + 3 = 5, A12 alone 5, and A7 1 + 4 = 5.
    addLine(page, model::ntRation, model::saRation, QStringLiteral("A7"), QStringLiteral("回填"), 4);
    choose(1, {QStringLiteral("7"), QStringLiteral("8")});
    source->Code = QStringLiteral("PM");
    source->MergeRation = true;
    TBuildContext ctx = context(small.Units[1]);
    BuildBillDataSet(ctx);
    // A merged row stays where its first norm stood, and the running numbers count the rows after
    // merging, so they have no gaps.
    EXPECT_EQ(column(QStringLiteral("编号")), (QStringList{bill->View->GetCode(), "A1", "A12", "A7"}));
    // The bill's own amount is left out by mid(1); the three norm rows remain.
    EXPECT_EQ(column(QStringLiteral("工程量")).mid(1), (QStringList{"5", "5", "5"}));
    EXPECT_EQ(column(QStringLiteral("排号")), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(column(QStringLiteral("定额序号")), (QStringList{"", "1", "2", "3"}));
    source->MergeRation = false;
    BuildBillDataSet(ctx);
    // One bill and five norms, each with a row of its own again.
    EXPECT_EQ(set.RecordCount(), 6);
}

TEST_F(ReportsTest, CodesBehindACodeIdReadThatStructureNode) {
    choose(1, {QStringLiteral("7")});
    struct {
        QString code;
        // U2 in front of the dot leads to the second unit. NOPE matches no structure node, so the
        // builder falls back to the node of the context, as it does for a code without a dot.
        int unit;  // whose bills are read
    } cases[] = {{QStringLiteral("U2.P2"), 1}, {QStringLiteral("NOPE.P2"), 0}, {QStringLiteral("P2"), 0}};
    for (const auto& c : cases) {
        source->Code = c.code;
        TBuildContext ctx = context(small.Units[0]);
        BuildBillDataSet(ctx);
        // Two rows per case, as each page has two bills. The structure ID is what tells the units
        // apart, since both have a page P2.
        EXPECT_EQ(column(QStringLiteral("结构ID")),
                  QStringList(2, QString::number(small.Units[c.unit]->ID)))
            << c.code.toStdString();
    }
    // A page code in two pages of a node is read from the first page only.
    small.Units[0]->GetSheetNodes(1)->Codeid = QStringLiteral("P1");
    source->Code = QStringLiteral("P1");
    // Both pages of the unit now answer to P1. Reading both would give four bills; two are
    // expected, the first being that of page 0.
    TBuildContext first = context(small.Units[0]);
    BuildBillDataSet(first);
    EXPECT_EQ(column(QStringLiteral("编号")).first(), small.Units[0]->GetSheetNodes(0)->Nodes(0)->View->GetCode());
    EXPECT_EQ(set.RecordCount(), 2);
    // Puts the code back, as the next step needs P1 and P2 to be different pages.
    small.Units[0]->GetSheetNodes(1)->Codeid = QStringLiteral("P2");
    // Two codes run on in one set; a code no page holds adds nothing.
    source->Code = QStringLiteral("P1\\P2\\XX");
    // Backslashes separate the codes, doubled here only by C++ escaping. Two bills from P1 and two
    // from P2 are numbered 1 to 4 without starting again at the second page.
    TBuildContext ctx = context(small.Units[0]);
    BuildBillDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("清单序号")), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(ReportsTest, IncChildNodeReadsTheNodeAndItsChildrenOnly) {
    choose(1, {QStringLiteral("7")});
    source->Code = QStringLiteral("P1");
    source->IncChildNode = true;
    // The context node limits the search: starting at the first unit gives its own two bills and
    // nothing from its neighbour.
    TBuildContext atUnit = context(small.Units[0]);
    BuildBillDataSet(atUnit);
    EXPECT_EQ(column(QStringLiteral("结构ID")), QStringList(2, QString::number(small.Units[0]->ID)));
    // The same source started at the root gives the bills of both units, complete for one unit
    // before the next begins.
    TBuildContext atRoot = context(file.StructRoot());
    BuildBillDataSet(atRoot);
    EXPECT_EQ(column(QStringLiteral("结构ID")),
              (QStringList{QString::number(small.Units[0]->ID), QString::number(small.Units[0]->ID),
                           QString::number(small.Units[1]->ID), QString::number(small.Units[1]->ID)}));
}

TEST_F(ReportsTest, ResourceLinesOfBillsWithPlaceholdersAndZeroOwnerQuantity) {
    // If the summary were missing or empty, the checks below would fail for a reason that has
    // nothing to do with the builder, so the test stops here.
    ASSERT_TRUE(model::SummaryOf(small.Units[0]));
    ASSERT_GT(model::SummaryOf(small.Units[0])->GetItemCount(), 0);
    choose(2, {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    source->Code = QStringLiteral("P1");
    // Gives the first bill a quantity other than 0, which the check of consumption per unit
    // further down depends on.
    small.FirstBill->View->Amount = 50;
    TBuildContext ctx = context(small.Units[0]);
    BuildResourceLineDataSet(ctx, OwnerBills);
    // Per bill: its labour, its cement, and a machine placeholder.
    EXPECT_EQ(column(QStringLiteral("类型")), (QStringList{"10", "11", "12", "10", "11", "12"}));
    // Row 2 is the machine row of the first bill. No real line stands behind it, which the key -1
    // shows; it carries a consumption of 1 and takes number 1 in the machine count.
    EXPECT_EQ(column(QStringLiteral("主键")).at(2), QStringLiteral("-1"));
    EXPECT_EQ(column(QStringLiteral("消耗量")).at(2), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("机械序号")).at(2), QStringLiteral("1"));
    const QString bill1 = QString::number(small.FirstBill->ID);
    // The placeholder names the bill as its parent just like the real lines, so a report that
    // groups by owner finds all three.
    EXPECT_EQ(column(QStringLiteral("上级主键")).mid(0, 3), QStringList(3, bill1));
    set.First();
    // Unit consumption is the consumption divided by the owner's quantity, so multiplying back
    // must give the total. The small tolerance allows for floating-point rounding.
    EXPECT_NEAR(set.AsFloat(QStringLiteral("单位消耗量")) * small.FirstBill->View->GetAmount(),
                set.AsFloat(QStringLiteral("消耗量")), 1e-9);
    // Without the machine check no placeholder.
    choose(2, {QStringLiteral("10"), QStringLiteral("11")});
    // With kind 12 unchecked the machine row goes too: a placeholder stands in only for a kind
    // that is asked for and has no line.
    BuildResourceLineDataSet(ctx, OwnerBills);
    EXPECT_EQ(column(QStringLiteral("类型")), (QStringList{"10", "11", "10", "11"}));
    // An owner of quantity 0 leaves the unit consumption empty.
    small.FirstBill->View->Amount = 0;
    // There is no quotient for a quantity of 0. The field stays empty instead of holding 0 or
    // infinity, and the row itself is still listed.
    BuildResourceLineDataSet(ctx, OwnerBills);
    EXPECT_EQ(column(QStringLiteral("单位消耗量")).first(), QString());
    // Norm owners (kind 4).
    BuildResourceLineDataSet(ctx, OwnerRations);
    EXPECT_EQ(column(QStringLiteral("上级主键")).first(), QString::number(small.FirstRation->ID));
}

TEST_F(ReportsTest, TheSameResourceTwiceUnderOneBillIsOneRowConversionsLeaveLinesOut) {
    // A second norm under the first bill uses the same cement as the first one.
    TObjectNode* bill = small.FirstBill;
    // Node 1 of the norm is its material line; the clone has it at the same place, which the later
    // accesses through second rely on.
    TObjectNode* cement = small.FirstRation->Nodes(1);
    std::unique_ptr<TObjectNode> copy = small.FirstRation->Clone();
    bill->AddNode(std::move(copy));
    // The clone was moved into the bill, so it is fetched again as the last child.
    TObjectNode* second = bill->Nodes(bill->NodeCount() - 1);
    // Equal GLJGUID values are what this test needs for the two lines to count as one resource. If
    // cloning gave the copy a new one, the test would fail here and not at the row count.
    ASSERT_EQ(second->Nodes(1)->GLJGUID, cement->GLJGUID);
    choose(2, {QStringLiteral("11")});
    source->Code = QStringLiteral("P1");
    TBuildContext ctx = context(small.Units[0]);
    BuildResourceLineDataSet(ctx, OwnerBills);
    const QStringList owners = column(QStringLiteral("上级主键"));
    EXPECT_EQ(owners.count(QString::number(bill->ID)), 1);
    set.First();
    // The single row carries the sum of both lines, each converted to its amount for the bill, and
    // not just the amount of the first line found.
    EXPECT_NEAR(set.AsFloat(QStringLiteral("消耗量")),
                cement->View->GetCollectAmountTo(bill) + second->Nodes(1)->View->GetCollectAmountTo(bill), 1e-9);
    // A line deleted by a conversion is not listed.
    cement->ExchangeMode = model::emtDelete;
    // Both lines must be marked. With one of them left, the bill would still have a real row and
    // no placeholder would appear.
    second->Nodes(1)->ExchangeMode = model::emtDelete;
    BuildResourceLineDataSet(ctx, OwnerBills);
    EXPECT_EQ(column(QStringLiteral("上级主键")).count(QString::number(bill->ID)), 1);  // placeholder only
    set.First();
    // The count alone could also be met by a real line; the key -1 proves that the remaining row
    // is the placeholder.
    EXPECT_EQ(set.AsInteger(QStringLiteral("主键")), -1);
}

TEST_F(ReportsTest, ResourceSummarySkipsZeroConsumptionAndFiltersByKind) {
    model::TBasicList* list = model::SummaryOf(small.Units[0]);
    ASSERT_TRUE(list);
    // The expected counts are taken from the summary itself, so the test stays valid when the
    // fixture gets more resources.
    int materials = 0, nonZero = 0;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (model::FloatEquals(list->GetItems(i)->Amount, 0))
            continue;
        ++nonZero;
        // Adds 1 for a material and 0 otherwise, as the comparison converts to int. These are the
        // rows that kind 11 should select below.
        materials += list->GetItems(i)->Attrib == model::saCL;
    }
    choose(6, {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
               QStringLiteral("14")});
    TBuildContext ctx = context(small.Units[0]);
    BuildResourceSummaryDataSet(ctx);
    // All five kinds are checked, so only zero consumption may remove an item here. An item of any
    // other kind in the fixture would break this equality.
    EXPECT_EQ(set.RecordCount(), nonZero);
    choose(6, {QStringLiteral("11")});
    BuildResourceSummaryDataSet(ctx);
    EXPECT_EQ(set.RecordCount(), materials);
    // The audit column is absent because the source did not ask for audit data.
    EXPECT_FALSE(set.HasField(QStringLiteral("送审实际价")));
}

// Adds a table with keys in cell column 0 and values in cell column 1 to the node, which must
// already have its cost table list. AValues needs at least as many entries as AKeys, since both
// are read with the same index. The node's list owns the table, and the returned pointer is
// borrowed.
documents::TCostTable* addTable(model::TStructNode* ANode, const QString& ACode, const QStringList& AKeys,
                                const QStringList& AValues) {
    auto* tables = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
    documents::TCostTable* t = tables->Add();
    t->SetCode(ACode);
    for (int i = 0; i < AKeys.size(); ++i) {
        t->AddItem();
        // SetCells takes the column before the row. The row exists because AddItem was called just
        // before.
        t->SetCells(0, i, AKeys[i]);
        t->SetCells(1, i, AValues[i]);
    }
    t->Columns().GetColumns(3)->fColumnStyle = model::csFloat;
    return t;
}

TEST_F(ReportsTest, CostTableRowsWithPrintedOnlyAndTwoCodes) {
    documents::TCostTable* table = addTable(small.Units[0], QStringLiteral("T1"), {"直接费", "合计"}, {"10", "20"});
    // Marks the row 直接费 of the first table as not printed. The row with the same key in the second
    // unit stays printed, so the two can be told apart in the last result.
    table->Items(0)->fPrint = false;
    addTable(small.Units[1], QStringLiteral("T1"), {"直接费"}, {"7"});
    choose(7, {QStringLiteral("0")});
    // Read as T1 of the context node, followed by T1 of the unit U2. Rows keep this order, and the
    // code column holds the table's own code without the U2 part.
    source->Code = QStringLiteral("T1\\U2.T1");
    TBuildContext ctx = context(small.Units[0]);
    BuildCostTableDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("A")), (QStringList{"直接费", "合计", "直接费"}));
    EXPECT_EQ(column(QStringLiteral("B")), (QStringList{"10", "20", "7"}));
    EXPECT_EQ(column(QStringLiteral("费用表代码")), QStringList(3, QStringLiteral("T1")));
    EXPECT_EQ(field(QStringLiteral("B"))->DataType, dataset::ftFloat);
    EXPECT_EQ(field(QStringLiteral("A"))->Size, 800);
    choose(7, {QStringLiteral("1")});
    BuildCostTableDataSet(ctx);
    // Choice 1 leaves out the unprinted row, so 10 goes while 合计 and the other unit's 直接费 remain.
    EXPECT_EQ(column(QStringLiteral("A")), (QStringList{"合计", "直接费"}));
    // A code that names no table leaves the set inactive.
    source->Code = QStringLiteral("NONE");
    BuildCostTableDataSet(ctx);
    // The set was active after the build before, so this also shows that the builder closes old
    // data instead of leaving it for the next reader. An inactive set is not the same as an active
    // one without rows.
    EXPECT_FALSE(set.Active());
}

TEST_F(ReportsTest, UnitSummaryPutsNTradesSideBySidePerPage) {
    model::TStructNode* unit = small.Units[1];
    addTable(unit, QStringLiteral("DW"), {"甲", "乙"}, {"100", "200"});
    // Trade t gets the value t for 甲 and t * 2 for 乙. The rows are in the opposite order to the
    // unit's table and the table code is in lower case, so neither row position nor letter case
    // may decide the match.
    for (int t = 1; t <= 5; ++t) {
        model::TStructNode* trade = unit->AddStructNode(model::saPro);
        trade->BidStr = QStringLiteral("Z%1").arg(t);
        addTable(trade, QStringLiteral("dw"), {"乙", "甲"}, {QString::number(t * 2), QString::number(t)});
    }
    choose(14, {QStringLiteral("0")});
    source->Code = QStringLiteral("DW");
    // With 2 trades per page, five trades need three pages of 2, 2 and 1. Each page repeats both
    // rows of the unit's table, giving 0, 0, 1, 1, 2, 2. A text that is not a number gives one
    // page, and 0 gives no rows.
    struct TCase {
        QString x, indStr;
        QStringList pages;
        QString slot2OfLastPage;
    } cases[] = {
        {QStringLiteral("2"), QStringLiteral("a"), {"0", "0", "1", "1", "2", "2"}, QString()},
        {QStringLiteral("x"), QStringLiteral("A"), {"0", "0"}, QStringLiteral("4")},
        {QStringLiteral("2"), QStringLiteral("ZA"), {"0", "0", "1", "1", "2", "2"}, QString()},
        {QStringLiteral("0"), QStringLiteral("A"), {}, QString()},
    };
    for (const TCase& c : cases) {
        report->XParam = c.x;
        report->SpecialMark = c.indStr;
        TBuildContext ctx = context(unit);
        BuildUnitSummaryDataSet(ctx);
        // Zero trades per page gives an empty set but still an active one, so the check comes
        // before the case without rows is left.
        ASSERT_TRUE(set.Active()) << c.x.toStdString();
        EXPECT_EQ(column(QStringLiteral("分页")), c.pages) << c.x.toStdString();
        if (c.pages.isEmpty())
            continue;
        set.First();
        // Column B without a number is the unit's own value, 100 for 甲.
        EXPECT_EQ(set.AsString(QStringLiteral("B")), QStringLiteral("100"));
        if (c.indStr == QStringLiteral("ZA")) {
            // A mark that names no column leaves the trade slots and their symbols empty, while
            // the paging and the unit's own values stay as they were.
            EXPECT_EQ(set.AsString(QStringLiteral("B1")), QString());
            EXPECT_EQ(set.AsString(QStringLiteral("专业符1")), QString());
            continue;
        }
        // The trade rows are found by the key in A, whatever their order.
        EXPECT_EQ(set.AsString(QStringLiteral("B1")), QStringLiteral("1"));
        EXPECT_EQ(set.AsString(QStringLiteral("专业符1")), QStringLiteral("Z1"));
        // The last row is 乙 on the last page. With pages of 2, slot 1 there is the fifth trade and
        // slot 2 is empty. On a single page slot 2 is the second trade, whose 乙 is 2 * 2 = 4.
        set.Last();
        EXPECT_EQ(set.AsString(QStringLiteral("B2")), c.slot2OfLastPage);
    }
}

TEST_F(ReportsTest, CheckResultsNumberChecksAndTheirLinesTogether) {
    file.CheckList->ClearItems();
    // Two lines, none and one: this covers a check without children between two that have some,
    // where a wrong parent key would show.
    for (int lines : {2, 0, 1}) {
        auto check = std::make_unique<documents::TCheckItem>();
        check->Name = QStringLiteral("检查%1").arg(lines);
        for (int k = 0; k < lines; ++k)
            check->AddResultItem(nullptr, 0, QStringLiteral("C%1").arg(k), QStringLiteral("行"), QString(), QString(),
                                 QString());
        file.CheckList->AddItem(std::move(check));
    }
    choose(8, {});
    TBuildContext ctx = context(small.Units[0]);
    BuildCheckResultDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("主键")), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(column(QStringLiteral("上级主键")), (QStringList{"-1", "1", "1", "-1", "-1", "5"}));
    EXPECT_EQ(column(QStringLiteral("是否检查通过")), (QStringList{"True", "", "", "False", "True", ""}));
    source->HasFilter = true;
    // The filter removes the rows that match it. Type 0 is the checks, so the lines remain, and
    // they keep the numbers 2, 3 and 6 they had without the filter.
    source->FilterText = QStringLiteral("[类型]=0");
    BuildCheckResultDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("主键")), (QStringList{"2", "3", "6"}));
}

TEST_F(ReportsTest, ExclusionFilterSwitchesAndBadTexts) {
    choose(8, {});
    TBuildContext ctx = context(small.Units[0]);
    // An empty text or a switched-off filter leaves both rows of the fixture's check list. A
    // condition that every row meets removes all of them, but the columns stay defined.
    struct {
        bool has;
        QString text;
        int rows;
    } cases[] = {{true, QString(), 2}, {false, QStringLiteral("[类型]=0"), 2}, {true, QStringLiteral("[类型]>=0"), 0}};
    for (const auto& c : cases) {
        source->HasFilter = c.has;
        source->FilterText = c.text;
        BuildCheckResultDataSet(ctx);
        EXPECT_EQ(set.RecordCount(), c.rows) << c.text.toStdString();
        EXPECT_TRUE(set.HasField(QStringLiteral("得分")));
    }
    source->HasFilter = true;
    source->FilterText = QStringLiteral("[类型]= = (");
    // Text that cannot be parsed must reach the caller as an exception; treating it as no filter
    // would print rows the user meant to exclude.
    EXPECT_THROW(BuildCheckResultDataSet(ctx), dataset::EDatabaseError);
}

TEST_F(ReportsTest, StructureRowsInPreOrderWithTheirParents) {
    choose(5, {});
    // Gives the first unit a child, so pre-order can be told from level order: 土建 has to come
    // before the second unit, not after it.
    small.Units[0]->AddStructNode(model::saPro)->View->Name = QStringLiteral("土建");
    TBuildContext ctx = context(file.StructRoot());
    BuildStructureDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("名称")), (QStringList{"单位工程1", "土建", "单位工程2"}));
    // The context node gets no row of its own, yet its ID appears as the parent key of the top
    // rows.
    EXPECT_EQ(column(QStringLiteral("上级主键")),
              (QStringList{QString::number(file.StructRoot()->ID), QString::number(small.Units[0]->ID),
                           QString::number(file.StructRoot()->ID)}));
    EXPECT_TRUE(set.HasField(QStringLiteral("安全文明施工费")));
    // The second unit has no children. Since a node does not list itself, the set is empty.
    TBuildContext atTrade = context(small.Units[1]);
    BuildStructureDataSet(atTrade);
    EXPECT_EQ(set.RecordCount(), 0);
}

TEST_F(ReportsTest, ExpressionLinesOfTheCodedNodes) {
    // FirstBill is held as a general node, while the expression belongs to the bill type, so the
    // cast is checked before use.
    auto* bill = dynamic_cast<model::TBillNode*>(small.FirstBill);
    ASSERT_TRUE(bill);
    // The bill owns the expression, and the expression gets the bill as its node; the items must
    // be added after this.
    bill->AmmountExpression = std::make_unique<model::TAmmountExpression>(bill);
    for (const char* e : {"3*4", "2*5"}) {
        model::TAmmountExpressionItem* line = bill->AmmountExpression->AddItem();
        line->Expression = QString::fromUtf8(e);
        line->Content = QStringLiteral("基础");
    }
    // The coded node's descendants give their lines: the page names the bill's.
    choose(3, {QStringLiteral("7"), QStringLiteral("8")});
    source->Code = QStringLiteral("P1");
    // Kind 8 is checked as well, but no norm here has expression lines, so just the two lines of
    // the bill appear, in the order they were added.
    TBuildContext ctx = context(small.Units[0]);
    BuildExpressionDataSet(ctx);
    EXPECT_EQ(column(QStringLiteral("计算式")), (QStringList{"3*4", "2*5"}));
    EXPECT_EQ(column(QStringLiteral("上级主键")), QStringList(2, QString::number(bill->ID)));
    // Only norm expressions are wanted: the bill's own lines go.
    choose(3, {QStringLiteral("8")});
    BuildExpressionDataSet(ctx);
    EXPECT_EQ(set.RecordCount(), 0);
}

TEST_F(ReportsTest, FeeNormGridGivesEveryRowAndInfoPagesGiveRowsOrText) {
    small.Units[0]->CreateDynamicData();
    auto* data = dynamic_cast<documents::TDynamicData*>(small.Units[0]->GetDynamicData());
    ASSERT_TRUE(data);
    // The column count is set on the grid and on its column list, as the codes below go to the
    // list and the cell to the grid.
    data->SetColumnCount(2);
    data->Columns->SetColumnCount(2);
    // The code of a grid column becomes the field name in the data set, which is how the rows are
    // read back below.
    data->Columns->GetColumns(0)->fCode = QStringLiteral("mc");
    data->Columns->GetColumns(1)->fCode = QStringLiteral("dm");
    // Only the first of three rows gets a value. The two blank rows must still come out, because
    // the builder gives every row of the grid.
    data->SetRowCount(3);
    data->SetCell(0, 0, QStringLiteral("管理费"));
    choose(9, {});
    TBuildContext ctx = context(small.Units[0]);
    BuildFeeNormDataSet(ctx, data);
    EXPECT_EQ(column(QStringLiteral("mc")), (QStringList{"管理费", "", ""}));
    EXPECT_EQ(field(QStringLiteral("dm"))->Size, 100);

    choose(13, {});
    model::TFileInfo* info = small.Units[0]->OwnFileInfoList()->GetItems(0);
    BuildProjectInfoDataSet(ctx, info);
    EXPECT_TRUE(column(QStringLiteral("值")).contains(QStringLiteral("一号楼")));
    EXPECT_EQ(set.IndexName(), QStringLiteral("idx"));
    // An info page of this kind holds one text instead of a table, so the builder makes a single
    // row with the text in 编制说明 and leaves 编号 empty.
    model::TFileInfo text;
    text.PageKind = 1;
    text.SetContentText(QStringLiteral("{\\rtf1\\ansi 编制 {\\b 说明}\\par 第二行}"));
    BuildProjectInfoDataSet(ctx, &text);
    ASSERT_EQ(set.RecordCount(), 1);
    set.First();
    EXPECT_TRUE(set.AsString(QStringLiteral("编制说明")).contains(QStringLiteral("说明")));
    EXPECT_TRUE(set.AsString(QStringLiteral("编号")).isEmpty());
}

TEST(ReportsTypeChoices, DefaultsByKind) {
    // Entries have the form number, bar, label. The blank before the bar belongs to this entry and
    // is compared as it stands.
    EXPECT_EQ(DefaultTypeChoices(1).first(), QStringLiteral("6 |分部"));
    EXPECT_EQ(DefaultTypeChoices(2).last(), QStringLiteral("8|定额"));
    EXPECT_EQ(DefaultTypeChoices(14), (QStringList{"0|全部", "1|打印行"}));
    // These kinds offer no choices, so the list must be empty and not hold a default entry.
    for (int k : {0, 5, 8, 9, 11, 13})
        EXPECT_TRUE(DefaultTypeChoices(k).isEmpty()) << k;
}

}  // namespace
}  // namespace qv::reports::test

namespace qv::reports::test {
namespace {

// TViewValue takes the column name once and can then be applied to a view, while ViewNumber gets
// the name with each call. Both must give the same number for every name, so that a builder can
// use either.
TEST_F(ReportsTest, ResolvedViewValuesAnswerAsTheViewDoes) {
    file.StructRoot()->Calc();
    // Set after Calc, so the calculation cannot replace them. They give the norm two values under
    // names that are also ordinary columns, and both ways of reading must treat them alike.
    small.FirstRation->View->DynamicValues.SetValues(QStringLiteral("人工费"), QStringLiteral("7.5"));
    small.FirstRation->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("12"));
    // Covers prices, totals and amounts, and ends with a name that is no column, for which the two
    // must agree as well. With a bill, a norm and a resource this makes 3 * 20 = 60 comparisons.
    const QStringList names = {"单价", "人工费", "材料费", "暂估费", "定额单价", "定额其他费", "管理费", "风险费",
                               "A单价", "E单价", "工程量", "合价", "定额合价", "综合单价", "综合合价", "人工费合价",
                               "定额材料费合价", "管理费合价", "A金额", "无此列"};
    for (model::TObjectNode* n : {small.FirstBill, small.FirstRation, small.FirstResource})
        for (const QString& name : names)
            EXPECT_DOUBLE_EQ(TViewValue(name)(*n->View), ViewNumber(n->View.get(), name)) << name.toStdString();
}

}  // namespace
}  // namespace qv::reports::test
