/*
 * Changes resource lines by kind, with one value per slot. The coefficient path walks the sheets
 * of one trade, looks up each line's summary item to decide the exclusions, then writes either the
 * line's amount expression or its amount rate; calculating is left to the caller. The price path
 * goes over the summary items of the whole project, writes their float rates and calculates by
 * itself. Both pass over items whose GLJGUID is among the lock keys.
 */
#include "tools/pricing/adjust/basic_adjust.h"

#include "documents/files/project_file.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/price_parts.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/adjust/dream_adjust.h"

namespace qv::tools::pricing {

using model::TBasicItem;
using model::TObjectNode;

// Main material, kind 13, gives 13 - 10 = 3. Callers must rule out -1 before they index with the
// result cast to size_t.
int AdjustKindSlot(int AAttrib) { return AAttrib >= model::saRG && AAttrib <= model::saSB ? AAttrib - model::saRG : -1; }

bool AdjustEditKeyAccepted(const QString& AText, int ACaret, QChar AKey) {
    const char16_t k = AKey.unicode();
    if (k == 8 || k == 13 || k == 127 || (k >= u'0' && k <= u'9'))
        return true;
    if (k == u'.')
        return !AText.contains(u'.');
    if (k == u'-')
        return ACaret == 0 && !AText.contains(u'-');
    return false;
}

double AdjustEditValue(const QString& AText, double ADefault) {
    // The key filter lets an unfinished "-" stand in the box; it does not parse, so ADefault
    // applies.
    double v = 0;
    return rtl::TryStrToFloat(AText.trimmed(), v) ? v : ADefault;
}

QString AppendAmountFactor(const QString& AExpression, double AFactor) {
    const QString b = rtl::FloatToStr(AFactor);
    // The brackets make the factor apply to the whole sum: "2+3" with 1.1 becomes "(2+3) * 1.1",
    // while "2*3" can simply become "2*3*1.1".
    if (AExpression.contains(u'+') || AExpression.contains(u'-') || AExpression.contains(u'/'))
        return u'(' + AExpression + QStringLiteral(") * ") + b;
    return AExpression + u'*' + b;
}

void AdjustTradeCoefficients(model::TStructNode* ATrade, const TKindValues& AFactors,
                             const TRateAdjustOptions& O, const QStringList& ALockKeys,
                             const std::function<void()>& AEachNode) {
    model::TBasicList* list = ATrade ? model::SummaryOf(ATrade) : nullptr;
    if (!list)
        return;
    ATrade->LoadAllSheetsByLazy();
    for (int s = 0; s < ATrade->GetSheetCount(); ++s) {
        model::TSheetNode* sheet = ATrade->GetSheetNodes(s);
        for (TObjectNode* n = sheet ? sheet->GetNext2() : nullptr; n; n = n->GetNext2()) {
            if (AEachNode)
                AEachNode();
            if (n->NodeType != model::ntBasic)
                continue;
            const int at = list->FindItemByObjectNode(n);
            TBasicItem* item = at >= 0 ? list->GetItems(at) : nullptr;
            if (!item)
                continue;
            if ((!item->GLJGUID.isEmpty() && ALockKeys.contains(item->GLJGUID)) || (O.SkipOwnerSupplied && item->AllJG) ||
                (O.SkipProvisional && item->HasZanguItem) || (O.SkipPrimary && item->Primary))
                continue;
            const int slot = AdjustKindSlot(n->Attrib);
            if (n->PostionMode == model::pmtSheetPage) {
                // Slot is 3 or 4 once the kind test has passed, so the index is valid; for other
                // kinds the test short-circuits before AFactors is read. The factor goes into the
                // expression here, not into the amount rate.
                if ((n->Attrib != model::saZC && n->Attrib != model::saSB) || AFactors[size_t(slot)] == 0)
                    continue;
                n->View->SetAmountExpression(AppendAmountFactor(n->View->AmountExpression, AFactors[size_t(slot)]));
                continue;
            }
            if (model::IsPricedAway(n->ExchangeMode))
                continue;
            // A line nested directly under another basic line is left alone.
            if (TObjectNode* parent = n->ParentNode(); parent && parent->NodeType == model::ntBasic)
                continue;
            const double b = slot >= 0 ? AFactors[size_t(slot)] : 0;
            if (b == 0)
                continue;
            // With Accumulate, a factor of 1.1 on a rate of 1.2 gives 1.32; without it the rate
            // becomes 1.1 whatever it was.
            n->ExData->SetAmountRate(O.Accumulate ? b * n->ExData->GetAmountRate() : b);
        }
    }
}

void ApplyPriceFloat(documents::TProjectFile& AFile, const TKindValues& R, const TPriceFloatOptions& O,
                     const QStringList& ALockKeys, const std::function<void()>& AEachItem) {
    TProjectDreamSite site(AFile);
    if (AFile.StructRoot() && model::SummaryOf(AFile.StructRoot())) {
        for (TBasicItem* I : site.Items()) {
            if (AEachItem)
                AEachItem();
            if (model::FloatEquals(I->Amount, 0) && model::FloatEquals(I->VsAmount, 0))
                continue;
            if (I->Split || (O.SkipFloated && !model::FloatEquals(I->FloatRate, 0)) ||
                (O.SkipProvisional && I->HasZanguItem) || (O.SkipPrimary && I->Primary) ||
                (!I->GLJGUID.isEmpty() && ALockKeys.contains(I->GLJGUID)))
                continue;
            const int slot = AdjustKindSlot(I->Attrib);
            // Only -1 means "leave alone". A ratio of 0 goes on and, without Accumulate, sets the
            // float rate back to 0.
            if (slot < 0 || R[size_t(slot)] == -1)
                continue;
            // A ratio of 0.05 is stored as rate 5. Accumulate adds here, so an item already at 3
            // ends at 8.
            const double rate = R[size_t(slot)] * 100;
            I->SetFloatRate(O.Accumulate ? I->FloatRate + rate : rate);
        }
    }
    AFile.Calculate();
}

}  // namespace qv::tools::pricing
