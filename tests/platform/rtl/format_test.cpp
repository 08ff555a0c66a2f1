/*
 * Holds two formatters to tables of expected text: Format, which fills a percent-style string from
 * a list of QVariant arguments, and FormatFloat, which shows a double through a pattern of
 * placeholders. Accepted and rejected Format calls are kept in separate tables, since a mismatch
 * has to throw EConvertError and yields no text. The loops convert the UTF-8 literals to QString
 * first, so Chinese text and the currency sign compare by character.
 */
#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv::rtl;

// Precision means something different for each kind: it pads integers with zeros after the sign
// (%.4d of -42 is -0042), cuts strings (%.2s of abcdef is ab) and counts significant digits for
// %g. A star takes its number from the argument list ahead of the value, so {4, 7} under %*d is 7
// in a field of four.
TEST(RtlFormat, Conversions) {
    struct Case {
        const char* format;
        // The QVariant keeps the type of the literal, and the result depends on it: -1 under %u is
        // 4294967295 as an int but 18446744073709551615 as a qint64.
        QVariantList args;
        const char* text;
    } cases[] = {
        {"plain", {}, "plain"},
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%.4d", {-42}, "-0042"},
        {"%d", {qint64(1) << 40}, "1099511627776"},
        {"%u", {-1}, "4294967295"},
        {"%u", {qint64(-1)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%p", {0x1234}, "00001234"},
        {"%s", {QStringLiteral("工程")}, "工程"},
        {"%.2s", {QStringLiteral("abcdef")}, "ab"},
        {"[%6s]", {QStringLiteral("ab")}, "[    ab]"},
        {"[%-6s]", {QStringLiteral("ab")}, "[ab    ]"},
        {"%s", {QChar(u'A')}, "A"},
        {"%s", {QByteArray("\xb9\xa4")}, "工"},  // a code page 936 byte string
        {"%f", {1.5}, "1.50"},
        {"%.3f", {2.0005}, "2.001"},   // 2.0005 lies just above the half
        {"%.0f", {2.5}, "3"},
        {"%.2f", {-0.001}, "0.00"},
        {"%8.2f|", {3.14159}, "    3.14|"},
        {"%-8.2f|", {3.14159}, "3.14    |"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.00012345}, "-1.23E-004"},
        {"%g", {1234.5}, "1234.5"},
        {"%g", {1e20}, "1E20"},
        {"%.3g", {1234.5}, "1.23E3"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-1234.5}, "-1,235"},
        {"%m", {1234.5}, "¥1,234.50"},
        {"%m", {-2.0}, "-¥2.00"},
        {"%f", {std::numeric_limits<double>::infinity()}, "INF"},
        {"100%%", {}, "100%"},
        {"%1:s-%0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b-a"},
        {"%0:s%s", {QStringLiteral("a"), QStringLiteral("b")}, "ab"},  // continues after the index
        {"%*d|", {4, 7}, "   7|"},
        {"%-*.*f|", {7, 1, 2.25}, "2.3    |"},
        {"%s=%d", {QStringLiteral("n"), 3}, "n=3"},
        {"%D %S", {1, QStringLiteral("x")}, "1 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.text));
    }
}

// Arguments are not converted between kinds: an int is refused by %f, and a numeric string or a
// bool by %d. Indexes count from zero, so %2:d asks for a third argument and fails with two. A
// lone percent sign, an unknown letter and a star whose width is not an integer raise as well.
TEST(RtlFormat, MismatchesRaise) {
    struct Case {
        const char* format;
        QVariantList args;
    } cases[] = {
        {"%d", {1.5}},
        {"%d", {QStringLiteral("1")}},
        {"%f", {1}},
        {"%s", {1}},
        {"%x", {2.0}},
        {"%d", {}},
        {"%d %d", {1}},
        {"%2:d", {1, 2}},
        {"%", {1}},
        {"%k", {1}},
        {"%*d", {QStringLiteral("w"), 1}},
        {"%d", {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_THROW(Format(QString::fromUtf8(c.format), c.args), EConvertError);
    }
}

TEST(RtlFormatFloat, Patterns) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        // The classic table: 1234, -1234, 0.5 and 0 under each pattern.
        {"", 1234, "1234"}, {"", -1234, "-1234"}, {"", 0.5, "0.5"}, {"", 0, "0"},
        {"0", 1234, "1234"}, {"0", -1234, "-1234"}, {"0", 0.5, "1"}, {"0", 0, "0"},
        {"0.00", 1234, "1234.00"}, {"0.00", -1234, "-1234.00"}, {"0.00", 0.5, "0.50"},
        {"0.00", 0, "0.00"},
        {"#.##", 1234, "1234"}, {"#.##", -1234, "-1234"}, {"#.##", 0.5, ".5"}, {"#.##", 0, ""},
        {"#,##0.00", 1234, "1,234.00"}, {"#,##0.00", -1234, "-1,234.00"},
        {"#,##0.00", 0.5, "0.50"}, {"#,##0.00", 0, "0.00"},
        {"#,##0.00;(#,##0.00)", 1234, "1,234.00"}, {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)"},
        {"#,##0.00;(#,##0.00)", 0.5, "0.50"}, {"#,##0.00;(#,##0.00)", 0, "0.00"},
        {"#,##0.00;;Zero", 1234, "1,234.00"}, {"#,##0.00;;Zero", -1234, "-1,234.00"},
        {"#,##0.00;;Zero", 0.5, "0.50"}, {"#,##0.00;;Zero", 0, "Zero"},
        {"0.000E+00", 1234, "1.234E+03"}, {"0.000E+00", -1234, "-1.234E+03"},
        {"0.000E+00", 0.5, "5.000E-01"}, {"0.000E+00", 0, "0.000E+00"},
        {"#.###E-0", 1234, "1.234E3"}, {"#.###E-0", -1234, "-1.234E3"},
        {"#.###E-0", 0.5, "5E-1"}, {"#.###E-0", 0, "0E0"},
        // More digits than placeholders, literals, rounding.
        {"#,##0", 1234567890, "1,234,567,890"},
        {"0.###", 2.5, "2.5"}, {"0.###", 2.12345, "2.123"}, {"0.0##", 2, "2.0"},
        {"00000", 42, "00042"}, {"00-00", 1234, "12-34"},
        {"0.00", 2.675, "2.67"}, {"0.00", 0.125, "0.13"}, {"0.00", -0.001, "0.00"},
        {"0.00;;'nil'", -0.001, "nil"},      // rounds to zero: the zero section
        {"\"¥\"#,##0.00", 1234.5, "¥1,234.50"}, {"0.00'元'", 3, "3.00元"},
        {"0.00 m", 1.5, "1.50 m"}, {"0%", 15, "15%"},
        {"0.00", 1e20, "100000000000000000000.00"},
        {"0.00", 123456789012345678901.0, "123456789012345684000.00"},  // 18 digits carried
        {"0.00E+00", 123456, "1.23E+05"}, {"0E+0", 25, "3E+1"},
        {".00", 0.5, ".50"},
        {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) {
        // The pattern alone does not identify a row, since many patterns are repeated with several
        // values.
        SCOPED_TRACE(std::string(c.format) + " / " + std::to_string(c.value));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text));
    }
}
