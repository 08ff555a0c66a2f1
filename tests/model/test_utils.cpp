#include "model/core/budget_utils.h"
#include "model/core/shared_texts.h"
#include "model/core/the_string_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv::model;

TEST(BudgetUtils, FloatEquals) {
    struct Case {
        double a, b;
        bool equal;
    } cases[] = {{0, 0.000000009, true},  {0, 0.00000001, false}, {1.5, 1.5, true},
                 {-3, -3.000000005, true}, {100, 100.0001, false}, {0, -0.0, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(FloatEquals(c.a, c.b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(FloatEquals(c.b, c.a), c.equal) << c.b << " " << c.a;
    }
}

TEST(BudgetUtils, RoundFloat) {
    struct Case {
        int decimals;
        double x, expected;
    } cases[] = {
        {0, 2.5, 3},        {0, -2.5, -3},       {2, 0.125, 0.13},     {-1, 1.23456, 1.23456},
        {2, 2.675, 2.68},   {2, -2.675, -2.68},  {2, 1.005, 1.01},     {3, 0.0005, 0.001},
        {0, 0, 0},          {2, 12.344, 12.34},  {4, 3.14159265, 3.1416}, {0, 1e15 + 0.4, 1e15},
        {-2, 1234, 1200},   {1, 0.04999, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundFloat(c.decimals, c.x), c.expected) << c.decimals << " " << c.x;
    // Beyond the integer range the magnitude is kept with its sign.
    EXPECT_DOUBLE_EQ(RoundFloat(2, -1e300), -1e300);
    EXPECT_TRUE(std::isnan(RoundFloat(2, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isinf(RoundFloat(2, std::numeric_limits<double>::infinity())));
}

TEST(BudgetUtils, SplitString) {
    struct Case {
        const char* text;
        const char* sep;
        QStringList parts;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"", ",", {}},
        {"a,b", ",,", {"a,b"}},
        {"a|b|c", "|", {"a", "b", "c"}},
        {",", ",", {""}},
        {"单价,合价", ",", {"单价", "合价"}},
    };
    for (const Case& c : cases) {
        QStringList parts{"left over"};
        SplitString(QString::fromUtf8(c.text), parts, QString::fromUtf8(c.sep));
        EXPECT_EQ(parts, c.parts) << c.text;
        TtheStringList list;
        list.Add(QStringLiteral("left over"));
        SplitString(QString::fromUtf8(c.text), list, QString::fromUtf8(c.sep));
        EXPECT_EQ(list.ToStringList(), c.parts) << c.text;
    }
}

TEST(BudgetUtils, ExtractBetween) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"x[ab]c", "ab"}, {"]x[ab]", ""}, {"[a[b]", "ab"}, {"abc", ""},
                 {"[abc", "abc"},  {"[]", ""},     {"a[材料]b", "材料"}};
    for (const Case& c : cases)
        EXPECT_EQ(ExtractBetween(QString::fromUtf8(c.text), u'[', u']'), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(BudgetUtils, TextHelpers) {
    struct Zeros {
        const char* text;
        const char* expected;
    } zeros[] = {{"007", "7"}, {"000", "0"}, {"", "0"}, {"700", "700"}, {"0a0", "a0"}};
    for (const Zeros& z : zeros)
        EXPECT_EQ(TrimLeadingZeros(QString::fromUtf8(z.text)), QString::fromUtf8(z.expected));

    EXPECT_TRUE(SameTextNoBlanks(QStringLiteral(" Ab c\r\nD "), QStringLiteral("abcd")));
    EXPECT_TRUE(SameTextNoBlanks(QStringLiteral("m 3"), QStringLiteral("M3\n")));
    EXPECT_FALSE(SameTextNoBlanks(QStringLiteral("m3"), QStringLiteral("m2")));

    EXPECT_EQ(ReplaceAllText(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("--")),
              QStringLiteral("a--b--c"));
    EXPECT_EQ(IfThenStr(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(IfThenStr(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(GetShortPath(QStringLiteral("/tmp/a long name/工程.yss")),
              QStringLiteral("/tmp/a long name/工程.yss"));
}

TEST(BudgetUtils, IsFloatStrUsesThePointWhateverTheLocale) {
    EXPECT_TRUE(IsFloatStr(QStringLiteral("1.5")));
    EXPECT_TRUE(IsFloatStr(QStringLiteral("-2e3")));
    EXPECT_FALSE(IsFloatStr(QStringLiteral("1,5")));
    EXPECT_FALSE(IsFloatStr(QStringLiteral("abc")));
    EXPECT_FALSE(IsFloatStr(QString()));
}

TEST(BudgetUtils, NewGuidString) {
    const QString a = NewGuidString();
    const QString b = NewGuidString();
    ASSERT_EQ(a.size(), 36);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, a.toUpper());
    for (int dash : {8, 13, 18, 23})
        EXPECT_EQ(a.at(dash), u'-');
}

// Inside a read's scope equal short texts come back as one instance, the first one pooled;
// long texts and texts outside any scope are handed back as they are.
TEST(SharedTexts, EqualShortTextsShareOneInstanceWhileAReadLasts) {
    auto fresh = [](const QString& AText) { return QString(AText.constData(), AText.size()); };
    const QString unit = QStringLiteral("m3");
    const QString longText(65, QLatin1Char('x'));
    QString first, second, third, long1, long2;
    {
        const TSharedTextsScope scope;
        first = SharedText(fresh(unit));
        second = SharedText(fresh(unit));
        {
            const TSharedTextsScope inner;  // nested scopes share the one pool
            third = SharedText(fresh(unit));
        }
        long1 = SharedText(fresh(longText));
        long2 = SharedText(fresh(longText));
    }
    EXPECT_EQ(second, unit);
    EXPECT_EQ(first.constData(), second.constData());
    EXPECT_EQ(first.constData(), third.constData());
    EXPECT_NE(long1.constData(), long2.constData());
    // The pool went with the outer scope: a later read starts afresh.
    const QString outside = SharedText(fresh(unit));
    EXPECT_NE(outside.constData(), first.constData());
    {
        const TSharedTextsScope scope;
        EXPECT_NE(SharedText(fresh(unit)).constData(), first.constData());
    }
}
