// The project window's launchers of the resource tools: each takes its subject from the
// window (the structure node, the shown page, the focused or selected rows), opens the tool and
// afterwards recalculates, refreshes and marks the document modified where the tool changed it.

#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_list.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/resources/prices/batch_set_basic_price_dlg.h"
#include "tools/editing/resources/prices/copy_price_to_other_pro_dlg.h"
#include "tools/editing/resources/prices/edit_zcsb_price_dlg.h"
#include "tools/editing/resources/prices/find_and_replace_price_dlg.h"
#include "tools/editing/resources/lines/save_node_to_user_data_dlg.h"

#include <algorithm>

namespace qv::project_window {

// Shows the batch price dialog for a node's summary and reports true when the dialog applied
// something. A null node, a node without a summary and a read-only window all end it before the
// dialog opens.
bool TProjectChildwin::BatchSetBasicPrice(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& ASelected) {
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (!list || IsReadOnly())
        return false;
    bool applied = false;
    {
        // The inner block ends the guard's life together with the dialog, so its destructor has
        // run before the explicit Calc below.
        documents::TAutoCalcGuard guard(ProFile());
        applied = tools::editing::ShowBatchSetBasicPriceDlg(list, ASelected);
    }
    if (!applied)
        return false;
    // Calculated before the refill, so that the rows are built from the recalculated node.
    ANode->Calc();
    FillBasicList(ANode);
    SetModified(true);
    return true;
}

// The selected node is the source, and the structure root hands the dialog the rest of the project
// to copy into. The file is tested as well because StructRoot is read from it.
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

namespace qv::project_window {

using model::TObjectNode;

// Needs an active sheet node besides the structure node, since the dialog takes both.
// RefillAfterCalc must follow Calc, or the window would be filled with figures from before the
// edit.
bool TProjectChildwin::actBudget_EditZcsbPriceExecute() {
    model::TStructNode* node = SelectedStructNode();
    if (IsReadOnly() || !node || !ActiveSheetNode())
        return false;
    if (!tools::editing::ShowEditZcsbPriceDlg(node, ActiveSheetNode()))
        return false;
    node->Calc();
    RefillAfterCalc();
    SetModified(true);
    return true;
}

// With fewer than two selected rows the focused node is saved alone; from two on the selection is
// saved and the focus only has to exist.
bool TProjectChildwin::actBudget_SaveDeNodeExecute() {
    TObjectNode* focused = FocusedNode();
    if (!focused)
        return false;
    const std::vector<TObjectNode*> selected = SelectedNodes();
    if (selected.size() < 2)
        return tools::editing::SaveNodeToUserData(focused);
    // A selected row carries its children: only rows without a selected ancestor.
    std::vector<TObjectNode*> top;
    // Each row is tested against all its ancestors, not just its parent. With P, its grandchild G
    // and an unrelated S selected, G is dropped even though the row between them is not selected,
    // and P and S are saved in selection order.
    for (TObjectNode* n : selected) {
        bool under = false;
        for (TObjectNode* p = n->ParentNode(); p && !under; p = p->ParentNode())
            under = std::find(selected.begin(), selected.end(), p) != selected.end();
        if (!under)
            top.push_back(n);
    }
    return tools::editing::SaveNodesToUserData(top);
}

}  // namespace qv::project_window
