// The recalculation and the views of a 2003-edition budget, on small trees built in memory;
// every figure is worked out by hand from the rules (precisions 3, 3, 3, 3, 5, 0, 2).
#include "exchange/edition2003/reader/budget.h"

#include <gtest/gtest.h>

using namespace qv::edition2003;

namespace {

// The pointers lead into the tree that budget owns and are good until their node is cleared. The
// default book and its first division serve as the root of each test.
struct Tree {
    TOrvikBudget budget;
    TOrvikObject* book;
    TOrvikObject* division;
    Tree() {
        book = budget.GetTask(0);
        division = book->GetChild(0);
        // The default plain item goes: the tests build their own children.
        division->ClearChildren();
    }
    // T picks the class: TOrvikJob for items, TOrvikBasic for resources. Data and View are filled
    // before AddChild, since attaching a resource already enters it in the budget's resource list
    // with its price and quantity.
    template <class T = TOrvikJob>
    TOrvikObject* add(TOrvikObject* parent, int kind, const QString& code, Extended price,
                      const QString& expression, const QString& identity = {}) {
        auto o = std::make_unique<T>();
        o->Data->fattrib = quint8(kind);
        o->Data->fCode = code;
        o->Data->fName = code;
        o->Data->fprice = price;
        o->Data->findentity = identity;
        o->View->famountexpression = expression;
        TOrvikObject* out = o.get();
        parent->AddChild(std::move(o));
        return out;
    }
    TOrvikObject* resource(TOrvikObject* parent, int kind, const QString& code, Extended price,
                           const QString& expression, const QString& identity = {}) {
        return add<TOrvikBasic>(parent, kind, code, price, expression, identity);
    }
    void recalc() { budget.Recalculate(false, false); }
};

// Narrows to double for the comparisons. In these tests index 0 holds labour, 1 material, 4 main
// material and 5 percentage material.
double value(const TOrvikObject* o, int i) { return double(o->View->GetValue(i)); }

}  // namespace

TEST(Edition2003Recalc, PercentageMaterialTakesItsShareOfTheParent) {
    Tree t;
    TOrvikObject* ration = t.add(t.division, 12, "1-1", 0, "1");
    t.resource(ration, 5, "C1", 50, "2");                      // material 2 x 50 = 100
    // The price starts at 0 and is computed as one hundredth of the material, 100 / 100 = 1. The
    // quantity 2 then acts as the number of percent, so 2 x 1 goes on top of the 100.
    TOrvikObject* odd = t.resource(ration, 5, "C2", 0, "2", "B");  // 1 % of the material
    t.recalc();
    EXPECT_DOUBLE_EQ(value(odd, 5), 1);
    EXPECT_DOUBLE_EQ(value(odd, 1), 1);
    EXPECT_DOUBLE_EQ(double(odd->View->GetPrice()), 1);
    // The ration's material grows by 2 x 1, its percentage material by 1.
    EXPECT_DOUBLE_EQ(value(ration, 1), 102);
    EXPECT_DOUBLE_EQ(value(ration, 5), 1);
    // Recalculated again, the same.
    t.recalc();
    // A pass that started from the old total would take 102 / 100 = 1.02 as the share, so the sums
    // must be built from zero each time.
    EXPECT_DOUBLE_EQ(value(ration, 1), 102);
    EXPECT_DOUBLE_EQ(value(ration, 5), 1);
}

TEST(Edition2003Recalc, AnRItemIsComputedLastFromAllEarlierChildren) {
    Tree t;
    TOrvikObject* ration = t.add(t.division, 12, "1-1", 0, "1");
    // In child order this item would find nothing to take its share from: L1, which supplies the
    // 10, only comes after it.
    TOrvikObject* r = t.resource(ration, 4, "R", 0, "1", "R");  // first child, computed last
    t.resource(ration, 4, "L1", 10, "1");
    TOrvikObject* b = t.resource(ration, 5, "B", 0, "1", "B");  // no material: nothing
    t.recalc();
    EXPECT_DOUBLE_EQ(value(r, 0), 0.1);  // 10 / 100
    EXPECT_DOUBLE_EQ(value(b, 5), 0);
    EXPECT_DOUBLE_EQ(value(ration, 0), 10.1);
}

TEST(Edition2003Recalc, BillCoefficientsAndUnitQuantities) {
    Tree t;
    TOrvikObject* bill = t.add(t.division, 36, "010101001", 0, "2");
    TOrvikObject* ration = t.add(bill, 12, "1-1", 30, "6");
    // The labour part is set apart from fprice; here the whole 30 is labour, so the bill's labour
    // coefficient applies to all of it.
    ration->Data->frgf = 30;
    t.resource(bill, 6, "Z", 20, "4");
    bill->LabourCoef = 1.1L;
    t.recalc();
    // a = 6 / 2 = 3 for the ration: 1.1 x 3 x 30; the main material adds 4 / 2 x 20 per unit
    // into uClf without a coefficient.
    EXPECT_DOUBLE_EQ(value(bill, 0), 99);
    EXPECT_DOUBLE_EQ(value(bill, 4), 40);
    EXPECT_DOUBLE_EQ(double(bill->View->GetPrice()), 139);
    // A child of unit quantity 3 under a bill of 2 adds with a = 1.5.
    TOrvikObject* other = t.add(t.division, 36, "010101002", 0, "2");
    TOrvikObject* r2 = t.add(other, 12, "1-2", 10, "3");
    r2->Data->frgf = 10;
    t.recalc();
    EXPECT_DOUBLE_EQ(value(other, 0), 15);
}

TEST(Edition2003Recalc, AuditDifferenceSeparateFeesAndEmptyBooks) {
    // The bill's own total is 3 x 10 = 30. Audited at 9 it is 27, and the 3 by which the own total
    // is higher is the increase; audited at 11 it is 33 and the 3 goes to the decrease. Equal
    // totals leave both at 0.
    struct Case {
        long double auditPrice;
        double increase, decrease;
    } cases[] = {{9, 3, 0}, {11, 0, 3}, {10, 0, 0}};
    for (const Case& c : cases) {
        Tree t;
        TOrvikObject* bill = t.add(t.division, 36, "010101001", 0, "3");
        bill->View->AudioPrice = c.auditPrice;
        bill->View->AudioAmount = 3;
        // The own unit price is written straight into value 15, so the difference needs no
        // recalculation before it.
        bill->View->SetValue(15, 10);
        bill->ComputeAuditDifference();
        EXPECT_DOUBLE_EQ(double(bill->View->GetAuditIncrease()), c.increase);
        EXPECT_DOUBLE_EQ(double(bill->View->GetAuditDecrease()), c.decrease);
    }
    Tree t;
    TOrvikObject* ration = t.add(t.division, 12, "1-1", 100, "1");
    ration->Data->frgf = 100;
    TOrvikObject* fee = t.add(t.division, 3, "F", 40, "2");
    fee->SeparateFee = true;
    fee->Data->fFlag1 = 3;
    t.recalc();
    // The separate fee is its collected quantity times its price and adds nothing else.
    EXPECT_DOUBLE_EQ(double(fee->View->GetSeparateFee()), 80);
    EXPECT_DOUBLE_EQ(double(t.division->View->GetSeparateFee()), 80);
    // Labour holds the ration's 100 alone; the fee's 80 shows up in the separate fee and in total
    // 17.
    EXPECT_DOUBLE_EQ(value(t.division, 0), 100);
    EXPECT_DOUBLE_EQ(double(t.division->View->GetTotal(17)), 80);
    // A book without children sums to nothing.
    t.division->ClearChildren();
    t.book->ClearChildren();
    // The recalculation above left figures in the tree, so SumTask has to write zeros and not just
    // add up an empty list.
    t.book->SumTask();
    for (int i = 0; i < TOrvikView::kValueCount; ++i) EXPECT_EQ(t.book->View->GetValue(i), 0) << i;
}

TEST(Edition2003Recalc, ComponentsAndQuotePrices) {
    Tree t;
    TOrvikObject* ration = t.add(t.division, 12, "1-1", 0, "1");
    TOrvikObject* mix = t.resource(ration, 10, "H", 7, "1");
    // From the components the compound would cost 3 x 2 + 0.5 x 1 = 6.5, so the 7 expected first
    // can only be its own price.
    TOrvikObject* s = t.resource(mix, 5, "S", 2, "3");
    t.resource(mix, 5, "W", 1, "0.5");
    t.recalc();
    // Components at their library prices: the compound keeps its own price.
    EXPECT_DOUBLE_EQ(double(mix->View->GetPrice()), 7);
    // A component quoted at 3: the compound is priced from them, 3 x 3 + 0.5 x 1.
    t.budget.BasicList->FindById(s->ResourceId)->Market.Values[1] = 3;
    t.recalc();
    EXPECT_DOUBLE_EQ(double(s->View->GetPrice()), 3);
    EXPECT_DOUBLE_EQ(double(mix->View->GetPrice()), 9.5);
    // 3 units x (3 - 2); W has no quote and adds nothing.
    EXPECT_DOUBLE_EQ(double(mix->View->MaterialDiff), 3);  // the components' differences
    mix->UseComponents = false;
    t.recalc();
    EXPECT_DOUBLE_EQ(double(mix->View->GetPrice()), 7);  // its own quote price
}

TEST(Edition2003Recalc, RoundByUnits) {
    // Tonnes round to three digits and the metre units to two. A piece unit or an empty one keeps
    // its digits and gains 1e-10, so 1.23456 becomes 1.2345600001.
    struct Case {
        const char* units;
        long double expected;
    } cases[] = {{"t", 1.235L}, {"吨", 1.235L}, {"m3", 1.23L}, {"m", 1.23L}, {"立方米", 1.23L},
                 {"米", 1.23L}, {"个", 1.23456L + 1e-10L}, {"", 1.23456L + 1e-10L}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(double(RoundByUnits(QString::fromUtf8(c.units), 1.23456L)), double(c.expected))
            << c.units;
    Tree t;
    t.budget.Rule->ConvertBillUnits = true;
    TOrvikObject* bill = t.add(t.division, 36, "010101001", 0, "1.23456");
    bill->Data->funits = QStringLiteral("t");
    EXPECT_DOUBLE_EQ(double(bill->View->GetAmount()), 1.235);
    bill->Data->funits = QStringLiteral("个");
    EXPECT_DOUBLE_EQ(double(bill->View->GetAmount()), 1.235);  // quantity digits 3
}

TEST(Edition2003View, BillSuffixesCodesAndQuantities) {
    Tree t;
    TOrvikObject* b1 = t.add(t.division, 36, "010101001", 0, "1");
    b1->Data->fsuffix = QStringLiteral("001");
    TOrvikObject* b2 = t.add(t.division, 36, "010101001", 0, "1");
    b2->Data->fsuffix = QStringLiteral("002");
    TOrvikObject* b3 = t.add(t.division, 36, "010101001", 0, "1");
    // b3 stores no suffix. Its text shows one past the 001 and 002 of the siblings with the same
    // code, while b4, with fFlag1 at 2, shows the bare code.
    EXPECT_EQ(b3->View->GetCodeText(), QStringLiteral("010101001003"));
    TOrvikObject* b4 = t.add(t.division, 36, "010101009", 0, "1");
    b4->Data->fFlag1 = 2;
    EXPECT_EQ(b4->View->GetCodeText(), QStringLiteral("010101009"));
    // A division answers 1 whatever its expression.
    t.division->View->famountexpression = QStringLiteral("7");
    EXPECT_EQ(t.division->View->GetAmount(), 1);

    // Labour under a ration with labour coefficient 1.1: (0.5 + 2) x 2 x 1.1.
    TOrvikObject* ration = t.add(t.division, 12, "1-1", 0, "1");
    TOrvikObject* labour = t.resource(ration, 4, "L", 10, "2");
    labour->AddQuantity = 0.5L;
    labour->TotalCoef = 2;
    ration->LabourCoef = 1.1L;
    EXPECT_DOUBLE_EQ(double(labour->View->GetUnitAmount()), 5.5);
    labour->ChangeState = 3;
    // The expected 5 is (0.5 + 2) x 2 without the 1.1. It goes through RoundDigits because the
    // comparison is exact.
    EXPECT_EQ(labour->View->GetUnitAmount(), RoundDigits(5, 0));
    ration->ChangeState = 3;
    ration->Data->findentity = QStringLiteral("1");
    EXPECT_DOUBLE_EQ(double(ration->View->GetUnitAmount()), 1);
}

TEST(Edition2003View, FeeExpressionsAndNamedValues) {
    Tree t;
    TOrvikObject* sub = t.add(t.division, 2, "", 0, "1");
    TOrvikObject* ration = t.add(sub, 12, "1-1", 0, "1");
    t.division->View->FeeExpressions[3] = QStringLiteral("7");
    sub->View->FeeExpressions[3] = QStringLiteral("9");
    // An item with no expression of its own takes that of the nearest ancestor that has one and
    // lets it apply below. With this switch off the sub-item is passed over and the division's 7
    // is found; switched on, the closer 9 wins. Entry 8 is set nowhere and answers empty.
    sub->View->ExpressionsApplyBelow = false;
    EXPECT_EQ(ration->View->GetFeeExpression(3), QStringLiteral("7"));
    EXPECT_EQ(ration->View->GetFeeExpression(8), QString());
    sub->View->ExpressionsApplyBelow = true;
    EXPECT_EQ(ration->View->GetFeeExpression(3), QStringLiteral("9"));

    // With fAreaStyle at 1, 合价 answers value 25, here 50; with 0 it answers 0 though the value is
    // still there. 合价(直) takes measure value 5 off it, 50 - 20 = 30, and needs ffilestyle 1.
    t.budget.Rule->fAreaStyle = 1;
    ration->View->SetValue(25, 50);
    ration->View->SetMeasureValue(5, 20);
    t.budget.Rule->ffilestyle = 0;
    EXPECT_EQ(ration->View->GetValueByName(QStringLiteral("合价(直)")), 0);
    EXPECT_DOUBLE_EQ(double(ration->View->GetValueByName(QStringLiteral("合价"))), 50);
    t.budget.Rule->ffilestyle = 1;
    EXPECT_DOUBLE_EQ(double(ration->View->GetValueByName(QStringLiteral("合价(直)"))), 30);
    t.budget.Rule->fAreaStyle = 0;
    EXPECT_EQ(ration->View->GetValueByName(QStringLiteral("合价")), 0);
}

TEST(Edition2003SuperHigh, LabourIsDistributedToTheBandsItems) {
    Tree t;
    TOrvikObject* flagged = t.add(t.division, 12, "1-1", 0, "2");
    flagged->Flag3 = true;
    t.resource(flagged, 4, "L", 10, "5");  // labour 10 x collected 10 = 100
    // Two things steer this item: the band in its name, set below, and the 2 after the colon in
    // its identity, which becomes the factor in the expression.
    TOrvikObject* item = t.add(t.division, 12, "超1", 0, "0", "1:2");
    item->Data->fName = QStringLiteral("人工降效130m内");
    TOrvikObject* none = t.add(t.division, 12, "超2", 0, "0", "1:3");
    none->Data->fName = QStringLiteral("其他");
    // All areas 0: nothing is distributed.
    t.recalc();
    EXPECT_EQ(item->View->famountexpression, QStringLiteral("0"));
    // Band 10 is 130m内. As the sole band with an area its share is 100 / 100, so all 100 of labour
    // goes to the item.
    t.budget.LandAreaList->Item(10)->SetValueByName("Area", TFeeValue::ofNumber(100));
    t.recalc();
    EXPECT_EQ(item->View->famountexpression, QStringLiteral("100.00*2"));
    EXPECT_DOUBLE_EQ(double(item->View->GetAmount()), 200);
    EXPECT_EQ(none->View->famountexpression, QStringLiteral("0.00*3"));
    // Switched off, nothing moves.
    t.budget.LandAreaList->DistributionOn = false;
    // Differs from 100.00*2 on purpose, so a pass that still distributed would show.
    item->View->famountexpression = QStringLiteral("5");
    t.recalc();
    EXPECT_EQ(item->View->famountexpression, QStringLiteral("5"));
}
