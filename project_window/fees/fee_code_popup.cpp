/*
 * Runs the fee-code dialog only when the file rule asks for it, and holds the data's Updating flag
 * up until the function is left.
 */
#include "project_window/fees/fee_code_popup.h"

#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "tools/pricing/fees/set_dynamic_cell_dlg.h"

namespace qv::project_window {

TFeeCodePopupResult RunFeeCodePopup(TProjectChildwin& W, model::TStructNode* unit, QString& code) {
    TFeeCodePopupResult result;
    documents::TProjectFile* f = W.ProFile();
    auto* data = unit ? dynamic_cast<documents::TDynamicData*>(unit->GetDynamicData()) : nullptr;
    // With the option off or no fee data, the default result goes back: Go true, Shown false, code
    // untouched.
    if (!f || !f->FileRule || !f->FileRule->ShowFeeCodeDlg || !data)
        return result;
    // Restored on every path, also when the dialog's work throws.
    struct THold {
        documents::TDynamicData& D;
        bool Was;
        ~THold() { D.Updating = Was; }
    } hold{*data, data->Updating};
    data->Updating = true;
    bool notShowAgain = false;
    QString chosen = code;
    result.Shown = true;
    const bool ok = tools::pricing::ShowSetDynaimcCellByCodeFeeDlg(*data, chosen, result.DataChanged, notShowAgain);
    if (!ok) {
        // On cancel neither the code nor the option is written, but DataChanged still goes back as
        // the dialog left it.
        result.Go = false;
        return result;
    }
    f->FileRule->ShowFeeCodeDlg = !notShowAgain;
    code = chosen;
    return result;
}

}  // namespace qv::project_window
