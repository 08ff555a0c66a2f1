#pragma once
// The notebook page "IndexTable" (page kind 64): the index table of the selected structure
// node as the tab set tsIndexTablePage, tab 0 the general information (lstIndexTable_Info
// with the document memo below) and one tab per statistics table (lstIndexTableCostTable);
// above them the building area and the buttons of the analysis, the big-material quantities,
// the export and the comparison. The rules live in index_table_rules.h; the statistics grid's
// row actions are in index_cost_grid.cpp.

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TCostTable;
class TIndexTable;
struct TCostTableItem;
}  // namespace qv::documents
namespace qv::model {
class TFileInfo;
struct TFileInfoItem;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::index_tables {

class TIndexTablePage : public QWidget {
    Q_OBJECT
public:
    TIndexTablePage(TProjectChildwin* AWindow, QWidget* AParent);
    void BuildActions();

    // The selected node's own index table; null when it has none.
    documents::TIndexTable* Table() const;
    // The page shows the selected node's table (nothing without one).
    void ShowNode(model::TStructNode* ANode);
    void FillIndexTablePage(documents::TIndexTable* ATable);
    void BuildIndexTableTabs(documents::TIndexTable* ATable);
    // The table of the active tab above 0; null on tab 0.
    documents::TCostTable* CurrentCostTable() const;
    model::TFileInfoItem* FocusedInfoItem() const;
    documents::TCostTableItem* FocusedCostRow() const;
    void FillInfoRows(model::TFileInfo* APage);
    // The statistics grid shows a table (LoadCostTableToTreeList with this page's grid).
    void LoadCostTableToTreeList(documents::TCostTable* ATable);
    // Told after the grid showed a table (or none): the window's extension menu follows it.
    std::function<void(documents::TCostTable*)> OnCostTableShown;

    // ---- creation (the main window's "生成经济指标" and "打开经济指标模板...") -------------
    void CreateIndexTableFromTemplate();
    void CreateIndexTableFromFile();
    // "保存经济指标模块...": the selected node's table as a .gczb file.
    void SaveIndexTableToFile();

    // ---- page actions ------------------------------------------------------------------
    void tsIndexTablePageChange(int ATab);
    void actIndexTable_AddCostTableExecute();
    void actIndexTable_DelCostTableExecute();
    void actIndexTable_EditCostTableExecute();
    void actIndexTable_CalcExecute();
    void actIndexTable_dcAmountExecute();
    void actIndexTable_IndexTotalExecute();
    void actIndexTable_ExportExcelExecute();
    // ---- information rows --------------------------------------------------------------
    void actIndexTable_Info_AddExecute();
    void actIndexTable_Info_InsExecute();
    void actIndexTable_Info_DelExecute();
    void actIndexTable_Info_SaveExecute();
    void actIndexTable_Info_OpenExecute();
    void actIndexTable_Info_reloadExecute();
    void actIndexTable_Info_EditSelectedExecute();
    void lstIndexTable_InfoDblClick();
    // ---- statistics grid (index_cost_grid.cpp) -----------------------------------------
    void actIndexTable_CostTable_SetColumnExecute();
    void actIndexTable_CostTable_AddRowExecute();
    void actIndexTable_CostTable_InsExecute();
    void actIndexTable_CostTable_AddChildExecute();
    void actIndexTable_CostTable_DelExecute();
    void actIndexTable_CostTable_CalcExecute();
    void actIndexTable_CostTable_SaveToExecute();
    void actIndexTable_CostTable_LoadfromFileExecute();
    void actIndexTable_CostTable_CompareExecute();
    void actIndexTable_CostTable_SetTotalCellExecute();
    void actIndexTable_CostTable_ExportExcelExecute();

    QLineEdit* edtBuildArea;
    QPushButton* btnIndexTable_Calc;
    QPushButton* btnIndexTable_dcAmount;
    QPushButton* btnIndexTable_ExportExcel;
    QPushButton* btnIndexTable_Compare;
    QTabBar* tsIndexTablePage;
    QStackedWidget* pgcIndexTable;
    QWidget* pnlIndexTable_Doc;
    QTreeWidget* lstIndexTable_Info;
    QPlainTextEdit* mmoIndexTable_Doc;
    QWidget* pnlIndexTable_CostTable;
    QToolBar* tbIndexTableCostTable;
    QTreeWidget* lstIndexTableCostTable;

private:
    void buildCostGridActions();
    void connectCostGrid();
    void lstIndexTable_InfoEdited(QTreeWidgetItem* AItem, int ACol);
    void lstIndexTableCostTableEdited(QTreeWidgetItem* AItem, int ACol);
    void lstIndexTableCostTableChangeNode();
    void showPanelOfTab(int ATab);
    void renumberInfo();
    void renumberCostGrid();
    void fillInfoRow(QTreeWidgetItem* AItem, model::TFileInfoItem* ARow, int ANumber);
    void afterCreation(bool AShowSuccess);
    void propagateProjectName(const QString& AValue);
    bool canEditTable() const;
    bool tableReady() const;
    QStringList optionLines() const;
    QTreeWidgetItem* costItemOf(const documents::TCostTableItem* ARow) const;

    TProjectChildwin* FWindow;
    model::TStructNode* FNode = nullptr;
    QToolBar* FInfoBar = nullptr;
    QAction* FCompare = nullptr;
};

}  // namespace qv::project_window::index_tables
