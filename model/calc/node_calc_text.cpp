#include "model/calc/node_calc_text.h"

#include "platform/rtl/rtl.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qv::model {

namespace {

// Powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^(i - 8) for i = 0 .. 22, as the nearest doubles.
constexpr double kFloor[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,
                             1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};

// The binary exponents of the range [1e-8, 1e15).
constexpr int kMinExponent = -27, kMaxExponent = 49;

// For each binary exponent e2 of the range, i = floor(e2 · log10 2) + 8 (an index of kFloor,
// up to 22): 10^(i - 8) <= 2^e2, so a value of that exponent lies at or above kFloor[i] (the
// nearest double to a power of ten at or below 2^e2 is at or below it) and below
// kFloor[i + 2]: its decimal index is i, or i + 1 from kFloor[i + 1] on. Places holds
// 22 - i and 22 - (i + 1), the decimal places that give a value of 15 digits.
struct TDecimalGuess {
    double Next[kMaxExponent - kMinExponent + 1];  // kFloor[i + 1]; none above 22
    uint8_t Places[kMaxExponent - kMinExponent + 1][2];
};
constexpr TDecimalGuess MakeDecimalGuess() {
    TDecimalGuess g{};
    for (int e2 = kMinExponent; e2 <= kMaxExponent; ++e2) {
        int i = ((e2 * 78913) >> 18) + 8;
        i = i < 0 ? 0 : i > 22 ? 22 : i;
        g.Next[e2 - kMinExponent] = i < 22 ? kFloor[i + 1] : __builtin_inf();
        g.Places[e2 - kMinExponent][0] = uint8_t(22 - i);
        g.Places[e2 - kMinExponent][1] = uint8_t(i < 22 ? 21 - i : 0);
    }
    return g;
}
constexpr TDecimalGuess kDecimalGuess = MakeDecimalGuess();

// The range [1e-8, 1e15) as the bits of the magnitudes: one unsigned comparison (NaN and the
// infinities lie above it).
constexpr uint64_t kLowBits = std::bit_cast<uint64_t>(1e-8), kHighBits = std::bit_cast<uint64_t>(1e15);

enum TShort { shNone, shExact, shNear };

// The 15-digit text of AValue as ±k·10^-p, found without writing it (k the magnitude);
// shNone says nothing.
// shExact: k / 10^p == |AValue| for an integer k below 10^15 and an exact power. k / 10^p is
// correctly rounded, so k·10^-p is a decimal of at most 15 digits that reads back as
// |AValue|, and it is also the 15-digit rounding of it: a double lies within half a unit of
// its last place of it, far closer than half a step of the 15-digit grid.
// shNear: k has 15 digits and |AValue|·10^p lies within 0.4 of k (the fused product is exact
// before its one rounding): k is then the rounding of |AValue| to 15 digits, no tie near, and
// the text reads back as k / 10^p.
// Rounding to nearest is the same on both sides of zero, so the sign of AValue goes with k.
[[gnu::always_inline]] inline TShort ShortDecimal(double AValue, double& AK, int& APlaces) {
    const uint64_t bits = std::bit_cast<uint64_t>(AValue) & ~(uint64_t(1) << 63);
    if (bits - kLowBits >= kHighBits - kLowBits)
        return shNone;
    const double a = std::bit_cast<double>(bits);
    // The decimal exponent e of a, 10^e <= a, from its binary exponent and one comparison; a
    // wrong answer would only make a proof below fail.
    const int e2 = int(bits >> 52) - 1023 - kMinExponent;
    APlaces = kDecimalGuess.Places[e2][a >= kDecimalGuess.Next[e2]];  // 14 - e
    const double scale = kPow10[APlaces];
    // The magnitude rounded to a whole number: a·10^p lies below 10^15 < 2^52, where adding
    // 2^52 lands where the doubles are the whole numbers (the sum rounds to the nearest one,
    // ties to even, as std::nearbyint in the default rounding mode) and taking 2^52 off again
    // is exact.
    constexpr double kTwo52 = 4503599627370496.0;
    const double k = (a * scale + kTwo52) - kTwo52;
    AK = k;
    if (!(k < 1e15))
        return shNone;
    // E = a·10^p − k, rounded once. k / 10^p rounds to a exactly when |E| is below half an
    // ulp of a scaled by 10^p (an exact double: a power of two times 10^p), which answers
    // without a division on the way. Rounding is monotonic, so a rounded |E| below the bound
    // proves the exact one below it, and one above proves it above. A bound met exactly, and
    // a power of two (whose lower neighbour is only a quarter ulp away), take the division.
    const double e = std::fabs(std::fma(a, scale, -k));
    if (bits & 0xfffffffffffffull) {
        const double bound = scale * std::bit_cast<double>(((bits >> 52) - 53) << 52);
        if (e < bound)
            return shExact;
        if (e > bound)
            return k > 1e14 && e < 0.4 ? shNear : shNone;
    }
    if (k / scale == a)
        return shExact;
    return k > 1e14 && e < 0.4 ? shNear : shNone;
}

}  // namespace

// Both run for every value a formula reads: where the processor has fused multiply-add the
// test above takes one instruction (the file is built without contracting other operations
// into it, so every other rounding stays as written).
#define QV_FMA_CLONES __attribute__((target_clones("fma", "default")))

namespace {

// CalcValueThroughText where ShortDecimal says nothing.
[[gnu::noinline]] double ThroughTextSlowly(double AValue) {
    if (AValue == 0)  // outside the range of ShortDecimal
        return 0;
    if (std::isfinite(AValue)) {
        char buffer[40];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, AValue,
                                     std::chars_format::scientific);
        int digits = 0;
        for (const char* p = buffer; p < r.ptr && *p != 'e'; ++p)
            digits += *p >= '0' && *p <= '9';
        if (digits <= 15)
            return AValue;
    }
    return rtl::StrToFloatDef(rtl::FloatToStr(AValue), 0);
}

// A double whose shortest form has at most 15 significant digits reads back as itself.
[[gnu::always_inline]] inline double ThroughText(double AValue) {
    double k = 0;
    int places = 0;
    switch (ShortDecimal(AValue, k, places)) {
    case shExact:
        return AValue;
    case shNear:
        return std::copysign(k, AValue) / kPow10[places];
    case shNone:
        break;
    }
    return ThroughTextSlowly(AValue);
}

}  // namespace

QV_FMA_CLONES double CalcValueThroughText(double AValue) { return ThroughText(AValue); }

QV_FMA_CLONES QString CalcValueText(double AValue) {
    double k = 0;
    int places = 0;
    // Below 1e-5 the text takes the exponent form: that stays with the library.
    if (AValue == 0 || std::fabs(AValue) < 1e-5 || ShortDecimal(AValue, k, places) == shNone)
        return rtl::FloatToStr(AValue);
    char digits[24];  // most significant first
    const int count = int(std::to_chars(digits, digits + sizeof digits, uint64_t(k)).ptr - digits);
    // The proven decimal is digits·10^-places; trailing zeros of the fraction go.
    int zeros = 0;
    while (zeros < places && zeros < count && digits[count - 1 - zeros] == '0')
        ++zeros;
    const int fraction = places - zeros;     // fraction digits written
    const int whole = count - places;        // integer digits, none when not positive
    const bool negative = AValue < 0;
    const int size = negative + (whole > 0 ? whole : 1) + (fraction > 0 ? 1 + fraction : 0);
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    if (negative)
        *out++ = u'-';
    if (whole > 0) {
        for (int i = 0; i < whole; ++i)
            *out++ = QLatin1Char(digits[i]);
    } else {
        *out++ = u'0';
    }
    if (fraction > 0) {
        *out++ = u'.';
        // Leading zeros of a fraction longer than the digits, then the digits after the point.
        for (int i = 0; i < -whole; ++i)
            *out++ = u'0';
        for (int i = whole > 0 ? whole : 0; i < count - zeros; ++i)
            *out++ = QLatin1Char(digits[i]);
    }
    return text;
}

double CalcTextValue(QStringView AText) {
    // -?d+(.d+)? with at most 15 digits: the integer k of its digits and 10^p are exact, so
    // k / 10^p is the correctly rounded value, as the library's reading gives it.
    const qsizetype size = AText.size();
    qsizetype i = 0;
    const bool negative = size > 0 && AText[0] == u'-';
    if (negative)
        ++i;
    uint64_t k = 0;
    int digits = 0, places = 0;
    bool point = false, plain = i < size;
    for (; i < size && plain; ++i) {
        const char16_t c = AText[i].unicode();
        if (c >= u'0' && c <= u'9') {
            k = k * 10 + (c - u'0');
            ++digits;
            places += point;
        } else if (c == u'.' && !point && digits > 0) {
            point = true;
        } else {
            plain = false;
        }
    }
    if (!plain || digits > 15 || (point && places == 0))
        return rtl::StrToFloatDef(QString::fromRawData(AText.data(), AText.size()), 0);
    const double v = places ? double(k) / kPow10[places] : double(k);
    return negative ? -v : v;
}

}  // namespace qv::model
