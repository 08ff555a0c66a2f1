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

}  // namespace qv::model
