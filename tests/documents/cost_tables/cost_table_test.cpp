// Cost tables: formula columns and their rounding, calculation rounds, tree rows, totals, the
// calc step as context, scripts, code lookups, reference renumbering, row keys and editing
// rights.

#include "tests/documents/cost_table_fixture.h"

#include "documents/records/selected_fee.h"
#include "model/core/budget_exception.h"

namespace qv::documents::testing {
namespace {

using model::csExpression;
using model::csFloat;
using model::csinteger;

// A table fresh from the list holds 26 letter columns between two leading columns and two trailing
// ones. Position in the column list is not the cell index: A is column 2 here, but its text is
// cell 0 in SetCells and Cells.
TEST_F(TCostTableFixture, NewTableHasTheDefaultColumnsAndCalculatesNothing) {
    TCostTable* table = List->Add();
    Doc.Events.clear();
    ASSERT_EQ(table->ColumnCount(), 30);
    EXPECT_EQ(table->CostTableType, cot_calc);
    EXPECT_EQ(table->CalcDepth(), 5);
    EXPECT_EQ(table->TotalColumnindex, -1);
    struct Expect {
        int Index;
        const char* Code;
        const char* Caption;
        model::TColumnStyle Style;
        int Size, Point, ColIndex;
        bool Visible, OnlyRead, TabStop;
    };
    // ColIndex is not unique and not the list position: Z and the print column both carry 28,
    // while A at position 2 carries 3. Code that looks a column up by ColIndex has to allow for
    // that.
    const Expect expected[] = {
        {0, "", "序号", csinteger, 3, 0, 0, true, true, false},
        {1, "", "特项", model::csString, 3, 0, 1, true, false, false},
        {2, "A", "", model::csString, 6, 2, 3, true, false, true},
        {27, "Z", "", model::csString, 6, 2, 28, true, false, true},
        {28, "", "打印", model::csBoolean, 3, 0, 28, true, false, false},
        {29, "", "树ID", model::csString, 3, 0, 29, false, false, false},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.Index);
        const model::TColumn& c = *table->Columns().GetColumns(e.Index);
        EXPECT_EQ(c.fCode, QString::fromUtf8(e.Code));
        EXPECT_EQ(c.fCaption, QString::fromUtf8(e.Caption));
        EXPECT_EQ(c.fColumnStyle, e.Style);
        EXPECT_EQ(c.fColumnSize, e.Size);
        EXPECT_EQ(c.fPoint, e.Point);
        EXPECT_EQ(c.fColIndex, e.ColIndex);
        EXPECT_EQ(c.fVisible, e.Visible);
        EXPECT_EQ(c.fOnlyRead, e.OnlyRead);
        EXPECT_EQ(c.fTabStop, e.TabStop);
        EXPECT_EQ(quint32(c.fColor), 0xFF000005u);
    }
    // No column has been made a formula column yet, so "1+1" in A stays plain text, B stays empty
    // and the calculation sends no event.
    table->AddItem();
    table->SetCells(0, 0, QStringLiteral("1+1"));
    table->Calculate();
    EXPECT_TRUE(Doc.Events.isEmpty());
    EXPECT_EQ(table->Cells(1, 0), QString());
}

// Column B holds the formula and column C takes the rounded result. The list is cleared for each
// case so that no cell or table of the case before can be read.
TEST_F(TCostTableFixture, FormulaResultsAreRoundedToTheValueColumn) {
    struct Case {
        const char* Formula;
        const char* A1;
        int Decimals;
        model::TColumnStyle Style;
        const char* Expected;
    };
    // 1.25*2 is 2.5 and becomes 3 although the case asks for two decimals, because the integer
    // style wins. The row with an empty formula shows that a calculated cell gets "0" and not an
    // empty text, which is how it differs from a cell in a table that does not calculate.
    const Case cases[] = {
        {"[A1]*2", "1.005", 2, csFloat, "2.01"},
        {"[a1]*2", "1.005", 2, csFloat, "2.01"},  // formulas are read upper-cased
        {"[A1]/3", "1", 3, csFloat, "0.333"},
        {"[A1]*2", "1.25", 2, csinteger, "3"},     // an integer column takes no decimals
        {"-[A1]", "2.345", 2, csFloat, "-2.35"},  // half away from zero
        {"[A1]*", "1", 2, csFloat, "0"},          // a formula error gives 0
        {"", "7", 2, csFloat, "0"},
        {"[A1]", "x", 2, csFloat, "0"},           // a cell that is not a number reads 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        List->Clear();
        TCostTable* table = FormulaTable(QStringLiteral("F1"), 1, c.Decimals, c.Style);
        table->SetCells(0, 0, QString::fromUtf8(c.A1));
        table->SetCells(1, 0, QString::fromUtf8(c.Formula));
        table->Calculate();
        EXPECT_EQ(table->Cells(2, 0), QString::fromUtf8(c.Expected));
    }
}

// Rows are worked from top to bottom within a round, so a reference to a lower row sees what the
// previous round left there. The depth therefore limits how long a chain of such upward
// dependencies can be and still settle.
TEST_F(TCostTableFixture, EachRoundSeesTheLaterRowsOfTheRoundBefore) {
    for (int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        List->Clear();
        TCostTable* table = FormulaTable(QStringLiteral("F1"), 3);
        table->SetCalcDepth(depth);
        table->SetCells(1, 0, QStringLiteral("[C3]"));
        table->SetCells(0, 2, QStringLiteral("5"));
        table->SetCells(1, 2, QStringLiteral("[A3]+1"));
        table->Calculate();
        EXPECT_EQ(table->Cells(2, 2), QStringLiteral("6"));
        // With depth 1, row 0 reads C3 while it is still empty and gets 0, then row 2 computes 5+1
        // = 6. With depth 2, the second round starts with C3 = 6 and row 0 picks it up.
        EXPECT_EQ(table->Cells(2, 0), depth == 1 ? QStringLiteral("0") : QStringLiteral("6"));
    }
}

// Zero is raised to one round, since a table with no rounds would silently keep its old values.
TEST_F(TCostTableFixture, CalcDepthIsAtLeastOne) {
    TCostTable table;
    table.SetCalcDepth(0);
    EXPECT_EQ(table.CalcDepth(), 1);
    table.SetCalcDepth(7);
    EXPECT_EQ(table.CalcDepth(), 7);
}

TEST_F(TCostTableFixture, TreeParentsWithoutFormulaSumTheirRoundedChildren) {
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 4);
    table->IsTreeView = true;
    const char* tree[] = {"1", "1-1", "1-2", "1-2-1"};
    // Cell 29 holds the tree index, whose dash-separated parts define the parent: "1-2-1" belongs
    // to "1-2", not to "1".
    for (int r = 0; r < 4; ++r)
        table->SetCells(29, r, QString::fromUtf8(tree[r]));
    // Row "1-2" is a parent too, but it has its own formula, so it gives 2.01 and ignores the 100
    // below it. Row "1" has none and adds 1 + 2.01 = 3.01; counting the grandchild would give
    // 103.01.
    table->SetCells(1, 1, QStringLiteral("1.004"));
    table->SetCells(1, 2, QStringLiteral("2.006"));
    table->SetCells(1, 3, QStringLiteral("100"));  // a grandchild is not a direct child
    table->Calculate();
    EXPECT_EQ(table->Cells(2, 1), QStringLiteral("1"));
    EXPECT_EQ(table->Cells(2, 2), QStringLiteral("2.01"));
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("3.01"));
    // A parent with a formula of its own evaluates it.
    table->SetCells(1, 0, QStringLiteral("9"));
    table->Calculate();
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("9"));
}

// Direct cost from another table of the unit, management fee through a parameter, profit and tax on it, the
// total row giving the table's total and the unit's total cost.
TEST_F(TCostTableFixture, HandComputedFeeSummaryThroughTheCalcStep) {
    TCostTable* direct = FormulaTable(QStringLiteral("F0"), 1);
    // F0 is never calculated in this test. Its stored Total is set by hand, which proves that the
    // lookup reads that field and does not start a calculation of the other table.
    direct->Total = 1000;  // the direct costs as the last calculation left them
    TCostTable* table = FormulaTable(QStringLiteral("FF"), 5);
    // The parameter has an expression of its own, 0.05*2 = 0.1, which is resolved when a formula
    // names GLFL.
    TParamsRecord* rate = table->ParamsTable().AddParam();
    rate->Name = QStringLiteral("GLFL");
    rate->Expression = QStringLiteral("0.05*2");
    rate->Decimals = 2;
    // Traced by row: 1000 from F0, 1000*0.1 = 100, 1100*0.07 = 77, 1177*0.09 = 105.93, and the sum
    // 1282.93. Each row refers only to rows above it, so a single round is enough.
    const char* formulas[] = {"F0", "[C1]*GLFL", "([C1]+[C2])*0.07",
                              "([C1]+[C2]+[C3])*0.09", "[C1]+[C2]+[C3]+[C4]"};
    for (int r = 0; r < 5; ++r)
        table->SetCells(1, r, QString::fromUtf8(formulas[r]));
    // The arguments are row, then column, the reverse of SetCells and Cells: this marks row 4 and
    // value column 2, cell C5.
    ASSERT_TRUE(table->SetTotalCell(4, 2));
    Doc.Events.clear();
    // The step's lookup answers F0 with that table's stored total.
    TCalcItem step(table, Unit.get());
    // An index of zero or more tells the table that it belongs to a step; with -1 it would not ask
    // Doc.Step at all. Both this and the step's current object must match for the step to serve as
    // context.
    table->CalcItemIndex = 7;
    Doc.Step = &step;
    table->Calculate();
    const char* expected[] = {"1000", "100", "77", "105.93", "1282.93"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(table->Cells(2, r), QString::fromUtf8(expected[r])) << r;
    EXPECT_DOUBLE_EQ(table->Total, 1282.93);
    EXPECT_DOUBLE_EQ(Unit->GetTotalCost(), 1282.93);
    EXPECT_DOUBLE_EQ(table->GetTotalValue(), 1282.93);
    // The step collected while the table worked and got its kind back afterwards.
    EXPECT_EQ(step.Kind, TCalcItem::ckPlain);
    EXPECT_EQ(step.ValueCount(), 0);
    // The whole calculation reports one update, however many rows or rounds it took.
    EXPECT_EQ(Doc.Events, QStringList{QStringLiteral("update:FF:2")});
    EXPECT_FALSE(Doc.Calcing);
}

// A changed table recalculates through the document's calc list: the table, then the tables
// after it in table order, each in the step that calculates it.
TEST_F(TCostTableFixture, RecalculationRunsThroughTheCalcList) {
    Doc.CalcList = std::make_unique<TCalcList>(&Doc);
    TCostTable* total = FormulaTable(QStringLiteral("FF"), 2);
    // FF is created first, but its group number places it after F0 in table order. Without this,
    // FF would be worked before the direct cost it depends on.
    total->GroupID = 1;
    total->SetCells(1, 0, QStringLiteral("F0"));
    total->SetCells(1, 1, QStringLiteral("[C1]*1.1"));
    total->SetTotalCell(1, 2);
    TCostTable* direct = FormulaTable(QStringLiteral("F0"), 1);
    direct->SetCells(1, 0, QStringLiteral("100*10"));
    direct->SetTotalCell(0, 2);
    TCostTable* title = FormulaTable(QStringLiteral("F9"), 1);
    title->CostTableType = cot_Title;
    title->SetCells(1, 0, QStringLiteral("1"));
    Doc.Events.clear();
    // Starting at F0 gives 100*10 = 1000, then FF reads that total and gives 1000*1.1 = 1100. The
    // title table lies in the same list but does not calculate, so its value cell stays empty and
    // it sends no event.
    direct->RecalcTable();
    EXPECT_DOUBLE_EQ(direct->Total, 1000);
    EXPECT_DOUBLE_EQ(total->Total, 1100);
    EXPECT_EQ(title->Cells(2, 0), QString());
    EXPECT_EQ(Doc.Events, (QStringList{QStringLiteral("update:F0:2"), QStringLiteral("update:FF:2")}));
    // The index is only valid while the list runs; back at -1, a later direct calculation cannot
    // mistake an old step for its own.
    EXPECT_EQ(direct->CalcItemIndex, -1);
    EXPECT_FALSE(Doc.Calcing);
    // A table freed while a schedule is pending is forgotten by it.
    Doc.CalcList->BuildForCostTable(direct, Unit.get());
    List->DeleteTable(direct);
    Doc.CalcList->Calculate();
    EXPECT_DOUBLE_EQ(total->Total, 0);  // F0 is gone: the total row reads 0
}

TEST_F(TCostTableFixture, AStepCalculatingAnotherObjectIsNotTheContext) {
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 1);
    table->SetCells(1, 0, QStringLiteral("F0+1"));
    TCostTable* direct = List->Add();
    direct->Codeid = QStringLiteral("F0");
    direct->Total = 1000;
    TCostTable other;
    // The step works on another table and could answer F0 with 1000. Its kind is set to a value
    // other than the plain one so that a table wrongly switching it to collecting would show.
    TCalcItem step(&other, Unit.get());
    step.Kind = TCalcItem::ckScript;
    table->CalcItemIndex = 7;
    Doc.Step = &step;
    // The index 7 alone is not enough, because the step's current object is not this table. F0 is
    // then read as the empty cell in column F, giving 0+1 = 1 instead of 1001.
    table->Calculate();
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("1"));  // F0 is the table's empty cell F0
    EXPECT_EQ(step.Kind, TCalcItem::ckScript);
    // A table in no step asks no step at all.
    step.Current = table;
    table->CalcItemIndex = -1;
    table->Calculate();
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("1"));
}

// An exception thrown by a lookup leaves Calculate, unlike a malformed formula, which gives 0. The
// calculating flag and the step's kind must be restored on that path as well, or later
// calculations would start in the wrong state.
TEST_F(TCostTableFixture, FlagsAndStepKindComeBackWhenAFormulaRaises) {
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 1);
    table->SetCells(1, 0, QStringLiteral("BOOM"));
    TTestStep step;
    step.ThrowOn = true;
    step.Current = table;
    // The starting kind 1 differs from the collecting kind 2 seen during the lookup, so the check
    // after the throw can tell a restored value from one left behind.
    step.StepKind = 1;
    Doc.Step = &step;
    table->CalcItemIndex = 3;
    Doc.Calcing = false;
    EXPECT_THROW(table->Calculate(), std::runtime_error);
    EXPECT_EQ(step.KindDuringLookup, 2);  // collecting while the table worked
    EXPECT_FALSE(Doc.Calcing);
    EXPECT_EQ(step.StepKind, 1);
}

TEST_F(TCostTableFixture, TotalIsTheLastTotalRowAndKeptWithoutOne) {
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 3);
    for (int r = 0; r < 3; ++r)
        table->SetCells(1, r, QString::number(r + 1));
    table->TotalColumnindex = 2;
    // The value 42 matches none of the rows (1, 2, 3), so it shows that a calculation without a
    // total row leaves Total alone and does not reset it.
    table->Total = 42;
    table->Calculate();
    EXPECT_DOUBLE_EQ(table->Total, 42);  // no total row
    // Two total rows make the scan directions visible: Calculate starts at the bottom and takes
    // row 1 with value 2, while GetTotalValue starts at the top and takes row 0 with value 1. The
    // two agree for sure only when a single row is marked.
    table->Items(0)->fTotalRow = true;
    table->Items(1)->fTotalRow = true;
    table->Calculate();
    EXPECT_DOUBLE_EQ(table->Total, 2);          // scanned from the last row
    EXPECT_DOUBLE_EQ(table->GetTotalValue(), 1);  // the first total row, top-down
    // Columns run from 0 to 29, so 30 is just past the end. With a total row present but no such
    // column, Total becomes 0 instead of keeping its last value.
    table->TotalColumnindex = 30;
    table->Calculate();
    EXPECT_DOUBLE_EQ(table->Total, 0);
}

TEST_F(TCostTableFixture, ScriptTablesRunTheirScriptOrSayThatNoneRan) {
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 1);
    table->SetCells(1, 0, QStringLiteral("2+3"));
    table->UseScript = true;
    table->Script << QStringLiteral("begin end.");

    table->Calculate();  // no script host: formulas calculate, the log says why
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("5"));
    ASSERT_EQ(Doc.Logs.size(), 1);
    EXPECT_TRUE(Doc.Logs[0].contains(QStringLiteral("脚本未执行")));

    Doc.HasScriptHost = true;
    Doc.ScriptSucceeds = false;
    // The formula is changed first so that the outcome is visible: a failed script leaves the old
    // 5 in place, and a successful one lets the formulas run and gives 4.
    table->SetCells(1, 0, QStringLiteral("4"));
    table->Calculate();  // the script failed: nothing more
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("5"));
    Doc.ScriptSucceeds = true;
    table->Calculate();
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("4"));
    // Both runs with a host count, the failed one included, and neither adds to the log; the
    // single entry is from the call without a host.
    EXPECT_EQ(Doc.ScriptRuns, 2);
    EXPECT_EQ(Doc.Logs.size(), 1);
}

TEST_F(TCostTableFixture, OnlyCalculatingTablesOfADocumentCalculate) {
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 1);
    table->SetCells(1, 0, QStringLiteral("1"));
    table->CostTableType = cot_total;
    table->Calculate();
    EXPECT_EQ(table->Cells(2, 0), QString());
    // This table is on the stack with no owning list, so Calculate does nothing even though its
    // columns are set up. The cell stays empty and does not become "0".
    TCostTable loose;
    SetFormulaColumn(loose, 'B', 'C', 2);
    loose.AddItem();
    loose.SetCells(1, 0, QStringLiteral("1"));
    loose.Calculate();
    EXPECT_EQ(loose.Cells(2, 0), QString());
}

TEST_F(TCostTableFixture, CodeLookupOfATable) {
    TCostTable* table = List->Add();
    table->Codeid = QStringLiteral("F1");
    for (int r = 0; r < 3; ++r)
        table->AddItem();
    table->SetCells(0, 0, QStringLiteral("10"));
    table->SetCells(0, 1, QStringLiteral("20"));
    table->SetCells(0, 2, QStringLiteral("x"));
    // Cell 26 holds the row's marks, one per letter and compared without case: "jk" makes row 0
    // answer to both J and K.
    table->SetCells(26, 0, QStringLiteral("jk"));
    table->SetCells(26, 1, QStringLiteral("J"));
    table->SetCells(26, 2, QStringLiteral("J"));
    TParamsRecord* p = table->ParamsTable().AddParam();
    p->Name = QStringLiteral("A1");  // parameters answer before cells
    p->Value = 99;
    struct Case {
        const char* Code;
        bool Found;
        const char* Value;
    };
    // A#J adds column A over the rows marked J: 10 + 20 + 0 for the text "x" = 30, while A#K finds
    // row 0 alone and gives 10. A1 gives 99 because the parameter hides the cell. A row past the
    // end, as in A9, counts as found but empty, whereas row 0 or a foreign table prefix counts as
    // not found.
    const Case cases[] = {
        {"A2", true, "20"},     {" A2\t", true, "20"},  {"f1.A2", true, "20"},
        {"F2.A2", false, ""},   {"A1", true, "99"},     {"A9", true, ""},
        {"a2", true, ""},       {"A0", false, ""},      {"AX", false, ""},
        {"A#J", true, "30"},    {"A#K", true, "10"},    {"A#", true, "30"},
        {"1#J", true, "0"},     {"F1.A#j", true, "30"}, {"F1.", false, ""},
        {"", false, ""},        {"A#J.1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        QString value;
        EXPECT_EQ(table->GetStrByCode(QString::fromUtf8(c.Code), value), c.Found);
        // The value is checked only for codes that are found; what a failed lookup leaves in it is
        // not part of the contract tested here.
        if (c.Found) {
            EXPECT_EQ(value, QString::fromUtf8(c.Value));
        }
    }
    // Starting from -1 shows that the number is really written: the cell "x" is found and reads 0.
    double number = -1;
    EXPECT_TRUE(table->GetValueByCode(QStringLiteral("A3"), number));
    EXPECT_EQ(number, 0);
}

TEST_F(TCostTableFixture, ListLookupAndTableOrder) {
    TCostTable* f1 = List->Add();
    f1->Codeid = QStringLiteral("F1");
    f1->GroupID = 1;
    f1->AddItem();
    f1->SetCells(0, 0, QStringLiteral("7"));
    // A bare table code answers with the table's total cell, so "f1" gives the text of A1 although
    // nothing has been calculated.
    f1->SetTotalCell(0, 0);
    TCostTable* f2 = List->Add();
    f2->Codeid = QStringLiteral("F2");
    f2->GroupID = 1;
    // These fillers push F0 to position 5 in the list, yet their group 9 gives them keys from 902
    // on, behind the three tables that are compared.
    for (int i = 0; i < 3; ++i)
        List->Add()->GroupID = 9;
    TCostTable* f0 = List->Add();
    f0->Codeid = QStringLiteral("F0");
    f0->GroupID = 0;
    QString value;
    EXPECT_TRUE(List->GetStrByCode(QStringLiteral("f1"), value));
    EXPECT_EQ(value, QStringLiteral("7"));
    EXPECT_TRUE(List->GetStrByCode(QStringLiteral("F1.A1"), value));
    EXPECT_EQ(value, QStringLiteral("7"));
    EXPECT_FALSE(List->GetStrByCode(QStringLiteral("F3"), value));
    EXPECT_FALSE(List->GetStrByCode(QStringLiteral("F3.A1"), value));
    // Keys GroupID × 100 + position: F0 at 5, F1 at 100, F2 at 101.
    std::vector<model::TCalcNode*> order;
    CalcTablesInOrder(*List, order);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], f0);
    EXPECT_EQ(order[1], f1);
    EXPECT_EQ(order[2], f2);
}

TEST_F(TCostTableFixture, FormulasReachOtherTablesThroughTheList) {
    TCostTable* total = FormulaTable(QStringLiteral("FF"), 1);
    total->SetCells(1, 0, QStringLiteral("12.5"));
    total->SetTotalCell(0, 2);
    // The key becomes -100, ahead of any table in group 0 or above, so FF's total is ready when F2
    // reads it.
    total->GroupID = -1;  // calculated first
    TCostTable* f2 = FormulaTable(QStringLiteral("F2"), 3);
    // FF*2 takes the other table's total, 12.5*2 = 25. The next row mixes the two kinds of
    // reference: 12.5 from FF's cell C1 plus 25 from this table's own C1, calculated just above,
    // makes 37.5.
    f2->SetCells(1, 0, QStringLiteral("FF*2"));
    f2->SetCells(1, 1, QStringLiteral("[FF.C1]+[C1]"));
    // Inside a table a letter and a number name its own cell: F1 is cell F1 here.
    f2->SetCells(5, 2, QStringLiteral("4"));
    f2->SetCells(1, 2, QStringLiteral("F3"));
    List->Calculate();
    EXPECT_EQ(f2->Cells(2, 0), QStringLiteral("25"));
    EXPECT_EQ(f2->Cells(2, 1), QStringLiteral("37.5"));
    EXPECT_EQ(f2->Cells(2, 2), QStringLiteral("4"));
}

TEST_F(TCostTableFixture, DeletingAndInsertingRowsRenumbersReferences) {
    struct Case {
        bool Delete;
        int Index;
        const char* Before;
        const char* After;
    };
    // Deleting a row drops the terms that name it, along with their operator and any brackets left
    // empty, and lowers references to later rows: removing row 2 turns ([A2])*[B3] into [B2].
    // Inserting raises references at or after the new row, so [A1] stays put when the row goes in
    // at index 1.
    const Case cases[] = {
        {true, 1, "[A3]+[A2]", "[A2]"},
        {true, 1, "[A2]+[A3]", "[A2]"},
        {true, 1, "([A2])*[B3]", "[B2]"},
        {true, 1, "[A1]*[A3]/[A2]", "[A1]*[A2]"},
        {true, 2, "[a3]+[A1]", "[A1]"},
        {false, 0, "[A1]", "[A2]"},
        {false, 1, "[A1]+[C2]+[Z3]", "[A1]+[C3]+[Z4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Before);
        List->Clear();
        TCostTable* table = FormulaTable(QStringLiteral("F1"), 3);
        table->SetCells(1, 0, QString::fromUtf8(c.Before));
        // The same text in column A must come through unchanged, since renumbering applies to
        // formula columns and not to text that merely looks like a reference.
        table->SetCells(0, 0, QString::fromUtf8(c.Before));  // not a formula column
        Doc.Events.clear();
        if (c.Delete)
            table->DeleteItem(c.Index == 0 ? 1 : c.Index);
        else
            table->InsertItem(c.Index);
        // The formula starts in row 0 and moves to row 1 only when a row is inserted in front of
        // it. The cells must be read at the new place.
        const int row = c.Delete ? 0 : (c.Index == 0 ? 1 : 0);
        EXPECT_EQ(table->Cells(1, row), QString::fromUtf8(c.After));
        EXPECT_EQ(table->Cells(0, row), QString::fromUtf8(c.Before));
        EXPECT_EQ(Doc.Events.size(), 1);
    }
    // Appending, moving and tables that do not calculate renumber nothing.
    List->Clear();
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 2);
    table->SetCells(1, 1, QStringLiteral("[A1]"));
    table->InsertItem(5);
    // Moving a row carries its formula text along as it is, so after a move a reference may point
    // at a different row's content than before.
    table->Moveto(1, 0);
    EXPECT_EQ(table->Cells(1, 0), QStringLiteral("[A1]"));
    table->CostTableType = cot_Title;
    table->InsertItem(0);
    EXPECT_EQ(table->Cells(1, 1), QStringLiteral("[A1]"));
}

TEST_F(TCostTableFixture, RowKeysCellsAndRowQueries) {
    TCostTable table;
    table.AddItem();
    table.SetCells(0, 0, QStringLiteral("a"));
    table.SetCells(1, 0, QStringLiteral("b"));
    struct Case {
        const char* Key;
        const char* Value;
    };
    // Keys ignore case. The letter keys behave as runs of neighbouring letters that name the first
    // column: AB reads A, and further down XYZ writes X, but AC is no such run and reads empty.
    const Case reads[] = {{"b", "b"}, {"AB", "a"}, {"AC", ""}, {"Print", "1"},
                          {"TOTAL", "0"}, {"zz", ""}};
    for (const Case& c : reads)
        EXPECT_EQ(table.GetValues(0, QString::fromUtf8(c.Key)), QString::fromUtf8(c.Value)) << c.Key;
    table.SetValues(0, QStringLiteral("print"), QStringLiteral("yes"));  // only 0 and 1
    EXPECT_TRUE(table.PrintLine(0));
    table.SetValues(0, QStringLiteral("Print"), QStringLiteral("0"));
    table.SetValues(0, QStringLiteral("Total"), QStringLiteral("1"));
    table.SetValues(0, QStringLiteral("ind"), QStringLiteral("J"));
    table.SetValues(0, QStringLiteral("Treeidx"), QStringLiteral("2"));
    table.SetValues(0, QStringLiteral("XYZ"), QStringLiteral("x"));
    // There is no row 3, so the write is dropped without adding a row, and the later read gives an
    // empty text.
    table.SetValues(3, QStringLiteral("A"), QStringLiteral("lost"));
    EXPECT_FALSE(table.PrintLine(0));
    EXPECT_TRUE(table.Items(0)->fTotalRow);
    EXPECT_EQ(table.Cells(26, 0), QStringLiteral("J"));
    EXPECT_EQ(table.Cells(29, 0), QStringLiteral("2"));
    EXPECT_EQ(table.CellsByStr(QStringLiteral("x1")), QStringLiteral("x"));
    EXPECT_EQ(table.GetValues(3, QStringLiteral("A")), QString());
    EXPECT_EQ(table.CellsByStr(QStringLiteral("A0")), QString());
    EXPECT_EQ(table.CellsByStr(QStringLiteral("Aq")), QString());
    EXPECT_EQ(table.Cells(27, 0), QString());
    table.SetCellsByStr(QStringLiteral("c1"), QStringLiteral("c"));
    EXPECT_EQ(table.Cells(2, 0), QStringLiteral("c"));

    // Ids come from NextRowId and stay with their rows.
    const int id = table.Items(0)->fId;
    // The new row goes in front and takes index 0, so the old row is now at 1 and its id still
    // finds it. Indexes kept across an insert go stale; ids do not.
    table.InsertItem(0);
    EXPECT_EQ(table.ItemsById(id), table.Items(1));
    EXPECT_EQ(table.ItemsById(999), nullptr);

    // Tree indexes.
    table.SetCells(29, 0, QStringLiteral("1"));
    table.SetCells(29, 1, QStringLiteral("1-1"));
    // An empty parent asks for the next top-level index, 2 after 1, and a given parent asks for
    // its next child, 1-2 after 1-1. IsChildRow takes the child row first and the parent second.
    EXPECT_EQ(table.GetNewTreeidx(QString()), QStringLiteral("2"));
    EXPECT_EQ(table.GetNewTreeidx(QStringLiteral("1")), QStringLiteral("1-2"));
    EXPECT_TRUE(table.IsChildRow(1, 0));
    EXPECT_FALSE(table.IsChildRow(0, 1));
    EXPECT_FALSE(table.IsChildRow(0, 7));

    // Total cell and column.
    EXPECT_TRUE(table.SetTotalCell(1, -1));
    EXPECT_FALSE(table.Items(0)->fTotalRow);
    EXPECT_TRUE(table.Items(1)->fTotalRow);
    EXPECT_FALSE(table.SetTotalCell(9, 26));
    EXPECT_TRUE(table.SetTotalCell(9, 3));
    EXPECT_EQ(table.TotalColumnindex, 3);
    table.SetTotalColumn(QStringLiteral("E"));
    EXPECT_EQ(table.TotalColumnindex, 4);

    table.DeleteItemByType(0);
    EXPECT_EQ(table.RowCount(), 0);
}

TEST_F(TCostTableFixture, TenderProtectionFollowsTheFileRule) {
    TCostTable* table = List->Add();
    table->AddItem();
    struct Case {
        bool Tender;
        const char* TableMarks;
        const char* RowMarks;
        bool Lock;
        bool Table, Row;
    };
    // Protection needs a tender unit, the lock and a "*" mark together. A mark on the table also
    // closes its rows, while a mark on a row leaves the table itself editable.
    const Case cases[] = {
        {false, "*", "*", true, true, true},  {true, "", "", true, true, true},
        {true, "*", "", true, false, false},  {true, "", "*", true, true, false},
        {true, "*", "*", false, true, true},
    };
    for (const Case& c : cases) {
        Unit->IsTender = c.Tender;
        table->IndStr = QString::fromUtf8(c.TableMarks);
        table->SetCells(26, 0, QString::fromUtf8(c.RowMarks));
        Doc.Lock = c.Lock;
        EXPECT_EQ(table->GetCanEdit(), c.Table);
        EXPECT_EQ(table->GetCanEditRow(0), c.Row);
    }
    // The last case left everything editable, so this refusal comes from row 1 not existing.
    EXPECT_FALSE(table->GetCanEditRow(1));
}

TEST_F(TCostTableFixture, FeeSchemesFillTheCellsOfMarkedRowsAndRecalculate) {
    TCostTable* table = FormulaTable(QStringLiteral("F1"), 3);
    // A scheme entry applies to rows that share a mark letter with it, ignoring case: "gf" and
    // "JG" meet in G. Row 1 has no marks and row 2 has only x, so both stay empty.
    table->SetCells(26, 0, QStringLiteral("gf"));
    table->SetCells(26, 2, QStringLiteral("x"));
    table->SetCells(1, 0, QStringLiteral("[A1]*100"));
    TSelectedFee scheme;
    *scheme.AddItem() = {QStringLiteral("JG"), QStringLiteral("a"), QString(),
                         QStringLiteral(" 0.15 |说明"), {}};
    *scheme.AddItem() = {QStringLiteral("Q"), QStringLiteral("A"), QString(), QStringLiteral("9"), {}};
    // The value written is the part before the bar with its spaces trimmed, 0.15, so the formula
    // gives 0.15*100 = 15. The entry for Q matches no row, and its 9 must not overwrite the cell.
    // The table is recalculated once for the whole scheme.
    table->ApplyFeeScheme(scheme);
    EXPECT_EQ(table->Cells(0, 0), QStringLiteral("0.15"));
    EXPECT_EQ(table->Cells(0, 1), QString());
    EXPECT_EQ(table->Cells(0, 2), QString());
    EXPECT_EQ(Doc.Recalcs, QStringList{QStringLiteral("F1")});
    EXPECT_EQ(table->Cells(2, 0), QStringLiteral("15"));
    EXPECT_FALSE(Doc.Calcing);
    // No row takes the scheme: no recalculation.
    TSelectedFee none;
    *none.AddItem() = {QStringLiteral("Q"), QStringLiteral("A"), QString(), QStringLiteral("1"), {}};
    table->ApplyFeeScheme(none);
    EXPECT_EQ(Doc.Recalcs.size(), 1);
}

TEST_F(TCostTableFixture, AuditValuesReadTheTotalRow) {
    TCostTable table;
    for (int r = 0; r < 3; ++r)
        table.AddItem();
    // The old entry shows that the list is emptied even when there is no total row to read.
    QStringList values{QStringLiteral("stale")};
    table.VsExp = {QStringLiteral("J=D"), QStringLiteral("K=E")};
    table.GetVsValues(values);
    EXPECT_TRUE(values.isEmpty());
    table.Items(1)->fTotalRow = true;
    // Cell 9 is column J, the left side of "J=D". K is empty but still yields an entry, which
    // keeps the values in step with the expressions.
    table.SetCells(9, 1, QStringLiteral("12"));
    table.GetVsValues(values);
    EXPECT_EQ(values, (QStringList{QStringLiteral("12"), QString()}));
    EXPECT_EQ(table.GetVsExpText(), QStringLiteral("J=D\r\nK=E\r\n"));
}

TEST_F(TCostTableFixture, ListEditingKeepsPositionsAndNotifies) {
    Doc.Events.clear();
    Unit->Modified = false;
    TCostTable* a = List->Add();
    EXPECT_TRUE(Unit->Modified);
    EXPECT_EQ(Doc.Events.size(), 1);
    a->Codeid = QStringLiteral("FF");
    auto b = std::make_unique<TCostTable>();
    b->Codeid = QStringLiteral("F1");
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards and
    // the list owns the table.
    TCostTable* rawB = b.get();
    EXPECT_TRUE(List->InsertCostTableBefore(QStringLiteral("ff"), std::move(b)));
    EXPECT_EQ(List->Items(0), rawB);
    EXPECT_EQ(rawB->Owner(), List);
    EXPECT_EQ(rawB->Position, 0);
    // An index past the end, a null table and an unknown code are all refused without changing the
    // list, which is why the next table added gets position 2.
    EXPECT_FALSE(List->InsertCostTable(5, std::make_unique<TCostTable>()));
    EXPECT_FALSE(List->InsertCostTable(0, nullptr));
    EXPECT_FALSE(List->InsertCostTableBefore(QStringLiteral("F9"), std::make_unique<TCostTable>()));
    EXPECT_FALSE(List->Add(std::unique_ptr<TCostTable>()));
    auto c = std::make_unique<TCostTable>();
    c->Codeid = QStringLiteral("ff");
    TCostTable* rawC = c.get();
    EXPECT_TRUE(List->Add(std::move(c)));
    EXPECT_EQ(rawC->Position, 2);
    // With two tables coded FF, the total table is the last one, while the lookup by code returns
    // the first. Code matching ignores case in both.
    EXPECT_EQ(List->TotalCostTable(), rawC);
    EXPECT_EQ(List->GetCostTableByCodeid2(QStringLiteral("FF")), a);
    List->Move(2, 0);
    EXPECT_EQ(List->Items(0), rawC);
    List->DeleteTable(rawC);
    EXPECT_EQ(List->TotalCostTable(), a);
    EXPECT_EQ(Doc.Removed, QStringList{QStringLiteral("ff")});  // pending steps forget it
    List->Delete(7);
    EXPECT_EQ(List->ItemCount(), 2);
    EXPECT_EQ(List->Items(2), nullptr);
    // The interfaces hand out the same tables, and the unit hands out the list.
    EXPECT_EQ(Unit->GetCostTableList(), static_cast<model::ICostTableList*>(List));
    // The casts matter: the interface part of an object may lie at a different address than the
    // object itself, so a raw comparison through void* has to use the interface pointer.
    EXPECT_EQ(List->GetItemByCode(QStringLiteral("f1")), static_cast<model::ICostTable*>(rawB));
    EXPECT_EQ(List->GetItems(-1), nullptr);
    void* intf = nullptr;
    EXPECT_EQ(rawB->QueryInterface(model::ICostTable::IID, &intf), model::S_OK);
    EXPECT_EQ(intf, static_cast<model::ICostTable*>(rawB));
    List->Clear();
    // One removal from DeleteTable and one for each of the two tables left when the list is
    // cleared make three.
    EXPECT_EQ(Doc.Removed.size(), 3);
}

TEST_F(TCostTableFixture, TitleAndCodeNotifyOnlyWhenTheyChange) {
    TCostTable* table = List->Add();
    Doc.Events.clear();
    table->SetCode(QStringLiteral("F1"));
    // Codes are compared without case, so f1 after F1 is no change and sends nothing; the two
    // events are the first code and the title.
    table->SetCode(QStringLiteral("f1"));
    table->SetTitle(QStringLiteral("税金"));
    EXPECT_EQ(Doc.Events.size(), 2);
    // Without a listener for the event the title must still be stored; only the notification is
    // left out.
    Doc.HasActionEvent = false;
    table->SetTitle(QStringLiteral("规费"));
    EXPECT_EQ(Doc.Events.size(), 2);
    EXPECT_EQ(table->Title, QStringLiteral("规费"));
}

}  // namespace
}  // namespace qv::documents::testing
