// The unit conversion question, block coefficients, provisional items, script items and the
// node picker over a real project, the dialogs driven through their widgets.

#include "app/system/client_system.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/bills/add_script_node_dlg.h"
#include "tools/editing/bills/add_temp_node.h"
#include "tools/editing/bills/add_temp_node_dlg.h"
#include "tools/editing/bills/block_exchange.h"
#include "tools/editing/bills/block_exchange_dlg.h"
#include "tools/editing/conversions/exchange_tender.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/editing/bills/pick_object_node.h"
#include "tools/editing/bills/pick_object_node_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Runs the row editing tools against a small project and checks the resulting texts, amounts and
// tree nodes. SetUp keeps pointers to the first page, bill and ration, which stay owned by the
// project tree. Dialogs are driven by lambdas handed to answerDialogs before the call that opens
// them: a lambda casts the dialog to its real class, works the widgets and returns the result
// code. The call's own return value and its output arguments are then compared, so both the dialog
// wiring and the code behind it are covered.
class RowToolsTest : public SmallProjectTest {
protected:
    void SetUp() override {
        SmallProjectTest::SetUp();
        page = unit->GetSheetNodes(0);
        bill = project.FirstBill;
        ration = project.FirstRation;
    }
    TObjectNode* page = nullptr;
    TObjectNode* bill = nullptr;
    TObjectNode* ration = nullptr;
};

// ---- unit conversion question ----------------------------------------------------------------

TEST_F(RowToolsTest, UnitAmountSuggestionsBothWays) {
    // A single row, 1 t = 1000 kg, serves both directions: asked from t to kg it gives 1000, from
    // kg to t 1 / 1000 = 0.001. A pair that is not in the table gives 0, meaning no suggestion.
    const QList<app::TUnitExchangeRate> rates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000}};
    EXPECT_DOUBLE_EQ(SuggestedUnitAmount(rates, QStringLiteral("t"), QStringLiteral("kg")), 1000);
    EXPECT_DOUBLE_EQ(SuggestedUnitAmount(rates, QStringLiteral("kg"), QStringLiteral("t")), 0.001);
    EXPECT_DOUBLE_EQ(SuggestedUnitAmount(rates, QStringLiteral("m"), QStringLiteral("kg")), 0);
    // The text is rewritten in place with five decimals, so 1 / 4 becomes "0.25000".
    QString text = QStringLiteral("4");
    EXPECT_TRUE(ReciprocalText(text));
    EXPECT_EQ(text, QStringLiteral("0.25000"));
    text = QStringLiteral("0");
    EXPECT_FALSE(ReciprocalText(text));  // 0 has no reciprocal: the text stays
    EXPECT_EQ(text, QStringLiteral("0"));
    // A lone decimal point, as left by half-typed input, counts as the neutral factor 1.
    EXPECT_DOUBLE_EQ(ExchangeAmountOf(QStringLiteral(".")), 1);
}

TEST_F(RowToolsTest, ReplacementRateAsksTheFactor) {
    double rate = 0;
    // The question is put as "1台班 = ? kg", while the caller wants the inverse. Typing 20 therefore
    // gives a rate of 1 / 20 = 0.05.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TExchangeTenderDlg*>(d);
        EXPECT_EQ(dlg->txtOldUnit->text(), QStringLiteral("1台班 = "));
        dlg->edtExchangeAmount->setText(QStringLiteral("20"));
        // Clicking the button lets the dialog set its own result, which is then passed on.
        // Returning Accepted directly would not show that the button works.
        dlg->button2->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowExchangeTenderDlgForReplace(QStringLiteral("搅拌机"), QStringLiteral("台班"),
                                                QStringLiteral("柴油"), QStringLiteral("kg"), rate));
    EXPECT_DOUBLE_EQ(rate, 0.05);
    // An amount of 0 is no rate: as cancelled, and the rate stays.
    answerDialogs({[](QDialog* d) {
        static_cast<TExchangeTenderDlg*>(d)->edtExchangeAmount->setText(QStringLiteral("0"));
        return int(QDialog::Accepted);
    }});
    EXPECT_FALSE(ShowExchangeTenderDlgForReplace(QString(), QString(), QString(), QString(), rate));
    // The output argument is written on success alone, so the 0.05 from the first question is
    // still there.
    EXPECT_DOUBLE_EQ(rate, 0.05);
}

TEST_F(RowToolsTest, TenderUseSuggestsAndPriceLoadingWritesEvenOnCancel) {
    // Here the rates come from the client system instead of an argument, so they must be set
    // before the dialog opens.
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000}};
    model::TBasicItem item(nullptr);
    item.Name = QStringLiteral("钢筋");
    item.Units = QStringLiteral("t");
    TObjectNode* line = project.FirstResource;
    // With the item in t and the line in kg, the stored t to kg row has to be used backwards: 1 kg
    // is 0.001 t. The edit shows this as ".001", without the leading zero.
    line->View->Units = QStringLiteral("kg");
    double amount = 0;
    answerDialogs({[](QDialog* d) {
        EXPECT_EQ(static_cast<TExchangeTenderDlg*>(d)->edtExchangeAmount->text(), QStringLiteral(".001"));
        return int(QDialog::Accepted);
    }});
    ASSERT_TRUE(ShowExchangeTenderDlgForTender(line, &item, amount));
    EXPECT_DOUBLE_EQ(amount, 0.001);
    // Price loading: Cancel still writes the price unconverted; the box stops the question.
    bool suppress = false;
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TExchangeTenderDlg*>(d);
        // isHidden() reports an explicit hide, whereas isVisible() would also depend on the dialog
        // itself being on screen.
        EXPECT_FALSE(dlg->chkCancel->isHidden());
        dlg->edtExchangeAmount->setText(QStringLiteral("1000"));
        dlg->chkCancel->setChecked(true);
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(ShowExchangeTenderDlgForLoad(&item, QStringLiteral("钢筋"), QStringLiteral("kg"), &suppress, 4.5));
    // The 1000 typed before cancelling has no effect: 4.5 arrives neither multiplied nor divided.
    EXPECT_DOUBLE_EQ(item.NewPrice, 4.5);
    // The check box is read back on Cancel too, otherwise a user who rejects the question could
    // not stop it from returning.
    EXPECT_TRUE(suppress);
}

// ---- block coefficients -----------------------------------------------------------------------

TEST_F(RowToolsTest, BlockCoefficientsByModeAndScope) {
    // A known expression makes the rewritten text predictable.
    bill->View->SetAmountExpression(QStringLiteral("10"));
    TBlockExchangeOptions o;
    o.Mode = TBlockMode::BillAmount;
    o.Bill = QStringLiteral("1.5");
    // The result is the number of rows changed. Both rows are passed, but this mode takes the bill
    // and skips the ration, hence 1. The old expression is put in parentheses so that the factor
    // applies to all of it, even if it were a sum.
    EXPECT_EQ(ApplyBlockExchange({bill, ration}, nullptr, unit, o), 1);
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("(10)*1.5"));
    // A factor that is no number counts as 1 and changes nothing.
    for (const char* bad : {"", ".", "1.2."}) {
        o.Bill = QString::fromLatin1(bad);
        EXPECT_EQ(ApplyBlockExchange({bill}, nullptr, unit, o), 0) << bad;
    }
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("(10)*1.5"));
    // Coefficients over the unit's pages, multiplied; provisional rows left alone.
    o.Mode = TBlockMode::Coefficients;
    // With a unit scope the rows come from the unit, so the list passed in can be empty.
    o.Scope = TBlockScope::StructNode;
    o.Rg = QStringLiteral("2");
    // This ration sits on the second page. Once flagged it is left out of the count of 3 and keeps
    // its rate of 1, while the ration on the first page goes from 1 to 1 * 2 = 2.
    TObjectNode* other = unit->GetSheetNodes(1)->Nodes(0)->Nodes(0);
    other->SetHasZanguNode(true);
    EXPECT_EQ(ApplyBlockExchange({}, nullptr, unit, o), 3);
    EXPECT_DOUBLE_EQ(ration->ExData->GetrgRate(), 2);
    EXPECT_DOUBLE_EQ(other->ExData->GetrgRate(), 1);
    // The division scope without a division adjusts nothing.
    o.Scope = TBlockScope::Division;
    // The null second argument is the division. It does not fall back to a wider scope.
    EXPECT_EQ(ApplyBlockExchange({}, nullptr, unit, o), 0);
    // The whole project reaches the second unit.
    o.Scope = TBlockScope::Project;
    o.Cumulative = false;
    o.Rg = QStringLiteral("3");
    // The count rises from 3 for the unit to 7, because rows of the other unit are now included
    // although only the first unit is passed.
    EXPECT_EQ(ApplyBlockExchange({}, nullptr, unit, o), 7);
    EXPECT_DOUBLE_EQ(project.Units[1]->GetSheetNodes(0)->Nodes(0)->Nodes(0)->ExData->GetrgRate(), 3);
}

TEST_F(RowToolsTest, BlockCoefficientsLeaveConversionAndScriptRowsAndMainMaterialsUnderARation) {
    TObjectNode* zc = addLine(ration, model::ntBasic, model::saZC, QStringLiteral("ZC"), QString(), QString(),
                              QStringLiteral("1"));
    TObjectNode* script = addLine(bill, model::ntRation, model::saRation, QStringLiteral("JB"), QString(), QString(),
                                  QStringLiteral("2"));
    // The row is created as an ordinary ration; it is the calculation type that turns it into a
    // script row and takes it out of the adjustment.
    script->CalcType = model::cat_Script;
    TBlockExchangeOptions o;
    o.Mode = TBlockMode::Amount;
    o.Amount = QStringLiteral("2");
    EXPECT_FALSE(BlockExchangeNode(zc, o));
    EXPECT_FALSE(BlockExchangeNode(script, o));
    // A bill's quantity has a mode of its own, BillAmount, so the Amount mode passes over it.
    EXPECT_FALSE(BlockExchangeNode(bill, o));
    // The same ration is refused once its exchange mode is emtNew, whatever the factor is.
    ration->ExchangeMode = model::emtNew;
    EXPECT_FALSE(BlockExchangeNode(ration, o));
}

TEST_F(RowToolsTest, BlockDialogResetsFactorsButKeepsTheScope) {
    // The first opening changes scope, mode and factor together, so that the second can show which
    // of them survive.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBlockExchangeDlg*>(d);
        dlg->rbCurStruct->setChecked(true);
        dlg->billAmount->setChecked(true);
        dlg->edtbill->setText(QStringLiteral("2"));
        return int(QDialog::Accepted);
    }});
    // Starting from true proves that the call writes the flag: it comes back false when the
    // current unit is chosen instead of the project.
    bool whole = true;
    ASSERT_TRUE(ShowBlockExchangeDlg({}, nullptr, unit, &whole));
    EXPECT_FALSE(whole);
    // Comparing the tail alone keeps the check independent of the expression the bill started
    // with.
    EXPECT_EQ(bill->View->AmountExpression.right(3), QStringLiteral(")*2"));
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBlockExchangeDlg*>(d);
        // Mode and factor are back at their defaults, so an old factor cannot be applied again by
        // accident, but the chosen scope is still set.
        EXPECT_TRUE(dlg->rbrcj->isChecked());
        EXPECT_EQ(dlg->edtbill->text(), QStringLiteral("1"));
        EXPECT_TRUE(dlg->rbCurStruct->isChecked());
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(ShowBlockExchangeDlg({}, nullptr, unit));
    // The scope outlives a single call, so the kept dialog is released here to stop it from
    // reaching other tests.
    FreeBlockExchangeDlg();
}

// ---- provisional items ------------------------------------------------------------------------

TEST_F(RowToolsTest, ProvisionalPricesAndKinds) {
    TTempFields f;
    f.Rgf = QStringLiteral("10");
    f.Clf = QStringLiteral("20");
    f.Jxf = QStringLiteral("5");
    f.Zcf = QStringLiteral("7");
    // A ration's price is the sum of the first three fees, 10 + 20 + 5 = 35. The 7 for main
    // material stays out of it, and the resource kinds take just their own fee.
    EXPECT_DOUBLE_EQ(TempUnitPrice(tkRation, f), 35);
    EXPECT_DOUBLE_EQ(TempUnitPrice(tkMaterial, f), 20);
    EXPECT_DOUBLE_EQ(TempUnitPrice(tkMainMaterial, f), 7);
    // A fee that cannot be read as a number counts as 0.
    f.Rgf = QStringLiteral("x");
    EXPECT_DOUBLE_EQ(TempUnitPrice(tkLabour, f), 0);
    EXPECT_EQ(TempWritableFees(tkMachine), (std::array<bool, 4>{false, false, true, false}));
    // Under a division that holds a bill: no main material, labour or machine.
    std::unique_ptr<TObjectNode> part = model::CreateObjectNode(model::ntPart);
    part->Attrib = model::saPart;
    // The raw pointer has to be taken before the move below, which leaves part empty.
    TObjectNode* division = part.get();
    page->AddNode(std::move(part));
    addLine(division, model::ntBill, model::saBill, QStringLiteral("010101001001"));
    const std::array<bool, tkKindCount> kinds = TempAvailableKinds(&file, division);
    EXPECT_FALSE(kinds[tkMainMaterial]);
    EXPECT_FALSE(kinds[tkLabour]);
    EXPECT_TRUE(kinds[tkBill]);
    // The default depends on the parent: a bill under this division, a ration under a bill.
    EXPECT_EQ(TempDefaultKind(kinds, documents::bcrs_ZHDJ, division), tkBill);
    EXPECT_EQ(TempDefaultKind(TempAvailableKinds(&file, bill), documents::bcrs_GLDJ, bill), tkRation);
}

TEST_F(RowToolsTest, NewProvisionalRationWithItsResourceRows) {
    // The blank row marks the place for the new item. The new node is handed back to the caller,
    // who owns it.
    TObjectNode* blank = addLine(bill, model::ntObject, model::saBlank, QString());
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TAddTempNodeDlg*>(d);
        EXPECT_TRUE(dlg->rbKinds[tkRation]->isChecked());  // by the calculation rule under a bill
        EXPECT_EQ(dlg->edtAmount->text(), QStringLiteral("Q"));
        EXPECT_EQ(dlg->cbbCode->currentText(), QStringLiteral("估1"));
        dlg->edtName->setText(QStringLiteral("暂估土方"));
        dlg->cbbUnits->setCurrentText(QStringLiteral("m3"));
        dlg->edtRgf->setText(QStringLiteral("10"));
        dlg->edtClf->setText(QStringLiteral("20"));
        dlg->edtJxf->setText(QStringLiteral("5"));
        // The price follows the fees as they are typed, before the dialog is accepted.
        EXPECT_EQ(dlg->edtPrice->text(), QStringLiteral("35"));
        return int(QDialog::Accepted);
    }});
    std::unique_ptr<TObjectNode> n = NewTempNodeEx(blank, QStringLiteral("估1"), documents::bcrs_ZHDJ);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Attrib, model::saRation);
    EXPECT_EQ(n->Origin, model::OtTemp);
    EXPECT_EQ(n->View->AmountExpression, QStringLiteral("Q"));
    EXPECT_DOUBLE_EQ(n->View->Price, 35);
    // Material, labour and machine rows, one per fee above 0.
    ASSERT_EQ(n->NodeCount(), 3);
    // The rows come in the order material, labour, machine, which differs from the order of the
    // fee edits. The labour row carries its fee of 10 as its amount.
    EXPECT_EQ(n->Nodes(0)->View->Code, QStringLiteral("材料"));
    EXPECT_EQ(n->Nodes(1)->View->Name, QStringLiteral("人工费"));
    EXPECT_EQ(n->Nodes(1)->View->AmountExpression, QStringLiteral("10"));
    EXPECT_TRUE(n->Nodes(2)->IsAnalysis());
    // Cancel gives nothing.
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    EXPECT_FALSE(NewTempNode(blank));
}

TEST_F(RowToolsTest, EditingAProvisionalRationReplacesItByAChildlessCopy) {
    ration->Origin = model::OtTemp;
    // EditTempNode takes the pointer by reference and redirects it to the replacement, so a
    // separate variable is passed and the fixture's pointer keeps the old address.
    TObjectNode* node = ration;
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TAddTempNodeDlg*>(d);
        EXPECT_TRUE(dlg->chkAutoAddRcj->isChecked());  // it has children
        EXPECT_FALSE(dlg->rbKinds[tkBill]->isEnabled());
        dlg->edtClf->setText(QStringLiteral("8"));
        dlg->edtRgf->setText(QStringLiteral("0"));
        return int(QDialog::Accepted);
    }});
    ASSERT_TRUE(EditTempNode(node));
    // Only the old address is compared. After the replacement, ration must not be used to reach
    // the node.
    EXPECT_NE(node, ration);
    EXPECT_EQ(node->ParentNode(), bill);
    // The former children are not carried over. Resource rows are built anew from the fees, and
    // with labour at 0 and material at 8 a single material row results.
    ASSERT_EQ(node->NodeCount(), 1);
    EXPECT_EQ(node->Nodes(0)->Attrib, model::saCL);
    EXPECT_DOUBLE_EQ(node->Nodes(0)->View->Price, 8);
}

TEST_F(RowToolsTest, LocalListKeepsAKindAndRefusesAnItemWithoutCode) {
    TObjectNode* blank = addLine(page, model::ntObject, model::saBlank, QString());
    // The dialog is not executed here; its methods are called directly, in the order a user would
    // trigger them.
    TAddTempNodeDlg dlg;
    dlg.InitForNew(blank, QString(), -1, false);
    dlg.SaveToLocal();
    EXPECT_EQ(messages.last(), QStringLiteral("请输入编号!"));
    dlg.SetKind(tkMachine);
    dlg.cbbCode->setCurrentText(QStringLiteral("机01"));
    dlg.edtJxf->setText(QStringLiteral("12"));
    dlg.SaveToLocal();
    ASSERT_TRUE(QFile::exists(TAddTempNodeDlg::LocalListFile()));
    // A second dialog has no memory of the first, so what it lists must have come from the file.
    // One entry also shows that the refused save stored nothing.
    TAddTempNodeDlg again;
    again.InitForNew(blank, QString(), -1, false);
    ASSERT_EQ(again.lstDataList->topLevelItemCount(), 1);
    again.lstDataList->setCurrentItem(again.lstDataList->topLevelItem(0));
    again.PickLocalItem();
    // The kind has to come back with the item, since it decides which fee makes the price: for a
    // machine, the 12 in edtJxf.
    EXPECT_EQ(again.CheckedKind(), tkMachine);
    EXPECT_EQ(again.edtPrice->text(), QStringLiteral("12"));
}

// ---- script items -----------------------------------------------------------------------------

TEST_F(RowToolsTest, ScriptItemsByKind) {
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TAddScriptNodeDlg*>(d);
        // The checked kind follows the attribute passed to NewScriptNode.
        EXPECT_TRUE(dlg->rbKinds[skLabour]->isChecked());
        EXPECT_TRUE(dlg->mmoScript->toPlainText().isEmpty());
        EXPECT_EQ(dlg->cbbUnits->currentText(), QStringLiteral("项"));
        dlg->edtCode->setText(QStringLiteral("JB1"));
        dlg->mmoScript->setPlainText(QStringLiteral("单价=10"));
        return int(QDialog::Accepted);
    }});
    std::unique_ptr<TObjectNode> n = NewScriptNode(model::saRG);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Attrib, model::saRG);
    EXPECT_EQ(n->CalcType, model::cat_Script);
    EXPECT_EQ(n->ScriptCode.ToStringList(), QStringList{QStringLiteral("单价=10")});
    EXPECT_EQ(n->FData->Code, QStringLiteral("JB1"));
    // A ration stays one whatever is checked; a resource with "定额" becomes a material.
    auto check = [this](int kind) {
        // kind is captured by value because the answer runs later, when check has already
        // returned.
        answerDialogs({[kind](QDialog* d) {
            static_cast<TAddScriptNodeDlg*>(d)->rbKinds[kind]->setChecked(true);
            return int(QDialog::Accepted);
        }});
    };
    check(skMaterial);
    ASSERT_TRUE(EditScriptNode(ration));
    EXPECT_EQ(ration->Attrib, model::saRation);
    TObjectNode* labour = project.FirstResource;
    check(skRation);
    ASSERT_TRUE(EditScriptNode(labour));
    EXPECT_EQ(labour->Attrib, model::saCL);
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    EXPECT_FALSE(NewScriptNode(model::saCL));
    EXPECT_FALSE(EditScriptNode(labour));
}

// ---- node picker ------------------------------------------------------------------------------

TEST_F(RowToolsTest, PickerKeyTexts) {
    bill->Codeid = QStringLiteral("Q1");
    ration->Codeid = QStringLiteral("D1");
    // No node gives an empty text, one node its bare key, and several a parenthesised list
    // separated by a backslash.
    EXPECT_EQ(PickKeyText({}), QString());
    EXPECT_EQ(PickKeyText({bill}), QStringLiteral("Q1"));
    EXPECT_EQ(PickKeyText({bill, ration}), QStringLiteral("(Q1\\D1)"));
    // Reading ignores case, so "q1" finds Q1, and drops the unknown X9. The order of the text is
    // kept.
    const std::vector<TObjectNode*> nodes = PickKeysToNodes(unit, QStringLiteral("(q1\\X9\\D1)"));
    EXPECT_EQ(nodes, (std::vector<TObjectNode*>{bill, ration}));
    // A node without a key gets the first free one of its kind.
    TObjectNode* second = page->Nodes(1);
    // Q1 is already held by the first bill, so the next free number is 2.
    ASSERT_TRUE(AssignPickKey(unit, second));
    EXPECT_EQ(second->Codeid, QStringLiteral("Q2"));
    // The ration counts as related because it lies under the picked bill; the neighbouring bill
    // does not.
    EXPECT_TRUE(IsPickedOrRelated({bill}, page, ration));
    EXPECT_FALSE(IsPickedOrRelated({bill}, page, second));
}

TEST_F(RowToolsTest, PickerDialogPicksAndMarksTheDocumentWhenAKeyWasGiven) {
    // The flag is cleared so that a later true can be put down to the picker.
    file.SetModified(false);
    QString text;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TPickObjectNodeDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("拾取节点项目"));
        dlg->tsSheet->setCurrentIndex(0);
        // click() emits clicked, which setChecked() would not.
        dlg->rbBill->click();
        EXPECT_GE(dlg->lstBudgetList->topLevelItemCount(), 2);
        // EXPECT_GE lets the lambda run on, and an ASSERT cannot be used where a value is
        // returned. This guard avoids touching rows that do not exist.
        if (dlg->lstBudgetList->topLevelItemCount() < 2)
            return int(QDialog::Rejected);
        dlg->lstBudgetList->clearSelection();
        dlg->lstBudgetList->topLevelItem(0)->setSelected(true);
        dlg->lstBudgetList->topLevelItem(1)->setSelected(true);
        dlg->btnBatchChoice->click();
        EXPECT_EQ(dlg->lstSelected->count(), 2);
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(ShowPickObjectNodeDlg(unit, text));
    // Cancel leaves the caller's text alone, although picking has already given keys to both
    // bills.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(bill->Codeid, QStringLiteral("Q1"));  // the key stays, so the document changed
    EXPECT_TRUE(file.Modified);
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TPickObjectNodeDlg*>(d);
        // The dialog opens with the node named by the text passed in, here Q1.
        EXPECT_EQ(dlg->lstSelected->count(), 1);
        dlg->lstBudgetList->clearSelection();
        dlg->lstBudgetList->topLevelItem(1)->setSelected(true);
        dlg->btnBatchChoice->click();  // a single pick replaces the old one
        return int(QDialog::Accepted);
    }});
    text = QStringLiteral("Q1");
    ASSERT_TRUE(ShowPickSingleObjectNodeDlg(unit, text));
    // The second row received Q2 during the cancelled run, and that key is reused.
    EXPECT_EQ(text, QStringLiteral("Q2"));
}

}  // namespace
}  // namespace qv::tools::editing::test
