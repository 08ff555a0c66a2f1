// "强制修改清单综合单价" over a real project: the three ways, the refusals and the dialog.

#include "documents/records/fee.h"
#include "model/content/obj_ex_data.h"
#include "tests/tools/editing/pricing_fixture.h"
#include "tools/editing/pricing/bill_adjust_os_price.h"
#include "tools/editing/pricing/bill_adjust_os_price_dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Runs AdjustBillOsPrice on bills of the shared project and checks the returned text and what the
// call did to the tree. An empty text means success, any other text is the refusal shown to the
// user. SetUp fills two fee items that live in the test object, price() gives a bill its cost
// parts, and adjust() turns short arguments into options and makes the call. The bill goes in by
// reference because one of the ways swaps the node for a new one. The last test reaches the same
// calculation through the dialog.
class ForcedPriceTest : public PricingTest {
protected:
    // The management fee rests on labour and main material, so leaving out one of those also takes
    // its share of the fee out of the price: 20 of main material removes 20 × 0.1 = 2 more. The
    // second item carries the code of the total price itself and must not count. With its rate of
    // 5 it would take away 20 × 5 = 100, and the factors expected below contain no such share.
    void SetUp() override {
        PricingTest::SetUp();
        management.SetCode(QStringLiteral("管理费"));
        management.SetRate(QStringLiteral("0.1"));
        management.SetExpression(QStringLiteral("人工费+主材费"));
        total.SetCode(QStringLiteral("综合单价"));
        total.SetRate(QStringLiteral("5"));
        total.SetExpression(QStringLiteral("主材费"));
    }
    // The bill's parts as a calculation left them: 100 = 30 + 40 + 10 + 20 + 0.
    void price(TObjectNode* b) {
        b->View->Rgf = 30;
        b->View->Clf = 40;
        b->View->Jxf = 10;
        b->View->Zcf = 20;
        b->View->Sbf = 0;
        setPrice(b, "100");
    }
    // The flags in leftOut stand for labour, material, machinery, main material and equipment, in
    // that order; the default matches the ticks the dialog opens with. The old price is the shown
    // text, not the stored value, so the rounding of the display enters the calculation.
    QString adjust(TObjectNode*& b, TAdjustWay way, const char* newPrice, std::array<bool, 5> leftOut = {0, 0, 0, 1, 1}) {
        TAdjustOsPriceOptions o;
        o.Way = way;
        o.NewPrice = QString::fromUtf8(newPrice);
        o.OldPrice = ShownOsPrice(b);
        for (int c = 0; c < acCount; ++c)
            o.LeftOut[c] = leftOut[size_t(c)];
        return AdjustBillOsPrice(&file, b, {&management, &total}, o);
    }
    // The options call gets pointers to these two, so they are members that outlive it.
    documents::TFeeItem management{nullptr}, total{nullptr};
};

TEST_F(ForcedPriceTest, Refusals) {
    TObjectNode* b = S;
    price(b);
    // An empty text has its own message, while a text that is no number is treated like a zero.
    EXPECT_EQ(adjust(b, TAdjustWay::BasicAmount, ""), QStringLiteral("请填写修正价格"));
    EXPECT_EQ(adjust(b, TAdjustWay::BasicAmount, "abc"), QStringLiteral("填写修正价格不能为零"));
    EXPECT_EQ(adjust(b, TAdjustWay::BasicAmount, "0"), QStringLiteral("填写修正价格不能为零"));
    EXPECT_EQ(adjust(b, TAdjustWay::BasicAmount, "80", {1, 1, 1, 1, 1}), QStringLiteral("综合单价调价失败！"));
    // Divisors of 0: an old price shown as "0"; q reduced to 0 by the categories left out.
    setPrice(b, "0.004");
    EXPECT_EQ(adjust(b, TAdjustWay::RationAmount, "80"), QStringLiteral("综合单价调价失败！"));
    price(b);
    b->View->Rgf = 100;
    b->View->Clf = b->View->Jxf = b->View->Zcf = 0;
    // Moving the fee to machinery keeps it out of the subtraction, so q = 100 - 100 = 0 exactly.
    // Were it still based on labour, q would be -10 and the zero divisor would not be reached.
    management.SetExpression(QStringLiteral("机械费"));
    EXPECT_EQ(adjust(b, TAdjustWay::BasicAmount, "80", {1, 0, 0, 0, 0}), QStringLiteral("综合单价调价失败！"));
    // The refused calls must leave the norm item as it was: the quantity expression has no factor
    // and the line's rate is still 1.
    EXPECT_EQ(Sr->View->AmountExpression, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(Sr->Nodefxs(0)->ExData->GetAmountRate(), 1);
    // A norm item calculated by script refuses every way.
    Sr->CalcType = model::cat_Script;
    for (TAdjustWay way : {TAdjustWay::Replace, TAdjustWay::RationAmount, TAdjustWay::BasicAmount})
        EXPECT_EQ(adjust(b, way, "80"), QStringLiteral("该清单子目含有脚本关联计算式，无法强制修改清单综合单价"));
    // Even the replacing way must refuse before it swaps the node.
    EXPECT_EQ(b, S);
}

TEST_F(ForcedPriceTest, FirstWayOneSupplementaryItem) {
    // The parent is read while X2 is still in the tree. After the call X2 serves only as an
    // address to compare with, because the bill has been replaced.
    TObjectNode* division = X2->ParentNode();
    price(X2);
    TObjectNode* b = X2;
    ASSERT_EQ(adjust(b, TAdjustWay::Replace, "150.5"), QString());
    ASSERT_NE(b, X2);
    EXPECT_EQ(division->Nodes(0), b);
    EXPECT_EQ(b->View->GetCode(), QStringLiteral("010101001003"));
    EXPECT_EQ(b->View->GetName(), QStringLiteral("挖基坑土方"));
    EXPECT_EQ(QString(b->View->IndContent), QStringLiteral("一类土"));
    EXPECT_DOUBLE_EQ(b->View->GetAmount(), 30);
    // The old norm item and the blank row are gone; one supplementary item stands for the whole
    // price.
    ASSERT_EQ(b->NodeCount(), 1);
    TObjectNode* r = b->Nodes(0);
    EXPECT_EQ(r->Attrib, model::saRation);
    EXPECT_EQ(r->View->GetCode(), QStringLiteral("补"));
    EXPECT_EQ(r->View->GetName(), QStringLiteral("挖基坑土方"));
    EXPECT_EQ(r->View->GetUnits(), QStringLiteral("m3"));
    ASSERT_EQ(r->NodeCount(), 1);
    TObjectNode* m = r->Nodes(0);
    EXPECT_TRUE(m->IsAnalysis());
    EXPECT_EQ(m->Attrib, model::saCL);
    EXPECT_EQ(m->Origin, model::OtTemp);
    EXPECT_EQ(m->View->GetCode(), QStringLiteral("补"));
    // The new price is stored as a consumption at unit price 1, so the line yields 150.5 × 1 =
    // 150.5.
    EXPECT_EQ(m->View->AmountExpression, QStringLiteral("150.5"));
    EXPECT_DOUBLE_EQ(m->View->DePrice, 1);
    EXPECT_DOUBLE_EQ(m->DataValues().Amount, 150.5);
    EXPECT_DOUBLE_EQ(m->DataValues().Price, 1);
}

TEST_F(ForcedPriceTest, SecondWayScalesTheNormQuantities) {
    price(S);
    setPrice(S, "200.004");  // shown "200.00" as "0.##": 200
    TObjectNode* sum = ration(S, "A1-2", "运土", "2+3");
    TObjectNode* surcharge = ration(S, "A1-3", "超高费", "4");
    // A norm item with this Unid keeps its quantity, as the unchanged "4" below shows.
    surcharge->Unid = 3;
    TObjectNode* empty = ration(S, "A1-4", "空", "");
    empty->View->AmountExpression.clear();  // the model gives a norm item of the bill's unit "Q"
    TObjectNode* b = S;
    EXPECT_EQ(ShownOsPrice(b), QStringLiteral("200"));
    ASSERT_EQ(adjust(b, TAdjustWay::RationAmount, "150"), QString());
    // 150 / 200 = 0.75 in front of each expression.
    EXPECT_EQ(Sr->View->AmountExpression, QStringLiteral("0.75*10"));
    EXPECT_DOUBLE_EQ(Sr->View->GetAmount(), 7.5);
    // The brackets matter: 0.75*(2+3) is 3.75, while 0.75*2+3 would be 4.5. An expression without
    // an operator gets the factor with no brackets.
    EXPECT_EQ(sum->View->AmountExpression, QStringLiteral("0.75*(2+3)"));
    EXPECT_EQ(surcharge->View->AmountExpression, QStringLiteral("4"));
    // An empty expression must not turn into a dangling "0.75*".
    EXPECT_EQ(empty->View->AmountExpression, QString());
}

TEST_F(ForcedPriceTest, ThirdWayScalesTheConsumptionsOutsideTheCategories) {
    struct TCase {
        const char* name;
        std::array<bool, 5> leftOut;
        double x;  // by hand, twelve decimals
        double labour, material, mainLine;
        const char* mainRow;
    };
    // The factor is p / q, the new and the old price after the same subtractions. A category left
    // out also takes its fee share along, if the fee is based on it. In the third case labour
    // brings 30 × 0.1 = 3, while material adds nothing because the fee does not name it. Whatever
    // is left out keeps its consumption, so its rate stays 1 and its row stays "3".
    const std::vector<TCase> cases = {
        // q = 100 - 20 - 0 - 20 × 0.1 = 78, p = 80 - 20 - 0 - 2 = 58; 58 / 78
        {"defaults", {0, 0, 0, 1, 1}, 0.74358974359, 0.74358974359, 0.74358974359, 1, "3"},
        // nothing subtracted: 80 / 100
        {"equipment only", {0, 0, 0, 0, 1}, 0.8, 0.8, 0.8, 0.8, "0.8*3"},
        // q = 100 - 30 - 40 - 30 × 0.1 = 27, p = 80 - 73 = 7; 7 / 27
        {"labour and material", {1, 1, 0, 0, 0}, 0.259259259259, 1, 1, 0.259259259259, "0.259259259259*3"},
    };
    for (const TCase& c : cases) {
        // A fresh bill for each case, because the factor stays on the lines and would mix with the
        // next one.
        TObjectNode* b = bill(page(R), "010101001050", "0101a0001", "挖一般土方", "m3", "", "10");
        TObjectNode* r = ration(b, "A1-1", "人工挖土方", "10");
        TObjectNode* mainLine = resource(r, model::saZC, "Z001", "主材", 1);
        // Main material comes in two forms. The line added as an analysis line takes the factor as
        // its amount rate, and the row added as an ordinary child takes it as text in front of its
        // quantity.
        TObjectNode* mainRow = addLine(r, model::ntBasic, model::saZC, QStringLiteral("Z002"), QStringLiteral("平行主材"),
                                       QStringLiteral("t"), QStringLiteral("3"));
        addBlank(b);
        price(b);
        ASSERT_EQ(adjust(b, TAdjustWay::BasicAmount, "80", c.leftOut), QString()) << c.name;
        // The comparison is tight enough to show that the factor is rounded to twelve decimals
        // before use; the plain quotient 58 / 78 would not pass.
        EXPECT_DOUBLE_EQ(r->Nodefxs(0)->ExData->GetAmountRate(), c.labour) << c.name;
        EXPECT_DOUBLE_EQ(r->Nodefxs(1)->ExData->GetAmountRate(), c.material) << c.name;
        EXPECT_DOUBLE_EQ(mainLine->ExData->GetAmountRate(), c.mainLine) << c.name;
        EXPECT_EQ(mainRow->View->AmountExpression, QString::fromUtf8(c.mainRow)) << c.name;
        EXPECT_EQ(r->View->AmountExpression, QStringLiteral("10")) << c.name;
    }
}

TEST_F(ForcedPriceTest, TheDialogWarnsStaysOpenAndCloses) {
    price(S);
    QStringList seen;
    // The answerer plays the user and its return value becomes the dialog's result, so it must be
    // set before the dialog is asked for.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TBillAdjustOSPriceDlg*>(d);
        EXPECT_EQ(dlg->windowTitle().toStdString(), "清单强制修改综合单价【010101001001  挖一般土方】");
        EXPECT_EQ(dlg->edtBeforeOSPrice->text(), QStringLiteral("100"));
        EXPECT_TRUE(dlg->edtBeforeOSPrice->isReadOnly());
        EXPECT_TRUE(dlg->chkZc->isChecked() && dlg->chkSB->isChecked() && !dlg->chkRg->isChecked());
        // One click switches the norm quantity way and the categories off, the second brings them
        // back.
        dlg->chkKeepCurRationList->click();
        EXPECT_FALSE(dlg->rbRationAmount->isEnabled());
        EXPECT_FALSE(dlg->chkRg->isEnabled());
        dlg->chkKeepCurRationList->click();
        dlg->rbRationAmount->click();
        EXPECT_TRUE(dlg->rbRationAmount->isEnabled());
        // The categories belong to the consumption way alone and are greyed out for the norm
        // quantities.
        EXPECT_FALSE(dlg->chkRg->isEnabled());
        dlg->rbBasicAmount->click();
        EXPECT_TRUE(dlg->chkRg->isEnabled());
        dlg->btnOK->click();
        // OK without a price shows the message and leaves the result unaccepted, so the same
        // dialog can take 80 and be confirmed next.
        EXPECT_EQ(d->result(), int(QDialog::Rejected));
        dlg->edtAfterOSPrice->setText(QStringLiteral("80"));
        dlg->btnOK->click();
        return d->result();
    });
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        seen << text;
        return true;
    });
    EXPECT_TRUE(ShowBillAdjustOSPriceDlg(S, {&management}, &file));
    EXPECT_EQ(seen, QStringList{QStringLiteral("请填写修正价格")});
    // The same numbers as the default case of the third way, 58 / 78, so the dialog passes its
    // ticks and prices on unchanged.
    EXPECT_DOUBLE_EQ(Sr->Nodefxs(0)->ExData->GetAmountRate(), 0.74358974359);
}

}  // namespace
}  // namespace qv::tools::editing::test
