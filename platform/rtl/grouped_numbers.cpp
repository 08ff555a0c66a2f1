/*
 * Strips the commas in one scan of the whole part, then lets TryStrToFloat judge what is left, so
 * fractions and exponents follow its grammar.
 */
#include "platform/rtl/grouped_numbers.h"

#include "platform/rtl/rtl.h"

namespace qv::rtl {

bool UngroupNumberText(const QString& text, QString* plain) {
    const QString t = Trim(text);
    double ignored = 0;
    if (!t.contains(QLatin1Char(','))) {
        if (!TryStrToFloat(t, ignored)) return false;
        if (plain) *plain = t;
        return true;
    }
    qsizetype at = 0;
    QString out;
    if (at < t.size() && (t[at] == QLatin1Char('-') || t[at] == QLatin1Char('+'))) out += t[at++];
    // The whole part: 1 to 3 digits, then groups of "," and exactly three digits.
    int run = 0;
    bool grouped = false;
    auto figure = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    for (; at < t.size() && (figure(t[at]) || t[at] == QLatin1Char(',')); ++at) {
        if (t[at] == QLatin1Char(',')) {
            // run counts the digits since the last comma: zero rejects ",500" and "1,,234", while
            // "1234,567" fails because the first group holds four.
            if (run == 0 || (grouped && run != 3) || (!grouped && run > 3)) return false;
            grouped = true;
            run = 0;
            continue;
        }
        out += t[at];
        ++run;
    }
    // Checks the last group, which no comma closes. In "1.2,3" the scan stops at the point, so
    // grouped is still false.
    if (!grouped || run != 3) return false;
    out += t.mid(at);
    if (!TryStrToFloat(out, ignored)) return false;
    if (plain) *plain = out;
    return true;
}

bool TryStrToFloatGrouped(const QString& text, double& value) {
    QString plain;
    return UngroupNumberText(text, &plain) && TryStrToFloat(plain, value);
}

}  // namespace qv::rtl
