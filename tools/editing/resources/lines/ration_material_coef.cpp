/*
 * Turns resource lines into plain rows for a list, then writes one coefficient back to the lines
 * whose rows were ticked; the rows hold raw line pointers, so the nodes must outlive them.
 */
#include "tools/editing/resources/lines/ration_material_coef.h"

#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

namespace qv::tools::editing {

std::vector<TRationMaterialCoefRow> RationMaterialCoefRows(const std::vector<model::TObjectNode*>& ALines) {
    std::vector<TRationMaterialCoefRow> rows;
    for (model::TObjectNode* l : ALines) {
        if (!l || !l->View || l->ExchangeMode == model::emtDelete || l->ExchangeMode == model::emtByRepalce)
            continue;
        TRationMaterialCoefRow r;
        r.Line = l;
        r.Code = l->View->GetCode();
        r.Name = l->View->GetName();
        r.Spec = l->View->SpecName;
        r.Units = l->View->GetUnits();
        r.Price = l->View->GetPriceOrDataPrice();
        r.Amount = l->View->GetAmount();
        // A line without ExData reads as coefficient 1; the apply skips it, as there is nowhere to
        // store a value.
        r.Rate = l->ExData ? l->ExData->GetAmountRate() : 1;
        rows.push_back(r);
    }
    return rows;
}

int ApplyRationMaterialCoef(const std::vector<TRationMaterialCoefRow>& ARows, const QString& AValue, bool AMultiply) {
    const double v = rtl::StrToFloatDef(AValue.trimmed(), 0);
    int changed = 0;
    for (const TRationMaterialCoefRow& r : ARows) {
        if (!r.Selected || !r.Line || !r.Line->ExData)
            continue;
        // Multiplying starts from the line's current coefficient, not from the row's Rate: 1.2
        // typed on a line at 1.5 gives 1.8, and applying the same rows again gives 2.16.
        const double rate = AMultiply ? v * r.Line->ExData->GetAmountRate() : v;
        r.Line->ExData->SetAmountRate(rate);
        ++changed;
    }
    return changed;
}

}  // namespace qv::tools::editing
