// Dynamic fee data: keys and codes (also transposed and inherited from the units above), the
// calculation lines, cell changes with the recalculation they start, fee schemes filling
// cells, the stored forms with their refusals, and the data as the structure nodes' record.

#include "tests/documents/record_test_util.h"

#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/records/selected_fee.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_exception.h"
#include "model/structure/file_info.h"
#include "model/interfaces/node_interfaces.h"
#include "model/content/obj_view.h"
#include "model/interfaces/object_node_intf.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using model::TStructNode;

// A project that records the fee codes it is asked to recalculate.
class TRecordingProject : public TProjectFile {
public:
    QStringList Recalcs;  // "unit code:fee code"
    // Replaces the base method without calling it, so no line is calculated; the tests read from
    // Recalcs which fee codes were asked for, and in what order.
    void RunCalcListForFeeCode(model::TObjectNode* AUnit, const QString& AKey) override {
        Recalcs << AUnit->Codeid + u':' + AKey;
    }
};

// Column keys in row 3 ("T1", "T2", "T3" in columns 2 to 4), fee codes in column 1 of rows 4
// to 6 ("GF1", "GF2", "GF3") with their names in column 0.
void FillRates(TDynamicData& AData) {
    const char* keys[] = {"T1", "T2", "T3"};
    for (int c = 0; c < 3; ++c)
        AData.SetCell(3, 2 + c, QString::fromUtf8(keys[c]));
    const char* codes[] = {"GF1", "GF2", "GF3"};
    const char* names[] = {"建筑工程", "装饰工程", "安装工程"};
    // The value tells its own place: the tens digit is the row and the ones digit the column key,
    // so GF2 with T3 (r = 1, c = 2) holds 23. The tests below rely on these numbers.
    for (int r = 0; r < 3; ++r) {
        AData.SetCell(4 + r, 1, QString::fromUtf8(codes[r]));
        AData.SetCell(4 + r, 0, QString::fromUtf8(names[r]));
        for (int c = 0; c < 3; ++c)
            AData.SetCell(4 + r, 2 + c, QString::number((r + 1) * 10 + c + 1));  // 11, 12, ...
    }
}

QString Code(TDynamicData& AData, const char* ACode) {
    QString value;
    return AData.GetStrByCode(QString::fromUtf8(ACode), value) ? value : QStringLiteral("<none>");
}

struct DynamicDataTest : ::testing::Test {
    void SetUp() override { test_support::RegisterClassesOnce(); }
};

TEST_F(DynamicDataTest, NewDataHasTheDefaultGridColumnsAndScheme) {
    TDynamicData data;
    EXPECT_EQ(data.ColumnCount(), 54);
    EXPECT_EQ(data.RowCount(), 200);
    EXPECT_EQ(data.KeyRow, 3);
    EXPECT_EQ(data.KeyColumn, 1);
    EXPECT_TRUE(data.ShowSchemeList);
    EXPECT_FALSE(data.ShowGroupList);
    ASSERT_EQ(data.SelectedFees->GetItemCount(), 1);
    EXPECT_EQ(data.SelectedFees->GetCurrentFee()->Name, QStringLiteral("默认方案"));
    ASSERT_EQ(data.Columns->GetColumnCount(), 54);
    // The first two columns have codes of their own, the letters start at index 2: 27 is Z, 28
    // goes on with AA and 53, the last of the 54, is AZ. The sample takes both sides of the step
    // from visible to hidden, 10 and 11.
    const struct {
        int Index;
        const char* Code;
        const char* Caption;
        bool Visible;
    } cases[] = {{0, "mc", "名称", true}, {1, "dm", "代码", true}, {2, "A", "", true},
                 {10, "I", "", true},   {11, "J", "", false},    {27, "Z", "", false},
                 {28, "AA", "", false}, {53, "AZ", "", false}};
    for (const auto& c : cases) {
        const model::TColumn* col = data.Columns->GetColumns(c.Index);
        EXPECT_EQ(col->fCode, QString::fromUtf8(c.Code)) << c.Index;
        EXPECT_EQ(col->fCaption, QString::fromUtf8(c.Caption)) << c.Index;
        EXPECT_EQ(col->fVisible, c.Visible) << c.Index;
        EXPECT_EQ(col->fColIndex, c.Index + 1);
        EXPECT_EQ(col->fColumnSize, 6);
        EXPECT_EQ(col->fPoint, 2);
        EXPECT_EQ(quint32(col->fColor), 0xFF000005u);
        EXPECT_TRUE(col->fTabStop);
        EXPECT_FALSE(col->fOnlyRead);
    }
}

TEST_F(DynamicDataTest, CodesReadTheCellOfColumnKeyAndRowKey) {
    TDynamicData data;
    FillRates(data);
    const struct {
        bool Transposed;
        const char* Code;
        const char* Expected;
    } cases[] = {
        {false, "T3_GF1", "13"},      {false, "t2_gf3", "32"},  // keys ignore letter case
        {false, "T1_GF9", "<none>"},  {false, "T9_GF1", "<none>"},
        {false, "T3GF1", "<none>"},
        // Swapped keys: "X_Y" is the column of key Y and the row of key X.
        {true, "T3_GF1", "<none>"},
    };
    for (const auto& c : cases) {
        // The same filled grid serves each case: Transposed alters how a code is taken apart, not
        // where the cells lie, so no refill is needed between them.
        data.Transposed = c.Transposed;
        EXPECT_EQ(Code(data, c.Code), QString::fromUtf8(c.Expected)) << c.Code;
    }

    // A transposed grid: fee codes along the key row, rate keys down the key column; the
    // formulas' codes stay rate key "_" fee code.
    TDynamicData swapped;
    swapped.Transposed = true;
    swapped.SetCell(3, 2, QStringLiteral("GF1"));
    swapped.SetCell(4, 1, QStringLiteral("T3"));
    swapped.SetCell(4, 2, QStringLiteral("0.35"));
    EXPECT_EQ(Code(swapped, "T3_GF1"), QStringLiteral("0.35"));
    // The first argument is the fee code and the second the rate key in either orientation; a
    // caller need not know how the grid lies.
    EXPECT_EQ(swapped.CellByKey(QStringLiteral("GF1"), QStringLiteral("T3")),
              QStringLiteral("0.35"));
    EXPECT_EQ(Code(swapped, "GF1_T3"), QStringLiteral("<none>"));
    double value = -1;
    EXPECT_TRUE(swapped.GetValueByCode(QStringLiteral("T3_GF1"), value));
    EXPECT_DOUBLE_EQ(value, 0.35);
}

TEST_F(DynamicDataTest, LookupsFollowEditedKeys) {
    TDynamicData data;
    FillRates(data);
    EXPECT_EQ(Code(data, "T1_GF2"), QStringLiteral("21"));
    // Lookups must see the grid as it is now: after the rename the old key finds nothing and the
    // new one finds the same row, whatever letter case was typed.
    data.SetCell(5, 1, QStringLiteral("gf9"));  // the row key renamed
    EXPECT_EQ(Code(data, "T1_GF2"), QStringLiteral("<none>"));
    EXPECT_EQ(Code(data, "T1_GF9"), QStringLiteral("21"));
    data.SetCell(6, 1, QStringLiteral("GF1"));  // a second row with a key: the first wins
    EXPECT_EQ(Code(data, "T1_GF1"), QStringLiteral("11"));
    data.SetCell(3, 3, QStringLiteral("T9"));   // the column key renamed
    EXPECT_EQ(Code(data, "T9_GF1"), QStringLiteral("12"));
    // Another key row and key column: the keys are read there.
    data.KeyRow = 4;
    // Row 4 now supplies the column keys and column 0 the row keys. GF1 stands in column 1 of row
    // 4, so the first code reads cell (4, 1), the text GF1 itself. The key 11 stands in column 2
    // and 装饰工程 in row 5, which gives 21.
    data.KeyColumn = 0;
    EXPECT_EQ(Code(data, "GF1_建筑工程"), QStringLiteral("GF1"));
    EXPECT_EQ(Code(data, "11_装饰工程"), QStringLiteral("21"));
    // Five rows are 0 to 4, so row 5 with 装饰工程 drops out of the search.
    data.SetRowCount(5);
    EXPECT_EQ(Code(data, "11_装饰工程"), QStringLiteral("<none>"));
}

TEST_F(DynamicDataTest, AKeyOutsideTheColumnsInUseIsNotFound) {
    TDynamicData data;
    FillRates(data);
    data.SetColumnCount(4);  // T3 sits in column 4
    EXPECT_EQ(data.ColumnOfKey(QStringLiteral("T3")), -1);
    EXPECT_EQ(data.Cell(4, 4), QString());
    // A write to a key outside the columns in use is dropped. Lowering the count hides the column
    // without erasing it, which is why 13 is back once the count is 54 again.
    data.SetCellByKey(QStringLiteral("GF1"), QStringLiteral("T3"), QStringLiteral("99"));
    data.SetColumnCount(54);
    EXPECT_EQ(data.Cell(4, 4), QStringLiteral("13"));
    data.SetColumnCount(70);
    EXPECT_EQ(data.ColumnCount(), 54);
    // Keys outside the grid find nothing rather than reading outside it.
    data.KeyRow = 500;
    data.KeyColumn = -2;
    EXPECT_EQ(data.ColumnOfKey(QStringLiteral("T1")), -1);
    EXPECT_EQ(data.RowOfKey(QStringLiteral("GF1")), -1);
    QStringList lines;
    data.GetFeeCodeList(lines);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(DynamicDataTest, AUnitWithoutTheRowAsksTheUnitsAbove) {
    TProjectFile project;
    TStructNode* root = project.StructRoot();
    auto* rootData = dynamic_cast<TDynamicData*>(root->GetDynamicData());
    ASSERT_NE(rootData, nullptr);
    FillRates(*rootData);
    TStructNode* unit = root->AddStructNode(model::saUnit);
    TStructNode* trade = unit->AddStructNode(model::saPro);
    // From here on the trade unit has its own data; the unit above it gets none and stays a link
    // without a grid in the search.
    trade->CreateDynamicData();
    auto* own = dynamic_cast<TDynamicData*>(trade->GetDynamicData());
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, rootData);
    own->SetCell(3, 2, QStringLiteral("T1"));
    own->SetCell(4, 1, QStringLiteral("GF1"));
    own->SetCell(4, 2, QStringLiteral("0.5"));
    // The own grid answers first. It has no column T2, so T2_GF1 climbs past the unit in between
    // to the root and gives 12; T3_GF2 finds neither key here and gives the root's 23. A key that
    // no level has stays unfound.
    EXPECT_EQ(Code(*own, "T1_GF1"), QStringLiteral("0.5"));   // its own row
    EXPECT_EQ(Code(*own, "T2_GF1"), QStringLiteral("12"));    // no such column here
    EXPECT_EQ(Code(*own, "T3_GF2"), QStringLiteral("23"));    // no such row here
    EXPECT_EQ(Code(*own, "T9_GF2"), QStringLiteral("<none>"));
    // The unit in between has no data of its own and uses the root's.
    EXPECT_EQ(unit->GetDynamicData(), rootData);

    // Formulas of the nodes read a rate by column key and their fee code.
    model::TSheetNode* page = trade->GetSheetNodes(0);
    ASSERT_NE(page, nullptr);
    std::unique_ptr<model::TObjectNode> made = model::CreateObjectNode(model::ntBill);
    made->Attrib = model::saBill;
    made->FeeCode = QStringLiteral("GF1");
    model::TObjectNode* bill = made.get();
    page->AddNode(std::move(made));
    QString rate;
    ASSERT_TRUE(bill->GetStrByCode(QStringLiteral("T1"), rate));
    EXPECT_EQ(rate, QStringLiteral("0.5"));
    ASSERT_TRUE(bill->GetStrByCode(QStringLiteral("T3"), rate));
    EXPECT_EQ(rate, QStringLiteral("13"));
    double value = 0;
    // T1 comes from the trade unit's grid and T3 from the root's, both with the bill's fee code
    // GF1: 0.5 * 100 + 13 = 63.
    ASSERT_TRUE(project.CalcExpression(QStringLiteral("T1*100+T3"), value, bill));
    EXPECT_DOUBLE_EQ(value, 63);

    // The structure node hands the data out through its interface.
    auto* intf = dynamic_cast<model::IStructNode*>(trade);
    ASSERT_NE(intf, nullptr);
    auto* dynamic = model::QueryInterfaceAs<IDynamicData>(intf->GetDynamicData());
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetCellByKey(QStringLiteral("GF1"), QStringLiteral("T1")),
              QStringLiteral("0.5"));
    EXPECT_EQ(dynamic->GetRowCount(), 200);
}

TEST_F(DynamicDataTest, GetParentCalcObjectIsTheProjectInformationInForce) {
    TProjectFile project;
    TStructNode* root = project.StructRoot();
    TStructNode* unit = root->AddStructNode(model::saUnit);
    unit->CreateDynamicData();
    auto* data = dynamic_cast<TDynamicData*>(unit->GetDynamicData());
    ASSERT_NE(root->GetFileInfoList(), nullptr);
    // The unit is given no list of its own here, so the root's is the one in force. Data without
    // an owning unit, as below, has nothing to ask and returns null.
    EXPECT_EQ(data->GetParentCalcObject(),
              static_cast<model::ICalcNode*>(root->GetFileInfoList()));
    TDynamicData loose;
    EXPECT_EQ(loose.GetParentCalcObject(), nullptr);
}

TEST_F(DynamicDataTest, CalculationLinesSettleChainsOverTheRounds) {
    TDynamicData data;
    FillRates(data);
    // The lines run several rounds over. T1_GF3 becomes 11 + 0.1 + 0.2 = 11.3 and, in the rounds
    // after it, T2_GF3 becomes 22.6 and T3_GF3 23.6. The empty line and the one without an equals
    // sign are passed over and do not stop the rest. 999 does not appear because the second t3_gf3
    // line takes the expression of the first.
    data.Script = QStringList{
        // Written before the cells they read: each round carries the chain one step on.
        QStringLiteral("T3_GF3=T2_GF3+1"),
        QStringLiteral("T2_GF3=T1_GF3*2"),
        QStringLiteral("T1_GF3=T1_GF1+0.1+0.2"),
        QStringLiteral(""),
        QStringLiteral("no equals sign here"),
        QStringLiteral("T1_GF2="),              // empty: 0
        QStringLiteral("T2_GF2=1+"),            // parser error: 0
        QStringLiteral("t3_gf3=999"),           // same name: the first line's expression
        QStringLiteral("T3_GF2=T3_GF3"),
    };
    data.Calculate();
    EXPECT_EQ(data.Cell(6, 2), QStringLiteral("11.3"));
    EXPECT_EQ(data.Cell(6, 3), QStringLiteral("22.6"));
    EXPECT_EQ(data.Cell(6, 4), QStringLiteral("23.6"));
    EXPECT_EQ(data.Cell(5, 2), QStringLiteral("0"));
    EXPECT_EQ(data.Cell(5, 3), QStringLiteral("0"));
    EXPECT_EQ(data.Cell(5, 4), QStringLiteral("23.6"));
    EXPECT_EQ(data.Cell(4, 2), QStringLiteral("11"));

    // A name without "_" ends the calculation there, in every round.
    TDynamicData stopped;
    FillRates(stopped);
    stopped.Script = QStringList{QStringLiteral("T1_GF1=1"), QStringLiteral("stop=1"),
                                 QStringLiteral("T2_GF1=2")};
    stopped.Calculate();
    // The line before the bad name has worked, the one after it has not: T2_GF1 keeps the 12 of
    // FillRates.
    EXPECT_EQ(stopped.Cell(4, 2), QStringLiteral("1"));
    EXPECT_EQ(stopped.Cell(4, 3), QStringLiteral("12"));
}

TEST_F(DynamicDataTest, ChangingACellRecalculatesTheNodesOfItsFeeCode) {
    TRecordingProject project;
    project.FileRule->HasAutoCalc = true;
    TStructNode* unit = project.StructRoot()->AddStructNode(model::saUnit);
    unit->Codeid = QStringLiteral("U1");
    unit->CreateDynamicData();
    auto* data = dynamic_cast<TDynamicData*>(unit->GetDynamicData());
    // Updating holds back the recalculations while the grid is filled, but edits still mark the
    // project; hence NeedRecalc is cleared afterwards.
    data->Updating = true;
    FillRates(*data);
    data->Updating = false;
    project.NeedRecalc = false;
    QStringList events;
    project.OnDynamicDataChange = [&](void* ASender, bool AAuto) {
        // Writes two flags as 0 or 1: whether the sender is this unit's data, and the value of
        // AAuto.
        events << QStringLiteral("%1:%2").arg(ASender == data).arg(AAuto);
    };

    // Row 4 carries GF1, so the edit asks for U1 and GF1 once and sends one event.
    data->SetCell(4, 3, QStringLiteral("12.5"));
    EXPECT_EQ(project.Recalcs, QStringList{QStringLiteral("U1:GF1")});
    EXPECT_EQ(events, QStringList{QStringLiteral("1:1")});
    EXPECT_TRUE(project.NeedRecalc);

    // The same text in other letter case changes nothing and tells nobody.
    data->SetCell(4, 1, QStringLiteral("gf1"));
    EXPECT_EQ(data->Cell(4, 1), QStringLiteral("GF1"));
    EXPECT_EQ(events.size(), 1);

    // A row without fee code: the data calculates, nothing is rebuilt.
    project.Recalcs.clear();
    project.NeedRecalc = false;
    // Row 20 is below the filled rows, so its key cell is empty and there is no fee code to
    // recalculate for; NeedRecalc stays false too. The event is sent all the same, as the count of
    // 5 further down shows.
    data->SetCell(20, 2, QStringLiteral("7"));
    EXPECT_TRUE(project.Recalcs.isEmpty());
    EXPECT_FALSE(project.NeedRecalc);

    // Bulk edits, a running calculation and automatic calculation off recalculate nothing,
    // but the project knows that it needs a calculation.
    const struct {
        bool Updating, Calcing, Auto;
    } quiet[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    // Gives each edit a new text, since writing the same text again would count as no change.
    int n = 0;
    for (const auto& q : quiet) {
        data->Updating = q.Updating;
        project.Calcing = q.Calcing;
        project.FileRule->HasAutoCalc = q.Auto;
        project.NeedRecalc = false;
        data->SetCell(5, 2, QString::number(++n));
        EXPECT_TRUE(project.Recalcs.isEmpty()) << n;
        EXPECT_TRUE(project.NeedRecalc) << n;
    }
    // One event from the first edit, one from row 20 and three from the loop. The gf1 edit sent
    // none.
    EXPECT_EQ(events.size(), 5);
    // Events off: the cell still changes, silently.
    project.HasActionEvent = false;
    data->SetCell(5, 2, QStringLiteral("x"));
    EXPECT_EQ(events.size(), 5);
    EXPECT_EQ(data->Cell(5, 2), QStringLiteral("x"));
}

model::TObjectNode* AddLine(model::TObjectNode* AParent, model::TNodeType AType,
                            model::TAttrib AAttrib, const char* ACode, const char* AFeeCode) {
    std::unique_ptr<model::TObjectNode> made = model::CreateObjectNode(AType);
    made->Attrib = AAttrib;
    made->View->Code = QString::fromUtf8(ACode);
    made->FeeCode = QString::fromUtf8(AFeeCode);
    model::TObjectNode* node = made.get();
    AParent->AddNode(std::move(made));
    return node;
}

TEST_F(DynamicDataTest, ARateChangeRecalculatesTheLinesOfItsFeeCodeOnly) {
    TProjectFile project;
    TStructNode* unit = project.StructRoot()->AddStructNode(model::saUnit);
    unit->CreateDynamicData();
    auto* data = dynamic_cast<TDynamicData*>(unit->GetDynamicData());
    FillRates(*data);
    model::TSheetNode* page = unit->GetSheetNodes(0);
    ASSERT_NE(page, nullptr);
    // The two rations have no fee code and differ by their bill: b1 hangs under the GF2 bill, a1
    // under the GF1 bill. A recalculation of GF1 must take in a1 through its bill and leave B and
    // b1 alone.
    model::TObjectNode* other = AddLine(page, model::ntBill, model::saBill, "B", "GF2");
    AddLine(other, model::ntRation, model::saRation, "b1", "");
    model::TObjectNode* bill = AddLine(page, model::ntBill, model::saBill, "A", "GF1");
    AddLine(bill, model::ntRation, model::saRation, "a1", "");
    // A whole calculation first: every line is up to date.
    project.Calculate();

    QStringList calculated;
    // Hooked up after the whole calculation, so the list holds what the rate change sets off.
    // Nodes without a code are left out of the comparison.
    project.OnAfterCalcNode = [&](model::TObjectNode* ANode) {
        if (!ANode->View->Code.isEmpty())
            calculated << ANode->View->Code;
    };
    project.FileRule->HasAutoCalc = true;
    data->SetCellByKey(QStringLiteral("GF1"), QStringLiteral("T2"), QStringLiteral("0.4"));
    // Sorted because the order of calculation is not under test; upper case sorts first, so A
    // stands before a1.
    calculated.sort();
    EXPECT_EQ(calculated, (QStringList{QStringLiteral("A"), QStringLiteral("a1")}));
    // The recalculation must leave the project's flags as it found them, or later edits would be
    // taken for part of a running calculation.
    EXPECT_FALSE(project.Calcing);
    EXPECT_TRUE(project.FileRule->HasAutoCalc);

    // Bulk edits recalculate nothing.
    calculated.clear();
    data->Updating = true;
    data->SetCellByKey(QStringLiteral("GF1"), QStringLiteral("T2"), QStringLiteral("0.5"));
    EXPECT_TRUE(calculated.isEmpty());
}

TEST_F(DynamicDataTest, RowsChangedByTheLinesAreRecalculatedOnceWithoutStartingOver) {
    TRecordingProject project;
    TStructNode* unit = project.StructRoot()->AddStructNode(model::saUnit);
    unit->Codeid = QStringLiteral("U1");
    unit->CreateDynamicData();
    auto* data = dynamic_cast<TDynamicData*>(unit->GetDynamicData());
    FillRates(*data);
    // A line that feeds on itself must not calculate itself again for every cell it writes.
    data->Script = QStringList{QStringLiteral("T1_GF2=T1_GF1*2"),
                               QStringLiteral("T2_GF3=T2_GF3+1")};
    // Switched on after the grid and the lines are in place: Recalcs is not cleared before the
    // edit below, so requests from the filling would show up in it.
    project.FileRule->HasAutoCalc = true;
    data->SetCell(4, 2, QStringLiteral("5"));
    EXPECT_EQ(data->Cell(5, 2), QStringLiteral("10"));
    EXPECT_EQ(data->Cell(6, 3), QStringLiteral("42"));  // 32 and ten rounds
    // The rows written by the lines come first, the edited row GF1 last. GF3 changed in each of
    // the ten rounds but is asked for once.
    EXPECT_EQ(project.Recalcs,
              (QStringList{QStringLiteral("U1:GF2"), QStringLiteral("U1:GF3"),
                           QStringLiteral("U1:GF1")}));
    // Called by itself the calculation recalculates the rows it changed.
    project.Recalcs.clear();
    data->Calculate();
    // T1_GF2 works out to 10 again, which is no change, so GF2 is not asked for; T2_GF3 goes on
    // from 42 by ten rounds to 52.
    EXPECT_EQ(project.Recalcs, QStringList{QStringLiteral("U1:GF3")});
    EXPECT_EQ(data->Cell(6, 3), QStringLiteral("52"));
}

TEST_F(DynamicDataTest, WholeProjectCalculationRunsTheLinesWithoutRecalculatingRows) {
    TRecordingProject project;
    project.FileRule->HasAutoCalc = true;
    auto* data = dynamic_cast<TDynamicData*>(project.StructRoot()->GetDynamicData());
    data->Updating = true;
    FillRates(*data);
    data->Updating = false;
    data->Script = QStringList{QStringLiteral("T1_GF2=T1_GF1+1")};
    // The line changes T1 of row GF2 from 21 to 12, yet no request per fee code may follow, since
    // this run calculates the whole project. Automatic calculation is still on afterwards.
    project.Calculate();
    EXPECT_EQ(data->Cell(5, 2), QStringLiteral("12"));
    EXPECT_TRUE(project.Recalcs.isEmpty());
    EXPECT_TRUE(project.FileRule->HasAutoCalc);
}

TEST_F(DynamicDataTest, SchemesFillCellsByKeys) {
    TDynamicData data;
    FillRates(data);
    TSelectedFee* scheme = data.SelectedFees->GetCurrentFee();
    // fInd is matched with the fee codes and fCol with the rate keys, whatever the letter case. Of
    // the value the text before the bar counts, trimmed. The last three rows do nothing: two lack
    // a key and GF9 is not in the grid.
    const struct {
        const char* Ind;
        const char* Col;
        const char* Value;
    } rows[] = {
        {"GF1", "T1", "0.15|说明"}, {"gf2", "t3", " 0.2 "}, {"", "T2", "9"},
        {"GF3", "", "9"},          {"GF9", "T1", "9"},
    };
    for (const auto& r : rows) {
        TSelectFeeItem* item = scheme->AddItem();
        item->fInd = QString::fromUtf8(r.Ind);
        item->fCol = QString::fromUtf8(r.Col);
        item->fValue = QString::fromUtf8(r.Value);
    }
    data.LoadFeeValue();
    EXPECT_EQ(data.Cell(4, 2), QStringLiteral("0.15"));
    EXPECT_EQ(data.Cell(5, 4), QStringLiteral("0.2"));
    // Still the numbers of FillRates: the rows with an empty key touched neither T2 of GF1 nor T1
    // of GF3.
    EXPECT_EQ(data.Cell(4, 3), QStringLiteral("12"));
    EXPECT_EQ(data.Cell(6, 2), QStringLiteral("31"));

    // Another scheme given directly.
    TSelectedFee other;
    TSelectFeeItem* item = other.AddItem();
    item->fInd = QStringLiteral("GF3");
    item->fCol = QStringLiteral("T2");
    item->fValue = QStringLiteral("0.07");
    data.LoadFeeValue(&other);
    EXPECT_EQ(data.Cell(6, 3), QStringLiteral("0.07"));
    // No current scheme: nothing.
    data.SelectedFees->CurrentIndex = 5;
    data.LoadFeeValue();
}

TEST_F(DynamicDataTest, KeyListsNameEachFeeCodeAndRateKey) {
    TDynamicData data;
    FillRates(data);
    // The two captions stand in different rows above key row 3, T2's in row 0 and T3's in row 1,
    // and both have to be found. T1 has none, so its entry ends at the bar.
    data.SetCell(0, 3, QStringLiteral("规费"));
    data.SetCell(1, 4, QStringLiteral("税金"));
    QStringList fees, vars;
    data.GetFeeCodeList(fees);
    data.GetVarCodeList(vars);
    // From the row above the key row: the key row's own key cell is empty here.
    EXPECT_EQ(fees, (QStringList{QStringLiteral("GF1|建筑工程"), QStringLiteral("GF2|装饰工程"),
                                 QStringLiteral("GF3|安装工程")}));
    EXPECT_EQ(vars, (QStringList{QStringLiteral("T1|"), QStringLiteral("T2|规费"),
                                 QStringLiteral("T3|税金")}));
    // Switching the flag over an unchanged grid swaps the lists: the key column now gives the rate
    // keys and the key row the fee codes.
    data.Transposed = true;
    QStringList swappedFees, swappedVars;
    data.GetFeeCodeList(swappedFees);
    data.GetVarCodeList(swappedVars);
    EXPECT_EQ(swappedFees, vars);
    EXPECT_EQ(swappedVars, fees);
}

// ---- stored forms ----------------------------------------------------------------------------

TDynamicData& FullData(TDynamicData& AData) {
    // The grid is filled first and then cut to 12 rows and 6 columns, which still hold rows 4 to 6
    // and columns 2 to 4. The settings below get values that a new object does not have, so a
    // field skipped in storage shows.
    FillRates(AData);
    AData.StoredLines = QStringList{QStringLiteral("kept")};
    AData.Note = QStringList{QStringLiteral("说明")};
    AData.Script = QStringList{QStringLiteral("T1_GF2=T1_GF1*2")};
    AData.SetRowCount(12);
    AData.SetColumnCount(6);
    AData.Transposed = true;
    AData.ShowSchemeList = false;
    AData.ShowGroupList = true;
    AData.GroupList = {{QStringLiteral("一类"), QStringLiteral("0.3"), 1},
                       {QStringLiteral("二类"), QStringLiteral("0.2"), 2}};
    AData.Columns->GetColumns(3)->fCaption = QStringLiteral("费率");
    TSelectedFee* scheme = AData.SelectedFees->GetCurrentFee();
    scheme->GroupID = 4;
    TSelectFeeItem* row = scheme->AddItem();
    row->fInd = QStringLiteral("GF1");
    row->fCol = QStringLiteral("T1");
    row->fValue = QStringLiteral("0.1");
    row->fSelectedValue = QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")};
    return AData;
}

QByteArray Saved(TDynamicData& AData, int AVersion) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(AData.SaveToStream(&buffer, AVersion));
    return bytes;
}

bool Loaded(TDynamicData& AData, const QByteArray& ABytes) {
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return AData.LoadfromStream(&buffer);
}

TEST_F(DynamicDataTest, StreamKeepsEveryFieldAtItsVersion) {
    TDynamicData source;
    FullData(source);
    const struct {
        int Version;
        bool Transposed;  // stored above 26
        bool Groups;      // stored from 80
    } cases[] = {{139, true, true}, {80, true, true}, {79, true, false}, {26, false, false}};
    for (const auto& c : cases) {
        TDynamicData back;
        ASSERT_TRUE(Loaded(back, Saved(source, c.Version))) << c.Version;
        EXPECT_EQ(back.ColumnCount(), 6);
        EXPECT_EQ(back.RowCount(), 12);
        EXPECT_EQ(back.Cell(5, 2), QStringLiteral("21"));
        // Column 5 was not filled: an empty cell has to keep its place in the stream, or the cells
        // after it would shift.
        EXPECT_EQ(back.Cell(4, 5), QString());
        EXPECT_EQ(back.StoredLines, source.StoredLines);
        EXPECT_EQ(back.Note, source.Note);
        EXPECT_EQ(back.Script, source.Script);
        EXPECT_EQ(back.Columns->GetColumns(3)->fCaption, QStringLiteral("费率"));
        ASSERT_EQ(back.SelectedFees->GetCurrentFee()->GetItemCount(), 1);
        EXPECT_EQ(back.SelectedFees->GetCurrentFee()->Items(0)->fSelectedValue.size(), 2);
        EXPECT_EQ(back.SelectedFees->GetCurrentFee()->GroupID, c.Groups ? 4 : 0) << c.Version;
        EXPECT_EQ(back.Transposed, c.Transposed) << c.Version;
        // The source has false here. Below version 80 the flag is not stored, and the loaded data
        // keeps the true of a new object.
        EXPECT_EQ(back.ShowSchemeList, !c.Groups) << c.Version;
        EXPECT_EQ(back.GroupList.size(), c.Groups ? 2u : 0u) << c.Version;
    }
    // The leading values: version, the kept lines, then the four sizes and keys.
    const QList<QVariant> values = testing::decodeValues(Saved(source, 139));
    ASSERT_GE(values.size(), 8);
    EXPECT_EQ(values.mid(0, 7), (QList<QVariant>{qint64(139), qint64(1), QStringLiteral("kept"),
                                                 qint64(6), qint64(12), qint64(3), qint64(1)}));
}

// The stored form with the sizes and counts given, every other value as a new object has it.
QByteArray Form(qint32 AColumns, qint32 ARows, qint32 ACells) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter w(&buffer);
    w.WriteInteger(139);
    w.WriteInteger(0);  // kept lines
    w.WriteInteger(AColumns);
    w.WriteInteger(ARows);
    w.WriteInteger(3);
    w.WriteInteger(1);
    // The count of cells is given apart from the sizes, so that the header can promise more cells
    // than follow: 2 by 3 needs 6, one damaged form writes 5.
    for (qint32 i = 0; i < ACells; ++i)
        w.WriteString(QStringLiteral("x"));
    w.WriteInteger(0);  // note
    w.WriteInteger(0);  // script
    model::TBudgetColumn columns;
    columns.SavetoWriter(w, 139);
    TSelectedFeeList schemes;
    schemes.WriteList(w, 139);
    // The flags as a new object has them, with ShowSchemeList the one that is on, then no groups.
    // Their order is part of the format.
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.FlushBuffer();
    return bytes;
}

TEST_F(DynamicDataTest, DamagedGridsFailTheirReadInsteadOfOverflowing) {
    {
        TDynamicData back;
        // The control case: with matching numbers the form loads, so the failures below come from
        // the numbers and not from the way Form writes.
        ASSERT_TRUE(Loaded(back, Form(2, 3, 6)));
        EXPECT_EQ(back.Cell(2, 1), QStringLiteral("x"));
        EXPECT_EQ(back.RowCount(), 3);
    }
    // 55 columns come with their full 110 cells, so it is the limit of 54 that has to refuse them.
    // 50000 rows of 54 would need 2700000 cells where 54 follow. With 0 columns no number of rows
    // needs a cell, so comparing with the bytes left cannot stop 2000000000 rows; the rows need a
    // limit of their own.
    const struct {
        const char* What;
        qint32 Columns, Rows, Cells;
    } bad[] = {
        {"more columns than slots", 55, 2, 110},
        {"negative columns", -1, 2, 0},
        {"negative rows", 2, -5, 0},
        {"rows beyond the bytes", 54, 50000, 54},
        {"rows beyond the ceiling without columns", 0, 2000000000, 0},
        {"cells missing", 2, 3, 5},
    };
    for (const auto& c : bad) {
        TDynamicData back;
        EXPECT_FALSE(Loaded(back, Form(c.Columns, c.Rows, c.Cells))) << c.What;
        EXPECT_LE(back.ColumnCount(), 54) << c.What;
        EXPECT_LE(back.RowCount(), 200) << c.What;
    }
    // Cut anywhere, the stream reads as damaged.
    TDynamicData source;
    const QByteArray whole = Saved(FullData(source), 139);
    // Steps of 7 sample the cut points; the full length is excluded, since that one loads.
    for (qsizetype cut = 1; cut < whole.size(); cut += 7) {
        TDynamicData back;
        EXPECT_FALSE(Loaded(back, whole.left(cut))) << cut;
    }
}

TEST_F(DynamicDataTest, AssignCopiesTheGridAndSettings) {
    TDynamicData source, copy;
    FullData(source);
    copy.Updating = true;
    // The cast picks the overload that takes the common base class, which has to find out by
    // itself that the source is dynamic data.
    copy.Assign(static_cast<const model::TStructRecord&>(source));
    // Comparing the saved bytes covers the stored fields in one go.
    EXPECT_EQ(Saved(copy, 139), Saved(source, 139));
    // Updating belongs to an edit in progress and not to the data: the copy keeps its own true
    // although the source has false.
    EXPECT_TRUE(copy.Updating);
    // The schemes must be copied, not shared: a later change of the source does not reach the
    // copy.
    source.SelectedFees->GetCurrentFee()->Name = QStringLiteral("changed");
    EXPECT_EQ(copy.SelectedFees->GetCurrentFee()->Name, QStringLiteral("默认方案"));
}

TEST_F(DynamicDataTest, UnitsKeepTheirDataInTheSavedProject) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rates.yss"));
    {
        TProjectFile project;
        test_support::BuildSmallProject(project);
        auto* rootData = dynamic_cast<TDynamicData*>(project.StructRoot()->GetDynamicData());
        FillRates(*rootData);
        // The second unit gets data of its own, the first none; that difference has to survive the
        // file, so the first may not come back with an empty grid.
        model::TStructNode* unit = project.StructRoot()->GetStructNodes(1);
        unit->CreateDynamicData();
        auto* own = dynamic_cast<TDynamicData*>(unit->GetDynamicData());
        FullData(*own);
        ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    }
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file)) << opened.LastError.toStdString();
    auto* rootData = dynamic_cast<TDynamicData*>(opened.StructRoot()->GetDynamicData());
    ASSERT_NE(rootData, nullptr);
    EXPECT_EQ(Code(*rootData, "T3_GF2"), QStringLiteral("23"));
    model::TStructNode* first = opened.StructRoot()->GetStructNodes(0);
    model::TStructNode* second = opened.StructRoot()->GetStructNodes(1);
    EXPECT_FALSE(first->HasDynamicData());
    ASSERT_TRUE(second->HasDynamicData());
    auto* own = dynamic_cast<TDynamicData*>(second->GetDynamicData());
    EXPECT_EQ(own->Owner, second);
    EXPECT_TRUE(own->Transposed);
    EXPECT_EQ(own->GroupList.size(), 2u);
    // Cell goes by position, so Transposed does not matter here: row 6, column 4 is GF3 with T3,
    // 33.
    EXPECT_EQ(own->Cell(6, 4), QStringLiteral("33"));
}

// ---- fee schemes ---------------------------------------------------------------------------

TEST_F(DynamicDataTest, SchemeValueIsTheTextBeforeTheBarTrimmed) {
    TSelectedFee scheme;
    const struct {
        const char* Stored;
        const char* Value;
    } cases[] = {{"0.15|说明", "0.15"}, {" 0.2 ", "0.2"}, {"a | b | c", "a"}, {"|x", ""}, {"", ""}};
    for (const auto& c : cases)
        scheme.AddItem()->fValue = QString::fromUtf8(c.Stored);
    for (int i = 0; i < scheme.GetItemCount(); ++i)
        EXPECT_EQ(scheme.GetValue(i), QString::fromUtf8(cases[i].Value)) << cases[i].Stored;
    EXPECT_EQ(scheme.GetValue(-1), QString());
    EXPECT_EQ(scheme.GetValue(99), QString());

    // Rows 1 and 3 get the same pair of keys in different letter case; the search ignores case and
    // returns the first. Find takes the column key before the row key, the other way round from
    // CellByKey.
    scheme.Items(1)->fCol = QStringLiteral("T1");
    scheme.Items(1)->fInd = QStringLiteral("GF1");
    scheme.Items(3)->fCol = QStringLiteral("t1");
    scheme.Items(3)->fInd = QStringLiteral("gf1");
    EXPECT_EQ(scheme.Find(QStringLiteral("t1"), QStringLiteral("GF1")), scheme.Items(1));
    EXPECT_EQ(scheme.Find(QStringLiteral("T1"), QStringLiteral("GF2")), nullptr);
    // Inserting outside the rows appends; deleting outside does nothing.
    TSelectFeeItem* last = scheme.InsertItem(42);
    EXPECT_EQ(scheme.IndexOf(last), 5);
    TSelectFeeItem* first = scheme.InsertItem(0);
    EXPECT_EQ(scheme.Items(0), first);
    // Five rows and two inserted make 7, so index 7 is one past the end and nothing is deleted.
    scheme.DeleteItem(7);
    EXPECT_EQ(scheme.GetItemCount(), 7);
}

TEST_F(DynamicDataTest, SchemeListKeepsItsSchemesInFlbFiles) {
    TSelectedFeeList list;
    EXPECT_EQ(list.GetItems(0)->Name, QStringLiteral("默认方案"));
    auto second = std::make_unique<TSelectedFee>();
    second->Name = QStringLiteral("二类工程");
    second->GroupID = 2;
    TSelectFeeItem* row = second->AddItem();
    row->fInd = QStringLiteral("A");
    row->fCol = QStringLiteral("F");
    row->fName = QStringLiteral("管理费");
    row->fValue = QStringLiteral("0.12|二类");
    row->fSelectedValue = QStringList{QStringLiteral("0.12"), QStringLiteral("0.15")};
    list.Add(std::move(second));
    // The current index is set away from 0, so a load that drops it shows up below, where
    // GetCurrentFee must return the second scheme.
    list.CurrentIndex = 1;

    QByteArray flb;
    QBuffer out(&flb);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(list.SaveToStream(&out, 139));
    EXPECT_EQ(testing::decodeValues(flb).mid(0, 4),
              (QList<QVariant>{qint64(139), qint64(2), qint64(0), QStringLiteral("默认方案")}));
    for (const int version : {139, 80, 79}) {
        QByteArray bytes;
        QBuffer at(&bytes);
        at.open(QIODevice::WriteOnly);
        ASSERT_TRUE(list.SaveToStream(&at, version));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TSelectedFeeList back;
        ASSERT_TRUE(back.LoadfromStream(&in)) << version;
        ASSERT_EQ(back.GetItemCount(), 2);
        EXPECT_EQ(back.CurrentIndex, 1);
        const TSelectedFee* s = back.GetCurrentFee();
        EXPECT_EQ(s->Name, QStringLiteral("二类工程"));
        EXPECT_EQ(s->GroupID, version >= 80 ? 2 : 0) << version;
        ASSERT_EQ(s->GetItemCount(), 1);
        EXPECT_EQ(s->Items(0)->fName, QStringLiteral("管理费"));
        EXPECT_EQ(s->Items(0)->fSelectedValue, row->fSelectedValue);
        EXPECT_EQ(s->GetValue(0), QStringLiteral("0.12"));
    }

    // A newer file is refused in the system's words; damaged ones read as failures.
    QByteArray newer = flb;
    // Byte 0 is the tag of the number and byte 1 the low byte of the 16-bit version, so 139
    // becomes 140 and the rest stays as it was.
    newer[1] = char(140);
    QBuffer newerIn(&newer);
    newerIn.open(QIODevice::ReadOnly);
    TSelectedFeeList back;
    try {
        back.LoadfromStream(&newerIn);
        ADD_FAILURE() << "a version of 140 was read";
    } catch (const model::TBudgetException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    }
    // Starts at 2, inside the version number itself, and goes up to lengths that lack just the
    // last bytes; each has to return false, not raise.
    for (qsizetype cut = 2; cut < flb.size(); cut += 3) {
        QByteArray part = flb.left(cut);
        QBuffer in(&part);
        in.open(QIODevice::ReadOnly);
        TSelectedFeeList damaged;
        EXPECT_FALSE(damaged.LoadfromStream(&in)) << cut;
    }
    // An absurd scheme count is refused before anything is made.
    QByteArray absurd;
    {
        QBuffer buffer(&absurd);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        w.WriteInteger(139);
        // Nothing follows the count, so the stream itself shows that the number cannot be true.
        w.WriteInteger(2000000000);
    }
    QBuffer absurdIn(&absurd);
    absurdIn.open(QIODevice::ReadOnly);
    EXPECT_FALSE(back.LoadfromStream(&absurdIn));

    TSelectedFeeList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.GetItemCount(), 2);
    // Reaches the second scheme, so Assign has copied the current index along with the schemes.
    EXPECT_EQ(copy.GetCurrentFee()->Items(0)->fValue, QStringLiteral("0.12|二类"));
    copy.Move(1, 0);
    EXPECT_EQ(copy.GetItems(0)->Name, QStringLiteral("二类工程"));
    copy.Move(0, 5);
    copy.Delete(9);
    EXPECT_EQ(copy.GetItemCount(), 2);
    // 2 equals the count, the first index without a scheme; the result is null and not the last
    // scheme.
    copy.CurrentIndex = 2;
    EXPECT_EQ(copy.GetCurrentFee(), nullptr);
}

TEST_F(DynamicDataTest, StandAloneSchemeIsCompressed) {
    TSelectedFee scheme;
    scheme.Name = QStringLiteral("方案一");
    scheme.GroupID = 3;
    scheme.AddItem()->fValue = QStringLiteral("0.3");
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(scheme.SaveToStream(&out, 139));
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(quint8(bytes[0]), 0x78);  // zlib header
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TSelectedFee back;
    ASSERT_TRUE(back.LoadfromStream(&in));
    EXPECT_EQ(back.Name, scheme.Name);
    EXPECT_EQ(back.GroupID, 3);
    EXPECT_EQ(back.GetValue(0), QStringLiteral("0.3"));

    QByteArray plain = "not compressed at all";
    QBuffer plainIn(&plain);
    plainIn.open(QIODevice::ReadOnly);
    // Data that is not a zlib stream is a failed read, reported as false and not by an exception.
    EXPECT_FALSE(back.LoadfromStream(&plainIn));
}

}  // namespace
}  // namespace qv::documents
