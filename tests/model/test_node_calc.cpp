// Node calculation: the price build-up under the carry modes, the children that count, the
// leaf form, library mode, lazy units, the need-calculation marks, the lookup by code, the
// script lines and the quantity variables of older files. Values are worked out by hand.

#include "model/content/ammount_expression.h"
#include "model/nodes/jx_detail_item.h"
#include "model/content/obj_vs_view.h"
#include "model/content/quantity_evaluation.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_record.h"
#include "tests/support/node_kinds_fixture.h"

#include <stdexcept>

namespace qv::model::test {
namespace {

// The node calculation's own fee values and script lines (the kinds' fixture only logs
// them); every call is still noted.
class TCalcDocument : public TKindDocument {
public:
    using TKindDocument::TKindDocument;
    QStringList Calls;
    void CalcFeeValues(TObjectNode* ANode) override {
        Calls << QStringLiteral("fees:") + ANode->View->Code;
        INodeKindHost::CalcFeeValues(ANode);
    }
    void RunScriptCalc(TObjectNode* ANode) override {
        Calls << QStringLiteral("script:") + ANode->View->Code;
        INodeKindHost::RunScriptCalc(ANode);
    }
};

// A real structure node as the unit, its own first page as the page.
template <class TDoc>
struct TCalcFixtureOf : TKindsFixtureOf<TDoc> {
    TStructNode* Struct = nullptr;
    TObjectNode* Sheet = nullptr;
    void SetUp() override {
        TKindsFixtureOf<TDoc>::SetUp();
        auto unit = std::make_unique<TStructNode>();
        unit->Attrib = saUnit;
        unit->SetBaseFile(&this->Doc);
        unit->ID = this->Doc.NewNodeId();
        Struct = unit.get();
        Sheet = unit->GetSheetNodes(0);
        this->Unit = std::move(unit);
    }
    // A plain line with its weight and the six parts and norm parts.
    TObjectNode* Line(TObjectNode* AParent, TAttrib AKind, double AAmount,
                      std::array<double, 6> AParts = {}, std::array<double, 6> ANorm = {}) {
        TObjectNode* n = this->template Add<TObjectNode>(AParent, AKind);
        TObjView& v = *n->View;
        v.Amount = AAmount;
        double* parts[] = {&v.Rgf, &v.Clf, &v.Jxf, &v.Zcf, &v.Sbf, &v.Qtf};
        double* norm[] = {&v.DeRgf, &v.DeClf, &v.DeJxf, &v.DeZcf, &v.DeSbf, &v.DeQtf};
        for (int k = 0; k < 6; ++k)
            *parts[k] = AParts[size_t(k)], *norm[k] = ANorm[size_t(k)];
        return n;
    }
};
using TNodeCalc = TCalcFixtureOf<TCalcDocument>;

std::array<double, 6> PartsOf(const TObjView& v) { return {v.Rgf, v.Clf, v.Jxf, v.Zcf, v.Sbf, v.Qtf}; }

void ExpectParts(const std::array<double, 6>& AActual, const std::array<double, 6>& AExpected) {
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(AActual[k], AExpected[k], 1e-9) << "part " << k;
}

// A bill of quantity 2 over a norm line (weight 1.5) and a material line (weight 3, price
// 1.335, so that its product 4.005 sits on the half).
struct TBillUnderTwoLines : TNodeCalc {
    TBillNode* Bill = nullptr;
    void SetUp() override {
        TNodeCalc::SetUp();
        Bill = Add<TBillNode>(Sheet, saBill, QStringLiteral("B"));
        Bill->View->Amount = 2;
        TObjectNode* norm = Line(Bill, saRation, 1.5, {10.003, 4.002, 1.001, 0, 0, 0.333},
                                 {10, 4, 1, 0, 0, 0});
        norm->View->Zgf = 2;
        TObjectNode* material = Line(Bill, saCL, 3);
        material->View->Price = 1.335;
        material->View->DePrice = 1.3;
        Doc.Calls.clear();
    }
};

TEST_F(TBillUnderTwoLines, CarryModesRoundProductsOrTheUnitPrice) {
    struct TCase {
        int Carry;
        std::array<double, 6> Parts;
        double Price, DePrice, Zgf;
    };
    const TCase cases[] = {
        // Plain sums divided by the bill quantity.
        {0, {7.50225, 5.004, 0.75075, 0, 0, 0.24975}, 13.50675, 13.2, 1.5},
        // Each product rounded to 2 places first: 15.0045 -> 15, 6.003 -> 6, 4.005 -> 4.01,
        // 1.5015 -> 1.5, 0.4995 -> 0.5 (another line's other part is rounded too).
        {1, {7.5, 5.005, 0.75, 0, 0, 0.25}, 13.505, 13.2, 1.5},
        // The parts stay; the unit price is rounded to the bill's price places.
        {2, {7.50225, 5.004, 0.75075, 0, 0, 0.24975}, 13.51, 13.2, 1.5},
        // An unknown mode adds nothing.
        {3, {0, 0, 0, 0, 0, 0}, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Carry);
        Doc.Carry = c.Carry;
        Bill->Calculate();
        ExpectParts(PartsOf(*Bill->View), c.Parts);
        EXPECT_NEAR(Bill->View->Price, c.Price, 1e-9);
        EXPECT_NEAR(Bill->View->DePrice, c.DePrice, 1e-9);
        EXPECT_NEAR(Bill->View->Zgf, c.Zgf, 1e-9);
    }
}

TEST_F(TBillUnderTwoLines, OnlyCountedChildrenContributeAndAZeroQuantityDividesByOne) {
    Bill->View->Amount = 0;
    auto extra = [&](TExchangeModeType AMode) {
        TObjectNode* n = Line(Bill, saRation, 1, {100, 0, 0, 0, 0, 0});
        n->ExchangeMode = AMode;
        return n;
    };
    extra(emtDelete);
    extra(emtByRepalce);
    extra(emtByRepalceTong);
    Line(Bill, saBlank, 1, {100, 0, 0, 0, 0, 0});
    TObjectNode* script = Line(Bill, saRation, 1, {1000, 0, 0, 0, 0, 0});
    script->CalcType = cat_Script;
    Bill->Calculate();
    // 15.0045 + the replacing line's 100 (emtRepalce counts) added below.
    EXPECT_NEAR(Bill->View->Rgf, 15.0045, 1e-9);
    extra(emtRepalce);
    Bill->Calculate();
    EXPECT_NEAR(Bill->View->Rgf, 115.0045, 1e-9);
    // While the whole file is calculated, script lines count too.
    {
        TFlagGuard batch(Doc.BatchCalc, true);
        Bill->Calculate();
    }
    EXPECT_NEAR(Bill->View->Rgf, 1115.0045, 1e-9);
    EXPECT_FALSE(Doc.BatchCalc);
}

TEST_F(TBillUnderTwoLines, ProvisionalBillsTakeTheirUnitPriceAndNoneKindsStayUntouched) {
    Doc.HasActionEvent = true;
    QStringList events;
    Doc.OnBeforeCalcNode = [&](TObjectNode* n) { events << u'<' + n->View->Code; };
    Doc.OnAfterCalcNode = [&](TObjectNode* n) { events << u'>' + n->View->Code; };
    Bill->NeedCalc = true;
    Bill->HasZanguNode = true;
    Bill->Calculate();
    EXPECT_EQ(events, (QStringList{QStringLiteral("<B"), QStringLiteral(">B")}));
    EXPECT_FALSE(Bill->NeedCalc);
    // No fee record: no 综合单价, so the provisional fee becomes 0.
    EXPECT_EQ(Bill->View->Zgf, 0);
    EXPECT_EQ(Doc.Calls, QStringList{QStringLiteral("fees:B")});

    events.clear();
    Bill->CalcType = cat_None;
    Bill->View->Rgf = 42;
    Bill->Calculate();
    EXPECT_EQ(Bill->View->Rgf, 42);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TNodeCalc, TheLeafFormSumsOwnPartsAndClearsDivisionsAndFileBills) {
    struct TCase {
        TAttrib Kind;
        TOriginType Origin;
        int Carry;
        double Price;
    };
    // Own parts 12.345 (labour 10, material 2.345).
    const TCase cases[] = {
        {saBill, OtTemp, 2, 12.35}, {saBill, OtTemp, 0, 12.345}, {saBill, OtFile, 0, 0},
        {saPart, OtTemp, 0, 0},     {saRation, OtFile, 0, 12.345},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind) * 100 + c.Carry);
        Doc.Carry = c.Carry;
        TObjectNode* n = Line(Sheet, c.Kind, 1, {10, 2.345, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});
        n->Origin = c.Origin;
        n->View->Glf = 0.5;
        n->Calculate();
        EXPECT_NEAR(n->View->Price, c.Price, 1e-9);
    }
    // A node with children that is not split is priced from its own parts.
    TObjectNode* unsplit = Line(Sheet, saRation, 1, {3, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0});
    unsplit->View->Glf = 0.5;
    Line(unsplit, saRG, 1, {}, {});
    unsplit->HasSplic = false;
    unsplit->Calculate();
    EXPECT_EQ(unsplit->View->Price, 3);
    EXPECT_EQ(unsplit->View->DePrice, 2.5);
}

TEST_F(TNodeCalc, ResourceLinesPriceThePartOfTheirKind) {
    TObjectNode* norm = Line(Sheet, saRation, 1);
    norm->View->Amount = 0;
    const struct {
        TAttrib Kind;
        double Price;
    } lines[] = {{saRG, 1}, {saCL, 2}, {saJX, 3}, {saZC, 4}, {saSB, 5}, {saBasic, 6}};
    for (const auto& l : lines) {
        TObjectNode* r = Line(norm, l.Kind, 2);
        r->View->Price = l.Price;
        r->View->DePrice = 10 * l.Price;
    }
    norm->View->ClRate = 1.5;  // the coefficient of the material kind weights material lines
    norm->Calculate();
    ExpectParts(PartsOf(*norm->View), {2, 6, 6, 8, 10, 12});
    EXPECT_NEAR(norm->View->DeClf, 60, 1e-9);
    EXPECT_NEAR(norm->View->Price, 44, 1e-9);
}

TEST_F(TNodeCalc, LibraryDocumentsBuildUpTheOwnLibraryRecord) {
    TCalcDocument library(ftRation);
    library.Carry = 1;
    TObjectNode* part = Add<TObjectNode>(Sheet, saPart);
    part->SetBaseFile(&library);
    part->OwnData()->Amount = 2;
    TObjectNode* a = Add<TObjectNode>(part, saRation);
    a->View->Amount = 3;
    TObjData& d = *a->OwnData();
    d.Rgf = 1.0015, d.Qtf = 0.3333;
    part->Calculate();
    // 3.0045 -> 3.00 (rounded, kind 8); the other part 0.9999 is added unrounded.
    EXPECT_NEAR(part->OwnData()->Rgf, 1.5, 1e-9);
    EXPECT_NEAR(part->OwnData()->Qtf, 0.49995, 1e-9);
    EXPECT_NEAR(part->OwnData()->Price, 1.99995, 1e-9);
    EXPECT_EQ(part->View->Price, 0);
}

// A single resource line reads its own price back from the price its last calculation
// wrote. Where the carry mode rounds that price, the first calculation already gives the
// final parts; a second changes nothing (a whole recalculation calculates lines twice, an
// automatic one once, and both must agree).
TEST_F(TNodeCalc, ASingleResourceLineIsFinalAfterOneCalculationAtEveryCarryMode) {
    struct TCase {
        const char* Name;
        int Carry;
        double Price, DePrice;   // the line's entered prices
        double Detail;           // a machine detail's total (machine lines only)
        bool FromSummary;        // the prices come from the unit's summary line
        double Part, Price1, NormPart, DePrice1;
    };
    const TCase cases[] = {
        {"unrounded", 0, 12.345, 10.005, 0, false, 12.345, 12.345, 10.005, 10.005},
        {"products rounded", 1, 12.345, 10.005, 0, false, 12.35, 12.35, 10.01, 10.01},
        {"unit price rounded", 2, 12.345, 10.005, 0, false, 12.35, 12.35, 10.01, 10.01},
        {"summary price", 2, 12.345, 10.005, 0, true, 12.35, 12.35, 10.01, 10.01},
        // The detail's half cent tips the rounded price; the own price must still read back
        // as 1, not as 1.01 - 0.005.
        {"machine detail", 1, 1, 1, 0.005, false, 1.005, 1.01, 1, 1},
        {"machine detail, sum rounded", 2, 1.004, 1, 0.003, false, 1.003, 1.0, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Carry = c.Carry;
        const TAttrib kind = c.Detail > 0 ? saJX : saRG;
        TBasicNode* line = Resource(Sheet, kind, 1, c.Price, c.DePrice);
        if (c.FromSummary) {
            line->GLJGUID = QStringLiteral("R1");
            Doc.Lines.insert(QStringLiteral("R1"), TSummaryLinePrices{c.Price, c.DePrice, c.Price, false, 0});
        }
        if (c.Detail > 0) {
            line->CreateJxDetail();
            line->JxDetail->A = c.Detail;
        }
        const TObjView& v = *line->View;
        const double TObjView::*part = kind == saJX ? &TObjView::Jxf : &TObjView::Rgf;
        const double TObjView::*normPart = kind == saJX ? &TObjView::DeJxf : &TObjView::DeRgf;
        line->Calculate();
        EXPECT_NEAR(v.*part, c.Part, 1e-9);
        EXPECT_NEAR(v.Price, c.Price1, 1e-9);
        EXPECT_NEAR(v.*normPart, c.NormPart, 1e-9);
        EXPECT_NEAR(v.DePrice, c.DePrice1, 1e-9);
        const std::array<double, 4> once{v.*part, v.Price, v.*normPart, v.DePrice};
        line->Calculate();
        line->Calculate();
        EXPECT_EQ((std::array<double, 4>{v.*part, v.Price, v.*normPart, v.DePrice}), once);
    }
}

TEST_F(TNodeCalc, ALibraryResourceRecordIsFinalAfterOneCalculation) {
    TCalcDocument library(ftBasic);
    library.AutoCalc = true;
    library.Carry = 2;
    TBasicNode* line = Add<TBasicNode>(Sheet, saCL);
    line->SetBaseFile(&library);
    line->OwnData()->Price = 3.3349;
    line->Calculate();
    EXPECT_NEAR(line->OwnData()->Clf, 3.33, 1e-12);
    EXPECT_NEAR(line->OwnData()->Price, 3.33, 1e-12);
    line->Calculate();
    EXPECT_EQ(line->OwnData()->Clf, 3.33);
    EXPECT_EQ(line->OwnData()->Price, 3.33);
}

TEST_F(TNodeCalc, AUnitWithPagesStillInTheWorkCopyKeepsItsPartsAndGetsNoFeeValues) {
    Doc.Calls.clear();
    Struct->GetSheetNodes(0)->LazyId = 3;
    Struct->View->Rgf = 5;
    Struct->View->Clf = 1;
    Struct->Calculate();
    EXPECT_EQ(Struct->View->Price, 6);
    EXPECT_TRUE(Doc.Calls.isEmpty());
    Struct->GetSheetNodes(0)->LazyId = -1;
    Struct->Calculate();
    EXPECT_EQ(Struct->View->Price, 0);  // a loaded empty page sums to nothing
    EXPECT_EQ(Doc.Calls.size(), 1);     // the unit only: recursion is the caller's
}

// ---- need-calculation marks ------------------------------------------------------------------

struct TMarks : TNodeCalc {
    TPartNode* Part = nullptr;
    TBillNode* Bill = nullptr;
    TRationNode* Ration = nullptr;
    TBasicNode* Resource = nullptr;
    void SetUp() override {
        TNodeCalc::SetUp();
        Part = Add<TPartNode>(Sheet, saPart);
        Bill = Add<TBillNode>(Part, saBill);
        Ration = Add<TRationNode>(Bill, saRation);
        Resource = Add<TBasicNode>(Ration, saCL);
        for (TObjectNode* n : {static_cast<TObjectNode*>(Part), static_cast<TObjectNode*>(Bill)})
            n->MarkChanged(n);  // settle
        Part->NeedCalc = Bill->NeedCalc = Ration->NeedCalc = Ration->NeedCalc2 = false;
        Resource->NeedCalc = false;
        Struct->NeedCalc = Struct->Modified = false;
    }
};

TEST_F(TMarks, AChangeMarksTheBranchUpToThePageAndTheUnit) {
    Resource->MarkChanged(Resource);
    EXPECT_TRUE(Resource->NeedCalc);
    EXPECT_TRUE(Ration->NeedCalc && Ration->NeedCalc2);
    EXPECT_TRUE(Bill->NeedCalc);
    EXPECT_TRUE(Part->NeedCalc);
    EXPECT_TRUE(Struct->NeedCalc && Struct->Modified);
}

TEST_F(TMarks, AMarkedBillEndsTheWalkButTheUnitIsStillMarked) {
    Bill->NeedCalc = true;
    Ration->MarkChanged(Ration);
    EXPECT_TRUE(Ration->NeedCalc && Ration->NeedCalc2);
    EXPECT_FALSE(Part->NeedCalc);
    EXPECT_TRUE(Struct->NeedCalc);
    // Detached lines mark nothing beyond themselves and reach no unit.
    TBillNode loose;
    loose.MarkChanged(&loose);
    EXPECT_TRUE(loose.NeedCalc);
}

// The marks go by the line's class, whatever its kind or type number says: a price line is a
// resource line, a bill read as another type is still a bill, and a page's blank line has none.
TEST_F(TMarks, MarksFollowTheClassOfEachLine) {
    auto* price = Add<TPriceNode>(Ration, saCL);
    price->NeedCalc = false;
    Ration->NeedCalc = Ration->NeedCalc2 = false;
    price->MarkChanged(price);
    EXPECT_TRUE(price->NeedCalc);
    EXPECT_TRUE(Ration->NeedCalc && Ration->NeedCalc2);
    EXPECT_TRUE(Bill->NeedCalc && Part->NeedCalc);

    Bill->NeedCalc = Part->NeedCalc = false;
    Bill->NodeType = ntRation;
    Bill->Attrib = saRation;
    Ration->MarkChanged(Ration);
    EXPECT_TRUE(Bill->NeedCalc);
    EXPECT_TRUE(Part->NeedCalc);  // an unmarked bill lets the walk go on
    Bill->NodeType = ntBill;
    Bill->Attrib = saBill;

    Part->NeedCalc = false;
    TObjectNode* blank = Add<TObjectNode>(Part, saBlank);
    blank->MarkChanged(blank);
    EXPECT_TRUE(Part->NeedCalc);
}

TEST_F(TMarks, AChangedFeeCodeMarksTheNodeAndItsLinesOnce) {
    Bill->FeeCode = QStringLiteral("F1");
    Bill->SetFeeCode(QStringLiteral("f1"));
    EXPECT_FALSE(Resource->NeedCalc);
    Resource->PostionMode = pmtExchagnePage;
    Bill->SetFeeCode(QStringLiteral("F2"));
    EXPECT_EQ(Bill->FeeCode, QStringLiteral("F2"));
    EXPECT_TRUE(Ration->NeedCalc && Bill->NeedCalc);
    EXPECT_FALSE(Resource->NeedCalc);  // an analysis line is left alone
    Bill->NeedCalc = false;
    Bill->SetHasZanguNode(false);
    EXPECT_FALSE(Bill->NeedCalc);
    Bill->SetHasZanguNode(true);
    EXPECT_TRUE(Bill->NeedCalc);
}

// ---- the lookup by code ----------------------------------------------------------------------

// Dynamic fee data that answers "code_feecode" keys.
class TTestDynamicData : public TKeptStructRecord {
public:
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        if (ACode != QStringLiteral("T1_F9"))
            return false;
        AValue = QStringLiteral("0.07");
        return true;
    }
};

TEST_F(TNodeCalc, CodesResolveInTheirOrder) {
    const TStructRecordCreator old = RegisterStructRecordClass(
        TStructRecordKind::DynamicData, [](TStructNode*) { return std::make_unique<TTestDynamicData>(); });
    Struct->CreateDynamicData();
    RegisterStructRecordClass(TStructRecordKind::DynamicData, old);
    TBillNode* bill = Add<TBillNode>(Sheet, saBill, QStringLiteral("B"));
    bill->FeeCode = QStringLiteral(" F9 ");
    TObjView& v = *bill->View;
    v.Amount = 2;
    v.Price = 1.5;
    v.A_Wb = QStringLiteral("钢筋");
    v.A_dj = 12;
    v.DynamicValues.Add(QStringLiteral("单价=7"));
    v.DynamicValues.Add(QStringLiteral("文本值=abc"));
    bill->AmmountExpression->Total = 3.25;
    bill->VsView = std::make_unique<TObjVsView>(bill);
    bill->VsView->DynamicValues.Add(QStringLiteral("审定合价=9"));
    TRationNode* ration = Add<TRationNode>(bill, saRation, QStringLiteral("R"));
    ration->View->Amount = 1;

    struct TCase {
        TObjectNode* Node;
        const char* Code;
        bool Found;
        const char* Text;
    };
    const TCase cases[] = {
        {bill, "", false, ""},
        {bill, "gclmx", true, "3.25"},      // quantity details
        {bill, "单价", true, "7"},          // a dynamic line before the field
        {bill, "!单价", true, "7"},         // "!" step codes read the node's own value
        {bill, "!!不知道", false, ""},
        {bill, "A文本", true, "钢筋"},      // texts as they are
        {bill, "a单价", true, "12"},
        {bill, "合价", true, "14"},
        {bill, "审定合价", true, "9"},      // the audit view after the view
        {bill, "t1", false, ""},            // dynamic data keys are exact
        {bill, "T1", true, "0.07"},         // the node's own fee code, trimmed
        {ration, "T1", true, "0.07"},       // ... or the nearest ancestor's
        {ration, "Tx", false, ""},
        {bill, "未知", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        QString text;
        EXPECT_EQ(c.Node->GetStrByCode(QString::fromUtf8(c.Code), text), c.Found);
        if (c.Found) {
            EXPECT_EQ(text, QString::fromUtf8(c.Text));
        }
    }
    double value = -1;
    EXPECT_TRUE(bill->GetValueByCode(QStringLiteral("文本值"), value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(bill->GetValueByCode(QStringLiteral("未知"), value));
}

TEST_F(TNodeCalc, NumbersByCodeAreTheNumbersOfTheirFifteenDigitText) {
    TBillNode* bill = Add<TBillNode>(Sheet, saBill, QStringLiteral("B"));
    const double values[] = {0.1 + 0.2, 1.0 / 3, 2.675, 123456789012344.5, -0.0, 1e20,
                             -7.000000000000001, 85, 4.675, 1e-7 / 3};
    for (double x : values) {
        SCOPED_TRACE(x);
        bill->View->Rgf = x;
        bill->View->DynamicValues.Clear();
        bill->View->DynamicValues.Add(QStringLiteral("a金额=") + rtl::FloatToStrG(x, 17));
        for (const QString& code : {QStringLiteral("人工费"), QStringLiteral("A金额")}) {
            QString text;
            ASSERT_TRUE(bill->GetStrByCode(code, text));
            double value = 0;
            ASSERT_TRUE(bill->GetValueByCode(code, value));
            EXPECT_EQ(value, rtl::StrToFloatDef(text, 0));
        }
    }
}

TEST_F(TNodeCalc, VariableCodesAnswerOnlyWhileAQuantityIsEvaluated) {
    Doc.VarCodes = true;
    TObjectNode* source = Line(Sheet, saBill, 2.5);
    source->VarCode = QStringLiteral("L1");
    source->View->UnitsRate = 10;
    TObjectNode* user = Line(Sheet, saBill, 1);
    QString text;
    EXPECT_FALSE(user->GetStrByCode(QStringLiteral("l1"), text));
    {
        TFlagGuard evaluating(AmountEvaluating(), true);
        ASSERT_TRUE(user->GetStrByCode(QStringLiteral("l1"), text));
        EXPECT_EQ(text, QStringLiteral("25"));
        Doc.VarCodes = false;
        EXPECT_FALSE(user->GetStrByCode(QStringLiteral("l1"), text));
    }
}

TEST_F(TNodeCalc, OlderFilesGetQuantitiesInPlaceOfVariableCodes) {
    Doc.VarCodes = true;
    TObjectNode* a = Line(Sheet, saBill, 2);
    a->VarCode = QStringLiteral("L1");
    a->View->UnitsRate = 10;
    TObjectNode* b = Line(Sheet, saBill, 3.5);
    b->VarCode = QStringLiteral("AB2");
    TObjectNode* user = Line(Sheet, saPart, 1);
    TObjectNode* child = Line(user, saZC, 1);
    TObjectNode* analysis = Line(user, saRation, 1);
    analysis->PostionMode = pmtExchagnePage;
    for (TObjectNode* n : {user, child, analysis})
        n->View->AmountExpression = QStringLiteral("L1+sqr(x1)*AB2");
    EXPECT_EQ(user->ReplaceVarCodesInText(user, 120), QStringLiteral("2+sqr(x1)*3.5"));
    EXPECT_EQ(user->View->AmountExpression, QStringLiteral("L1+sqr(x1)*AB2"));
    // The view writer of older versions gets the same text.
    EXPECT_EQ(Doc.AmountExpressionForVersion(user, user->View->AmountExpression, 120),
              QStringLiteral("2+sqr(x1)*3.5"));
    user->ReplaceVarCodes(121);
    EXPECT_EQ(user->View->AmountExpression, QStringLiteral("20+sqr(x1)*3.5"));
    EXPECT_EQ(child->View->AmountExpression, QStringLiteral("20+sqr(x1)*3.5"));
    EXPECT_EQ(analysis->View->AmountExpression, QStringLiteral("L1+sqr(x1)*AB2"));
}

// ---- script lines and the calculation step ---------------------------------------------------

TEST_F(TNodeCalc, ScriptLinesSetViewValuesAndNormItemParameters) {
    TRationNode* r = Add<TRationNode>(Sheet, saRation, QStringLiteral("R"));
    r->ScriptXParam = QStringLiteral("4");
    r->ScriptCode.Assign(QStringList{
        QStringLiteral("// 人工费=99"), QStringLiteral("人工费=$x"), QStringLiteral("名称=新名称"),
        QStringLiteral("Y=2.5"), QStringLiteral("材料费=bad"), QStringLiteral("X =1"),
        QStringLiteral("人工费=7"), QStringLiteral("组价=1")});
    r->View->Clf = 3;
    r->RunScriptCalc();
    EXPECT_EQ(r->View->Rgf, 4);          // both lines named 人工费 take the first value
    EXPECT_EQ(r->View->Name, QStringLiteral("新名称"));
    EXPECT_EQ(r->ScriptYParam, QStringLiteral("2.5"));
    EXPECT_EQ(r->ScriptXParam, QStringLiteral("4"));  // "X " finds no line named "X "
    EXPECT_EQ(r->View->Clf, 0);          // a parser error gives 0
    EXPECT_FALSE(Doc.BatchCalc);
}

TEST_F(TNodeCalc, FlagsComeBackWhenTheCalculationFails) {
    TObjectNode* bill = Line(Sheet, saBill, 1);
    TObjectNode* script = Line(bill, saRation, 1);
    script->CalcType = cat_Script;
    script->ScriptCode.Add(QStringLiteral("人工费=1"));
    Doc.Evaluator = [](const QString&, TObjectNode*, double&) -> bool {
        throw std::runtime_error("parser failed");
    };
    EXPECT_THROW(bill->Recalc(), std::runtime_error);
    EXPECT_FALSE(Doc.BatchCalc);
    EXPECT_THROW(script->RunScriptCalc(), std::runtime_error);
    EXPECT_FALSE(Doc.BatchCalc);
}

TEST_F(TNodeCalc, ARecalcRunsScriptChildrenAndThenBuildsUp) {
    TBillNode* bill = Add<TBillNode>(Sheet, saBill, QStringLiteral("B"));
    bill->View->Amount = 1;
    TObjectNode* script = Line(bill, saRation, 2);
    script->View->Code = QStringLiteral("S");
    script->CalcType = cat_Script;
    script->ScriptCode.Add(QStringLiteral("人工费=3"));
    Doc.Calls.clear();
    bill->Recalc();
    EXPECT_EQ(Doc.Calls, (QStringList{QStringLiteral("script:S"), QStringLiteral("fees:B")}));
    EXPECT_EQ(bill->View->Rgf, 6);  // built up while BatchCalc was set
    script->CalcType = cat_Base;
    Doc.Calls.clear();
    bill->Recalc();
    EXPECT_EQ(Doc.Calls, QStringList{QStringLiteral("fees:B")});
    EXPECT_EQ(bill->View->Rgf, 6);  // no script child: only the fee values
}

TEST_F(TNodeCalc, TenderLinesOfATenderUnitCannotBeEdited) {
    TObjectNode* line = Line(Sheet, saBill, 1);
    line->Origin = OtTender;
    EXPECT_TRUE(line->GetCanEdit());
    Struct->IsTender = true;
    EXPECT_FALSE(line->GetCanEdit());
    line->Origin = OtFile;
    EXPECT_TRUE(line->GetCanEdit());
}

TEST_F(TNodeCalc, TheAmountFactorMultipliesTheWeightsUpToTheAncestor) {
    TObjectNode* bill = Line(Sheet, saBill, 5);
    TObjectNode* norm = Line(bill, saRation, 2);
    norm->View->ClRate = 1.5;
    TObjectNode* material = Line(norm, saCL, 3);
    EXPECT_NEAR(bill->GetAmountFactorTo(material), 3 * 1.5 * 2, 1e-12);
    EXPECT_NEAR(norm->GetAmountFactorTo(material), 4.5, 1e-12);
    EXPECT_EQ(material->GetAmountFactorTo(material), 1);
}

}  // namespace
}  // namespace qv::model::test

#include "model/core/budget_utils.h"
#include "model/calc/node_calc_text.h"
#include "platform/rtl/rtl.h"

#include <cstring>
#include <random>

namespace qv::model::test {
namespace {

// A number on its way through text and back is what its 15-digit text reads back as, for
// short decimals, sums and quotients with long forms, every magnitude and bit patterns.
TEST(CalcValueThroughText, ReadsBackAsItsText) {
    std::vector<double> values = {0.1 + 0.2, 1.0 / 3, 2.675, -2.675, 123456789012345.5,
                                  999999999999999.0, 1e15, 1e-8, 9.99999999999999e-9, 1e22,
                                  5e-324, 2.2250738585072014e-308, -0.0, 146.41, 0.005};
    std::mt19937_64 random(21);
    for (int i = 0; i < 20000; ++i) {
        const int places = int(random() % 12);
        const double k = double(int64_t(random() % 2000000000000LL) - 1000000000000LL);
        values.push_back(k / std::pow(10.0, places));
        values.push_back(k / std::pow(10.0, places) * 1.07);
        values.push_back(RoundFloat(int(random() % 6), k / std::pow(10.0, places) * 0.37));
        // Halfway between two 15-digit decimals, and a little off halfway.
        const double tie = (double(100000000000000LL + int64_t(random() % 800000000000000LL)) * 10 + 5) /
                           std::pow(10.0, 1 + int(random() % 20));
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            values.push_back(d);
    }
    for (double v : values) {
        EXPECT_EQ(CalcValueThroughText(v), rtl::StrToFloatDef(rtl::FloatToStr(v), 0))
            << rtl::FloatToStrG(v, 17).toStdString();
        // The direct text and reading are the library's, bit for bit.
        const QString text = rtl::FloatToStr(v);
        EXPECT_EQ(CalcValueText(v), text) << rtl::FloatToStrG(v, 17).toStdString();
        const double back = CalcTextValue(text), library = rtl::StrToFloatDef(text, 0);
        EXPECT_EQ(std::memcmp(&back, &library, sizeof back), 0) << text.toStdString();
    }
}

// The short-decimal proof answers from a bound of half an ulp: powers of two (a quarter ulp
// below them), the neighbours of short decimals and numbers a bound away from one take the
// same answer as the library's text.
TEST(CalcValueThroughText, NeighboursOfShortDecimalsAndPowersOfTwo) {
    std::vector<double> values;
    for (int e = -27; e <= 50; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 3, p * 5})
            values.insert(values.end(), {v, -v});
    }
    std::mt19937_64 random(4242);
    for (int i = 0; i < 20000; ++i) {
        const int places = int(random() % 16);
        const double k = double(int64_t(random() % 1000000000000000LL));
        const double v = k / std::pow(10.0, places);
        double up = v, down = v;
        for (int step = 0; step < 3; ++step) {
            up = std::nextafter(up, 1e300);
            down = std::nextafter(down, 0.0);
            values.insert(values.end(), {up, down});
        }
        values.push_back(v);
    }
    for (double v : values)
        EXPECT_EQ(CalcValueThroughText(v), rtl::StrToFloatDef(rtl::FloatToStr(v), 0))
            << rtl::FloatToStrG(v, 17).toStdString();
}

// A number that came back from its text goes through its text again unchanged, in the range
// where formulas take a value read from a node as it is (from 1e-300 to 1e300).
TEST(CalcValueThroughText, ANumberFromItsTextGoesThroughUnchanged) {
    std::mt19937_64 random(2121);
    std::vector<double> values = {0.1 + 0.2, 2.675, 1e-300, 1e300, 9.999999999999995e299, 5e-300,
                                  123456789012345.5, 0.30000000000000004, 1.7976931348623157e308};
    for (int i = 0; i < 50000; ++i) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            values.push_back(d);
        const double k = double(int64_t(random() % 2000000000000000LL) - 1000000000000000LL);
        values.push_back(k / std::pow(10.0, int(random() % 40)) * 1.0000001);
    }
    for (double v : values) {
        const double once = CalcValueThroughText(v);
        const double a = std::fabs(once);
        if (!(a >= 1e-300 && a <= 1e300))
            continue;
        const double twice = CalcValueThroughText(once);
        EXPECT_EQ(std::memcmp(&once, &twice, sizeof once), 0) << rtl::FloatToStrG(v, 17).toStdString();
    }
}

// Texts outside the plain decimals take the library's reading.
TEST(CalcValueThroughText, ReadsOtherTextsAsTheLibrary) {
    const char* texts[] = {"",      "-",     "+1",   " 1",   "1 ",   "1e5",   "1E+5", ".5",
                           "1.",    "-.5",   "abc",  "1,5",  "0012.50", "-0",  "-0.0",
                           "1234567890123456", "123456789012345", "0.1234567890123456",
                           "99999999999999999999", "1.5.5", "--1", "0x10", "$10", "１２"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        const double back = CalcTextValue(text), library = rtl::StrToFloatDef(text, 0);
        EXPECT_EQ(std::memcmp(&back, &library, sizeof back), 0) << t;
    }
}

}  // namespace
}  // namespace qv::model::test
