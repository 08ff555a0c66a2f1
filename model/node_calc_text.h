#pragma once
// The calculation's value traffic goes through text (fee values, stored step values, values put
// into formulas): this is what a number becomes on that way and back, without making the text
// where that changes nothing.

namespace qv::model {

// What AValue becomes through rtl::FloatToStr and back (0 for NaN and infinities).
double CalcValueThroughText(double AValue);

}  // namespace qv::model
