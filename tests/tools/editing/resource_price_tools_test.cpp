// The resource price tools over a real project: "批量设置工料机价格", "专业价格拷贝" and
// "查找改价", their GUI-free halves and their dialogs worked through the widgets.

#include "documents/files/auto_calc_guard.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/resources/prices/batch_set_basic_price.h"
#include "tools/editing/resources/prices/batch_set_basic_price_dlg.h"
#include "tools/editing/resources/prices/copy_price_to_other_pro.h"
#include "tools/editing/resources/prices/copy_price_to_other_pro_dlg.h"
#include "tools/editing/resources/prices/find_and_replace_price.h"
#include "tools/editing/resources/prices/find_and_replace_price_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace qv::tools::editing::test {
namespace {

using model::TBasicItem;
using model::TBasicList;

// Checks the price tools on two levels: the functions that work on the model alone, and the
// dialogs that collect their input. The tests on a project calculate it first and then work on the
// summary items of a trade, setting known prices, applying a tool and reading the prices back.
// This fixture serves the batch and the find tools on one summary list, while CopyPriceTest builds
// several trades so that prices have somewhere to go. Dialog tests queue the answer before the
// dialog is shown, and pair an accepted run with a cancelled one that must leave the prices alone.
class ResourcePriceToolsTest : public SmallProjectTest {
protected:
    void SetUp() override {
        SmallProjectTest::SetUp();
        // The project is calculated before its summary is read, because the tools look at each
        // item's consumption and skip items that have none.
        file.Calc();
        list = model::SummaryOf(unit);
        ASSERT_TRUE(list);
        // Tests address items 0 and 1 by index, so a shorter list has to stop the test here.
        ASSERT_GE(list->GetItemCount(), 3);
    }
    // Compares codes exactly, letter case included, and returns null when no item has the code.
    TBasicItem* item(const QString& code) const {
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItems(i)->Code == code)
                return list->GetItems(i);
        return nullptr;
    }
    TBasicList* list = nullptr;
};

// ---- batch prices -----------------------------------------------------------------------------

TEST(BatchPriceValueTest, ValueMatrix) {
    // A resource whose norm price is 10, market price 12 and tax rate 13.
    auto field = [](const QString& f) {
        if (f == QStringLiteral("定额价"))
            return 10.0;
        if (f == QStringLiteral("市场价"))
            return 12.0;
        // A name other than these three counts as 0, so an operand that is wrongly looked up shows
        // in the result.
        return f == QStringLiteral("税率") ? 13.0 : 0.0;
    };
    struct Case {
        const char* what;
        // The values are given in this order: target, source A, operation, operand B, typed text,
        // and the value of the expression.
        TBatchPriceChoice choice;
        double value;
    };
    const QString in = BatchPriceInputValue();
    // With A = 10, B = 12 gives 22 when added, and a B of 13 gives -3 when subtracted, so a
    // negative result is not cut off at 0. Without an operation A stands alone and B is ignored.
    // An empty factor counts as 1, and so does an expression that has no value, which keeps the
    // 10. Text that is no number gives 0 as a typed value.
    const Case cases[] = {
        {"typed value", {"市场价", in, {}, {}, "8.5", {}}, 8.5},
        {"typed text that is no number", {"市场价", in, {}, {}, "abc", {}}, 0},
        {"A plus B", {"市场价", "定额价", "加", "市场价", {}, {}}, 22},
        {"A minus B", {"市场价", "定额价", "减", "税率", {}, {}}, -3},
        {"A plus nothing", {"市场价", "定额价", "加", {}, {}, {}}, 10},
        {"no operation", {"市场价", "市场价", {}, "定额价", {}, {}}, 12},
        {"factor 1.1", {"市场价", "定额价", "乘系数", {}, "1.1", {}}, 11},
        {"empty factor", {"市场价", "定额价", "乘系数", {}, "", {}}, 10},
        {"expression value", {"市场价", "定额价", "乘计算式", {}, "1+1", "2"}, 20},
        {"expression without value", {"市场价", "定额价", "乘计算式", {}, "x+", ""}, 10},
    };
    // The tolerance is needed because a product such as 10 * 1.1 is not exact in binary floating
    // point.
    for (const Case& c : cases)
        EXPECT_NEAR(BatchPriceValue(c.choice, field), c.value, 1e-9) << c.what;
    EXPECT_FALSE(BatchPriceChoiceComplete({"市场价", {}, {}, {}, {}, {}}));
    EXPECT_FALSE(BatchPriceChoiceComplete({{}, in, {}, {}, "1", {}}));
    // Target and source are required, but the typed text is not: the choice counts as complete
    // with that field still empty.
    EXPECT_TRUE(BatchPriceChoiceComplete({"市场价", in, {}, {}, {}, {}}));
}

TEST_F(ResourcePriceToolsTest, FactorOverAllSkipsItemsWithoutConsumption) {
    // Each item gets a different norm price, 10, 11, 12 and so on, so a price taken from the wrong
    // item would be noticed.
    for (int i = 0; i < list->GetItemCount(); ++i)
        list->GetItems(i)->SetPrice(10 + i);
    TBasicItem* idle = list->GetItems(0);
    idle->Amount = 0;
    const double idleMarket = idle->NewPrice;
    // The empty selection together with true means the whole list. Item 1 then gets 11 * 1.1 =
    // 12.1, while the item without consumption keeps its old market price.
    ASSERT_TRUE(ApplyBatchBasicPrice(list, {}, true, {"市场价", "定额价", "乘系数", {}, "1.1", {}}));
    EXPECT_DOUBLE_EQ(idle->NewPrice, idleMarket);
    for (int i = 1; i < list->GetItemCount(); ++i)
        EXPECT_NEAR(list->GetItems(i)->NewPrice, (10 + i) * 1.1, 1e-9);
    // The selected rows are set whatever their consumption.
    ASSERT_TRUE(ApplyBatchBasicPrice(list, {idle}, false, {"预算价", BatchPriceInputValue(), {}, {}, "7", {}}));
    EXPECT_DOUBLE_EQ(idle->BudgetPrice, 7);
    // Without a source nothing is applied, so no target becomes 0.
    EXPECT_FALSE(ApplyBatchBasicPrice(list, {}, true, {"市场价", {}, {}, {}, {}, {}}));
    EXPECT_NEAR(list->GetItems(1)->NewPrice, 11 * 1.1, 1e-9);
}

TEST_F(ResourcePriceToolsTest, MarketPriceReachesTheResourceLines) {
    TBasicItem* labour = item(QStringLiteral("R00001"));
    ASSERT_TRUE(labour);
    ASSERT_TRUE(ApplyBatchBasicPrice(list, {labour}, false, {"市场价", BatchPriceInputValue(), {}, {}, "88", {}}));
    // The tool sets the price on the summary item; the resource line is read only after this
    // calculation, so the test covers the whole way from summary to line.
    file.Calc();
    EXPECT_DOUBLE_EQ(labour->NewPrice, 88);
    EXPECT_DOUBLE_EQ(project.FirstResource->View->Price, 88);
}

TEST_F(ResourcePriceToolsTest, TaxInclusivePriceGivesTheMarketPrice) {
    TBasicItem* labour = item(QStringLiteral("R00001"));
    ASSERT_TRUE(labour);
    labour->Split = false;
    struct Case {
        double rate, business, expected;
    };
    // In the first two cases 113 / (1 + 13 / 100) = 100, whichever of the two rates holds the 13.
    // In the third, 1 + -100 / 100 is 0 and no market price can be worked out.
    for (const Case& c : {Case{13, 0, 100}, Case{0, 13, 100}, Case{-100, 0, 55}}) {
        // Put back to 55 in each round, so that the 100 of an earlier round can't pass for a new
        // result and the last case has a known price to keep.
        labour->SetNewPrice(55);
        labour->TaxRate = c.rate;
        labour->BusinessTaxRate = c.business;
        ASSERT_TRUE(ApplyBatchBasicPrice(list, {labour}, false, {"含税价", BatchPriceInputValue(), {}, {}, "113", {}}));
        // The tax-inclusive price itself is stored in all three cases, even when no market price
        // follows from it.
        EXPECT_DOUBLE_EQ(labour->IncTaxPrice, 113);
        // A rate of -100 would divide by zero: the market price stays.
        EXPECT_NEAR(labour->NewPrice, c.expected, 1e-9) << c.rate;
    }
}

TEST_F(ResourcePriceToolsTest, BatchDialogOkOnlyWithASource) {
    TBasicItem* labour = item(QStringLiteral("R00001"));
    TBasicItem* cement = item(QStringLiteral("C0111"));
    ASSERT_TRUE(labour && cement);
    labour->SetPrice(50);
    cement->SetPrice(300);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBatchSetBasicPriceDlg*>(d);
        EXPECT_TRUE(dlg->rbSelect->isChecked());  // more than one row selected
        EXPECT_EQ(dlg->cbbto->count(), 12);
        EXPECT_EQ(dlg->cbbA->count(), 13);
        dlg->cbbto->setCurrentText(QStringLiteral("市场价"));
        // A target alone is not enough: OK is enabled only once a source has been chosen too.
        EXPECT_FALSE(dlg->btn1->isEnabled());
        dlg->cbbA->setCurrentText(QStringLiteral("定额价"));
        EXPECT_TRUE(dlg->btn1->isEnabled());
        // isVisibleTo() asks whether the box would show together with the dialog, so the check
        // doesn't depend on the dialog being on screen.
        EXPECT_TRUE(dlg->cbbB->isVisibleTo(dlg));
        // This operation takes a formula, so the choice of B gives way to the edit box and the
        // label with the formula's value.
        dlg->cbbcalc->setCurrentText(QStringLiteral("乘计算式"));
        EXPECT_FALSE(dlg->cbbB->isVisibleTo(dlg));
        EXPECT_TRUE(dlg->edtinput->isVisibleTo(dlg));
        EXPECT_TRUE(dlg->lblCalcValue->isVisibleTo(dlg));
        dlg->edtinput->setText(QStringLiteral("(1+0.2)*"));  // does not evaluate: the label stays
        dlg->edtinput->setText(QStringLiteral("1+0.2"));
        EXPECT_EQ(dlg->lblCalcValue->text(), QStringLiteral("=  1.2"));
        // The formula is broken again just before OK. The last value that could be worked out,
        // 1.2, stays in force, and the prices become 50 * 1.2 = 60 and 300 * 1.2 = 360.
        dlg->edtinput->setText(QStringLiteral("1+0.2)"));
        EXPECT_EQ(dlg->lblCalcValue->text(), QStringLiteral("=  1.2"));
        dlg->btn1->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowBatchSetBasicPriceDlg(list, {labour, cement}));
    EXPECT_NEAR(labour->NewPrice, 60, 1e-9);
    EXPECT_NEAR(cement->NewPrice, 360, 1e-9);
    // A typed value: the operation and B give way to the edit box.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBatchSetBasicPriceDlg*>(d);
        // Only the labour row is passed in, but choosing all makes the price reach the cement item
        // too, which is checked after the dialog.
        dlg->rbAll->setChecked(true);
        dlg->cbbto->setCurrentText(QStringLiteral("E单价"));
        dlg->cbbA->setCurrentText(BatchPriceInputValue());
        EXPECT_FALSE(dlg->cbbcalc->isVisibleTo(dlg));
        EXPECT_FALSE(dlg->cbbB->isVisibleTo(dlg));
        dlg->edtinput->setText(QStringLiteral("3.5"));
        dlg->btn1->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowBatchSetBasicPriceDlg(list, {labour}));
    EXPECT_DOUBLE_EQ(cement->E_dj, 3.5);
    // Cancel applies nothing.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBatchSetBasicPriceDlg*>(d);
        dlg->cbbto->setCurrentText(QStringLiteral("市场价"));
        dlg->cbbA->setCurrentText(BatchPriceInputValue());
        dlg->edtinput->setText(QStringLiteral("1"));
        dlg->btn2->click();
        return d->result();
    }});
    EXPECT_FALSE(ShowBatchSetBasicPriceDlg(list, {labour}));
    EXPECT_NEAR(labour->NewPrice, 60, 1e-9);
}

TEST_F(ResourcePriceToolsTest, AutoCalcGuardRestoresOnEveryPath) {
    file.FileRule->HasAutoCalc = true;
    try {
        documents::TAutoCalcGuard guard(&file);
        EXPECT_FALSE(file.FileRule->HasAutoCalc);
        // Leaves the block by an exception. The guard's destructor runs while the stack unwinds,
        // so the flag is already back when the handler is entered.
        throw std::runtime_error("model call failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    // The guard restores the earlier value and doesn't simply switch the flag on: a project that
    // had it off must still have it off afterwards.
    file.FileRule->HasAutoCalc = false;
    { documents::TAutoCalcGuard guard(&file); }
    EXPECT_FALSE(file.FileRule->HasAutoCalc);
    // A null project is accepted, so both the constructor and the destructor at the end of the
    // test have to cope with it.
    documents::TAutoCalcGuard none(nullptr);
}

// ---- copy to other trades ---------------------------------------------------------------------

class CopyPriceTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        buildStructure(file);
        // Three trades share one bid mark and T2a has another. The dialog's first ticks depend on
        // this, as the source T1a is compared with the others by its mark.
        T1a->BidStr = T1b->BidStr = R->BidStr = QStringLiteral("JZ");
        T2a->BidStr = QStringLiteral("ZS");
        T1a->TradeType = QStringLiteral("建筑工程");
        // Every trade gets the same bill, norm item and two materials, so each source item has a
        // counterpart in every other trade.
        for (TStructNode* t : {T1a, T1b, T2a, R}) {
            TObjectNode* page = t->GetSheetNodes(0);
            TObjectNode* bill = addLine(page, model::ntBill, model::saBill, QStringLiteral("010101001001"));
            TObjectNode* ration = addLine(bill, model::ntRation, model::saRation, QStringLiteral("A1-1"));
            ration->View->Amount = 1;
            addLine(ration, model::ntBasic, model::saCL, QStringLiteral("C001"), QStringLiteral("水泥"),
                    QStringLiteral("t"))->View->Amount = 1;
            addLine(ration, model::ntBasic, model::saCL, QStringLiteral("c002"), QStringLiteral("砂"),
                    QStringLiteral("m3"))->View->Amount = 1;
        }
        // Must come after all lines are in place, since the summaries that item() searches are
        // read from the calculated project.
        file.Calc();
    }
    // Ignores letter case, unlike the lookup in the other fixture, because a test changes the case
    // of a code and still has to find the item. A trade without a summary gives null.
    TBasicItem* item(TStructNode* n, const QString& code) const {
        TBasicList* l = model::SummaryOf(n);
        for (int i = 0; l && i < l->GetItemCount(); ++i)
            if (l->GetItems(i)->Code.compare(code, Qt::CaseInsensitive) == 0)
                return l->GetItems(i);
        return nullptr;
    }
    documents::TProjectFile file;
};

TEST_F(CopyPriceTest, RowsTickTheTradesOfTheSourceKind) {
    const std::vector<TCopyPriceRow> rows = CopyPriceRows(T1a, file.StructRoot());
    QStringList shown;
    // Each row becomes level:name:kind:tick, with the tick as 0 or 1, so the whole tree can be
    // compared in one go.
    for (const TCopyPriceRow& r : rows)
        shown << QStringLiteral("%1:%2:%3:%4").arg(r.Level).arg(r.Name, r.KindText).arg(r.Checked);
    // The rows with the mark JZ are ticked, the source 建筑 among them; 装饰 has ZS and is not. The
    // project and building rows are never ticked. Only T1a was given a trade type, so the kind
    // text of the other trades is empty.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0:%1:整体工程:0").arg(file.StructRoot()->View->GetName()),
                                  "1:一号楼:单位工程:0", "2:建筑:建筑工程:1", "2:安装::1", "1:二号楼:单位工程:0",
                                  "2:装饰::0", "1:室外::1"}));
}

TEST_F(CopyPriceTest, PricesMatchOnTheCheckedFields) {
    item(T1a, "C001")->SetNewPrice(400);
    item(T1a, "c002")->SetNewPrice(90);
    item(T1b, "C001")->Code = QStringLiteral("c001");  // letter case is ignored
    // Differs from the source's m3 in letter case only, so units too have to be matched without
    // regard to case.
    item(T2a, "c002")->Units = QStringLiteral("M3");
    model::SummaryOf(T1b)->IdentitiesChanged();
    file.FileRule->HasAutoCalc = true;
    std::vector<TCopyPriceRow> rows = CopyPriceRows(T1a, file.StructRoot());
    // Rows that only group trades carry no node and stay unticked.
    for (TCopyPriceRow& r : rows)
        r.Checked = r.Node != nullptr;  // every trade, the source too
    ASSERT_TRUE(ApplyCopyPriceToOtherPro(T1a, rows, {}));
    // The flag was on before the call, and copying must hand it back that way.
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    for (TStructNode* t : {T1b, T2a, R}) {
        EXPECT_DOUBLE_EQ(item(t, "C001")->NewPrice, 400) << t->View->GetName().toStdString();
        EXPECT_DOUBLE_EQ(item(t, "c002")->NewPrice, 90);
    }
    // The source is ticked as well, and copying a list onto itself must leave its prices as they
    // were.
    EXPECT_DOUBLE_EQ(item(T1a, "C001")->NewPrice, 400);
    // Two source items matching one target: the later one's price holds.
    item(R, "C001")->SetNewPrice(1);
    TCopyPriceConditions unitsOnly{false, false, false, true};
    // The sand is now in T, which matches the cement's t when case is ignored. With units as the
    // only condition, both source items, at 400 and at 90, therefore match the cement item of R.
    item(T1a, "c002")->Units = QStringLiteral("T");
    // The result counts target items changed, not matches: two sources meet one target and give 1.
    // The sand item of R is still in m3 and matches neither.
    EXPECT_EQ(CopyPricesToList(model::SummaryOf(T1a), model::SummaryOf(R), unitsOnly), 1);
    EXPECT_DOUBLE_EQ(item(R, "C001")->NewPrice, 90);
    // No condition: nothing is matched.
    EXPECT_FALSE(ApplyCopyPriceToOtherPro(T1a, rows, {false, false, false, false}));
    // With every condition off, nothing would tell two items apart, so this has to mean no match
    // and not a match with everything.
    EXPECT_EQ(CopyPricesToList(model::SummaryOf(T1a), model::SummaryOf(R), {false, false, false, false}), 0);
}

TEST_F(CopyPriceTest, DialogTicksAndDisablesOkWithoutConditions) {
    item(T1a, "C001")->SetNewPrice(410);
    answerDialogs({[this](QDialog* d) {
        auto* dlg = static_cast<TCopyPricetoOtherProDlg*>(d);
        EXPECT_EQ(dlg->RowOf(T1b)->checkState(0), Qt::Checked);
        EXPECT_EQ(dlg->RowOf(T2a)->checkState(0), Qt::Unchecked);
        // An invalid QVariant means that the row has no check box at all, which is different from
        // an unticked one.
        EXPECT_EQ(dlg->lststruct->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant());  // group row
        for (QCheckBox* c : {dlg->chkCode, dlg->chkName, dlg->chkspecname, dlg->chkUnits})
            c->setChecked(false);
        EXPECT_FALSE(dlg->btn1->isEnabled());
        // One condition is enough to enable OK again.
        dlg->chkCode->setChecked(true);
        EXPECT_TRUE(dlg->btn1->isEnabled());
        dlg->chkSelect->click();  // ticks every trade
        EXPECT_EQ(dlg->RowOf(T2a)->checkState(0), Qt::Checked);
        // Taken out after all trades were ticked, so R shows that the single ticks decide and not
        // the box that set them.
        dlg->RowOf(R)->setCheckState(0, Qt::Unchecked);
        dlg->btn1->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowCopyPricetoOtherProDlg(T1a, file.StructRoot()));
    EXPECT_DOUBLE_EQ(item(T1b, "C001")->NewPrice, 410);
    EXPECT_DOUBLE_EQ(item(T2a, "C001")->NewPrice, 410);
    EXPECT_NE(item(R, "C001")->NewPrice, 410);
    answerDialogs({[](QDialog* d) {
        static_cast<TCopyPricetoOtherProDlg*>(d)->btn2->click();
        return d->result();
    }});
    // The source price changes after the cancelling answer is queued. Were the copy still made,
    // T1b would show 5 instead of 410.
    item(T1a, "C001")->SetNewPrice(5);
    EXPECT_FALSE(ShowCopyPricetoOtherProDlg(T1a, file.StructRoot()));
    EXPECT_DOUBLE_EQ(item(T1b, "C001")->NewPrice, 410);
}

// ---- find and change prices -------------------------------------------------------------------

TEST_F(ResourcePriceToolsTest, FindListsItemsWithConsumptionOnly) {
    // The null entry is only a marker: a size still at 1 shows that the blank keyword returned
    // false without touching the vector.
    std::vector<TBasicItem*> found = {nullptr};
    EXPECT_FALSE(FindPriceItems(list, QStringLiteral("   "), found));
    EXPECT_EQ(found.size(), 1u);  // a blank keyword leaves the list
    // The spaces around the keyword are trimmed, otherwise no name would contain it.
    ASSERT_TRUE(FindPriceItems(list, QStringLiteral(" 水泥 "), found));
    const size_t cements = found.size();
    EXPECT_GE(cements, 2u);
    // Without consumption the item must drop out of the next search, which then finds exactly one
    // fewer.
    found.front()->Amount = 0;
    ASSERT_TRUE(FindPriceItems(list, QStringLiteral("水泥"), found));
    EXPECT_EQ(found.size(), cements - 1);
    // A search without a hit still returns true and empties the vector; false is kept for a
    // keyword that is blank.
    ASSERT_TRUE(FindPriceItems(list, QStringLiteral("r00001"), found));  // letter case counts
    EXPECT_TRUE(found.empty());
    ASSERT_TRUE(FindPriceItems(list, QStringLiteral("工日"), found));  // the unit
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->Code, QStringLiteral("R00001"));
}

TEST_F(ResourcePriceToolsTest, FindDialogSavesTypedPrices) {
    TBasicItem* labour = item(QStringLiteral("R00001"));
    labour->SetNewPrice(100);
    TBasicItem* cement = item(QStringLiteral("C0111"));
    cement->SetNewPrice(300);
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TFindAndReplacePrice*>(d);
        // The search text is taken from the item passed in, but no search is made yet, so the list
        // starts empty.
        EXPECT_EQ(dlg->edtSearchKey->text(), QStringLiteral("水泥 32.5"));
        EXPECT_EQ(dlg->lstGLJSearch->topLevelItemCount(), 0);
        dlg->edtSearchKey->setText(QStringLiteral("C0111"));
        dlg->btnSearch->click();
        EXPECT_EQ(dlg->lstGLJSearch->topLevelItemCount(), 1);
        dlg->edtSearchKey->setText(QStringLiteral(" "));
        dlg->btnSearch->click();
        // The blank keyword leaves the one row found before in place.
        EXPECT_EQ(dlg->lstGLJSearch->topLevelItemCount(), 1);
        dlg->edtSearchKey->setText(QStringLiteral("0"));  // every code holds a 0
        dlg->btnSearch->click();
        // Rows follow the order of the summary list, and RowItem() leads from a row back to its
        // item.
        EXPECT_EQ(dlg->RowItem(0)->Code, list->GetItems(0)->Code);
        for (int i = 0; i < dlg->lstGLJSearch->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = dlg->lstGLJSearch->topLevelItem(i);
            if (dlg->RowItem(i) == labour) {
                // The space at the end is part of the cell's text, and the comparison is exact.
                EXPECT_EQ(row->text(1), QStringLiteral("综合工日 "));
                EXPECT_EQ(row->text(4), QStringLiteral("100"));
                row->setText(4, QStringLiteral("120"));
            } else if (dlg->RowItem(i) == cement) {
                row->setText(4, QString());  // no number keeps the price
            }
        }
        // Typed prices are taken over here: labour goes from 100 to 120, while the emptied cell of
        // the cement leaves its 300.
        dlg->btnSave->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowFindAndReplacePriceDlg(list, cement));
    EXPECT_DOUBLE_EQ(labour->NewPrice, 120);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 300);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TFindAndReplacePrice*>(d);
        dlg->edtSearchKey->setText(QStringLiteral("R00001"));
        dlg->btnSearch->click();
        dlg->lstGLJSearch->topLevelItem(0)->setText(4, QStringLiteral("1"));
        // Leaves without saving, so the 1 typed into the row is dropped and labour keeps the 120
        // of the first run.
        dlg->reject();  // Esc
        return d->result();
    }});
    // No item is needed to start from; the dialog also opens with null.
    EXPECT_FALSE(ShowFindAndReplacePriceDlg(list, nullptr));
    EXPECT_DOUBLE_EQ(labour->NewPrice, 120);
}

}  // namespace
}  // namespace qv::tools::editing::test
