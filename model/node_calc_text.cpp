#include "model/node_calc_text.h"

#include "platform/rtl/rtl.h"

#include <charconv>
#include <cmath>

namespace qv::model {

namespace {

// Powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// True when a decimal of at most 15 significant digits reads back as AValue, shown without
// writing it: k / 10^p is correctly rounded for an integer k below 10^15 and an exact power,
// so k / 10^p == AValue proves that k·10^-p is such a decimal. False says nothing.
bool ShortDecimalProven(double AValue) {
    const double a = std::fabs(AValue);
    if (!(a >= 1e-8 && a < 1e15))
        return false;
    // The decimal exponent of a, 10^e <= a roughly: a wrong guess only makes the proof fail.
    static constexpr double kFloor[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
    int i = 22;
    while (i > 0 && a < kFloor[i])
        --i;
    const double scale = kPow10[22 - i];  // 10^(14 - e) with e = i - 8
    const double k = std::nearbyint(AValue * scale);
    return std::fabs(k) < 1e15 && k / scale == AValue;
}

}  // namespace

// A double whose shortest form has at most 15 significant digits reads back as itself.
double CalcValueThroughText(double AValue) {
    if (AValue == 0)
        return 0;
    if (ShortDecimalProven(AValue))
        return AValue;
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

}  // namespace qv::model
