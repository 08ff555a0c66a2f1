// Formulas read the numbers of a node's view straight from the view: the value route gives
// what assembling and reading the text gives, on every node class and for every kind of
// value, and a lookup that evaluates other texts leaves the formula being evaluated intact.

#include "documents/parser/math_parser.h"

#include "model/nodes/basic_node.h"
#include "model/calc/node_calc_text.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

namespace qv::documents::testing {
namespace {

using namespace model;

// A node class of its own: its answer for 人工费 comes before the view's number.
class TOwnAnswers : public TObjectNode {
public:
    bool GetValueByCode(const QString& ACode, double& AValue) override {
        if (ACode == QStringLiteral("人工费")) {
            AValue = 7;
            return true;
        }
        return TObjectNode::GetValueByCode(ACode, AValue);
    }
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        if (ACode == QStringLiteral("人工费")) {
            AValue = QStringLiteral("7");
            return true;
        }
        return TObjectNode::GetStrByCode(ACode, AValue);
    }
};

// A node whose value 嵌套 is worked out by evaluating many other texts through the parser.
class TNestedEvaluation : public TObjectNode {
public:
    TMathParser* Parser = nullptr;
    int Texts = 0;
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        if (ACode != QStringLiteral("嵌套"))
            return TObjectNode::GetStrByCode(ACode, AValue);
        long double sum = 0;
        for (int i = 0; i < Texts; ++i) {
            long double v = 0;
            Parser->EvaluateNumber(static_cast<ICalcNode*>(this), QStringLiteral("[人工费]*0+%1").arg(i), v);
            sum += v;
        }
        AValue = rtl::FloatToStr(double(sum / Texts * 0 + 2));
        return true;
    }
};

struct TFormulaViewNumbers : ::testing::Test {
    TFormulaViewNumbers() { test_support::RegisterClassesOnce(); }
    TMathParser parser;
};

TEST_F(TFormulaViewNumbers, EveryNodeClassAnswersAsTheTextRoute) {
    std::vector<std::unique_ptr<TObjectNode>> nodes;
    nodes.push_back(std::make_unique<TRationNode>());
    nodes.push_back(std::make_unique<TOwnAnswers>());
    nodes.push_back(std::make_unique<TBasicNode>());
    nodes.push_back(std::make_unique<TBillNode>());
    nodes.push_back(std::make_unique<TObjectNode>());
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> valueSets = {
        {60, 46.41, 0, 106.41, 10},
        {0.1 + 0.2, 2.675, -3.25, 1.0 / 3, 0},
        {123456789012345.5, 1e20, 1e-9, 4.9e-320, -0.0},
        {1e301, -1e305, 2.2250738585072014e-308, inf, std::nan("")},
    };
    const char* texts[] = {"[人工费]+[材料费]*2", "-[机械费]", "[单价]/[工程量]", "[ 人工费 ]+1",
                           "[人工费]+[A金额]", "r2([人工费]*1.07)", "[定额人工费]-[主材费]",
                           "[工程量]", "[人工费][材料费]", "[人工费]-[机械费]*(1+0.1)"};
    for (int lines = 0; lines < 3; ++lines) {
        for (const std::vector<double>& values : valueSets) {
            // The same texts on the classes in turn, so that each class follows another.
            for (int round = 0; round < 2; ++round) {
                for (const std::unique_ptr<TObjectNode>& node : nodes) {
                    TObjView& v = *node->View;
                    v.Rgf = values[0];
                    v.Clf = values[1];
                    v.Jxf = values[2];
                    v.Price = values[3];
                    v.Amount = values[4];
                    v.DynamicValues.Clear();
                    // Fee values of a field's name answer before the field.
                    if (lines >= 1)
                        v.DynamicValues.Add(QStringLiteral("a金额=3.5"));
                    if (lines >= 2)
                        v.DynamicValues.Add(QStringLiteral("材料费=0.125"));
                    ICalcNode* context = node.get();
                    long double line = -1;
                    if (lines >= 2) {
                        ASSERT_TRUE(parser.EvaluateNumber(context, QStringLiteral("[材料费]"), line));
                        EXPECT_EQ(line, 0.125);
                    }
                    for (const char* t : texts) {
                        const QString text = QString::fromUtf8(t);
                        const TMathOutcome byText = parser.Evaluate(context, text, true);
                        long double value = -1;
                        const bool ok = parser.EvaluateNumber(context, text, value);
                        EXPECT_EQ(ok, byText.Ok) << t << " on " << typeid(*node).name();
                        EXPECT_EQ(value, byText.Result)
                            << t << " on " << typeid(*node).name() << " lines " << lines << " 人工费 "
                            << values[0];
                    }
                }
            }
        }
    }
    // The class of its own answered for itself, the model's classes from the view.
    long double own = 0, plain = 0;
    nodes[1]->View->Rgf = nodes[0]->View->Rgf = 60;
    ASSERT_TRUE(parser.EvaluateNumber(static_cast<ICalcNode*>(nodes[1].get()), QStringLiteral("[人工费]"), own));
    ASSERT_TRUE(parser.EvaluateNumber(static_cast<ICalcNode*>(nodes[0].get()), QStringLiteral("[人工费]"), plain));
    EXPECT_EQ(own, 7);
    EXPECT_EQ(plain, 60);
}

// A fee line answers for a field's name in any letter case, before the field, whether the
// formula reads fields only or other names too, and a line added after a first evaluation
// is found.
TEST_F(TFormulaViewNumbers, FeeLinesOfAnyLetterCaseAnswerBeforeTheFields) {
    TRationNode node;
    TObjView& v = *node.View;
    v.Rgf = 60;
    v.A_dj = 1;
    v.B_dj = 2;
    ICalcNode* context = &node;
    struct TCase {
        const char* Lines;  // added in turn, "|" between them
        const char* Text;
        long double Expected;
    };
    const TCase cases[] = {
        {"a单价=2.5", "[A单价]*2", 5},
        {"A金额=1|a单价=2.5", "[A单价]+[人工费]", 62.5},
        {"a单价=2.5|ω值=4", "[Ω值]+[A单价]", 6.5},   // a name that is no field: one by one
        {"A单价=0.5|a单价=2.5", "[a单价]", 0.5},      // the first line of the name
        {"ab=1|a单价x=3", "[A单价]+[B单价]", 3},     // no line of either name: the fields
        {"𐐨长=3", "[𐐀长]+[人工费]", 63},
    };
    for (const TCase& c : cases) {
        v.DynamicValues.Clear();
        for (const QString& line : QString::fromUtf8(c.Lines).split(u'|'))
            v.DynamicValues.Add(line);
        const QString text = QString::fromUtf8(c.Text);
        long double value = -1;
        EXPECT_TRUE(parser.EvaluateNumber(context, text, value)) << c.Text;
        EXPECT_EQ(value, c.Expected) << c.Text << " with " << c.Lines;
        EXPECT_EQ(value, parser.Evaluate(context, text, true).Result) << c.Text;
    }
    v.DynamicValues.Clear();
    v.DynamicValues.Add(QStringLiteral("A金额=1"));
    long double value = 0;
    ASSERT_TRUE(parser.EvaluateNumber(context, QStringLiteral("[B单价]+[人工费]"), value));
    EXPECT_EQ(value, 62);
    v.DynamicValues.Add(QStringLiteral("b单价=7"));
    ASSERT_TRUE(parser.EvaluateNumber(context, QStringLiteral("[B单价]+[人工费]"), value));
    EXPECT_EQ(value, 67);
}

// The fields a formula reads answer with their values of the moment through text, however
// often the same and other values have been read before: more values than the thread keeps,
// each read twice, edited fields and a fee line that comes and goes.
TEST_F(TFormulaViewNumbers, FieldValuesReadAgainFollowEveryChange) {
    TRationNode node;
    TObjView& v = *node.View;
    ICalcNode* context = &node;
    const QString text = QStringLiteral("[人工费]+[材料费]");
    std::vector<double> values;
    for (int i = 1; i <= 150; ++i) {
        values.push_back(i / 3.0);          // through text they become 15-digit decimals
        values.push_back(i * 0.01 + 0.02);  // short decimals, a hair off
        values.push_back(i * 1e13 + 0.5);
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i + 1 < values.size(); ++i) {
            v.Rgf = values[i];
            v.Clf = values[i + 1];
            long double value = -1;
            ASSERT_TRUE(parser.EvaluateNumber(context, text, value));
            const long double expected = (long double)CalcValueThroughText(values[i]) +
                                         CalcValueThroughText(values[i + 1]);
            ASSERT_EQ(value, expected) << values[i] << " " << values[i + 1];
            ASSERT_EQ(value, parser.Evaluate(context, text, true).Result) << values[i];
        }
    }
    v.Rgf = 1.0 / 3;
    v.Clf = 0;
    long double value = 0;
    ASSERT_TRUE(parser.EvaluateNumber(context, text, value));
    EXPECT_EQ(value, 0.333333333333333);
    v.DynamicValues.Add(QStringLiteral("人工费=2.5"));
    ASSERT_TRUE(parser.EvaluateNumber(context, text, value));
    EXPECT_EQ(value, 2.5);
    v.DynamicValues.Clear();
    v.Rgf = 0.1 + 0.2;
    ASSERT_TRUE(parser.EvaluateNumber(context, text, value));
    EXPECT_EQ(value, 0.3);
}

// A text evaluated while a lookup evaluates thousands of others (more than the parser keeps)
// is still read as it was when its evaluation began.
TEST_F(TFormulaViewNumbers, EvaluationsInsideALookupLeaveTheOuterTextIntact) {
    TNestedEvaluation node;
    node.Parser = &parser;
    node.Texts = TMathParser::MaxCachedExpressions + 200;
    node.View->Rgf = 60;
    node.View->Clf = 46.41;
    const QString text = QStringLiteral("[人工费]+[嵌套]*[材料费]-[人工费]*0.5");
    for (int i = 0; i < 2; ++i) {
        long double value = 0;
        ASSERT_TRUE(parser.EvaluateNumber(static_cast<ICalcNode*>(&node), text, value));
        EXPECT_EQ(value, (60.0L + 2.0L * (long double)46.41) - 60.0L * (long double)0.5);
    }
    EXPECT_LE(parser.CachedExpressionCount(), TMathParser::MaxCachedExpressions);
}

// The compiled form kept for a text is found again by where its characters lie, and only
// when they are still the same characters.
TEST_F(TFormulaViewNumbers, AKeptFormFollowsTextsChangedInPlace) {
    TRationNode node;
    node.View->Rgf = 60;
    node.View->Clf = 46.41;
    ICalcNode* context = &node;
    long double value = 0;
    char16_t buffer[] = u"[人工费]+1";
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 7);
    ASSERT_TRUE(parser.EvaluateNumber(context, raw, value));
    EXPECT_EQ(value, 61);
    buffer[1] = u'材';
    buffer[2] = u'料';
    ASSERT_TRUE(parser.EvaluateNumber(context, raw, value));
    EXPECT_EQ(value, 1 + (long double)46.41);

    QString owned = QStringLiteral("[人工费]*2");
    owned.detach();
    ASSERT_TRUE(parser.EvaluateNumber(context, owned, value));
    EXPECT_EQ(value, 120);
    owned[1] = u'材';
    owned[2] = u'料';
    ASSERT_TRUE(parser.EvaluateNumber(context, owned, value));
    EXPECT_EQ(value, 2 * (long double)46.41);
}

}  // namespace
}  // namespace qv::documents::testing
