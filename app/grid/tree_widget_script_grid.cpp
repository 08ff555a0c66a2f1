/*
 * Lets scripts work on a plain QTreeWidget, with an item's address as the row handle. Nearly every
 * call that takes a row first finds it by a walk through the tree, and a handle that is not found
 * gives an empty answer or no action. Column numbers, value positions and the widget's columns are
 * the same numbers here, so no mapping is kept.
 */
#include "app/grid/tree_widget_script_grid.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qv::app {

namespace {
scripting::TGridRow G(QTreeWidgetItem* AItem) { return AItem; }

// Sets the item before its children, for opening and closing alike, so a recursive collapse also
// closes the inner levels.
void setExpanded(QTreeWidgetItem* AItem, bool AValue, bool ARecurse) {
    AItem->setExpanded(AValue);
    if (ARecurse)
        for (int i = 0; i < AItem->childCount(); ++i)
            setExpanded(AItem->child(i), AValue, true);
}
}  // namespace

// Null is returned both for a null handle and for one not found, so callers that take null as the
// top level must test the handle themselves first.
QTreeWidgetItem* TTreeWidgetScriptGrid::item(scripting::TGridRow ARow) const {
    // A handle is compared, never followed, until the grid is known to hold it: these grids
    // hold a few dozen rows, so the walk costs nothing next to a script's statement.
    if (!ARow)
        return nullptr;
    for (QTreeWidgetItemIterator it(&grid()); *it; ++it)
        if (G(*it) == ARow)
            return *it;
    return nullptr;
}

int TTreeWidgetScriptGrid::RowCount(scripting::TGridRow AParent) const {
    if (!AParent)
        return grid().topLevelItemCount();
    QTreeWidgetItem* p = item(AParent);
    return p ? p->childCount() : 0;
}

scripting::TGridRow TTreeWidgetScriptGrid::Row(scripting::TGridRow AParent, int AIndex) const {
    if (AIndex < 0 || AIndex >= RowCount(AParent))
        return nullptr;
    // The lookup needs no null test here: an unknown parent has a row count of 0, so the range
    // check has already returned.
    return AParent ? G(item(AParent)->child(AIndex)) : G(grid().topLevelItem(AIndex));
}

scripting::TGridRow TTreeWidgetScriptGrid::Parent(scripting::TGridRow ARow) const {
    QTreeWidgetItem* i = item(ARow);
    // A top row has no parent item, so it gives null just as an unknown handle does.
    return i ? G(i->parent()) : nullptr;
}

int TTreeWidgetScriptGrid::IndexOf(scripting::TGridRow ARow) const {
    QTreeWidgetItem* i = item(ARow);
    if (!i)
        return -1;
    // Top items have no parent item to ask, so the widget gives their position.
    return i->parent() ? i->parent()->indexOfChild(i) : grid().indexOfTopLevelItem(i);
}

scripting::TGridRow TTreeWidgetScriptGrid::FocusedRow() const { return G(grid().currentItem()); }

void TTreeWidgetScriptGrid::SetFocusedRow(scripting::TGridRow ARow) {
    if (QTreeWidgetItem* i = item(ARow))
        grid().setCurrentItem(i);
}

bool TTreeWidgetScriptGrid::IsSelected(scripting::TGridRow ARow) const {
    QTreeWidgetItem* i = item(ARow);
    return i && i->isSelected();
}

void TTreeWidgetScriptGrid::SetSelected(scripting::TGridRow ARow, bool AValue) {
    if (QTreeWidgetItem* i = item(ARow))
        i->setSelected(AValue);
}

int TTreeWidgetScriptGrid::SelectedCount() const { return int(grid().selectedItems().size()); }

scripting::TGridRow TTreeWidgetScriptGrid::SelectedRow(int AIndex) const {
    const QList<QTreeWidgetItem*> rows = grid().selectedItems();
    return AIndex >= 0 && AIndex < rows.size() ? G(rows[AIndex]) : nullptr;
}

void TTreeWidgetScriptGrid::ClearSelection() { grid().clearSelection(); }

scripting::TGridRow TTreeWidgetScriptGrid::TopRow() const { return G(grid().itemAt(1, 1)); }

QString TTreeWidgetScriptGrid::Text(scripting::TGridRow ARow, int APosition) const {
    QTreeWidgetItem* i = item(ARow);
    // Bounded by the column count: a text that an item holds beyond the last column reads as
    // empty.
    return i && APosition >= 0 && APosition < ValueCount() ? i->text(APosition) : QString();
}

void TTreeWidgetScriptGrid::SetText(scripting::TGridRow ARow, int APosition, const QString& AText) {
    if (QTreeWidgetItem* i = item(ARow); i && APosition >= 0 && APosition < ValueCount())
        i->setText(APosition, AText);
}

int TTreeWidgetScriptGrid::PositionOfColumnNumber(int ANumber) const {
    return ANumber >= 0 && ANumber < ValueCount() ? ANumber : -1;
}

int TTreeWidgetScriptGrid::ValueCount() const { return grid().columnCount(); }

void* TTreeWidgetScriptGrid::Data(scripting::TGridRow ARow) const {
    QTreeWidgetItem* i = item(ARow);
    // DataOf is optional; without it every row reads as having no object.
    return i && DataOf ? DataOf(i) : nullptr;
}

// The rows stand for the window's own table rows: scripts do not re-point them.
bool TTreeWidgetScriptGrid::SetData(scripting::TGridRow, void* AData) { return AData == nullptr; }

void TTreeWidgetScriptGrid::Expand(scripting::TGridRow ARow, bool ARecurse) {
    if (QTreeWidgetItem* i = item(ARow))
        setExpanded(i, true, ARecurse);
}

void TTreeWidgetScriptGrid::Collapse(scripting::TGridRow ARow, bool ARecurse) {
    if (QTreeWidgetItem* i = item(ARow))
        setExpanded(i, false, ARecurse);
}

bool TTreeWidgetScriptGrid::IsExpanded(scripting::TGridRow ARow) const {
    QTreeWidgetItem* i = item(ARow);
    return i && i->isExpanded();
}

// Null means the top level, but an unknown handle adds nothing. The item constructors append the
// new item to the parent or tree they are given, which then owns it.
scripting::TGridRow TTreeWidgetScriptGrid::AddRow(scripting::TGridRow AParent) {
    if (!AParent) {
        auto* row = new QTreeWidgetItem(&grid());
        return G(row);
    }
    QTreeWidgetItem* p = item(AParent);
    return p ? G(new QTreeWidgetItem(p)) : nullptr;
}

scripting::TGridRow TTreeWidgetScriptGrid::InsertRow(scripting::TGridRow ABefore) {
    QTreeWidgetItem* before = item(ABefore);
    // A null or unknown row appends at the top level instead of failing.
    if (!before)
        return AddRow(nullptr);
    // Made without a parent, since the constructor with a parent would append it at the end. It
    // then takes the index of the given row, which moves down by one.
    auto* row = new QTreeWidgetItem();
    if (QTreeWidgetItem* p = before->parent())
        p->insertChild(p->indexOfChild(before), row);
    else
        grid().insertTopLevelItem(grid().indexOfTopLevelItem(before), row);
    return G(row);
}

void TTreeWidgetScriptGrid::DeleteChildren(scripting::TGridRow ARow) {
    // Null is no item, so the top rows cannot be deleted this way.
    if (QTreeWidgetItem* i = item(ARow))
        qDeleteAll(i->takeChildren());
}

// Blocks nest: painting stops at the first call and resumes at the matching last EndUpdate, where
// a surplus call is ignored.
void TTreeWidgetScriptGrid::BeginUpdate() {
    if (fUpdates++ == 0)
        grid().setUpdatesEnabled(false);
}

void TTreeWidgetScriptGrid::EndUpdate() {
    if (fUpdates > 0 && --fUpdates == 0)
        grid().setUpdatesEnabled(true);
}

void TTreeWidgetScriptGrid::ShowEditor() {
    // The current column can be -1, in which case the first column is edited.
    if (QTreeWidgetItem* i = grid().currentItem())
        grid().editItem(i, qMax(0, grid().currentColumn()));
}

void TTreeWidgetScriptGrid::HideEditor() {
    // Taking the focus from an open editor commits it and closes it.
    QWidget* focus = QApplication::focusWidget();
    // An open editor is a descendant of the viewport. Focus on the grid itself or elsewhere in the
    // window stays where it is.
    if (focus && focus != &grid() && grid().viewport()->isAncestorOf(focus))
        grid().setFocus();
}

int TTreeWidgetScriptGrid::AbsFocusedColumn() const { return grid().currentColumn(); }

}  // namespace qv::app
