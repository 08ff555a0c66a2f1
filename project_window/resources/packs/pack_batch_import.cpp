/*
 * Refuses a unit the one-price rule excludes, then runs the dialog inside a guard's scope and
 * calculates only after that scope has closed.
 */
#include "project_window/resources/packs/pack_batch_import.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_node.h"
#include "project_window/resources/basic_cell_rules.h"

namespace qv::project_window {

TBatchImportResult BatchImportPrices(documents::TProjectFile& AFile, model::TStructNode* AUnit,
                                     const TBatchImportRequest& ARequest, const TBatchImportDialog& ADialog) {
    TBatchImportResult res;
    if (!ARequest.Pack && AFile.FileRule->SameBasicSamePrice && !IsWholeProject(AUnit)) {
        res.Warning = QStringLiteral("选择整体工料机汇总进行载价。");
        return res;
    }
    if (!ADialog)
        return res;
    bool recalc = false;
    {
        const documents::TAutoCalcGuard guard(&AFile);
        res.Changed = ADialog(ARequest);
        // WasOn is read while the guard still exists. A null unit gets no calculation, though
        // Changed still reports the import.
        recalc = res.Changed && guard.WasOn();
    }
    if (recalc && AUnit)
        AUnit->Calc();
    return res;
}

}  // namespace qv::project_window
