// The text rules of the 2007 import, case by case.

#include "exchange/edition2007/budget2007_rules.h"

#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

// Input and expected result, both as UTF-8 text; the tests turn them into QString with fromUtf8,
// since most hold Chinese names.
struct TextCase {
    const char* in;
    const char* out;
};

// In "([人工费])*15%*0.8)" the number between the operator and the first "%" is 15, and the factor
// after it, read up to the bracket, makes 15 * 0.8 = 12. Text without a usable rate gives "0", not
// an empty string.
TEST(Budget2007Rules, ParseRateTakesTheNumberBeforeTheFirstPercentTimesItsFactor) {
    const TextCase cases[] = {
        {"[直接费]*12%", "12"},
        {"12%", "0"},  // no operator before the number
        {"([人工费])*15%*0.8)", "12"},
        {"([人工费]+[机械费])*10%", "10"},
        {"[人工费]*8% ", "8"},
        {"[人工费]*10%*x)", "10"},  // a factor that is no number counts 1
        {"[人工费]*10", "0"},
        {"", "0"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ParseRate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Budget2007Rules, ParseRateExpressionReadsRatesAndRoundedProducts) {
    const TextCase cases[] = {
        {"roundto([直接费]*1.5%,2)", "1.5"},
        {"x+roundto(2*0.75,1)", "1.5"},
        {"roundto(2*0.75,1)", ""},  // the leading word goes and no "%" follows the "*"
        {"ROUNDTO([A]*2.5%,2)", "2.5"},
        {"[直接费]*0%", ""},
        {"x+roundto(1.005*1,2)", "1.01"},
        {"x+roundto(3,2)", "3"},
        {"x+roundto(2*0.5", ""},
        {"x+roundto(2*0,2)", ""},
        {"x+roundto(2*0.125,a)", "0.25"},  // decimals that are no integer: 2
        {"x+roundto(2*0.125,3", "0.25"},  // no ")": not rounded
        {"[直接费]", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ParseRateExpression(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Budget2007Rules, MeasureNamesFindTheirKeysInOrder) {
    TFee2007Keys keys;
    // A value unlike the other keys shows that this code is taken from the keys passed in.
    keys.AQWM = QStringLiteral("k14");
    // Order decides the first two cases: both names contain 文明施工费, which alone gives t11, so the
    // combined fee has to be tried before its parts.
    const TextCase cases[] = {
        {"安全防护、文明施工费", "k14"}, {"安全文明施工费", "k14"},  {"夜间施工增加费", "t15"},
        {"缩短工期增加费", "t16"},       {"二次搬运费", "t17"},      {"已完工程及设备保护费", "t18"},
        {"检验试验费", "t19"},           {"试验检验费", "t19"},      {"环境保护费", "t10"},
        {"文明施工费", "t11"},           {"安全施工费", "t12"},      {"临时设施费", "t13"},
        {"其他费用", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(MeasureCodeOf(QString::fromUtf8(c.in), keys), QString::fromUtf8(c.out)) << c.in;
}

TEST(Budget2007Rules, SpecialtiesCodesAndNames) {
    // 1 and 4 share one code, and 0 falls back to "t" as well.
    const std::pair<int, const char*> specialties[] = {{1, "t"}, {2, "zs"}, {3, "s"}, {4, "t"},
                                                       {6, "y"}, {8, "a"},  {0, "t"}};
    for (const auto& [n, code] : specialties)
        EXPECT_EQ(SpecialtyCodeOf(n), QLatin1String(code)) << n;

    // The mark goes only at the end and only after something else: "换" alone stays, as do marks at
    // the start or in the middle.
    const TextCase marks[] = {{"1-1换", "1-1"}, {"12换", "12"}, {"换", "换"},   {"换12", "换12"},
                              {"1-1", "1-1"},   {"1-换1", "1-换1"}, {"", ""}};
    for (const TextCase& c : marks)
        EXPECT_EQ(StripExchangeMark(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // 36 is the last number accepted; a tail that is empty or no number is refused.
    const std::pair<const char*, bool> chapter18[] = {{"18-36", true}, {"18-1", true},  {"18-37", false},
                                                      {"18-x", false}, {"18-", false},  {"17-1", false}};
    for (const auto& [code, library] : chapter18)
        EXPECT_EQ(IsChapter18Code(QString::fromUtf8(code)), library) << code;

    EXPECT_EQ(CompactExpression(QStringLiteral("2 * 3\r\n")), QStringLiteral("2*3"));
    // Blanks and line breaks vanish without a separator, so digits on two lines join into one
    // number.
    EXPECT_EQ(CompactExpression(QStringLiteral("1\r2 ")), QStringLiteral("12"));

    // The split is at the first blank between two parts, and later blanks stay in the
    // specification. Without a second part the text comes back untouched, outer blanks included.
    const struct {
        const char* in;
        const char* name;
        const char* spec;
    } names[] = {{"水泥 P.O42.5", "水泥", "P.O42.5"}, {"钢筋 HRB400 12", "钢筋", "HRB400 12"},
                 {" 水泥 ", " 水泥 ", ""}, {"", "", ""}};
    for (const auto& c : names) {
        const TNameSpec ns = SplitNameSpec(QString::fromUtf8(c.in));
        EXPECT_EQ(ns.Name, QString::fromUtf8(c.name)) << c.in;
        EXPECT_EQ(ns.Spec, QString::fromUtf8(c.spec)) << c.in;
    }
}

}  // namespace
}  // namespace qv::exchange
