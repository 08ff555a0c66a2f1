/*
 * Fills a tree widget with a cost table: columns first, then one item per row, then numbering,
 * expansion and the focused row. Each item keeps its record, which is how CostTableGridItemOf
 * finds it again later. The cells are set while the caller's updating flag is raised, so a handler
 * that tests it can tell filling from typing.
 */
#include "project_window/cost_tables/cost_table_grid.h"

#include "documents/cost_tables/cost_table.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/core/model_document.h"
#include "project_window/cost_tables/cost_table_rows.h"
#include "project_window/value_lists.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <vector>

namespace qv::project_window::cost_tables {

using documents::TCostTable;
using documents::TCostTableItem;

void FillCostTableGridRow(QTreeWidgetItem* item, TCostTableItem* row) {
    const QStringList cells = CostTableRowCells(*row);
    // Column 28 is the check box set from fPrint below, so it gets no text; column 0 belongs to
    // RenumberCostTableGrid.
    for (int c = 1; c < CostGridColumns && c < cells.size(); ++c)
        if (c != 28)
            item->setText(c, cells[c]);
    item->setCheckState(28, row->fPrint ? Qt::Checked : Qt::Unchecked);
    SetRecordData(item, row);
}

void RenumberCostTableGrid(QTreeWidget& grid) {
    int n = 0;
    for (QTreeWidgetItemIterator it(&grid); *it; ++it)
        (*it)->setText(0, QString::number(++n));
}

QTreeWidgetItem* CostTableGridItemOf(const QTreeWidget& grid, const TCostTableItem* r) {
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&grid)); *it; ++it)
        if (RecordOf<TCostTableItem>(*it) == r)
            return *it;
    return nullptr;
}

void LoadCostTableToTreeList(QTreeWidget& grid, TCostTable* t, bool& updating, int saved) {
    // The old value is put back on both ways out, so a caller that had already raised the flag
    // keeps it raised.
    const bool was = updating;
    updating = true;
    grid.clear();
    if (!t) {
        grid.setColumnCount(0);
        updating = was;
        return;
    }
    grid.setRootIsDecorated(t->IsTreeView);
    grid.setColumnCount(CostGridColumns);
    QStringList captions;
    const QFontMetrics fm(grid.font());
    for (int i = 0; i < CostGridColumns; ++i) {
        const model::TColumn* c = t->Columns().GetColumns(i);
        captions << (c ? c->fCode + c->fCaption : QString());
    }
    grid.setHeaderLabels(captions);
    for (int i = 0; i < CostGridColumns; ++i) {
        const model::TColumn* c = t->Columns().GetColumns(i);
        grid.setColumnHidden(i, !c || !c->fVisible);
        if (c && c->fColumnSize > 0)
            grid.setColumnWidth(i, std::max(40, c->fColumnSize * fm.horizontalAdvance(QStringLiteral("测"))));
    }
    // The number column keeps room for the tree's indentation.
    grid.setColumnWidth(0, std::max(grid.columnWidth(0), 80));
    const TCostTree tree = TCostTree::Build(*t);
    // Maps table rows to tree items. A child looks up its parent here, so the parent has to come
    // earlier in the table.
    std::vector<QTreeWidgetItem*> items(size_t(t->RowCount()), nullptr);
    for (int i = 0; i < t->RowCount(); ++i) {
        const int parent = tree.Parent[size_t(i)];
        auto* item = parent >= 0 ? new QTreeWidgetItem(items[size_t(parent)]) : new QTreeWidgetItem(&grid);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        FillCostTableGridRow(item, t->Items(i));
        items[size_t(i)] = item;
    }
    RenumberCostTableGrid(grid);
    if (t->IsTreeView)
        grid.expandAll();
    // A saved index outside the table falls back to row 0: with 5 rows, 4 is kept, while 5 and -1
    // give 0. An empty table gets no current row.
    if (t->RowCount() > 0)
        grid.setCurrentItem(items[size_t(saved >= 0 && saved < t->RowCount() ? saved : 0)]);
    updating = was;
}

}  // namespace qv::project_window::cost_tables
