/*
 * Turns the price text of a cloud search row into a new market price for a resource line.
 * TakeCloudMaterialPrice parses the text, converts it through ConvertMaterialPrice and writes it
 * to the line GetPricedBasicItem returns. Every early return leaves Changed false, so a caller can
 * tell a refusal from a written price.
 */
#include "project_window/cloud/nrv_search_presenter.h"

#include "app/system/client_system.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/prices/basic_price_rules.h"

namespace qv::project_window::cloud_panels {

bool ConvertMaterialPrice(double APrice, const QString& ARowUnit, const QString& AItemUnit,
                          const QList<app::TUnitExchangeRate>& ARates, double& AResult) {
    if (ARowUnit == AItemUnit) {
        AResult = APrice;
        return true;
    }
    bool matched = false;
    for (const app::TUnitExchangeRate& r : ARates) {
        // Each record starts from APrice, so matches do not compound. With a rate of 4 a price of
        // 100 becomes 25 here and 400 in the reverse branch.
        if (r.unita == ARowUnit && r.unitb == AItemUnit && r.rate != 0) {
            AResult = APrice / r.rate;
            matched = true;
        } else if (r.unitb == ARowUnit && r.unita == AItemUnit) {
            AResult = APrice * r.rate;
            matched = true;
        }
    }
    return matched;
}

TCloudPriceTake TakeCloudMaterialPrice(const TBasicEditContext& AContext, model::TBasicItem* AItem,
                                       const QString& APriceText, const QString& ARowUnit,
                                       const QList<app::TUnitExchangeRate>& ARates,
                                       const std::function<bool(const QString&)>& AAsk) {
    TCloudPriceTake take;
    if (!AItem || AContext.ReadOnly)
        return take;
    const double price = rtl::StrToFloatDef(APriceText.trimmed(), 0);
    if (model::FloatEquals(price, AItem->NewPrice))
        return take;
    double value = price;
    if (!ConvertMaterialPrice(price, ARowUnit, AItem->Units, ARates, value)) {
        // A missing callback counts as a refusal. On consent the price is taken unconverted.
        if (!AAsk || !AAsk(QStringLiteral("单位不一致，确定使用这个价格")))
            return take;
        value = price;
    }
    try {
        take.Target = GetPricedBasicItem(AContext, AItem);
    } catch (const model::TBudgetException& e) {
        // The exception ends here as text for the caller to show; nothing has been written yet.
        take.Error = e.Message();
        return take;
    }
    if (!take.Target)
        return take;
    take.Target->SetNewPrice(value);
    take.Changed = true;
    return take;
}

}  // namespace qv::project_window::cloud_panels
