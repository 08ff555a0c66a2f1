#pragma once
// The take of a cloud material price ("Tesmor云查询") as the market price of a resource line,
// without widgets: the unit conversion records, the question for units that do not match, and
// the line that receives the price under the one-price rule.

#include <QList>
#include <QString>
#include <functional>

namespace qv::app {
struct TUnitExchangeRate;
}
namespace qv::model {
class TBasicItem;
}

namespace qv::project_window {
struct TBasicEditContext;
}

namespace qv::project_window::cloud_panels {

// The price in the line's unit: the same unit as it is; otherwise every matching record in
// order (from the row's unit to the line's divides, the reverse multiplies; the last decides).
// False when no record matched.
bool ConvertMaterialPrice(double APrice, const QString& ARowUnit, const QString& AItemUnit,
                          const QList<app::TUnitExchangeRate>& ARates, double& AResult);

struct TCloudPriceTake {
    bool Changed = false;
    model::TBasicItem* Target = nullptr;
    QString Error;
};
// APriceText of a result row (0 when no number) taken for AItem: nothing when it equals the
// line's market price; AAsk ("单位不一致，确定使用这个价格") decides for units without a
// record. The price lands on the line GetPricedBasicItem names.
TCloudPriceTake TakeCloudMaterialPrice(const TBasicEditContext& AContext, model::TBasicItem* AItem,
                                       const QString& APriceText, const QString& ARowUnit,
                                       const QList<app::TUnitExchangeRate>& ARates,
                                       const std::function<bool(const QString&)>& AAsk);

}  // namespace qv::project_window::cloud_panels
