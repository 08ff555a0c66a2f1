/*
 * Sets one float rate on a batch of summary lines and calculates afterwards. ApplyFloatRate sorts
 * out the lines FloatRateSkips names, writes the rate while automatic calculation is off, and lets
 * calcMarked walk the structure tree once the guards are gone.
 */
#include "project_window/resources/float_rate.h"

#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

namespace qv::project_window {

using model::TBasicItem;

namespace {

// NeedCalc is read when the walk reaches a node, parent before children, so a mark set on a child
// by its parent's calculation is still seen.
void calcMarked(model::TStructNode* ANode) {
    if (!ANode)
        return;
    if (ANode->NeedCalc)
        ANode->Calc();
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        calcMarked(ANode->GetStructNodes(i));
}

}  // namespace

bool FloatRateSkips(const TBasicItem& I, int ALocks) {
    if (I.Split || I.CalcType == model::cat_Script)
        return true;
    // The locks are independent bits: 5 is frlHand with frlProvisional.
    if ((I.InputType == model::int_Hand && (ALocks & frlHand)) ||
        (I.InputType == model::int_Tender && (ALocks & frlTender)))
        return true;
    if (I.HasZanguItem && (ALocks & frlProvisional))
        return true;
    if (I.Origin == model::OtTemp && (ALocks & frlTemplate))
        return true;
    return I.Origin == model::OtTender && (I.TenderMaterialType == 1 || I.TenderMaterialType == 2);
}

int ApplyFloatRate(documents::TProjectFile& AFile, const std::vector<TBasicItem*>& AItems, double ARate,
                   int ALocks) {
    std::vector<TBasicItem*> items;
    for (TBasicItem* i : AItems)
        if (i && !FloatRateSkips(*i, ALocks))
            items.push_back(i);
    // Besides saving the work, this keeps items.front() below from reading an empty vector. The
    // index is held for the first item's owner only.
    if (items.empty())
        return 0;
    {
        // Each line would start a calculation of its unit: the units are calculated once below.
        const model::TFlagGuard held(AFile.FileRule->HasAutoCalc, false);
        // The lines' nodes are found through one index for the whole batch.
        const model::TBasicList::TNodeIndexHold hold(items.front()->Owner());
        for (TBasicItem* i : items)
            i->SetFloatRate(ARate);
    }
    calcMarked(AFile.StructRoot());
    return int(items.size());
}

}  // namespace qv::project_window
