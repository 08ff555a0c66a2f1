// A whole project calculated through the real project document: a bill over two norm items
// and their resources, the unit's fee record, a cost table with management fee, profit and
// tax through a parameter and a dynamic-data rate, and a fee-tracking line; calculated as a
// whole and by automatic recalculation after edits, at every carry mode. Values are worked
// out by hand.

#include "tests/documents/cost_table_fixture.h"
#include "tests/documents/priced_project_fixture.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/calc/fee_track.h"
#include "documents/records/file_rule.h"
#include "documents/cost_tables/params_table.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/file_info.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

// The project: unit U1 (building count 2) with one page and one bill B1 of 10 m3 over
//   R1 (10):  labour 0.5 at 120, material 1.02 at 45.5          -> 106.41
//   R2 (5):   machine 0.1 at 800                                 -> 80
// so B1 = (10·106.41 + 5·80) / 10 = 146.41 and its total 1464.1.
// The unit's fee record: 综合单价 = 单价 on every line, 综合合价 = 综合单价 × 工程量, summed
// over the children on pages, units and the root.
// The unit's total cost table FF (B formulas into C, 2 places):
//   C1 = P1.综合合价 (the page)          1464.1
//   C2 = [C1]*GLFL     (GLFL = 0.05*2)   146.41
//   C3 = ([C1]+[C2])*T1_GF1  (rate 0.07) 112.74
//   C4 = ([C1]+[C2]+[C3])*0.09           155.09
//   C5 = [C1]+[C2]+[C3]+[C4]             1878.34 (the total)
// Fee tracking: "[~U]" = building count × the unit's total cost = 3756.68.
struct TProjectCalc : ::testing::Test, TClassesRegistered {
    TProjectFile File;
    TStructNode* Unit = nullptr;
    TObjectNode* Bill = nullptr;
    TObjectNode* R1 = nullptr;
    TObjectNode* R2 = nullptr;
    TObjectNode* Labour = nullptr;
    TCostTable* Table = nullptr;
    TDynamicData* Rates = nullptr;
    TFeeTrackItem* Tracked = nullptr;

    void SetUp() override {
        TStructRoot* root = File.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        Unit = root->AddStructNode(saUnit);
        Unit->Codeid = QStringLiteral("U1");
        Unit->BuildingCount = 2;

        ASSERT_NE(SetPlainFeeRecord(File), nullptr);

        TSheetNode* page = Unit->GetSheetNodes(0);
        ASSERT_NE(page, nullptr);
        Bill = AddLine(page, ntBill, saBill, QStringLiteral("010101001001"), 10);
        R1 = AddLine(Bill, ntRation, saRation, QStringLiteral("A1-1"), 10);
        Labour = AddLine(R1, ntBasic, saRG, QStringLiteral("R001"), 0.5, 120);
        AddLine(R1, ntBasic, saCL, QStringLiteral("C001"), 1.02, 45.5);
        R2 = AddLine(Bill, ntRation, saRation, QStringLiteral("A1-2"), 5);
        AddLine(R2, ntBasic, saJX, QStringLiteral("J001"), 0.1, 800);

        Unit->CreateDynamicData();
        Rates = dynamic_cast<TDynamicData*>(Unit->GetDynamicData());
        ASSERT_NE(Rates, nullptr);
        Rates->SetCell(3, 2, QStringLiteral("T1"));
        Rates->SetCell(4, 1, QStringLiteral("GF1"));
        Rates->SetCell(4, 2, QStringLiteral("0.07"));

        auto* tables = dynamic_cast<TCostTableList*>(Unit->CostTableList.get());
        ASSERT_NE(tables, nullptr);
        Table = tables->Add();
        Table->SetCode(QStringLiteral("FF"));
        SetFormulaColumn(*Table, 'B', 'C', 2);
        const char* formulas[] = {"[P1.综合合价]", "[C1]*GLFL", "([C1]+[C2])*T1_GF1",
                                  "([C1]+[C2]+[C3])*0.09", "[C1]+[C2]+[C3]+[C4]"};
        for (int r = 0; r < 5; ++r) {
            Table->AddItem();
            Table->SetCells(1, r, QString::fromUtf8(formulas[r]));
        }
        ASSERT_TRUE(Table->SetTotalCell(4, 2));
        TParamsRecord* rate = Table->ParamsTable().AddParam();
        rate->Name = QStringLiteral("GLFL");
        rate->Expression = QStringLiteral("0.05*2");
        rate->Decimals = 2;

        Tracked = File.FeeTrack->AddItem();
        Tracked->Name = QStringLiteral("工程总价");
        Tracked->Expression = QStringLiteral("[~U]");
    }

    // What the calculation thread does: the pages in memory, then the whole calculation.
    void CalculateAll() {
        File.StructRoot()->LoadAllSheetsByLazy();
        File.Calculate();
    }

    QString Value(TObjectNode* ANode, const char* ACode) {
        QString text;
        return ANode->GetStrByCode(QString::fromUtf8(ACode), text) ? text : QStringLiteral("<none>");
    }

    // Every value the calculation writes, in tree order.
    QString Snapshot() {
        QStringList out;
        std::function<void(TObjectNode*)> walk = [&](TObjectNode* n) {
            const TObjView& v = *n->View;
            out << QStringLiteral("%1[%2 %3 %4 %5 %6 | %7]")
                       .arg(v.Code.isEmpty() ? QString::number(n->Attrib) : v.Code,
                            rtl::FloatToStr(v.Price), rtl::FloatToStr(v.Rgf),
                            rtl::FloatToStr(v.Clf), rtl::FloatToStr(v.Jxf),
                            rtl::FloatToStr(v.DePrice), v.DynamicValues.Text().simplified());
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(File.StructRoot());
        for (int r = 0; r < Table->RowCount(); ++r)
            out << Table->Cells(2, r);
        out << rtl::FloatToStr(Table->Total) << rtl::FloatToStr(Tracked->Value);
        return out.join(u' ');
    }
};

TEST_F(TProjectCalc, AWholeCalculationBuildsUpNodesFeesTablesAndTracking) {
    CalculateAll();
    EXPECT_DOUBLE_EQ(R1->View->Price, 106.41);
    EXPECT_DOUBLE_EQ(R1->View->Rgf, 60);
    EXPECT_DOUBLE_EQ(R2->View->Jxf, 80);
    EXPECT_DOUBLE_EQ(Bill->View->Price, 146.41);
    EXPECT_EQ(Value(Bill, "综合合价"), QStringLiteral("1464.1"));
    EXPECT_EQ(Value(Unit->GetSheetNodes(0), "综合合价"), QStringLiteral("1464.1"));
    EXPECT_EQ(Value(Unit, "综合合价"), QStringLiteral("1464.1"));
    const char* cells[] = {"1464.1", "146.41", "112.74", "155.09", "1878.34"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(Table->Cells(2, r), QString::fromUtf8(cells[r])) << r;
    EXPECT_DOUBLE_EQ(Table->Total, 1878.34);
    EXPECT_DOUBLE_EQ(Tracked->Value, 3756.68);
    EXPECT_FALSE(File.Calcing);
    EXPECT_FALSE(File.BatchCalc);
    EXPECT_FALSE(File.NeedRecalc);
}

// Two more materials on R1 at 2 price and total places: 0.333 at 12.345 (a price with more
// places than allowed) and 0.25 at 2.01 (product 0.5025).
//   mode 0: plain sums: R1 材料费 = 46.41 + 4.110885 + 0.5025
//   mode 1: each product rounded: the line at 12.35, 4.11255 -> 4.11, 0.5025 -> 0.50
//   mode 2: sums rounded: 46.41 + 4.11255 + 0.5025 = 51.02505 -> 51.03
TEST_F(TProjectCalc, RoundingFollowsTheCarryMode) {
    File.FileRule->PricePos.fill(2);
    File.FileRule->TotalPos.fill(2);
    TObjectNode* odd = AddLine(R1, ntBasic, saCL, QStringLiteral("C002"), 0.333, 12.345);
    AddLine(R1, ntBasic, saCL, QStringLiteral("C003"), 0.25, 2.01);
    struct TCase {
        int Carry;
        double Line, R1Clf, R1Price, BillClf, BillPrice;
        const char* BillTotal;  // 综合合价 = 综合单价 (2 places) × 10
    };
    const TCase cases[] = {
        {0, 12.345, 51.023385, 111.023385, 51.023385, 151.023385, "1510.2"},
        {1, 12.35, 51.02, 111.02, 51.02, 151.02, "1510.2"},
        {2, 12.35, 51.03, 111.03, 51.03, 151.03, "1510.3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Carry);
        File.FileRule->CarryMode = c.Carry;
        CalculateAll();
        EXPECT_NEAR(odd->View->Price, c.Line, 1e-9);
        EXPECT_NEAR(odd->View->Clf, c.Line, 1e-9);  // the line's part is its price
        EXPECT_NEAR(R1->View->Clf, c.R1Clf, 1e-9);
        EXPECT_NEAR(R1->View->Price, c.R1Price, 1e-9);
        EXPECT_NEAR(Bill->View->Clf, c.BillClf, 1e-9);
        EXPECT_NEAR(Bill->View->Price, c.BillPrice, 1e-9);
        EXPECT_EQ(Value(Bill, "综合合价"), QString::fromUtf8(c.BillTotal));
        // A second whole calculation changes nothing.
        const QString once = Snapshot();
        CalculateAll();
        EXPECT_EQ(once.toStdString(), Snapshot().toStdString());
    }
}

// Automatic recalculation after each edit leaves what a whole recalculation gives, at every
// carry mode, with prices entered with more decimals than the price places.
TEST_F(TProjectCalc, AutomaticRecalculationsAfterEditsMatchAWholeRecalculation) {
    auto* summary = dynamic_cast<TBasicList*>(Unit->BasicList.get());
    ASSERT_NE(summary, nullptr);
    File.FileRule->PricePos.fill(2);
    File.FileRule->TotalPos.fill(2);
    for (int carry : {0, 1, 2}) {
        SCOPED_TRACE(carry);
        File.FileRule->CarryMode = carry;
        File.FileRule->HasAutoCalc = false;
        CalculateAll();
        const QString start = Snapshot();
        File.FileRule->HasAutoCalc = true;
        struct TEdit {
            const char* Name;
            std::function<void()> Change;
        };
        // Adding and deleting lines leaves the recalculation to the window, which asks the
        // unit to calculate itself (automatic calculation on: the unit's calc list).
        const TEdit edits[] = {
            {"a new resource line", [&] {
                 AddLine(R1, ntBasic, saCL, QStringLiteral("C002"), 0.333, 12.345);
                 Unit->Calc();
             }},
            {"a resource price in the summary", [&] {
                 TBasicItem* item = summary->GetItemByGUID(Labour->GLJGUID);
                 ASSERT_NE(item, nullptr);
                 item->SetNewPrice(item->NewPrice + 10.555);
             }},
            {"the quantity of a norm item", [&] {
                 R2->View->SetAmountExpression(rtl::FloatToStr(R2->View->Amount + 2.5));
             }},
            {"the quantity of the bill", [&] {
                 Bill->View->SetAmountExpression(rtl::FloatToStr(Bill->View->Amount + 1));
             }},
            {"a dynamic rate", [&] {
                 Rates->SetCellByKey(QStringLiteral("GF1"), QStringLiteral("T1"),
                                     rtl::FloatToStr(rtl::StrToFloatDef(Rates->Cell(4, 2), 0) + 0.01));
             }},
            {"a parameter of the table", [&] {
                 TParamsRecord* rate = Table->ParamsTable().GetItems(0);
                 rate->Expression = rate->Expression + QStringLiteral("+0.013");
                 Table->RecalcTable();
             }},
            {"a deleted resource line", [&] {
                 R1->DeleteNode(R1->NodeCount() - 1);  // the line added above
                 Unit->Calc();
             }},
        };
        for (const TEdit& e : edits) {
            SCOPED_TRACE(e.Name);
            const QString before = Snapshot();
            e.Change();
            const QString incremental = Snapshot();
            EXPECT_NE(incremental, before);
            CalculateAll();
            EXPECT_EQ(incremental.toStdString(), Snapshot().toStdString());
            EXPECT_TRUE(File.FileRule->HasAutoCalc);
            EXPECT_FALSE(File.Calcing);
        }
        EXPECT_NE(Snapshot(), start);
    }
}

// The code families of formulas, as node fee items, a second table of the unit and a table
// of the whole project read them in the document's own calculation (each code in a row of
// its own; the values are those of the hand-computed project above).
TEST_F(TProjectCalc, FormulasReachEveryFamilyOfCodes) {
    Unit->CreateFileInfoList();
    Unit->OwnFileInfoList()->GetItems(0)->AddItem(QStringLiteral("jzmj"), QStringLiteral("建筑面积"),
                                                  QStringLiteral("1250.5"), false);
    auto* summary = dynamic_cast<TBasicList*>(Unit->BasicList.get());
    ASSERT_NE(summary, nullptr);
    TBasicItem* labour = summary->GetItemByGUID(Labour->GLJGUID);
    ASSERT_NE(labour, nullptr);
    labour->Codeid = QStringLiteral("C9");  // the ids the editing window gives objects
    Bill->Codeid = QStringLiteral("Q1");
    struct TCase {
        QString Code;
        const char* Value;
    };
    const TCase unitCodes[] = {
        {QStringLiteral("[P1.综合合价]"), "1464.1"},                 // a page's value
        {QStringLiteral("[Q1.单价]"), "146.41"},                     // a line by its id
        {QStringLiteral("FF"), "1878.34"},                          // a table's total
        {QStringLiteral("[FF.C2]"), "146.41"},                      // a table's cell
        {QStringLiteral("[(FF\\FF).C1]"), "2928.2"},                // a list of tables
        {QStringLiteral("U1"), "1878.34"},                          // a unit's total table
        {QStringLiteral("T1_GF1"), "0.07"},                         // a dynamic rate
        {QStringLiteral("[&.T1_GF1]"), "0.07"},                     // the dynamic data
        {QStringLiteral("[W1.jzmj]"), "1250.5"},                    // file information
        {QStringLiteral("S1"), "0"},                                // no index table
        {QStringLiteral("[C9.实际价]"), "120"},                       // a summary line
        {QStringLiteral("[G.消耗量?类型=10]"), "5"},                 // summary lines by kind
        {QStringLiteral("[G.消耗量?类型=9]"), "10.2"},
        {QStringLiteral("NOSUCHCODE+1"), "0"},                      // unknown: the formula fails
    };
    auto* tables = dynamic_cast<TCostTableList*>(Unit->CostTableList.get());
    TCostTable* codes = tables->Add();
    codes->SetCode(QStringLiteral("F2"));
    SetFormulaColumn(*codes, 'B', 'C', 2);
    for (const TCase& c : unitCodes) {
        const int row = codes->RowCount();
        codes->AddItem();
        codes->SetCells(1, row, c.Code);
    }
    // The whole project's table: the units weighted by their building count, and a unit's
    // table by the unit's code.
    auto* rootTables = dynamic_cast<TCostTableList*>(File.StructRoot()->CostTableList.get());
    ASSERT_NE(rootTables, nullptr);
    TCostTable* project = rootTables->Add();
    project->SetCode(QStringLiteral("F1"));
    SetFormulaColumn(*project, 'B', 'C', 2);
    const TCase rootCodes[] = {{QStringLiteral("[~U]"), "3756.68"},
                               {QStringLiteral("[U1.FF]"), "1878.34"}};
    for (const TCase& c : rootCodes) {
        const int row = project->RowCount();
        project->AddItem();
        project->SetCells(1, row, c.Code);
    }

    // Node formulas: the node's own values and those of its parent, through its step.
    TFee* fee = File.FeeList->GetItemsByCode(QStringLiteral("@"));
    for (const char* line : {"本量=[!工程量]", "上量=[^工程量]", "上单价和=[^单价?A选择=0]"})
        AppendFeeItem(*fee, QString::fromUtf8(line).section(u'=', 0, 0), QString::fromUtf8(line).section(u'=', 1));

    CalculateAll();
    EXPECT_EQ(Value(R2, "本量"), QStringLiteral("5"));
    EXPECT_EQ(Value(R2, "上量"), QStringLiteral("10"));     // the bill's quantity
    // The unit prices of every line under the bill: 106.41 + 120 + 45.5 + 80 + 800.
    EXPECT_EQ(Value(R2, "上单价和"), QStringLiteral("1151.91"));
    for (int r = 0; r < codes->RowCount(); ++r)
        EXPECT_EQ(codes->Cells(2, r).toStdString(), unitCodes[r].Value) << unitCodes[r].Code.toStdString();
    for (int r = 0; r < project->RowCount(); ++r)
        EXPECT_EQ(project->Cells(2, r).toStdString(), rootCodes[r].Value) << rootCodes[r].Code.toStdString();
}

// A table calculated by script in a project without a script host: its formulas calculate
// and the log says that the script did not run; with a host the host is asked.
TEST_F(TProjectCalc, ScriptTablesSayWhenNoScriptRan) {
    Table->UseScript = true;
    Table->Script << QStringLiteral("begin end.");
    QStringList logs;
    File.OnWriteLog = [&](void*, const QString& ALog) { logs << ALog; };
    CalculateAll();
    EXPECT_DOUBLE_EQ(Table->Total, 1878.34);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(QStringLiteral("脚本未执行"))) << logs[0].toStdString();

    int runs = 0;
    File.OnExecScript = [&](TBaseNode* ANode, bool& ASuccessed) {
        EXPECT_EQ(ANode, static_cast<TBaseNode*>(Table));
        ++runs;
        ASuccessed = true;
    };
    logs.clear();
    CalculateAll();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(logs.isEmpty());
}

// A calculation that fails half-way (a window's handler raising) leaves the document as it
// was before: automatic calculation back on, no run flags set, the after-event fired, and
// the next calculation complete.
TEST_F(TProjectCalc, AFailingCalculationRestoresTheDocumentsFlags) {
    File.FileRule->HasAutoCalc = true;
    int after = 0;
    File.OnAfterCalc = [&](void*, bool) { ++after; };
    File.OnAfterCalcNode = [&](TObjectNode* ANode) {
        if (ANode == R2)
            throw std::runtime_error("refresh failed");
    };
    struct TRun {
        const char* Name;
        std::function<void()> Run;
    };
    const TRun runs[] = {
        {"whole calculation", [&] { CalculateAll(); }},
        {"automatic recalculation",
         [&] { R2->View->SetAmountExpression(rtl::FloatToStr(R2->View->Amount + 1)); }},
    };
    for (const TRun& r : runs) {
        SCOPED_TRACE(r.Name);
        after = 0;
        EXPECT_THROW(r.Run(), std::runtime_error);
        EXPECT_TRUE(File.FileRule->HasAutoCalc);
        EXPECT_FALSE(File.Calcing);
        EXPECT_FALSE(File.BatchCalc);
        EXPECT_GE(after, 1);
    }
    File.OnAfterCalcNode = nullptr;
    CalculateAll();
    EXPECT_DOUBLE_EQ(Bill->View->Price, (10 * 106.41 + 6 * 80) / 10.0);
    EXPECT_DOUBLE_EQ(Tracked->Value, 2 * Table->Total);
}

// A project made in memory and never saved has no page waiting in a work copy: the
// document's own whole calculation takes its cost tables, and an automatic recalculation
// those of the whole project too.
TEST_F(TProjectCalc, ANewProjectCalculatesItsTablesWithoutReadingPages) {
    auto* rootTables = dynamic_cast<TCostTableList*>(File.StructRoot()->CostTableList.get());
    ASSERT_NE(rootTables, nullptr);
    TCostTable* project = rootTables->Add();
    project->SetCode(QStringLiteral("F1"));
    SetFormulaColumn(*project, 'B', 'C', 2);
    project->AddItem();
    project->SetCells(1, 0, QStringLiteral("[~U]"));
    File.Calculate();
    EXPECT_DOUBLE_EQ(Table->Total, 1878.34);
    EXPECT_EQ(project->Cells(2, 0), QStringLiteral("3756.68"));
    File.FileRule->HasAutoCalc = true;
    R2->View->SetAmountExpression(QStringLiteral("6"));
    EXPECT_EQ(Table->Cells(2, 0), QStringLiteral("1544.1"));  // 1064.1 + 6·80
    EXPECT_NE(project->Cells(2, 0), QStringLiteral("3756.68"));
}

}  // namespace
}  // namespace qv::documents::testing

namespace qv::documents::testing {
namespace {

// Formulas are read once and kept by their text: an edited fee item, a renamed code and an
// undone edit each reach the next calculation.
TEST_F(TProjectCalc, KeptFormulasFollowEditsRenamesAndUndo) {
    CalculateAll();
    ASSERT_EQ(Value(Bill, "综合合价"), QStringLiteral("1464.1"));
    TFee* fee = File.FeeList->GetItemsByCode(QStringLiteral("@"));
    ASSERT_NE(fee, nullptr);

    fee->ItemByCode(QStringLiteral("综合单价"))->SetExpression(QStringLiteral("单价*2"));
    CalculateAll();
    EXPECT_EQ(Value(Bill, "综合合价"), QStringLiteral("2928.2"));

    fee->ItemByCode(QStringLiteral("综合单价"))->SetCode(QStringLiteral("合计单价"));
    fee->ItemByCode(QStringLiteral("综合合价"))->SetExpression(QStringLiteral("合计单价*工程量+1"));
    CalculateAll();
    EXPECT_EQ(Value(Bill, "综合合价"), QStringLiteral("2929.2"));
    EXPECT_EQ(Value(Bill, "合计单价"), QStringLiteral("292.82"));
    EXPECT_EQ(Value(Bill, "综合单价"), QStringLiteral("<none>"));

    TSheetNode* page = Unit->GetSheetNodes(0);
    page->ClearUndo();
    ASSERT_TRUE(page->DeleteNode(0));
    CalculateAll();
    EXPECT_EQ(Value(Unit, "综合合价"), QStringLiteral("1"));  // the empty page: 0 × 0 + 1
    ASSERT_TRUE(page->CanUndo());
    page->Undo();
    CalculateAll();
    EXPECT_EQ(Value(page->Nodes(0), "综合合价"), QStringLiteral("2929.2"));
    EXPECT_EQ(Value(Unit, "综合合价"), QStringLiteral("2929.2"));
}

// A formula's view numbers are read from the node with a quick test for a fee value of the
// same name first: a fee item that takes a field's name answers for it from the next
// calculation on, gives the field back when it is renamed, and undone edits of the lines
// reach the formulas. Each value is the one the text route gives.
TEST_F(TProjectCalc, ViewNumbersInFormulasFollowFeeItemsRenamesAndUndo) {
    const QString sum = QStringLiteral("[人工费]+[材料费]+[机械费]");
    auto expectValue = [&](TObjectNode* ANode, double AExpected) {
        double byValue = -1, byText = -2;
        ASSERT_TRUE(File.EvalInContext(sum, ANode, byValue));
        ASSERT_TRUE(File.EvalExpression(sum, ANode, byText));
        EXPECT_EQ(byValue, byText);
        EXPECT_NEAR(byValue, AExpected, 1e-9);
    };
    CalculateAll();
    expectValue(R1, 106.41);
    expectValue(R2, 80);

    TFee* fee = File.FeeList->GetItemsByCode(QStringLiteral("@"));
    ASSERT_NE(fee, nullptr);
    AppendFeeItem(*fee, QStringLiteral("人工费"), QStringLiteral("单价*2"));
    CalculateAll();
    ASSERT_EQ(Value(R1, "人工费"), QStringLiteral("212.82"));
    expectValue(R1, 212.82 + 46.41);
    expectValue(R2, 160 + 80);

    fee->ItemByCode(QStringLiteral("人工费"))->SetCode(QStringLiteral("人工费用"));
    CalculateAll();
    expectValue(R1, 106.41);
    expectValue(R2, 80);

    TSheetNode* page = Unit->GetSheetNodes(0);
    page->ClearUndo();
    ASSERT_TRUE(R1->DeleteNode(0));  // the labour line
    CalculateAll();
    expectValue(R1, 46.41);
    ASSERT_TRUE(page->CanUndo());
    page->Undo();
    CalculateAll();
    expectValue(R1, 106.41);
    EXPECT_EQ(Value(Bill, "综合合价"), QStringLiteral("1464.1"));
}

}  // namespace
}  // namespace qv::documents::testing
