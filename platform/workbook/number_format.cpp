/*
 * Turns the number-format codes of a workbook into display text by rewriting them as patterns for
 * the runtime library. A code is first split into sections, then scanned with quotes, escapes and
 * brackets kept apart, because a letter or semicolon inside them has no formatting meaning.
 * IsDateFormat decides the route: date codes are rewritten for FormatDateTime, others for
 * FormatFloat after the sign of the value has picked a section. Date values must already be day
 * numbers, so a stored serial has to pass through SerialToDateTime first. Nothing is kept between
 * calls.
 */
#include "platform/workbook/number_format.h"

#include "platform/rtl/rtl.h"

#include <cmath>

namespace qv::workbook {

// The codes that a file refers to by id without spelling them out. An id not listed gives an empty
// string, which the BIFF8 reader turns into General.
QString BuiltinNumberFormat(int id) {
    switch (id) {
        case 0: return QStringLiteral("General");
        case 1: return QStringLiteral("0");
        case 2: return QStringLiteral("0.00");
        case 3: return QStringLiteral("#,##0");
        case 4: return QStringLiteral("#,##0.00");
        case 9: return QStringLiteral("0%");
        case 10: return QStringLiteral("0.00%");
        case 11: return QStringLiteral("0.00E+00");
        case 12: return QStringLiteral("# ?/?");
        case 13: return QStringLiteral("# ?\?/?\?");
        case 14: return QStringLiteral("mm-dd-yy");
        case 15: return QStringLiteral("d-mmm-yy");
        case 16: return QStringLiteral("d-mmm");
        case 17: return QStringLiteral("mmm-yy");
        case 18: return QStringLiteral("h:mm AM/PM");
        case 19: return QStringLiteral("h:mm:ss AM/PM");
        case 20: return QStringLiteral("h:mm");
        case 21: return QStringLiteral("h:mm:ss");
        case 22: return QStringLiteral("m/d/yy h:mm");
        case 37: return QStringLiteral("#,##0 ;(#,##0)");
        case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
        case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
        case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
        case 45: return QStringLiteral("mm:ss");
        case 46: return QStringLiteral("[h]:mm:ss");
        case 47: return QStringLiteral("mmss.0");
        case 48: return QStringLiteral("##0.0E+0");
        case 49: return QStringLiteral("@");
        default: return QString();
    }
}

namespace {

// Calls `visit` for every character of the code outside quotes, escapes and brackets; a
// bracket's content goes to `bracket` whole.
template <typename Visit, typename Bracket>
void walkCode(const QString& code, Visit visit, Bracket bracket) {
    // For "[h]:mm" `bracket` gets "h" and `visit` gets ":", "m" and "m". A quote or bracket that
    // is not closed runs to the end of the code.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after any of these three is a literal, a width or a fill, so it is
            // stepped over unseen.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            bracket(code.mid(i + 1, (close < 0 ? code.size() : close) - i - 1));
            i = close < 0 ? code.size() : close;
        } else {
            visit(c);
        }
    }
}

// The code's sections split at ";" outside quotes and escapes.
QStringList sectionsOf(const QString& code) {
    // Starts with one empty section, so the result has at least one entry even for an empty code.
    QStringList out{QString()};
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            // Quotes and escapes are copied with their marks, since the later passes must still
            // recognise them: 0;"a;b" gives two sections, the second being "a;b" in its quotes.
            const qsizetype end = close < 0 ? code.size() : close + 1;
            out.back() += code.mid(i, end - i);
            i = end - 1;
        } else if (c == QLatin1Char('\\') && i + 1 < code.size()) {
            out.back() += code.mid(i, 2);
            ++i;
        } else if (c == QLatin1Char(';')) {
            out.append(QString());
        } else {
            out.back() += c;
        }
    }
    return out;
}

// These sections hold no digit pattern for FormatFloat; FormatNumberForDisplay prints the number
// with FloatToStr instead.
bool isGeneral(const QString& section) {
    return section.trimmed().isEmpty() ||
           section.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
           section.trimmed() == QLatin1String("@");
}

// A section rewritten for the runtime library's FormatFloat: brackets, spacing and fill
// dropped, escapes and literal characters quoted, percent applied by the caller.
QString toFloatPattern(const QString& section, bool* percent) {
    QString out;
    *percent = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? section.size() : close + 1;
            out += section.mid(i, end - i);
            // Closes a quote left open, so that the pattern ends outside a literal.
            if (close < 0) out += QLatin1Char('"');
            i = end - 1;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            out += QLatin1Char('"') + section.at(i + 1) + QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('_') && i + 1 < section.size()) {
            // The code asks for a gap as wide as the next character; one space stands in for it,
            // so "0_)" becomes a zero and a space.
            out += QLatin1Char(' ');
            ++i;
        } else if (c == QLatin1Char('*') && i + 1 < section.size()) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = section.indexOf(QLatin1Char(']'), i + 1);
            i = close < 0 ? section.size() : close;
        } else if (c == QLatin1Char('%')) {
            *percent = true;
            // Quoted to be printed as it is, while the flag makes the caller multiply by 100:
            // 0.125 under "0.0%" is formatted as 12.5 and shows 12.5%.
            out += QStringLiteral("\"%\"");
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('#');
        } else if (QStringLiteral("0#.,Ee+-").contains(c)) {
            // Characters that FormatFloat itself interprets pass bare; anything else is quoted so
            // that it prints as text.
            out += c;
        } else {
            out += QLatin1Char('"') + c + QLatin1Char('"');
        }
    }
    return out;
}

}  // namespace

// A single date or time letter in any section is enough. Quoted text does not count, so 0" days"
// stays a number, and "General" has none of the five letters.
bool IsDateFormat(const QString& code) {
    bool date = false;
    for (const QString& section : sectionsOf(code)) {
        walkCode(
            section,
            [&](QChar c) {
                const QChar l = c.toLower();
                if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') ||
                    l == QLatin1Char('h') || l == QLatin1Char('s'))
                    date = true;
            },
            [&](const QString& inside) {
                // Brackets also hold colours and conditions. Elapsed time is one letter repeated,
                // as in [h] or [mm]; "red" contains a "d" but fails this test.
                const QString l = inside.toLower();
                if (!l.isEmpty() && (l.count(l.at(0)) == l.size()) &&
                    (l.at(0) == QLatin1Char('h') || l.at(0) == QLatin1Char('m') ||
                     l.at(0) == QLatin1Char('s')))
                    date = true;
            });
        if (date) return true;
    }
    return false;
}

QString FormatNumberForDisplay(const QString& code, double value) {
    // Must come first: the code below knows digit patterns and would quote date letters as plain
    // text.
    if (IsDateFormat(code)) return FormatDateForDisplay(code, value);
    const QStringList sections = sectionsOf(code);
    QString section = sections.value(0);
    double shown = value;
    // With "0.00;(0.00)" the value -5 takes the second section and is formatted as 5, giving
    // (5.00). With a single section the value keeps its sign and FormatFloat writes the minus.
    if (value < 0 && sections.size() >= 2) {
        section = sections.at(1);
        shown = -value;  // the negative section carries its own sign or brackets
    } else if (value == 0 && sections.size() >= 3) {
        section = sections.at(2);
    }
    if (isGeneral(section)) {
        const QString text = rtl::FloatToStr(shown);
        // A General section has no sign of its own, so the minus removed above is put back.
        return (value < 0 && sections.size() >= 2) ? QLatin1Char('-') + text : text;
    }
    bool percent = false;
    const QString pattern = toFloatPattern(section, &percent);
    if (percent) shown *= 100;
    try {
        return rtl::FormatFloat(pattern, shown);
    } catch (const rtl::EConvertError&) {
        // Falls back to `value`, as `shown` may have lost its sign or been multiplied by 100.
        return rtl::FloatToStr(value);
    }
}

QString FormatDateForDisplay(const QString& code, double dateValue) {
    // Workbook codes use "m"/"mm" for minutes after an hour or before seconds; the runtime
    // library spells minutes "n".
    const QString section = sectionsOf(code).value(0);
    QString out;
    // Tells minutes from months: set by an hour, kept across separators and quoted text, cleared
    // by a run of "m" and by most other letters.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        const QChar l = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? section.size() : close + 1;
            out += section.mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            out += QLatin1Char('"') + section.at(i + 1) + QLatin1Char('"');
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype close = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
            if (inside.toLower().startsWith(QLatin1Char('h'))) {
                // The number goes out as a quoted literal that FormatDateTime copies unchanged.
                // The 1e-9 keeps a product that rounding left just under a whole hour from losing
                // that hour.
                out += QLatin1Char('"') +
                       rtl::IntToStr(static_cast<qint64>(std::floor(dateValue * 24 + 1e-9))) +
                       QLatin1Char('"');
                lastWasHour = true;
            }
            i = close < 0 ? section.size() : close;
            continue;
        }
        // Tested before the "m" branch, which would otherwise take the last letter of the marker
        // for a month. The loop adds the fifth step.
        if (section.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += section.mid(i, 5);
            i += 4;
            continue;
        }
        if (section.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += section.mid(i, 3);
            i += 2;
            continue;
        }
        if (l == QLatin1Char('m')) {
            qsizetype j = i;
            while (j < section.size() && section.at(j).toLower() == QLatin1Char('m')) ++j;
            const qsizetype run = j - i;
            // Looks past separators to the next letter: in "mm:ss" it finds "s", so "mm" means
            // minutes even with no hour before it.
            qsizetype k = j;
            while (k < section.size() && !section.at(k).isLetter()) ++k;
            const bool beforeSeconds = k < section.size() && section.at(k).toLower() == QLatin1Char('s');
            // "h:mm" gives "nn" after the hour, while in "yyyy-mm-dd" neither condition holds and
            // "mm" stays the month. Three or more letters are month names in any place.
            if (run <= 2 && (lastWasHour || beforeSeconds))
                out += QString(run, QLatin1Char('n'));
            else
                out += section.mid(i, run).toLower();
            lastWasHour = false;
            i = j - 1;
            continue;
        }
        if (l == QLatin1Char('h')) lastWasHour = true;
        else if (c.isLetter() && l != QLatin1Char('a') && l != QLatin1Char('p')) lastWasHour = false;
        if (l == QLatin1Char('y') || l == QLatin1Char('d') || l == QLatin1Char('h') ||
            l == QLatin1Char('s')) {
            out += l;
        } else if (c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char(':') ||
                   c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QLatin1Char('.')) {
            // am/pm and the separators the runtime library knows pass; "/" and ":" are
            // separators there too, and both always mean "/" and ":" here.
            if (c == QLatin1Char('/') || c == QLatin1Char(':'))
                out += QLatin1Char('"') + c + QLatin1Char('"');
            else if (c == QLatin1Char('.'))
                out += QStringLiteral("\".\"");
            else
                out += c;
        } else {
            out += QLatin1Char('"') + c + QLatin1Char('"');
        }
    }
    return rtl::FormatDateTime(out, dateValue);
}

double SerialToDateTime(double serial, bool date1904) {
    // Day 0 of the 1904 system is 1904-01-01, which has the number 1462 in the 1900 system.
    if (date1904) return serial + 1462;
    // Serials below the phantom 1900-02-29 are one day behind the day numbers.
    if (serial < 60) return serial + 1;
    // 1900-02-29 did not exist, so the whole of serial 60 lands on the next real day: 59 becomes
    // 60, 60.5 becomes 61, and from 61 on both counts agree.
    if (serial < 61) return 61;
    return serial;
}

// A fraction within 1e-9 of a day from midnight, less than a tenth of a millisecond, is taken for
// rounding and not for a time: 45000.5 shows date and time, 45000.0000000001 the date alone.
QString DateTimeValueText(double dateValue) {
    const double dayPart = dateValue - std::floor(dateValue);
    const bool hasTime = std::fabs(dayPart) > 1e-9 && std::fabs(dayPart - 1) > 1e-9;
    return hasTime ? rtl::DateTimeToStr(dateValue) : rtl::DateToStr(dateValue);
}

}  // namespace qv::workbook
