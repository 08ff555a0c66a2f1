/*
 * Turns the analysis of machine or material lines on or off: the switch is copied to the summaries
 * from the given node onwards, the matching lines of the node's own summary are flagged, and the
 * document is calculated afterwards if that was automatic.
 */
#include "project_window/resources/summary/analysis_switch.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/base_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"

#include <vector>

namespace qv::project_window {

int ApplyAnalysisSwitch(documents::TBaseFile& AFile, model::TStructNode* ANode, bool AMachine, bool AOn,
                        const std::function<void()>& AStep) {
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (!list)
        return -1;
    for (model::TObjectNode* n = ANode; n; n = n->GetStructNext2())
        if (model::TBasicList* l = model::SummaryOf(n))
            (AMachine ? l->HasJxSplit : l->HasTongSplit) = AOn;
    const int kind = AMachine ? model::saJX : model::saCL;
    // The flag re-files the lines' nodes, which adds lines to the summary: the lines are
    // taken before the first change.
    std::vector<model::TBasicItem*> items;
    items.reserve(size_t(list->GetItemCount()));
    for (int i = 0; i < list->GetItemCount(); ++i)
        items.push_back(list->GetItems(i));
    int changed = 0;
    const documents::TAutoCalcGuard guard(&AFile);
    for (model::TBasicItem* item : items) {
        // Lines of the other kind or with zero consumption keep their flag and are not counted,
        // but they still advance the progress below.
        if (item->Attrib == kind && !model::FloatEquals(item->Amount, 0)) {
            item->SetSplit(AOn);
            ++changed;
        }
        if (AStep)
            AStep();
    }
    // Calc is called explicitly because the guard is still in place here. WasOn gives the setting
    // from before the guard, so a document with automatic calculation off stays uncalculated.
    if (guard.WasOn())
        AFile.Calc();
    return changed;
}

}  // namespace qv::project_window
