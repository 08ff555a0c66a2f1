#pragma once
// The calculation's value traffic goes through text (fee values, stored step values, values put
// into formulas): this is what a number becomes on that way and back, without making the text
// where that changes nothing.

#include <QString>
#include <QStringView>

namespace qv::model {

// What AValue becomes through rtl::FloatToStr and back (0 for NaN and infinities).
double CalcValueThroughText(double AValue);

// rtl::FloatToStr(AValue), written straight from its digits where they are proven short.
QString CalcValueText(double AValue);

// rtl::StrToFloatDef(AText, 0), read straight where the text is a plain short decimal.
double CalcTextValue(QStringView AText);

}  // namespace qv::model
