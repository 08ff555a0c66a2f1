#pragma once
// The bill and norm grid of a bill page: its columns for the selected node (with the fee-item
// columns), the focused and selected rows, which cell may open for typing, what a finished
// edit does and where the cursor goes next, the division index beside it and the panels that
// show the focused row.

#include "app/grid/tree_list_source.h"

#include <QString>

#include <vector>

class QWidget;

namespace qv::app {
class TBudgetTreeListColumn;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

class TProjectChildwin;
struct TCommitResult;

// Ends an open cell editor of the grid: losing the focus commits it as the user's leaving the
// cell would.
void CloseCellEditor(QWidget* AGrid);

class TBillGridView {
public:
    explicit TBillGridView(TProjectChildwin& AWindow) : W(AWindow) {}

    // The grid shows the window's rows; its editing, focus, expansion and button signals
    // reach the view.
    void Connect();

    void BuildColumns(model::TStructNode* ANode);
    app::TBudgetTreeListColumn* ColumnById(int AId) const;
    void FillDivisionIndex();
    void RestoreExpansion();

    model::TObjectNode* Focused() const;
    void Focus(model::TObjectNode* ANode, int AColumnId);
    std::vector<model::TObjectNode*> Selected() const;

    void Editing(app::TTreeListRow ARow, int ACol, bool& AAllow);
    void Edited(app::TTreeListRow ARow, int AId);
    bool EditCell(model::TObjectNode* ANode, int AId, const QString& AText);
    void ExpressionButtonClick();

    void ShowRowPanels(model::TObjectNode* ANode);
    void ShowFocusedRowPanels();

private:
    bool isFeeUnitPriceColumn(int AId) const;
    void afterCommit(model::TObjectNode* ANode, int AId, const TCommitResult& AResult);

    TProjectChildwin& W;
    // The first fee-item column's id, and the column name of the unit price among them.
    int FFeeSlot = -1;
    QString FFeeUnitPriceName;
};

}  // namespace qv::project_window
