/*
 * Rounds values half away from zero before handing them to the ordinary formatters, so the digits
 * are settled before the text is made. For a pattern, the section matching the value's sign gives
 * the number of places, and RoundHalfUp applies it before FormatFloat sees the value.
 */
#include "platform/rtl/half_up.h"

#include "platform/rtl/rtl.h"

#include <algorithm>
#include <cmath>

namespace qv::rtl {

namespace {
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr double kNegPowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                      1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                      1e-14, 1e-15, 1e-16, 1e-17, 1e-18};

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// The ";"-separated sections of a pattern; quoted text keeps its semicolons.
QStringList sections(const QString& format) {
    QStringList out;
    QString current;
    // A null quote means outside quoted text. The quote marks stay in the section, because
    // FormatDecimalPlaces has to skip the same literals again.
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}
}  // namespace

double PowerOfTen(int exponent) {
    if (exponent >= 0 && exponent <= 18)
        return kPowersOfTen[exponent];
    if (exponent < 0 && exponent >= -18)
        return kNegPowersOfTen[-exponent];
    return std::pow(10.0, exponent);
}

double RoundHalfUp(int decimals, double value) {
    if (decimals < 0 || !std::isfinite(value))
        return value;
    decimals = std::min(decimals, 18);
    // The small addend lifts values stored just under a half: 512.775 at 2 places scales to about
    // 51277.50000001, and adding 0.5 then truncating gives 51278. Working on the magnitude makes
    // negative values mirror positive ones.
    const double a = std::fabs(value) + 1e-10;
    const double scaled = a * kPowersOfTen[decimals] + 0.5;
    // A value beyond the 64-bit integer range cannot be truncated: keep the magnitude.
    const double result = !(scaled < 9.2e18) ? a : std::trunc(scaled) * kNegPowersOfTen[decimals];
    return value < 0 ? -result : result;
}

int FormatDecimalPlaces(const QString& format, int sign) {
    const QStringList parts = sections(format);
    // value() yields an empty string past the end of the list, so a missing or empty section falls
    // back to the first: with "0.00;;0" a negative value has 2 places and zero has none.
    QString section = parts.value(0);
    if (sign < 0 && !parts.value(1).isEmpty())
        section = parts.value(1);
    else if (sign == 0 && !parts.value(2).isEmpty())
        section = parts.value(2);
    int places = 0;
    bool afterPoint = false;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                   (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-'))) {
            return -1;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (afterPoint && (c == QLatin1Char('0') || c == QLatin1Char('#'))) {
            ++places;
        }
    }
    return places;
}

QString FormatFloatHalfUp(const QString& format, double value) {
    if (format.isEmpty() || !std::isfinite(value))
        return FormatFloat(format, value);
    // The sign is taken before rounding, so -0.001 under "0.00" still selects the negative section
    // here.
    const int places = FormatDecimalPlaces(format, value < 0 ? -1 : value > 0 ? 1 : 0);
    return FormatFloat(format, places < 0 ? value : RoundHalfUp(places, value));
}

QString FloatToStrHalfUp(double value, int decimals) {
    // Without the clamp, negative decimals would make RoundHalfUp return the value unrounded.
    // FloatToStrFixed gets the raw count and applies its own, wider limit.
    return FloatToStrFixed(std::isfinite(value) ? RoundHalfUp(std::clamp(decimals, 0, 18), value) : value, decimals);
}

}  // namespace qv::rtl
