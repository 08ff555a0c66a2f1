/*
 * Turns a binary floating-point value into its complete decimal expansion and builds the text
 * forms from those digits. exactDecimal yields a TDecimal, roundDigits cuts it once to the wanted
 * length, and the general, fixed and scientific writers then lay the digits out as text. Since
 * rounding sees the exact value, no binary error is added on the way. NaN and infinity have no
 * digits, so the overloads that take a double ask specialText first; whoever calls exactDecimal
 * directly must do the same.
 */
#include "platform/rtl/decimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qv::rtl::detail {

namespace {

// Fills the digits and exponent of d from a fixed text "ddd.ddd" of its magnitude.
void readFixedDigits(TDecimal& d, const char* p, const char* end) {
    // "120.5" gives digits "1205" with exponent 3, and "0.0012" gives "12" with exponent -2. Zeros
    // after the point are counted only until the first nonzero digit; in "1.05" the zero is a
    // digit like the others.
    int integerCount = 0;
    bool leading = true;
    int leadingFractionZeros = 0;
    for (; p < end && *p != '.'; ++p) {
        if (leading && *p == '0') continue;
        leading = false;
        d.digits.push_back(*p);
        ++integerCount;
    }
    if (p < end) ++p;  // '.'
    for (; p < end; ++p) {
        if (leading && *p == '0') {
            ++leadingFractionZeros;
            continue;
        }
        leading = false;
        d.digits.push_back(*p);
    }
    d.exponent = integerCount > 0 ? integerCount : -leadingFractionZeros;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

}  // namespace

TDecimal exactDecimal(double value) {
    TDecimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return d;

    // value = m * 2^e2; a binary fraction of k bits has exactly k decimal fraction digits.
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    // The sign bit is clear in the magnitude, so the shift leaves the exponent field alone. Field
    // 0 marks a subnormal number, which has no implicit leading bit and keeps the exponent -1074.
    const int field = int(bits >> 52);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    int e2 = -1074;
    if (field != 0) {
        m |= uint64_t(1) << 52;
        e2 = field - 1075;
    }
    int fractionDigitCount = 0;
    // Each trailing zero bit of m shortens the fraction. 0.75 is 3 * 2^51 * 2^-53, so 53 - 51 = 2
    // digits are asked for. With exactly this count to_chars has nothing to round.
    if (e2 < 0) fractionDigitCount = std::max(0, -e2 - std::countr_zero(m));

    char buffer[1200];  // 309 integer digits or "0." and 1074 fraction digits at most
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::fixed, fractionDigitCount);
    readFixedDigits(d, buffer, result.ptr);
    return d;
}

TDecimal exactDecimal(long double value) {
    TDecimal d;
    d.negative = std::signbit(value);
    const long double magnitude = std::fabs(value);
    if (magnitude == 0) return d;
    // value = m * 2^e2 with a mantissa of the type's digits; its binary fraction of k bits has
    // exactly k decimal fraction digits.
    int e = 0;
    // frexp gives a fraction from 0.5 up to but not including 1; scaled by 2^kBits it is a whole
    // number, the mantissa. This works for whatever width long double has, where reading the bits
    // would depend on the layout.
    const long double fraction = std::frexp(magnitude, &e);
    constexpr int kBits = std::numeric_limits<long double>::digits;
    const int e2 = e - kBits;
    int fractionDigitCount = 0;
    if (e2 < 0) {
        // Trailing zero bits of the mantissa shorten the fraction.
        long double m = std::ldexp(fraction, kBits);
        int zeros = 0;
        // Halving a whole even number is exact, so the count is reliable. m is not zero, so the
        // loop ends at its lowest set bit.
        while (zeros < kBits && std::fmod(m, 2.0L) == 0) {
            m /= 2;
            ++zeros;
        }
        fractionDigitCount = std::max(0, -e2 - zeros);
    }
    // Integer digits: at most about 4933; fraction digits as counted.
    std::vector<char> buffer(size_t(fractionDigitCount) + 5000);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed, fractionDigitCount);
    readFixedDigits(d, buffer.data(), result.ptr);
    return d;
}

// Looks at the first dropped digit alone, which suffices because the digits are exact. A carry
// runs through nines: 9.99 cut to two digits empties "99", becomes "1" and raises the exponent
// from 1 to 2, which is 10. With count 0, 0.7 becomes 1 and 0.4 becomes zero. A negative count
// means the value is below a tenth of the last place and gives zero.
void roundDigits(TDecimal& d, int count) {
    if (count >= int(d.digits.size())) return;
    if (count < 0) {
        d.digits.clear();
    } else {
        const bool up = d.digits[size_t(count)] >= '5';
        d.digits.resize(size_t(count));
        if (up) {
            while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
            if (d.digits.empty()) {
                d.digits = "1";
                ++d.exponent;
            } else {
                ++d.digits.back();
            }
        }
        while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    }
    // Keeps the rule that zero has exponent 0.
    if (d.digits.empty()) d.exponent = 0;
}

const char* specialText(double value) { return specialText(static_cast<long double>(value)); }

const char* specialText(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    return "";
}

std::string integerDigits(const TDecimal& d) {
    if (d.exponent <= 0) return std::string();
    // Digits beyond the point are cut, not rounded, and missing ones are filled with zeros: "12"
    // with exponent 4 gives "1200".
    std::string out = d.digits.substr(0, size_t(d.exponent));
    out.resize(size_t(d.exponent), '0');
    return out;
}

std::string fractionDigits(const TDecimal& d, int decimals) {
    std::string out;
    if (decimals <= 0) return out;
    out.reserve(size_t(decimals));
    for (int i = 0; i < decimals; ++i) {
        // Negative for zeros that follow the point directly: 0.0012 has exponent -2, so its first
        // two places are '0' and the third takes digit 0. Nothing is rounded here; callers round
        // first.
        const int index = d.exponent + i;  // digit index of 10^-(i+1)
        out.push_back(index >= 0 && index < int(d.digits.size()) ? d.digits[size_t(index)] : '0');
    }
    return out;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // The count of digits still to come decides, so groups are formed from the right:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string generalText(double value, int precision) {
    if (*specialText(value)) return specialText(value);
    return generalText(exactDecimal(value), precision);
}

std::string generalText(TDecimal d, int precision, int ALowestFixed) {
    // Rounding comes before the choice of form because it can raise the exponent: 999.6 at
    // precision 3 becomes 1000 and is written as "1E3".
    roundSignificant(d, precision);
    if (d.isZero()) return "0";
    std::string out = d.negative ? "-" : "";
    const int x = d.exponent - 1;  // exponent of the first digit
    if (x >= precision || x < ALowestFixed) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        out += "E" + std::to_string(x);
        return out;
    }
    if (d.exponent <= 0) {
        // 0.00001 has exponent -4, so four zeros follow the point before the digit. Its first
        // digit stands at -5, the last place still written fixed by default; 0.000001 becomes
        // "1E-6".
        out += "0." + std::string(size_t(-d.exponent), '0') + d.digits;
        return out;
    }
    out += integerDigits(d);
    if (int(d.digits.size()) > d.exponent) out += "." + d.digits.substr(size_t(d.exponent));
    return out;
}

std::string fixedText(double value, int decimals, bool thousands) {
    if (*specialText(value)) return specialText(value);
    return fixedText(exactDecimal(value), decimals, thousands);
}

std::string fixedText(TDecimal d, int decimals, bool thousands) {
    // 1234.567 with two decimals keeps 4 + 2 = 6 digits and, with thousands, gives "1,234.57".
    roundDecimals(d, decimals);
    std::string integer = integerDigits(d);
    if (integer.empty()) integer = "0";
    // A value that rounds to zero shows no sign: "-0.00" means nothing to a reader.
    std::string out = d.negative && !d.isZero() ? "-" : "";
    out += thousands ? groupThousands(integer) : integer;
    if (decimals > 0) out += "." + fractionDigits(d, decimals);
    return out;
}

std::string scientificText(double value, int precision, int expDigits) {
    if (*specialText(value)) return specialText(value);
    return scientificText(exactDecimal(value), precision, expDigits);
}

std::string scientificText(TDecimal d, int precision, int expDigits) {
    roundSignificant(d, precision);
    std::string mantissa = d.digits;
    // The rounded digits have lost their trailing zeros, so they are filled up to the precision
    // again. For zero this supplies all the digits, including the one that mantissa[0] reads.
    mantissa.resize(size_t(std::max(precision, 1)), '0');
    // Read after the rounding: 9.996 at three digits has become 10 and is written with exponent 1.
    const int x = d.isZero() ? 0 : d.exponent - 1;
    std::string out = d.negative && !d.isZero() ? "-" : "";
    out.push_back(mantissa[0]);
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    std::string exp = std::to_string(std::abs(x));
    if (int(exp.size()) < expDigits) exp.insert(0, size_t(expDigits) - exp.size(), '0');
    out += (x < 0 ? "E-" : "E+") + exp;
    return out;
}

}  // namespace qv::rtl::detail
