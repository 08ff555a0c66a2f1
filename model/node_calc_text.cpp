#include "model/node_calc_text.h"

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

// The decimal exponent e of a in [1e-8, 1e15), 10^e <= a roughly (as index e + 8): from the
// binary exponent, then one step each way. A wrong guess only makes a proof below fail.
[[gnu::always_inline]] inline int DecimalIndex(double a) {
    const int e2 = int((std::bit_cast<uint64_t>(a) >> 52) & 0x7ff) - 1023;
    // floor(e2 · log10 2) for the binary exponents of the range.
    int i = ((e2 * 78913) >> 18) + 8;
    i = i < 0 ? 0 : i > 22 ? 22 : i;
    if (i < 22 && a >= kFloor[i + 1])
        ++i;
    else if (i > 0 && a < kFloor[i])
        --i;
    return i;
}

// std::nearbyint in the default rounding mode, without the library call: below 2^52 adding
// 2^52 to the magnitude lands where the doubles are the whole numbers, so the sum rounds to
// the nearest one (ties to even) and taking 2^52 off again is exact; from 2^52 on every
// double is whole. Rounding to nearest is the same on both sides of zero.
[[gnu::always_inline]] inline double NearestWhole(double x) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double a = std::fabs(x);
    return a < kTwo52 ? std::copysign((a + kTwo52) - kTwo52, x) : x;  // NaN as it is
}

enum TShort { shNone, shExact, shNear };

// The 15-digit text of AValue as k·10^-p, found without writing it; shNone says nothing.
// shExact: k / 10^p == AValue for an integer k below 10^15 and an exact power. k / 10^p is
// correctly rounded, so k·10^-p is a decimal of at most 15 digits that reads back as
// AValue, and it is also the 15-digit rounding of AValue: a double lies within half a unit
// of its last place of it, far closer than half a step of the 15-digit grid.
// shNear: k has 15 digits and AValue·10^p lies within 0.4 of k (the fused product is exact
// before its one rounding): k is then the rounding of AValue to 15 digits, no tie near, and
// the text reads back as k / 10^p.
[[gnu::always_inline]] inline TShort ShortDecimal(double AValue, double& AK, int& APlaces) {
    const double a = std::fabs(AValue);
    if (!(a >= 1e-8 && a < 1e15))
        return shNone;
    APlaces = 22 - DecimalIndex(a);  // 14 - e
    const double scale = kPow10[APlaces];
    AK = NearestWhole(AValue * scale);
    const double k = std::fabs(AK);
    if (!(k < 1e15))
        return shNone;
    // E = AValue·10^p − k, rounded once. k / 10^p rounds to AValue exactly when |E| is below
    // half an ulp of AValue scaled by 10^p (an exact double: a power of two times 10^p), which
    // answers without a division on the way. Rounding is monotonic, so a rounded |E| below the
    // bound proves the exact one below it, and one above proves it above. A bound met exactly,
    // and a power of two (whose lower neighbour is only a quarter ulp away), take the division.
    const double error = std::fma(AValue, scale, -AK);
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    if (bits & 0xfffffffffffffull) {
        const double bound = scale * std::bit_cast<double>(((bits >> 52) - 53) << 52);
        const double e = std::fabs(error);
        if (e < bound)
            return shExact;
        if (e > bound)
            return k > 1e14 && e < 0.4 ? shNear : shNone;
    }
    if (AK / scale == AValue)
        return shExact;
    return k > 1e14 && std::fabs(error) < 0.4 ? shNear : shNone;
}

}  // namespace

// Both run for every value a formula reads: where the processor has fused multiply-add the
// test above takes one instruction (the file is built without contracting other operations
// into it, so every other rounding stays as written).
#define QV_FMA_CLONES __attribute__((target_clones("fma", "default")))

// A double whose shortest form has at most 15 significant digits reads back as itself.
QV_FMA_CLONES double CalcValueThroughText(double AValue) {
    if (AValue == 0)
        return 0;
    double k = 0;
    int places = 0;
    switch (ShortDecimal(AValue, k, places)) {
    case shExact:
        return AValue;
    case shNear:
        return k / kPow10[places];
    case shNone:
        break;
    }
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

QV_FMA_CLONES QString CalcValueText(double AValue) {
    double k = 0;
    int places = 0;
    // Below 1e-5 the text takes the exponent form: that stays with the library.
    if (AValue == 0 || std::fabs(AValue) < 1e-5 || ShortDecimal(AValue, k, places) == shNone)
        return rtl::FloatToStr(AValue);
    char digits[24];  // most significant first
    const int count = int(std::to_chars(digits, digits + sizeof digits, uint64_t(std::fabs(k))).ptr - digits);
    // The proven decimal is digits·10^-places; trailing zeros of the fraction go.
    int zeros = 0;
    while (zeros < places && zeros < count && digits[count - 1 - zeros] == '0')
        ++zeros;
    const int fraction = places - zeros;     // fraction digits written
    const int whole = count - places;        // integer digits, none when not positive
    const int size = (k < 0) + (whole > 0 ? whole : 1) + (fraction > 0 ? 1 + fraction : 0);
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    if (k < 0)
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
