#include "model/node_calc_text.h"

#include "platform/rtl/rtl.h"

#include <charconv>
#include <cmath>

namespace qv::model {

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
    return rtl::StrToFloatDef(rtl::FloatToStr(AValue), 0);
}

}  // namespace qv::model
