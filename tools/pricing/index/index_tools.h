#pragma once
// The entries of the index-table tools that the project window, the main window and scripts
// call: the big-material and index-item list dialogs, the index table's workbook export, the
// two source look-ups, the update of index marks from the open libraries and the comparison
// of one cost table across the sub-projects.

#include "documents/files/project_file.h"
#include "documents/records/index_table.h"

#include <QString>
#include <vector>

namespace qv::model {
class TStructNode;
}
namespace qv::documents {
class TCostTable;
}

namespace qv::tools::pricing {

// ---- big-material and index-item lists ("选择大材号", "选择指标项") ----------------------------
// The project's big-material table, editable; true with the focused entry's code and unit
// when confirmed with an entry focused.
bool SelectBulkMaterial(std::vector<documents::TdcItem>& AItems, QString& ACode, QString& AUnit);
// An index table's computed big materials with quantities and "横单" boxes; true on OK (the
// boxes are then in AItems). The caller copies the flags into the project's table.
bool EditBulkMaterialFlags(std::vector<documents::TIndexTable::TdcItem>& AItems);
// The same list without "横单", read only.
void ShowBulkMaterialQuantities(const std::vector<documents::TIndexTable::TdcItem>& AItems);
// Copies the across flags into the project's table by position (as far as both reach).
void CopyAcrossFlagsByPosition(const std::vector<documents::TIndexTable::TdcItem>& AFrom,
                               std::vector<documents::TdcItem>& ATo);
// The project's index-item list, editable; true with the focused entry's name when confirmed
// with an entry focused.
bool SelectIndexItem(std::vector<documents::TBudgetIndexItem>& AItems, QString& AName);
// An index table's index-item totals, read only.
void ShowIndexItemTotals(const std::vector<documents::TIndexTable::TBudgetIndexItem>& AItems);

// ---- workbook export ("导出Excel" of the index-table page) -----------------------------------
// Lets the user choose the overview and cost tables and writes them to one workbook; true
// when the choice was confirmed. AFile may be null.
bool ExportIndexTableToExcel(documents::TProjectFile* AFile, model::TStructNode* ANode,
                             documents::TIndexTable& ATable);

// ---- source look-ups ("来源反查") --------------------------------------------------------------
// Where an index item's amounts come from below ANode (bills and rations under their
// divisions), and which resource items of ANode's summary carry a big-material code.
void ShowIndexItemSource(model::TStructNode* ANode, const QString& AName);
void ShowBulkMaterialSource(model::TStructNode* ANode, const QString& ACode);

// ---- "更新经济指标标识..." ---------------------------------------------------------------------
// The update dialog on the project; true when it closed with "关闭(&C)". The caller marks the
// project modified then.
bool UpdateIndexMarks(documents::TProjectFile* AFile);

// ---- "多专业对比" -----------------------------------------------------------------------------
// "经济指标水平对比": ATable (a cost table of ANode's index table) beside the tables of the same
// code in ANode's sub-projects; true when closed with "退出".
bool CompareIndexCostTable(model::TStructNode* ANode, documents::TCostTable* ATable);

}  // namespace qv::tools::pricing
