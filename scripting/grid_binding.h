#pragma once
// The grid of the window a macro runs in, as scripts see it (TdxTreeList, TdxTreeListNode,
// TBudgetTreeList): a small interface the window's grid implements, and its registration.
// Rows are handles the grid gives; a row that goes away is reported to the running script
// (TScriptEngine::NoteDestroyed with the handle), so a kept row gives a script error.

#include <QString>
#include <QVariant>

namespace qv::pascal {
class TScriptEngine;
}

namespace qv::scripting {

using TGridRow = void*;  // nullptr: no row

class ITreeListGrid {
public:
    virtual ~ITreeListGrid() = default;
    // AParent nullptr: the top level.
    virtual int RowCount(TGridRow AParent) const = 0;
    virtual TGridRow Row(TGridRow AParent, int AIndex) const = 0;  // nullptr out of range
    virtual TGridRow Parent(TGridRow ARow) const = 0;
    virtual int IndexOf(TGridRow ARow) const = 0;
    virtual TGridRow FocusedRow() const = 0;
    virtual void SetFocusedRow(TGridRow ARow) = 0;
    virtual bool IsSelected(TGridRow ARow) const = 0;
    virtual void SetSelected(TGridRow ARow, bool AValue) = 0;
    virtual int SelectedCount() const = 0;
    virtual TGridRow SelectedRow(int AIndex) const = 0;
    virtual void ClearSelection() = 0;
    virtual TGridRow TopRow() const = 0;
    // Texts by value position; a column's own number maps to a position (-1 when none).
    virtual QString Text(TGridRow ARow, int APosition) const = 0;
    virtual void SetText(TGridRow ARow, int APosition, const QString& AText) = 0;
    virtual int PositionOfColumnNumber(int ANumber) const = 0;
    virtual int ValueCount() const = 0;
    // The object the window attached to a row, and whether the window lets a script set it
    // (only nil or a node of the window's own document).
    virtual void* Data(TGridRow ARow) const = 0;
    virtual bool SetData(TGridRow ARow, void* AData) = 0;
    virtual void Expand(TGridRow ARow, bool ARecurse) = 0;
    virtual void Collapse(TGridRow ARow, bool ARecurse) = 0;
    virtual bool IsExpanded(TGridRow ARow) const = 0;
    virtual TGridRow AddRow(TGridRow AParent) = 0;        // nullptr when the grid refuses
    virtual TGridRow InsertRow(TGridRow ABefore) = 0;
    virtual void DeleteChildren(TGridRow ARow) = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void ShowEditor() = 0;
    virtual void HideEditor() = 0;
    virtual int AbsFocusedColumn() const = 0;
};

// The grid a run's rows belong to (the host sets it around a run).
void SetCurrentGrid(ITreeListGrid* AGrid);
ITreeListGrid* CurrentGrid();

// Registers TdxTreeListNode, TdxTreeList and TBudgetTreeList after the model binding.
void RegisterGridBinding(pascal::TScriptEngine& AEngine);

}  // namespace qv::scripting
