#pragma once
// The unit table a first start works with: the decimals that GB 50854-2013 gives the
// quantities of bills (three for t; two for m, m2, m3 and kg; none for items counted in
// natural units such as 个, 项, 台, 套, 樘), one row per unit that converts to itself, so that
// the table rounds quantities and changes no conversion.

#include <QList>

namespace qv::app {

struct TUnitExchangeRate;

QList<TUnitExchangeRate> NationalUnitDecimals();

}  // namespace qv::app
