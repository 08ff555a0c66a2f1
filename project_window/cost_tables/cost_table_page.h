#pragma once
// The notebook page "CostTableList" (page kind 16): the cost tables of the selected unit that
// belong to the current page entry in lstCostTableList with the note below, and the rows of
// the focused table in lstCostTable. The row rules live in cost_table_rows.h.

#include <QWidget>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TCostTable;
class TCostTableList;
struct TCostTableItem;
}  // namespace qv::documents
namespace qv::model {
class TBudgetTabSetItem;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::cost_tables {

class TCostTablePage : public QWidget {
    Q_OBJECT
public:
    TCostTablePage(TProjectChildwin* AWindow, QWidget* AParent);
    void BuildActions();

    // The unit's list; null without a selected unit or list.
    documents::TCostTableList* TableList() const;
    // The page entry of the active page tab; null when none.
    model::TBudgetTabSetItem* CurrentPageEntry() const;
    documents::TCostTable* FocusedTable() const;
    documents::TCostTableItem* FocusedRow() const;
    int FocusedRowIndex() const;

    // The tables of the entry; its saved row is focused and shown.
    void FillCostTableList(model::TBudgetTabSetItem* AEntry);
    // The grid of a table (LoadCostTableToTreeList).
    void LoadCostTableToTreeList(documents::TCostTable* ATable);
    // Every grid row from its record.
    void RefreshRows();
    // Focuses the list row that shows the table; false when none does.
    bool FocusTable(documents::TCostTable* ATable);
    void ProFileAfterUpdateCostTable(documents::TCostTable* ATable, int AAction);

    // ---- list actions ----------------------------------------------------------------------
    void actCostTableList_NewExecute();
    void actCostTableList_EditExecute();
    void actCostTableList_CopyToParseExecute();
    void actCostTableList_AddExecute();
    void actCostTableList_DelExecute();
    void actCostTableList_MoveExecute(bool AUp);
    void actCostTableList_SaveListExecute();
    void actCostTableList_LoadListExecute();
    // ---- table actions ---------------------------------------------------------------------
    void actCostTable_SetColumnExecute();
    void actCostTable_AddExecute();
    void actCostTable_InsExecute();
    void actCostTable_DelExecute();
    void actCostTable_AddChildExecute();
    void actCostTable_MoveExecute(bool AUp);
    void actCostTable_CalcExecute();
    void actCostTable_SaveExecute();
    void actCostTable_ExportExcelExecute();
    void actCostTable_CopyToExecute();
    void CostTableExpressionButtonClick();
    void actCostTable_SelectFeeExecute();
    void actCostTable_ApplyToExecute();
    void actCostTable_OpenExecute();
    // The focused table to the enterprise shared disk ("费用表.jsb4"), and one taken from it.
    void actCostTable_SavetoEnrShareDirExecute();
    void actCostTable_LoadfromEnrShareDirExecute();
    void actCostTable_SetTotalCellExecute();
    void actCostTable_ReLoadFromTemplateExecute();
    void tbxcmbxtmCostTableSelectFeeChange(int AIndex);
    void FillCostTableFeeCombo(documents::TCostTable* ATable);

    QTreeWidget* lstCostTableList;
    QPlainTextEdit* mmoCostTableNote;
    QToolBar* tbxtlbrCostTable;
    QComboBox* tbxcmbxtmCostTableSelectFee;
    QTreeWidget* lstCostTable;

private:
    QToolBar* FListBar = nullptr;
    void lstCostTableListChangeNode();
    // The focused table into the grid; its row index into the page entry.
    void showFocusedTable();
    void lstCostTableEdited(QTreeWidgetItem* AItem, int ACol);
    void lstCostTableListEdited(QTreeWidgetItem* AItem, int ACol);
    void fillRow(QTreeWidgetItem* AItem, documents::TCostTableItem* ARow);
    void renumberList();
    void renumberGrid();
    void appendListRow(documents::TCostTable* ATable);
    void afterChange(documents::TCostTable* ATable, bool ARecalc);
    bool autoCalc() const;
    bool tenderLock() const;
    bool canEdit(documents::TCostTable* ATable) const;
    QTreeWidgetItem* itemOfRow(const documents::TCostTableItem* ARow) const;

    TProjectChildwin* FWindow;
    int FFocusedColumn = -1;
};

}  // namespace qv::project_window::cost_tables
