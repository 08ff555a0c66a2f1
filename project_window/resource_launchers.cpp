// The project window's launchers of the resource price tools: each takes its subject from the
// window, keeps the automatic calculation off while the tool is open, and afterwards
// recalculates, refreshes the summary and marks the document modified.

#include "documents/auto_calc_guard.h"
#include "documents/project_file.h"
#include "model/basic_list.h"
#include "model/struct_node.h"
#include "project_window/project_childwin.h"
#include "tools/editing/resources/batch_set_basic_price_dlg.h"
#include "tools/editing/resources/copy_price_to_other_pro_dlg.h"
#include "tools/editing/resources/find_and_replace_price_dlg.h"

namespace qv::project_window {

bool TProjectChildwin::BatchSetBasicPrice(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& ASelected) {
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (!list || IsReadOnly())
        return false;
    bool applied = false;
    {
        documents::TAutoCalcGuard guard(ProFile());
        applied = tools::editing::ShowBatchSetBasicPriceDlg(list, ASelected);
    }
    if (!applied)
        return false;
    ANode->Calc();
    FillBasicList(ANode);
    SetModified(true);
    return true;
}

bool TProjectChildwin::CopyPriceToOtherPro() {
    model::TStructNode* node = SelectedStructNode();
    documents::TProjectFile* file = ProFile();
    if (!node || !file || !model::SummaryOf(node) || IsReadOnly())
        return false;
    if (!tools::editing::ShowCopyPricetoOtherProDlg(node, file->StructRoot()))
        return false;
    FillBasicList(node);
    SetModified(true);
    return true;
}

bool TProjectChildwin::FindAndReplacePrice(model::TBasicItem* ACurrent) {
    model::TStructNode* node = SelectedStructNode();
    model::TBasicList* list = node ? model::SummaryOf(node) : nullptr;
    if (!list || IsReadOnly())
        return false;
    if (!tools::editing::ShowFindAndReplacePriceDlg(list, ACurrent))
        return false;
    FillBasicList(node);
    SetModified(true);
    return true;
}

}  // namespace qv::project_window
