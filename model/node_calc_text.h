#pragma once
// Number-to-text for the calculation's value traffic (fee values, stored step values, values
// put into formulas). The text is exactly what the runtime library's FloatToStr writes (15
// significant digits, "." always, E notation outside its range); most values of a costing
// have a short decimal form, and those are written without the library's exact expansion.

#include <QString>

namespace qv::model {

QString CalcValueText(double AValue);

// What a value becomes on its way through that text and back (0 for NaN and infinities),
// without the text where that changes nothing.
double CalcValueThroughText(double AValue);

}  // namespace qv::model
