#include "price_assistant/material_json.h"

#include "model/interfaces/basic_interfaces.h"
#include "platform/rtl/rtl.h"
#include "platform/text/json_writer.h"

#include <cmath>

namespace qv::kalvex {

int MaterialTypeOfAttrib(int AAttrib) {
    switch (AAttrib) {
    case 10: return 1;
    case 11: return 2;
    case 12: return 3;
    case 13: return 4;
    case 14: return 5;
    case 0: return 6;
    default: return 1;
    }
}

bool OfferedInList(model::IBasicItem* AItem) {
    return AItem && AItem->GetAmount() != 0 && AItem->GetOrigin() != 2 && !AItem->GetHasZanguItem();
}

QString NumberText(double AValue) { return std::isfinite(AValue) ? rtl::FloatToStr(AValue) : QStringLiteral("0"); }

void FillMaterialJson(text::TJsonWriter& w, model::IBasicItem& I, int AMaterialID, int ATaxMethod) {
    w.BeginObject();
    w.AddNumber(u"MaterialID", QString::number(AMaterialID));
    w.AddNumber(u"NormDBID", u"10001");
    w.Add(u"Code", I.GetCode());
    w.Add(u"Name", I.GetName());
    w.Add(u"Spec", I.GetSpecName());
    w.Add(u"Unit", I.GetUnits());
    w.AddNumber(u"BudgetRate", NumberText(I.GetBudgetPrice()));
    w.AddNumber(u"MarketRate", NumberText(I.GetNewPrice()));
    w.AddNumber(u"OrgRate", NumberText(I.GetPrice()));
    w.AddBool(u"IsOwnerSupply", I.GetJGAmount() != 0);
    w.AddBool(u"CanModifyResRate", !(I.GetOrigin() == 2 || I.GetSplit()));
    w.AddNumber(u"MaterialType", QString::number(MaterialTypeOfAttrib(I.GetAttrib())));
    w.Add(u"Region", kRegion);
    w.AddNumber(u"Quantity", NumberText(I.GetAmount()));
    w.AddNumber(u"ResSource", I.GetAttrib() == 13 ? u"4" : u"1");
    if (ATaxMethod == 1) {
        w.AddNumber(u"MarketTaxRate", NumberText(I.GetD_dj()));
        w.AddNumber(u"MarketPreTaxRate", NumberText(I.GetNewPrice()));
        w.AddNumber(u"TaxRatio", NumberText(I.GetTaxRate()));
        w.AddNumber(u"BudgetTaxRate", NumberText(I.GetPrice()));
    }
    w.EndObject();
}

}  // namespace qv::kalvex
