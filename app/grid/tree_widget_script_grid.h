#pragma once
// A plain item grid of a window (the cost-table and index-table grids) as scripts see it:
// the scripting grid interface over a QTreeWidget. Rows are the grid's items; a row that is
// no item of this grid (gone, or another grid's) is ignored, never read.

#include "scripting/grid_binding.h"

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace qv::app {

class TTreeWidgetScriptGrid : public scripting::ITreeListGrid {
public:
    explicit TTreeWidgetScriptGrid(QTreeWidget& AGrid) : fGrid(&AGrid) {}
    // A grid whose widget is asked for on the first call that reaches it: a window hands its
    // scripts the object before the page that holds the widget is made.
    explicit TTreeWidgetScriptGrid(std::function<QTreeWidget&()> AMake) : fMake(std::move(AMake)) {}

    // The object a row stands for, as scripts read Row.Data; none unless set.
    std::function<void*(QTreeWidgetItem*)> DataOf;

    QTreeWidget& Grid() const { return grid(); }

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
    // The item a row stands for when it is one of this grid's, else nullptr.
    QTreeWidgetItem* item(scripting::TGridRow ARow) const;

    QTreeWidget& grid() const {
        if (!fGrid)
            fGrid = &fMake();
        return *fGrid;
    }

    std::function<QTreeWidget&()> fMake;
    mutable QTreeWidget* fGrid = nullptr;
    int fUpdates = 0;
};

}  // namespace qv::app
