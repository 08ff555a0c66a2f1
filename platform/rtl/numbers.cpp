// Numbers to text and text to numbers, "." always.

#include "platform/rtl/decimal.h"
#include "platform/rtl/rtl.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <limits>

namespace qv::rtl {

using namespace detail;

namespace {

constexpr int kMaxPrecision = 18;
constexpr int kMaxDecimals = 30;

QString latin(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// When the shortest text that reads back as the double has at most 15 significant digits,
// rounding the exact value to 15 digits gives those same digits: a normal double lies within
// half a unit of its last place of that text, far closer than half a step of the 15-digit
// grid. Longer forms (and NaN, infinities, subnormals) take the exact route.
bool shortGeneralText(double AValue, QString& AText) {
    if (AValue == 0) {
        AText = QStringLiteral("0");
        return true;
    }
    // Below the normal range the spacing of doubles is coarse, and the argument fails.
    if (!std::isfinite(AValue) || std::fabs(AValue) < std::numeric_limits<double>::min())
        return false;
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
        return false;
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
    AText = QString::fromLatin1(out, n);
    return true;
}


bool isBlank(QChar c) { return c.unicode() <= ' '; }

// The text between leading and trailing blanks, as ASCII; false when a character is not ASCII.
bool trimmedAscii(const QString& text, std::string& out) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin))) ++begin;
    while (end > begin && isBlank(text.at(end - 1))) --end;
    out.clear();
    out.reserve(size_t(end - begin));
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) return false;
        out.push_back(char(c));
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal or hexadecimal ("$FF", "0xFF") integer. Hexadecimal texts take the full width of
// the type, so "$FFFFFFFF" is -1 as a 32-bit integer.
template <typename T>
bool parseInteger(const QString& text, T& value) {
    std::string s;
    if (!trimmedAscii(text, s) || s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    using U = std::make_unsigned_t<T>;
    U magnitude = 0;
    if (i < s.size() && (s[i] == '$' || ((s[i] == 'x' || s[i] == 'X'))
                         || (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')))) {
        i += s[i] == '0' ? 2 : 1;
        if (i >= s.size()) return false;
        for (; i < s.size(); ++i) {
            const int h = hexValue(s[i]);
            if (h < 0 || magnitude > (std::numeric_limits<U>::max() >> 4)) return false;
            magnitude = U((magnitude << 4) | U(h));
        }
        value = T(negative ? U(0) - magnitude : magnitude);
        return true;
    }
    if (i >= s.size()) return false;
    const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i])) return false;
        const U digit = U(s[i] - '0');
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = U(magnitude * 10 + digit);
    }
    value = negative ? T(U(0) - magnitude) : T(magnitude);
    return true;
}

}  // namespace

QString FloatToStr(double value) {
    // Most values have a short decimal form: written from their shortest digits, without the
    // exact expansion, and the same text.
    QString text;
    if (shortGeneralText(value, text)) return text;
    return latin(generalText(value, 15));
}

QString FloatToStrExt(long double value) {
    if (*specialText(value)) return QLatin1String(specialText(value));
    // The 18 significant digits an extended value carries, then the 15 of the general form.
    // The script dialect's run-time writes values below 0.0001 in scientific form (9.99E-5),
    // one decade earlier than the program's own FloatToStr.
    TDecimal d = exactDecimal(value);
    roundSignificant(d, 18);
    return latin(generalText(d, 15, -4));
}

QString CurrToStr(qint64 scaled) {
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? 0 - quint64(scaled) : quint64(scaled);
    QString out = QString::number(magnitude / 10000);
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')) fraction.chop(1);
    if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + out : out;
}

QString FloatToStrG(double value, int precision) {
    return latin(generalText(value, std::clamp(precision, 1, kMaxPrecision)));
}

QString FloatToStrFixed(double value, int decimals) {
    return latin(fixedText(value, std::clamp(decimals, 0, kMaxDecimals), false));
}

QString IntToStr(qint64 value) { return QString::number(value); }

QString IntToHex(qint64 value, int digits) {
    QString out = QString::number(quint64(value), 16).toUpper();
    if (out.size() < digits) out.prepend(QString(digits - out.size(), QLatin1Char('0')));
    return out;
}

namespace {

template <typename T>
bool parseFloat(const QString& text, T& value) {
    std::string s;
    if (!trimmedAscii(text, s) || s.empty()) return false;
    // Check the form ourselves: from_chars would also take "inf", "nan" and hexadecimal.
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    const size_t numberStart = i;
    size_t digits = 0;
    bool nonZero = false;
    int firstNonZero = 0;  // decimal position of the first non-zero digit, for underflow
    int position = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
        if (!nonZero && s[i] != '0') nonZero = true;
        if (nonZero) ++position;
    }
    firstNonZero = position;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
            if (!nonZero) {
                if (s[i] != '0') nonZero = true;
                else --firstNonZero;
            }
        }
    }
    if (digits == 0) return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        if (i >= s.size() || !isDigit(s[i])) return false;
        for (; i < s.size() && isDigit(s[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        if (expNegative) exponent = -exponent;
    }
    if (i != s.size()) return false;

    std::string core = s.substr(numberStart);
    // from_chars does not take an exponent sign "+"; drop it.
    const size_t plus = core.find("e+") != std::string::npos ? core.find("e+") : core.find("E+");
    if (plus != std::string::npos) core.erase(plus + 1, 1);
    T parsed = 0;
    const auto result = std::from_chars(core.data(), core.data() + core.size(), parsed);
    if (result.ec == std::errc::result_out_of_range) {
        if (!nonZero || firstNonZero + exponent < 0) {
            parsed = 0;  // below the smallest double: zero
        } else {
            return false;  // beyond the double range
        }
    } else if (result.ec != std::errc() || result.ptr != core.data() + core.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace

bool TryStrToFloat(const QString& text, double& value) { return parseFloat(text, value); }
bool TryStrToFloatExt(const QString& text, long double& value) { return parseFloat(text, value); }

namespace {

template <typename T>
T orThrow(const QString& text, bool (*tryParse)(const QString&, T&), const char* kind) {
    T value{};
    if (!tryParse(text, value))
        throw EConvertError(("'" + text + "' is not a valid " + QLatin1String(kind)).toStdString());
    return value;
}

template <typename T>
T orDefault(const QString& text, bool (*tryParse)(const QString&, T&), T fallback) {
    T value{};
    return tryParse(text, value) ? value : fallback;
}

}  // namespace

double StrToFloat(const QString& text) {
    return orThrow<double>(text, TryStrToFloat, "floating point value");
}

double StrToFloatDef(const QString& text, double fallback) {
    return orDefault<double>(text, TryStrToFloat, fallback);
}

bool IsFloatStr(const QString& text) {
    double value = 0;
    return TryStrToFloat(text, value);
}

bool TryStrToInt(const QString& text, qint32& value) { return parseInteger(text, value); }
bool TryStrToInt64(const QString& text, qint64& value) { return parseInteger(text, value); }

qint32 StrToInt(const QString& text) { return orThrow<qint32>(text, TryStrToInt, "integer value"); }

qint32 StrToIntDef(const QString& text, qint32 fallback) {
    return orDefault<qint32>(text, TryStrToInt, fallback);
}

qint64 StrToInt64(const QString& text) {
    return orThrow<qint64>(text, TryStrToInt64, "integer value");
}

qint64 StrToInt64Def(const QString& text, qint64 fallback) {
    return orDefault<qint64>(text, TryStrToInt64, fallback);
}

namespace {
double decimalValue(const detail::TDecimal& d) {
    if (d.isZero()) return 0.0;
    const std::string text = (d.negative ? "-" : "") + std::string("0.") + d.digits + "e" + std::to_string(d.exponent);
    double out = 0;  // from_chars reads "." whatever the process locale says
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}
}  // namespace

double RoundToDigits(int digits, double value) {
    if (!std::isfinite(value)) return value;
    digits = std::clamp(digits, 0, 18);
    detail::TDecimal d = detail::exactDecimal(value);
    detail::roundSignificant(d, 15);
    detail::roundDecimals(d, digits);
    return decimalValue(d);
}

namespace {
// RoundAsFormatted without the decimal digits: the exact value times 10^digits is the double
// product plus its rounding error, which a fused multiply-add gives exactly; the product's
// fraction decides the whole k it rounds to (half away from zero), the error only at an exact
// half of the product. k / 10^digits is then the double nearest to the decimal, as reading the
// digits gives. Products of 2^51 and more take the decimal road (false).
bool quickRoundAsFormatted(int digits, double value, double& out) {
    static constexpr double kScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (digits >= int(std::size(kScales))) return false;
    const double scale = kScales[digits];
    const double magnitude = std::fabs(value);
    const double product = magnitude * scale;
    if (!(product < 2251799813685248.0)) return false;  // 2^51
    const double whole = std::floor(product);
    // Exact: the product, its whole and 1/2 are all multiples of its last place, which is
    // larger than the error, so a fraction off the half is off it by more than the error.
    const double aboveHalf = (product - whole) - 0.5;
    const bool up = aboveHalf != 0 ? aboveHalf > 0 : std::fma(magnitude, scale, -product) >= 0;
    const double k = up ? whole + 1 : whole;
    out = k == 0 ? 0.0 : (value < 0 ? -(k / scale) : k / scale);
    return true;
}
}  // namespace

double RoundAsFormatted(int digits, double value) {
    if (!std::isfinite(value)) return value;
    digits = std::clamp(digits, 0, 18);
    if (double quick = 0; quickRoundAsFormatted(digits, value, quick)) return quick;
    detail::TDecimal d = detail::exactDecimal(value);
    detail::roundDigits(d, std::min(d.exponent + digits, 18));
    return decimalValue(d);
}

}  // namespace qv::rtl
