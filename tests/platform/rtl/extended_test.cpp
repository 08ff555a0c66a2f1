// Extended values and currency amounts as text: the script language's Extended (x87 80-bit
// long double here) and its fixed-point Currency.

#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using namespace qv::rtl;

// Fifteen significant digits are expected at each magnitude, so 1.0L / 3 stops after fifteen
// threes. The static_assert comes first because literals such as 1e4000L need a long double wider
// than double. Scientific form starts below 0.0001 here, while FloatToStr for a double still
// writes 0.00001 plainly, so the two functions cannot share one threshold.
TEST(RtlExtended, FloatToStrAcrossTheWholeRange) {
    static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended");
    struct TCase {
        long double Value;
        const char* Text;
    } cases[] = {
        {0.0L, "0"},
        {0.1L, "0.1"},
        {-2.5L, "-2.5"},
        {1.0L / 3, "0.333333333333333"},
        {1e4000L, "1E4000"},
        // 1.18973149535723176502E4932, 3.36210314311209350626E-4932 and the smallest
        // subnormal 3.64519953188247460253E-4951, to 15 digits.
        {LDBL_MAX, "1.18973149535723E4932"},
        {LDBL_MIN, "3.36210314311209E-4932"},
        {LDBL_TRUE_MIN, "3.64519953188247E-4951"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        // Scientific below 0.0001, as the script dialect's run-time writes them.
        {0.0000999L, "9.99E-5"},
        {0.00005L, "5E-5"},
        {0.000012345L, "1.2345E-5"},
        {-0.00005L, "-5E-5"},
        {0.0001L, "0.0001"},
        {0.000442615029219009L, "0.000442615029219009"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FloatToStrExt(c.Value), QLatin1String(c.Text)) << c.Text;
}

TEST(RtlExtended, FormatFloatTakesEveryDigitTheValueCarries) {
    // 0.15L is 0.15000000000000000000542 and 2.675L is 2.67499999999999999996 (2.675 to 18
    // digits); 1234567.125 is exact, its half goes away from zero.
    EXPECT_EQ(FormatFloatExt(QStringLiteral("0.0"), 0.15L), QStringLiteral("0.2"));
    // The same literal as a double lies just below the half and goes down to 0.1. The pair would
    // give equal texts if the long double were narrowed to double on its way in.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), 0.15), QStringLiteral("0.1"));
    EXPECT_EQ(FormatFloatExt(QStringLiteral("0.00"), 2.675L), QStringLiteral("2.68"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 2.675), QStringLiteral("2.67"));
    EXPECT_EQ(FormatFloatExt(QStringLiteral("#,##0.00"), 1234567.125L), QStringLiteral("1,234,567.13"));
    // Sections are positive;negative;zero. The negative section shows the magnitude without a
    // minus sign of its own, so -1.5 becomes (1.50).
    EXPECT_EQ(FormatFloatExt(QStringLiteral("0.00;(0.00);零"), -1.5L), QStringLiteral("(1.50)"));
    EXPECT_EQ(FormatFloatExt(QStringLiteral("0.00;(0.00);零"), 0.0L), QStringLiteral("零"));
    EXPECT_EQ(FormatFloatExt(QString(), 0.1L), QStringLiteral("0.1"));
    // Format's float conversions read an extended argument the same way.
    EXPECT_EQ(Format(QStringLiteral("%.2f|%.2f|%.1n|%e|%g"),
                     {QVariant::fromValue(TExtended{2.675L}), 2.675, QVariant::fromValue(TExtended{1234.25L}),
                      QVariant::fromValue(TExtended{0.15L}), QVariant::fromValue(TExtended{1.0L / 3})}),
              QStringLiteral("2.68|2.67|1,234.3|1.50000000000000E-001|0.333333333333333"));
    EXPECT_EQ(Format(QStringLiteral("%f"), {QVariant::fromValue(TExtended{std::numeric_limits<long double>::infinity()})}),
              QStringLiteral("INF"));
}

// One variable serves all the reads, so ASSERT_TRUE stops the test before a failed read could be
// compared with the value left by the previous one.
TEST(RtlExtended, TextToExtended) {
    long double v = 0;
    ASSERT_TRUE(TryStrToFloatExt(QStringLiteral(" 0.1 "), v));
    EXPECT_EQ(v, 0.1L);
    ASSERT_TRUE(TryStrToFloatExt(QStringLiteral("1e4000"), v));
    EXPECT_EQ(v, 1e4000L);
    // Underflow is accepted and gives zero, while overflow (1e5000) is refused. The comparison
    // holds for a negative zero too, so the sign is not checked here.
    ASSERT_TRUE(TryStrToFloatExt(QStringLiteral("-1e-6000"), v));
    EXPECT_EQ(v, 0.0L);
    EXPECT_FALSE(TryStrToFloatExt(QStringLiteral("1e5000"), v));
    EXPECT_FALSE(TryStrToFloatExt(QStringLiteral("0x10"), v));
    EXPECT_FALSE(TryStrToFloatExt(QStringLiteral("inf"), v));
}

// Scaled counts ten-thousandths: -125000 is -12.5, with trailing zeros dropped. The minimum row
// needs care in the conversion, because negating that qint64 overflows.
TEST(RtlCurrency, AmountsAsText) {
    struct TCase {
        qint64 Scaled;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {10000, "1"},
        {3333, "0.3333"},
        {-125000, "-12.5"},
        {1, "0.0001"},
        {std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CurrToStr(c.Scaled), QLatin1String(c.Text)) << c.Text;
}

}  // namespace
