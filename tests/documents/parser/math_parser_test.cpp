/*
 * Pins down what expressions the parser accepts, what they yield and which error codes a refused
 * text carries. Most tests share a fixture holding one parser and a table of names, and feed lists
 * of texts through helpers that compare result, success flag and codes. Further tests cover the
 * state the parser keeps between calls: the last evaluation, the bounded token cache and its use
 * from two threads. Name lookup is tried both through the table and through a chain of nodes. The
 * last tests run EvaluateNumber beside Evaluate on the same texts and demand identical answers,
 * failures included.
 */
#include "documents/parser/math_parser.h"

#include "model/calc/calc_node.h"

#include <QHash>
#include <QList>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using qv::documents::TMathLookup;
using qv::documents::TMathOutcome;
using qv::documents::TMathParser;

namespace {

// Names answered from two small tables; names are compared ignoring case like the nodes do.
class TMapLookup : public TMathLookup {
public:
    // Keys have to be entered in lower case, because the lookups lower-case the requested name
    // before searching; a key "Q" would never be found.
    QHash<QString, long double> values;
    QHash<QString, QString> texts;
    // A miss returns false and leaves value as the caller passed it.
    bool FindValue(const QString& name, long double& value) override {
        auto it = values.constFind(name.toLower());
        if (it == values.constEnd())
            return false;
        value = it.value();
        return true;
    }
    bool FindText(const QString& name, QString& value) override {
        auto it = texts.constFind(name.toLower());
        if (it == texts.constEnd())
            return false;
        value = it.value();
        return true;
    }
};

// The text is UTF-8, since names and the per mille sign lie outside ASCII; expectValues decodes it
// before evaluation.
struct Case {
    const char* text;
    double value;
};

// GoogleTest builds a new fixture object for each test, so the parser starts with an empty cache
// and the tables start without names. The cache counts checked below rely on that.
class MathParserTest : public ::testing::Test {
protected:
    TMathParser parser;
    TMapLookup lookup;

    // With lateNames true, names are looked up while the expression is evaluated; with false, bare
    // names are first replaced by their values in the text.
    TMathOutcome eval(const QString& text, bool lateNames = true) {
        return parser.Evaluate(&lookup, text, lateNames);
    }
    void expectValues(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const TMathOutcome r = eval(QString::fromUtf8(c.text));
            EXPECT_TRUE(r.Ok) << c.text << " errors " << r.Errors.size();
            // The tolerance is absolute. For a row such as 1e20, where neighbouring doubles lie
            // 16384 apart, it amounts to exact equality.
            EXPECT_NEAR(static_cast<double>(r.Result), c.value, 1e-12) << c.text;
        }
    }
    // A failure must give 0 as its result, and the codes must match in order as well as in
    // content. An empty list therefore means a failure that reports no code, not one whose codes
    // are ignored.
    void expectFailures(const std::vector<std::pair<const char*, QList<int>>>& cases) {
        for (const auto& [text, codes] : cases) {
            const TMathOutcome r = eval(QString::fromUtf8(text));
            EXPECT_FALSE(r.Ok) << text;
            EXPECT_EQ(static_cast<double>(r.Result), 0.0) << text;
            EXPECT_EQ(r.Errors, codes) << text;
        }
    }
};

// Powers group from the right, so 2^3^2 is 2^9 = 512, while subtraction and division group from
// the left: 10-4-3 is 6-3 = 3. The MOD result takes the sign of the left operand: -7 mod 3 is -1,
// but 7 MOD -3 is 1.
TEST_F(MathParserTest, PrecedenceAndAssociativity) {
    expectValues({
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-4-3", 3},
        {"100/10/5", 2},
        {"2^3^2", 512},
        {"2^-2", 0.25},
        {"-3+5", 2},
        {"2*-3", -6},
        {" 1 +\t2 ", 3},
        {"1.5e2+1E-1", 150.1},
        {".5+1", 1.5},
        {"7 MOD 3", 1},
        {"-7 mod 3", -1},
        {"7 MOD -3", 1},
        {"7.6 MOD 3", 2},   // 8 mod 3
        {"6.5 MOD 4", 2},   // halves to even: 6 mod 4
        {"7 MOD 3 * 2", 2}, // MOD binds tighter than *
        {"(2 * 7) MOD 3", 2},
        {"1+7 MOD 4", 4},
    });
}

// The sign applies to the number before it ahead of any multiplication: 1000*3‰+1 is 1000*0.003+1
// = 4.
TEST_F(MathParserTest, PercentAndPerMille) {
    expectValues({{"10%", 0.1}, {"200*5%", 10}, {"5‰", 0.005}, {"1000*3‰+1", 4}});
}

TEST_F(MathParserTest, FunctionTable) {
    expectValues({
        {"abs(-2.5)", 2.5},
        {"ABS(3)", 3},
        {"cos(60)", 0.5},
        {"sin(30)", 0.5},
        {"tan(45)", 1},
        {"cot(45)", 1},
        {"atan(1)", std::atan(1.0)},
        {"exp(0)", 1},
        {"ln(exp(2))", 2},
        {"sqrt(16)", 4},
        {"sqr(3)", 9},
        {"sqr3(-2)", -8},
        {"round(2.5)", 2},
        {"round(3.5)", 4},
        {"round(-2.5)", -2},
        {"trunc(-2.7)", -2},
        {"trunc(2.7)", 2},
        {"xsqz(2.1)", 3},
        {"xsqz(-2.1)", -2},
        {"xsqz(-2.5)", -2},
        {"jw(2.3)", 3},
        {"jw(-2.3)", -3},
        {"jw(-2.1)", -3},
        {"jw(2)", 2},
        {"jw(0)", 0},
        {"jw(2.0000000005)", 2},
        {"jw(2.9999999995)", 2.9999999995},
        {"Sqrt (9)", 3},
    });
}

TEST_F(MathParserTest, DecimalRoundingTable) {
    expectValues({
        {"r0(2.5)", 3},
        {"r0(-2.5)", -3},
        {"r0(2.4999)", 2},
        {"r1(0.05)", 0.1},
        {"r2(2.675)", 2.68},
        {"r2(-2.675)", -2.68},
        {"r2(1.005)", 1.01},
        {"r2(0.125)", 0.13},
        {"r3(1.0005)", 1.001},
        {"r4(3.14159)", 3.1416},
        {"r5(0.000005)", 0.00001},
        {"r6(0.0000005)", 0.000001},
        {"r6(0.0000004)", 0},
        {"r2(99.995)", 100},
        {"r0(1E20)", 1e20},
        {"r2(0.1+0.2)", 0.3},
    });
}

// The base of a power must be positive, so 0^2 fails as well as (-2)^2. A leading minus belongs to
// the base, which is why -2^2 fails instead of giving -4. MOD rounds its operands first, so a
// divisor of 0.4 becomes 0. round and trunc already refuse a magnitude of 2e9, although that would
// still fit a 32-bit integer.
TEST_F(MathParserTest, ArithmeticErrorsCarryNoCode) {
    expectFailures({
        {"1/0", {}},
        {"7 MOD 0", {}},
        {"7 MOD 0.4", {}},
        {"(-2)^2", {}},
        {"-2^2", {}},
        {"0^2", {}},
        {"10^5000", {}},
        {"ln(0)", {}},
        {"sqrt(-1)", {}},
        {"exp(20000)", {}},
        {"round(2e9)", {}},
        {"trunc(-2e9)", {}},
        {"xsqz(1e10)", {}},
        {"cos(1e19)", {}},
        {"cot(0)", {}},
    });
}

// Code 4 marks something left over after a complete operand, 3 a missing or unusable operand, 5 a
// function without its parenthesis, 6 an unclosed parenthesis, 7 a malformed number and 11 a text
// with nothing to evaluate. MOD may follow a sum, as in 1+7 MOD 4, but not a product, so 2 * 7 MOD
// 3 gives 4 unless the product is parenthesised. An unknown bracketed name reports 8 and then 11,
// an unknown bare one just 3.
TEST_F(MathParserTest, SyntaxErrorCodes) {
    expectFailures({
        {"2 * 7 MOD 3", {4}},
        {"1 2", {4}},
        {"2)", {4}},
        {"--2", {3}},
        {"2*", {3}},
        {"+2", {3}},
        {"!1", {3}},
        {"MOD 3", {3}},
        {"abs 2", {5}},
        {"(1+2", {6}},
        {"abs(1", {6}},
        {"1.2.3", {7}},
        {".", {7}},
        {"1e", {7}},
        {"1e12345", {7}},
        {"", {11}},
        {"   ", {11}},
        {"{just a comment}", {11}},
        {"[unknown]+1", {8, 11}},
        {"unknown+1", {3}},
    });
}

TEST_F(MathParserTest, NestingLimitFallsAtTwentyNineParentheses) {
    auto nested = [](int n) {
        return QString(n, QLatin1Char('(')) + QStringLiteral("5") + QString(n, QLatin1Char(')'));
    };
    // Each parenthesis takes one entry, so 28 of them around the 5 is the deepest nesting that
    // still fits.
    const TMathOutcome ok = eval(nested(28));
    EXPECT_TRUE(ok.Ok);
    EXPECT_EQ(static_cast<double>(ok.Result), 5.0);
    const TMathOutcome deep = eval(nested(29));
    EXPECT_FALSE(deep.Ok);
    EXPECT_EQ(deep.Errors, QList<int>{1});
    // Each level of "1+(" holds three entries (operand, operator, parenthesis).
    auto sums = [](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QStringLiteral("1+(");
        return t + QStringLiteral("5") + QString(n, QLatin1Char(')'));
    };
    // Nine levels hold 27 entries and give 9*1+5 = 14; a tenth brings them to 30 and passes the
    // limit.
    EXPECT_EQ(static_cast<double>(eval(sums(9)).Result), 14.0);
    EXPECT_EQ(eval(sums(10)).Errors, QList<int>{1});
    // A very deep text fails the same way instead of exhausting the machine stack.
    EXPECT_EQ(eval(nested(20000)).Errors, QList<int>{1});
}

// The condition picks the second or third argument, and a condition without a known comparison
// counts as false. With fewer arguments the last one is the result, so if(7) is 7 and if(1>2,8) is
// 8. A negative branch keeps its sign in the surrounding sum: 5-if(1>2,1,-2) is 5-(-2) = 7.
TEST_F(MathParserTest, IfConstructs) {
    expectValues({
        {"if(1>2,1,2)", 2},
        {"IF(2>1,1,2)", 1},
        {"if(2>=2&3=3,5,6)", 5},
        {"if(2>=2&3=4,5,6)", 6},
        {"if(1>2|2>1,5,6)", 5},
        {"if(1>2|3>4,5,6)", 6},
        {"if(1!=1,5,6)", 6},
        {"if(1!=2,5,6)", 5},
        {"if(0.1+0.2=0.3,5,6)", 5},     // equality within 1e-8
        {"if(1<2,5,6)", 6},             // no such comparison: false
        {"if(1,5,6)", 6},               // no comparison at all: false
        {"if(abs(-3)>2,(1+1)*2,0)", 4},
        {"10+if(1>2,1,2)*3", 16},
        {"if(1>2,1,2)+if(2>1,10,20)", 12},
        {"5-if(1>2,1,-2)", 7},
        {"if(7)", 7},
        {"if(1>2,8)", 8},
        {"if(1>2,1,2)*50%", 1},
    });
    // An if inside a branch is refused, and so is a selected branch that is empty or cannot be
    // calculated. 1/0 on its own carries no code, but as the selected branch it makes the whole if
    // report 11.
    expectFailures({
        {"if(2>1,if(1>2,1,2),3)", {11}},
        {"if(1>2,3,if(1>2,1,2))", {11}},
        {"if(2>1,,3)", {11}},
        {"if(2>1,1/0,3)", {11}},
        {"if (1>2,1,2)", {3}},           // IF must be followed directly by its parenthesis
        {"if(1>2,1,2", {11}},
    });
}

TEST_F(MathParserTest, NamesAndReferences) {
    // The dotted name can be reached in brackets alone: a*[b.c] is 2*3 = 6, while a bare b.c ends
    // in code 3 below.
    lookup.values = {{"a", 2}, {"b.c", 3}, {"长度", 4}, {"neg", -3}, {"l_1#", 5}};
    expectValues({
        {"a*[b.c]", 6},
        {"A+1", 3},
        {"长度*2", 8},
        {"[长度]/a", 2},
        {"5-[neg]", 8},
        {"5-neg", 8},
        {"l_1#+1", 6},
        {"if([neg]>-4,a,0)", 2},
        {"if(a>1,长度,0)", 4},
    });
    // The missing [x] fails the last text although 1>2 does not select that branch, so references
    // in an unselected branch must have values too.
    expectFailures({{"b.c", {3}}, {"a+[x]", {8, 11}}, {"if(1>2,[x],1)", {8, 11}}});
}

TEST_F(MathParserTest, EarlyNamesAreSubstitutedIntoTheText) {
    lookup.values = {{"a", 2}, {"neg", -3}};
    TMathOutcome r = eval(QStringLiteral("a*3+neg"), false);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(static_cast<double>(r.Result), 3.0);
    // A negative value goes into the text in parentheses, here giving 2*3+(-3) = 3.
    EXPECT_EQ(r.Assembled, QStringLiteral("2*3+(-3)"));
    // A name without value keeps its text, which then fails as an unknown name.
    r = eval(QStringLiteral("zz*2"), false);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Assembled, QStringLiteral("zz*2"));
}

TEST_F(MathParserTest, CalcKeepsTheLastEvaluationAndReportsCodes) {
    QList<int> reported;
    // The hook captures a local list by reference while the parser belongs to the fixture and
    // outlives it, so it may fire only while this test body runs.
    parser.OnParseError = [&](const TMathParser*, int code) { reported << code; };
    lookup.values = {{"x", 4}};
    // With x = 4 the condition holds, so the if becomes 8 and the stored expression reads 8+4.
    EXPECT_TRUE(parser.Calc(&lookup, QStringLiteral("if(x>3,x*2,0)+[x]")));
    EXPECT_EQ(parser.GetResult(), 12.0);
    EXPECT_FALSE(parser.HasError());
    EXPECT_EQ(parser.Expression(), QStringLiteral("8+4"));
    // A failed Calc must replace the earlier 12 with 0 and set the error flag, so no stale result
    // remains readable.
    EXPECT_FALSE(parser.Calc(&lookup, QStringLiteral("[y]")));
    EXPECT_EQ(parser.GetResult(), 0.0);
    EXPECT_TRUE(parser.HasError());
    EXPECT_EQ(reported, (QList<int>{8, 11}));
    // Setting the text and parsing it separately must store the result as Calc does: 4 MOD 3 = 1.
    parser.SetExpression(QStringLiteral("x MOD 3"));
    parser.Parse(&lookup);
    EXPECT_EQ(parser.GetResult(), 1.0);
    // Without context nothing is found.
    EXPECT_FALSE(parser.Calc(static_cast<TMathLookup*>(nullptr), QStringLiteral("x")));
}

TEST_F(MathParserTest, CacheHoldsTokensNotValues) {
    TMapLookup other;
    lookup.values = {{"q", 2}};
    other.values = {{"q", 5}};
    EXPECT_EQ(static_cast<double>(eval(QStringLiteral("[q]*10")).Result), 20.0);
    // Tokens cached from the first call are reused with another table, so q must be looked up
    // again: 5*10 = 50, not the earlier 20.
    EXPECT_EQ(static_cast<double>(parser.Evaluate(&other, QStringLiteral("[Q]*10"), true).Result), 50.0);
    EXPECT_EQ(static_cast<double>(eval(QStringLiteral("[q]*10")).Result), 20.0);
    EXPECT_EQ(parser.CachedExpressionCount(), 1);  // letter case shares the tokens
}

TEST_F(MathParserTest, CacheIsBounded) {
    for (int i = 0; i < TMathParser::MaxCachedExpressions + 50; ++i)
        eval(QStringLiteral("1+%1").arg(i));
    // Every text in the loop differs, so 50 more were offered than may stay. The count must stop
    // exactly at the limit, and an early text must still evaluate whether or not its tokens are
    // kept.
    EXPECT_EQ(parser.CachedExpressionCount(), TMathParser::MaxCachedExpressions);
    EXPECT_EQ(static_cast<double>(eval(QStringLiteral("1+3")).Result), 4.0);
}

TEST_F(MathParserTest, TwoThreadsEvaluateAtOnce) {
    TMapLookup other;
    lookup.values = {{"v", 1}};
    other.values = {{"v", 3}};
    // The two expected results share no partial value: v = 3 gives 300+3 = 303 and v = 1 gives
    // 10+1 = 11. A value leaking from one thread into the other would show up as a wrong sum.
    const QString text = QStringLiteral("if([v]>2,[v]*100,[v]*10)+v");
    // Each thread has its own lookup and its own counter, so the parser is the one object both
    // work on. The worker's counter is read after join, which makes that read free of a data race.
    int failures = 0;
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            const TMathOutcome r = parser.Evaluate(&other, text, true);
            if (!r.Ok || r.Result != 303)
                ++failures;
        }
    });
    int mine = 0;
    for (int i = 0; i < 2000; ++i) {
        const TMathOutcome r = parser.Evaluate(&lookup, text, true);
        if (!r.Ok || r.Result != 11)
            ++mine;
    }
    worker.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mine, 0);
}

TEST_F(MathParserTest, ExpandTextPutsInTextValues) {
    lookup.texts = {{"name", QStringLiteral("Pos(a,ba)")}, {"w", QStringLiteral("12")}};
    // Text values go in as they stand, without being evaluated, and the comment in braces
    // disappears.
    QString text = QStringLiteral("[name]{note}+[w]");
    parser.ExpandText(text, &lookup);
    EXPECT_EQ(text, QStringLiteral("Pos(a,ba)+12"));

    // One missing reference leaves the whole text untouched, even the [name] that could have been
    // replaced.
    text = QStringLiteral("[name]+[missing]");
    parser.ExpandText(text, &lookup);
    EXPECT_EQ(text, QStringLiteral("[name]+[missing]"));

    // Without a bracketed reference nothing is rewritten, so the comment and the bare w both stay
    // while late names are on.
    text = QStringLiteral("w+1{kept without references}");
    parser.ExpandText(text, &lookup);
    EXPECT_EQ(text, QStringLiteral("w+1{kept without references}"));

    // The letter case of the text itself survives, whatever the parser saw before.
    eval(QStringLiteral("ABC+[W]"));
    // This differs just in letter case from the text evaluated before it, and such texts share
    // cached tokens; the expansion must still return abc, not ABC.
    text = QStringLiteral("abc+[w]");
    parser.ExpandText(text, &lookup);
    EXPECT_EQ(text, QStringLiteral("abc+12"));

    // With late names off, a bare name that has a text is replaced as well, and the unknown x
    // stays.
    parser.SetLateNames(false);
    text = QStringLiteral("w+x");
    parser.ExpandText(text, &lookup);
    EXPECT_EQ(text, QStringLiteral("12+x"));
}

// A node that knows one name and asks its parent for the rest.
class TNamedNode : public qv::model::TCalcNode {
public:
    TNamedNode(QString name, double value, QString text) : name_(name), value_(value), text_(text) {}
    // Not owned. The test links nodes through it and may close the chain into a loop.
    qv::model::ICalcNode* parent = nullptr;
    // Answers for its own name alone and does not climb by itself; false leaves the caller to go
    // on with GetParentCalcObject.
    bool GetValueByCode(const QString& ACode, double& AValue) override {
        if (ACode.compare(name_, Qt::CaseInsensitive) != 0)
            return false;
        AValue = value_;
        return true;
    }
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        if (ACode.compare(name_, Qt::CaseInsensitive) != 0)
            return false;
        AValue = text_;
        return true;
    }
    qv::model::ICalcNode* GetParentCalcObject() override { return parent; }

private:
    QString name_;
    double value_;
    QString text_;
};

TEST(MathParserNodes, NamesGoUpTheParentChain) {
    TMathParser parser;
    TNamedNode document(QStringLiteral("年折现率"), 0.05, QStringLiteral("五"));
    TNamedNode unit(QStringLiteral("H"), 3, QStringLiteral("三"));
    TNamedNode line(QStringLiteral("Q"), 10, QStringLiteral("十"));
    line.parent = &unit;
    unit.parent = &document;
    // Each factor comes from a different level of the chain: 10*3*(1+0.05) = 31.5.
    EXPECT_TRUE(parser.Calc(&line, QStringLiteral("Q*h*(1+[年折现率])")));
    EXPECT_NEAR(parser.GetResult(), 31.5, 1e-12);
    // The same text against another node of the chain sees that node's names only.
    EXPECT_FALSE(parser.Calc(&unit, QStringLiteral("Q*h*(1+[年折现率])")));
    // The cast selects the node overload, since a bare nullptr would fit the lookup overload too.
    EXPECT_FALSE(parser.Calc(static_cast<qv::model::ICalcNode*>(nullptr), QStringLiteral("[q]")));
    QString text = QStringLiteral("[q][h][年折现率]");
    parser.ExpandText(text, &line);
    EXPECT_EQ(text, QStringLiteral("十三五"));
    // A chain that loops back on itself ends.
    document.parent = &line;
    // The chain now runs line, unit, document and back to line, so a search for an absent name has
    // to stop by itself and fail.
    EXPECT_FALSE(parser.Calc(&line, QStringLiteral("[unknown]")));
    document.parent = nullptr;
    EXPECT_EQ(qv::model::QueryInterfaceAs<qv::documents::IMathParser>(&parser),
              static_cast<qv::documents::IMathParser*>(&parser));
}

TEST_F(MathParserTest, EditorLists) {
    // That is the 15 functions from abs to jw, the seven from r0 to r6, and if.
    EXPECT_EQ(parser.FunctionNames().size(), 23);
    EXPECT_EQ(parser.FunctionNames().first(), QStringLiteral("abs()"));
    EXPECT_EQ(parser.FunctionNames().last(), QStringLiteral("if()"));
    EXPECT_EQ(parser.HelpLines().first(), QStringLiteral("abs(B)=B的绝对值 "));
    EXPECT_TRUE(parser.HelpLines().contains(QStringLiteral("r6(B)= 四舍五入取6位  ")));
    EXPECT_TRUE(parser.HelpLines().contains(
        QStringLiteral("if(B)= 条件取值,B 条件,真,假 , 例如 if(1>2,1,2)")));
}

}  // namespace

// The value-only evaluation reads most texts once into steps and runs them on the values
// afterwards: for every text and every set of values it answers as the assembled text does,
// the values' 15-digit text form, negative values in parentheses, neighbouring words and
// numbers, errors and the nesting limit included.
TEST_F(MathParserTest, ValueRouteAnswersAsTheTextRoute) {
    // Many texts put a reference directly beside digits, letters or another reference, where a
    // value can merge with its neighbour: with a = 3, [a]e2 would spell 3e2. Others reach the
    // nesting limit, lack an operand or name something without a value.
    const char* texts[] = {
        "[a]+[b]*[c]", "([a]+[b])*费率", "[a]-[b]", "-[a]", "--[a]", "[a]^2", "2^[a]",
        "-[a]^2", "[a]mod 3", "[a] mod [c]", "7 mod[a]", "[a][b]", "5[a]", "[a]5", "[a].5",
        "[a] [b]", "x[a]", "[a]x", "[a]/[z]", "[a]/0", "r2([a]*[b])", "r0([c]/3)", "sqrt([a])",
        "ln([b])", "abs([a])-jw([b])", "[a]*(1+[b]%)", "[a]+ 费率 *2", "[a]+未知", "[missing]+1",
        "{注}[a]+1", ".5*[a]", "[a]e2", "[a]E+1", "1e[a]", "if([a]>1,[b],[c])", "[big]*3",
        "[long]*[long]", "[tiny]+0", "[a]+(((((((((((((((((((((((((1)))))))))))))))))))))))))",
        "(((((((((((((((((((((((((([a])))))))))))))))))))))))))", "", "  ", "[a]+", "*[a]",
    };
    // The sets differ in which names they hold, so the same text succeeds with one and fails with
    // another. The fourth adds values the 15-digit form cannot keep: 123456789012345.5 has 16
    // digits. The name a must stay first in each set, because the failure message prints values[0]
    // as a.
    const std::vector<std::vector<std::pair<const char*, long double>>> valueSets = {
        {{"a", 3}, {"b", 0.1L}, {"c", 2.675L}, {"z", 0}, {"费率", 0.05L}, {"x", 4}},
        {{"a", -3.25L}, {"b", -0.5L}, {"c", -7}, {"z", 0}, {"费率", -1}, {"x", 2}},
        {{"a", 1e20L}, {"b", 1e-7L}, {"c", 0.1L + 0.2L}, {"z", -0.0L}, {"费率", 3}},
        {{"a", 0}, {"b", 2}, {"c", 5}, {"z", 1}, {"big", 123456789012345.5L},
         {"long", 0.1234567890123456789L}, {"tiny", 4.9e-320L}},
    };
    for (const auto& values : valueSets) {
        // Without clearing, x from the second set would still be found in the third, which is
        // meant to lack it.
        lookup.values.clear();
        for (const auto& [name, value] : values)
            lookup.values.insert(QString::fromUtf8(name).toLower(), value);
        for (const char* t : texts) {
            const QString text = QString::fromUtf8(t);
            const TMathOutcome byText = parser.Evaluate(&lookup, text, true);
            // Starting from -1 exposes a failed evaluation that leaves the value unwritten, as the
            // text route gives 0 there.
            long double value = -1;
            const bool ok = parser.EvaluateNumber(&lookup, text, value);
            EXPECT_EQ(ok, byText.Ok) << t;
            EXPECT_EQ(value, byText.Result) << t << " a=" << double(values[0].second);
        }
    }
}

// Numbers operated on by numbers are worked out once, in the order and the precision of the
// run: every such text answers as the assembled text does, a division by zero still fails.
TEST_F(MathParserTest, NumbersOnNumbersAnswerAsTheTextRoute) {
    // Constants may be combined in advance just where that keeps the order of the run. In an
    // 80-bit long double, 1e20-1-2-3 stays 1e20 because each step is below half the spacing of 8,
    // while 1e20-6 rounds to 1e20-8; [a]-1-2-3 therefore must not become [a]-6.
    const char* texts[] = {
        "[a]*(1+0.1)", "2*(1+0.1)*[a]", "(0.1+0.2)*3-[a]", "[a]-(2-5)", "2/3/4*[a]",
        "1-2-3+[a]", "[a]-1-2-3", "1/3*3+[a]", "(1+0.1)*(1+0.2)*[a]", "[a]/(1-1)",
        "1/0+[a]", "(0.5-0.5)/(0.25*4)*[a]", "-(1+0.1)*[a]", "r2(1.005*1)+[a]", "2^(1+1)*[a]",
    };
    for (const long double a : {3.0L, -0.1L, 1e20L}) {
        lookup.values.clear();
        lookup.values.insert(QStringLiteral("a"), a);
        for (const char* t : texts) {
            const QString text = QString::fromUtf8(t);
            const TMathOutcome byText = parser.Evaluate(&lookup, text, true);
            long double value = -1;
            EXPECT_EQ(parser.EvaluateNumber(&lookup, text, value), byText.Ok) << t;
            EXPECT_EQ(value, byText.Result) << t << " a=" << double(a);
        }
    }
    long double value = -1;
    EXPECT_FALSE(parser.EvaluateNumber(&lookup, QStringLiteral("[a]/(1-1)"), value));
    EXPECT_EQ(value, 0);
}

// Early names go into the text before it is read: the value route answers as that text.
TEST_F(MathParserTest, ValueRouteWithEarlyNames) {
    lookup.values.insert(QStringLiteral("a"), -2);
    lookup.values.insert(QStringLiteral("n"), -0.1234567890123456789L);
    // EvaluateNumber has no argument for late names and follows this setting, so it must match the
    // false passed to Evaluate.
    parser.SetLateNames(false);
    // n is negative and goes in with parentheses, so n^2 has a negative base and must fail on both
    // routes.
    for (const char* t : {"n*3", "[a]-n", "n^2", "2^n+[a]"}) {
        const TMathOutcome byText = parser.Evaluate(&lookup, QString::fromUtf8(t), false);
        long double value = -1;
        EXPECT_EQ(parser.EvaluateNumber(&lookup, QString::fromUtf8(t), value), byText.Ok) << t;
        EXPECT_EQ(value, byText.Result) << t;
    }
}
