// "计算精度设置..." and "其他参数" over a real file rule and calculation options, through the
// dialogs as a user works them.

#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"
#include "exchange/project_tools/settings/project_settings.h"
#include "exchange/project_tools/settings/set_calc_pos_by_attrib_dlg.h"
#include "exchange/project_tools/settings/set_project_other_params_dlg.h"
#include "model/core/model_types.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

// The edit names combine a figure and a kind: edtT_ goes with the total, edtP_ with the price and
// edtA_ with the amount precision. The first dialog is accepted with good and bad input mixed, the
// second is cancelled.
TEST(CalcPrecision, TypedPrecisionsAreStoredAndOthersKeepTheirValue) {
    documents::TFileRule rule;
    rule.SetTotalPos(model::saRG, 2);
    rule.SetPricePos(model::saRation, 3);
    rule.SetAmountPos(model::saBill, 4);
    rule.CarryMode = 2;
    TSetCalcPosByAttribDlg dlg(rule);
    EXPECT_EQ(dlg.Edit(QStringLiteral("edtT_rg"))->text(), QStringLiteral("2"));
    // The radio buttons are numbered one above the stored mode: CarryMode 2 shows as rb3, and
    // choosing rb2 below stores 1.
    EXPECT_TRUE(dlg.rb3->isChecked());
    struct Case {
        const char* edit;
        const char* typed;
    } cases[] = {{"edtT_rg", "5"}, {"edtP_de", "x"}, {"edtA_bill", "16"}, {"edtA_Part", "-1"}, {"edtT_Sb", " 0 "}};
    // Two of the inputs are valid: "5", and " 0 " with its blanks ignored. The letter, 16 and -1
    // fall outside 0 to 15 and must leave their own field as it was.
    for (const Case& c : cases)
        dlg.Edit(QString::fromLatin1(c.edit))->setText(QString::fromLatin1(c.typed));
    dlg.rb2->setChecked(true);
    dlg.chkUseAmountPOs->setChecked(true);
    // Bad input does not hold the dialog open: it is accepted, and the valid fields are stored
    // beside the ignored ones.
    dlg.btnOK->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(rule.GetTotalPos(model::saRG), 5);
    EXPECT_EQ(rule.GetPricePos(model::saRation), 3);   // a letter keeps the old value
    EXPECT_EQ(rule.GetAmountPos(model::saBill), 4);    // past 15 too
    EXPECT_EQ(rule.GetAmountPos(model::saPart), 9);    // and below 0
    EXPECT_EQ(rule.GetTotalPos(model::saSB), 0);
    EXPECT_EQ(rule.CarryMode, 1);
    EXPECT_TRUE(rule.UseAmountPos);
    // Cancel changes nothing.
    TSetCalcPosByAttribDlg again(rule);
    // What is typed stays in the edit until OK, so the rule still holds the 5 stored before.
    again.Edit(QStringLiteral("edtT_rg"))->setText(QStringLiteral("7"));
    again.btnCancel->click();
    EXPECT_EQ(rule.GetTotalPos(model::saRG), 5);
}

TEST(OtherParams, ALibraryStoresOnlyTheRuleAndAProjectTellsANormDecimalsChange) {
    documents::TFileRule rule;
    {
        TSetProjectOtherParamsDlg dlg(rule, nullptr);
        // isHidden() is used because the dialog is never shown: isVisible() would be false for
        // each of its boxes.
        EXPECT_TRUE(dlg.chkExchangeBill->isHidden());
        dlg.chkNotShowFeeCode->setChecked(false);
        dlg.chkLockRationMainBasicBySelf->setChecked(false);
        dlg.btnOK->click();
        EXPECT_FALSE(dlg.RationAmountPosChanged);
    }
    // The box maps straight onto the field: unticked stores false, whatever the "Not" in its name
    // suggests.
    EXPECT_FALSE(rule.ShowFeeCodeDlg);
    EXPECT_FALSE(rule.LockRationMainBasic);
    documents::TFileCalcOption options;
    {
        TSetProjectOtherParamsDlg dlg(rule, &options);
        EXPECT_TRUE(dlg.chkExchangeBill->isChecked());
        dlg.chkZcAmount->setChecked(true);
        dlg.btnOK->click();
        EXPECT_FALSE(dlg.RationAmountPosChanged);  // other boxes ask nothing
    }
    EXPECT_TRUE(options.ZcAmount);
    bool recalc = false;
    // EditOtherProjectParams creates its dialog itself, so the test reaches it through the
    // answerer, which ticks the box, presses OK and hands back the result.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<TSetProjectOtherParamsDlg*>(d);
        dlg->chkRationAmountPos->setChecked(true);
        dlg->btnOK->click();
        return dlg->result();
    });
    EXPECT_TRUE(EditOtherProjectParams(rule, &options, recalc));
    app::SetDialogAnswerer({});
    // The flag comes back through the reference argument: ticking the norm decimals box asks for a
    // new calculation, where chkZcAmount above did not.
    EXPECT_TRUE(recalc);
    EXPECT_TRUE(options.RationAmountPos);
}

}  // namespace
}  // namespace qv::exchange
