/*
 * Checks the conversions between numbers and text in both directions, and two rounding functions
 * tied to them. The throwing, Try and Def readers run over the same tables, so they have to agree
 * on what counts as a number. RoundToDigits and RoundAsFormatted differ near halves: 2.675 to two
 * places is 2.68 by the first, which goes by the fifteen-digit text, and 2.67 by the second, which
 * must match FormatFloat. The locale test changes process-wide state and sets "C" at its end.
 */
#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace qv::rtl;

namespace {

// NaN is unequal even to itself, so the tables check it through its text and not by value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written 0.3. Plain notation
// reaches up to fifteen whole digits (1e15 is already 1E15) and down to 0.00001. The sign of a
// negative zero is dropped.
TEST(RtlNumbers, FloatToStrGeneralFormat) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-1, "-1"}, {0.1, "0.1"}, {1.5, "1.5"},
        {100, "100"}, {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"}, {123456.789, "123456.789"},
        {999999999999999, "999999999999999"}, {1e15, "1E15"}, {1e20, "1E20"},
        {-1.5e20, "-1.5E20"}, {123456789012345678.0, "1.23456789012346E17"},
        {0.00001, "0.00001"}, {0.000012345, "0.000012345"}, {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"}, {DBL_MAX, "1.79769313486232E308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
        {9.9999999999999995e14, "1E15"},   // rounds up into the next decade
        {0.5, "0.5"}, {1234.5, "1234.5"}, {3.14159265358979, "3.14159265358979"},
        {kNaN, "NAN"}, {kInf, "INF"}, {-kInf, "-INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value), QLatin1String(c.text));
    }
}

TEST(RtlNumbers, FloatToStrGAndFixed) {
    // The second argument counts significant digits, not decimals: six digits of 1234.5678 leave
    // two after the point.
    EXPECT_EQ(FloatToStrG(1234.5678, 6), QStringLiteral("1234.57"));
    // Two digits cannot cover the four-digit whole part, so the text turns scientific and is not
    // filled up as 1200.
    EXPECT_EQ(FloatToStrG(1234.5678, 2), QStringLiteral("1.2E3"));
    EXPECT_EQ(FloatToStrG(0.1, 17), QStringLiteral("0.10000000000000001"));
    EXPECT_EQ(FloatToStrG(0.1, 99), QStringLiteral("0.100000000000000006"));  // capped at 18

    // The exact binary value decides here: 1.005 is stored slightly below the half and gives 1.00.
    // A carry may lengthen the whole part, as 9.9951 becomes 10.00.
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.675, 2, "2.67"},    // the double lies below the half
        {2.6750001, 2, "2.68"},
        {0.125, 2, "0.13"},    // exactly half: away from zero
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"}, {-2.5, 0, "-3"}, {1.005, 2, "1.00"},
        {-0.001, 2, "0.00"},   // no "-0.00"
        {1234567.891, 1, "1234567.9"}, {0, 3, "0.000"}, {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"}, {1e20, 2, "100000000000000000000.00"},
        {kNaN, 2, "NAN"}, {-kInf, 2, "-INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrFixed(c.value, c.decimals), QLatin1String(c.text));
    }
}

TEST(RtlNumbers, IntegersToText) {
    EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    // The magnitude of this value does not fit in qint64, so code that negates first and then
    // writes digits would overflow.
    EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    // The digit count is a minimum: short values are padded, longer ones are not cut. The next
    // check shows that -1 is taken as 64 bits, giving sixteen digits although eight were asked
    // for.
    EXPECT_EQ(IntToHex(0x1234ABCD, 2), QStringLiteral("1234ABCD"));
    EXPECT_EQ(IntToHex(-1, 8), QStringLiteral("FFFFFFFFFFFFFFFF"));
}

// A number needs at least one digit on either side of the point, and at least one after an
// exponent mark. Blanks may surround it but not split it. Too small a value reads as zero, while
// one beyond the double range is refused.
TEST(RtlNumbers, TextToFloat) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0}, {"1", true, 1}, {"-1.5", true, -1.5}, {"+2.25", true, 2.25},
        {".5", true, 0.5}, {"5.", true, 5}, {"-.5e-3", true, -0.0005}, {"1e5", true, 1e5},
        {"1E+5", true, 1e5}, {"1.5E-7", true, 1.5e-7}, {"  12.5  ", true, 12.5},
        {"\t3\r\n", true, 3}, {"0.1", true, 0.1}, {"1.7976931348623157e308", true, DBL_MAX},
        {"1e-400", true, 0}, {"4.9406564584124654e-324", true, 4.9406564584124654e-324},
        {"", false, 0}, {"   ", false, 0}, {"abc", false, 0}, {"1,5", false, 0},
        {"1.2.3", false, 0}, {"1e", false, 0}, {"1e+", false, 0}, {"e5", false, 0},
        {".", false, 0}, {"-", false, 0}, {"1 2", false, 0}, {"inf", false, 0},
        {"nan", false, 0}, {"0x10", false, 0}, {"1e400", false, 0}, {"$10", false, 0},
        {"１", false, 0},  // full-width digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -99, so the check in the failure branch can tell an untouched variable
        // from one set to zero.
        double value = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), value), c.ok);
        EXPECT_EQ(IsFloatStr(QString::fromUtf8(c.text)), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(StrToFloat(QString::fromUtf8(c.text)), c.value);
        } else {
            EXPECT_EQ(value, -99);  // untouched
            EXPECT_THROW(StrToFloat(QString::fromUtf8(c.text)), EConvertError);
            EXPECT_EQ(StrToFloatDef(QString::fromUtf8(c.text), 7.5), 7.5);
        }
    }
    // Negative zero equals zero, so the comparison in the table could not show a lost sign;
    // signbit does.
    EXPECT_TRUE(std::signbit(StrToFloat(QStringLiteral("-0"))));
}

// Each text is read at both widths. Hexadecimal fills the bits of the target, so $FFFFFFFF is -1
// in 32 bits and 4294967295 in 64, whereas decimal 2147483648 is out of range for 32 bits and
// refused.
TEST(RtlNumbers, TextToInteger) {
    struct Case {
        const char* text;
        bool ok32;
        qint32 value32;
        bool ok64;
        qint64 value64;
    } cases[] = {
        {"0", true, 0, true, 0},
        {" -17 ", true, -17, true, -17},
        {"+5", true, 5, true, 5},
        {"2147483647", true, 2147483647, true, 2147483647},
        {"-2147483648", true, std::numeric_limits<qint32>::min(), true, -2147483648LL},
        {"2147483648", false, 0, true, 2147483648LL},
        {"$FF", true, 255, true, 255},
        {"0x1f", true, 31, true, 31},
        {"$FFFFFFFF", true, -1, true, 0xFFFFFFFFLL},
        {"$100000000", false, 0, true, 0x100000000LL},
        {"9223372036854775807", false, 0, true, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", false, 0, true, std::numeric_limits<qint64>::min()},
        {"9223372036854775808", false, 0, false, 0},
        {"", false, 0, false, 0}, {"1.0", false, 0, false, 0}, {"1e3", false, 0, false, 0},
        {"12a", false, 0, false, 0}, {"$", false, 0, false, 0}, {"--1", false, 0, false, 0},
        {"$G", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        qint32 v32 = 0;
        qint64 v64 = 0;
        EXPECT_EQ(TryStrToInt(text, v32), c.ok32);
        EXPECT_EQ(TryStrToInt64(text, v64), c.ok64);
        if (c.ok32) {
            EXPECT_EQ(v32, c.value32);
        }
        if (c.ok64) {
            EXPECT_EQ(v64, c.value64);
        }
        // The Def readers must return the default exactly where the Try readers fail; -5 is not an
        // expected value of any row.
        EXPECT_EQ(StrToIntDef(text, -5), c.ok32 ? c.value32 : -5);
        EXPECT_EQ(StrToInt64Def(text, -5), c.ok64 ? c.value64 : -5);
        if (!c.ok32) {
            EXPECT_THROW(StrToInt(text), EConvertError);
        }
        if (!c.ok64) {
            EXPECT_THROW(StrToInt64(text), EConvertError);
        }
    }
}

// Nothing here may follow the process locale: switch to a comma-decimal one where the machine
// has it (without one the checks still run, under "C").
TEST(RtlNumbers, IndependentOfTheProcessLocale) {
    // Systems spell locale names differently. setlocale returns null for one it does not have and
    // leaves the locale as it was, so the loop goes on to the next name.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    for (const char* name : names)
        if (std::setlocale(LC_ALL, name)) break;
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(FloatToStrFixed(1234.5, 2), QStringLiteral("1234.50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(Format(QStringLiteral("%.3f"), {2.5}), QStringLiteral("2.500"));
    EXPECT_EQ(StrToFloat(QStringLiteral("2.5")), 2.5);
    // The opposite direction: with a comma-decimal locale active, a comma must still not be read
    // as a decimal point.
    EXPECT_FALSE(IsFloatStr(QStringLiteral("2,5")));
    // The locale belongs to the whole process and would otherwise carry over into later tests. The
    // checks above are EXPECT, so a failed one does not return before this line.
    std::setlocale(LC_ALL, "C");
}

// The double nearest 2.675 lies below the half, but its fifteen-digit text is 2.675, and rounding
// that text gives 2.68. Negative halves move away from zero too: -2.25 to one place is -2.3.
TEST(RoundToDigits, RoundsTheFifteenDigitTextHalfAwayFromZero) {
    struct { int digits; double value; double want; } cases[] = {
        {2, 2.675, 2.68}, {1, -2.25, -2.3}, {0, 2.5, 3}, {0, -0.4, 0}, {3, 1.0005, 1.001},
        {2, 1e20, 1e20}, {4, 0.00005, 0.0001}, {2, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::rtl::RoundToDigits(c.digits, c.value), c.want) << c.value;
}

TEST(RoundAsFormatted, IsTheNumberFormatFloatShows) {
    // The exact double decides: 2.675 is stored below the half, 0.125 is a true half.
    struct { int digits; double value; double want; } cases[] = {
        {2, 2.675, 2.67}, {2, 0.125, 0.13}, {2, -0.125, -0.13}, {2, 0.995, 0.99}, {0, 2.5, 3},
        {2, 1234567.891, 1234567.89}, {2, 0, 0}, {2, 12345678901234567.0, 12345678901234568.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::rtl::RoundAsFormatted(c.digits, c.value), c.want) << c.value;
        // Two digits make the pattern 0.## and zero digits plain 0, without a point. Zeros that #
        // leaves out do not change the number read back.
        const QString pattern = c.digits ? QStringLiteral("0.") + QString(c.digits, u'#') : QStringLiteral("0");
        EXPECT_EQ(qv::rtl::RoundAsFormatted(c.digits, c.value), qv::rtl::StrToFloat(qv::rtl::FormatFloat(pattern, c.value)))
            << c.value;
    }
}

// The 20 listed values and four from each of 4000 rounds make 16020, each tried with both signs at
// eight digit counts.
TEST(RoundAsFormatted, AgreesWithTheShownTextAcrossMagnitudesAndHalves) {
    // Values of every size, halves of every decimal place (true and near ones, as stored),
    // both signs: the rounded number is always the one FormatFloat's text reads back as.
    std::vector<double> values = {0.0, -0.0, 5e-324, 1e-300, 0.005, 0.015, 0.025, 1.005, 2.675, 1.115,
                                  0.4999999999999999, 0.5, 1.5, 2.5, 1e15 + 0.5, 2251799813685247.5,
                                  4503599627370495.5, 1e16, 9007199254740993.0, 123456789.125};
    // The fixed seed repeats the engine's sequence from run to run, so a failing value can be met
    // again.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 4000; ++i) {
        // The exponent runs from -6 to 15, which covers small fractions as well as numbers near
        // the limit of fifteen whole digits.
        const double magnitude = std::pow(10.0, double(int(i % 22) - 6));
        values.push_back(unit(random) * magnitude);
        // k + 1/2 in the last kept place, with its neighbours a unit of the last place away.
        const double half = (std::floor(unit(random) * 1e6) + 0.5) / std::pow(10.0, double(i % 5));
        // With k = 123 and i % 5 = 2 this is 123.5 / 100 = 1.235, a half at two places that a
        // double can only hold approximately.
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
    }
    for (double v : values)
        for (double value : {v, -v})
            for (int digits : {0, 1, 2, 3, 4, 6, 8, 9}) {
                const QString pattern = digits ? QStringLiteral("0.") + QString(digits, u'#') : QStringLiteral("0");
                const double shown = StrToFloat(FormatFloat(pattern, value));
                const double rounded = RoundAsFormatted(digits, value);
                // ASSERT ends the test at the first mismatch, so one wrong rule does not print a
                // message for thousands of values.
                ASSERT_EQ(rounded, shown) << value << " to " << digits;
                // The comparison above treats -0.0 and 0.0 as equal, so the sign needs its own
                // check, for instance when -0.005 is rounded to one place.
                if (rounded == 0) {
                    ASSERT_FALSE(std::signbit(rounded)) << value;  // a zero is always the plain zero
                }
            }
}
