#pragma once
// The fill of a cost-table grid from a table (LoadCostTableToTreeList): the cost-table page's
// grid and the index-table page's statistics grid show their tables through the same routine,
// each handing in its own grid.

class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TCostTable;
struct TCostTableItem;
}  // namespace qv::documents

namespace qv::project_window::cost_tables {

// Clears AGrid and, for a table, sets its captions, hidden columns and widths from the column
// set and adds the rows (a tree table as a tree, expanded), numbered in tree order, with the
// row ASavedRow (an index of the table) focused when it is one, else the first. AUpdating is
// set meanwhile so that the grid's edit handlers take the texts for no edit.
void LoadCostTableToTreeList(QTreeWidget& AGrid, documents::TCostTable* ATable, bool& AUpdating, int ASavedRow);
// Cells 1 .. 29 of a grid row from its record, which the row keeps.
void FillCostTableGridRow(QTreeWidgetItem* AItem, documents::TCostTableItem* ARow);
// Column 0 numbered 1, 2, ... in tree order.
void RenumberCostTableGrid(QTreeWidget& AGrid);
// The grid row of a record; null when none shows it.
QTreeWidgetItem* CostTableGridItemOf(const QTreeWidget& AGrid, const documents::TCostTableItem* ARow);

}  // namespace qv::project_window::cost_tables
