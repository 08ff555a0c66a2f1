// The records of the 2003 edition read at their versions: item data, brief, rule, composite
// coefficients, objects, the resource list and the fee lists.
#include "exchange/edition2003/reader/budget.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <gtest/gtest.h>

using namespace qv::edition2003;
namespace ys5 = qv::testsupport::ys5;

namespace {

template <class F>
QByteArray streamOf(F write) {
    ys5::ValueWriter w;
    write(w);
    return w.bytes();
}

}  // namespace

TEST(Edition2003Data, RecordLayoutByVersion) {
    ys5::DataRec rec;
    rec.code = QStringLiteral("1-1");
    rec.customCode = QStringLiteral("自定");
    rec.name = QStringLiteral("挖土");
    rec.values[2] = 12.5L;
    // 259 is 256 + 3 and does not fit in 8 bits, so 3 is what must come back.
    rec.attrib = 259;
    rec.identity = QStringLiteral("A");
    rec.text4 = QStringLiteral("四");
    rec.text5 = QStringLiteral("五");
    rec.int5 = 9;
    rec.oldGroups = 2;
    // The versions lie on both sides of the layout changes: the custom code is kept from 17 on,
    // fInt5 from 20 on. The same record is written each time, so a field missing after the read is
    // due to the version alone.
    for (const qint32 v : {5, 7, 12, 16, 17, 19, 20}) {
        const QByteArray s = streamOf([&](ys5::ValueWriter& w) {
            rec.Write(w, v);
            w.Int(4242);  // what follows the record
        });
        TOrvikReader r(s);
        TOrvikData d;
        ASSERT_TRUE(d.LoadFromReader(r, v)) << v;
        EXPECT_EQ(r.ReadInteger(), 4242) << v;  // every dropped value was consumed
        EXPECT_EQ(d.fCustomCode, v >= 17 ? rec.customCode : QString()) << v;
        EXPECT_EQ(d.fattrib, 3) << v;  // 259 kept in 8 bits
        EXPECT_EQ(d.fprice, 12.5L);
        EXPECT_EQ(d.fText5, QStringLiteral("五"));
        EXPECT_EQ(d.fInt5, v >= 20 ? 9 : 0) << v;
        // A cut record answers false and keeps what it read.
        TOrvikReader cut(s.left(s.size() / 2));
        TOrvikData partial;
        EXPECT_FALSE(partial.LoadFromReader(cut, v));
        EXPECT_EQ(partial.fCode, QStringLiteral("1-1"));
    }
}

// Both arguments decide: 1 gives 安 with 15 but nothing with 12, and 0 gives 土 with 12 but nothing
// with 15. A first value of 99 still gets 土 with 13, while a second value of 41 or 200 leaves the
// label of 1 empty.
TEST(Edition2003Data, TradeLabels) {
    EXPECT_EQ(TradeLabel(1, 12), QString());
    EXPECT_EQ(TradeLabel(1, 15), QStringLiteral("安"));
    EXPECT_EQ(TradeLabel(128 + 1, 12), QString());
    EXPECT_EQ(TradeLabel(0, 12), QStringLiteral("土"));
    EXPECT_EQ(TradeLabel(0, 15), QString());
    EXPECT_EQ(TradeLabel(99, 13), QStringLiteral("土"));
    EXPECT_EQ(TradeLabel(1, 41), QString());
    EXPECT_EQ(TradeLabel(1, 200), QString());
}

TEST(Edition2003Brief, ReferencesByNameAndByPosition) {
    ys5::WrittenProject p;
    // The item in the middle is a document. Positions in references count over both sorts of item,
    // so 概况 is at position 2.
    p.brief = {{1, QStringLiteral("甲"), 1, false, false, {}, {{QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("c0")}}},
               {0, QStringLiteral("文档"), 0, false, false, QByteArray("DOC"), {}},
               {1, QStringLiteral("概况"), 1, false, false, {},
                {{QStringLiteral("面积"), QStringLiteral("88"), QStringLiteral("K1")}}}};
    TOrvikBudget budget;
    ASSERT_TRUE(budget.LoadFromBytes(p.CompoundFile()));
    TOrvikBrief& brief = *budget.Brief;
    ASSERT_EQ(brief.GetItemCount(), 3);
    EXPECT_EQ(brief.GetItem(3), nullptr);
    EXPECT_EQ(static_cast<TBriefDoc*>(brief.GetItem(1))->Document, QByteArray("DOC"));
    const QString id = brief.fFactoryId;
    QString v;
    // A reference takes one of two forms: the item's name with the field's name, or the id with
    // the position counted from 0, the field's key and a column. Field names must match in full;
    // keys ignore case.
    EXPECT_TRUE(brief.GetVariableValue(nullptr, QStringLiteral("[概况.面积]"), v));
    EXPECT_EQ(v, QStringLiteral("88"));
    EXPECT_FALSE(brief.GetVariableValue(nullptr, QStringLiteral("[概况.面积X]"), v));
    EXPECT_TRUE(brief.GetVariableValue(nullptr, "[" + id + "2.k1.b]", v));
    EXPECT_EQ(v, QStringLiteral("88"));
    EXPECT_TRUE(brief.GetVariableValue(nullptr, "[" + id + "2.K1.a]", v));
    EXPECT_EQ(v, QStringLiteral("面积"));
    // Column a is the field's name and b its value. Column d of a field that exists succeeds with
    // an empty text, while a key under the document item fails.
    EXPECT_TRUE(brief.GetVariableValue(nullptr, "[" + id + "2.K1.d]", v));
    EXPECT_EQ(v, QString());
    EXPECT_FALSE(brief.GetVariableValue(nullptr, "[" + id + "1.K1.b]", v));
    EXPECT_FALSE(brief.GetVariableValue(nullptr, QString(), v));
}

// Digits one to five are read from version 18 on. Version 32 still shows the defaults 0 and 2 for
// the last two, and 35 reads them. RuleFlag6 is read from 32 on.
TEST(Edition2003Rule, FieldsByVersion) {
    struct Case {
        qint32 version;
        int digits[7];
        bool flag6;
    } cases[] = {{10, {3, 3, 3, 3, 5, 0, 2}, false}, {17, {3, 3, 3, 3, 5, 0, 2}, false},
                 {18, {4, 5, 6, 7, 8, 0, 2}, false}, {31, {4, 5, 6, 7, 8, 0, 2}, false},
                 {32, {4, 5, 6, 7, 8, 0, 2}, true}, {35, {4, 5, 6, 7, 8, 9, 1}, true}};
    for (const Case& c : cases) {
        ys5::WrittenProject p;
        p.version = c.version;
        // None of these equals its default in 3, 3, 3, 3, 5, 0, 2, so a digit that was skipped
        // cannot be taken for one that was read.
        const int digits[7] = {4, 5, 6, 7, 8, 9, 1};
        std::copy(std::begin(digits), std::end(digits), p.digits);
        p.projectStyle = 3;
        p.password = QStringLiteral("秘密");
        TOrvikRule rule;
        const auto streams = p.Streams();
        ASSERT_TRUE(rule.LoadFromStream(streams.value(QStringLiteral("计算规则")), false)) << c.version;
        EXPECT_EQ(rule.fProjectStyle, 3) << c.version;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(rule.Precision.Digits(i + 1), c.digits[i]) << c.version << " " << i;
        EXPECT_EQ(rule.RuleFlag6, c.flag6) << c.version;
        EXPECT_TRUE(rule.PasswordMatches(QStringLiteral("秘密")));
        EXPECT_FALSE(rule.PasswordMatches(QString()));
    }
}

TEST(Edition2003Zhxs, ChapterRanges) {
    TOrvikZhxsItem item;
    // The text falls into groups of three parts, and the first two characters of each group's
    // first part count: here 01 and 02.
    item.fRange = QStringLiteral("0101;a;b;0201;c;d;");
    EXPECT_TRUE(item.InRange(QStringLiteral("0102")));  // third and fourth characters: 02
    EXPECT_TRUE(item.InRange(QStringLiteral("01")));
    // A longer code is tested by its third and fourth characters only.
    EXPECT_TRUE(item.InRange(QStringLiteral("0301")));
    EXPECT_FALSE(item.InRange(QStringLiteral("0103")));
    EXPECT_FALSE(item.InRange(QStringLiteral("0")));
    // The group lacks its third part and is not used, even though its code would match.
    item.fRange = QStringLiteral("0101;a");
    EXPECT_FALSE(item.InRange(QStringLiteral("01")));
}

TEST(Edition2003Objects, RecordsByVersionAndClassMarkers) {
    // Versions 32 and 33 mark the change: the bill code, the project style and NeedPriceFx come
    // back only above 32. Up to there they keep their defaults, 10 for the style.
    for (const qint32 v : {20, 21, 32, 33, 41}) {
        ys5::WrittenProject p;
        p.version = v;
        p.taskNames = {QStringLiteral("预算书")};
        ys5::ObjectRec book = ys5::Book(QStringLiteral("预算书"), v);
        ys5::ObjectRec res = ys5::Resource(4, "R1", "人工", "工日", 30, v);
        res.needPriceFx = true;
        res.number1 = 77;
        book.Add(res);
        ys5::ObjectRec job = ys5::Job(3, "J1", "项", v);
        job.feeTable = std::make_shared<ys5::FeeListRec>(ys5::FeeListRec::SummaryList("费用表", {{"a", "2"}}));
        job.feeTable->version = v;
        job.key = QStringLiteral("KeyA");
        book.Add(job);
        book.billCode = QStringLiteral("BC");
        book.projectStyle = 5;
        p.books = {book};
        TOrvikBudget budget;
        ASSERT_TRUE(budget.LoadFromBytes(p.Ys5())) << v;
        TOrvikTasks* b = budget.GetTask(0);
        ASSERT_EQ(b->GetChildCount(), 2);
        // The records mark the class, so a resource comes back as TOrvikBasic and a job as
        // TOrvikJob.
        EXPECT_TRUE(dynamic_cast<TOrvikBasic*>(b->GetChild(0))) << v;
        EXPECT_TRUE(dynamic_cast<TOrvikJob*>(b->GetChild(1))) << v;
        EXPECT_EQ(b->GetChild(0)->Number1, 77);
        EXPECT_EQ(b->GetChild(0)->NeedPriceFx, v > 32) << v;
        ASSERT_TRUE(b->GetChild(1)->FeeTable) << v;
        EXPECT_EQ(b->GetChild(1)->FeeTable->fFactoryName, QStringLiteral("费用表"));
        EXPECT_EQ(b->fbillcode, v > 32 ? QStringLiteral("BC") : QString()) << v;
        EXPECT_EQ(b->ProjectStyle, v > 32 ? 5 : 10) << v;
        // Navigation.
        EXPECT_EQ(b->GetChild(0)->GetPrev(), b);
        // Stepping back ends at the book: its first child leads to it, and nothing comes before
        // it.
        EXPECT_EQ(b->GetPrev(), nullptr);
        EXPECT_EQ(b->GetChild(0)->GetNext(), b->GetChild(1));
        EXPECT_EQ(b->GetChild(5), nullptr);
        // Keys are compared without regard to case, here and in the references below.
        EXPECT_EQ(b->FindByKey(QStringLiteral("keya")), b->GetChild(1));
        // A reference by the book's id, a key and a column.
        QString text;
        EXPECT_TRUE(b->GetVariableValue(b, "[" + b->fFactoryId + ".kEYa.c]", text));
        EXPECT_EQ(text, QStringLiteral("J1"));
        EXPECT_FALSE(b->GetVariableValue(b, "[" + b->fFactoryId + ".none.c]", text));
    }
}

namespace {

// A budget with one ration of kind 12 under the default division of its default book.
struct RationFixture {
    TOrvikBudget budget;
    TOrvikObject* division;
    TOrvikObject* ration = nullptr;
    RationFixture() {
        division = budget.GetTask(0)->GetChild(0);
        auto r = std::make_unique<TOrvikJob>();
        r->Data->fattrib = 12;
        r->Data->fCode = QStringLiteral("1-1");
        r->Data->fprice = 100;
        r->View->famountexpression = QStringLiteral("2");
        ration = r.get();
        division->AddChild(std::move(r));
    }
    // Everything is set before AddChild because attaching enters the resource in the list at once:
    // the tests read collected quantities with no recalculation in between.
    TOrvikObject* addResource(TOrvikObject* parent, int kind, const QString& code, Extended price,
                              const QString& expression, const QString& identity = {}) {
        auto res = std::make_unique<TOrvikBasic>();
        res->Data->fattrib = quint8(kind);
        res->Data->fCode = code;
        res->Data->fName = code;
        res->Data->fprice = price;
        res->Data->findentity = identity;
        res->View->famountexpression = expression;
        TOrvikObject* out = res.get();
        parent->AddChild(std::move(res));
        return out;
    }
};

}  // namespace

TEST(Edition2003Objects, CoefficientsAndConversionState) {
    RationFixture f;
    TOrvikObject* r = f.ration;
    // A negative coefficient is refused: the old 1 stays and the state does not move.
    r->SetCoefficient(1, -1);
    EXPECT_EQ(r->LabourCoef, 1);
    EXPECT_EQ(r->ChangeState, 0);
    // A coefficient other than 1 moves the state from 0 to 1 and earns the code its 换. The number
    // is added once all three coefficients are equal, and then only while ShowCoefficient is on.
    r->SetCoefficient(2, 1.2L);
    EXPECT_EQ(r->MaterialCoef, 1.2L);
    EXPECT_EQ(r->ChangeState, 1);
    EXPECT_TRUE(r->HasConversion());
    EXPECT_EQ(r->View->GetCodeText(), QStringLiteral("1-1换"));
    r->SetCoefficient(1, 1.2L);
    r->SetCoefficient(3, 1.2L);
    EXPECT_EQ(r->View->GetCodeText(), QStringLiteral("1-1换*1.2"));
    f.budget.Rule->ShowCoefficient = false;
    EXPECT_EQ(r->View->GetCodeText(), QStringLiteral("1-1换"));
    // With identity 1 the code stands bare although the coefficients are still 1.2.
    r->Data->findentity = QStringLiteral("1");
    EXPECT_EQ(r->View->GetCodeText(), QStringLiteral("1-1"));
    r->Data->findentity.clear();
    for (int k = 1; k <= 3; ++k) r->SetCoefficient(k, 1);
    EXPECT_EQ(r->ChangeState, 0);
    // State 4 was not set by a coefficient, so changing one and setting it back leaves it alone;
    // state 1, by contrast, fell to 0 once all three were 1 again.
    r->ChangeState = 4;
    r->SetCoefficient(2, 1.5L);
    r->SetCoefficient(2, 1);
    EXPECT_EQ(r->ChangeState, 4);
    // An index with no coefficient answers 0, not the neutral 1.
    EXPECT_EQ(r->GetCoefficient(7), 0);
    // Column texts: letters in lower case.
    r->LabourCoef = 1.1L;
    EXPECT_EQ(r->GetColumnText(QStringLiteral("AG")), QStringLiteral("1.1"));
}

TEST(Edition2003Resources, LinesAreSharedAndQuantitiesWithdrawnToZero) {
    RationFixture f;
    TOrvikBasicList& list = *f.budget.BasicList;
    TOrvikObject* a = f.addResource(f.ration, 5, "C1", 10, "3");
    // The price differs by 1e-8 and still counts as the same, so this joins the line of a; the
    // 10.001 below differs enough to get a line of its own.
    TOrvikObject* b = f.addResource(f.ration, 5, "C1", 10.00000001L, "4");
    TOrvikObject* c = f.addResource(f.ration, 5, "C1", 10.001L, "1");
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(a->ResourceId, b->ResourceId);
    EXPECT_NE(a->ResourceId, c->ResourceId);
    // Collected: unit quantity x the ration's 2.
    EXPECT_DOUBLE_EQ(double(list.FindById(a->ResourceId)->fCollectamount), 14);
    a->UnregisterResources();
    b->UnregisterResources();
    // The 14 was (3 + 4) x 2, and withdrawing both shares must leave exactly 0, compared without
    // tolerance. The line stays in the list and can still be found by its id.
    EXPECT_EQ(list.FindById(a->ResourceId)->fCollectamount, 0.0L);
    // Compound material with "下" adds only to CompoundAmount.
    TOrvikObject* compound = f.addResource(f.ration, 10, "H1", 5, "1", QStringLiteral("下"));
    const TOrvikBasicItem* line = list.FindById(compound->ResourceId);
    // The identity 下 makes the compound count as one material: UseComponents is off and its 1 x 2
    // is collected under its own line. H2, without it, leaves fCollectamount at 0.
    EXPECT_FALSE(compound->UseComponents);
    EXPECT_DOUBLE_EQ(double(line->CompoundAmount), 2);
    EXPECT_DOUBLE_EQ(double(line->fCollectamount), 2);  // UseComponents is now false
    TOrvikObject* plain = f.addResource(f.ration, 10, "H2", 5, "1");
    EXPECT_DOUBLE_EQ(double(list.FindById(plain->ResourceId)->CompoundAmount), 2);
    EXPECT_EQ(list.FindById(plain->ResourceId)->fCollectamount, 0.0L);
}

TEST(Edition2003Resources, QuotePricesAndStream) {
    ys5::WrittenProject p;
    ys5::BasicLineRec line;
    line.id = 3;
    line.key = QStringLiteral("AbC");
    line.code = QStringLiteral("C1");
    // With waste the price is 100 + 3 + 2 + 100 x 0.05 = 110. Without it the 2 in entry 3 drops
    // out and 108 is left; the 5 is taken from the 100 alone.
    line.market[1] = 100;
    line.market[2] = 3;
    line.market[3] = 2;
    line.market[4] = 0.05L;
    line.basePrice = 99;
    p.lines = {line};
    // BasePrice is read from version 41 on; at 40 it stays 0 although the line sets 99.
    for (const qint32 v : {40, 41}) {
        p.version = v;
        for (const bool waste : {true, false}) {
            p.includeWaste = waste;
            TOrvikBudget budget;
            ASSERT_TRUE(budget.LoadFromBytes(p.CompoundFile()));
            const TOrvikBasicItem* l = budget.BasicList->FindByKey(QStringLiteral("aBc"));
            ASSERT_TRUE(l);
            EXPECT_DOUBLE_EQ(double(l->GetQuotePrice()), waste ? 110 : 108);
            EXPECT_EQ(l->BasePrice, v > 40 ? 99 : 0);
            EXPECT_EQ(l->GetColumnText(QStringLiteral("B")), QStringLiteral("C1"));
            QString text;
            EXPECT_TRUE(budget.BasicList->GetVariableValue(
                nullptr, "[" + budget.BasicList->fFactoryId + ".abc.j]", text));
            EXPECT_EQ(text, QStringLiteral("0.05"));
        }
    }
}

TEST(Edition2003FeeLists, SlotsComputedColumnsAndNotifications) {
    TOrvikBudget budget;
    ASSERT_EQ(budget.AddFeeList(2, QStringLiteral("其他项目")), 0);
    TOrvikOtherFeeList& list = *budget.GetFeeList(0);
    ASSERT_EQ(list.fFeeType, 1);
    TOrvikFeeItem* row = list.AddItem();
    int notified = 0;
    // Set after AddItem, so the count starts with the first edit of the row.
    budget.OnFeeChanged = [&](TOrvikBudget*) { ++notified; };
    row->SetValueByName(QStringLiteral("Expression"), TFeeValue::ofText(QStringLiteral("2")));
    EXPECT_EQ(notified, 1);
    row->SetValueByName(QStringLiteral("Price"), TFeeValue::ofText(QStringLiteral("3.5")));
    EXPECT_EQ(notified, 2);
    // "Expression * Price" evaluated as (2) * (3.5).
    EXPECT_DOUBLE_EQ(double(row->GetTotal()), 7);
    row->SetValueByName(QStringLiteral("Name"), TFeeValue::ofText(QStringLiteral("零星")));
    EXPECT_EQ(notified, 2);  // a text column notifies nothing
    // Slots: Expression is the fourth text-class column (LineNo, Name, Units, Expression).
    EXPECT_EQ(row->TextSlots[3], QStringLiteral("2"));
    EXPECT_EQ(row->TextSlots[4], QStringLiteral("3.5"));
    // A name no column has answers empty and changes nothing.
    EXPECT_EQ(row->GetValueByName(QStringLiteral("Nope")).kind, TFeeValue::Empty);
    row->SetValueByName(QStringLiteral("Nope"), TFeeValue::ofText(QStringLiteral("9")));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(list.IndexOfColumn(QStringLiteral("lineno")), 0);
    // The references the list publishes.
    row->SetValueByName(QStringLiteral("LineNo"), TFeeValue::ofText(QStringLiteral("1")));
    // Names and references are built from the row as it stands, so LineNo and Name have to be set
    // before this call.
    list.RegisterFields();
    ASSERT_EQ(list.VariableNames.size(), 2);
    // The line number is padded with blanks to eight characters before the name.
    EXPECT_EQ(list.VariableNames[1], QStringLiteral("1       零星 合计"));
    EXPECT_EQ(list.VariableRefs[1], QStringLiteral("[其他项目.零星]"));
    QString text;
    EXPECT_TRUE(list.GetFieldValue(QStringLiteral("[其他项目.零星]"), text));
    EXPECT_EQ(text, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(double(budget.GetSummaryValue(QStringLiteral("其他项目费"))), 0);  // kind 2
}

TEST(Edition2003FeeLists, ColumnsByVersion) {
    for (const qint32 v : {4, 11, 12}) {
        ys5::FeeListRec rec = ys5::FeeListRec::SummaryList(QStringLiteral("表"), {{"a", "1.234"}});
        rec.version = v;
        // Decimals of 1 differ from the 2 that a column has when the stream holds none, so 1.234
        // comes out as 1.2 from version 5 on and as 1.23 before.
        for (auto& c : rec.columns) c.decimals = 1;
        rec.extension = QStringLiteral(".abc");
        TOrvikBudget budget;
        budget.AddFeeList(1, QStringLiteral("表"));
        TOrvikOtherFeeList& list = *budget.GetFeeList(0);
        ASSERT_TRUE(list.LoadFromStream(rec.Stream(), false)) << v;
        EXPECT_EQ(list.Column(3)->Decimals, v >= 5 ? 1 : 2);
        // The extension is read only above version 11; otherwise the list has .fot.
        EXPECT_EQ(list.ListExtension, v > 11 ? QStringLiteral(".abc") : QStringLiteral(".fot"));
        EXPECT_DOUBLE_EQ(double(list.Item(0)->GetTotal()), v >= 5 ? 1.2 : 1.23);
    }
}

TEST(Edition2003SuperHigh, BandsAndShares) {
    TOrvikBudget budget;
    TOrvikLandAreaList& bands = *budget.LandAreaList;
    ASSERT_EQ(bands.ItemCount(), 18);
    EXPECT_EQ(bands.Item(0)->GetValueByName("Name").text, QStringLiteral(" 30m内"));
    EXPECT_EQ(bands.Item(10)->GetValueByName("Name").text, QStringLiteral("130m内"));
    EXPECT_FALSE(bands.HasAnyShare());
    bands.Item(10)->SetValueByName("Area", TFeeValue::ofNumber(300));
    bands.Item(0)->SetValueByName("Area", TFeeValue::ofNumber(100));
    EXPECT_DOUBLE_EQ(double(bands.AreaShare(10)), 0.75);
    // RuleValue joins the divisor: 300 / (300 + 100 + 100) = 0.6, where it was 300 / 400 = 0.75.
    // The shares of the bands then no longer add up to 1.
    budget.Rule->RuleValue = 100;
    EXPECT_DOUBLE_EQ(double(bands.AreaShare(10)), 0.6);
}
