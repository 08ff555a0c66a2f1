#pragma once
// "招标要求材料导出到Excel": the tender-required materials of every structure node in tree
// order, one line per tender GUID (the first node of a GUID wins), written to a workbook.

#include "project_window/exports/grid_excel_export.h"

#include <optional>
#include <vector>

namespace qv::model {
class TStructNode;
}

namespace qv::project_window {

std::vector<std::optional<TTenderMaterialLine>> CollectTenderMaterialLines(model::TStructNode* ARoot);

// Asks for the workbook ("招标要求材料汇总", xlsx; a ".xls" name is written as ".xlsx") and
// writes it; false when there is nothing to write, on Cancel or on failure.
bool ExportProjectTenderMaterials(model::TStructNode* ARoot, const QString& AFolder,
                                  const TAskSaveName& AAsk = AskSaveOtherFileName);

}  // namespace qv::project_window
