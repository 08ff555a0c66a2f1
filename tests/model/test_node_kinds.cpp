// The node kinds: price build-up of norm items and resource lines on small hand-computed
// cases, the summary registration of resource lines, bills' quantity rescaling and guidance
// items, machine details, unit multiples, and the stored and JSON forms at their version
// gates.

#include "model/content/ammount_expression.h"
#include "model/core/budget_exception.h"
#include "model/nodes/jx_detail_item.h"
#include "model/content/obj_ex_data.h"
#include "model/content/quantity_evaluation.h"
#include "platform/filer/filer.h"
#include "tests/support/node_kinds_fixture.h"

#include <QBuffer>
#include <QJsonObject>

namespace qv::model::test {
namespace {

using filer::TReader;
using filer::TWriter;

// ---- factory -----------------------------------------------------------------------------------

TEST_F(TKindsFixture, TheFactoryCreatesEveryKindWithItsClassCodeAndKind) {
    // Kind is the value the factory itself must leave in Attrib. Parts, bills and norm items
    // arrive with theirs set, while ntBasic and ntPrice arrive as saNone, so whoever creates one
    // of those has to choose the resource kind afterwards.
    struct TCase {
        TNodeType Type;
        TAttrib Kind;
    };
    for (const TCase& c : {TCase{ntPart, saPart}, TCase{ntBill, saBill}, TCase{ntRation, saRation},
                           TCase{ntBasic, saNone}, TCase{ntPrice, saNone}}) {
        std::unique_ptr<TObjectNode> node = CreateObjectNode(c.Type);
        EXPECT_EQ(node->NodeType, c.Type);
        EXPECT_EQ(node->Attrib, c.Kind);
    }
    // The created node is a temporary that is destroyed once the comparison is done. The cast
    // result may be compared with null here but must not be kept; the basic node below is held in
    // a variable because it is cast twice.
    EXPECT_NE(dynamic_cast<TPartNode*>(CreateObjectNode(ntPart).get()), nullptr);
    EXPECT_NE(dynamic_cast<TBillNode*>(CreateObjectNode(ntBill).get()), nullptr);
    EXPECT_NE(dynamic_cast<TRationNode*>(CreateObjectNode(ntRation).get()), nullptr);
    EXPECT_NE(dynamic_cast<TPriceNode*>(CreateObjectNode(ntPrice).get()), nullptr);
    auto basic = CreateObjectNode(ntBasic);
    EXPECT_NE(dynamic_cast<TBasicNode*>(basic.get()), nullptr);
    // Tells the two resource-like codes apart: ntBasic must not produce the price pack class,
    // which the positive cast alone would not prove.
    EXPECT_EQ(dynamic_cast<TPriceNode*>(basic.get()), nullptr);
}

// ---- norm items ------------------------------------------------------------------------------

// A bill with two norm items: one of labour, material and machine lines, one with a main
// material.
struct TBillWithTwoRations : TKindsFixture {
    TBillNode* Bill = nullptr;
    TRationNode* R1 = nullptr;
    TRationNode* R2 = nullptr;
    void SetUp() override {
        // The base set-up has to come first, because the nodes below are hung under Page, which
        // belongs to the base fixture.
        TKindsFixture::SetUp();
        Bill = Add<TBillNode>(Page, saBill, QStringLiteral("010101"));
        R1 = Add<TRationNode>(Bill, saRation, QStringLiteral("1-1"));
        // The numbers after the kind are consumption, market price and norm price, so this line is
        // worth 0.5 * 100 = 50 at market and 0.5 * 80 = 40 at norm.
        Resource(R1, saRG, 0.5, 100, 80);   // labour 50, norm 40
        Resource(R1, saCL, 2, 30, 25);      // material 60, norm 50
        // No norm price is given, and the market price then counts for both: the line adds 0.1 *
        // 200 = 20 to the norm total as well, which is how DePrice reaches 40 + 50 + 20 = 110.
        Resource(R1, saJX, 0.1, 200);       // machine 20
        R2 = Add<TRationNode>(Bill, saRation, QStringLiteral("1-2"));
        Resource(R2, saRG, 1, 100);
        Resource(R2, saZC, 1.02, 50);       // main material 51
    }
};

// Market and norm totals are built side by side from the same lines: 50 + 60 + 20 = 130 against
// 110. The main material of R2 goes to Zcf, apart from Clf, yet still enters the price: 100 + 51 =
// 151.
TEST_F(TBillWithTwoRations, NormItemsAddTheirLinesWeightedByConsumption) {
    R1->Calculate();
    R2->Calculate();
    const TObjView& a = *R1->View;
    EXPECT_DOUBLE_EQ(a.Rgf, 50);
    EXPECT_DOUBLE_EQ(a.Clf, 60);
    EXPECT_DOUBLE_EQ(a.Jxf, 20);
    EXPECT_DOUBLE_EQ(a.Price, 130);
    EXPECT_DOUBLE_EQ(a.DeRgf, 40);
    EXPECT_DOUBLE_EQ(a.DePrice, 110);
    const TObjView& b = *R2->View;
    EXPECT_DOUBLE_EQ(b.Rgf, 100);
    EXPECT_DOUBLE_EQ(b.Zcf, 51);
    EXPECT_DOUBLE_EQ(b.Price, 151);
    // The norm item's own quantity divides nothing.
    R1->View->Amount = 7;
    R1->Calculate();
    EXPECT_DOUBLE_EQ(R1->View->Price, 130);
    // The log entry shows that calculating a norm item also calls on the document for the fees of
    // that item, identified by its code.
    EXPECT_TRUE(Doc.Log.contains(QStringLiteral("fees:1-1")));
}

// Starts from the 130 of R1 and switches off one line after another. The lines are addressed by
// the order in which SetUp added them: 0 is labour, 1 is material, 2 is machine.
TEST_F(TBillWithTwoRations, CoefficientsDeletedLinesAndScriptLinesInTheBuildUp) {
    R1->View->RgRate = 1.2;  // labour 0.5 * 1.2 * 100
    R1->Nodes(1)->ExchangeMode = emtDelete;
    // Outside a batch calculation a script line adds nothing, so 60 of labour remains. With
    // BatchCalc set, the machine line's 20 returns and the price is 80, while the deleted material
    // line stays out in both runs.
    R1->Nodes(2)->CalcType = cat_Script;
    R1->Calculate();
    EXPECT_DOUBLE_EQ(R1->View->Rgf, 60);
    EXPECT_DOUBLE_EQ(R1->View->Clf, 0);
    EXPECT_DOUBLE_EQ(R1->View->Jxf, 0);
    EXPECT_DOUBLE_EQ(R1->View->Price, 60);
    // A batch calculation prices the script line as well.
    Doc.BatchCalc = true;
    R1->Calculate();
    EXPECT_DOUBLE_EQ(R1->View->Price, 80);
}

// Mode 0 rounds nothing: 1.234 + 0.666 = 1.9. Mode 1 rounds the lines before adding: 1.23 + 0.33 +
// 0.33 = 1.89. Mode 2 adds the lines of a part first and rounds the part: 1.23 + 0.67 = 1.9. Two
// equal material lines are used because a single one could not tell modes 1 and 2 apart.
TEST_F(TKindsFixture, CarryModesRoundPartsOrTotals) {
    struct TCase {
        int Carry;
        double Rgf, Price;
    };
    // Labour 1.234 and material 0.333 + 0.333.
    for (const TCase& c : {TCase{0, 1.234, 1.9}, TCase{1, 1.23, 1.89}, TCase{2, 1.23, 1.9}}) {
        SCOPED_TRACE(c.Carry);
        Doc.Carry = c.Carry;
        TRationNode* r = Add<TRationNode>(Page, saRation);
        Resource(r, saRG, 1, 1.234);
        Resource(r, saCL, 1, 0.333);
        Resource(r, saCL, 1, 0.333);
        r->Calculate();
        // The sums are not exact in binary floating point, so they are compared with a tolerance
        // far below the hundredth at which the modes differ.
        EXPECT_NEAR(r->View->Rgf, c.Rgf, 1e-12);
        EXPECT_NEAR(r->View->Price, c.Price, 1e-12);
    }
}

TEST_F(TKindsFixture, ANormItemUnderANormItemAddsEachOfItsParts) {
    TRationNode* outer = Add<TRationNode>(Page, saRation);
    TRationNode* inner = Add<TRationNode>(outer, saRation);
    Resource(inner, saRG, 2, 10);   // 20
    Resource(inner, saJX, 1, 5);    // 5
    // The inner item is priced first so that its parts, 20 and 5, are there for the outer item to
    // take up. Setting its quantity afterwards is harmless, since an item's own quantity plays no
    // part in its own price.
    inner->Calculate();
    inner->View->Amount = 0.5;
    // The outer coefficients act on the nested parts by kind: labour is 20 * 0.5 = 10, machine is
    // 5 * 0.5 * 2 = 5, and together they make 15.
    outer->View->JxRate = 2;        // the nested machine part counts twice
    outer->Calculate();
    EXPECT_DOUBLE_EQ(outer->View->Rgf, 10);
    EXPECT_DOUBLE_EQ(outer->View->Jxf, 5);
    EXPECT_DOUBLE_EQ(outer->View->Price, 15);
}

TEST_F(TKindsFixture, NormItemsInALibraryPriceTheirRecordsOnlyWithAutomaticCalculation) {
    // The library is declared before the item that refers to it, so it is destroyed after it.
    TKindDocument library(ftRation);
    auto ration = std::make_unique<TRationNode>();
    ration->SetBaseFile(&library);
    auto labour = std::make_unique<TBasicNode>();
    labour->Attrib = saRG;
    labour->OwnData()->Amount = 3;
    labour->OwnData()->Price = 4;
    ration->AddNode(std::move(labour));
    // A fee entered by hand on the record. It is not built from the lines but is added to the
    // price: 3 * 4 = 12 of labour plus 1 gives 13.
    ration->OwnData()->Glf = 1;
    ration->Calculate();
    // With AutoCalc off, Calculate leaves the stored record untouched. With it on, the result goes
    // into the item's own data and not into View, whose price stays 0.
    EXPECT_DOUBLE_EQ(ration->OwnData()->Price, 0);
    library.AutoCalc = true;
    ration->Calculate();
    EXPECT_DOUBLE_EQ(ration->OwnData()->Rgf, 12);
    EXPECT_DOUBLE_EQ(ration->OwnData()->Price, 13);
    EXPECT_DOUBLE_EQ(ration->View->Price, 0);
}

TEST_F(TKindsFixture, EventsFramePriceBuildUpAndNoneCalculatesNothing) {
    QStringList events;
    // Both handlers write into the same list, so the list holds the order of the calls as well as
    // their number.
    Doc.OnBeforeCalcNode = [&](TObjectNode* n) { events << QStringLiteral("before:") + n->View->Code; };
    Doc.OnAfterCalcNode = [&](TObjectNode* n) { events << QStringLiteral("after:") + n->View->Code; };
    TRationNode* r = Add<TRationNode>(Page, saRation, QStringLiteral("R"));
    // Drops whatever was recorded while the item was being added, so that the next comparison sees
    // the calculation alone.
    events.clear();
    r->Calculate();
    EXPECT_EQ(events, (QStringList{QStringLiteral("before:R"), QStringLiteral("after:R")}));
    events.clear();
    // Two separate reasons for silence are covered by the one check at the end: cat_None skips the
    // calculation together with its events, and a document without action events keeps even a
    // cat_Base calculation quiet.
    r->CalcType = cat_None;
    r->Calculate();
    Doc.HasActionEvent = false;
    r->CalcType = cat_Base;
    r->Calculate();
    EXPECT_TRUE(events.isEmpty());
}

// ---- resource lines --------------------------------------------------------------------------

TEST_F(TKindsFixture, ASingleResourceTakesItsSummaryLinePriceOrKeepsItsOwn) {
    TBasicNode* cement = Resource(Page, saCL, 1, 7, 6);
    // Without a key there is no summary line to ask, so the resource's own prices, 7 and 6, are
    // filed under its kind, here material.
    cement->Calculate();
    EXPECT_DOUBLE_EQ(cement->View->Clf, 7);
    EXPECT_DOUBLE_EQ(cement->View->DeClf, 6);
    EXPECT_DOUBLE_EQ(cement->View->Price, 7);
    // Once the key leads to a summary line, that line's figures win over the resource's own: 7
    // becomes 12, the norm price 6 becomes 10, and the float rate 5 is taken over. The flag in the
    // line also sets HasZanguNode and puts the price 12 into Zgf.
    cement->GLJGUID = QStringLiteral("C1");
    Doc.Lines.insert(QStringLiteral("C1"), TSummaryLinePrices{12, 10, 12, true, 5});
    cement->Calculate();
    EXPECT_DOUBLE_EQ(cement->View->Price, 12);
    EXPECT_DOUBLE_EQ(cement->View->DePrice, 10);
    EXPECT_DOUBLE_EQ(cement->FloatRate, 5);
    EXPECT_TRUE(cement->HasZanguNode);
    EXPECT_DOUBLE_EQ(cement->View->Zgf, 12);
}

TEST_F(TKindsFixture, AMachineWithDetailsAddsTheDetailTotalToItsMachineFee) {
    TBasicNode* machine = Resource(Page, saJX, 1, 200);
    // The detail has to be created before its letters are set. Its total, 10 + 5, goes on top of
    // the machine price 200 and makes 215.
    machine->CreateJxDetail();
    machine->JxDetail->A = 10;
    machine->JxDetail->V = 5;
    machine->Calculate();
    EXPECT_DOUBLE_EQ(machine->View->Jxf, 215);
    EXPECT_DOUBLE_EQ(machine->View->Price, 215);
    // Calculating again, or after the detail changed, adds the detail once.
    machine->Calculate();
    EXPECT_DOUBLE_EQ(machine->View->Price, 215);
    // The new total is 200 + 10 + 1 = 211. Had the detail been added to the previous result of
    // 215, the figure would grow with each calculation.
    machine->JxDetail->V = 1;
    machine->Calculate();
    EXPECT_DOUBLE_EQ(machine->View->Price, 211);
    machine->JxDetail->V = 5;

    // An analysed machine: its labour and fuel, its own detail, and a child machine whose
    // detail counts once more unweighted.
    TBasicNode* crane = Resource(Page, saJX, 1, 0);
    crane->GLJGUID = QStringLiteral("J9");
    Resource(crane, saRG, 2, 50);      // 100
    Resource(crane, saCL, 10, 5);      // 50
    TBasicNode* engine = Resource(crane, saJX, 2, 200);
    engine->CreateJxDetail();
    engine->JxDetail->B = 15;
    engine->Calculate();               // 215 per shift
    crane->CreateJxDetail();
    crane->JxDetail->C = 7;
    // The summary line holds zeros, yet the crane does not end up at 0. A resource with lines of
    // its own is priced from them and writes the result back to the summary line, the opposite
    // direction to the single cement line above.
    Doc.Lines.insert(QStringLiteral("J9"), TSummaryLinePrices{0, 0, 0, false, 0});
    crane->NeedCalc = true;  // its lines are priced first
    crane->Calculate();
    EXPECT_DOUBLE_EQ(crane->View->Rgf, 100);
    EXPECT_DOUBLE_EQ(crane->View->Clf, 50);
    // The engine brings 2 * 215 = 430, its detail of 15 once more, and the crane's own detail of
    // 7, so the machine part is 452. With 100 of labour and 50 of material that makes 602. The
    // norm side leaves the details out: 100 + 50 + 2 * 200 = 550.
    EXPECT_DOUBLE_EQ(crane->View->Jxf, 2 * 215 + 15 + 7);
    EXPECT_DOUBLE_EQ(crane->View->Price, 602);
    // The analysed result goes into the summary line.
    EXPECT_TRUE(Doc.Log.contains(QStringLiteral("price:J9=550")));  // norm prices carry no detail
    EXPECT_TRUE(Doc.Log.contains(QStringLiteral("newprice:J9=602")));
}

// All three exchange modes take a line out of the build-up. With no line left the result is 0; the
// resource must not fall back on its own price of 9 just because nothing was added up.
TEST_F(TKindsFixture, AComposedResourceOfDeletedLinesCostsNothing) {
    TBasicNode* mix = Resource(Page, saCL, 1, 9);
    for (TExchangeModeType mode : {emtDelete, emtByRepalce, emtByRepalceTong})
        Resource(mix, saCL, 1, 3)->ExchangeMode = mode;
    mix->Calculate();
    EXPECT_DOUBLE_EQ(mix->View->Price, 0);
    EXPECT_DOUBLE_EQ(mix->View->Clf, 0);
}

TEST_F(TKindsFixture, RemovingAScriptCalculatedResourceTakesItOutOfTheSummary) {
    TRationNode* r = Add<TRationNode>(Page, saRation);
    // Kind, calculation type and HasSplic are set before the line is added, because adding it is
    // what enters it in the summary: the count is already 1 right after AddNode.
    auto line = std::make_unique<TBasicNode>();
    line->Attrib = saCL;
    line->CalcType = cat_Script;
    line->HasSplic = false;
    TBasicNode* raw = line.get();
    r->AddNode(std::move(line));
    // The identifier is read while the line is still in the tree, because the last check runs
    // after the line has been deleted.
    const int id = raw->ID;
    EXPECT_EQ(Doc.Registered.value(id), 1);
    // Taking the line out and putting it back must balance, so the count stays 1 after three
    // rounds. A removal that skipped script lines would leave the count growing, and the final 0
    // would not be reached.
    for (int round = 0; round < 3; ++round) {
        raw->RemoveFromBasicList();
        raw->AddToBasicList();
    }
    EXPECT_EQ(Doc.Registered.value(id), 1);
    r->DeleteChild(raw);
    EXPECT_EQ(Doc.Registered.value(id), 0);
}

TEST_F(TKindsFixture, ChangingTheMaterialCategoryFilesTheLineAnew) {
    TBasicNode* sand = Resource(Page, saCL, 1, 3);
    sand->HasSplic = false;
    sand->GLJGUID = QStringLiteral("old key");
    // Written straight to the field, not through the setter, so the key is still in place when the
    // test begins.
    sand->MaterialCategory = QStringLiteral("Sand");
    const int id = sand->ID;
    const int before = Doc.Registered.value(id);
    // A change of letter case alone is no change, and the key survives it. A really different
    // category clears the key, because the line then belongs to another summary line, and the line
    // must end up registered as many times as before.
    sand->SetMaterialCategory(QStringLiteral("SAND"));
    EXPECT_EQ(sand->GLJGUID, QStringLiteral("old key"));
    sand->SetMaterialCategory(QStringLiteral("gravel"));
    EXPECT_TRUE(sand->GLJGUID.isEmpty());
    EXPECT_EQ(sand->MaterialCategory, QStringLiteral("gravel"));
    EXPECT_EQ(Doc.Registered.value(id), before);
}

TEST_F(TKindsFixture, ExchangeStateOfResourcesAndNormItems) {
    TRationNode* r = Add<TRationNode>(Page, saRation);
    TBasicNode* l = Resource(r, saRG, 1, 1);
    EXPECT_FALSE(r->GetHasExchange());
    r->View->QtRate = 3;  // the other part's coefficient is no conversion
    EXPECT_FALSE(r->GetHasExchange());
    l->ExchangeMode = emtNew;
    EXPECT_TRUE(r->GetHasExchange());
    // Reset first, so that the positive answer below can come from the SbRate coefficient alone.
    l->ExchangeMode = emtNone;
    r->View->SbRate = 0.5;
    EXPECT_TRUE(r->GetHasExchange());
}

// Months run from 1 to 12. Writing to 0 or 13 is silently dropped and reading them gives 0, so
// callers need no range check of their own. Getxxj reads the same values as GetMonthPrice.
TEST_F(TKindsFixture, PricePackMonthsOutsideTheYearAreIgnored) {
    TPriceNode price;
    price.SetMonthPrice(3, 12.5);
    price.SetMonthPrice(0, 1);
    price.SetMonthPrice(13, 1);
    EXPECT_DOUBLE_EQ(price.Getxxj(3), 12.5);
    EXPECT_DOUBLE_EQ(price.GetMonthPrice(0), 0);
    EXPECT_DOUBLE_EQ(price.GetMonthPrice(13), 0);
    TPriceNode* child = price.AddPriceNode();
    TPartNode* part = price.AddPartNode();
    EXPECT_EQ(price.NodeCount(), 2);
    EXPECT_EQ(child->ParentNode(), &price);
    EXPECT_EQ(part->Attrib, saPart);
}

// ---- machine details ---------------------------------------------------------------------------

TEST(JXDetailItem, DefaultsLettersAndDepreciationYears) {
    TJXDetailItem d;
    // The total is 0 although several letters have defaults other than 0, so those letters do not
    // enter the sum.
    EXPECT_DOUBLE_EQ(d.GetTotal(), 0);
    EXPECT_DOUBLE_EQ(d.J, 8);
    EXPECT_EQ(d.H, 10);
    EXPECT_EQ(d.I, 8);
    EXPECT_DOUBLE_EQ(d.Q, 2.6);
    EXPECT_DOUBLE_EQ(d.L, 3);
    EXPECT_EQ(d.O, 1);
    EXPECT_EQ(d.S, 1);
    // J is worked out again as N / M whenever either changes: 2000 / 250 = 8. While M is 0 the
    // result is 0 instead of a division by zero. The default of 8 holds until the first such
    // change.
    d.SetN(2000);
    EXPECT_DOUBLE_EQ(d.J, 0);  // M is still 0
    d.SetM(250);
    EXPECT_DOUBLE_EQ(d.J, 8);
    d.SetM(0);
    EXPECT_DOUBLE_EQ(d.J, 0);
    // The first character of the code selects the letter and its case does not matter, so "kvalue"
    // sets K and "h" sets H. Codes without a matching letter and the empty code are ignored on
    // writing and answered with false on reading.
    d.SetValue(QStringLiteral("kvalue"), 3.5);
    d.SetValue(QStringLiteral("h"), 12.7);
    d.SetValue(QStringLiteral("E"), 1);
    d.SetValue(QString(), 1);
    QString text;
    ASSERT_TRUE(d.GetStrByCode(QStringLiteral("k"), text));
    EXPECT_EQ(text, QStringLiteral("3.5"));
    EXPECT_EQ(d.H, 13);  // integer letters take the nearest integer
    EXPECT_FALSE(d.GetStrByCode(QStringLiteral("E"), text));
    EXPECT_FALSE(d.GetStrByCode(QStringLiteral("T"), text));
    EXPECT_FALSE(d.GetStrByCode(QString(), text));
}

// ---- bills -----------------------------------------------------------------------------------

TEST_F(TKindsFixture, SettingABillQuantityRescalesItsLines) {
    TBillNode* bill = Add<TBillNode>(Page, saBill);
    bill->View->Amount = 5;
    TRationNode* q = Add<TRationNode>(bill, saRation);
    TRationNode* lower = Add<TRationNode>(bill, saRation);
    TRationNode* fixed = Add<TRationNode>(bill, saRation);
    // A blank line among the norm items, so the rescaling also passes a child that is neither an
    // item nor a resource.
    Add<TObjectNode>(bill, saBlank);
    q->View->AmountExpression = QStringLiteral("Q");
    lower->View->AmountExpression = QStringLiteral("q");
    lower->View->Amount = 5;
    fixed->View->AmountExpression = QStringLiteral("2.5");
    fixed->View->Amount = 2.5;
    // Q evaluates against the bill's new quantity.
    Doc.Evaluator = [&](const QString& AText, TObjectNode*, double& AValue) {
        // Strips parentheses and reads one plain number. Text that still contains a Q makes it
        // return false.
        return rtl::TryStrToFloat(QString(AText).remove(u'(').remove(u')'), AValue);
    };
    // The quantity goes from 5 to 10. Lines that follow the bill keep the letter, with a small q
    // turned into Q, and take the 10. A line with a fixed quantity is scaled by 10 / 5, from 2.5
    // to 5, and its expression is rewritten to match.
    bill->SetAmount(10);
    EXPECT_EQ(q->View->AmountExpression, QStringLiteral("Q"));
    EXPECT_EQ(lower->View->AmountExpression, QStringLiteral("Q"));
    EXPECT_EQ(fixed->View->AmountExpression, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(q->View->Amount, 10);
    EXPECT_DOUBLE_EQ(fixed->View->Amount, 5);
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("10"));
    EXPECT_TRUE(Doc.Modified);
    EXPECT_FALSE(Doc.Undoing);

    // Setting the quantity the bill already has must do nothing, so the document is not marked as
    // modified again.
    Doc.Modified = false;
    bill->SetAmount(10);
    EXPECT_FALSE(Doc.Modified);
}

TEST_F(TKindsFixture, ABillOfQuantityZeroKeepsItsLinesQuantities) {
    TBillNode* bill = Add<TBillNode>(Page, saBill);
    // With an old quantity of 0 there is no ratio to scale by, so the line keeps its 6. Its
    // expression is still replaced by the value, and "3*2" becomes "6".
    bill->View->Amount = 0;
    TRationNode* r = Add<TRationNode>(bill, saRation);
    r->View->AmountExpression = QStringLiteral("3*2");
    r->View->Amount = 6;
    bill->SetAmount(4);
    EXPECT_EQ(r->View->AmountExpression, QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 6);
}

TEST(BillNode, GuidanceItemsAndExchangeDialog) {
    TBillNode bill;
    // Builds an item that differs by its code. The bill takes over ownership through the unique
    // pointer.
    auto item = [](const char* code) {
        auto r = std::make_unique<TBillZYItemRec>();
        r->fCode = QString::fromLatin1(code);
        return r;
    };
    bill.AddZY(item("a"));
    // Positions outside the list are accepted on insertion: neither -1 nor 9 loses its item, and 9
    // puts "d" at the end.
    bill.InsertZY(-1, item("c"));
    bill.InsertZY(1, item("b"));
    bill.InsertZY(9, item("d"));
    ASSERT_EQ(bill.ZyItemCount(), 4);
    EXPECT_EQ(bill.ZyItems(1)->fCode, QStringLiteral("b"));
    EXPECT_EQ(bill.ZyItems(3)->fCode, QStringLiteral("d"));
    // Reading past the end gives null, and deleting past the end is ignored. After the two
    // deletions only the first item is gone, which moves "b" to position 0.
    EXPECT_EQ(bill.ZyItems(4), nullptr);
    EXPECT_EQ(bill.ZyIndexOf(bill.ZyItems(2)), 2);
    bill.DeleteZY(7);
    bill.DeleteZY(0);
    EXPECT_EQ(bill.ZyItems(0)->fCode, QStringLiteral("b"));
    // The dialog is needed when the unit text offers alternatives separated by a slash.
    bill.View->Units = QStringLiteral("m3");
    EXPECT_FALSE(bill.GetNeedExchangeDlg());
    bill.View->Units = QStringLiteral("m3/t");
    EXPECT_TRUE(bill.GetNeedExchangeDlg());
}

// ---- unit multiples and conversion text ------------------------------------------------------

TEST_F(TKindsFixture, OneUnitDividesPricesAndLineQuantitiesByTheMultiple) {
    // The multiple of 100 is taken out of the whole branch: price 500 / 100 = 5 and line quantity
    // 20 / 100 = 0.2, with the expression rewritten to agree. View and own data are both
    // converted, since a mismatch between them would look like a changed quantity.
    TRationNode* r = Add<TRationNode>(Page, saRation);
    Resource(r, saRG, 20, 25);
    r->View->Units = QStringLiteral("100m3");
    r->View->UnitsRate = 100;
    r->View->Price = 500;
    r->View->Rgf = 500;
    r->OwnData()->Units = QStringLiteral("100m3");
    r->OwnData()->UnitsRate = 100;
    r->OwnData()->Price = 500;
    r->BranchOneUnit();
    EXPECT_EQ(r->View->Units, QStringLiteral("m3"));
    EXPECT_EQ(r->View->UnitsRate, 1);
    EXPECT_DOUBLE_EQ(r->View->Price, 5);
    EXPECT_DOUBLE_EQ(r->OwnData()->Price, 5);
    EXPECT_EQ(r->OwnData()->Units, QStringLiteral("m3"));
    EXPECT_DOUBLE_EQ(r->Nodes(0)->View->Amount, 0.2);
    EXPECT_EQ(r->Nodes(0)->View->AmountExpression, QStringLiteral("0.2"));
    EXPECT_DOUBLE_EQ(r->Nodes(0)->OwnData()->Amount, 0.2);
}

TEST_F(TKindsFixture, ConversionTextListsConversionsCoefficientsAndChangedLines) {
    TRationNode* r = Add<TRationNode>(Page, saRation);
    EXPECT_TRUE(r->GetExchangeText().isEmpty());
    r->View->RgRate = 1.2;
    EXPECT_EQ(r->GetExchangeText(), QStringLiteral("【系数调整】\n1、人工乘系数1.2"));

    // Back to the neutral 1, which makes the coefficient section disappear from the text below.
    r->View->RgRate = 1;
    TExchangeItem* item = r->ExData->AddExChangeItem();
    item->Title = QStringLiteral("厚度+1cm");
    item->Selected = true;
    TBasicNode* added = Resource(r, saCL, 2, 1, -1, QStringLiteral("C1"));
    added->View->Name = QStringLiteral("砂");
    added->ExchangeMode = emtNew;
    // Two deleted machine lines share kind, name and quantity and differ in code. The expected
    // text lists them once, under the first code, J1.
    for (const char* code : {"J1", "J2"}) {
        TBasicNode* gone = Resource(r, saJX, 1, 1, -1, QString::fromLatin1(code));
        gone->View->Name = QStringLiteral("机");
        gone->ExchangeMode = emtDelete;
    }
    TBasicNode* changed = Resource(r, saRG, 1.5, 1, -1, QStringLiteral("R1"));
    changed->View->Name = QStringLiteral("工");
    // The amount in own data is the reference for a changed line: 1.5 now against 2 there is
    // reported as a decrease of 0.5.
    changed->OwnData()->Amount = 2;
    changed->ExchangeMode = emtExchange;
    EXPECT_EQ(r->GetExchangeText(), QStringLiteral("【换算过程】\n1、厚度+1cm\n【增减换算】\n"
                                                   "材料 C1 砂 增加2\n机械 J1 机 减少1\n"
                                                   "人工 R1 工 减少0.5"));
}

// ---- stored forms --------------------------------------------------------------------------------

QByteArray Saved(TObjectNode& ANode, int AVer) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT is used because the fatal ASSERT macros need a function that returns void. A failed
    // save is recorded as a test failure and the bytes written so far are still returned.
    EXPECT_TRUE(ANode.SaveToStream(&buffer, AVer));
    return bytes;
}

// Reads one node of class T back. The file version is not passed in, so loading must find it in
// the bytes. The check for the end of the buffer matters most: a field written but not read for
// some version leaves bytes over, even when the fields compared later look right.
template <class T>
std::unique_ptr<T> Loaded(const QByteArray& ABytes) {
    // The buffer needs a byte array it may modify, and the argument is const.
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto node = std::make_unique<T>();
    EXPECT_TRUE(node->LoadfromStream(&buffer));
    EXPECT_TRUE(buffer.atEnd());
    return node;
}

TEST_F(TKindsFixture, ResourceRecordsKeepEachFieldFromItsVersionOn) {
    TBasicNode n;
    n.Attrib = saJX;
    n.MainBasic = true;
    n.MakeIn = QStringLiteral("江西");
    n.Primary = true;
    n.dcCode = QStringLiteral("D1");
    n.dcxs = 1.25;
    n.TenderMaterialType = 3;
    n.MaterialCategory = QStringLiteral("钢材");
    n.FloatRate = 4;
    n.ProTaxPrice = 5, n.TaxRate = 6, n.LossRate = 7, n.BusinessTaxRate = 8, n.IncTaxPrice = 9;
    n.CreateJxDetail();
    n.JxDetail->A = 1.5;
    n.JxDetail->H = 20;
    n.JxDetail->I = 2;
    n.JxDetail->V = 3;
    n.JxDetail->Text1 = QStringLiteral("t1");
    // The columns say what must survive a save at version Ver: a flag for whether the field
    // returns, or the value expected. A field newer than Ver must come back with the default of a
    // fresh node.
    struct TCase {
        int Ver;
        bool Detail, HI, V;
        int Tender;
        bool Category;
        double Float, Tax, Business, Inc;
    };
    // Each row adds one thing to the row above. At 47, for example, the detail has its V but
    // TenderMaterialType is still 0, and at 48 it is 3.
    const TCase cases[] = {
        {9, false, false, false, 0, false, 0, 0, 0, 0},
        {10, true, false, false, 0, false, 0, 0, 0, 0},
        {17, true, true, false, 0, false, 0, 0, 0, 0},
        {47, true, true, true, 0, false, 0, 0, 0, 0},
        {48, true, true, true, 3, false, 0, 0, 0, 0},
        {86, true, true, true, 3, true, 0, 0, 0, 0},
        {134, true, true, true, 3, true, 4, 0, 0, 0},
        {135, true, true, true, 3, true, 4, 6, 0, 0},
        {136, true, true, true, 3, true, 4, 6, 8, 0},
        {139, true, true, true, 3, true, 4, 6, 8, 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Ver);
        auto back = Loaded<TBasicNode>(Saved(n, c.Ver));
        EXPECT_TRUE(back->MainBasic);
        EXPECT_EQ(back->MakeIn, n.MakeIn);
        EXPECT_EQ(back->dcCode, n.dcCode);
        EXPECT_DOUBLE_EQ(back->dcxs, 1.25);
        // Fatal, because the lines below reach through JxDetail, which may not be there if this
        // fails.
        ASSERT_EQ(back->HasJxDetail(), c.Detail);
        if (c.Detail) {
            EXPECT_DOUBLE_EQ(back->JxDetail->A, 1.5);
            EXPECT_EQ(back->JxDetail->Text1, QStringLiteral("t1"));
            EXPECT_EQ(back->JxDetail->H, c.HI ? 20 : 10);
            EXPECT_EQ(back->JxDetail->I, c.HI ? 2 : 8);
            EXPECT_DOUBLE_EQ(back->JxDetail->V, c.V ? 3 : 0);
            // The detail must point to the node just loaded, not to the one that was saved.
            EXPECT_EQ(back->JxDetail->Owner, back.get());
        }
        EXPECT_EQ(back->TenderMaterialType, c.Tender);
        EXPECT_EQ(back->MaterialCategory, c.Category ? n.MaterialCategory : QString());
        EXPECT_DOUBLE_EQ(back->FloatRate, c.Float);
        EXPECT_DOUBLE_EQ(back->TaxRate, c.Tax);
        EXPECT_DOUBLE_EQ(back->BusinessTaxRate, c.Business);
        EXPECT_DOUBLE_EQ(back->IncTaxPrice, c.Inc);
    }
}

TEST_F(TKindsFixture, PricePackLinesAppendTheirMonths) {
    TPriceNode p;
    // The first and the last month are set, so a loop that is off by one at either end would be
    // noticed.
    p.SetMonthPrice(1, 1.5);
    p.SetMonthPrice(12, 12.5);
    p.InfoPrice = 3;
    p.SupplyPrice = 4;
    p.dcCode = QStringLiteral("D");
    auto back = Loaded<TPriceNode>(Saved(p, CurrentFileVersion));
    EXPECT_DOUBLE_EQ(back->GetMonthPrice(1), 1.5);
    EXPECT_DOUBLE_EQ(back->GetMonthPrice(12), 12.5);
    EXPECT_DOUBLE_EQ(back->InfoPrice, 3);
    EXPECT_DOUBLE_EQ(back->SupplyPrice, 4);
    EXPECT_EQ(back->dcCode, QStringLiteral("D"));
}

TEST_F(TKindsFixture, ATooNewResourcePartIsRefused) {
    TBasicNode n;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TWriter w(&buffer);
        n.SaveSelfToWriter(w, 140);
        // The writer collects its output, so it is flushed before the buffer is closed and read
        // again below.
        w.FlushBuffer();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader r(&buffer);
    TBasicNode back;
    // The bytes are written for version 140 while the reader is told 139. Loading must stop with
    // an exception and not read on in a layout it does not know.
    EXPECT_THROW(back.LoadSelfFromReader(r, 139), TBudgetException);
}

TEST_F(TKindsFixture, BillRecordsKeepEachFieldFromItsVersionOn) {
    TBillNode b;
    auto zy = std::make_unique<TBillZYItemRec>();
    zy->fCode = QStringLiteral("1-1");
    zy->fName = QStringLiteral("挖土");
    zy->fUnits = QStringLiteral("m3");
    zy->fSelected = true;
    zy->Price = 9.5;
    zy->LibIndex = QStringLiteral("DE2018");
    b.AddZY(std::move(zy));
    auto feature = std::make_unique<TNameValues>();
    feature->name = QStringLiteral("土类");
    feature->Values.Add(QStringLiteral("三类土"));
    b.Inds.AddNameValues(std::move(feature));
    b.Content.Add(QStringLiteral("挖土"));
    b.Content.Add(QStringLiteral("运输"));
    b.CalcRate = QStringLiteral("0.5");
    b.IsKeyBill = true;
    b.AmmountExpression->AddItem()->Expression = QStringLiteral("2*3");
    b.AmmountExpression->Total = 6;
    b.TenderUpdateState = 2;
    b.IndexItem = QStringLiteral("指标");
    b.BillFactor = 0.8;
    b.HasGroupPrice = true;
    struct TCase {
        int Ver;
        bool Selected, Price, LibIndex, Key, Details, Tender, Index, Factor, Group;
    };
    // Here too each row switches on one more field, but the columns are not in version order: the
    // guidance item's Price starts at 89 and its LibIndex at 123, both after the key bill mark at
    // 23.
    const TCase cases[] = {
        {2, false, false, false, false, false, false, false, false, false},
        {3, true, false, false, false, false, false, false, false, false},
        {23, true, false, false, true, false, false, false, false, false},
        {30, true, false, false, true, true, false, false, false, false},
        {58, true, false, false, true, true, true, false, false, false},
        {83, true, false, false, true, true, true, true, false, false},
        {89, true, true, false, true, true, true, true, false, false},
        {99, true, true, false, true, true, true, true, true, false},
        {123, true, true, true, true, true, true, true, true, false},
        {133, true, true, true, true, true, true, true, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Ver);
        auto back = Loaded<TBillNode>(Saved(b, c.Ver));
        ASSERT_EQ(back->ZyItemCount(), 1);
        EXPECT_EQ(back->ZyItems(0)->fName, QStringLiteral("挖土"));
        EXPECT_EQ(back->ZyItems(0)->fSelected, c.Selected);
        EXPECT_DOUBLE_EQ(back->ZyItems(0)->Price, c.Price ? 9.5 : 0);
        EXPECT_EQ(back->ZyItems(0)->LibIndex.isEmpty(), !c.LibIndex);
        ASSERT_EQ(back->Inds.ItemCount(), 1);
        // Trimmed because the text of a string list may end in a line break.
        EXPECT_EQ(back->Inds.Items(0)->Values.Text().trimmed(), QStringLiteral("三类土"));
        EXPECT_EQ(back->Content.Count(), 2);
        EXPECT_EQ(back->CalcRate, QStringLiteral("0.5"));
        EXPECT_EQ(back->IsKeyBill, c.Key);
        EXPECT_EQ(back->AmmountExpression->GetItemCount(), c.Details ? 1 : 0);
        EXPECT_EQ(back->TenderUpdateState, c.Tender ? 2 : 0);
        EXPECT_EQ(back->IndexItem.isEmpty(), !c.Index);
        // Without a stored factor the bill keeps the neutral 1.0; a 0 here would wipe out whatever
        // is multiplied by it.
        EXPECT_DOUBLE_EQ(back->BillFactor, c.Factor ? 0.8 : 1.0);
        EXPECT_EQ(back->HasGroupPrice, c.Group);
    }
}

TEST_F(TKindsFixture, NormItemRecordsWithScriptParametersDetailsAndSubmittedCopies) {
    TRationNode r;
    r.JobContent = QStringLiteral("挖");
    r.AnNote = QStringLiteral("注");
    r.ScriptXParam = QStringLiteral("x1");
    r.AmmountExpression->AddItem()->Code = QStringLiteral("a");
    // Set to false because a new item starts with true. Otherwise a version that does not store
    // the mark could not be told from one that does.
    r.ShowExchangeMark = false;
    r.IndexItem = QStringLiteral("I");
    r.RationFactor = 0.7;
    auto copy = std::make_unique<TRationNode>();
    copy->JobContent = QStringLiteral("送审");
    auto child = std::make_unique<TBasicNode>();
    child->Attrib = saRG;
    copy->AddNode(std::move(child));
    // The submitted copy is a complete norm item owned by this one, including a child, so loading
    // it has to restore a nested tree as well.
    r.VsNodes.push_back(std::move(copy));
    struct TCase {
        int Ver;
        bool Script, Details, Mark, Index, Factor, Copy;
    };
    const TCase cases[] = {
        {14, false, false, false, false, false, false},
        {15, true, false, false, false, false, false},
        {30, true, true, false, false, false, false},
        {86, true, true, true, false, false, false},
        {98, true, true, true, true, false, false},
        {137, true, true, true, true, true, false},
        {138, true, true, true, true, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Ver);
        auto back = Loaded<TRationNode>(Saved(r, c.Ver));
        EXPECT_EQ(back->JobContent, r.JobContent);
        EXPECT_EQ(back->AnNote, r.AnNote);
        EXPECT_EQ(back->ScriptXParam.isEmpty(), !c.Script);
        EXPECT_EQ(back->AmmountExpression->GetItemCount(), c.Details ? 1 : 0);
        EXPECT_EQ(back->ShowExchangeMark, !c.Mark);
        EXPECT_EQ(back->IndexItem.isEmpty(), !c.Index);
        EXPECT_DOUBLE_EQ(back->RationFactor, c.Factor ? 0.7 : 1.0);
        // Below version 138 GetVsNode must give null. The check is fatal because the copy is used
        // right after it.
        ASSERT_EQ(back->GetVsNode() != nullptr, c.Copy);
        if (c.Copy) {
            EXPECT_EQ(back->GetVsNode()->JobContent, QStringLiteral("送审"));
            EXPECT_EQ(back->GetVsNode()->NodeCount(), 1);
        }
    }
}

TEST_F(TKindsFixture, ChildrenComeBackAsTheirOwnKinds) {
    TBillNode* bill = Add<TBillNode>(Page, saBill, QStringLiteral("B"));
    TRationNode* r = Add<TRationNode>(bill, saRation, QStringLiteral("R"));
    Resource(r, saCL, 1, 2)->MakeIn = QStringLiteral("本地");
    // Only the page is saved. The classes below it must be recreated from the stored records,
    // since the caller names just the outermost one. The casts would give null if children came
    // back as plain nodes, and MakeIn shows that the resource's own fields were read too.
    auto back = Loaded<TPartNode>(Saved(*Page, CurrentFileVersion));
    ASSERT_EQ(back->NodeCount(), 1);
    auto* bill2 = dynamic_cast<TBillNode*>(back->Nodes(0));
    ASSERT_NE(bill2, nullptr);
    auto* r2 = dynamic_cast<TRationNode*>(bill2->Nodes(0));
    ASSERT_NE(r2, nullptr);
    auto* m2 = dynamic_cast<TBasicNode*>(r2->Nodes(0));
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m2->MakeIn, QStringLiteral("本地"));
}

TEST_F(TKindsFixture, JsonFormsOfTheKinds) {
    TBillNode bill;
    bill.Content.Add(QStringLiteral("工作"));
    bill.CalcRate = QStringLiteral("1");
    QJsonObject o;
    ASSERT_TRUE(bill.SavetoJSONObject(o, CurrentFileVersion));
    // Empty lists are left out when saving, and loading must accept their absence as an empty
    // list.
    EXPECT_FALSE(o.contains(QStringLiteral("zydata")));
    EXPECT_FALSE(o.contains(QStringLiteral("tzdata")));
    TBillNode back;
    ASSERT_TRUE(back.LoadfromJSONObject(o, CurrentFileVersion));
    EXPECT_EQ(back.ZyItemCount(), 0);
    EXPECT_EQ(back.CalcRate, QStringLiteral("1"));
    // In contrast to the lists, calcrate is required: without it loading reports failure.
    o.remove(QStringLiteral("calcrate"));
    EXPECT_FALSE(back.LoadfromJSONObject(o, CurrentFileVersion));

    TBasicNode basic;
    basic.dcxs = 0.5;
    basic.MakeIn = QStringLiteral("产地");
    QJsonObject b;
    ASSERT_TRUE(basic.SavetoJSONObject(b, CurrentFileVersion));
    TBasicNode basicBack;
    ASSERT_TRUE(basicBack.LoadfromJSONObject(b, CurrentFileVersion));
    EXPECT_DOUBLE_EQ(basicBack.dcxs, 0.5);
    EXPECT_EQ(basicBack.MakeIn, QStringLiteral("产地"));
    // Inserting under an existing key replaces the value. Text that is no number must make loading
    // return false and not pass as 0.
    b.insert(QStringLiteral("dcxs"), QStringLiteral("不是数"));
    EXPECT_FALSE(basicBack.LoadfromJSONObject(b, CurrentFileVersion));

    TRationNode ration;
    ration.JobContent = QStringLiteral("内容");
    QJsonObject r;
    ASSERT_TRUE(ration.SavetoJSONObject(r, CurrentFileVersion));
    TRationNode rationBack;
    ASSERT_TRUE(rationBack.LoadfromJSONObject(r, CurrentFileVersion));
    EXPECT_EQ(rationBack.JobContent, QStringLiteral("内容"));
}

TEST_F(TKindsFixture, CopiesCarryTheKindsOwnFields) {
    TBasicNode a;
    a.MakeIn = QStringLiteral("M");
    a.CreateJxDetail();
    a.JxDetail->K = 99;
    TBasicNode b;
    // The detail is duplicated, not shared: the copy belongs to b and names b as its owner.
    b.Copyfrom(&a, true, false, true);
    ASSERT_TRUE(b.HasJxDetail());
    EXPECT_DOUBLE_EQ(b.JxDetail->K, 99);
    EXPECT_EQ(b.JxDetail->Owner, &b);
    EXPECT_EQ(b.MakeIn, QStringLiteral("M"));
    TBasicNode plain;
    // Copying from a resource without a detail also removes the one b had, so nothing is left over
    // from the earlier copy.
    b.Copyfrom(&plain, true, false, true);
    EXPECT_FALSE(b.HasJxDetail());

    TRationNode r;
    r.AnNote = QStringLiteral("n");
    r.VsNodes.push_back(std::make_unique<TRationNode>());
    r.VsNodes.back()->AnNote = QStringLiteral("v");
    // Clone returns the base type, so the class is checked before the item's own fields are read.
    // The submitted copy is cloned along with it.
    auto clone = r.Clone();
    auto* rc = dynamic_cast<TRationNode*>(clone.get());
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->AnNote, QStringLiteral("n"));
    ASSERT_NE(rc->GetVsNode(), nullptr);
    EXPECT_EQ(rc->GetVsNode()->AnNote, QStringLiteral("v"));
}

}  // namespace
}  // namespace qv::model::test

namespace qv::model::test {
namespace {

TEST_F(TKindsFixture, GroupPricingCollectsLinesOfTheNamedCodesWithTheFactor) {
    for (const char* code : {"A1", "A2"}) {
        TRationNode* source = Add<TRationNode>(Page, saRation, QString::fromLatin1(code));
        source->View->Amount = 1;
        TBasicNode* labour = Resource(source, saRG, 2, 10, -1, QStringLiteral("R00"));
        // Both sources give their labour line the same key, which is what lets the two be merged
        // later. The material line next to it must not be collected.
        labour->GLJGUID = QStringLiteral("labour");
        Resource(source, saCL, 1, 5);
    }
    TRationNode* group = Add<TRationNode>(Page, saRation, QStringLiteral("G"));
    group->CalcType = cat_Script;
    // The script line holds the codes in parentheses, then the kind, then the factor, separated by
    // bars. With a kind that is no number the whole line is passed over.
    group->ScriptCode.Add(QStringLiteral("组价=(A1)|x|2"));
    group->Recalc();
    EXPECT_EQ(group->NodeCount(), 0);  // the kind is no number

    group->ScriptCode.Clear();
    // Several codes are separated by one backslash, which is doubled here only because of the C++
    // literal.
    group->ScriptCode.Add(QStringLiteral("组价=(A1\\A2)|10|2"));
    group->ScriptCode.Add(QStringLiteral("定额工程量=$X*3"));
    // The parameter replaces $X in the quantity line, so "$X*3" becomes the expression "4*3".
    group->ScriptXParam = QStringLiteral("4");
    group->Recalc();
    // Both labour lines merge into one collected line; the first carries the factor.
    ASSERT_EQ(group->NodeCount(), 1);
    TObjectNode* collected = group->Nodes(0);
    EXPECT_EQ(collected->Attrib, saRG);
    EXPECT_TRUE(collected->IsAnalysis());
    EXPECT_EQ(int(collected->Origin), 3);
    // The first labour line counts with the factor, 2 * 2 = 4, and the second is added as it is,
    // 2, giving 6. Own data carries the plain sum, 2 + 2 = 4.
    EXPECT_DOUBLE_EQ(collected->View->Amount, 2 * 2 + 2);
    EXPECT_DOUBLE_EQ(collected->OwnData()->Amount, 4);
    EXPECT_EQ(group->View->AmountExpression, QStringLiteral("4*3"));
    EXPECT_EQ(group->ScriptCode.Count(), 2);  // the lines are kept
}

}  // namespace
}  // namespace qv::model::test
