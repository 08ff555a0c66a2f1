// The tax tools of the resource page: the candidates and steps of "辅材除税", its undo, and
// "税率及计价系数调整", on lines made in code; the three dialogs answered by the test.

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "model/summary/basic_item.h"
#include "tools/pricing/adjust/set_material_tax_dlg.h"
#include "tools/pricing/adjust/set_tax_rate_dlg.h"
#include "tools/pricing/adjust/tax_rate_adjust_dlg.h"
#include "tools/pricing/adjust/tax_rates.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qv::tools::pricing::test {
namespace {

using model::TBasicItem;

// Owns the lines a test creates and passes them to the tools as plain pointers, as a grid would.
class TaxToolsTest : public ::testing::Test {
protected:
    // A negative market price stands for "not priced by the user": the current price then equals
    // the norm price. The tax-inclusive price starts equal to the current price whatever the rate,
    // so tests with a taxed line set it themselves.
    TBasicItem* line(const char* code, int kind, double price, double market = -1, double rate = 0, int origin = 0) {
        auto item = std::make_unique<TBasicItem>(nullptr);
        item->Code = QString::fromLatin1(code);
        item->Name = QString::fromLatin1(code);
        item->Attrib = kind;
        item->Split = false;
        item->Price = price;
        item->NewPrice = market < 0 ? price : market;
        item->RealPrice = item->NewPrice;
        item->TaxRate = rate;
        item->IncTaxPrice = item->NewPrice;
        item->Origin = origin;
        // The items live on the heap, so the returned pointers stay valid when the vector grows.
        lines.push_back(std::move(item));
        return lines.back().get();
    }
    std::vector<TBasicItem*> grid() const {
        // The null row shifts every line by one, so the first line is grid row 1; the tools have
        // to skip it.
        std::vector<TBasicItem*> out{nullptr};  // a row without a line
        for (const auto& l : lines)
            out.push_back(l.get());
        return out;
    }
    static QStringList codes(const std::vector<TMaterialTaxRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.Item->Code;
        return out;
    }
    std::vector<std::unique_ptr<TBasicItem>> lines;
};

TEST_F(TaxToolsTest, TheRemovalOffersUntouchedLinesAndTheUndoResetsByRate) {
    TBasicItem* m = line("C001", 11, 100);
    line("C002", 11, 100, 120);  // priced by the user
    TBasicItem* analysed = line("C003", 11, 50);
    analysed->Split = true;
    TBasicItem* machine = line("M001", 12, 200);
    line("J001", 12, 80);
    TBasicItem* kept = line("9999991", 12, 10);
    line("T001", 11, 30, -1, 0, 2);  // from the tender
    line("R001", 10, 60);            // labour

    // True selects the later set of coefficients, false the earlier one. J001 has the same kind as
    // M001 and is still not offered, so the kind alone does not decide.
    std::vector<TMaterialTaxRow> rows = MaterialTaxRows(grid(), true);
    ASSERT_EQ(codes(rows), (QStringList{QStringLiteral("C001"), QStringLiteral("M001"), QStringLiteral("9999991")}));
    EXPECT_EQ(rows[0].GridRow, 1);
    EXPECT_DOUBLE_EQ(rows[0].Coefficient, 0.94);
    EXPECT_DOUBLE_EQ(rows[0].NewPrice, 94);
    // 200 x 0.96 = 192, and (1 / 0.96 - 1) * 100 = 4.17 rounded.
    EXPECT_DOUBLE_EQ(rows[1].NewPrice, 192);
    EXPECT_DOUBLE_EQ(rows[1].Rate, 4.17);
    const std::vector<TMaterialTaxRow> before = MaterialTaxRows(grid(), false);
    EXPECT_DOUBLE_EQ(before[0].Rate, 7.53);
    EXPECT_DOUBLE_EQ(before[1].Coefficient, 0.95);
    // The rates are (1 / coefficient - 1) * 100 to two decimals.
    for (bool later : {false, true})
        for (bool mach : {false, true}) {
            const TMaterialTaxRule rule = MaterialTaxRule(later, mach);
            EXPECT_NEAR(rule.Rate, std::round((1 / rule.Coefficient - 1) * 10000) / 100, 1e-9);
        }

    // A float rate is set first so that the check below can show the removal resetting it.
    m->FloatRate = 5;
    EXPECT_EQ(ApplyMaterialTax(rows), 3);
    EXPECT_DOUBLE_EQ(m->NewPrice, 94);
    EXPECT_DOUBLE_EQ(m->TaxRate, 6.38);
    EXPECT_DOUBLE_EQ(m->FloatRate, 0);
    EXPECT_DOUBLE_EQ(machine->TaxRate, 4.17);
    EXPECT_DOUBLE_EQ(kept->TaxRate, 4.17);

    // The undo: back to the norm price and rate 0, but never 9999991..9999995.
    EXPECT_EQ(UndoMaterialTax(grid(), nullptr), 2);
    EXPECT_DOUBLE_EQ(m->NewPrice, 100);
    EXPECT_DOUBLE_EQ(m->TaxRate, 0);
    EXPECT_DOUBLE_EQ(machine->NewPrice, 200);
    EXPECT_DOUBLE_EQ(kept->TaxRate, 4.17);
    // 10 x 0.96 = 9.6 stays: the two lines undone are C001 and M001.
    EXPECT_DOUBLE_EQ(kept->NewPrice, 9.6);
}

TEST_F(TaxToolsTest, TheAdjustmentMovesRatesByTheFileRuleOrByHand) {
    TBasicItem* a = line("A", 11, 100, 100, 17);
    a->IncTaxPrice = 116;
    TBasicItem* b = line("B", 11, 100, 94, 7.53);
    // 94 x 1.0753 = 101.0782, so this line's prices agree with its rate 7.53.
    b->IncTaxPrice = 101.0782;
    TBasicItem* almost = line("C", 11, 100, 94, 7.530001);
    TBasicItem* nine = line("D", 11, 100, 100, 9);
    nine->IncTaxPrice = 109;
    line("E", 11, 100, 100, 0);
    line("T", 11, 100, 100, 17, 2);

    EXPECT_EQ(TaxRateText(7.530001), QStringLiteral("7.530001"));
    std::vector<TTaxAdjustRow> rows = TaxAdjustRows(grid(), false);
    // Only A at 17 and B at 7.53 have a rate that the file rule knows; 9 and 0 are left out as
    // well.
    ASSERT_EQ(rows.size(), 2u) << "7.530001 is not 7.53; origin 2 never";
    EXPECT_EQ(rows[0].Item, a);
    EXPECT_EQ(rows[0].Coefficient, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(rows[0].NewPrice, 116 / 1.17) << "shown at the current rate";
    EXPECT_EQ(rows[1].Coefficient, QStringLiteral("0.93"));
    a->FloatRate = 3;
    EXPECT_EQ(ApplyTaxAdjust(rows, false, 0), 2);
    EXPECT_DOUBLE_EQ(a->TaxRate, 16);
    // The rate falls from 17 to 16 while the inclusive price stays 116, so the new price is 116 /
    // 1.16 = 100.
    EXPECT_DOUBLE_EQ(a->NewPrice, 100);
    EXPECT_DOUBLE_EQ(a->FloatRate, 0);
    EXPECT_DOUBLE_EQ(b->TaxRate, 6.38);
    EXPECT_NEAR(b->NewPrice, 101.0782 / 1.0638, 1e-9);

    // Manual: every taxed line is offered; 9 to 13 divides the inclusive price by 1.13.
    rows = TaxAdjustRows(grid(), true);
    // A, B, C and D are offered; E has rate 0 and T comes from the tender.
    EXPECT_EQ(rows.size(), 4u);
    for (auto& r : rows)
        r.Checked = r.Item == nine;
    EXPECT_EQ(ApplyTaxAdjust(rows, true, 13), 1);
    EXPECT_DOUBLE_EQ(nine->TaxRate, 13);
    EXPECT_NEAR(nine->NewPrice, 109 / 1.13, 1e-9);
    EXPECT_DOUBLE_EQ(almost->TaxRate, 7.530001);
}

TEST_F(TaxToolsTest, TheDialogsFollowTheirBoxesAndRefuseBadInput) {
    // "设置税率": the listed rates, a manual 9, an empty manual row refused.
    const QList<app::TTaxRate> rates{{QStringLiteral("一般"), QStringLiteral("13")}};
    TSetTaxRateDlg chooser(rates);
    // One listed rate plus the row for manual entry.
    ASSERT_EQ(chooser.grdRates->rowCount(), 2);
    EXPECT_EQ(chooser.grdRates->item(1, TSetTaxRateDlg::colMsg)->text(), QStringLiteral("手工录入修改值"));
    EXPECT_FALSE(chooser.grdRates->item(0, TSetTaxRateDlg::colRate)->flags() & Qt::ItemIsEditable);
    QStringList said;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        said << text;
        return true;
    });
    // No row is current yet, which gives the first message; the empty manual row gives the second.
    // Neither closes the dialog.
    chooser.Confirm();
    chooser.grdRates->setCurrentCell(1, TSetTaxRateDlg::colRate);
    chooser.Confirm();
    EXPECT_EQ(said, (QStringList{QStringLiteral("没有选择税率"), QStringLiteral("输入的税率值错误【】")}));
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
    chooser.grdRates->item(1, TSetTaxRateDlg::colRate)->setText(QStringLiteral("9"));
    chooser.Confirm();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(chooser.Rate, 9);

    // "辅材除税": unchecking the material box leaves only machines to change.
    TBasicItem* m = line("C001", 11, 100);
    TBasicItem* machine = line("M001", 12, 200);
    TSetMaterialTaxDlg removal(grid(), nullptr, nullptr);
    EXPECT_TRUE(removal.rbAfter->isChecked());
    EXPECT_FALSE(removal.chkBeforeMaterial->isEnabled());
    // The tool's list skips the null row, so row 0 is C001 and row 1 is M001.
    ASSERT_EQ(removal.grdItems->rowCount(), 2);
    removal.chkAfterMaterial->click();
    EXPECT_EQ(removal.grdItems->item(0, TSetMaterialTaxDlg::colCheck)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(removal.Apply());
    EXPECT_DOUBLE_EQ(m->NewPrice, 100);
    EXPECT_DOUBLE_EQ(machine->NewPrice, 192);
    removal.rbBefore->click();
    EXPECT_TRUE(removal.chkBeforeMaterial->isChecked());
    EXPECT_FALSE(removal.chkAfterMachine->isEnabled());
    // M001 now costs 192 against a norm price of 200 and so counts as priced; only C001 is still
    // offered.
    EXPECT_EQ(removal.grdItems->rowCount(), 1) << "the machine is priced now";

    // "税率及计价系数调整": manual without a target says so and changes nothing; "原税率：" checks
    // the rows of that rate only.
    m->TaxRate = 9;
    machine->TaxRate = 4.17;
    TTaxRateAndCoefficientAdjustmentDlg adjust(grid(), nullptr, nullptr);
    EXPECT_FALSE(adjust.edtFrom->isEnabled());
    adjust.rbManual->click();
    EXPECT_FALSE(adjust.chk17->isEnabled());
    ASSERT_EQ(adjust.grdItems->rowCount(), 2);
    said.clear();
    EXPECT_FALSE(adjust.Apply());
    EXPECT_EQ(said, QStringList{QStringLiteral("在手动调整中没有设置调整后的税率！")});
    adjust.edtFrom->setText(QStringLiteral("9"));
    // The 4.17 of the machine differs from the 9 entered, so its row loses the check and Apply
    // leaves it alone.
    EXPECT_EQ(adjust.grdItems->item(1, TTaxRateAndCoefficientAdjustmentDlg::colCheck)->checkState(), Qt::Unchecked);
    adjust.edtTo->setText(QStringLiteral("13"));
    EXPECT_TRUE(adjust.Apply());
    EXPECT_DOUBLE_EQ(m->TaxRate, 13);
    EXPECT_DOUBLE_EQ(machine->TaxRate, 4.17);
    // The answerer is process-wide and refers to the local said, so it must be removed before the
    // test ends.
    app::SetMessageAnswerer({});
}

}  // namespace
}  // namespace qv::tools::pricing::test
