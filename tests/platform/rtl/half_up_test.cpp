#include "platform/rtl/half_up.h"

#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv::rtl;

// Values whose binary form lies just below the half they are written as: the binary rounding
// of FormatFloat gives the lower figure, the calculation's rounding the upper one.
TEST(RtlHalfUp, RoundsTheWrittenHalfUp) {
    struct Case {
        double value;
        int decimals;
        const char* format;
        const char* text;
        const char* binary;  // what FormatFloat alone shows
    } cases[] = {
        {512.775, 2, "0.00", "512.78", "512.77"},
        {96066.675, 2, "0.00", "96066.68", "96066.68"},  // its binary form is above the half
        {1.005, 2, "0.00", "1.01", "1.00"},
        {2.675, 2, "0.##", "2.68", "2.67"},
        {1.2345, 3, "0.000", "1.235", "1.234"},
        {3.5, 0, "0", "4", "4"},
        {2.5, 0, "0", "3", "3"},
        {-512.775, 2, "0.00", "-512.78", "-512.77"},
        {639287.875, 2, "#,##0.00", "639,287.88", "639,287.88"},
        {0.125, 2, "0.##", "0.13", "0.13"},
        {12.4, 2, "0.##", "12.4", "12.4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.binary)) << c.value;
        EXPECT_EQ(FormatFloatHalfUp(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.text)) << c.value;
        if (!QString::fromLatin1(c.format).contains(u'#'))
            EXPECT_EQ(FloatToStrHalfUp(c.value, c.decimals), QString::fromLatin1(c.text).remove(u',')) << c.value;
    }
    EXPECT_EQ(FloatToStrHalfUp(96066.675, 2), QStringLiteral("96066.68"));
    EXPECT_EQ(FloatToStrHalfUp(1.2345, 3), QStringLiteral("1.235"));
    EXPECT_EQ(FloatToStrHalfUp(3.5, 0), QStringLiteral("4"));
}

TEST(RtlHalfUp, PatternsAndEdges) {
    EXPECT_EQ(FormatDecimalPlaces(QStringLiteral("0.00"), 1), 2);
    EXPECT_EQ(FormatDecimalPlaces(QStringLiteral("#,##0.###"), 1), 3);
    EXPECT_EQ(FormatDecimalPlaces(QStringLiteral("0"), 1), 0);
    EXPECT_EQ(FormatDecimalPlaces(QStringLiteral("0.00;(0.0)"), -1), 1);
    EXPECT_EQ(FormatDecimalPlaces(QStringLiteral("0.00E+00"), 1), -1);
    EXPECT_EQ(FormatDecimalPlaces(QStringLiteral("'a.b' 0.0"), 1), 1);
    // The negative section of its own rounds at its own places.
    EXPECT_EQ(FormatFloatHalfUp(QStringLiteral("0.00;(0.0)"), -1.25), QStringLiteral("(1.3)"));
    EXPECT_EQ(FormatFloatHalfUp(QStringLiteral("0.00E+00"), 1234.5), FormatFloat(QStringLiteral("0.00E+00"), 1234.5));
    EXPECT_EQ(FormatFloatHalfUp(QString(), 0.1), QStringLiteral("0.1"));
    EXPECT_TRUE(std::isnan(RoundHalfUp(2, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundHalfUp(-1, 1.23456), 1.23456);
    EXPECT_EQ(RoundHalfUp(2, 1e300), 1e300);
    EXPECT_EQ(RoundHalfUp(2, 0.004), 0.0);
}
