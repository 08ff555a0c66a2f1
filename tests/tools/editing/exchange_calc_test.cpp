// The two conversion windows over a ration of a real project: the notation list and its
// groups, the material rows, what OK writes and the caller's apply or restore.

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/conversions/exchange_calc.h"
#include "tools/editing/conversions/exchange_calc2_dlg.h"
#include "tools/editing/conversions/exchange_calc_dlg.h"
#include "tools/editing/resources/lines/basic_replace_node_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// A small notation list with the shapes the tests need: a heading, two materials with no group
// line above them, a group line, two more materials and an empty line. A material is written
// code=name, with an optional part after a backslash. The tests address these lines by index, so a
// line put in between shifts their expectations.
const QStringList kNotation = {
    QStringLiteral("T0000000=材料写法"),
    QStringLiteral("C0111=水泥 32.5"),
    QStringLiteral("C0112=水泥 42.5\\强度"),
    QStringLiteral("//砂浆"),
    QStringLiteral("M001=水泥砂浆 M5"),
    QStringLiteral("M002=水泥砂浆 M7.5\\M7.5"),
    QStringLiteral(""),
};

TEST(ExchangeNotation, GroupsAndPickLists) {
    EXPECT_TRUE(IsGroupLine(QStringLiteral("//砂浆")));
    // The equals sign becomes a blank and the part from the backslash on is cut.
    EXPECT_EQ(MaterialEntry(kNotation[2]), QStringLiteral("C0112 水泥 42.5"));
    // Without a group line above, the group starts on the second line.
    EXPECT_EQ(MaterialGroup(kNotation, 1), (QStringList{kNotation[1], kNotation[2]}));
    // This group starts after the "//" line and runs to the end of the list, the empty line
    // included; the group above stops before the "//" line.
    EXPECT_EQ(MaterialGroup(kNotation, 5), (QStringList{kNotation[4], kNotation[5], kNotation[6]}));
    // The code is found whatever its case. The list starts with an empty entry, meaning no
    // replacement, and the group's empty line is left out of it.
    EXPECT_EQ(MaterialPickList(kNotation, QStringLiteral("m001")),
              (QStringList{QString(), QStringLiteral("M001 水泥砂浆 M5"), QStringLiteral("M002 水泥砂浆 M7.5")}));
    // A material on the first line, or one the list does not name, gets only the empty entry.
    EXPECT_EQ(MaterialPickList(kNotation, QStringLiteral("T0000000")), QStringList{QString()});
    EXPECT_EQ(MaterialPickList(kNotation, QStringLiteral("X9")), QStringList{QString()});
}

// Typed quantities are for the whole ration unit and are divided down to one: "12" with a unit of
// 100 is stored as "(12)/100". The text stays as typed when it already ends in /100, when unit
// conversion is off, when the unit is 1, or when it equals the stored one.
TEST(ExchangeNotation, ExpressionsPerUnit) {
    struct TCase {
        QString typed, stored;
        int units;
        bool unitExchange;
        QString result;
    } cases[] = {
        {QStringLiteral("12"), QStringLiteral("10"), 100, true, QStringLiteral("(12)/100")},
        {QStringLiteral("(12)/100"), QStringLiteral("10"), 100, true, QStringLiteral("(12)/100")},
        {QStringLiteral("12*q/100"), QStringLiteral("10"), 100, true, QStringLiteral("12*q/100")},
        {QStringLiteral("12"), QStringLiteral("10"), 100, false, QStringLiteral("12")},
        {QStringLiteral("12"), QStringLiteral("10"), 1, true, QStringLiteral("12")},
        {QStringLiteral("10"), QStringLiteral("10"), 100, true, QStringLiteral("10")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExchangeExpressionFor(c.typed, c.stored, c.units, c.unitExchange), c.result) << c.typed.toStdString();
    // The second window wraps every change, also for a unit quantity of 1; a case change is none.
    EXPECT_EQ(Exchange2ExpressionFor(QStringLiteral("5"), QStringLiteral("4"), 1), QStringLiteral("(5)/1"));
    // An empty result means that there is nothing to store.
    EXPECT_TRUE(Exchange2ExpressionFor(QStringLiteral("q"), QStringLiteral("Q"), 100).isEmpty());
}

TEST(ExchangeNotation, ReplacementLines) {
    // One row for each case: a changed choice, no choice, and a choice equal to the original. Only
    // the first gives lines. The nodes can be null because the lines are made from the texts
    // alone.
    std::vector<TExchangeMaterialRow> rows = {
        {nullptr, QStringLiteral("C0111 水泥 32.5"), QStringLiteral("C0112 水泥 42.5")},
        {nullptr, QStringLiteral("M001 水泥砂浆 M5"), QString()},
        {nullptr, QStringLiteral("M002 水泥砂浆 M7.5"), QStringLiteral("M002 水泥砂浆 M7.5")},
    };
    // A replacement is a pair: a readable note after "//", then the rule with just the two codes,
    // each taken from the start of its entry.
    EXPECT_EQ(ExchangeReplacementLines(rows),
              (QStringList{QStringLiteral("//C0111 水泥 32.5替换成C0112 水泥 42.5"), QStringLiteral("T={C0111}\\{C0112}")}));
    // Codes that differ in case alone count as the same material.
    EXPECT_TRUE(Exchange2ReplacementLines(QStringLiteral("C0111"), QStringLiteral("c0111")).isEmpty());
    EXPECT_EQ(Exchange2ReplacementLines(QStringLiteral("C0111"), QStringLiteral("C0112")).size(), 2);
}

// Prepares a ration whose cement matches the notation list and which has two conversion items, one
// with an X parameter and one with nothing but a title. The tests cover the rows and the
// candidate, both dialogs, and the caller's part: saving the data beforehand and restoring it when
// nothing is applied.
class ExchangeWindowTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        project = test_support::BuildSmallProject(file);
        file.MaterialNotation = kNotation;
        ration = project.FirstRation;  // labour R00001 and material C0111 (code C0111 given below)
        cement = ration->Nodes(1);
        // The code has to be one from the notation list, or the line would give neither a row nor
        // a candidate.
        cement->View->Code = cement->FData->Code = QStringLiteral("C0111");
        model::TExchangeItem* item = ration->ExData->AddExChangeItem();
        item->Title = QStringLiteral("厚度每增减1cm");
        item->ParamDefX = QStringLiteral("厚度");
        item->ExchangeContent.Assign(QStringList{QStringLiteral("R*1.1")});
        ration->ExData->AddExChangeItem()->Title = QStringLiteral("人工乘系数");
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TObjectNode* ration = nullptr;
    TObjectNode* cement = nullptr;
};

TEST_F(ExchangeWindowTest, MaterialRowsAndTheCandidate) {
    // A duplicate of the cement line gives no second row.
    TObjectNode* twin = addLine(ration, model::ntBasic, model::saCL, QStringLiteral("C0111"), cement->View->Name,
                                cement->View->Units);
    twin->View->SpecName = cement->View->SpecName;
    const std::vector<TExchangeMaterialRow> rows = ExchangeMaterialRows(ration, kNotation);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Node, cement);
    // The text comes from the notation list, not from the line's own name.
    EXPECT_EQ(rows[0].Choice, QStringLiteral("C0111 水泥 32.5"));
    // The candidate is the listed line with the largest quantity above 0, the first on ties.
    cement->View->Amount = 0;
    twin->View->Amount = 0;
    EXPECT_EQ(ExchangeCandidate(ration, kNotation), nullptr);
    cement->View->Amount = 2;
    twin->View->Amount = 2;
    EXPECT_EQ(ExchangeCandidate(ration, kNotation), cement);
}

TEST_F(ExchangeWindowTest, FirstFormAppliesWhatWasChanged) {
    // Starts as true so that clearing the box in the dialog shows up in the check at the end.
    file.FileCalcOption->ShowExchangeDlg = true;
    QStringList lines;
    // The item's selection and parameter are checked while the dialog is open, so they reach the
    // ration's data at once. The rate and the replacement lines are checked after OK.
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TExchangeCalcDlg*>(d);
        EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("换算窗口 编号:A1-111")));
        EXPECT_EQ(dlg->chklstExChangeItem->count(), 2);
        EXPECT_EQ(dlg->lblXParamName->text(), QStringLiteral("厚度"));
        EXPECT_FALSE(dlg->Changed());
        // A parameter selects its item.
        dlg->edtXParam->setText(QStringLiteral("2"));
        // Setting the text in code does not send textEdited, which Qt keeps for typing, so the
        // signal is sent by hand.
        emit dlg->edtXParam->textEdited(QStringLiteral("2"));
        EXPECT_TRUE(ration->ExData->Items(0)->Selected);
        EXPECT_EQ(ration->ExData->Items(0)->XParam, QStringLiteral("2"));
        dlg->edtrgRate->setText(QStringLiteral("1.2"));
        // Column 1 holds the replacement. The row began with C0111, and the new choice yields the
        // two lines checked below.
        dlg->lstexchange->topLevelItem(0)->setText(1, QStringLiteral("C0112 水泥 42.5"));
        dlg->chkShowExchange->setChecked(false);
        dlg->btn3->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowExchangeCalcDlg(ration, lines));
    EXPECT_DOUBLE_EQ(ration->ExData->GetrgRate(), 1.2);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("//C0111 水泥 32.5替换成C0112 水泥 42.5"),
                                  QStringLiteral("T={C0111}\\{C0112}")}));
    EXPECT_FALSE(file.FileCalcOption->ShowExchangeDlg);
}

TEST_F(ExchangeWindowTest, OkWithoutAChangeAppliesNothing) {
    QStringList lines;
    // Stands for the ration's data: OK with nothing edited has to leave it as it was.
    const double before = ration->ExData->GetclRate();
    answerDialogs({[](QDialog* d) {
        static_cast<TExchangeCalcDlg*>(d)->btn3->click();
        return d->result();
    }});
    EXPECT_FALSE(ShowExchangeCalcDlg(ration, lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_DOUBLE_EQ(ration->ExData->GetclRate(), before);
}

TEST_F(ExchangeWindowTest, DeletingTheOnlyItemClearsThePanel) {
    // Leaves the item with the X parameter as the only one, so the panel first shows 厚度.
    ration->ExData->DeleteExChangeItem(1);
    TExchangeCalcDlg dlg;
    QStringList lines;
    // The ration and the place for the lines are given before InitExchange, which fills the
    // controls from them.
    dlg.SetRation(ration, &lines);
    dlg.InitExchange();
    // Confirms the deletion, so it has to be in place before the call that asks.
    answers = {true};
    dlg.actExchange_DeleteItemExecute();
    EXPECT_EQ(ration->ExData->ItemCount(), 0);
    // Back to the general caption, because no item is left to name the parameter.
    EXPECT_EQ(dlg.lblXParamName->text(), QStringLiteral("X参数"));
    EXPECT_TRUE(dlg.Changed());
}

// The dialog changes the ration's data while it is open, so a caller takes a copy first. Here one
// item is selected and a third one added; restoring brings back two, with the first unselected.
TEST_F(ExchangeWindowTest, TheCallerRestoresTheDataWhenNothingWasApplied) {
    const QByteArray saved = SaveExchangeData(ration);
    ration->ExData->Items(0)->Selected = true;
    ration->ExData->AddExChangeItem();
    RestoreExchangeData(ration, saved);
    EXPECT_EQ(ration->ExData->ItemCount(), 2);
    // The item is fetched from the ration again and not kept from before the restore.
    EXPECT_FALSE(ration->ExData->Items(0)->Selected);
}

TEST_F(ExchangeWindowTest, SecondFormChoosingTheCandidateKeepsOtherChanges) {
    file.FileRule->JsExchange = true;
    // A candidate needs a quantity above 0.
    cement->View->Amount = 3;
    TExchangeCalc2Dlg dlg;
    QStringList lines;
    dlg.SetRation(ration, &lines);
    dlg.InitExchange();
    ASSERT_EQ(dlg.Candidate(), cement);
    // An item check, then the candidate itself chosen: the check still counts.
    auto* check = dlg.scrlbxEx->widget()->findChild<QCheckBox*>();
    ASSERT_TRUE(check);
    check->setChecked(true);
    // Row 0 is the empty entry, row 1 is C0111 itself and row 2 is C0112.
    dlg.lstBasicList->setCurrentRow(1);  // the candidate's own line
    dlg.lstBasicListDblClick();
    // Choosing the candidate again is no replacement, but it must not wipe out the item checked
    // before.
    EXPECT_TRUE(dlg.Changed());
    dlg.lstBasicList->setCurrentRow(2);
    dlg.lstBasicListDblClick();
    EXPECT_EQ(dlg.ChosenCode(), QStringLiteral("C0112"));
    dlg.ApplyExchange();
    // Only the last line is compared, as the checked item may add lines of its own ahead of it.
    EXPECT_EQ(lines.last(), QStringLiteral("T={C0111}\\{C0112}"));
}

// The summary offers materials beyond the notation list: R00001 is not in it, and the rule is
// written all the same.
TEST_F(ExchangeWindowTest, SecondFormMoreMaterialsPicksThroughTheReplacementDialog) {
    file.FileRule->JsExchange = true;
    TExchangeCalc2Dlg dlg;
    QStringList lines;
    dlg.SetRation(ration, &lines);
    dlg.InitExchange();
    ASSERT_EQ(dlg.Candidate(), cement);
    ASSERT_TRUE(dlg.btnOther->isEnabled());
    // Cancelled: nothing is chosen.
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    dlg.btnOther->click();
    EXPECT_TRUE(dlg.ChosenCode().isEmpty());
    EXPECT_FALSE(dlg.Changed());
    // The labour resource of the summary chosen: the after label names it and it is the choice.
    answerDialogs({[](QDialog* d) {
        auto* r = static_cast<TBasicReplaceNodeDlg*>(d);
        r->spt1->setCurrentIndex(1);  // "人工"
        // With an empty page nothing is selected, and the check of the chosen code then fails.
        if (r->lstBasic->topLevelItemCount() > 0)
            r->lstBasic->setCurrentItem(r->lstBasic->topLevelItem(0));
        r->btnOK->click();
        return d->result();
    }});
    dlg.btnOther->click();
    EXPECT_EQ(dlg.ChosenCode(), QStringLiteral("R00001"));
    EXPECT_TRUE(dlg.lblNewBasicName->text().startsWith(QStringLiteral(" 换算后：R00001")));
    EXPECT_TRUE(dlg.Changed());
    dlg.ApplyExchange();
    EXPECT_EQ(lines.last(), QStringLiteral("T={C0111}\\{R00001}"));
}

TEST_F(ExchangeWindowTest, MainMaterialQuantityContentAndName) {
    TObjectNode* zc = addLine(ration, model::ntBasic, model::saZC, QStringLiteral("ZC01"), QStringLiteral("钢筋"),
                              QStringLiteral("t"), QStringLiteral("1"));
    // The row's quantity is for the whole ration and the line stores it per unit: 25 over a ration
    // quantity of 10 gives 2.5, and the content of 7 is ignored.
    ration->View->SetAmountExpression(QStringLiteral("10"));
    std::vector<TMainMaterialRow> rows = MainMaterialRows(ration);
    ASSERT_EQ(rows.size(), 1u);
    // Both quantity and content edited: only the quantity counts, per ration unit.
    rows[0].Amount = QStringLiteral("25");
    rows[0].Content = QStringLiteral("7");
    ASSERT_TRUE(MainMaterialRowDiffers(rows[0]));
    ApplyMainMaterialRow(ration, rows[0]);
    EXPECT_EQ(rows[0].Node->View->AmountExpression, QStringLiteral("2.5"));
    EXPECT_EQ(rows[0].Node, zc);
    // A new name puts a copy in the line's place.
    rows = MainMaterialRows(ration);
    rows[0].Name = QStringLiteral("螺纹钢");
    ApplyMainMaterialRow(ration, rows[0]);
    // The row is passed by reference and afterwards points to the copy. The line was the last
    // child, so the copy is found at that place.
    EXPECT_NE(rows[0].Node, zc);
    EXPECT_EQ(ration->Nodes(ration->NodeCount() - 1)->View->GetName(), QStringLiteral("螺纹钢"));
    // A ration quantity of 0 takes the quantity itself.
    ration->View->SetAmountExpression(QStringLiteral("0"));
    rows = MainMaterialRows(ration);
    rows[0].Amount = QStringLiteral("25");
    ApplyMainMaterialRow(ration, rows[0]);
    EXPECT_EQ(rows[0].Node->View->AmountExpression, QStringLiteral("25"));
}

}  // namespace
}  // namespace qv::tools::editing::test
