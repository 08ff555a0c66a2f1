// Library reference data, working values and audit values of a node.

#include "node_fixture.h"

#include "model/content/obj_vs_view.h"

#include <QBuffer>
#include <QJsonObject>

using namespace qv::model;
using namespace qv::model::test;
using qv::filer::TReader;
using qv::filer::TWriter;

namespace {

// Runs the callback on a writer over a memory buffer and returns the bytes. The inner block
// destroys the writer before bytes is returned, so anything it still writes at the end of its life
// is included.
template <class F>
QByteArray Written(F&& AWrite) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter w(&buffer);
        AWrite(w);
    }
    return bytes;
}

// Counts stored values without knowing their meaning, by skipping one at a time until the end. The
// copy is needed because QBuffer takes a pointer to a non-const array.
int CountValues(const QByteArray& ABytes) {
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TReader r(&buffer);
    int n = 0;
    while (!r.AtEnd()) {
        r.SkipValue();
        ++n;
    }
    return n;
}

// Returns the loader's own verdict and does not look for bytes left over after it. The exact
// length of a record is therefore checked through CountValues, not here.
template <class T>
bool ReadBack(T& ATarget, const QByteArray& ABytes, int AVer) {
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TReader r(&buffer);
    return ATarget.LoadfromReader(r, AVer);
}

// Gives each of these fields a different value, so a mix-up of two prices shows in a comparison.
// Fields not named here, such as BudgetPrice, keep what they held before the call.
void Fill(TObjData& d, int ADataid) {
    d.Dataid = ADataid;
    d.Code = QStringLiteral("1-1");
    d.Name = QStringLiteral("挖土方");
    d.Units = QStringLiteral("10m3");
    d.UnitsRate = 10;
    d.Amount = 2.5;
    d.Price = 12;
    d.Rgf = 3;
    d.Glf = 7;
    d.Lrf = 8;
    d.Fxf = 9;
    d.ProTaxPrice = 11;
}

}  // namespace

// A record with a Dataid of 0 or more, here 3, stores just its id and amount, as the rest can come
// from the library. With -1 the count is 2 + 6 + 2 + 8 = 18, then 18 + 3 = 21 with the fees and 22
// with the tax price. The versions sit on both sides of each gate: 118 and 119, 134 and 135.
TEST(ObjData, StoredFormFollowsDataidAndVersionGates) {
    struct Case {
        int dataid, ver, values;
        bool fees, taxPrice;
    };
    // Dataid, Amount; then six texts, rate, mark, eight prices; fees above 118; tax price above 134.
    const Case cases[] = {{3, 139, 2, false, false},  {-1, 118, 18, false, false},
                          {-1, 119, 21, true, false}, {-1, 134, 21, true, false},
                          {-1, 135, 22, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dataid " << c.dataid << " ver " << c.ver);
        TObjData source;
        Fill(source, c.dataid);
        const QByteArray bytes = Written([&](TWriter& w) { source.SavetoWriter(w, c.ver); });
        EXPECT_EQ(CountValues(bytes), c.values);
        TObjData target;
        // These values must survive where the stream holds no such field, which proves that the
        // loader leaves absent fields alone instead of resetting them.
        target.Name = QStringLiteral("旧");
        target.Glf = -1;
        target.ProTaxPrice = -1;
        ASSERT_TRUE(ReadBack(target, bytes, c.ver));
        EXPECT_EQ(target.Dataid, c.dataid);
        EXPECT_DOUBLE_EQ(target.Amount, 2.5);
        // For Dataid 3 the name is not stored, so the old text stays; for -1 it is replaced by the
        // stored one.
        EXPECT_EQ(target.Name, c.dataid < 0 ? source.Name : QStringLiteral("旧"));
        EXPECT_DOUBLE_EQ(target.Glf, c.fees ? 7 : -1);
        EXPECT_DOUBLE_EQ(target.ProTaxPrice, c.taxPrice ? 11 : -1);
        // Every cut short of the whole record fails.
        TObjData cut;
        EXPECT_FALSE(ReadBack(cut, bytes.left(bytes.size() - 1), c.ver));
    }
}

// The two clearing methods cover different fields. ClearValue empties the texts, sets UnitsRate
// back to 1 and Price to 0, but keeps Amount and Glf. ClearPrices zeroes Price and Rgf, but keeps
// BudgetPrice and the name.
TEST(ObjData, ClearValueAndClearPricesKeepTheirFields) {
    TObjData d;
    Fill(d, -1);
    d.ClearValue();
    EXPECT_TRUE(d.Code.isEmpty() && d.Name.isEmpty() && d.Units.isEmpty());
    EXPECT_EQ(d.UnitsRate, 1);
    EXPECT_DOUBLE_EQ(d.Amount, 2.5);
    EXPECT_DOUBLE_EQ(d.Glf, 7);
    EXPECT_DOUBLE_EQ(d.Price, 0);
    // ClearValue has already emptied the name and zeroed Price, so without a second fill the
    // checks on ClearPrices would prove nothing about those two.
    Fill(d, -1);
    d.BudgetPrice = 5;
    d.ClearPrices();
    EXPECT_DOUBLE_EQ(d.Price + d.Rgf, 0);
    EXPECT_DOUBLE_EQ(d.BudgetPrice, 5);
    EXPECT_EQ(d.Name, QStringLiteral("挖土方"));
}

TEST(ObjData, JsonNeedsEveryMemberAndStopsAtTheFirstMissing) {
    TObjData source;
    Fill(source, -1);
    QJsonObject o;
    source.SavetoJSONObject(o);
    // The member glf is not written, and the load below still succeeds, so it is not among the
    // members that the loader requires.
    EXPECT_FALSE(o.contains(QStringLiteral("glf")));
    TObjData back;
    ASSERT_TRUE(back.LoadfromJSONObject(o));
    EXPECT_EQ(back.Name, source.Name);
    EXPECT_EQ(back.UnitsRate, 10);
    EXPECT_DOUBLE_EQ(back.Price, 12);
    o.remove(QStringLiteral("qtf"));
    o.insert(QStringLiteral("sbf"), 6.5);
    TObjData partial;
    EXPECT_FALSE(partial.LoadfromJSONObject(o));
    EXPECT_DOUBLE_EQ(partial.Sbf, 6.5);  // taken before the missing member
    // A member of the wrong type fails the load just as a missing one does: here qtf is present
    // but holds text instead of a number.
    o.insert(QStringLiteral("qtf"), QStringLiteral("不是数"));
    EXPECT_FALSE(partial.LoadfromJSONObject(o));
}

// Builds the chain Page, Bill, Ration, Line that the tests below walk up and down. The quantities
// and rates stay at their defaults, and each test sets the ones it needs.
struct ContentTree : TTreeFixture {
    TObjectNode* Bill = nullptr;
    TObjectNode* Ration = nullptr;
    TObjectNode* Line = nullptr;
    void SetUp() override {
        TTreeFixture::SetUp();
        Bill = Add(Page, saBill, QStringLiteral("010101"));
        Ration = Add(Bill, saRation, QStringLiteral("1-1"));
        Line = Add(Ration, saJX, QStringLiteral("J01"));
        // Adding nodes may leave undo steps and log entries behind. Clearing both last lets the
        // tests count from zero.
        Page->Undo.Clear();
        Doc.Log.clear();
    }
};

// The setters compare before they act and ignore Latin case, so "AB-1" over "ab-1" keeps the old
// text and records no undo step. Assigning a field directly bypasses this path, so code that needs
// undo must call the setter.
TEST_F(ContentTree, TextSettersRecordOneEditOnlyForARealChange) {
    QStringList events;
    // The callbacks append to one shared list, so the later comparison checks their order as well
    // as their number.
    Doc.OnBeforeEditedNode = [&](TObjectNode* n) { events << "before" + TTestDocument::Id(n); };
    Doc.OnAfterEditedNode = [&](TObjectNode* n) { events << "after" + TTestDocument::Id(n); };
    Ration->OwnData()->Code = QStringLiteral("ab-1");
    Ration->OwnData()->SetCode(QStringLiteral("AB-1"));  // Latin case only: no change
    EXPECT_EQ(Ration->OwnData()->Code, QStringLiteral("ab-1"));
    EXPECT_EQ(Page->Undo.Count(), 0);
    Ration->OwnData()->Price = 3.5;                       // plain assignment
    EXPECT_EQ(Page->Undo.Count(), 0);
    Ration->OwnData()->SetName(QStringLiteral("新名称"));
    ASSERT_EQ(Page->Undo.Count(), 1);
    EXPECT_EQ(Page->Undo.Items(0)->Action, acEdit);
    EXPECT_EQ(Page->Undo.Items(0)->NodeId, Ration->ID);
    EXPECT_EQ(Page->Undo.Items(0)->Copy->NodeCount(), 0);  // own fields only
    const QString id = TTestDocument::Id(Ration);
    EXPECT_EQ(events, (QStringList{"before" + id, "after" + id}));
    // A library document records nothing but still tells about the edit.
    Doc.FileType = ftRation;
    // Both the file type and Undoing are set when the next edit runs. Undo stays at 1 step while
    // events grows from 2 to 4, so the callbacks do not depend on a step being recorded.
    Doc.Undoing = true;
    Ration->View->SetName(QStringLiteral("库名称"));
    EXPECT_EQ(Page->Undo.Count(), 1);
    EXPECT_EQ(events.size(), 4);
}

// The quantity is multiplied by the parent's rate for the kind passed in, not for the node's own
// kind: Line stays saJX throughout, giving 2 * 1.5 = 3 for saJX but plain 2 for saBasic. A line
// that is deleted or replaced counts as 0.
TEST_F(ContentTree, UnitAmountsFollowTheParentCoefficients) {
    Ration->View->JxRate = 1.5;
    Line->OwnData()->Amount = 2;
    Line->View->Amount = 2;
    struct Case {
        TExchangeModeType mode;
        int attrib;
        double expected;
    };
    for (const Case& c : {Case{emtNone, saJX, 3.0}, Case{emtDelete, saJX, 0.0},
                          Case{emtByRepalce, saJX, 0.0}, Case{emtNone, saBasic, 2.0}}) {
        Line->ExchangeMode = c.mode;
        EXPECT_DOUBLE_EQ(Line->OwnData()->UnitAmount(c.attrib), c.expected);
        EXPECT_DOUBLE_EQ(Line->View->UnitAmount(c.attrib), c.expected);
    }
    Line->ExchangeMode = emtNone;
    Ration->View->Amount = 2;
    Bill->View->Amount = 7;  // the walk stops at the bill
    // The full walk multiplies the line's 3 by the ration's quantity 2 and leaves out the bill's
    // 7. GetCollectAmountTo stops before the node it is given, so the ration's own 2 is left out
    // as well, although its rate still applies.
    EXPECT_DOUBLE_EQ(Line->View->GetCollectAmount(), 3 * 2);
    EXPECT_DOUBLE_EQ(Line->View->GetCollectAmountTo(Ration), 3);
}

// A line's collected amount takes, at every level up to the bill, that level's quantity and
// the rate of the line's own kind from the level above; other kinds take no rate.
TEST_F(ContentTree, CollectedAmountsTakeTheRateOfTheLinesKindAtEveryLevel) {
    TObjectNode* part = Add(Line, saCL, QStringLiteral("C01"));  // a line inside a composed line
    TObjView& r = *Ration->View;
    r.Amount = 2;
    // Quantities and rates are all different primes, so a wrong or missing factor changes the
    // product and cannot be hidden by another one.
    r.RgRate = 3, r.ClRate = 5, r.JxRate = 7, r.ZcRate = 11, r.SbRate = 13;
    TObjView& l = *Line->View;
    l.Amount = 17;
    l.RgRate = 19, l.ClRate = 23, l.JxRate = 29, l.ZcRate = 31, l.SbRate = 37;
    part->View->Amount = 41;
    Bill->View->Amount = 43;  // the walk stops at the bill
    struct Case {
        TAttrib attrib;
        double rationRate, lineRate;
    };
    for (const Case& c : {Case{saRG, 3, 19}, Case{saCL, 5, 23}, Case{saJX, 7, 29},
                          Case{saZC, 11, 31}, Case{saSB, 13, 37}, Case{saBasic, 1, 1}}) {
        SCOPED_TRACE(int(c.attrib));
        // The kind is read at the time of the call, so changing it on the same node is enough to
        // switch the rates at both levels.
        part->Attrib = c.attrib;
        // For saCL this is 2 * (17 * 5 * (41 * 23)) = 160310. The middle line is itself saJX, yet
        // its 17 takes the ration's rate 5 for saCL and not 7. Whole numbers of this size are
        // exact in a double, so plain equality holds.
        EXPECT_EQ(part->View->GetCollectAmount(), 2 * (17 * c.rationRate * (41 * c.lineRate)));
        EXPECT_EQ(part->View->GetCollectAmountTo(Ration), 17 * c.rationRate * (41 * c.lineRate));
        EXPECT_EQ(part->View->UnitAmount(c.attrib), 41 * c.lineRate);
    }
    // A script-calculated level takes its quantity without the rate; a deleted one gives none.
    part->Attrib = saCL;
    Line->CalcType = cat_Script;
    // Only the scripted line loses its rate, the ration's 5. The part below still takes 23, which
    // gives 2 * 17 * 943 = 32062.
    EXPECT_EQ(part->View->GetCollectAmount(), 2 * (17 * (41 * 23.0)));
    // Put back first, so that the zero below comes from the deletion alone.
    Line->CalcType = cat_Base;
    Line->ExchangeMode = emtDelete;
    EXPECT_EQ(part->View->GetCollectAmount(), 0);
}

// With no quantity set, a unit or part counts as 1, so it leaves a product unchanged, while a bill
// or ration counts as 0. The rate of 3 is still there after GetAmount only for a ration; the other
// kinds read 1.
TEST(ObjView, FreshAmountByKind) {
    struct Case {
        TAttrib attrib;
        double amount;
    };
    for (const Case& c : {Case{saUnit, 1}, Case{saPart, 1}, Case{saBill, 0}, Case{saRation, 0}}) {
        auto node = MakeNode(c.attrib);
        node->View->AmountRate = 3;
        EXPECT_DOUBLE_EQ(node->View->GetAmount(), c.amount) << int(c.attrib);
        EXPECT_DOUBLE_EQ(node->View->AmountRate, c.attrib == saRation ? 3 : 1);
    }
}

// Three things decide the layout: whether Viewid is negative, the node's origin and the version.
// Each row gives the expected number of values as the sum of its groups, for example 1 + 25 + 10 +
// 7 + 1 = 44 for Viewid -1 at version 15.
TEST(ObjView, StoredFormGatesByViewidOriginAndVersion) {
    struct Case {
        int viewid;
        TOriginType origin;
        int ver, values;
    };
    const Case cases[] = {
        {9, OtFile, 139, 1 + 11 + 3 + 1 + 3},   // id, user columns + price, choices, lines, fees
        {9, OtFile, 15, 1},                     // nothing but the id
        {-1, OtFile, 15, 1 + 25 + 10 + 7 + 1},  // own values and user columns, no choices
        {9, OtTemp, 51, 1 + 10 + 3},            // items 1, 9, 10 and 15
        {9, OtTemp, 52, 47},                    // items 1 to 10 and 12 to 15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "viewid " << c.viewid << " ver " << c.ver);
        auto node = MakeNode(saRation);
        node->Origin = c.origin;
        TObjView& v = *node->View;
        v.Viewid = c.viewid;
        v.Name = QStringLiteral("名称");
        v.A_dj = 5;
        v.C_XZ = true;
        v.Price = 9;
        const QByteArray bytes = Written([&](TWriter& w) { v.SavetoWriter(w, c.ver); });
        EXPECT_EQ(CountValues(bytes), c.values);
        auto other = MakeNode(saRation);
        // The loader receives only the version, so the reading node must already have the same
        // origin as the writing one, or it would expect another layout.
        other->Origin = c.origin;
        other->View->A_dj = -1;
        ASSERT_TRUE(ReadBack(*other->View, bytes, c.ver));
        // Own values such as the name travel with a negative Viewid, or with a temporary node from
        // version 52 on. Otherwise the name stays empty after loading.
        const bool own = c.viewid < 0 || (c.ver > 51 && c.origin == OtTemp);
        EXPECT_EQ(other->View->Name, own ? v.Name : QString());
        // Viewid 9 at version 15 stores nothing but the id, so the -1 set above remains. The
        // choice flag has a simpler gate, the version alone.
        EXPECT_DOUBLE_EQ(other->View->A_dj, c.viewid < 0 || c.ver > 15 ? 5 : -1);
        EXPECT_EQ(other->View->C_XZ, c.ver > 15);
    }
}

// The replacement happens while writing, when the document uses variable codes and the target
// version is 120 or lower. The view's own expression must stay as it was, or saving in an old
// format would change the open document.
TEST_F(ContentTree, OldVersionsWriteTheExpressionWithVariableCodesReplaced) {
    Ration->View->AmountExpression = QStringLiteral("L1*2");
    auto expressionAt = [&](int ver) {
        const QByteArray bytes = Written([&](TWriter& w) { Ration->View->SavetoWriter(w, ver); });
        TObjView back;
        EXPECT_TRUE(ReadBack(back, bytes, ver));
        return back.AmountExpression;
    };
    EXPECT_EQ(expressionAt(120), QStringLiteral("L1*2"));
    Doc.VarCodes = true;
    EXPECT_EQ(expressionAt(120), QStringLiteral("L1*2@120"));
    EXPECT_EQ(expressionAt(121), QStringLiteral("L1*2"));
    EXPECT_EQ(Ration->View->AmountExpression, QStringLiteral("L1*2"));
}

TEST(ObjView, JsonRoundTripOfEveryReadMember) {
    auto node = MakeNode(saRation);
    TObjView& v = *node->View;
    v.Code = QStringLiteral("1-1");
    v.SpecName = QStringLiteral("C30");
    v.Zcf = 5;
    v.Clf = 3;
    v.C_XZ = true;
    v.AmountRate = 1.25;
    v.E_Wb = QStringLiteral("备注𠀀");  // beyond code page 936: kept
    // A dynamic value is saved as text under its own name, and this one also supplies the number
    // in total. Loading does not bring dynamic values back, as the count of 0 below shows.
    v.DynamicValues.Add(QStringLiteral("综合合价=88.5"));
    v.DynamicValues.Add(QStringLiteral("price=1"));  // never overwrites a fixed member
    QJsonObject o;
    v.SavetoJSONObject(o);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("zcf")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("clf")).toDouble(), 3);
    EXPECT_EQ(o.value(QStringLiteral("spcename")).toString(), QStringLiteral("C30"));
    EXPECT_TRUE(o.value(QStringLiteral("c_xz")).toBool());
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("total")).toDouble(), 88.5);
    EXPECT_EQ(o.value(QStringLiteral("综合合价")).toString(), QStringLiteral("88.5"));
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("price")).toDouble(), 0);
    TObjView back;
    ASSERT_TRUE(back.LoadfromJSONObject(o));
    EXPECT_TRUE(back.IsSameValues(v));
    EXPECT_EQ(back.E_Wb, v.E_Wb);
    EXPECT_EQ(back.DynamicValues.Count(), 0);
    auto resource = MakeNode(saCL, {}, ntBasic);
    resource->View->Amount = 2;
    resource->View->Price = 3;
    QJsonObject r;
    resource->View->SavetoJSONObject(r);
    // Without a dynamic total, the resource's total is quantity times price, 2 * 3 = 6.
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("total")).toDouble(), 6);
}

namespace {
// Answers both exchange questions with yes, so the mark can be tested without setting up a real
// exchange.
class TConvertedNode : public TObjectNode {
public:
    bool Converted = true;
    bool GetHasExchange() const override { return Converted; }
    bool GetShowExchangeMark() const override { return true; }
};
}  // namespace

TEST(ObjView, CodeFallsBackOnTheRecordAndCarriesTheExchangeMark) {
    TConvertedNode node;
    node.Attrib = saRation;
    struct Case {
        QString code, recordCode, expected;
    };
    // The mark is added once: a code that already ends with it stays the same. An empty view code
    // is replaced by the record's code, and the mark goes on after that.
    const QString mark = ExchangeMarkText;
    for (const Case& c : {Case{"1-1", "", "1-1" + mark}, Case{"1-1" + mark, "", "1-1" + mark},
                          Case{"", "2-3", "2-3" + mark}}) {
        node.View->Code = c.code;
        node.OwnData()->Code = c.recordCode;
        EXPECT_EQ(node.View->GetCode(), c.expected);
    }
    // A temporary node still falls back on the record's code but gets no mark.
    node.Origin = OtTemp;
    EXPECT_EQ(node.View->GetCode(), QStringLiteral("2-3"));
    // The audit view sits on the same node but returns its own empty texts instead of falling back
    // on the record.
    TObjVsView audit(&node);
    EXPECT_EQ(audit.GetCode(), QString());
    EXPECT_EQ(audit.GetName(), QString());
    node.OwnData()->Name = QStringLiteral("库名");
    EXPECT_EQ(node.View->GetName(), QStringLiteral("库名"));
    EXPECT_EQ(audit.GetName(), QString());
}

TEST(ObjView, SettersOfUnitsMarksAndParts) {
    EXPECT_EQ(ParseUnitsRate(QStringLiteral("10m3")), 10);
    EXPECT_EQ(ParseUnitsRate(QStringLiteral("m3")), 1);
    // Digits count as a rate only when a unit follows them, so "100" alone gives 1, as does text
    // without leading digits.
    EXPECT_EQ(ParseUnitsRate(QStringLiteral("100")), 1);
    EXPECT_EQ(ParseUnitsRate(QString()), 1);
    auto ration = MakeNode(saRation);
    // Changing the units of a ration also clears this id, so it needs a value beforehand for the
    // check to mean anything.
    ration->GLJGUID = QStringLiteral("G");
    ration->View->SetUnits(QStringLiteral("10m3"));
    EXPECT_EQ(ration->View->UnitsRate, 10);
    EXPECT_TRUE(ration->GLJGUID.isEmpty());
    auto bill = MakeNode(saBill);
    bill->View->SetUnits(QStringLiteral("10m3"));
    EXPECT_EQ(bill->View->UnitsRate, 1);
    // A view without a node ignores the call, while the same call on the ration's view stores the
    // text.
    TObjView loose;
    loose.SetIndStr(QStringLiteral("特"));
    EXPECT_TRUE(loose.IndStr.isEmpty());
    ration->View->SetIndStr(QStringLiteral("特"));
    EXPECT_EQ(ration->View->IndStr, QStringLiteral("特"));
}

TEST_F(ContentTree, PartSettersMarkOnlyTemporaryLines) {
    // The value is stored even though nothing is logged, which is why the same call after the
    // change of origin finds no difference.
    Line->View->SetRgf(2);
    EXPECT_TRUE(Doc.Log.isEmpty());
    Line->Origin = OtTemp;
    Line->View->SetRgf(2);  // equal: nothing
    Line->View->SetClf(2);
    EXPECT_EQ(Doc.Log, QStringList{"changed:" + TTestDocument::Id(Line)});
    Line->View->SetNameOutUndo(QStringLiteral("无撤销"));
    EXPECT_EQ(Page->Undo.Count(), 0);
    EXPECT_FALSE(Doc.Undoing);
}

// With tax method 0 only empty values are filled: Price keeps its 6 and Clf goes from 0 to the
// record's 5. With method 1 the tax price 8 replaces both, even the 6 already there. DePrice takes
// the record's 5 either way.
TEST(ObjView, InitViewByDataFillsEmptyValuesAndAppliesTheTaxMethod) {
    for (int taxMethod : {0, 1}) {
        auto line = MakeNode(saCL);
        TObjData& d = *line->OwnData();
        d.Name = QStringLiteral("水泥");
        d.Price = 5;
        d.Clf = 5;
        d.ProTaxPrice = 8;
        d.Amount = 2;
        line->View->Price = 6;
        line->View->Clf = 0;
        line->View->InitViewByData(taxMethod);
        const TObjView& v = *line->View;
        EXPECT_EQ(v.Name, QStringLiteral("水泥"));
        EXPECT_DOUBLE_EQ(v.Price, taxMethod == 1 ? 8 : 6);
        EXPECT_DOUBLE_EQ(v.Clf, taxMethod == 1 ? 8 : 5);
        EXPECT_DOUBLE_EQ(v.DePrice, 5);
        EXPECT_EQ(v.AmountExpression, QStringLiteral("2"));
    }
}

// Names that differ only in Latin case count as equal, and D_dj and Viewid are not compared, but a
// difference in C_dj is enough to fail.
TEST(ObjView, IsSameValuesIgnoresTheUncomparedFields) {
    TObjView a, b;
    a.Name = QStringLiteral("abc");
    b.Name = QStringLiteral("ABC");
    b.D_dj = 4;
    b.Viewid = 9;
    EXPECT_TRUE(a.IsSameValues(b));
    b.C_dj = 1;
    EXPECT_FALSE(a.IsSameValues(b));
}

TEST(ObjVsView, ValuesByNameStoredFormAndAssign) {
    auto node = MakeNode(saRation);
    TObjVsView audit(node.get());
    audit.Price = 7;
    audit.IncValue = 2;
    QVariant value;
    ASSERT_TRUE(audit.GetValueByName(QStringLiteral("送审单价"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 7);
    ASSERT_TRUE(audit.GetValueByName(QStringLiteral("核增"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 2);
    value = QStringLiteral("unchanged");
    EXPECT_FALSE(audit.GetValueByName(QStringLiteral("送审综合合价"), value));
    EXPECT_EQ(value.toString(), QStringLiteral("unchanged"));
    // A dynamic value is looked up without the prefix and wins over the fixed field, so the answer
    // changes from 7 to 9.
    audit.DynamicValues.Add(QStringLiteral("单价=9"));
    ASSERT_TRUE(audit.GetValueByName(QStringLiteral("送审单价"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 9);

    audit.AuditMark = QStringLiteral("核减");
    for (int ver : {76, 77}) {
        const QByteArray bytes = Written([&](TWriter& w) { audit.SavetoWriter(w, ver); });
        TObjVsView back(node.get());
        ASSERT_TRUE(ReadBack(back, bytes, ver));
        EXPECT_EQ(back.AuditMark, ver > 76 ? audit.AuditMark : QString());
        EXPECT_DOUBLE_EQ(back.IncValue, ver > 76 ? 2 : 0);
    }

    TObjView working;
    working.Viewid = 9;
    working.Price = 3;
    audit.Assign(working);
    // Assign takes the price but not the Viewid of 9, and it leaves the audit view's own increase
    // and mark untouched.
    EXPECT_EQ(audit.Viewid, -1);
    EXPECT_DOUBLE_EQ(audit.Price, 3);
    EXPECT_DOUBLE_EQ(audit.IncValue, 2);
    EXPECT_EQ(audit.AuditMark, QStringLiteral("核减"));
    node->OwnData()->Name = QStringLiteral("库名");
    // The working view's name is empty, so this call takes the name from the node's record, which
    // GetName on an audit view does not do.
    audit.AssignFromView(working);
    EXPECT_EQ(audit.Name, QStringLiteral("库名"));
}
