/*
 * Runs one of three group-pricing dialogs for the row focused in the project window.
 * RunGroupPricingFrame reaches the window through IPricingWindow: it loads the trade pages, picks
 * the subject, opens the dialog inside a batch and then has the window show the outcome. RowPath
 * and NodeAtPath turn a row into child indexes and back, so a place can be found again after its
 * node was replaced.
 */
#include "tools/editing/pricing/pricing_window.h"

#include "documents/files/project_file.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "tools/editing/pricing/group_bill_price_dlg.h"
#include "tools/editing/pricing/group_ration_price_dlg.h"
#include "tools/editing/pricing/group_unit_bill_price_dlg.h"
#include "tools/editing/pricing/pricing_walk.h"

namespace qv::tools::editing {

std::vector<int> RowPath(const model::TObjectNode* ANode) {
    std::vector<int> path;
    // Stops at the page, whose own index is left out: the third child of a page's second row gives
    // {1, 2}.
    for (const model::TObjectNode* n = ANode; n && n->ParentNode() && n->NodeType != model::ntSheet; n = n->ParentNode())
        path.insert(path.begin(), n->IndexInParent());
    return path;
}

model::TObjectNode* NodeAtPath(model::TObjectNode* APage, const std::vector<int>& APath) {
    model::TObjectNode* n = APage;
    // An index out of range turns n null, and the remaining steps keep it null.
    for (int i : APath)
        n = n && i >= 0 && i < n->NodeCount() ? n->Nodes(i) : nullptr;
    // An empty path would name the page itself, which is not a row, so it gives nullptr.
    return APath.empty() ? nullptr : n;
}

bool RunGroupPricingFrame(IPricingWindow& W, TGroupPricingTool ATool) {
    documents::TProjectFile* file = W.PricingFile();
    if (!file)
        return false;
    LoadAllTradePages(file);
    model::TObjectNode* focused = W.PricingFocusedNode();
    // The norm tool needs the norm item itself; the other two also accept a norm item and climb to
    // its bill.
    model::TObjectNode* subject = ATool == TGroupPricingTool::RationGroup
                                      ? (focused && focused->Attrib == model::saRation ? focused : nullptr)
                                      : BillOfRow(focused);
    if (!subject || !W.PricingUnit())
        return false;
    // The row is found again by its place: the tool may replace the node itself.
    const std::vector<int> path = RowPath(focused);
    bool done = false;
    {
        // The enclosing block ends the batch before the refresh, so the window reads the model
        // with the flags already put back.
        const TPricingBatch batch(file, TPricingBatchMode::KeepOnly);
        switch (ATool) {
        case TGroupPricingTool::BillGroup:
            done = ShowGroupBillPriceDlg(file, subject, W.PricingParent());
            break;
        case TGroupPricingTool::RationGroup:
            done = ShowGroupRationPriceDlg(file, subject, W.PricingParent());
            break;
        case TGroupPricingTool::UnitBill:
            done = ShowGroupUnitBillPriceDlg(file, subject, W.PricingParent());
            break;
        }
    }
    if (done) {
        W.PricingRefresh();
        W.PricingSetModified();
    }
    // Runs when the dialog answers false too. The path belongs to the focused row, not to the
    // subject, so a focused norm item gets the focus back rather than its bill.
    W.PricingFocusPath(path);
    return done;
}

}  // namespace qv::tools::editing
