// The statistics grid of the index-table page: its fill, cell edits and drawing, the row
// actions, the column switch, the .zjsb files, the total cell, its export and the comparison.

#include "project_window/index_tables/index_table_page.h"

#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/records/index_table.h"
#include "model/core/model_document.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "project_window/cost_tables/cost_table_grid.h"
#include "project_window/cost_tables/cost_table_rows.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/dialogs/outside_file.h"
#include "project_window/exports/grid_excel_export.h"
#include "project_window/exports/view_excel_export.h"
#include "project_window/index_tables/index_table_rules.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"
#include "tools/pricing/index/index_tools.h"

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qv::project_window::index_tables {

using documents::TCostTable;
using documents::TCostTableItem;

namespace {
const QString kGrid = QStringLiteral("--经济指标统计表");
// The grid item refers to a row that the table holds, so it must not outlive that row. The delete
// and load actions therefore clear the grid before they touch the table's rows.
TCostTableItem* rowOf(QTreeWidgetItem* item) { return RecordOf<TCostTableItem>(item); }
QString zjsbFilter() {
    return QStringLiteral("经济指标计算表文件(*.%1)|*.%2").arg(QStringLiteral("zjsb"), QStringLiteral("zjsb"));
}
}  // namespace

TCostTableItem* TIndexTablePage::FocusedCostRow() const { return rowOf(lstIndexTableCostTable->currentItem()); }

bool TIndexTablePage::tableReady() const { return FWindow->SelectedStructNode() && CurrentCostTable(); }

// The order of the tests matters: tableReady() proves that the table is not null before
// GetCanEdit() is called on it.
bool TIndexTablePage::canEditTable() const {
    TCostTable* t = CurrentCostTable();
    return !FWindow->IsReadOnly() && tableReady() && t->GetCanEdit();
}

QTreeWidgetItem* TIndexTablePage::costItemOf(const TCostTableItem* r) const {
    return cost_tables::CostTableGridItemOf(*lstIndexTableCostTable, r);
}

// Changing cell text raises itemChanged, and the guard keeps lstIndexTableCostTableEdited from
// taking the new numbers for user input.
void TIndexTablePage::renumberCostGrid() {
    const model::TFlagGuard guard(FWindow->updating, true);
    cost_tables::RenumberCostTableGrid(*lstIndexTableCostTable);
}

// Runs once from the page's constructor, after the grid exists. It sets up the delegate that
// decides editing and colours, and the two signals that write edits to the table and keep its view
// state.
void TIndexTablePage::connectCostGrid() {
    QTreeWidget* grid = lstIndexTableCostTable;
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    auto* look = new TSideGridDelegate(grid);
    // Column 0 takes no input and column 28 is a check box read through its check state, so
    // neither opens a text editor. For the other columns CostCellEditable decides from the row's
    // position in the table.
    look->CanEdit = [this](const QModelIndex& at) {
        TCostTable* t = CurrentCostTable();
        const TCostTableItem* r = rowOf(lstIndexTableCostTable->itemFromIndex(at.siblingAtColumn(0)));
        return !FWindow->updating && at.column() > 0 && at.column() != 28 && t && r &&
               cost_tables::CostCellEditable(FWindow->IsReadOnly(), t, t->indexof(r), at.column());
    };
    // The colours are laid over each other in a fixed order: the base look, then the total row,
    // then the total cell, then the selection.
    look->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook l = BaseCellLook(FWindow->IsReadOnly(), selected);
        TCostTable* t = CurrentCostTable();
        const TCostTableItem* r = rowOf(lstIndexTableCostTable->itemFromIndex(at.siblingAtColumn(0)));
        if (r && r->fTotalRow) {
            l.Background = ThemeColor(20);
            l.Font = ThemeColor(21);
            // Value columns start at grid column 2, so a TotalColumnindex of 3 marks grid column
            // 5.
            if (t && at.column() == t->TotalColumnindex + 2) {
                l.Background = ThemeColor(23);
                l.Font = Qt::red;
                l.Bold = true;
            }
        }
        // Comes last so that a selected total row shows the selection colours; the bold type of
        // the total cell stays.
        if (selected) {
            l.Background = ThemeColor(12);
            l.Font = ThemeColor(11);
        }
        // Zeros are not shown; any other spelling of zero is.
        l.HideText = at.data().toString() == QStringLiteral("0");
        return l;
    };
    grid->setItemDelegate(look);
    connect(grid, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstIndexTableCostTableEdited(item, col); });
    connect(grid, &QTreeWidget::currentItemChanged, this, [this] { lstIndexTableCostTableChangeNode(); });
}

void TIndexTablePage::buildCostGridActions() {
    // The action callbacks run long after this function has returned, so the lambdas below copy
    // these closures with [=]. Capturing them by reference would leave them dangling.
    auto ready = [this] { return tableReady(); };
    auto editable = [this] { return canEditTable(); };
    auto focused = [this] { return FocusedCostRow() != nullptr; };
    const TSidePageActionGroup grid(FWindow, lstIndexTableCostTable, kGrid, tbIndexTableCostTable);
    grid("actIndexTable_CostTable_SetColumn", "列开关", [this] { actIndexTable_CostTable_SetColumnExecute(); },
         [=, this] { return !FWindow->IsReadOnly() && ready() && ProjectDialogs().Available(TProjectDialog::ColumnSwitch); });
    grid("actIndexTable_CostTable_AddRow", "增加行", [this] { actIndexTable_CostTable_AddRowExecute(); }, editable);
    grid("actIndexTable_CostTable_Ins", "插入行", [this] { actIndexTable_CostTable_InsExecute(); },
         [=] { return editable() && focused(); });
    grid("actIndexTable_CostTable_AddChild", "增加子行", [this] { actIndexTable_CostTable_AddChildExecute(); },
         [=, this] { return editable() && focused() && CurrentCostTable()->IsTreeView; });
    grid("actIndexTable_CostTable_Del", "删除行", [this] { actIndexTable_CostTable_DelExecute(); },
         [=] { return editable() && focused(); });
    grid("actIndexTable_CostTable_Calc", "计算", [this] { actIndexTable_CostTable_CalcExecute(); }, ready);
    grid("actIndexTable_CostTable_SaveTo", "另存为...", [this] { actIndexTable_CostTable_SaveToExecute(); },
         [this] { return CurrentCostTable() != nullptr; });
    grid("actIndexTable_CostTable_LoadfromFile", "打开...", [this] { actIndexTable_CostTable_LoadfromFileExecute(); },
         [this] { return !FWindow->IsReadOnly() && CurrentCostTable() != nullptr; });
    // Unlike the row actions this one does not ask GetCanEdit(): it needs a writable window, a
    // focused row and a table.
    grid("actIndexTable_CostTable_SetTotalCell", "单元格设为总价",
         [this] { actIndexTable_CostTable_SetTotalCellExecute(); },
         [=, this] { return !FWindow->IsReadOnly() && focused() && CurrentCostTable(); });
    grid("actIndexTable_CostTable_ExportExcel", "导出Excel", [this] { actIndexTable_CostTable_ExportExcelExecute(); },
         [this] { return CurrentCostTable() != nullptr; });
    // Offered for a root or unit node whose table has one of two codes, compared without regard to
    // case, so "fzzc" matches as well. The handler itself checks just the node and the table, so
    // the restriction to these nodes and codes lives here.
    FCompare = grid("actIndexTable_CostTable_Compare", "多专业对比", [this] { actIndexTable_CostTable_CompareExecute(); },
                    [this] {
                        model::TStructNode* n = FWindow->SelectedStructNode();
                        TCostTable* t = CurrentCostTable();
                        return n && t &&
                               (n->Attrib == model::saRoot || n->Attrib == model::saUnit) &&
                               (t->Codeid.compare(QStringLiteral("FZZBQ"), Qt::CaseInsensitive) == 0 ||
                                t->Codeid.compare(QStringLiteral("FZZC"), Qt::CaseInsensitive) == 0);
                    });
    // The button has no logic of its own: a click triggers the action, and each change of the
    // action copies its enabled state to the button. The button starts disabled and waits for the
    // first such change.
    connect(btnIndexTable_Compare, &QPushButton::clicked, FCompare, &QAction::trigger);
    connect(FCompare, &QAction::changed, btnIndexTable_Compare, [this] { btnIndexTable_Compare->setEnabled(FCompare->isEnabled()); });
    btnIndexTable_Compare->setEnabled(false);
}

// ---- filling -------------------------------------------------------------------------------------

void TIndexTablePage::LoadCostTableToTreeList(TCostTable* t) {
    // ViewState[0] is the row to focus, and -1 stands for none, the same value that
    // lstIndexTableCostTableChangeNode stores when no row has the focus. The flag is passed along
    // so that the fill can silence the edit and focus handlers.
    cost_tables::LoadCostTableToTreeList(*lstIndexTableCostTable, t, FWindow->updating, t ? t->ViewState[0] : -1);
    // Called for a null table too, before the early return, so the listener also learns that the
    // grid was emptied.
    if (OnCostTableShown)
        OnCostTableShown(t);
    if (!t)
        return;
    // The grid's place as the table's view state kept it.
    const model::TFlagGuard guard(FWindow->updating, true);
    // Under the guard a signal raised by these calls cannot make lstIndexTableCostTableChangeNode
    // overwrite the view state that is still being read.
    lstIndexTableCostTable->verticalScrollBar()->setValue(t->ViewState[1]);
    lstIndexTableCostTable->horizontalScrollBar()->setValue(t->ViewState[2]);
    // A saved column of 0 or -1 is not restored; the grid then keeps the column it already has.
    if (QTreeWidgetItem* item = lstIndexTableCostTable->currentItem(); item && t->ViewState[3] > 0)
        lstIndexTableCostTable->setCurrentItem(item, t->ViewState[3]);
}

// Records the focused row, both scroll positions and the current column in the table, where
// LoadCostTableToTreeList finds them on the next fill. It runs when the current item changes, so
// scrolling alone is stored with the next move of the focus. While the grid is being filled or
// cleared by code it does nothing, which keeps the saved place intact across a reload.
void TIndexTablePage::lstIndexTableCostTableChangeNode() {
    TCostTable* t = CurrentCostTable();
    if (FWindow->updating || !t)
        return;
    TCostTableItem* r = FocusedCostRow();
    t->ViewState[0] = r ? t->indexof(r) : -1;
    t->ViewState[1] = lstIndexTableCostTable->verticalScrollBar()->value();
    t->ViewState[2] = lstIndexTableCostTable->horizontalScrollBar()->value();
    t->ViewState[3] = lstIndexTableCostTable->currentColumn();
}

// Writes one edited cell back to its row. Grid column 1 is fIndStr, 2 to 27 are fValues[0] to
// fValues[25], 28 is the print flag and 29 is fTreeidx; column 5, for example, goes to fValues[3].
// The guard stops the handler from being entered again by its own changes.
void TIndexTablePage::lstIndexTableCostTableEdited(QTreeWidgetItem* item, int col) {
    TCostTable* t = CurrentCostTable();
    TCostTableItem* r = rowOf(item);
    if (FWindow->updating || !t || !r || col == 0 || FWindow->IsReadOnly())
        return;
    const model::TFlagGuard guard(FWindow->updating, true);
    bool changed = false;
    // Text that differs from the field in letter case alone counts as unchanged and does not mark
    // the project modified.
    auto store = [&](QString& field, const QString& text) {
        if (field.compare(text, Qt::CaseInsensitive) != 0) {
            field = text;
            changed = true;
        }
    };
    if (col == 1) {
        store(r->fIndStr, item->text(col));
    } else if (col == 28) {
        // itemChanged tells the column but not what changed in it, so the box is compared with the
        // stored flag before the project counts as modified.
        const bool checked = item->checkState(28) == Qt::Checked;
        changed = checked != r->fPrint;
        r->fPrint = checked;
    } else if (col == 29) {
        store(r->fTreeidx, item->text(col));
    } else if (col >= 2 && col <= 27) {
        store(r->fValues[size_t(col - 2)], item->text(col));
    }
    // No calculation follows: "计算" or the analysis recalculates.
    if (changed)
        FWindow->SetModified(true);
}

// ---- row actions -----------------------------------------------------------------------------------

void TIndexTablePage::actIndexTable_CostTable_SetColumnExecute() {
    TCostTable* t = CurrentCostTable();
    // The dialog gets the table's own column set, so the grid is rebuilt from it once the dialog
    // returns true.
    if (t && !FWindow->IsReadOnly() && ProjectDialogs().ColumnSwitch(t->Columns(), app::TColumnEntry::Plain, true)) {
        LoadCostTableToTreeList(t);
        FWindow->SetModified(true);
    }
}

void TIndexTablePage::actIndexTable_CostTable_AddRowExecute() {
    TCostTable* t = CurrentCostTable();
    if (!t || !canEditTable())
        return;
    const int at = AppendIndexCostRow(*t);
    // Set before the reload, because LoadCostTableToTreeList hands this position to the fill as
    // the row to focus. The setCurrentItem call after it runs outside the guard, so the focus
    // handler then records the final place.
    t->ViewState[0] = at;
    LoadCostTableToTreeList(t);
    lstIndexTableCostTable->setCurrentItem(costItemOf(t->Items(at)));
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_CostTable_InsExecute() {
    TCostTable* t = CurrentCostTable();
    TCostTableItem* focused = FocusedCostRow();
    if (!t || !focused || !canEditTable())
        return;
    // The new row goes in relative to the focused one. A negative result means that no row was
    // inserted, so the grid is not reloaded and the project is not marked modified.
    const int at = InsertIndexCostRow(*t, t->indexof(focused));
    if (at < 0)
        return;
    t->ViewState[0] = at;
    LoadCostTableToTreeList(t);
    // The grid allows several selected rows and the delete action takes the whole selection, so
    // just the new row is left selected here.
    lstIndexTableCostTable->clearSelection();
    QTreeWidgetItem* item = costItemOf(t->Items(at));
    lstIndexTableCostTable->setCurrentItem(item);
    if (item)
        item->setSelected(true);
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_CostTable_AddChildExecute() {
    TCostTable* t = CurrentCostTable();
    TCostTableItem* focused = FocusedCostRow();
    if (!t || !focused || !t->IsTreeView || !canEditTable())
        return;
    // Child rows exist in tree tables alone, hence the IsTreeView test above, which repeats the
    // action's own condition. The reload comes before the item lookup because the new row has no
    // grid item until then.
    const int added = cost_tables::AddChildRow(*t, t->indexof(focused));
    t->ViewState[0] = added;
    LoadCostTableToTreeList(t);
    lstIndexTableCostTable->setCurrentItem(costItemOf(t->Items(added)));
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_CostTable_DelExecute() {
    TCostTable* t = CurrentCostTable();
    if (!t || !FocusedCostRow() || !canEditTable())
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("确定删除选中行数据?")))
        return;
    // The positions are collected while the grid still has its items; clearing it further down
    // destroys them and the selection.
    std::vector<int> selected;
    for (QTreeWidgetItem* item : lstIndexTableCostTable->selectedItems())
        if (TCostTableItem* r = rowOf(item))
            selected.push_back(t->indexof(r));
    // In extended selection a row can be current without being selected. The focused row is then
    // the one to delete.
    if (selected.empty())
        selected.push_back(t->indexof(FocusedCostRow()));
    {
        // The grid is emptied first because its items point at rows about to be destroyed. Each
        // position is looked up afresh in the loop, since a deletion moves the rows behind it:
        // with rows 2 and 5 chosen, the second stands at 4 once the first is gone. A row that is
        // no longer found is skipped.
        const model::TFlagGuard guard(FWindow->updating, true);
        lstIndexTableCostTable->clear();
        // A plain table takes each selected row; a tree table also their descendants, each once.
        for (TCostTableItem* r : cost_tables::RowsToDelete(*t, selected))
            if (const int at = t->indexof(r); at >= 0)
                t->DeleteItem(at);
    }
    // The grid was cleared under the guard, so the view state still holds the former place for
    // this reload.
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_CostTable_CalcExecute() {
    TCostTable* t = CurrentCostTable();
    // Only a calculation table calculates; a summary or plain table stays as it is.
    if (!t || t->CostTableType != documents::cot_calc)
        return;
    t->Calculate();
    // The items show copies of the values, so calculated results appear only after a refill.
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_CostTable_SaveToExecute() {
    TCostTable* t = CurrentCostTable();
    if (!t)
        return;
    // The suggested name joins code and title, so code A1 and title Cost give "A1-Cost". An empty
    // path means that there is nothing to save and ends the action without a message.
    const QString path = AskSavePath(QStringLiteral("zjsb"), zjsbFilter(), t->Codeid + u'-' + t->Title);
    if (!path.isEmpty() && !t->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

void TIndexTablePage::actIndexTable_CostTable_LoadfromFileExecute() {
    TCostTable* t = CurrentCostTable();
    if (!t || FWindow->IsReadOnly())
        return;
    const QString path = AskOpenPath(QStringLiteral("zjsb"), zjsbFilter());
    if (path.isEmpty())
        return;
    // Read into a scratch table: a failed read leaves the table as it was.
    TCostTable scratch;
    const TOutsideRead read = ReadOutsideFile(scratch, path);
    // ShowTooNew returns true when it has already told the user about a newer file, so the general
    // warning is left for the other failures.
    if (!read.Ok()) {
        if (!ShowTooNew(read))
            app::ShowWarning(QStringLiteral("导入文件失败。"));
        return;
    }
    // Copied before Clone, which brings in the title and code of the file.
    const QString title = t->Title, code = t->Codeid;
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        // The grid goes first, since its items refer to the rows that ClearItem removes. The guard
        // keeps the focus handler from recording the emptied grid as the table's place.
        lstIndexTableCostTable->clear();
        t->ClearItem();
        t->Clone(&scratch);
        // The table keeps its own title and code, so the tab keeps its caption.
        t->Title = title;
        t->Codeid = code;
    }
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
    app::ShowInfo(QStringLiteral("导入成功"));
}

void TIndexTablePage::actIndexTable_CostTable_CompareExecute() {
    model::TStructNode* n = FWindow->SelectedStructNode();
    TCostTable* t = CurrentCostTable();
    // The grid is refilled only when the comparison returns true.
    if (n && t && tools::pricing::CompareIndexCostTable(n, t))
        LoadCostTableToTreeList(t);
}

void TIndexTablePage::actIndexTable_CostTable_SetTotalCellExecute() {
    TCostTable* t = CurrentCostTable();
    QTreeWidgetItem* item = lstIndexTableCostTable->currentItem();
    TCostTableItem* r = rowOf(item);
    if (!t || !r || FWindow->IsReadOnly())
        return;
    const int col = lstIndexTableCostTable->currentColumn();
    // Two numberings meet here. The column set is asked with the grid column, while Cells and
    // SetTotalCell count value columns from 0, hence the "col - 2" below: grid column 6 is value
    // column 4.
    const model::TColumn* c = t->Columns().GetColumns(col);
    // A total must be a number, so the cell has to lie in one of the value columns 2 to 27 and its
    // column must have a float or integer style.
    if (!c || col < 2 || col > 27 || (c->fColumnStyle != model::csFloat && c->fColumnStyle != model::csinteger)) {
        app::ShowWarning(QStringLiteral("当前不是数字列，不能设置为当前费用表的合计"));
        return;
    }
    const int row = t->indexof(r);
    if (!app::ConfirmYesNo(QStringLiteral("是否将 ") + t->Cells(col - 2, row) + QStringLiteral("设为费用表的合计")))
        return;
    t->SetTotalCell(row, col - 2);
    // The reload repaints the grid so that the total colours move to the new row and cell.
    LoadCostTableToTreeList(t);
    FWindow->SetModified(true);
}

void TIndexTablePage::actIndexTable_CostTable_ExportExcelExecute() {
    TCostTable* t = CurrentCostTable();
    if (!t)
        return;
    const QString name = t->Codeid + u'-' + t->Title;
    const QString path = AskSaveOtherFileName(QStringLiteral("xls"), QStringLiteral("Excel文件(*.xls)|*.xls"), name,
                                              ExportFolderOf(FWindow->GetFileName()));
    if (path.isEmpty())
        return;
    QString error;
    // The export works from the grid widget and not from the table, so its source is what the view
    // holds. The same name serves as the suggested file name and is handed to the export.
    if (!ExportItemViewToExcel(*lstIndexTableCostTable, name, path, &error))
        app::ShowError(error);
}

}  // namespace qv::project_window::index_tables
