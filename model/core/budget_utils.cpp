/*
 * Rounds numbers and cuts, compares and cleans texts without keeping any state between calls.
 * Number tests, text replacement, GUIDs and rounding to 0 to 18 places go to the rtl routines.
 * Splitting is one template behind two list types, so both give the same parts.
 */
#include "model/core/budget_utils.h"

#include "model/core/the_string_list.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"

namespace qv::model {

namespace {
template <class List>
void splitInto(const QString& text, List& parts, const QString& separator) {
    // A separator of any other length than one character never matches.
    const bool canMatch = separator.size() == 1;
    const QChar sep = canMatch ? separator.at(0) : QChar();
    QString part;
    for (const QChar c : text) {
        if (canMatch && c == sep) {
            parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    // "a,,b," split at "," gives "a", "" and "b": the inner empty part stays, the trailing one is
    // dropped. An empty text gives no parts.
    if (!part.isEmpty())
        parts.append(part);
}

QString withoutBlanks(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : rtl::Trim(text))
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            result.append(c);
    return result;
}
}  // namespace

double RoundFloat(int decimals, double x) {
    if (decimals == -1)
        return x;
    // Shown and printed figures round through the same routine.
    if (decimals >= 0 && decimals <= 18)
        return rtl::RoundHalfUp(decimals, x);
    // Reached for negative decimals other than -1, or above 18. With decimals -2, 1260 scales to
    // 12.6, becomes 13.1 with the half, is cut to 13 and returns as 1300. The sign is put back
    // last, so halves round away from zero.
    const double a = std::fabs(x) + 1e-10;
    const double scaled = a * rtl::PowerOfTen(decimals) + 0.5;
    // The negated test below is also true for NaN, which therefore stays NaN instead of reaching
    // the truncation.
    double result;
    // A value beyond the 64-bit integer range cannot be truncated: keep the magnitude.
    if (!(scaled < 9.2e18))
        result = a;
    else
        result = std::trunc(scaled) * rtl::PowerOfTen(-decimals);
    return x < 0 ? -result : result;
}

bool IsFloatStr(const QString& text) { return rtl::IsFloatStr(text); }

void SplitString(const QString& text, TtheStringList& list, const QString& separator) {
    QStringList parts;
    splitInto(text, parts, separator);
    list.Assign(parts);
}

// The list is emptied before text is read, so text must not refer to one of its own elements.
void SplitString(const QString& text, QStringList& list, const QString& separator) {
    list.clear();
    splitInto(text, list, separator);
}

QString ExtractBetween(const QString& text, QChar openChar, QChar closeChar) {
    QString result;
    bool inside = false;
    for (const QChar c : text) {
        // The opening test comes first: when both characters are the same, none of them ends the
        // scan. Without a closing character the rest of the text is returned.
        if (c == openChar)
            inside = true;
        else if (c == closeChar)
            break;
        else if (inside)
            result.append(c);
    }
    return result;
}

bool SameTextNoBlanks(const QString& a, const QString& b) {
    return rtl::SameText(withoutBlanks(a), withoutBlanks(b));
}

QString TrimLeadingZeros(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    // "007" gives "7", "000" and "" give "0", and "0.50" gives ".50", since the zero before the
    // point goes too.
    return i == text.size() ? QStringLiteral("0") : text.mid(i);
}

QString ReplaceAllText(const QString& text, const QString& pattern, const QString& replacement) {
    return rtl::StringReplace(text, pattern, replacement, true, true);
}

QString NewGuidString() { return rtl::NewGuidString(); }

}  // namespace qv::model
