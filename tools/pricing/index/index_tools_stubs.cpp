// Placeholders until the dialogs land; each entry answers as a cancelled dialog.
#include "tools/pricing/index/index_tools.h"

namespace qv::tools::pricing {

bool SelectBulkMaterial(std::vector<documents::TdcItem>&, QString&, QString&) { return false; }
bool EditBulkMaterialFlags(std::vector<documents::TIndexTable::TdcItem>&) { return false; }
void ShowBulkMaterialQuantities(const std::vector<documents::TIndexTable::TdcItem>&) {}
void CopyAcrossFlagsByPosition(const std::vector<documents::TIndexTable::TdcItem>& AFrom,
                               std::vector<documents::TdcItem>& ATo) {
    for (size_t i = 0; i < AFrom.size() && i < ATo.size(); ++i)
        ATo[i].Cross = AFrom[i].flag;
}
bool SelectIndexItem(std::vector<documents::TBudgetIndexItem>&, QString&) { return false; }
void ShowIndexItemTotals(const std::vector<documents::TIndexTable::TBudgetIndexItem>&) {}
bool ExportIndexTableToExcel(documents::TProjectFile*, model::TStructNode*, documents::TIndexTable&) { return false; }
void ShowIndexItemSource(model::TStructNode*, const QString&) {}
void ShowBulkMaterialSource(model::TStructNode*, const QString&) {}
bool UpdateIndexMarks(documents::TProjectFile*) { return false; }
bool CompareIndexCostTable(model::TStructNode*, documents::TCostTable*) { return false; }

}  // namespace qv::tools::pricing
