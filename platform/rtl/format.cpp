// Format and FormatFloat with the runtime library's rules, "." and "," always.

#include "platform/rtl/decimal.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <cmath>
#include <limits>

namespace qv::rtl {

using namespace detail;

namespace {

// The number writers produce ASCII, so Latin-1 converts it unchanged.
QString latin(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The currency form of "%m": the yuan sign before the amount, the minus before the sign.
constexpr char16_t kCurrencySign = 0x00A5;

// Being noreturn, it can stand in for a return value, as in nextArg and in the default case of
// Format.
[[noreturn]] void formatError(const QString& format) {
    throw EConvertError(("Format '" + format + "' invalid or incompatible with argument")
                            .toStdString());
}

// Booleans and strings are not taken as integers; an integer conversion given one of them ends in
// formatError.
bool isIntegerArg(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

bool isExtendedArg(const QVariant& v) { return v.metaType() == QMetaType::fromType<TExtended>(); }

bool isFloatArg(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isExtendedArg(v);
}

// The exact digits of a float argument; an extended one is first taken to its 18 digits.
TDecimal floatArgDigits(const QVariant& v) {
    // A float widens to double without loss, so both types go through the same exact expansion.
    if (!isExtendedArg(v)) return exactDecimal(v.toDouble());
    TDecimal d = exactDecimal(v.value<TExtended>().Value);
    roundSignificant(d, 18);
    return d;
}

// Byte strings are the script language's code page 936 strings.
bool isStringArg(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar
           || v.typeId() == QMetaType::QByteArray;
}

// Byte strings are decoded before precision and width apply, so those count characters of the
// QString and not code page bytes.
QString stringArg(const QVariant& v) {
    if (v.typeId() == QMetaType::QByteArray) return text::fromCp936(v.toByteArray());
    return v.toString();
}

bool isUnsignedType(const QVariant& v) {
    return v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong;
}

bool is32BitType(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short:
        case QMetaType::UShort: case QMetaType::SChar: case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

// Digits of an integer argument as the conversion asks: signed, unsigned or hexadecimal.
// 32-bit arguments wrap at 32 bits ("%u" of -1 is 4294967295, "%x" is FFFFFFFF).
QString integerText(const QVariant& v, char16_t conversion, bool& negative) {
    negative = false;
    const bool narrow = is32BitType(v);
    quint64 bits = isUnsignedType(v) ? v.toULongLong() : quint64(v.toLongLong());
    // The value has been sign-extended to 64 bits, and the mask drops the extension again. Without
    // it "%x" of an int -1 would show sixteen digits.
    if (narrow) bits &= 0xFFFFFFFFULL;
    if (conversion == 'X') return QString::number(bits, 16).toUpper();
    // An unsigned 64-bit argument is written unsigned even for "%d", so values above the signed
    // maximum do not turn negative.
    if (conversion == 'U' || isUnsignedType(v)) return QString::number(bits);
    const qint64 value = v.toLongLong();
    negative = value < 0;
    // The magnitude is formed in unsigned arithmetic, because the lowest qint64 has no positive
    // counterpart and negating it would overflow. The sign is returned apart so that the caller
    // can put zeros between it and the digits.
    return QString::number(negative ? quint64(0) - quint64(value) : quint64(value));
}

}  // namespace

// Copies literal text and reads each specifier as %[index:][-][width][.precision]conversion. An
// argument of the wrong type, one past the end of the list, an unknown letter or a "%" that ends
// the text throws EConvertError.
QString Format(const QString& format, const QVariantList& args) {
    QString out;
    qsizetype argIndex = 0;
    qsizetype i = 0;
    const qsizetype n = format.size();
    auto nextArg = [&]() -> const QVariant& {
        if (argIndex >= args.size()) formatError(format);
        return args[argIndex++];
    };
    // A number written in the format, or "*" for the next argument (which must be an integer).
    auto number = [&](int& value) -> bool {
        if (i < n && format.at(i) == QLatin1Char('*')) {
            ++i;
            const QVariant& v = nextArg();
            if (!isIntegerArg(v)) formatError(format);
            // A "*" may supply a negative number. As a width it then pads nothing, and as a
            // precision it counts as not given.
            value = int(std::clamp<qint64>(v.toLongLong(), -1000000, 1000000));
            return true;
        }
        bool any = false;
        qint64 parsed = 0;
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give
        // nonsense, hence the ASCII test. The limit of 1000000 keeps long digit runs from
        // overflowing.
        while (i < n && format.at(i).isDigit() && format.at(i).unicode() < 0x80) {
            parsed = std::min<qint64>(parsed * 10 + (format.at(i).unicode() - '0'), 1000000);
            ++i;
            any = true;
        }
        if (any) value = int(parsed);
        return any;
    };
    while (i < n) {
        const QChar c = format.at(i++);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i < n && format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int index = -1;
        int width = -1;
        int precision = -1;
        bool left = false;
        int first = -1;
        const qsizetype mark = i;
        // A "*" read as a possible index has already consumed an argument, so the argument
        // position has to go back together with the text position.
        const qsizetype markArg = argIndex;
        if (number(first)) {
            if (i < n && format.at(i) == QLatin1Char(':')) {
                ++i;
                index = first;
            } else {
                // A plain number (or "*") is the width; go back and read it as such.
                i = mark;
                argIndex = markArg;
            }
        }
        if (index >= 0) {
            if (index >= args.size()) formatError(format);
            // The index moves the running position and does not just pick one argument: after
            // "%1:s" a plain "%s" takes argument 2.
            argIndex = index;
        }
        if (i < n && format.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        // Leaves width at -1 when no number follows, and then no padding is done.
        number(width);
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            // A point without a number means precision 0, which is not the same as no point at
            // all: "%.f" shows no decimals while "%f" shows two.
            if (!number(precision)) precision = 0;
        }
        if (i >= n) formatError(format);
        const char16_t conversion = format.at(i++).toUpper().unicode();
        const QVariant& arg = nextArg();
        QString text;
        switch (conversion) {
            case 'D': case 'U': case 'X': {
                if (!isIntegerArg(arg)) formatError(format);
                bool negative = false;
                text = integerText(arg, conversion, negative);
                // For integers the precision is a minimum count of digits. The zeros go in before
                // the minus, so "%.3d" of -5 gives "-005".
                if (precision > text.size()) text.prepend(QString(precision - text.size(), QLatin1Char('0')));
                if (negative) text.prepend(QLatin1Char('-'));
                break;
            }
            case 'E': case 'F': case 'G': case 'N': case 'M': {
                if (!isFloatArg(arg)) formatError(format);
                // Used to catch NaN and infinity, which floatArgDigits must not be given; the
                // digits are then taken from the argument itself.
                const long double value = isExtendedArg(arg) ? arg.value<TExtended>().Value : arg.toDouble();
                if (*specialText(value)) {
                    text = QLatin1String(specialText(value));
                } else if (conversion == 'E') {
                    const int p = precision < 0 ? 15 : std::clamp(precision, 1, 18);
                    // The precision counts all significant digits: by default 1234.5 becomes
                    // "1.23450000000000E+003".
                    text = latin(scientificText(floatArgDigits(arg), p, 3));
                } else if (conversion == 'G') {
                    const int p = precision < 0 ? 15 : std::clamp(precision, 1, 18);
                    text = latin(generalText(floatArgDigits(arg), p));
                } else {
                    const int p = precision < 0 ? 2 : std::clamp(precision, 0, 18);
                    // Of the three conversions that arrive here, "%n" and "%m" group thousands:
                    // 1234.5 is "1234.50" for "%f" and "1,234.50" for "%n".
                    text = latin(fixedText(floatArgDigits(arg), p, conversion != 'F'));
                    if (conversion == 'M' && std::isfinite(value)) {
                        // The minus, if there is one, stays in front: -1234.5 gives the minus,
                        // then the currency sign, then "1,234.50". A value that rounds to zero has
                        // already lost its minus in fixedText.
                        if (text.startsWith(QLatin1Char('-')))
                            text.insert(1, QChar(kCurrencySign));
                        else
                            text.prepend(QChar(kCurrencySign));
                    }
                }
                break;
            }
            case 'P': {
                if (!isIntegerArg(arg)) formatError(format);
                // Keeps the low 32 bits, so a sign-extended negative number does not spill into
                // higher digits.
                text = IntToHex(arg.toLongLong() & 0xFFFFFFFFLL, 8);
                break;
            }
            case 'S': {
                if (!isStringArg(arg)) formatError(format);
                text = stringArg(arg);
                // For strings the precision is a maximum length.
                if (precision >= 0 && precision < text.size()) text.truncate(precision);
                break;
            }
            default:
                formatError(format);
        }
        // Text already as wide as the field is left whole. Without "-" the blanks go in front,
        // which aligns to the right.
        if (width > text.size()) {
            const QString pad(width - text.size(), QLatin1Char(' '));
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

// ---- FormatFloat ---------------------------------------------------------------------------

namespace {

// One ";"-separated section of a FormatFloat pattern, split at quotes.
QList<QString> splitSections(const QString& format) {
    // Starts with one empty section, so the list is not empty even for an empty format.
    QList<QString> sections{QString()};
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype close = format.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the format into its section. The quotes
            // themselves are kept, since analyse and applySection have to recognise the literals
            // again.
            if (close < 0) close = format.size() - 1;
            sections.back() += QStringView(format).mid(i, close - i + 1);
            i = close;
        } else if (c == QLatin1Char(';')) {
            // Positive, negative and zero are the three sections there are; text from a third
            // separator on is dropped.
            if (sections.size() == 3) break;
            sections.append(QString());
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

// The layout of one section, counted before any digit is written. For "#,##0.00" it holds
// integerPlaces 4, firstIntegerZero 3, decimalPlaces 2, lastDecimalZero 1 and thousands true.
struct TPattern {
    int integerPlaces = 0;   // "0"/"#" before the decimal point
    int firstIntegerZero = -1;  // index of the first "0" among them
    int decimalPlaces = 0;   // "0"/"#" after the point
    int lastDecimalZero = -1;   // index of the last "0" among them
    bool thousands = false;
    bool scientific = false;
    int exponentDigits = 0;
};

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// An E counts as an exponent only with a sign right after it; otherwise it is a literal letter.
bool isExponentAt(const QString& s, qsizetype i) {
    const QChar c = s.at(i);
    return (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size()
           && (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'));
}

TPattern analyse(const QString& section) {
    TPattern p;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            const qsizetype close = section.indexOf(c, i + 1);
            i = close < 0 ? section.size() : close;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                // Overwritten by each further "0", so it ends at the last one: in "0.0#0#" it is
                // 2, and three decimals are then shown in any case.
                if (c == QLatin1Char('0')) p.lastDecimalZero = p.decimalPlaces;
                ++p.decimalPlaces;
            } else {
                if (c == QLatin1Char('0') && p.firstIntegerZero < 0) p.firstIntegerZero = p.integerPlaces;
                ++p.integerPlaces;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            p.thousands = true;
        } else if (isExponentAt(section, i)) {
            p.scientific = true;
            i += 2;
            while (i < section.size() && section.at(i) == QLatin1Char('0')) {
                ++p.exponentDigits;
                ++i;
            }
            p.exponentDigits = std::min(p.exponentDigits, 4);
            break;  // everything after the exponent is literal
        }
    }
    return p;
}

bool hasPlaceholders(const TPattern& p) { return p.integerPlaces + p.decimalPlaces > 0; }

// Lays the digits into the placeholders of the section, keeping its literals in place.
QString applySection(const QString& section, const TPattern& p, TDecimal d, bool minus) {
    std::string integer;
    std::string fraction;
    int exponent = 0;
    if (p.scientific) {
        // At least one digit is kept, even when the section has no placeholder.
        const int significant = std::max(1, p.integerPlaces + p.decimalPlaces);
        roundSignificant(d, significant);
        // The value is shifted so that its digits fill the integer placeholders: 12345 in
        // "0.00E+00" rounds to "123" with exponent 5, shows 1 before the point and takes the
        // exponent 5 - 1 = 4, giving "1.23E+04".
        if (!d.isZero()) exponent = d.exponent - p.integerPlaces;
        TDecimal shifted = d;
        shifted.exponent = d.isZero() ? 0 : p.integerPlaces;
        integer = integerDigits(shifted);
        // Zero has no integer digits, so its placeholders are filled here.
        if (integer.empty() && p.integerPlaces > 0) integer = std::string(size_t(p.integerPlaces), '0');
        fraction = fractionDigits(shifted, p.decimalPlaces);
    } else {
        integer = integerDigits(d);
        fraction = fractionDigits(d, p.decimalPlaces);
    }
    // From the first "0" on, each integer placeholder must show a digit. "#,##0" asks for 4 - 3 =
    // 1, so 0.5 keeps its leading zero, while "#.00" shows ".50".
    const int minInteger = p.firstIntegerZero < 0 ? 0 : p.integerPlaces - p.firstIntegerZero;
    if (int(integer.size()) < minInteger) integer.insert(0, size_t(minInteger) - integer.size(), '0');
    // Optional decimals show only while they are not trailing zeros.
    while (int(fraction.size()) > p.lastDecimalZero + 1 && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    QString out;
    // The sign goes before any literal of the section: -5 in "$0.00" gives "-$5.00".
    if (minus) out += QLatin1Char('-');
    int integerSlot = 0;
    int fractionSlot = 0;
    bool afterPoint = false;
    size_t nextDigit = 0;
    // Negative when there are fewer digits than placeholders. The first placeholders then stay
    // empty: 12 in "####" fills the last two.
    const int spare = int(integer.size()) - p.integerPlaces;  // digits beyond the placeholders
    // Writes the next digits from the left and groups by how many are still to come, so commas
    // fall correctly even when literals split the number over several calls.
    auto emitInteger = [&](size_t count) {
        for (size_t k = 0; k < count && nextDigit < integer.size(); ++k) {
            out += QLatin1Char(integer[nextDigit++]);
            const size_t left = integer.size() - nextDigit;
            if (p.thousands && left > 0 && left % 3 == 0) out += QLatin1Char(',');
        }
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            qsizetype close = section.indexOf(c, i + 1);
            if (close < 0) close = section.size();
            out += QStringView(section).mid(i + 1, close - i - 1);
            i = close;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                // The first placeholder takes the digits that have no placeholder of their own;
                // leading placeholders without a digit show nothing.
                const int slot = integerSlot++;
                // 12345 in "0.00" has four spare digits, so the first placeholder writes all five.
                // No integer digit is lost to a short pattern.
                if (slot == 0 && spare > 0) emitInteger(size_t(spare) + 1);
                else if (slot - (p.integerPlaces - int(integer.size())) >= 0) emitInteger(1);
            } else {
                // Slots past the end of fraction belong to optional decimals that were trimmed,
                // and they write nothing.
                if (fractionSlot < int(fraction.size())) out += QLatin1Char(fraction[size_t(fractionSlot)]);
                ++fractionSlot;
            }
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint) {
                // A pattern such as ".00" has no placeholder for the integer part, so its digits
                // are written just before the point: 12.5 gives "12.50".
                if (p.integerPlaces == 0) emitInteger(integer.size());
                afterPoint = true;
                // With every decimal trimmed away the point goes too: 5 in "0.##" is "5".
                if (!fraction.empty()) out += QLatin1Char('.');
            }
        } else if (c == QLatin1Char(',')) {
            // Grouping is done with the digits.
        } else if (p.scientific && isExponentAt(section, i)) {
            if (!afterPoint && p.integerPlaces == 0) emitInteger(integer.size());
            out += c;
            // "E+" writes a sign for either direction, "E-" only the minus of a negative exponent.
            const bool alwaysSign = section.at(i + 1) == QLatin1Char('+');
            if (exponent < 0) out += QLatin1Char('-');
            else if (alwaysSign) out += QLatin1Char('+');
            // The zeros after the sign give a minimum width: exponent 5 is "05" for "E+00", and a
            // longer exponent is not cut.
            out += QString::number(std::abs(exponent)).rightJustified(p.exponentDigits, QLatin1Char('0'));
            i += 2;
            while (i < section.size() && section.at(i) == QLatin1Char('0')) ++i;
            // Steps back by one because the loop's own ++i moves past the last zero of the
            // exponent.
            --i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

namespace {

// FormatFloat on the exact digits of a value; sign is the value's sign (-1, 0, 1). An
// extended value is first taken to the 18 significant digits it carries and then to the
// pattern's decimals (2.675 as an extended value is 2.67500000000000000 and shows "2.68").
QString formatDigits(const QList<QString>& sections, TDecimal d, int sign, bool extended) {
    // A section that is not there reads as empty, and an empty negative or zero section falls back
    // to the first one.
    auto sectionAt = [&](int k) { return k < sections.size() ? sections[k] : QString(); };
    int chosen = 0;
    if (sign < 0 && !sectionAt(1).isEmpty()) chosen = 1;
    else if (sign == 0 && !sectionAt(2).isEmpty()) chosen = 2;
    TPattern pattern = analyse(sectionAt(chosen));
    if (extended) roundSignificant(d, 18);
    if (!pattern.scientific) {
        // One rounding: at the pattern's decimals, but to no more than 18 significant digits
        // (what an extended value carries).
        roundDigits(d, std::min(d.exponent + pattern.decimalPlaces, 18));
    }
    // The sections are chosen by the value before rounding, so one that vanishes has to be moved
    // here: 0.004 in "0.00;;none" rounds to zero and shows "none". Without a zero section it stays
    // in the section already chosen.
    if (d.isZero() && sign != 0 && !sectionAt(2).isEmpty()) {
        chosen = 2;  // rounds to zero: the zero section
        pattern = analyse(sectionAt(2));
    }
    if (!hasPlaceholders(pattern) && !pattern.scientific) {
        // A section of literals only ("Zero", "-") stands as it is.
        return applySection(sectionAt(chosen), pattern, TDecimal{}, false);
    }
    // The negative section carries its own marks, so no minus is added there: -5 in "0.00;(0.00)"
    // gives "(5.00)". In the first section a value that rounds to zero shows no minus.
    const bool minus = d.negative && chosen == 0 && !d.isZero();
    return applySection(sectionAt(chosen), pattern, d, minus);
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
    // Has to come before exactDecimal, which needs a finite value. NaN and infinity ignore the
    // pattern.
    if (*specialText(value)) return QLatin1String(specialText(value));
    if (format.isEmpty()) return FloatToStr(value);
    return formatDigits(splitSections(format), exactDecimal(value),
                        value < 0 ? -1 : value > 0 ? 1 : 0, false);
}

// The same path as FormatFloat, but passing true takes the value to 18 significant digits before
// the pattern rounds it.
QString FormatFloatExt(const QString& format, long double value) {
    if (*specialText(value)) return QLatin1String(specialText(value));
    if (format.isEmpty()) return FloatToStrExt(value);
    return formatDigits(splitSections(format), exactDecimal(value),
                        value < 0 ? -1 : value > 0 ? 1 : 0, true);
}

}  // namespace qv::rtl
