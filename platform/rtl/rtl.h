#pragma once
// Runtime-library semantics that the design relies on, in one place. Decimal separator is
// always "." and nothing here reads the process locale, so stored values, formulas and
// exchanged texts mean the same on every machine.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace qv::rtl {

// A text that is not a number, or a format that does not fit its arguments.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- numbers to text ------------------------------------------------------------------
// General format with 15 significant digits: "0.1", "1.5", "100", "1E20", "1.5E-7", "-0.25";
// scientific when the exponent is >= 15 or < -5; no trailing zeros; "NAN", "INF", "-INF".
QString FloatToStr(double value);
// General format with the given significant digits (1..18).
QString FloatToStrG(double value, int precision);
// Fixed decimals, rounded half away from zero on the decimal digits: FloatToStrFixed(2.675, 2)
// is "2.68" only when the double is at or above the half; use RoundFloat first for amounts.
QString FloatToStrFixed(double value, int decimals);
// The value rounded to digits decimals (0..18) through its 15-digit text, halves away from
// zero: RoundToDigits(2, 2.675) is 2.68 and RoundToDigits(1, -2.25) is -2.3.
double RoundToDigits(int digits, double value);
// The number FormatFloat shows with that many decimals ("0.##" is 2): the exact value
// rounded half away from zero, to no more than 18 significant digits; what a sum of the
// shown cells adds, without building their texts.
double RoundAsFormatted(int digits, double value);
// FormatFloat patterns: "0", "0.00", "#,##0.00", "0.###", "0.00E+00", sections ";".
QString FormatFloat(const QString& format, double value);
// The same for an extended value (the script language's Extended and its real literals):
// every digit the value carries counts, so FormatFloatExt("0.0", 0.15L) is "0.2" where the
// double nearest to 0.15 gives "0.1". FloatToStrExt is scientific below 0.0001 ("9.99E-5").
QString FloatToStrExt(long double value);
QString FormatFloatExt(const QString& format, long double value);
// A currency amount held as an integer count of 1/10000: "0.3333", "1", "-12.5".
QString CurrToStr(qint64 scaled);
QString IntToStr(qint64 value);
QString IntToHex(qint64 value, int digits);

// Format: %d %u %e %f %g %n %m %p %s %x with index ("%1:s"), width, "-" and
// precision ("%-8.2f", "%*d"); "%%". Wrong argument kinds raise EConvertError: integers
// (int types) for %d %u %x %p, doubles for %e %f %g %n %m, QString/QChar or a code page 936
// QByteArray for %s. %e is "1.50000000000000E+000"; %n groups with ","; %m is "¥1,234.50"
// ("-¥1.00"); %p is 8 hexadecimal digits.
QString Format(const QString& format, const QVariantList& args);
// An extended value as a Format argument (QVariant::fromValue(TExtended{v})): %e %f %g %n %m
// then take the 18 significant digits it carries, as FormatFloatExt does.
struct TExtended {
    long double Value = 0;
};

// ---- text to numbers ------------------------------------------------------------------
// Leading and trailing blanks are allowed; "." is the only decimal separator; exponents
// "1e5", "1E+5" accepted; hexadecimal "$FF" for integers.
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloatExt(const QString& text, long double& value);
double StrToFloat(const QString& text);                 // EConvertError on bad text
double StrToFloatDef(const QString& text, double fallback);
bool TryStrToInt(const QString& text, qint32& value);
bool TryStrToInt64(const QString& text, qint64& value);
qint32 StrToInt(const QString& text);                   // EConvertError on bad text
qint32 StrToIntDef(const QString& text, qint32 fallback);
qint64 StrToInt64(const QString& text);
qint64 StrToInt64Def(const QString& text, qint64 fallback);
bool IsFloatStr(const QString& text);

// ---- texts ------------------------------------------------------------------------------
// Letter case is folded on ASCII letters only. Orders follow the code page 936 bytes (Chinese
// text in GB order), as the stored lists were sorted.
bool SameText(const QString& a, const QString& b);      // case-insensitive equality
int CompareText(const QString& a, const QString& b);    // case-insensitive order (<0, 0, >0)
int CompareStr(const QString& a, const QString& b);     // exact order
QString Trim(const QString& text);                      // drops characters <= ' ' at both ends
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
QString QuotedStr(const QString& text, QChar quote = QLatin1Char('\''));
// StringReplace with the rfReplaceAll / rfIgnoreCase flags.
QString StringReplace(const QString& text, const QString& pattern, const QString& replacement,
                      bool replaceAll, bool ignoreCase);

// ---- GUIDs --------------------------------------------------------------------------------
// "{8-4-4-4-12}" in upper-case hexadecimal.
QString NewGuidText();
// 36 characters without braces, upper-case; empty when no GUID can be made.
QString NewGuidString();
bool IsGuidText(const QString& text);

// ---- date and time ------------------------------------------------------------------------
// TDateTime: days since 1899-12-30 00:00 local time, fraction = time of day.
double DateTimeToDouble(const QDateTime& value);
QDateTime DoubleToDateTime(double value);
double Now();
double Date();
double EncodeDate(int year, int month, int day);        // EConvertError on an invalid date
double EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(double value, int& year, int& month, int& day);
void DecodeTime(double value, int& hour, int& minute, int& second, int& msec);
// FormatDateTime: yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss z zzz am/pm
// a/p ampm "c" "t" "tt" "ddddd" "dddddd", quoted literals; "/" and ":" as the separators "-"
// and ":". Fixed settings, no locale: short date "yyyy-mm-dd", long date "yyyy年m月d日",
// times "hh:nn" and "hh:nn:ss", month names "1月"/"一月", day names "周一"/"星期一",
// "ampm" as "上午"/"下午". Values outside the years 1..9999 (NaN, infinities) raise
// EConvertError here and in DecodeDate, DecodeTime, DoubleToDateTime and the *ToStr helpers.
QString FormatDateTime(const QString& format, double value);
QString DateTimeToStr(double value);   // "yyyy-mm-dd hh:nn:ss"
QString DateToStr(double value);       // "yyyy-mm-dd"
bool TryStrToDateTime(const QString& text, double& value);  // the forms the writers above give

}  // namespace qv::rtl

Q_DECLARE_METATYPE(qv::rtl::TExtended)
