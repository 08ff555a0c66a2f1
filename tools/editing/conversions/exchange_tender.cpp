#include "tools/editing/conversions/exchange_tender.h"

#include "app/system/client_system.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"

namespace qv::tools::editing {

double SuggestedUnitAmount(const QList<app::TUnitExchangeRate>& ARates, const QString& first,
                           const QString& second) {
    for (const app::TUnitExchangeRate& r : ARates) {
        if (r.unita == second && r.unitb == first)
            return r.rate == 0 ? 0 : 1 / r.rate;
        if (r.unita == first && r.unitb == second)
            return r.rate;
    }
    return 0;
}

bool ReciprocalText(QString& AText) {
    double x = 0;
    if (!rtl::TryStrToFloat(rtl::Trim(AText), x) || x == 0)
        return false;
    AText = rtl::FormatFloat(QStringLiteral("0.00000"), 1 / x);
    return true;
}

double ExchangeAmountOf(const QString& AText) { return NumberOr(AText, 1); }

bool ReplacementRate(const QString& AAmountText, double& ARate) {
    const double amount = ExchangeAmountOf(AAmountText);
    if (amount == 0)
        return false;
    ARate = 1 / amount;
    return true;
}

}  // namespace qv::tools::editing
