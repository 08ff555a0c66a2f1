#pragma once
// The unit conversion question without its widgets: the amount the unit rate table suggests,
// the reciprocal of "倒数" and how the amount text is read.

#include <QList>
#include <QString>

namespace qv::app {
struct TUnitExchangeRate;
}

namespace qv::tools::editing {

// How many second units make one first unit by the first matching entry of the table (in
// either direction, units compared exactly); 0 when none matches.
double SuggestedUnitAmount(const QList<app::TUnitExchangeRate>& ARates, const QString& AFirstUnit,
                           const QString& ASecondUnit);
// "倒数": 1 ÷ x as "0.00000"; false (the text unchanged) when the text is no number or 0.
bool ReciprocalText(QString& AText);
// The amount: a text that is no number counts as 1.
double ExchangeAmountOf(const QString& AText);
// The rate of a replacement: 1 ÷ amount; false for an amount of 0.
bool ReplacementRate(const QString& AAmountText, double& ARate);

}  // namespace qv::tools::editing
