// A document window's scripts over the real project document.

#include "app/windows/base_childwin.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/grid/tree_list_rows.h"
#include "app/grid/tree_list_script_grid.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/records/macro_list.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "scripting/pascal_script.h"
#include "scripting/script_host.h"
#include "tests/app/childwin_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::app {
namespace {

// Gives each test a document window over a small real project. Scripts run through the window, and
// the tests then look at the same nodes and tables through the project's pointers.
class WindowScriptTest : public test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        window = new TBaseChildwin();
        window->DocumentKind = 1;
        auto file = std::make_unique<documents::TProjectFile>();
        // The builder fills the file and hands back pointers into it. Moving the file into the
        // document below passes on ownership only, so the objects stay where they are and the
        // pointers remain valid.
        project = test_support::BuildSmallProject(*file);
        window->AttachFile(std::make_unique<TFileDocument>(std::move(file)));
    }
    void TearDown() override {
        // A macro may have marked the document as modified, so the mark is taken off before the
        // window is deleted. The window goes before the base fixture takes down its own part.
        window->Document()->SetModified(false);
        delete window;
        ChildwinTest::TearDown();
    }
    TBaseChildwin* window = nullptr;
    // Points into the file that the window's document owns, so it may be used only while the
    // window lives.
    test_support::TSmallProject project;
};

// The project's script event is the window's host: the table's script writes its cells.
TEST_F(WindowScriptTest, CostTableScriptRunsThroughTheWindow) {
    documents::TCostTable* table = project.CostTable;
    table->UseScript = true;
    // The script names neither table nor window; both names are resolved by the host while the
    // table calculates. The cell then holds the name of the unit the table belongs to.
    table->Script = {QStringLiteral("begin CurrentCostTable.Cells[0, 0] := CurrentStructNode.View.GetName; end.")};
    table->Calculate();
    EXPECT_EQ(table->Cells(0, 0), QStringLiteral("单位工程1"));
}

TEST_F(WindowScriptTest, MacroSeesTheWindowDocument) {
    documents::TMacroItem item;
    item.Caption = QStringLiteral("改名");
    // A wrong caption raises inside the script, so a successful run also tells that
    // CurrentMacroItem is the item passed in.
    item.Script.Assign(QStringList{QStringLiteral(
        "begin if CurrentMacroItem.Caption <> '改名' then raise Exception.Create('item');"
        " BaseFile.StructRoot.StructNodes[0].View.SetName('改过'); BaseChildWin.SetModified(True); end.")});
    EXPECT_TRUE(window->RunMacroScript(&item, nullptr));
    EXPECT_EQ(project.Units[0]->View->GetName(), QStringLiteral("改过"));
    EXPECT_TRUE(window->IsModified());
    EXPECT_EQ(window->PascalScript().Name, QStringLiteral("budget scripter"));
}

}  // namespace
}  // namespace qv::app

namespace qv::app {
namespace {

// A macro walks the rows of the window's grid, reads their cells and the nodes behind them,
// and writes a cell; a row kept after its rows were deleted is a script error.
TEST_F(WindowScriptTest, MacroWalksTheCurrentTreeList) {
    // The rows are declared before the grid that reads them, and the script wrapper comes last.
    // Destruction runs the other way round, so neither outlives what it refers to.
    TTreeListRows rows;
    TBudgetTreeList grid;
    grid.AddColumn(TColumnKind::Text, QStringLiteral("编号"))->AbsoluteIndex = 0;
    grid.AddColumn(TColumnKind::Text, QStringLiteral("名称"))->AbsoluteIndex = 1;
    model::TObjectNode* page = project.Units[0]->GetSheetNodes(0);
    for (int i = 0; i < page->NodeCount(); ++i) {
        model::TObjectNode* bill = page->Nodes(i);
        // Parent 0 makes a top-level row. The returned row is the parent for the rows of the
        // bill's children, and the last argument is the node that the script later reads as Data.
        const TTreeListRow row = rows.Add(0, {bill->View->GetCode(), bill->View->GetName()}, bill);
        for (int j = 0; j < bill->NodeCount(); ++j)
            rows.Add(row, {bill->Nodes(j)->View->GetCode(), bill->Nodes(j)->View->GetName()}, bill->Nodes(j));
    }
    grid.SetSource(&rows);
    grid.resize(600, 300);
    grid.show();
    TTreeListScriptGrid scriptGrid(grid);
    // Binds the wrapper to the tree above the unit. The script may then assign a node of this
    // document as Data, while a node it creates itself is refused.
    BindDocumentNodes(scriptGrid, project.Units[0]->ParentNode());
    grid.SetFocusedNode(rows.Row(0, 0));

    documents::TMacroItem item;
    // The script raises a named error at the first check that fails. In the try block the refused
    // assignment is swallowed, but if it is accepted, the "foreign" error is raised and passed on.
    // The row count leaves the script through CurCostTableRow.
    item.Script.Assign(QStringList{QStringLiteral(
        "var r: TdxTreeListNode; n: TObjectNode; k: Integer; begin k := 0;"
        " if CurrentTreeList.Count < 1 then raise Exception.Create('count');"
        " if CurrentTreeList.FocusedNode = nil then raise Exception.Create('focus');"
        " if CurrentTreeList.FocusedNode.Parent <> nil then raise Exception.Create('parent');"
        " r := CurrentTreeList.Items[0];"
        " while r <> nil do begin"
        "   n := TObjectNode(r.Data);"
        "   if n.View.GetCode <> r.Values[0] then raise Exception.Create('code ' + r.Values[0]);"
        "   k := k + 1; r := r.GetNext; end;"
        " CurrentTreeList.Items[0].ValuesEx[1] := '改名';"
        " CurrentTreeList.ClearSelection; if CurrentTreeList.SelectedCount <> 0 then raise Exception.Create('sel');"
        " if CurrentTreeList.Items[0].GetFirstChild.Index <> 0 then raise Exception.Create('index');"
        " CurrentTreeList.Items[1].Data := CurrentTreeList.Items[0].Data;"
        " try CurrentTreeList.Items[1].Data := TObjectNode.Create; raise Exception.Create('foreign'); except"
        "   on E: Exception do if Pos('foreign', E.Message) > 0 then raise; end;"
        " CurCostTableRow := k; end.")});
    // Starts from a value no count can have, so a script that stops early is not taken for a
    // match.
    window->ScriptHost().Context.CurCostTableRow = -1;
    EXPECT_TRUE(window->RunMacroScript(&item, &scriptGrid));
    EXPECT_EQ(window->ScriptHost().LastMessages(), QStringList());
    int expected = 0;
    // GetNext has to go down into the children as well: each bill counts as itself plus its
    // children, so two bills with three children each would give 8.
    for (int i = 0; i < page->NodeCount(); ++i) expected += 1 + page->Nodes(i)->NodeCount();
    EXPECT_EQ(window->ScriptHost().Context.CurCostTableRow, expected);
    // The cell written by the script is read back from the row source and not from the grid.
    EXPECT_EQ(rows.Text(rows.Row(0, 0), 1), QStringLiteral("改名"));

    // Keeps the first child in r, deletes the children, then reads a value through r. That read
    // has to end in a script error and not touch the removed row.
    item.Script.Assign(QStringList{QStringLiteral(
        "var r: TdxTreeListNode; begin r := CurrentTreeList.Items[0].GetFirstChild;"
        " CurrentTreeList.Items[0].DeleteChildren; if r.Values[0] = '' then r.Expand(False); end.")});
    window->RunMacroScript(&item, &scriptGrid);
    // Stops the test here when there is no message, since last() may not be called on an empty
    // list.
    ASSERT_FALSE(window->ScriptHost().LastMessages().isEmpty());
    EXPECT_TRUE(window->ScriptHost().LastMessages().last().contains(QLatin1String("already been freed")))
        << window->ScriptHost().LastMessages().join(QLatin1Char(';')).toStdString();
}

}  // namespace
}  // namespace qv::app
