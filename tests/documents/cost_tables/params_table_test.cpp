// Parameter tables: evaluation in list order with rounding, the calc step as context, name
// lookup, list editing and the stream forms.

#include "tests/documents/cost_table_fixture.h"

#include "model/core/budget_exception.h"
#include "platform/filer/filer.h"

#include <QBuffer>

namespace qv::documents::testing {
namespace {

// Builds parameter tables record by record, then checks what Calculate leaves in them, how codes
// and names are looked up, how the list is edited and how the table is streamed. The fixture tests
// take their table from a cost table in List, so a formula can reach other tables of the unit by
// code; the plain tests use a table with no owner. AddParam returns a pointer to a record the
// table keeps, so the tests hold on to it and read Value after calculating. The order of the Param
// calls is the order of evaluation.
TParamsRecord* Param(TParamsTable& ATable, const char* AName, const char* AExpression,
                     int ADecimals, double AValue = 0) {
    TParamsRecord* p = ATable.AddParam();
    p->Name = QString::fromUtf8(AName);
    p->Expression = QString::fromUtf8(AExpression);
    p->Decimals = ADecimals;
    p->Value = AValue;
    return p;
}

TEST_F(TCostTableFixture, ParametersEvaluateInOrderAndRound) {
    TParamsTable& params = List->Add()->ParamsTable();
    // The old value 8 differs from every expected result, so a record that Calculate skipped would
    // show.
    TParamsRecord* third = Param(params, "P1", "1/3", 2, 8);
    TParamsRecord* empty = Param(params, "P2", "  ", 2, 8);
    TParamsRecord* broken = Param(params, "P3", "1+*", 2, 8);
    // Earlier records give their new values, later ones their old.
    TParamsRecord* mixed = Param(params, "P4", "p1*3+p5", 3, 8);
    TParamsRecord* later = Param(params, "P5", "2", 0, 10);
    params.Calculate();
    EXPECT_DOUBLE_EQ(third->Value, 0.33);
    EXPECT_EQ(empty->Value, 0);
    EXPECT_EQ(broken->Value, 0);
    // P1 enters as its rounded 0.33 and P5 as its old 10, so 0.33*3+10 = 10.99. An unrounded P1
    // would give 11, and P5's new value would give 2.99.
    EXPECT_DOUBLE_EQ(mixed->Value, 10.99);
    EXPECT_EQ(later->Value, 2);
    // The flag must be down again although P3 could not be evaluated.
    EXPECT_FALSE(Doc.Calcing);

    QString text;
    // The lookup ignores letter case and surrounding blanks, and gives the value as text.
    ASSERT_TRUE(params.GetStrByCode(QStringLiteral(" p4 "), text));
    EXPECT_EQ(text, QStringLiteral("10.99"));
    EXPECT_FALSE(params.GetStrByCode(QString(), text));
    EXPECT_FALSE(params.GetStrByCode(QStringLiteral("P9"), text));
}

TEST_F(TCostTableFixture, ParametersReachTheUnitThroughTheirStep) {
    TParamsTable& params = List->Add()->ParamsTable();
    TParamsRecord* p = Param(params, "GLF", "F0*0.1", 2);
    params.Calculate();
    EXPECT_EQ(p->Value, 0);  // the unit has no table F0 yet
    TCostTable* direct = List->Add();
    direct->Codeid = QStringLiteral("F0");
    // The formula finds this table by its Codeid: 1234.5*0.1 = 123.45, which two decimals keep
    // whole.
    direct->Total = 1234.5;
    params.Calculate();
    EXPECT_DOUBLE_EQ(p->Value, 123.45);
}

TEST(TParamsTable, EditingAndNameLookup) {
    TParamsTable params;
    TParamsRecord* unnamed = params.AddParam();
    TParamsRecord* kd = params.InsertParam(-1);
    kd->Name = QStringLiteral("KD");
    EXPECT_EQ(params.GetItems(1), kd);  // -1 appends
    TParamsRecord* first = params.InsertParam(0);
    EXPECT_EQ(params.GetItems(0), first);
    EXPECT_EQ(params.FindByName(QStringLiteral("kd")), kd);
    EXPECT_EQ(params.FindByName(QString()), nullptr);  // unnamed records are never found
    // The insert at 0 moved it from 0 to 1 and KD from 1 to 2.
    EXPECT_EQ(params.IndexOf(unnamed), 1);
    // An index past the end is ignored, so only the Remove below shortens the list, from three to
    // two.
    params.Delete(7);
    params.Remove(first);
    EXPECT_EQ(params.GetCount(), 2);
    EXPECT_EQ(params.GetItems(2), nullptr);
    EXPECT_EQ(params.IndexOf(first), -1);
    params.Clear();
    EXPECT_EQ(params.GetCount(), 0);
    params.Calculate();  // no owner: nothing
}

TEST(TParamsTable, StreamFormKeepsRecordsInOrderAndRefusesWhatItCannotRead) {
    TParamsTable params;
    Param(params, "A", "1+1", 2, 2);
    Param(params, "B", "A*2", 1, 4.5);
    const QByteArray bytes = SaveForm(params, 139);
    TParamsTable read;
    ASSERT_TRUE(LoadForm(read, bytes));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetItems(1)->Name, QStringLiteral("B"));
    EXPECT_EQ(read.GetItems(1)->Expression, QStringLiteral("A*2"));
    EXPECT_EQ(read.GetItems(1)->Value, 4.5);
    EXPECT_EQ(read.GetItems(1)->Decimals, 1);
    EXPECT_FALSE(LoadForm(read, bytes.left(bytes.size() - 1)));
    auto form = [](int AVersion, int ACount) {
        return WriteValues([&](filer::TWriter& w) {
            w.WriteInteger(AVersion);
            w.WriteInteger(ACount);
        });
    };
    // A newer version throws, while damaged data only returns false; a caller has to handle both.
    EXPECT_THROW(LoadForm(read, form(140, 0)), model::TBudgetException);
    // The form promises a hundred million records and ends there. After the refused loads the
    // table is empty instead of keeping the two records read before.
    EXPECT_FALSE(LoadForm(read, form(139, 100000000)));
    EXPECT_EQ(read.GetCount(), 0);
}

}  // namespace
}  // namespace qv::documents::testing
