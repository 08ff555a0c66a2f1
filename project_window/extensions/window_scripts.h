#pragma once
// What the project window offers its scripts besides the host's binding: the document and
// the three grids as variables (ProFile, lstBudgetNode, lstCostTable, lstIndexCostTable), the
// window routines that reload a page, a unit, a table's grid and a bill-grid row, and the
// context fill before every run (the window's current objects where a caller left a field
// empty, the cost-table row always).

#include <memory>

namespace qv::app {
class TTreeListScriptGrid;
class TTreeWidgetScriptGrid;
}
namespace qv::documents {
class TCostTable;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

class TProjectChildwin;

class TWindowScripts {
public:
    TWindowScripts(TProjectChildwin& AWindow, app::TTreeListScriptGrid& ABudgetGrid);
    ~TWindowScripts();

    // The grids of the cost-table and index-table pages as scripts see them: there from the
    // start, each makes its page when a script first reaches its rows.
    app::TTreeWidgetScriptGrid* CostTableGrid() const { return FCostGrid.get(); }
    app::TTreeWidgetScriptGrid* IndexTableGrid() const { return FIndexGrid.get(); }

    // The table the shown page's table grid holds (the index-table page's on that page, else
    // the cost-table page's) and the focused row's index among its rows (-1 without a table
    // or a focused row).
    documents::TCostTable* ShownTable(int* ARow) const;
    // Fills the context fields that are still empty, and the row.
    void BeforeExecute();
    // A bill-grid row built again from its node: its sub-rows follow the node's children, the
    // expanded flag, and with ADetails the conversion tree and the composition list of a norm.
    void LoadSeepObjectNodeToTreeListNode(model::TObjectNode* ANode, bool ADetails);

private:
    TProjectChildwin& W;
    app::TTreeListScriptGrid& FBudgetGrid;
    std::unique_ptr<app::TTreeWidgetScriptGrid> FCostGrid;
    std::unique_ptr<app::TTreeWidgetScriptGrid> FIndexGrid;
};

}  // namespace qv::project_window
