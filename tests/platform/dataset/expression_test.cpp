// The shared expression language and the filter texts of data sets; the integer coercion
// and packet checks that damaged templates and packets reach.

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/expression.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv::dataset;

namespace {

// Stands in for the host that supplies values: true means the name is known and value is filled,
// false means it is unknown.
class TVars : public TExpressionResolver {
public:
    bool Name(const QString& name, QVariant& value) override {
        // This name is matched ignoring case; the other names and fields here must match exactly.
        if (name.compare("PAGE#", Qt::CaseInsensitive) == 0) { value = 4.0; return true; }
        if (name == u"名称") { value = QStringLiteral("土方"); return true; }
        return false;
    }
    bool Field(const QString& set, const QString& field, QVariant& value) override {
        if (set == u"cdsTable" && field == u"A") { value = 2.5; return true; }
        return false;
    }
};

QVariant eval(const QString& text) {
    TExpression e;
    QString error;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // After a failed parse the evaluation below still runs.
    EXPECT_TRUE(e.Parse(text, &error)) << text.toStdString() << error.toStdString();
    TVars v;
    return e.Evaluate(v);
}

}  // namespace

TEST(Expression, ValuesOperatorsAndForms) {
    // Numbers come back as doubles and comparisons as booleans. "7 div 2 + 7 mod 2" is 3 + 1 = 4,
    // and in "-3 + 1" the minus belongs to the 3 alone. In like, % stands for any run of
    // characters and _ for exactly one. copy counts from 1, so position 2 and length 3 give "bcd".
    // s2f trims blanks and turns unreadable text into 0, so that sum is 2.5.
    struct { const char* text; QVariant want; } cases[] = {
        {"1+2*3", 7.0},
        {"(1+2)*3", 9.0},
        {"7 div 2 + 7 mod 2", 4.0},
        {"-3 + 1", -2.0},
        {"'a' + \"b\"", QStringLiteral("ab")},
        {"'it''s'", QStringLiteral("it's")},
        {"1 < 2 and not (2 < 1)", true},
        {"1 = 2 or 3 >= 3", true},
        {"'abc' like 'a%'", true},
        {"'abc' like '_b_'", true},
        {"'abc' like 'b%'", false},
        {"[PAGE#]+3", 7.0},
        {"[[PAGE#]+3]", 7.0},
        {"<PAGE#>+1", 5.0},
        {"[名称]", QStringLiteral("土方")},
        {"cdsTable.\"A\" * 2", 5.0},
        {"[cdsTable.\"A\"]", 2.5},
        {"<cdsTable.\"A\">", 2.5},
        {"if(1>0, 'y', 'n')", QStringLiteral("y")},
        {"copy('abcdef', 2, 3)", QStringLiteral("bcd")},
        {"'10' > 9", true},  // a text that reads as a number compares as one
        {"1.5e2", 150.0},
        // The template help's functions.
        {"MinNum(3, 2) + MaxNum(3, 2)", 5.0},
        {"Mod(7, 3)", 1.0},
        {"s2f(' 2.5 ') + s2f('x')", 2.5},
        {"NameCase('hello wORLD')", QStringLiteral("Hello World")},
        {"FormatDateTime('yyyy-mm-dd', StrToDate('2024-03-05'))", QStringLiteral("2024-03-05")},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(Expression, RefusesBrokenTextAndUnknownFunctions) {
    // In turn: a missing operand, an open parenthesis, an open quote, two values without an
    // operator and an open bracket.
    for (const char* bad : {"1 +", "(1", "'open", "1 2", "[a"}) {
        TExpression e;
        QString error;
        EXPECT_FALSE(e.Parse(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    TExpression e;
    // Parsing checks form only. An unknown function and a division by zero both parse and throw
    // when evaluated.
    ASSERT_TRUE(e.Parse("DeleteFile('x')"));
    TVars v;
    EXPECT_THROW(e.Evaluate(v), EExpressionError);
    ASSERT_TRUE(e.Parse("1/0"));
    EXPECT_THROW(e.Evaluate(v), EExpressionError);
    ASSERT_TRUE(e.Parse("[TOTALPAGES] + 1"));
    // Mentions looks at the parsed text ignoring case and needs no resolver, so the name does not
    // have to have a value.
    EXPECT_TRUE(e.Mentions("totalpages"));
}

TEST(Expression, LikeIsLinearOnLongTexts) {
    const QString text(20000, QLatin1Char('a'));
    // The text holds no b, so the match must fail. A matcher that retried each split among the
    // three %a parts would take cubic time on 20000 characters and appear to hang.
    EXPECT_FALSE(LikeMatch(text, "%a%a%a%b"));
    EXPECT_TRUE(LikeMatch(text + "b", "%a%b"));
}

TEST(DataSetFilter, FilterTextSelectsAndIsKept) {
    TClientDataSet ds("cdsMaster");
    ds.AddFieldDef("ZTYPE", ftInteger);
    ds.AddFieldDef("ZNAME", ftString, 20);
    ds.CreateDataSet();
    ds.AppendRecord({1, "土方开挖"});
    ds.AppendRecord({2, "土方回填"});
    ds.AppendRecord({1, "砌砖"});
    // ZTYPE=1 keeps records 1 and 3, and the name pattern then leaves only the first.
    SetFilterText(ds, "ZTYPE=1 and ZNAME like '土%'");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FilterText(), "ZTYPE=1 and ZNAME like '土%'");
    // Filtering is already on, so the new text takes effect at once and the cursor lands on the
    // one record that passes.
    SetFilterText(ds, "not (ZTYPE = 1)");
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.AsString("ZNAME"), "土方回填");
    EXPECT_THROW(SetFilterText(ds, "ZTYPE = "), EDatabaseError);
    SetFilterText(ds, "NOFIELD = 1");  // an unknown field matches nothing
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST(DataSetCoerce, IntegerFieldRefusesValuesBeyondItsRange) {
    TClientDataSet ds("cds");
    ds.AddFieldDef("ZTYPE", ftInteger);
    ds.CreateDataSet();
    // Puts the set in a state where SetValue is allowed, so the exceptions below come from the
    // value and not from the state.
    ds.Append();
    // The limit is that of a 64-bit integer, about 9.223e18: 9.3e18 lies just above it, while
    // 9.2e18 below is accepted. The same limit holds for text that reads as a number.
    for (QVariant bad : {QVariant(1e300), QVariant(QStringLiteral("1e300")), QVariant(9.3e18),
                         QVariant(std::nan(""))}) {
        EXPECT_THROW(ds.SetValue("ZTYPE", bad), EDatabaseError) << bad.toString().toStdString();
    }
    ds.SetValue("ZTYPE", -2.5);  // half away from zero
    EXPECT_EQ(ds.Value("ZTYPE").toLongLong(), -3);
    ds.SetValue("ZTYPE", "9.2e18");
    EXPECT_EQ(ds.Value("ZTYPE").toLongLong(), 9200000000000000000LL);
}

TEST(DataSetPacket, DuplicateOrEmptyFieldNamesAreRefused) {
    TClientDataSet ds("cds");
    ds.AddFieldDef("AA", ftString, 5);
    ds.AddFieldDef("BB", ftString, 5);
    ds.CreateDataSet();
    ds.AppendRecord({"1", "2"});
    const QByteArray good = ds.Data();
    // The names sit at fixed places in a packet of two 2-letter fields: rename BB to aa
    // (a duplicate ignoring case) and to blanks.
    QByteArray dup = good;
    // Field names lie in the packet as plain bytes. Overwriting two letters with two others keeps
    // all lengths right, so only a check of the names can refuse the result.
    const qsizetype at = dup.indexOf("BB");
    ASSERT_GT(at, 0);
    dup[at] = 'a';
    dup[at + 1] = 'a';
    QByteArray blank = good;
    blank[at] = ' ';
    blank[at + 1] = ' ';
    TClientDataSet target("t");
    // Loads the intact packet first, so that there are two fields and one record to keep when the
    // bad ones are refused.
    target.SetData(good);
    for (const QByteArray& bad : {dup, blank}) {
        EXPECT_THROW(target.SetData(bad), EDatabaseError);
        EXPECT_EQ(target.FieldCount(), 2);  // the set keeps what it had
        EXPECT_EQ(target.RecordCount(), 1);
    }
}
