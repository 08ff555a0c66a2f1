#pragma once
// Exact decimal digits of a double and their rounding, the ground of every number-to-text
// routine here. Internal to the runtime library.

#include <string>

namespace qv::rtl::detail {

// |value| = 0.digits * 10^exponent; digits has no leading or trailing zeros and is empty for
// zero (exponent 0 then).
struct TDecimal {
    std::string digits;
    int exponent = 0;
    bool negative = false;
    bool isZero() const { return digits.empty(); }
};

// The exact decimal expansion of a finite double, or of a finite extended value.
TDecimal exactDecimal(double value);
TDecimal exactDecimal(long double value);
// Keeps `count` leading digits, rounding half away from zero on the exact value.
void roundDigits(TDecimal& d, int count);
inline void roundSignificant(TDecimal& d, int digits) { roundDigits(d, digits); }
inline void roundDecimals(TDecimal& d, int decimals) { roundDigits(d, d.exponent + decimals); }

// "NAN", "INF", "-INF" for values that have no digits, else empty.
const char* specialText(double value);
const char* specialText(long double value);

// Digits of the integer part ("" for zero) and the fraction padded or cut to `decimals`.
std::string integerDigits(const TDecimal& d);
std::string fractionDigits(const TDecimal& d, int decimals);

// Inserts "," between groups of three digits.
std::string groupThousands(const std::string& digits);

// General format: fixed unless the exponent is >= precision or < -5; no trailing zeros.
std::string generalText(double value, int precision);
// Scientific from a first digit below 10^ALowestFixed on (and at 10^precision and above).
std::string generalText(TDecimal d, int precision, int ALowestFixed = -5);
// Fixed decimals, optionally with thousands separators.
std::string fixedText(double value, int decimals, bool thousands);
std::string fixedText(TDecimal d, int decimals, bool thousands);
// d.ddd...E+ddd with `precision` significant digits and at least `expDigits` exponent digits.
std::string scientificText(double value, int precision, int expDigits);
std::string scientificText(TDecimal d, int precision, int expDigits);

}  // namespace qv::rtl::detail
