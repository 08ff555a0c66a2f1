#include "model/node_calc_text.h"

#include "platform/rtl/rtl.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qv::model {

// When the shortest text that reads back as the double has at most 15 significant digits,
// rounding the exact value to 15 digits gives those same digits: the double lies within half
// a unit of its last place (normal doubles), far closer than half a step of the 15-digit grid. Longer
// forms (and NaN, infinities) take the library's own route.
QString CalcValueText(double AValue) {
    if (AValue == 0)
        return QStringLiteral("0");
    // Below the normal range the spacing of doubles is coarse, and the argument fails.
    if (!std::isfinite(AValue) || std::fabs(AValue) < std::numeric_limits<double>::min())
        return rtl::FloatToStr(AValue);
    char sci[32];
    const auto r = std::to_chars(sci, sci + sizeof sci, AValue, std::chars_format::scientific);
    // d[.ddd]e(+|-)xx
    const char* p = sci;
    const char* end = r.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[20];
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    if (count > 15)
        return rtl::FloatToStr(AValue);
    int x = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, x);  // exponent of the first digit
    while (count > 1 && digits[count - 1] == '0')
        --count;

    char out[40];
    int n = 0;
    if (negative)
        out[n++] = '-';
    if (x >= 15 || x < -5) {
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = '.';
            for (int i = 1; i < count; ++i)
                out[n++] = digits[i];
        }
        out[n++] = 'E';
        n = int(std::to_chars(out + n, out + sizeof out, x).ptr - out);
    } else if (x < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -x - 1; ++i)
            out[n++] = '0';
        for (int i = 0; i < count; ++i)
            out[n++] = digits[i];
    } else {
        for (int i = 0; i <= x; ++i)
            out[n++] = i < count ? digits[i] : '0';
        if (count > x + 1) {
            out[n++] = '.';
            for (int i = x + 1; i < count; ++i)
                out[n++] = digits[i];
        }
    }
    return QString::fromLatin1(out, n);
}

// A double whose shortest form has at most 15 significant digits reads back as itself.
double CalcValueThroughText(double AValue) {
    if (AValue == 0)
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
    return rtl::StrToFloatDef(CalcValueText(AValue), 0);
}

}  // namespace qv::model
