// The bare-figure reader against the expression parser: for every text it takes, the parser
// must give the same outcome and the very same double; the document's evaluation must give
// the parser's outcome for every text, taken or not.

#include "documents/parser/plain_number.h"

#include "documents/files/project_file.h"
#include "documents/parser/math_parser.h"
#include "model/nodes/basic_node.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

using qv::documents::ReadPlainNumber;
using qv::documents::TMathOutcome;
using qv::documents::TMathParser;
using qv::documents::TPlainNumber;

namespace {

// UTF-16 literals let the table hold full-width digits and the ideographic space without a
// decoding step.
struct TCase {
    const char16_t* Text;
    TPlainNumber Expected;
};

// Signs, points, leading zeros, spaces and parentheses as the reader takes them; exponents,
// full-width digits, tabs, plus signs, names and anything with an operator go to the parser.
const TCase Cases[] = {
    {u"0", TPlainNumber::Number},
    {u"00", TPlainNumber::Number},
    {u"007.50", TPlainNumber::Number},
    {u"12.5", TPlainNumber::Number},
    {u"5.", TPlainNumber::Number},
    {u"0.1", TPlainNumber::Number},
    {u"0.3", TPlainNumber::Number},
    {u"123456789012345678901234567890", TPlainNumber::Number},
    {u"3.14159265358979323846264338327950288", TPlainNumber::Number},
    {u"0.000000000000000000000000123", TPlainNumber::Number},
    {u"9007199254740993", TPlainNumber::Number},  // 2^53 + 1: no exact double
    {u"9007199254740992", TPlainNumber::Number},
    {u"0.1234567890123456789012", TPlainNumber::Number},  // 22 decimals
    {u"1.7976931348623157", TPlainNumber::Number},
    {u"2.2250738585072014", TPlainNumber::Number},
    {u"123456.789", TPlainNumber::Number},
    {u"-0", TPlainNumber::Number},
    {u"-2.75", TPlainNumber::Number},
    {u"- 4", TPlainNumber::Number},
    {u"  8 ", TPlainNumber::Number},
    {u"(4.25)", TPlainNumber::Number},
    {u"( -3 )", TPlainNumber::Number},
    {u" (0) ", TPlainNumber::Number},
    {u"", TPlainNumber::Blank},
    {u"   ", TPlainNumber::Blank},
    {u".5", TPlainNumber::NotPlain},
    {u"1e3", TPlainNumber::NotPlain},
    {u"2.5E-2", TPlainNumber::NotPlain},
    {u"+5", TPlainNumber::NotPlain},
    {u"--5", TPlainNumber::NotPlain},
    {u"-(5)", TPlainNumber::NotPlain},
    {u"((5))", TPlainNumber::NotPlain},
    {u"(5", TPlainNumber::NotPlain},
    {u"5)", TPlainNumber::NotPlain},
    {u"1.2.3", TPlainNumber::NotPlain},
    {u"\uFF11\uFF12", TPlainNumber::NotPlain},  // full-width digits
    {u"\t7", TPlainNumber::NotPlain},
    {u"7\u3000", TPlainNumber::NotPlain},  // an ideographic space
    {u"5%", TPlainNumber::NotPlain},
    {u"Q", TPlainNumber::NotPlain},
    {u"2*3", TPlainNumber::NotPlain},
    {u"1 2", TPlainNumber::NotPlain},
    {u"-", TPlainNumber::NotPlain},
    {u".", TPlainNumber::NotPlain},
    {u"()", TPlainNumber::NotPlain},
};

QString textOf(const TCase& c) { return QString::fromUtf16(c.Text); }

// Comparing bits is stricter than ==, which takes -0 and 0 as equal; the case "-0" checks that the
// sign of zero survives.
uint64_t bitsOf(double AValue) { return std::bit_cast<uint64_t>(AValue); }

TEST(PlainNumberTest, TakesOnlyBareFiguresAndReadsThemAsTheParserDoes) {
    TMathParser parser;
    for (const TCase& c : Cases) {
        const QString text = textOf(c);
        double value = 0;
        const TPlainNumber kind = ReadPlainNumber(text, value);
        EXPECT_EQ(int(kind), int(c.Expected)) << text.toStdString();
        // The typed null selects the node overload. No context is needed, since figures contain no
        // names.
        const TMathOutcome parsed = parser.Evaluate(static_cast<qv::model::ICalcNode*>(nullptr), text);
        if (kind == TPlainNumber::Number) {
            // A fatal check, because comparing bits makes no sense once the parser has refused the
            // text.
            ASSERT_TRUE(parsed.Ok) << text.toStdString();
            EXPECT_EQ(bitsOf(value), bitsOf(double(parsed.Result))) << text.toStdString();
        } else if (kind == TPlainNumber::Blank) {
            // A blank text is no number to the parser either. NotPlain gets no comparison here, as
            // it covers both valid expressions such as 2*3 and broken ones such as 1.2.3.
            EXPECT_FALSE(parsed.Ok) << text.toStdString();
        }
    }
}

// Figures of every length of digits and decimals, signs and parentheses: the same bits.
TEST(PlainNumberTest, RandomFiguresReadToTheParsersBits) {
    TMathParser parser;
    // The fixed seed, with plain remainders instead of a library distribution, yields the same
    // figures on every run and platform, so a failure can be repeated.
    std::mt19937_64 random(5);
    for (int n = 0; n < 20000; ++n) {
        QString digits;
        // Up to 18 whole digits and 25 decimals make figures of as many as 43 digits, far beyond
        // the 17 that identify a double, so correct rounding is put to the test.
        const int whole = 1 + int(random() % 18), decimals = int(random() % 26);
        for (int i = 0; i < whole; ++i)
            digits += QChar(u'0' + int(random() % 10));
        // With no decimals, about half of the figures still get a bare trailing point, a form like
        // "5." that the reader takes.
        if (decimals > 0 || random() % 2) {
            digits += u'.';
            for (int i = 0; i < decimals; ++i)
                digits += QChar(u'0' + int(random() % 10));
        }
        if (random() % 3 == 0)
            digits = u'-' + digits;
        // Parentheses go on after the sign, which gives (-5.2). The reverse order would give
        // -(5.2), which the reader leaves to the parser, and the check for Number would fail.
        if (random() % 4 == 0)
            digits = u'(' + digits + u')';
        double value = 0;
        // Fatal checks end the test at the first bad figure instead of repeating the message for
        // thousands of them.
        ASSERT_EQ(int(ReadPlainNumber(digits, value)), int(TPlainNumber::Number)) << digits.toStdString();
        const TMathOutcome parsed = parser.Evaluate(static_cast<qv::model::ICalcNode*>(nullptr), digits);
        ASSERT_TRUE(parsed.Ok) << digits.toStdString();
        ASSERT_EQ(bitsOf(value), bitsOf(double(parsed.Result))) << digits.toStdString();
    }
}

TEST(PlainNumberTest, DocumentEvaluationGivesTheParsersOutcome) {
    // Has to come before the file is constructed, because the document makes its root from the
    // registered classes.
    qv::documents::RegisterDocumentClasses();
    qv::documents::TProjectFile file;
    qv::model::TBasicNode node;
    for (const TCase& c : Cases) {
        const QString text = textOf(c);
        // Both start from the same value, so a route that writes a result where the other writes
        // none is noticed.
        double viaDocument = -1, viaParser = -1;
        const bool ok = file.EvalExpression(text, &node, viaDocument);
        const bool parserOk = file.CalcExpression(text, viaParser, &node);
        EXPECT_EQ(ok, parserOk) << text.toStdString();
        // The values are compared after failures as well, so both routes must leave the same
        // number behind when they refuse a text.
        EXPECT_EQ(bitsOf(viaDocument), bitsOf(viaParser)) << text.toStdString();
    }
}

}  // namespace
