// The resource-line list "人材机明细" in the real project window: the tools its actions and
// double-clicks open (rename from the bill's features, batch coefficients, the enterprise
// quota, script materials and parameters), the kind of the blank row, mix materials with their
// expanded state and the bill's own resource list.

#include "app/windows/select_dialogs.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_ex_data.h"
#include "model/nodes/ration_node.h"
#include "model/core/the_string_list.h"
#include "project_window/resources/lines/script_panel.h"
#include "project_window/value_lists.h"
#include <QPlainTextEdit>
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/resources/lines/resource_line_actions.h"
#include "tests/tools/editing/window_fixture.h"
#include "tools/editing/bills/add_script_node_dlg.h"
#include "tools/editing/bills/pick_object_node_dlg.h"
#include "tools/editing/resources/summary/change_basic_name_dlg.h"
#include "tools/editing/resources/lines/ration_material_coef_dlg.h"
#include "tools/editing/resources/lines/save_node_to_user_data_dlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Drives the resource-line list through the window's own actions and its double-click handler,
// then checks the result in the model as well as in the widgets. The tests start with
// openOnRation(), which opens the window, focuses the first norm item and sets the pointers they
// share. Where a dialog is expected, its answer is queued with answerDialogs() before the trigger,
// because the dialog runs inside that call. Tests that change nodes directly move the focus to the
// bill and back, so that the list is filled from the changed model. The modified mark is cleared
// before a step that must leave the document unmarked.
class ResourceLineListTest : public ProjectWindowTest {
protected:
    // The window on its first norm item, the list filled for it.
    TProjectChildwin* openOnRation() {
        // A null result ends the caller's ASSERT_TRUE before it can use the other pointers, which
        // are still null at that point.
        w = open();
        if (!w)
            return nullptr;
        // The sheet's first node is the bill and the bill's first child is the norm item, so tests
        // reach the bill again through ration->ParentNode().
        ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
        w->FocusNode(ration);
        list = w->pgcBudgetBottom->lstBudgetExChange;
        lines = w->pgcBudgetBottom->findChild<project_window::lines::TResourceLineActions*>();
        return w;
    }
    // These stay null until openOnRation() has run. They only point into the window and its
    // document and own nothing.
    TProjectChildwin* w = nullptr;
    TObjectNode* ration = nullptr;
    QTreeWidget* list = nullptr;
    project_window::lines::TResourceLineActions* lines = nullptr;
};

TEST_F(ResourceLineListTest, NameDoubleClickRenamesFromTheBillFeatures) {
    ASSERT_TRUE(openOnRation());
    ASSERT_TRUE(lines);
    // Row 1 is the cement line. It is made current in column 2, the same cell that is passed to
    // the double-click handler below.
    list->setCurrentItem(list->topLevelItem(1), 2);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TChangeBasicNameByBillIndStrDlg*>(d);
        EXPECT_EQ(dlg->edtName->text(), QStringLiteral("水泥 32.5"));
        dlg->edtName->setText(QStringLiteral("普通硅酸盐水泥"));
        dlg->edtGG->setText(QStringLiteral("P.O 42.5"));
        dlg->btnOk->click();
        return d->result();
    }});
    lines->lstBudgetExChangeDblClick(1, 2);
    // The norm item starts with two lines. The count of three shows that the rename brings in a
    // new node at index 2 instead of overwriting the text of the line that was clicked.
    ASSERT_EQ(ration->NodeCount(), 3);
    EXPECT_EQ(ration->Nodes(2)->View->GetName(), QStringLiteral("普通硅酸盐水泥"));
    EXPECT_EQ(ration->Nodes(2)->View->SpecName, QStringLiteral("P.O 42.5"));
    // The current row has to follow the new line, otherwise the next action would work on the line
    // the user has just replaced.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    EXPECT_TRUE(w->IsModified());
    // Cancel, and a line of tender origin, change nothing.
    w->SetModified(false);
    // One answer is queued for two double-clicks: it cancels the rename on row 2. The click on row
    // 0 comes after its line is given tender origin, and has no answer of its own.
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    lines->lstBudgetExChangeDblClick(2, 2);
    ration->Nodes(0)->Origin = model::OtTender;
    lines->lstBudgetExChangeDblClick(0, 2);
    EXPECT_EQ(ration->NodeCount(), 3);
    EXPECT_FALSE(w->IsModified());
}

TEST_F(ResourceLineListTest, UnitDoubleClickOffersTheConversionTableUnits) {
    // This conversion ties t to kg. The cement line is in t, so both units should be offered, its
    // own first.
    system->FUnitExchangeRates.append({QStringLiteral("t"), QStringLiteral("kg"), 1000});
    ASSERT_TRUE(openOnRation());
    QStringList offered;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<app::TPopupSelectValueDlg*>(d);
        for (int i = 0; i < dlg->lstValues->count(); ++i)
            offered << dlg->lstValues->item(i)->text();
        EXPECT_EQ(dlg->lstValues->currentRow(), 0);  // the cell's unit
        // Row 1 of the offered values is kg, so accepting here changes the line's unit from t to
        // kg.
        dlg->lstValues->setCurrentRow(1);
        return int(QDialog::Accepted);
    }});
    // Column 4 is the unit cell, and a double-click there opens the value popup, where column 2
    // opened the rename dialog.
    lines->lstBudgetExChangeDblClick(1, 4);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("t"), QStringLiteral("kg")}));
    // The chosen unit is committed as a typed one: the line is replaced by one in kg.
    ASSERT_EQ(ration->NodeCount(), 3);
    EXPECT_EQ(ration->Nodes(2)->View->GetUnits(), QStringLiteral("kg"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(ResourceLineListTest, BatchCoefficientsThroughTheDialogRestoreTheCalculationFlag) {
    ASSERT_TRUE(openOnRation());
    QAction* rate = action(w, "actExChange_RateBasic");
    ASSERT_TRUE(rate->isEnabled());
    // Starts as true, so the later EXPECT_FALSE passes only if the dialog really ran and saw the
    // flag switched off.
    bool calcDuringDialog = true;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TBasicRateChangeDlg*>(d);
        calcDuringDialog = w->ProFile()->FileRule->HasAutoCalc;
        EXPECT_EQ(dlg->lstR_BasicList->topLevelItemCount(), 2);
        // Only the second line is ticked. The factor 1.2 must therefore reach Nodes(1), while
        // Nodes(0) keeps its rate of 1.
        dlg->lstR_BasicList->topLevelItem(1)->setCheckState(TBasicRateChangeDlg::tcSelect, Qt::Checked);
        dlg->rb1->setChecked(true);
        dlg->gci1->setText(QStringLiteral("1.2"));
        // OK is clicked instead of returning Accepted, so that the dialog's own handling of the
        // button takes part in the test.
        dlg->btnOK->click();
        return d->result();
    }});
    rate->trigger();
    EXPECT_FALSE(calcDuringDialog);
    EXPECT_TRUE(w->ProFile()->FileRule->HasAutoCalc);
    EXPECT_DOUBLE_EQ(ration->Nodes(1)->ExData->GetAmountRate(), 1.2);
    EXPECT_DOUBLE_EQ(ration->Nodes(0)->ExData->GetAmountRate(), 1);
    EXPECT_TRUE(w->IsModified());
    // Cancel: nothing marked, the flag back.
    w->SetModified(false);
    // The flag has to come back on the cancel path too, or automatic calculation would stay off
    // after a dialog that changed nothing.
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    rate->trigger();
    EXPECT_TRUE(w->ProFile()->FileRule->HasAutoCalc);
    EXPECT_FALSE(w->IsModified());
}

TEST_F(ResourceLineListTest, SaveToTheEnterpriseQuotaOneLineOrAList) {
    ASSERT_TRUE(openOnRation());
    QStringList codes;
    // Only reads the proposed code and cancels, so nothing is saved and the document must stay
    // unmarked after both runs.
    auto record = [&](QDialog* d) {
        codes << static_cast<TSaveDENodeToUserData*>(d)->edtCode->text();
        return int(QDialog::Rejected);
    };
    list->setCurrentItem(list->topLevelItem(1));
    QAction* save = action(w, "actExChange_SaveGLJ");
    ASSERT_TRUE(save->isEnabled());
    answerDialogs({record});
    save->trigger();
    // Both lines and the blank row: the dialog for the list of the two lines.
    list->selectAll();
    answerDialogs({record});
    save->trigger();
    // A single line proposes its own code. For a list of lines the code field starts empty, which
    // gives the empty second entry.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("C0111"), QString()}));
    EXPECT_FALSE(w->IsModified());
}

TEST_F(ResourceLineListTest, BlankRowKindAndScriptMaterials) {
    ASSERT_TRUE(openOnRation());
    // The kind typed on the blank row adds an empty line of that kind.
    QTreeWidgetItem* blank = list->topLevelItem(2);
    // QTreeWidgetItem::setText makes the tree emit itemChanged, so this stands in for a finished
    // edit of the kind cell.
    blank->setText(0, QStringLiteral("机械"));
    ASSERT_EQ(ration->NodeCount(), 3);
    EXPECT_EQ(ration->Nodes(2)->Attrib, model::saJX);
    EXPECT_EQ(ration->Nodes(2)->ExchangeMode, model::emtNew);
    EXPECT_TRUE(w->IsModified());
    // Three lines and a new blank row: after the old blank row became a line, the list must offer
    // another one for the next entry.
    ASSERT_EQ(list->topLevelItemCount(), 4);

    QAction* add = action(w, "actExChange_AddfxScript");
    ASSERT_TRUE(add->isEnabled());
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TAddScriptNodeDlg*>(d);
        dlg->edtCode->setText(QStringLiteral("JBCL1"));
        return int(QDialog::Accepted);
    }});
    add->trigger();
    ASSERT_EQ(ration->NodeCount(), 4);
    TObjectNode* script = ration->Nodes(3);
    EXPECT_TRUE(script->HasScriptCalc());
    EXPECT_EQ(script->Attrib, model::saCL);
    // The new line is focused, so it can be edited at once.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(3));
    QAction* edit = action(w, "actExchange_editfxScript");
    ASSERT_TRUE(edit->isEnabled());
    answerDialogs({[](QDialog* d) {
        static_cast<TAddScriptNodeDlg*>(d)->edtCode->setText(QStringLiteral("JBCL2"));
        return int(QDialog::Accepted);
    }});
    // Edit works on the current line, which is the script line added just before; no row is
    // selected in between.
    edit->trigger();
    // The line is read again through Nodes(3), so the check holds whether the edit changed the
    // node itself or put another in its place.
    EXPECT_EQ(ration->Nodes(3)->View->GetCode(), QStringLiteral("JBCL2"));
}

TEST_F(ResourceLineListTest, ScriptParametersArePickedAndStoredByLetter) {
    ASSERT_TRUE(openOnRation());
    auto* r = dynamic_cast<model::TRationNode*>(ration);
    ASSERT_TRUE(r);
    TObjectNode* bill = ration->ParentNode();
    // The parameter stores this text, not a pointer to the bill, so the bill needs an id before it
    // can be picked.
    bill->Codeid = QStringLiteral("Q1");
    auto pick = [bill](QDialog* d) {
        auto* dlg = static_cast<TPickObjectNodeDlg*>(d);
        dlg->AddPicked(bill);
        dlg->BtnOk->click();
        return d->result();
    };
    QAction* z = action(w, "actBudgetScript_ZParam");
    ASSERT_TRUE(z->isEnabled());
    answerDialogs({pick});
    z->trigger();
    // Each letter has its own action and field: picking for Z must leave Y empty.
    EXPECT_EQ(r->ScriptZParam, QStringLiteral("Q1"));
    EXPECT_TRUE(r->ScriptYParam.isEmpty());
    EXPECT_TRUE(w->IsModified());
    // The same text in other letter case is not stored, but the document is marked.
    r->ScriptZParam = QStringLiteral("q1");
    w->SetModified(false);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TPickObjectNodeDlg*>(d);
        // The stored q1 is found again as the bill with id Q1, so the dialog opens with one entry
        // already selected and OK confirms it without a new pick.
        EXPECT_EQ(dlg->lstSelected->count(), 1);
        dlg->BtnOk->click();
        return d->result();
    }});
    z->trigger();
    EXPECT_EQ(r->ScriptZParam, QStringLiteral("q1"));
    EXPECT_TRUE(w->IsModified());
    // Cancel: nothing.
    w->SetModified(false);
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    action(w, "actBudgetScript_XParam")->trigger();
    EXPECT_TRUE(r->ScriptXParam.isEmpty());
    EXPECT_FALSE(w->IsModified());
}

TEST_F(ResourceLineListTest, TheScriptOfAScriptNormItemIsShownEditedAndClosed) {
    ASSERT_TRUE(openOnRation());
    auto* r = dynamic_cast<model::TRationNode*>(ration);
    ASSERT_TRUE(r);
    r->CalcType = model::cat_Script;
    r->AssignScriptCode(model::TtheStringList(QStringList{QStringLiteral("单价=10")}));
    r->ScriptXParam = QStringLiteral("Q1");
    // Focusing the script norm item shows its script in place of the lines.
    w->FocusNode(ration->ParentNode());
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parent
    // windows, so these checks don't depend on the window being on screen.
    EXPECT_TRUE(lines->pnlScript()->isHidden());
    // The norm item already had the focus when it was turned into a script item. Coming back from
    // the bill makes the window load it anew and choose the panel.
    w->FocusNode(ration);
    ASSERT_FALSE(lines->pnlScript()->isHidden());
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(lines->pnlScript()->mmoScript->toPlainText(), QStringLiteral("单价=10"));
    EXPECT_EQ(lines->pnlScript()->btnScriptXParam->text(), QStringLiteral("Q1"));
    QAction* show = action(w, "actExChange_ShowScript");
    ASSERT_TRUE(show->isEnabled());
    EXPECT_TRUE(show->isChecked());
    lines->pnlScript()->mmoScript->setPlainText(QStringLiteral("单价=12"));
    lines->pnlScript()->btnScriptYParam->setText(QStringLiteral("Q2"));
    // The texts typed above are in the panel only; this button writes both the script and the
    // parameters to the norm item.
    lines->pnlScript()->BtnSaveScript->click();
    EXPECT_EQ(r->ScriptCode.ToStringList(), QStringList{QStringLiteral("单价=12")});
    EXPECT_EQ(r->ScriptYParam, QStringLiteral("Q2"));
    EXPECT_TRUE(w->IsModified());
    // Closing by hand brings the lines back; opening again shows the stored script.
    show->trigger();
    EXPECT_TRUE(lines->pnlScript()->isHidden());
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_FALSE(action(w, "actExChange_ShowScript")->isChecked());
    // Empties the editor without saving. The text 单价=12 can then come back only from the norm
    // item, which shows that reopening loads the stored script and not what the editor last held.
    lines->pnlScript()->mmoScript->clear();
    action(w, "actExChange_ShowScript")->trigger();
    ASSERT_FALSE(lines->pnlScript()->isHidden());
    EXPECT_EQ(lines->pnlScript()->mmoScript->toPlainText(), QStringLiteral("单价=12"));
    // Another row that is no script node: the lines again, the toggle off.
    model::TObjectNode* next = ration->ParentNode()->GetNextSibling2()->Nodes(0);
    w->FocusNode(next);
    EXPECT_TRUE(lines->pnlScript()->isHidden());
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("R00001"));
    EXPECT_FALSE(action(w, "actExChange_ShowScript")->isChecked());
    // A script material line focused as the row shows its own script, without parameters.
    model::TObjectNode* cement = next->Nodes(1);
    cement->CalcType = model::cat_Script;
    cement->AssignScriptCode(model::TtheStringList(QStringList{QStringLiteral("单价=3")}));
    // Called directly with the material line, since here the line itself is the row whose script
    // is wanted, not the norm item above it.
    w->LoadExchangeTree(cement);
    ASSERT_FALSE(lines->pnlScript()->isHidden());
    EXPECT_EQ(lines->pnlScript()->mmoScript->toPlainText(), QStringLiteral("单价=3"));
    EXPECT_FALSE(lines->pnlScript()->btnScriptXParam->isEnabled());
}

TEST_F(ResourceLineListTest, MixMaterialsShowTheirLinesAndKeepTheirExpandedState) {
    ASSERT_TRUE(openOnRation());
    // A mortar line priced from its own lines.
    TObjectNode* mortar = addLine(ration, model::ntBasic, model::saCL, QStringLiteral("P001"), QStringLiteral("砂浆"),
                                  QStringLiteral("m3"));
    mortar->HasSplic = true;
    mortar->Expanded = false;
    addLine(mortar, model::ntBasic, model::saCL, QStringLiteral("C0111"), QStringLiteral("水泥 32.5"),
            QStringLiteral("t"));
    // The mortar and its line were added to the model directly. Leaving the norm item and
    // returning fills the list with them.
    w->FocusNode(ration->ParentNode());
    w->FocusNode(ration);
    QTreeWidgetItem* row = list->topLevelItem(2);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->childCount(), 1);
    EXPECT_EQ(row->child(0)->text(1), QStringLiteral("C0111"));
    EXPECT_FALSE(row->isExpanded());
    row->setExpanded(true);
    // The link runs from the widget to the model: opening or closing the row must be written to
    // the node at once, in both directions.
    EXPECT_TRUE(mortar->Expanded);
    row->setExpanded(false);
    EXPECT_FALSE(mortar->Expanded);
    row->setExpanded(true);
    // The list filled again opens the row as it was left.
    w->FocusNode(ration->ParentNode());
    w->FocusNode(ration);
    // The row is fetched again, because the item held in row belongs to the earlier filling of the
    // list.
    EXPECT_TRUE(list->topLevelItem(2)->isExpanded());
}

TEST_F(ResourceLineListTest, TheSubmittedLinesShowBelowAndAreNotEdited) {
    ASSERT_TRUE(openOnRation());
    QTreeWidget* audit = lines->lstVsBudgetExChange();
    EXPECT_TRUE(audit->isHidden());
    auto* r = dynamic_cast<model::TRationNode*>(ration);
    ASSERT_TRUE(r);
    std::unique_ptr<TObjectNode> copy = ration->Clone();
    // Ownership passes from copy to VsNodes. The cast holds because a clone of a norm item is
    // itself a norm item, and release() prevents two owners.
    r->VsNodes.push_back(std::unique_ptr<model::TRationNode>(static_cast<model::TRationNode*>(copy.release())));
    ASSERT_EQ(r->GetVsNode()->NodeCount(), 2);
    // Marks the submitted cement line as new, which is what the blue font checked at the end
    // stands for.
    r->GetVsNode()->Nodes(1)->ExchangeMode = model::emtNew;
    w->FocusNode(ration->ParentNode());
    w->FocusNode(ration);
    ASSERT_FALSE(audit->isHidden());
    ASSERT_EQ(audit->topLevelItemCount(), 2);
    EXPECT_EQ(audit->topLevelItem(1)->text(1), QStringLiteral("C0111"));
    EXPECT_EQ(audit->editTriggers(), QAbstractItemView::NoEditTriggers);
    auto* look = dynamic_cast<project_window::TSideGridDelegate*>(audit->itemDelegate());
    ASSERT_TRUE(look);
    // Editing is barred twice: the tree has no edit triggers, and the delegate refuses the cell as
    // well.
    EXPECT_FALSE(look->CanEdit(audit->model()->index(1, 7)));
    EXPECT_EQ(look->Look(audit->model()->index(1, 2), false).Font, QColor(0, 0, 0xFF));
}

TEST_F(ResourceLineListTest, ABillListsTheResourcesItConsumes) {
    ASSERT_TRUE(openOnRation());
    w->FocusNode(ration->ParentNode());
    // Labour and the cement, by kind, without the blank row.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("R00001"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("C0111"));
    EXPECT_FALSE(action(w, "actExChange_NewBasic")->isEnabled());
    // With a resource row current, the two actions checked next can't be disabled merely for want
    // of a row. They are off because a bill's list is gathered from the lines below it.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_FALSE(action(w, "actExChange_ReplaceBasic")->isEnabled());
    EXPECT_FALSE(action(w, "actExChange_SaveGLJ")->isEnabled());
    // Nothing submitted: no audit list.
    EXPECT_TRUE(lines->lstVsBudgetExChange()->isHidden());
}

}  // namespace
}  // namespace qv::tools::editing::test
