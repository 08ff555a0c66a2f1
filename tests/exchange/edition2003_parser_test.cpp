// The 2003 edition's own expression parser and its text helpers.
#include "exchange/edition2003/reader/math_parser.h"
#include "exchange/edition2003/reader/utility_lib.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace qv::edition2003;

namespace {

// A parser whose references are answered from two tables: values and expressions.
struct Harness {
    TMathParser parser;
    QHash<QString, long double> values;
    QHash<QString, QString> expressions;
    QList<int> errors;
    int handlerCalls = 0;

    // The handlers capture this, so a Harness must stay where it was built: a copy would still
    // answer from the tables of the first.
    Harness() {
        parser.OnGetFeeVar = [this](const QString& name, Extended& value, bool& valFound,
                                    QString& expr, bool& exprFound, bool& found) {
            ++handlerCalls;
            // The outputs are cleared first because a name in neither table must come back with
            // all three flags false; for a bracketed reference the parser then reports code 10.
            value = 0;
            valFound = exprFound = found = false;
            if (values.contains(name)) {
                value = values.value(name);
                valFound = found = true;
            } else if (expressions.contains(name)) {
                expr = expressions.value(name);
                exprFound = found = true;
            }
        };
        parser.OnParseError = [this](int code) { errors << code; };
    }
    // Returns whether the text parsed. The name says which reference the text defines, which lets
    // the parser notice when that text leads back to it.
    bool eval(const QString& text, long double& value, const QString& name = QString()) {
        errors.clear();
        // The parser is reused, and a count left over from an earlier text would use up part of
        // the cap.
        parser.EvalCount = 0;
        parser.ParseString = text;
        parser.ParseLeftString = name;
        parser.Execute();
        value = parser.ParseValue;
        return !parser.ParseError;
    }
};

}  // namespace

// Blanks are dropped first, so 1 2 is 12, and text in angle brackets is passed over, nested pairs
// included. Powers group from the right: 2^3^2 is 2^9 = 512. MOD rounds both sides to whole
// numbers, so 7.6 MOD (2.4) is 8 MOD 2 = 0, and its result takes the sign of the left side. ROUND
// sends halves to the even neighbour: 2.5 to 2, 3.5 to 4.
TEST(Edition2003Parser, ValuesOfTheGrammar) {
    struct Case {
        const char* text;
        long double value;
    } cases[] = {
        {"50%", 0.5L},           {"1‰*2000", 2},          {"10<m3>*2", 20},
        {"1 2", 12},             {"(-2)*2", -4},          {"2^3^2", 512},
        {"2*-3", -6},            {"2^-2", 0.25L},         {"7 MOD (3) * 2", 2},
        {"7.6 MOD (2.4)", 0},    {"-7 MOD (3)", -1},      {"8 MOD (-3)", 2},        {"ROUND(2.5)", 2},
        {"ROUND(3.5)", 4},       {"TRUNC(-2.7)", -2},     {"CEIL(2.1)", 3},
        {"ABS(-3)", 3},          {"SQR(3)", 9},           {"SQRT(16)", 4},
        {"LN(EXP(2))", 2},       {".5+1", 1.5L},          {"1E2+1", 101},
        {"(1+2)*3", 9},          {"10/4", 2.5L},          {"sqrt(4)", 2},
        {"2<a<b>c>+1", 3},       {"Pi0", 0},
    };
    Harness h;
    h.values.insert(QStringLiteral("Pi0"), 0);
    for (const Case& c : cases) {
        // Starts nonzero so that an expected 0 has to come from the parser.
        long double v = -1;
        EXPECT_TRUE(h.eval(QString::fromUtf8(c.text), v)) << c.text;
        EXPECT_NEAR(double(v), double(c.value), 1e-12) << c.text;
        EXPECT_TRUE(h.errors.isEmpty()) << c.text;
    }
}

// Each text must fail with one code and a value of 0. Code 0 includes the arithmetic failures: in
// -2^2 the sign binds first, giving a power of a negative base, and in 7 MOD (0.4) the divisor
// rounds to 0. An annotation alone counts as empty text and gives 11.
TEST(Edition2003Parser, ErrorsReportTheirCodeOnce) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"2>", 9},       {"1<m3", 0},      {"-2^2", 0},     {"7 MOD (0.4)", 0}, {"1/0", 0},
        {"LN(0)", 0},    {"SQRT(-1)", 0},  {"ROUND(2E9)", 0}, {"1.2.3", 4},    {".", 3},
        {"ABS+3", 5},    {"(1", 6},        {"1)", 4},       {"", 11},          {"<m3>", 11},
        {"- -3", 3},     {"2*7 MOD (3)", 4}, {"(2*7 MOD (3))", 6}, {"1+", 3},    {"!", 0},
        // Blanks go before the parse, so a digit right after MOD makes one word of them.
        {"7 MOD 3", 4},
        {"1E", 7},       {"x+1", 3},       {"[nobody]", 10}, {"2^20000", 0},
    };
    Harness h;
    for (const Case& c : cases) {
        long double v = -1;
        EXPECT_FALSE(h.eval(QString::fromUtf8(c.text), v)) << c.text;
        EXPECT_EQ(v, 0.0L) << c.text;
        ASSERT_EQ(h.errors.size(), 1) << c.text;
        EXPECT_EQ(h.errors.first(), c.code) << c.text;
    }
}

TEST(Edition2003Parser, ReferencesAreSubstitutedAsText) {
    Harness h;
    h.values.insert(QStringLiteral("[P1.综合合价]"), -3);
    h.values.insert(QStringLiteral("{X}"), 2.5L);
    h.expressions.insert(QStringLiteral("[E]"), QStringLiteral("[P1.综合合价]*2"));
    long double v = 0;
    // A negative value raised to a power becomes a power of a negative base.
    EXPECT_FALSE(h.eval(QStringLiteral("[P1.综合合价]^2"), v));
    EXPECT_EQ(h.errors, QList<int>{0});
    // [E] becomes -3 x 2 = -6, and -6 + 2.5 = -3.5.
    EXPECT_TRUE(h.eval(QStringLiteral("[E]+{X}"), v));
    EXPECT_NEAR(double(v), -3.5, 1e-12);
    // The parser rewrites ParseString while it resolves references; what stays is the text with
    // the nested results put in.
    EXPECT_EQ(h.parser.ParseString, QStringLiteral("-6+2.5"));
    // A "[" without "]" ends at the end of the text and does not resolve.
    EXPECT_FALSE(h.eval(QStringLiteral("1+[P1.综合合价"), v));
    EXPECT_EQ(h.errors, QList<int>{10});
}

// [B] stands in neither table, so a plain lookup would end in code 10; code 8 shows that the name
// given as the left side is recognised on the way.
TEST(Edition2003Parser, CircularReferenceReportsEightOnce) {
    Harness h;
    h.expressions.insert(QStringLiteral("[A]"), QStringLiteral("[B]+1"));
    long double v = 1;
    EXPECT_FALSE(h.eval(QStringLiteral("[A]"), v, QStringLiteral("[B]")));
    EXPECT_EQ(v, 0.0L);
    EXPECT_EQ(h.errors, QList<int>{8});
    // Referring to itself directly.
    EXPECT_FALSE(h.eval(QStringLiteral("[B]*2"), v, QStringLiteral("[B]")));
    EXPECT_EQ(h.errors, QList<int>{8});
}

TEST(Edition2003Parser, NestedEvaluationsStopAtTheCapWithoutDeepRecursion) {
    // A chain [R0] -> [R1] -> ... evaluated nested: up to the cap it completes, one past it
    // fails; far longer chains fail too, in bounded time.
    for (const int length : {TMathParser::kMaxEvalCount - 1, TMathParser::kMaxEvalCount, 100000}) {
        // A new harness for each length starts handlerCalls at zero and leaves no final value of a
        // shorter chain that would end this one early.
        Harness h;
        for (int i = 0; i < length; ++i)
            h.expressions.insert(QStringLiteral("[R%1]").arg(i), QStringLiteral("[R%1]+1").arg(i + 1));
        h.values.insert(QStringLiteral("[R%1]").arg(length), 0);
        long double v = 0;
        const bool ok = h.eval(QStringLiteral("[R0]"), v);
        if (length < TMathParser::kMaxEvalCount) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(v, length);
        } else {
            EXPECT_FALSE(ok) << length;
            EXPECT_EQ(v, 0.0L);
            EXPECT_LE(h.handlerCalls, TMathParser::kMaxEvalCount + 2);
        }
    }
    // A tree that doubles at each level is cut off by the count of evaluations.
    Harness h;
    // Resolved in full this would need 2^40 uses of [D40], so the bound below holds only if the
    // failure also ends the branches still open.
    for (int i = 0; i < 40; ++i)
        h.expressions.insert(QStringLiteral("[D%1]").arg(i),
                             QStringLiteral("[D%1]+[D%1]").arg(i + 1));
    h.values.insert(QStringLiteral("[D40]"), 1);
    long double v = 0;
    EXPECT_FALSE(h.eval(QStringLiteral("[D0]"), v));
    EXPECT_LT(h.handlerCalls, 10000);
}

TEST(Edition2003Parser, DeepParenthesesOverflowTheParseStack) {
    Harness h;
    long double v = 0;
    EXPECT_TRUE(h.eval(QString(10, QLatin1Char('(')) + "1" + QString(10, QLatin1Char(')')), v));
    EXPECT_FALSE(h.eval(QString(40, QLatin1Char('(')) + "1" + QString(40, QLatin1Char(')')), v));
    EXPECT_EQ(h.errors, QList<int>{1});
    // Far deeper nesting is refused the same way, without a deep call chain.
    EXPECT_FALSE(h.eval(QString(200000, QLatin1Char('(')) + "1", v));
}

// A separator at the end yields a last empty part, and empty text yields one empty part instead of
// none. Padding does not cut text that is already longer. Inserted text is not searched again:
// with case ignored, the three letters of aAa become two each, six in all.
TEST(Edition2003TextHelpers, SplitPadAndReplace) {
    QStringList parts;
    SplitText(QStringLiteral("a;b;"), QStringLiteral(";"), parts);
    EXPECT_EQ(parts, (QStringList{"a", "b", ""}));
    parts.clear();
    SplitText(QString(), QStringLiteral(";"), parts);
    EXPECT_EQ(parts, QStringList{QString()});
    EXPECT_EQ(PadLeftText("7", 3, '0'), QStringLiteral("007"));
    EXPECT_EQ(PadRightText("1", 8, ' '), QStringLiteral("1       "));
    EXPECT_EQ(PadLeftText("1234", 3, '0'), QStringLiteral("1234"));
    EXPECT_EQ(ReplaceAllOccurrences("aAa", "a", "aa", false), QStringLiteral("aaaaaa"));
    EXPECT_EQ(ReplaceAllOccurrences("aAa", "a", "b", true), QStringLiteral("bAb"));
    EXPECT_EQ(ReplaceFirstOccurrence("xAyA", "a", "-"), QStringLiteral("x-yA"));
    EXPECT_EQ(ReplaceWholeWords(QStringLiteral("m3*m32"), QStringLiteral("m3"), QStringLiteral("立方米")),
              QStringLiteral("立方米*m32"));
    // Words in square brackets are not replaced but come out in upper case.
    EXPECT_EQ(ReplaceWholeWords(QStringLiteral("Price*price+[price]"), QStringLiteral("PRICE"), QStringLiteral("(3.5)")),
              QStringLiteral("(3.5)*(3.5)+[PRICE]"));
    // A Chinese character counts as part of a word, so the x here is no word of its own.
    EXPECT_EQ(ReplaceWholeWords(QStringLiteral("单价x"), QStringLiteral("x"), QStringLiteral("1")),
              QStringLiteral("单价x"));
}
