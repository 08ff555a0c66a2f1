#pragma once
// The grid of a document window as scripts see it (CurrentTreeList): the scripting grid
// interface over a TBudgetTreeList and its row source.

#include "scripting/grid_binding.h"

#include <functional>

namespace qv::app {

class TBudgetTreeList;
}
namespace qv::model {
class TObjectNode;
}
namespace qv::app {

class TTreeListScriptGrid : public scripting::ITreeListGrid {
public:
    explicit TTreeListScriptGrid(TBudgetTreeList& AGrid) : fGrid(AGrid) {}

    // The model object a row's data stands for, under its root pointer, and back; rows
    // whose data is no model object read as nil. SetData is refused unless AcceptsData
    // allows the object (the window's own document nodes).
    std::function<void*(void* rowData)> DataToScript;
    std::function<void*(void* scriptObject)> ScriptToData;
    std::function<bool(void* scriptObject)> AcceptsData;

    int RowCount(scripting::TGridRow AParent) const override;
    scripting::TGridRow Row(scripting::TGridRow AParent, int AIndex) const override;
    scripting::TGridRow Parent(scripting::TGridRow ARow) const override;
    int IndexOf(scripting::TGridRow ARow) const override;
    scripting::TGridRow FocusedRow() const override;
    void SetFocusedRow(scripting::TGridRow ARow) override;
    bool IsSelected(scripting::TGridRow ARow) const override;
    void SetSelected(scripting::TGridRow ARow, bool AValue) override;
    int SelectedCount() const override;
    scripting::TGridRow SelectedRow(int AIndex) const override;
    void ClearSelection() override;
    scripting::TGridRow TopRow() const override;
    QString Text(scripting::TGridRow ARow, int APosition) const override;
    void SetText(scripting::TGridRow ARow, int APosition, const QString& AText) override;
    int PositionOfColumnNumber(int ANumber) const override;
    int ValueCount() const override;
    void* Data(scripting::TGridRow ARow) const override;
    bool SetData(scripting::TGridRow ARow, void* AData) override;
    void Expand(scripting::TGridRow ARow, bool ARecurse) override;
    void Collapse(scripting::TGridRow ARow, bool ARecurse) override;
    bool IsExpanded(scripting::TGridRow ARow) const override;
    scripting::TGridRow AddRow(scripting::TGridRow AParent) override;
    scripting::TGridRow InsertRow(scripting::TGridRow ABefore) override;
    void DeleteChildren(scripting::TGridRow ARow) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void ShowEditor() override;
    void HideEditor() override;
    int AbsFocusedColumn() const override;

private:
    QList<scripting::TGridRow> SelectedRows() const;
    TBudgetTreeList& fGrid;
    int fUpdates = 0;
};

// For grids whose rows carry the nodes (TObjectNode*) of one document tree: rows give their
// node to scripts, and a script may attach only nil or a node of that tree.
void BindDocumentNodes(TTreeListScriptGrid& AGrid, model::TObjectNode* ARoot);

}  // namespace qv::app
