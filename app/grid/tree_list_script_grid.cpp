/*
 * Passes script calls on row handles to the grid and its current row source. Reading works with
 * any source, while adding, deleting and relinking rows need a TTreeListRows, which a dynamic_cast
 * looks for at each call. Row data crosses between grid and script through the three function
 * members, which BindDocumentNodes sets; while they are empty, data reads as null and only null
 * can be stored. Handles are handed on without a lookup.
 */
#include "app/grid/tree_list_script_grid.h"

#include "app/grid/budget_tree_list.h"
#include "app/grid/tree_list_rows.h"
#include "model/nodes/object_node.h"

#include <QItemSelectionModel>

namespace qv::app {

namespace {
// Both directions keep the bits, so a null script row is row 0, the hidden root, and calls with a
// null parent address the top rows.
TTreeListRow R(scripting::TGridRow ARow) { return reinterpret_cast<TTreeListRow>(ARow); }
scripting::TGridRow G(TTreeListRow ARow) { return reinterpret_cast<scripting::TGridRow>(ARow); }
}  // namespace

int TTreeListScriptGrid::RowCount(scripting::TGridRow AParent) const {
    return fGrid.Source() ? fGrid.Source()->RowCount(R(AParent)) : 0;
}

scripting::TGridRow TTreeListScriptGrid::Row(scripting::TGridRow AParent, int AIndex) const {
    if (!fGrid.Source() || AIndex < 0 || AIndex >= RowCount(AParent))
        return nullptr;
    return G(fGrid.Source()->Row(R(AParent), AIndex));
}

scripting::TGridRow TTreeListScriptGrid::Parent(scripting::TGridRow ARow) const {
    return fGrid.Source() && ARow ? G(fGrid.Source()->Parent(R(ARow))) : nullptr;
}

int TTreeListScriptGrid::IndexOf(scripting::TGridRow ARow) const {
    return fGrid.Source() && ARow ? fGrid.Source()->IndexOf(R(ARow)) : -1;
}

scripting::TGridRow TTreeListScriptGrid::FocusedRow() const { return G(fGrid.FocusedNode()); }
void TTreeListScriptGrid::SetFocusedRow(scripting::TGridRow ARow) { fGrid.SetFocusedNode(R(ARow)); }

// Built anew from the selection model at each call, and the count, index and membership queries
// all go through it. An index into it therefore holds only until the selection changes.
QList<scripting::TGridRow> TTreeListScriptGrid::SelectedRows() const {
    QList<scripting::TGridRow> rows;
    if (QItemSelectionModel* s = fGrid.selectionModel())
        for (const QModelIndex& index : s->selectedRows())
            if (TTreeListRow row = fGrid.NodeOf(index))
                rows << G(row);
    return rows;
}

bool TTreeListScriptGrid::IsSelected(scripting::TGridRow ARow) const { return SelectedRows().contains(ARow); }

void TTreeListScriptGrid::SetSelected(scripting::TGridRow ARow, bool AValue) {
    QItemSelectionModel* s = fGrid.selectionModel();
    if (!s || !ARow || fGrid.ColumnCount() == 0)
        return;
    // The index of the first column stands for the row, and the Rows flag widens it to all
    // columns. Other selected rows stay selected, as no clear flag is given.
    const QModelIndex index = fGrid.IndexOf(R(ARow), fGrid.Column(0));
    s->select(index, (AValue ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

int TTreeListScriptGrid::SelectedCount() const { return int(SelectedRows().size()); }

scripting::TGridRow TTreeListScriptGrid::SelectedRow(int AIndex) const {
    const QList<scripting::TGridRow> rows = SelectedRows();
    return AIndex >= 0 && AIndex < rows.size() ? rows[AIndex] : nullptr;
}

void TTreeListScriptGrid::ClearSelection() {
    if (QItemSelectionModel* s = fGrid.selectionModel())
        s->clearSelection();
}

scripting::TGridRow TTreeListScriptGrid::TopRow() const { return G(fGrid.NodeOf(fGrid.indexAt(QPoint(1, 1)))); }

QString TTreeListScriptGrid::Text(scripting::TGridRow ARow, int APosition) const {
    return fGrid.Source() && ARow ? fGrid.Source()->Text(R(ARow), APosition) : QString();
}

void TTreeListScriptGrid::SetText(scripting::TGridRow ARow, int APosition, const QString& AText) {
    if (fGrid.Source() && ARow)
        fGrid.Source()->SetText(R(ARow), APosition, AText);
}

int TTreeListScriptGrid::PositionOfColumnNumber(int ANumber) const {
    // Tries the column at the same place first, which hits while the columns stand in their
    // absolute order. If column 2 was moved to place 0, this test fails and the loop finds it
    // there.
    if (ANumber >= 0 && ANumber < fGrid.ColumnCount() && fGrid.Column(ANumber)->AbsoluteIndex == ANumber)
        return fGrid.Column(ANumber)->DataIndex();
    for (int i = 0; i < fGrid.ColumnCount(); ++i)
        if (fGrid.Column(i)->AbsoluteIndex == ANumber)
            return fGrid.Column(i)->DataIndex();
    return -1;
}

int TTreeListScriptGrid::ValueCount() const {
    int count = 0;
    // The highest data index decides, not the number of columns: indexes 0, 1 and 5 give 6 values.
    for (int i = 0; i < fGrid.ColumnCount(); ++i)
        count = std::max(count, fGrid.Column(i)->DataIndex() + 1);
    return count;
}

void* TTreeListScriptGrid::Data(scripting::TGridRow ARow) const {
    if (!fGrid.Source() || !ARow || !DataToScript)
        return nullptr;
    return DataToScript(fGrid.Source()->Data(R(ARow)));
}

bool TTreeListScriptGrid::SetData(scripting::TGridRow ARow, void* AData) {
    auto* rows = dynamic_cast<TTreeListRows*>(fGrid.Source());
    if (!rows || !ARow)
        return false;
    // Null skips this test, so a link can be cleared without AcceptsData. Any other object must be
    // accepted before it is converted.
    if (AData && (!AcceptsData || !AcceptsData(AData) || !ScriptToData))
        return false;
    rows->SetData(R(ARow), AData ? ScriptToData(AData) : nullptr);
    return true;
}

void TTreeListScriptGrid::Expand(scripting::TGridRow ARow, bool ARecurse) {
    fGrid.ExpandNode(R(ARow), true);
    // A null row with recursion reaches the top rows, and through them the whole tree.
    if (ARecurse)
        for (int i = 0; i < RowCount(ARow); ++i)
            Expand(Row(ARow, i), true);
}

void TTreeListScriptGrid::Collapse(scripting::TGridRow ARow, bool ARecurse) {
    if (ARecurse)
        for (int i = 0; i < RowCount(ARow); ++i)
            Collapse(Row(ARow, i), true);
    fGrid.ExpandNode(R(ARow), false);
}

bool TTreeListScriptGrid::IsExpanded(scripting::TGridRow ARow) const { return fGrid.IsNodeExpanded(R(ARow)); }

// A null parent appends a top row. A source of another type gives null and stays unchanged.
scripting::TGridRow TTreeListScriptGrid::AddRow(scripting::TGridRow AParent) {
    auto* rows = dynamic_cast<TTreeListRows*>(fGrid.Source());
    return rows ? G(rows->Add(R(AParent))) : nullptr;
}

scripting::TGridRow TTreeListScriptGrid::InsertRow(scripting::TGridRow ABefore) {
    auto* rows = dynamic_cast<TTreeListRows*>(fGrid.Source());
    if (!rows || !ABefore)
        return nullptr;
    // The new row takes the place of ABefore and pushes it down: before the row at 2, it becomes 2
    // and the old one 3. Without ABefore nothing is added, unlike AddRow.
    return G(rows->Insert(rows->Parent(R(ABefore)), rows->IndexOf(R(ABefore)), {}));
}

void TTreeListScriptGrid::DeleteChildren(scripting::TGridRow ARow) {
    auto* rows = dynamic_cast<TTreeListRows*>(fGrid.Source());
    if (!rows)
        return;
    // Goes from the last child to the first, so no remaining sibling changes its index. A null row
    // empties the whole source.
    while (rows->RowCount(R(ARow)) > 0)
        rows->Remove(rows->Row(R(ARow), rows->RowCount(R(ARow)) - 1));
}

// Calls nest, and only the outermost pair switches painting. The source's own update block is not
// opened, so each row change still reaches its listener.
void TTreeListScriptGrid::BeginUpdate() {
    if (fUpdates++ == 0)
        fGrid.setUpdatesEnabled(false);
}

void TTreeListScriptGrid::EndUpdate() {
    if (fUpdates > 0 && --fUpdates == 0)
        fGrid.setUpdatesEnabled(true);
}

void TTreeListScriptGrid::ShowEditor() {
    if (fGrid.FocusedNode() && fGrid.FocusedColumn() >= 0)
        fGrid.edit(fGrid.currentIndex());
}

void TTreeListScriptGrid::HideEditor() {
    // Qt's standard delegates commit and close an editor when it loses the focus.
    if (QWidget* editor = fGrid.indexWidget(fGrid.currentIndex()))
        editor->clearFocus();
    fGrid.setFocus();
}

int TTreeListScriptGrid::AbsFocusedColumn() const { return fGrid.AbsFocusedColumn(); }

void BindDocumentNodes(TTreeListScriptGrid& AGrid, model::TObjectNode* ARoot) {
    AGrid.DataToScript = [](void* data) -> void* {
        // Scripts hold a TCustomNode pointer and rows a TObjectNode pointer, and the two addresses
        // may differ. Each void* must be cast back to the type it was made from before it is
        // converted.
        return data ? static_cast<model::TCustomNode*>(static_cast<model::TObjectNode*>(data)) : nullptr;
    };
    AGrid.ScriptToData = [](void* object) -> void* {
        return dynamic_cast<model::TObjectNode*>(static_cast<model::TCustomNode*>(object));
    };
    AGrid.AcceptsData = [ARoot](void* object) {
        auto* node = dynamic_cast<model::TObjectNode*>(static_cast<model::TCustomNode*>(object));
        // Climbs from the node to its ancestors. A node of another tree runs out of parents
        // without meeting ARoot and is refused, as is an object that is no TObjectNode. The root
        // pointer is captured, so a new root needs a new binding.
        for (model::TObjectNode* a = node; a; a = a->ParentNode())
            if (a == ARoot)
                return true;
        return false;
    };
}

}  // namespace qv::app
