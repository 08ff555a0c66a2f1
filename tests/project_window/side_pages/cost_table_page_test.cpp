// The cost-table page: tree rows, moves, deletions, cell commits, table and list files, over
// the fixture's unit tables F1 and the tree table F2.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/cost_tables/cost_table_rows.h"
#include "project_window/extensions/macro_menus.h"
#include "project_window/project_childwin.h"
#include "documents/records/macro_list.h"
#include "scripting/script_host.h"
#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using namespace cost_tables;
using documents::TCostTable;

// Checks cost tables on two levels: the row and commit functions on tables built in memory, then
// the page inside a real project window. The in-memory tests start from treeTable, which gives a
// row its key and the value "v" plus that key, so a row can still be recognised after its key
// changes. The window tests open the small project, switch to the page and run its actions. Dialog
// answers and file paths are fixture members that have to be set before the action that uses them,
// and checks then compare the document, the grid and the modified mark.
std::unique_ptr<TCostTable> treeTable(const QStringList& keys) {
    auto t = std::make_unique<TCostTable>();
    t->IsTreeView = true;
    for (const QString& k : keys) {
        documents::TCostTableItem* r = t->AddItem();
        r->fTreeidx = k;
        r->fValues[0] = QStringLiteral("v") + k;
    }
    return t;
}

// Keys come out in stored row order, so a row put in the wrong place shows up as well as a wrong
// key.
QStringList keysOf(const TCostTable& t) {
    QStringList out;
    for (int i = 0; i < t.RowCount(); ++i)
        out << t.Items(i)->fTreeidx;
    return out;
}
// Values stay with their row when keys are dealt out again: v2 beside key 1 is the former row 2.
QStringList valuesOf(const TCostTable& t) {
    QStringList out;
    for (int i = 0; i < t.RowCount(); ++i)
        out << t.Items(i)->fValues[0];
    return out;
}

TEST(CostTableRowsTest, SplitTreeidxGivesPartsAndParent) {
    QStringList parts;
    QString parent;
    EXPECT_EQ(SplitTreeidx(parts, QStringLiteral("1-2-3"), parent), 3);
    EXPECT_EQ(parent, QStringLiteral("1-2"));
    // parent still holds 1-2 from the call before, so the empty check shows that a key with one
    // part clears it.
    EXPECT_EQ(SplitTreeidx(parts, QStringLiteral("4"), parent), 1);
    EXPECT_TRUE(parent.isEmpty());
}

// The new child takes the next number under the focused row and is stored behind that row's last
// descendant: with 2 focused in 1, 2, 2-1, 3 it becomes 2-2 at index 3. A focused row without a
// key takes the next top-level number first, so 1, blank, 2 gives 3 and then 3-1, both stored
// ahead of 2.
TEST(CostTableRowsTest, ChildRowsGoAfterTheSubtree) {
    const struct {
        QStringList keys;
        int focused;
        QStringList expected;
    } cases[] = {
        {{"1", "2", "2-1", "3"}, 1, {"1", "2", "2-1", "2-2", "3"}},
        {{"1", "2", "2-1"}, 1, {"1", "2", "2-1", "2-2"}},
        {{"1", "1-1", "2"}, 1, {"1", "1-1", "1-1-1", "2"}},
        {{"1", "", "2"}, 1, {"1", "3", "3-1", "2"}},  // a row without key first gets one
    };
    for (const auto& c : cases) {
        auto t = treeTable(c.keys);
        const int added = AddChildRow(*t, c.focused);
        EXPECT_EQ(keysOf(*t), c.expected) << c.keys.join(u',').toStdString();
        // The focused key is read after the call because the row without a key has one only then.
        EXPECT_TRUE(t->Items(added)->fTreeidx.startsWith(t->Items(c.focused)->fTreeidx + u'-'));
    }
    auto t = treeTable({"1", "2", "2-1", "3"});
    const TCostTree tree = TCostTree::Build(*t);
    // Index 2 is the leaf 2-1, so the next node is index 3. Nothing follows index 3, which is
    // reported as -1.
    EXPECT_EQ(tree.NextNodeAfterSubtree(2), 3);
    EXPECT_EQ(tree.NextNodeAfterSubtree(3), -1);
    // Parent holds row indexes, not keys: 2-1 at index 2 points to its parent 2 at index 1.
    EXPECT_EQ(tree.Parent[2], 1);
}

TEST(CostTableRowsTest, RowMovesSwapBlocksAndKeys) {
    auto t = treeTable({"1", "1-1", "2", "2-1"});
    // Moving index 2 up takes its child along and swaps the pair with 1 and 1-1. The keys
    // afterwards follow the new positions, so the values move while the key list reads the same as
    // before.
    ASSERT_TRUE(MoveTreeRow(*t, 2, true));
    EXPECT_EQ(valuesOf(*t), (QStringList{"v2", "v2-1", "v1", "v1-1"}));
    EXPECT_EQ(keysOf(*t), (QStringList{"1", "1-1", "2", "2-1"}));
    // The last sibling moves nothing down.
    EXPECT_FALSE(MoveTreeRow(*t, 2, false));
    // Index 0 now holds v2 and its child, so moving it down brings the values back to their first
    // order.
    ASSERT_TRUE(MoveTreeRow(*t, 0, false));
    EXPECT_EQ(valuesOf(*t), (QStringList{"v1", "v1-1", "v2", "v2-1"}));
    t->Items(0)->fTotalRow = true;
    // The same move succeeded a moment ago; the total-row mark alone makes it refused.
    EXPECT_FALSE(MoveTreeRow(*t, 0, false));
}

TEST(CostTableRowsTest, DeletingAParentTakesItsSubtreeOnce) {
    auto t = treeTable({"1", "2", "2-1", "2-1-1", "3"});
    // The indexes name a parent and its descendants, which the parent's subtree covers already.
    // The result must hold one pointer for a row, in table order, or a caller would delete the
    // same row twice.
    const std::vector<documents::TCostTableItem*> rows = RowsToDelete(*t, {1, 2, 3});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], t->Items(1));
    EXPECT_EQ(rows[2], t->Items(3));
}

// Grid columns run two ahead of fValues: column 4 is C and lands in fValues[2], column 3 is B and
// belongs to fValues[1].
TEST(CostTableRowsTest, CommitsByColumnAndTheFormulaQuestion) {
    TCostTable t;
    t.AddItem();
    // Column C is a number column whose formula column B computes it.
    model::TColumn* b = t.Columns().GetColumns(3);
    b->fColumnStyle = model::csExpression;
    // The target is named by its letter, which ties the formula in B to the number in C.
    b->fValueCol = 'C';
    t.Columns().GetColumns(4)->fColumnStyle = model::csFloat;
    // SetCells takes the column first and the row second, so this fills B of row 0. The question
    // below is asked because B holds a formula and not a plain number.
    t.SetCells(1, 0, QStringLiteral("[A1]*2"));
    int asked = 0;
    // Typing into the computed column C asks whether the formula may be replaced. The callback
    // stands in for the user and counts how often it is asked.
    TCostCommit r = CommitCostCell(t, 0, 4, QStringLiteral("5"), false, [&] {
        ++asked;
        return false;
    });
    EXPECT_TRUE(r.Changed && r.NeedsRecalc);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.Items(0)->fValues[2], QStringLiteral("5"));
    EXPECT_EQ(t.Items(0)->fValues[1], QStringLiteral("[A1]*2"));  // No keeps the formula
    // A yes writes the typed number into B as well, so B and C both hold 6.
    r = CommitCostCell(t, 0, 4, QStringLiteral("6"), false, [] { return true; });
    EXPECT_EQ(t.Items(0)->fValues[1], QStringLiteral("6"));
    // A number in the formula cell is overwritten without asking.
    r = CommitCostCell(t, 0, 4, QStringLiteral("7"), false, [&] {
        // Reaching the callback is itself the failure, since B holds the plain number 6 from the
        // step before.
        ADD_FAILURE();
        return false;
    });
    EXPECT_EQ(t.Items(0)->fValues[1], QStringLiteral("7"));
    // Column 28 changes fPrint and no cell value, so the row counts as changed with nothing to
    // recalculate.
    r = CommitCostCell(t, 0, 28, QString(), false, {});
    EXPECT_TRUE(r.Changed);
    EXPECT_FALSE(r.NeedsRecalc);
    EXPECT_FALSE(t.Items(0)->fPrint);
    r = CommitCostCell(t, 0, 1, QString(), false, {});
    EXPECT_FALSE(r.Changed);
    // Titles and codes: trimmed, case-only changes not stored, nothing while read-only.
    t.Title = QStringLiteral("费用表");
    // List column 1 is the title and column 2 the code. The padded text equals the stored title
    // once trimmed, so no change is reported.
    EXPECT_FALSE(CommitCostTableListCell(t, 1, QStringLiteral(" 费用表 ")));
    t.Codeid = QStringLiteral("F1");
    EXPECT_FALSE(CommitCostTableListCell(t, 2, QStringLiteral("f1")));
    EXPECT_TRUE(CommitCostTableListCell(t, 2, QStringLiteral("F9")));
    // The first argument is the read-only state; the two calls differ in nothing else.
    EXPECT_FALSE(CostTableListEditable(true, &t, false));
    EXPECT_TRUE(CostTableListEditable(false, &t, false));
}

// ---- the window -------------------------------------------------------------------------------

class CostTablePageTest : public SidePagesTest {};

TEST_F(CostTablePageTest, ThePageListsTheEntrysTablesAndShowsTreeRows) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_TRUE(showPage(w, 16));
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("CostTableList"));
    TCostTablePage* page = w->pgCostTable();
    ASSERT_EQ(page->lstCostTableList->topLevelItemCount(), 2);
    EXPECT_EQ(page->lstCostTableList->topLevelItem(1)->text(2), QStringLiteral("F2"));
    // The page switch shows the entry's saved table in the grid.
    EXPECT_EQ(page->lstCostTable->topLevelItemCount(), 1);
    page->FocusTable(page->TableList()->Items(1));
    ASSERT_EQ(page->lstCostTable->topLevelItemCount(), 3);  // 1, 2 (with 2-1), 3
    QTreeWidgetItem* two = page->lstCostTable->topLevelItem(1);
    ASSERT_EQ(two->childCount(), 1);
    EXPECT_EQ(two->child(0)->text(0), QStringLiteral("3"));  // numbered in tree order
    // "增加子行" on row 2 gives 2-2 between 2-1 and 3.
    page->lstCostTable->setCurrentItem(two);
    page->actCostTable_AddChildExecute();
    TCostTable* t = page->FocusedTable();
    EXPECT_EQ(keysOf(*t), (QStringList{"1", "2", "2-1", "2-2", "3"}));
    // The added row takes the focus, at index 3 right behind 2-1.
    EXPECT_EQ(page->FocusedRow(), t->Items(3));
    EXPECT_TRUE(w->IsModified());
    // Delete row 2 with its children selected too: the subtree goes once.
    answers = {true};
    page->lstCostTable->clearSelection();
    // The item is looked up again instead of reusing two, because adding a row may rebuild the
    // grid and destroy its old items.
    QTreeWidgetItem* parent = page->lstCostTable->topLevelItem(1);
    page->lstCostTable->setCurrentItem(parent);
    parent->setSelected(true);
    // The selection is set after the current item, since setCurrentItem can replace it. Row 2-2
    // stays unselected and still has to go, being part of the subtree.
    parent->child(0)->setSelected(true);
    page->actCostTable_DelExecute();
    // The remaining keys are left as they are: 3 does not move up to 2.
    EXPECT_EQ(keysOf(*t), (QStringList{"1", "3"}));
}

// Deleting a row of a calculation table renumbers the references of the rows below, which
// refreshes the grid while the deleted row is already gone: the grid shows what remains.
TEST_F(CostTablePageTest, DeletingARowOfACalculationTableRenumbersAndRefills) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_TRUE(showPage(w, 16));
    TCostTablePage* page = w->pgCostTable();
    // F1 is changed directly in the document here, so the grid follows only when FocusTable is
    // called further down.
    TCostTable* t = page->TableList()->Items(0);
    t->CostTableType = documents::cot_calc;
    t->IsTreeView = false;
    model::TColumn* formula = t->Columns().GetColumns(3);  // column B
    formula->fColumnStyle = model::csExpression;
    formula->fValueCol = 'C';
    while (t->RowCount() < 4)
        t->AddItem();
    for (int i = 0; i < 4; ++i)
        t->SetCells(0, i, QStringLiteral("行%1").arg(i + 1));
    // References count rows from 1, so A1 is index 0 and A3 is index 2. Deleting index 1 turns A3
    // into A2 and leaves A1 alone, while the formula's own row moves from index 3 to 2.
    t->SetCells(1, 3, QStringLiteral("[A1]+[A3]"));
    ASSERT_TRUE(page->FocusTable(t));
    ASSERT_EQ(page->lstCostTable->topLevelItemCount(), 4);
    page->lstCostTable->clearSelection();
    page->lstCostTable->setCurrentItem(page->lstCostTable->topLevelItem(1));
    answers = {true};
    page->actCostTable_DelExecute();
    ASSERT_EQ(t->RowCount(), 3);
    EXPECT_EQ(t->Cells(1, 2), QStringLiteral("[A1]+[A2]"));
    ASSERT_EQ(page->lstCostTable->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Equal counts alone would not show a grid filled too early. Focusing the items one by one
        // proves that each leads to the table row at its own position.
        page->lstCostTable->setCurrentItem(page->lstCostTable->topLevelItem(i));
        EXPECT_EQ(page->FocusedRow(), t->Items(i));
    }
}

TEST_F(CostTablePageTest, TableFilesRoundTripAndBadFilesChangeNothing) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w && showPage(w, 16));
    TCostTablePage* page = w->pgCostTable();
    page->FocusTable(page->TableList()->Items(1));
    TCostTable* tree = page->FocusedTable();
    // The path has to be set before the action, which takes it as the save dialog's answer. The
    // file then holds F2's tree rows.
    saveAnswer = file(QStringLiteral("措施.jsb4"));
    page->actCostTable_SaveExecute();
    ASSERT_TRUE(QFile::exists(saveAnswer));
    const QString newer = tooNewFile(QStringLiteral("新.jsb4"));
    const QString damaged = writeFile(QStringLiteral("坏.jsb4"), QByteArray::fromHex("028b00000002"));
    // Open into F1 ("打开..."): bad files leave it and the modified mark alone.
    page->FocusTable(page->TableList()->Items(0));
    TCostTable* f1 = page->FocusedTable();
    const int rows = f1->RowCount();
    for (const QString& bad : {QStringLiteral("新.jsb4"), QStringLiteral("坏.jsb4")}) {
        // Answers and messages start afresh for each file, so the message check below cannot pass
        // on one left by the previous file.
        answers = {true};
        messages.clear();
        openAnswer = file(bad);
        page->actCostTable_OpenExecute();
        EXPECT_EQ(f1->RowCount(), rows);
        // This also shows that saving F2 to a table file earlier did not mark the project as
        // modified.
        EXPECT_FALSE(w->IsModified()) << bad.toStdString();
        EXPECT_FALSE(messages.isEmpty());
    }
    answers = {true};
    openAnswer = file(QStringLiteral("措施.jsb4"));
    page->actCostTable_OpenExecute();
    EXPECT_EQ(f1->RowCount(), tree->RowCount());
    EXPECT_EQ(f1->Codeid, QStringLiteral("F1"));  // the row keeps its code and title
    EXPECT_EQ(f1->Title, QStringLiteral("单位工程费用表"));
    EXPECT_TRUE(w->IsModified());
    // "增加" of a damaged file adds nothing.
    w->SetModified(false);
    openAnswer = file(QStringLiteral("坏.jsb4"));
    messages.clear();
    page->actCostTableList_AddExecute();
    EXPECT_EQ(page->TableList()->ItemCount(), 2);
    // value(0) yields an empty string when there is no message, so the check fails without reading
    // past the end of the list.
    EXPECT_EQ(messages.value(0), QStringLiteral("文件打开出错"));
    openAnswer = file(QStringLiteral("措施.jsb4"));
    page->actCostTableList_AddExecute();
    // The document's list and the grid that shows it must grow together, from 2 to 3.
    EXPECT_EQ(page->TableList()->ItemCount(), 3);
    EXPECT_EQ(page->lstCostTableList->topLevelItemCount(), 3);
}

TEST_F(CostTablePageTest, ListFilesReplaceOnlyTheEntrysTables) {
    TProjectChildwin* w = openProject([](documents::TProjectFile&, test_support::TSmallProject& p) {
        p.CostTable->GroupID = 3;  // F1 belongs to another page entry
    });
    ASSERT_TRUE(w && showPage(w, 16));
    TCostTablePage* page = w->pgCostTable();
    // The grid shows the current entry's group only, so it has one row while the table list still
    // holds two tables.
    ASSERT_EQ(page->lstCostTableList->topLevelItemCount(), 1);
    saveAnswer = file(QStringLiteral("方案.jsblb"));
    // The file receives both tables, including the one the page does not list; the counts at the
    // end depend on that.
    page->actCostTableList_SaveListExecute();
    const QString newer = tooNewFile(QStringLiteral("新.jsblb"));
    answers = {true};
    openAnswer = newer;
    page->actCostTableList_LoadListExecute();
    EXPECT_EQ(page->TableList()->ItemCount(), 2);
    EXPECT_FALSE(w->IsModified());
    answers = {true};
    openAnswer = file(QStringLiteral("方案.jsblb"));
    page->actCostTableList_LoadListExecute();
    // Both tables came back from the file; F1 of the other entry stayed.
    EXPECT_EQ(page->TableList()->ItemCount(), 3);
    EXPECT_EQ(page->TableList()->Items(0)->Codeid, QStringLiteral("F1"));
    // Both loaded tables appear under this entry, even the F1 that was saved with group 3.
    EXPECT_EQ(page->lstCostTableList->topLevelItemCount(), 2);
    EXPECT_TRUE(w->IsModified());
}

TEST_F(CostTablePageTest, ActivatingATableOfAnotherUnitSwitchesNodeAndPage) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    model::TStructNode* first = w->SelectedStructNode();
    auto* list = dynamic_cast<documents::TCostTableList*>(first->CostTableList.get());
    ASSERT_TRUE(list);
    TCostTable* tree = list->Items(1);
    model::TStructNode* second = dynamic_cast<model::TStructNode*>(first->ParentNode()->Nodes(1));
    ASSERT_TRUE(second && second != first);
    // Moving to the second unit first leaves the activation with both the node and the page to
    // change.
    w->SelectStructNode(second);
    ASSERT_EQ(w->SelectedStructNode(), second);
    // Given just the table, the call has to find the unit that owns it, select that unit, show the
    // page and focus the table.
    w->ActivateCostTablePage(tree);
    EXPECT_EQ(w->SelectedStructNode(), first);
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("CostTableList"));
    EXPECT_EQ(w->pgCostTable()->FocusedTable(), tree);
    EXPECT_EQ(w->pgCostTable()->lstCostTable->topLevelItemCount(), 3);
}

TEST_F(CostTablePageTest, TheTablesExtensionMenuFollowsTheShownTableAndRunsWithItsRow) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w && showPage(w, 16));
    TCostTablePage* page = w->pgCostTable();
    TExtensionMenus& m = w->Extensions();
    ASSERT_TRUE(m.tbxsbmntmCostTableMacroList);
    // Separators come out as a bar, so entries and their grouping compare as one list.
    auto texts = [](const QList<QAction*>& actions) {
        QStringList out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    };
    // F2 gets two functions, one of them first-level; F1 has none.
    TCostTable* f2 = page->TableList()->Items(1);
    // The functions are added while F1 is on the page; the menus pick them up when F2 is focused
    // below.
    documents::TMacroItem* rename = f2->MacroList->AddItem();
    rename->Caption = QStringLiteral("记下行号");
    rename->Script.Add(QStringLiteral("begin CurrentCostTable.Code := 'R' + IntToStr(CurCostTableRow); end."));
    documents::TMacroItem* top = f2->MacroList->AddItem();
    top->Caption = QStringLiteral("置顶");
    // This places the function in the grid's own pop-up instead of the submenu, and position 0
    // puts it ahead of the existing entries.
    top->ShowInMainMenu = true;
    top->MenuPos = 0;
    // Counted while F1 is shown, which has no functions, so it is the size the pop-up must return
    // to.
    const int rootBefore = page->lstCostTable->actions().size();

    page->FocusTable(f2);
    EXPECT_EQ(texts(m.tbxsbmntmCostTableMacroList->actions()),
              (QStringList{"记下行号", "|", "新增/删除扩展功能"}));
    ASSERT_EQ(page->lstCostTable->actions().size(), rootBefore + 1);
    EXPECT_EQ(page->lstCostTable->actions().first()->text(), QStringLiteral("置顶"));
    // Showing F1 takes F2's entries out of the pop-up again.
    page->FocusTable(page->TableList()->Items(0));
    EXPECT_EQ(texts(m.tbxsbmntmCostTableMacroList->actions()), QStringList{"新增/删除扩展功能"});
    EXPECT_EQ(page->lstCostTable->actions().size(), rootBefore);

    // The run sees the shown table and the index of the focused row.
    page->FocusTable(f2);
    // The third top-level item is key 3, whose table index is 3 because 2-1 lies before it. The
    // script must therefore write R3; R2 would mean it saw the grid position.
    page->lstCostTable->setCurrentItem(page->lstCostTable->topLevelItem(2));
    const int row = page->FocusedRowIndex();
    ASSERT_GE(row, 0);
    m.tbxsbmntmCostTableMacroList->actions().first()->trigger();
    EXPECT_EQ(w->ScriptHost().LastMessages(), QStringList());
    EXPECT_EQ(f2->Code(), QStringLiteral("R%1").arg(row));

    // A read-only window offers no editor.
    w->actlst1->UpdateActions();
    // The enabled state is read after UpdateActions, so that it reflects the table now shown.
    QAction* edit = w->actlst1->Action(QStringLiteral("actCostTable_MarcoList"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->isEnabled(), f2->GetCanEdit());
}

TEST_F(CostTablePageTest, ScriptsSeeTheWindowsDocumentAndGridsAndReloadTheTableGrid) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w && showPage(w, 16));
    TCostTablePage* page = w->pgCostTable();
    TCostTable* f1 = page->TableList()->Items(0);
    TCostTable* f2 = page->TableList()->Items(1);
    page->FocusTable(f1);
    // Taken from the page's own display of F1, to compare with what the script loads into the grid
    // at the end.
    const int f1Rows = page->lstCostTable->topLevelItemCount();
    const QString f1First = page->lstCostTable->topLevelItem(0)->text(1);
    page->FocusTable(f2);
    const int f2Rows = page->lstCostTable->topLevelItemCount();
    page->lstCostTable->setCurrentItem(page->lstCostTable->topLevelItem(2));
    const int row = page->FocusedRowIndex();
    ASSERT_GE(row, 0);
    const QString focusedText = page->lstCostTable->topLevelItem(2)->text(1);
    model::TStructNode* unit = w->SelectedStructNode();
    // The script uses the unit's first sheet and that sheet's first row; without them it would
    // fail for lack of data.
    ASSERT_TRUE(unit && unit->GetSheetCount() > 0 && unit->GetSheetNodes(0)->NodeCount() > 0);

    // A plain run (no menu set anything): the window fills the table and its row, the unit
    // and the page. A row of the bill grid held beside a row of the table grid reads through
    // its own grid.
    scripting::TScriptHost& host = w->ScriptHost();
    // The script reports a failed check by raising an exception. It takes r and b from two grids
    // before reading either, and reads r before LoadCostTableToTreeList replaces the rows of r's
    // grid.
    ASSERT_TRUE(host.RunScript(QStringList{QStringLiteral(
        "var r, b: TdxTreeListNode;\n"
        "begin\n"
        "  if (ProFile = nil) or (lstIndexCostTable = nil) then raise Exception.Create('variables');\n"
        "  LoadSheetNodeToTreeList(CurrentStructNode.SheetNodes[0], lstBudgetNode);\n"
        "  r := lstCostTable.FocusedNode;\n"
        "  b := lstBudgetNode.Items[0];\n"
        "  if b.Index <> 0 then raise Exception.Create('bill row');\n"
        "  CurrentCostTable.Title := r.Values[1] + '|' + IntToStr(r.Index) + '|' + IntToStr(CurCostTableRow) + '|' +\n"
        "    IntToStr(lstCostTable.Count);\n"
        "  LoadCostTableToTreeList(CurrentStructNode.CostTableList.Items[0], lstCostTable);\n"
        "end.")}));
    EXPECT_EQ(host.LastMessages(), QStringList());
    // Loading the sheet from the script also made it the window's active sheet.
    EXPECT_EQ(w->ActiveSheetNode(), unit->GetSheetNodes(0));
    // The parts differ in what they count: r.Index is the place among siblings (2),
    // CurCostTableRow the index in the table (3) and Count the top-level rows (3), so the title
    // ends in |2|3|3.
    EXPECT_EQ(f2->Title, QStringLiteral("%1|2|%2|%3").arg(focusedText).arg(row).arg(f2Rows));
    // The table grid now shows F1 as the page itself shows it.
    ASSERT_EQ(page->lstCostTable->topLevelItemCount(), f1Rows);
    EXPECT_EQ(page->lstCostTable->topLevelItem(0)->text(1), f1First);
}

}  // namespace
}  // namespace qv::project_window::test
