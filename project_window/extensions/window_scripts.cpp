/*
 * Ties a project window to its script host. The constructor wraps the three grids for scripts,
 * then gives the host a hook that runs before a script and a registration that adds the window's
 * variables and procedures to an engine. Procedures pass their object arguments through own(), so
 * an object of another document never reaches the window's grids. ShownTable tells the hook which
 * cost table and row the user is looking at.
 */
#include "project_window/extensions/window_scripts.h"

#include "app/grid/budget_tree_list.h"
#include "app/grid/tree_list_script_grid.h"
#include "app/grid/tree_widget_script_grid.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/files/project_file.h"
#include "model/nodes/object_node.h"
#include "model/structure/budget_tab_set.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_list.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "scripting/binding_support.h"
#include "scripting/script_host.h"

#include <QTreeWidget>

#include <type_traits>

namespace qv::project_window {

namespace {
constexpr int kIndexTablePage = 64;

// Objects a script hands back must be the window's own: a node or table of another document
// would be shown in this window's grids and edited there.
template <class T>
T* own(TProjectChildwin& W, pascal::TCall& c, int AIndex) {
    // Null stands for three cases here: no object passed, no project open, or an object of another
    // file. A caller that treats nil specially has to look at the raw argument as well, as the
    // page procedure below does.
    T* t = scripting::Arg<T>(c, AIndex);
    documents::TProjectFile* file = W.ProFile();
    if (!t || !file)
        return nullptr;
    // A cost table knows its document itself, while a node's file is found through FileOfNode. The
    // choice is made at compile time, so T needs to support just the test of its own branch.
    if constexpr (std::is_same_v<T, documents::TCostTable>)
        return t->Document() == file ? t : nullptr;
    else
        return scripting::FileOfNode(t) == file ? t : nullptr;
}
}  // namespace

TWindowScripts::TWindowScripts(TProjectChildwin& AWindow, app::TTreeListScriptGrid& ABudgetGrid)
    : W(AWindow), FBudgetGrid(ABudgetGrid) {
    // The adapters take a function instead of a widget because pgCostTable() and pgIndexTable()
    // may have to make the page. They must exist before the registration below, which hands out
    // their addresses.
    FCostGrid = std::make_unique<app::TTreeWidgetScriptGrid>(
        [this]() -> QTreeWidget& { return *W.pgCostTable()->lstCostTable; });
    FIndexGrid = std::make_unique<app::TTreeWidgetScriptGrid>(
        [this]() -> QTreeWidget& { return *W.pgIndexTable()->lstIndexTableCostTable; });
    scripting::TScriptHost& host = W.ScriptHost();
    host.SetBeforeExecute([this] { BeforeExecute(); });
    host.SetWindowRegistration([this](pascal::TScriptEngine& e) {
        using pascal::TCall;
        using pascal::TValue;
        e.AddVariable("ProFile", "TProjectFile", [this] { return scripting::Doc(W.ProFile()); });
        e.AddVariable("lstBudgetNode", "TBudgetTreeList", [this] { return TValue::Object(&FBudgetGrid); });
        e.AddVariable("lstCostTable", "TBudgetTreeList", [this] { return TValue::Object(FCostGrid.get()); });
        e.AddVariable("lstIndexCostTable", "TBudgetTreeList", [this] { return TValue::Object(FIndexGrid.get()); });

        e.AddFunction("procedure LoadSheetNodeToTreeList(ASheetNode:TSheetNode;AdxTreeList:TdxTreeList)",
                      [this](TCall& c) {
                          // The window has one bill grid: a page goes there or nowhere.
                          if (c[1].p && c[1].p != &FBudgetGrid)
                              return;
                          // nil empties the grid; a page of another document is not shown.
                          model::TSheetNode* sheet = own<model::TSheetNode>(W, c, 0);
                          if (c[0].p && !sheet)
                              return;
                          W.LoadSheetNodeToTreeList(sheet);
                      });
        e.AddFunction("procedure LoadStructNode(AStructNode: TStructNode)", [this](TCall& c) {
            if (auto* unit = own<model::TStructNode>(W, c, 0))
                W.LoadStructNode(unit);
        });
        e.AddFunction("procedure LoadCostTableToTreeList(ACostTable:TCostTable;AdxTreeList:TdxTreeList)",
                      [this](TCall& c) {
                          auto* table = own<documents::TCostTable>(W, c, 0);
                          if (!table)
                              return;
                          // The target page is found by comparing the argument with the two
                          // adapters, so nil or the bill grid loads nothing.
                          if (c[1].p == FCostGrid.get())
                              W.pgCostTable()->LoadCostTableToTreeList(table);
                          else if (c[1].p == FIndexGrid.get())
                              W.pgIndexTable()->LoadCostTableToTreeList(table);
                      });
        // The second argument, the tree node, is not read: the row is found from the object node
        // itself. Index 2 is therefore the Boolean.
        e.AddFunction(
            "procedure LoadSeepObjectNodeToTreeListNode(AObjectNode:TObjectNode;AdxNode:TdxTreeListNode;AShowExChange:Boolean);",
            [this](TCall& c) { LoadSeepObjectNodeToTreeListNode(own<model::TObjectNode>(W, c, 0), c.Bool(2)); });
    });
}

TWindowScripts::~TWindowScripts() {
    // The hook captures this object and would otherwise be called after it is gone.
    W.ScriptHost().SetBeforeExecute({});
}

documents::TCostTable* TWindowScripts::ShownTable(int* ARow) const {
    *ARow = -1;
    // Without a selected unit there is no page entry, and the cost-table page is used.
    model::TBudgetTabSetItem* entry = W.SelectedStructNode() ? W.CurrentPageEntry() : nullptr;
    // A page not made yet was never filled: it shows no table.
    if (entry && entry->Kind == kIndexTablePage) {
        index_tables::TIndexTablePage* index = W.MadeIndexTablePage();
        documents::TCostTable* table = index ? index->CurrentCostTable() : nullptr;
        // The index page gives its focused row as an object, which indexof turns into a position.
        // A table without a focused row keeps the -1 set at the top.
        if (table && index->FocusedCostRow())
            *ARow = table->indexof(index->FocusedCostRow());
        return table;
    }
    cost_tables::TCostTablePage* page = W.MadeCostTablePage();
    documents::TCostTable* table = page ? page->FocusedTable() : nullptr;
    if (table)
        *ARow = page->FocusedRowIndex();
    return table;
}

void TWindowScripts::BeforeExecute() {
    scripting::TScriptContext& c = W.ScriptHost().Context;
    int row = -1;
    documents::TCostTable* table = ShownTable(&row);
    model::TStructNode* unit = W.SelectedStructNode();
    if (!c.CurrentStructNode)
        c.CurrentStructNode = unit;
    if (!c.CurrentSheetNode)
        c.CurrentSheetNode = W.ActiveSheetNode();
    if (!c.CurrentCostTable)
        c.CurrentCostTable = table;
    if (!c.CurrentObjectNode)
        c.CurrentObjectNode = W.FocusedNode();
    // Asking for the page only if it was made keeps a script run from creating it.
    if (!c.CurrentBasicItem && W.MadeBasicListPage())
        c.CurrentBasicItem = W.MadeBasicListPage()->FocusedItem();
    // The summary comes from the selected unit, even where a caller preset CurrentStructNode.
    if (!c.CurrentBasicList && unit)
        c.CurrentBasicList = model::SummaryOf(unit);
    c.CurCostTableRow = row;
}

void TWindowScripts::LoadSeepObjectNodeToTreeListNode(model::TObjectNode* ANode, bool ADetails) {
    TBudgetNodeSource& source = W.Source();
    if (!ANode || !source.IsShown(ANode))
        return;
    // The row is the node's own: taking it out and back makes the grid ask again for the row
    // and every sub-row.
    source.NodeLeaving(ANode);
    source.NodeArrived(ANode);
    // The row has just been put in anew, so its open state is applied again from the node, and its
    // position is asked for after the arrival.
    if (ANode->Expanded)
        W.lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(ANode), true);
    if (ADetails && ANode->NodeType == model::ntRation) {
        W.LoadExchangeTree(ANode);
        W.FillFeeList(ANode);
    }
}

}  // namespace qv::project_window
