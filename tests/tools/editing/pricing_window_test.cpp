// The pricing tools as the real project window opens them: where they sit, when they are
// enabled, and what they change through the window.

#include "app/grid/budget_tree_list.h"
#include "model/content/obj_ex_data.h"
#include "tests/tools/editing/window_fixture.h"
#include "tools/editing/pricing/bill_set_the_price_dlg.h"
#include "tools/editing/pricing/group_bill_price_dlg.h"
#include "tools/editing/pricing/group_ration_price_dlg.h"
#include "tools/editing/pricing/group_unit_bill_price_dlg.h"

#include <QCheckBox>
#include <QMenu>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using PricingWindowTest = ProjectWindowTest;

// Every bill of the small project shares one library code.
void oneLibraryCode(documents::TProjectFile& f) {
    // Walks the siblings at the head of the structure and rewrites the code of bill nodes only, so
    // other node kinds keep theirs. The group price test counts on this: bills with one common
    // code are what its dialog lists.
    for (TObjectNode* n = f.StructRoot()->GetTopitem2(); n; n = n->GetNext2())
        if (n->Attrib == model::saBill)
            n->FData->Code = QStringLiteral("010101001");
}

TEST_F(PricingWindowTest, TheActionsSitOnThePopUpAndTheFunctionMenu) {
    TProjectChildwin* w = open(oneLibraryCode);
    ASSERT_TRUE(w);
    auto* tools = w->findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"));
    ASSERT_TRUE(tools);
    // Looks each action up by its object name and wants it in both places, so an action added to
    // just one of the two menus fails here with its name in the message.
    for (const char* name : {"actBudget_BillGroupPrice", "actBudget_RationGroupPrice", "actBillUnitPTUnitBill",
                             "actBudget_BillSetThePrice", "actBudget_MatchingConditions", "actBudget_BillAdjustOSPrice",
                             "actBudget_BatchConversion"}) {
        QAction* a = action(w, name);
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(w->lstBudgetNode->actions().contains(a)) << name;
        EXPECT_TRUE(tools->actions().contains(a)) << name;
    }
    EXPECT_EQ(action(w, "actBudget_BillGroupPrice")->shortcut(), QKeySequence(Qt::Key_F10));
    model::TSheetNode* page = w->ActiveSheetNode();
    TObjectNode* bill = page->Nodes(0);
    TObjectNode* ration = bill->Nodes(0);
    // One row per kind of focused node, with the enabled state expected for each tool. The single
    // flag quick covers three actions that must switch together.
    struct TCase {
        TObjectNode* focused;
        bool billGroup, rationGroup, unitBill, quick;
    };
    // A bill turns off only the norm item replacement; a norm item turns off only the three quick
    // actions. Group pricing and unit bill pricing stay enabled on both.
    for (const TCase& c : {TCase{bill, true, false, true, true}, TCase{ration, true, true, true, false}}) {
        w->FocusNode(c.focused);
        EXPECT_EQ(action(w, "actBudget_BillGroupPrice")->isEnabled(), c.billGroup);
        EXPECT_EQ(action(w, "actBudget_RationGroupPrice")->isEnabled(), c.rationGroup);
        EXPECT_EQ(action(w, "actBillUnitPTUnitBill")->isEnabled(), c.unitBill);
        EXPECT_EQ(action(w, "actBudget_BillSetThePrice")->isEnabled(), c.quick);
        EXPECT_EQ(action(w, "actBudget_MatchingConditions")->isEnabled(), c.quick);
        EXPECT_EQ(action(w, "actBudget_BillAdjustOSPrice")->isEnabled(), c.quick);
    }
}

TEST_F(PricingWindowTest, BillGroupPriceFromANormItemUsesItsBill) {
    TProjectChildwin* w = open(oneLibraryCode);
    ASSERT_TRUE(w);
    // Set before the tool runs, so the checks inside the dialog and after the run compare against
    // a known value.
    w->ProFile()->FileRule->HasAutoCalc = true;
    model::TSheetNode* page = w->ActiveSheetNode();
    TObjectNode* bill = page->Nodes(0);
    TObjectNode* target = page->Nodes(1);
    // Taken before the run, so the later comparison doesn't depend on what the tool does to the
    // source bill.
    const QString sourceCode = bill->Nodes(0)->View->GetCode();
    w->FocusNode(bill->Nodes(0));
    TObjectNode* focusedRow = bill->Nodes(0);
    int listed = 0;
    // The handler stands in for the user: it runs while the dialog is open, and the value it
    // returns is the dialog's result. It captures locals by reference, which works because the
    // action is triggered within their scope.
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TGroupBillPriceDlg*>(d);
        // The flags are held off while the tool runs.
        EXPECT_TRUE(w->ProFile()->FileRule->HasAutoCalc);
        // Only items with a parent are counted; top-level rows are headings of the groups, not
        // bills.
        for (QTreeWidgetItemIterator it(dlg->lstGroup); *it; ++it)
            listed += (*it)->parent() ? 1 : 0;
        dlg->chkSelectAll->click();
        // Ticked explicitly after the click on select all, so the target is chosen whichever way
        // that click left the rows.
        dlg->ItemOf(target)->setCheckState(0, Qt::Checked);
        return int(QDialog::Accepted);
    }});
    action(w, "actBudget_BillGroupPrice")->trigger();
    // The other three bills of the first unit and the four of the second.
    EXPECT_EQ(listed, 7);
    // Stops the test before Nodes(0) is read from a bill that received nothing.
    ASSERT_GE(target->NodeCount(), 1);
    EXPECT_EQ(target->Nodes(0)->View->GetCode(), sourceCode);
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(w->ProFile()->FileRule->HasAutoCalc);
    EXPECT_TRUE(w->ProFile()->FileCalcOption->ShowExchangeDlg);
    ASSERT_TRUE(w->FocusedNode());
    // Compares node pointers: focus must be back on the very norm item the tool was started from,
    // not on its bill.
    EXPECT_EQ(w->FocusedNode(), focusedRow);
    // Cancelled: nothing marked.
    w->SetModified(false);
    // The accepted run has already marked the project, so the flag had to be cleared first for
    // this check to mean anything.
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    action(w, "actBudget_BillGroupPrice")->trigger();
    EXPECT_FALSE(w->IsModified());
}

TEST_F(PricingWindowTest, RationReplacementRefocusesByTreeId) {
    TProjectChildwin* w = open([](documents::TProjectFile& f) {
        oneLibraryCode(f);
        model::TStructNode* u = f.StructRoot()->GetStructNodes(0);
        // The second bill's norm item takes the first one's code with the conversion mark.
        u->GetSheetNodes(0)->Nodes(1)->Nodes(0)->View->Code = u->GetSheetNodes(0)->Nodes(0)->Nodes(0)->View->Code +
                                                              QStringLiteral("换");
    });
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    TObjectNode* source = page->Nodes(0)->Nodes(0);
    TObjectNode* old = page->Nodes(1)->Nodes(0);
    // Copied now because the old node is replaced below; after the run its pointer is only
    // compared, never followed.
    const QString oldExpression = old->View->AmountExpression;
    w->FocusNode(old);
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TGroupRationPriceDlg*>(d);
        EXPECT_FALSE(dlg->ItemOf(old));  // the focused one is the source
        EXPECT_TRUE(dlg->ItemOf(source));
        return int(QDialog::Rejected);
    }});
    action(w, "actBudget_RationGroupPrice")->trigger();
    w->FocusNode(source);
    // Accepts without ticking anything, so the replacement relies on the rows the dialog has
    // selected when it opens.
    answerDialogs({[&](QDialog*) { return int(QDialog::Accepted); }});
    action(w, "actBudget_RationGroupPrice")->trigger();
    // Read again from the same position, since the replacement puts a new node there. It carries
    // the source's code but keeps the quantity expression of the node it replaced.
    TObjectNode* copy = page->Nodes(1)->Nodes(0);
    EXPECT_NE(copy, old);
    EXPECT_EQ(copy->View->GetCode(), source->View->GetCode());
    EXPECT_EQ(copy->View->AmountExpression, oldExpression);
    EXPECT_EQ(w->FocusedNode(), source);
    EXPECT_TRUE(w->IsModified());
}

TEST_F(PricingWindowTest, QuickReferenceUsesTheWindowsConditions) {
    // The second bill and the first bill of the second unit share a name no other bill has.
    TProjectChildwin* w = open([](documents::TProjectFile& f) {
        TObjectNode* target = f.StructRoot()->GetStructNodes(0)->GetSheetNodes(0)->Nodes(1);
        TObjectNode* source = f.StructRoot()->GetStructNodes(1)->GetSheetNodes(0)->Nodes(0);
        target->View->Name = source->View->Name = QStringLiteral("独有名称");
        // These three expressions feed the result checked at the end: a norm item of 1 under a
        // source bill of 100, and a target bill of 200.
        source->Nodes(0)->View->SetAmountExpression(QStringLiteral("1"));
        target->View->SetAmountExpression(QStringLiteral("200"));
        source->View->SetAmountExpression(QStringLiteral("100"));
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(w->MatchingConditions, (QStringList{"-1", "-1", "-1", "-1"}));
    model::TSheetNode* page = w->ActiveSheetNode();
    TObjectNode* target = page->Nodes(1);
    model::TStructNode* second = w->ProFile()->StructRoot()->GetStructNodes(1);
    // The second unit isn't the active page, so its sheets are loaded before its nodes are
    // reached.
    second->LoadAllSheetsByLazy();
    ASSERT_GE(second->GetSheetNodes(0)->NodeCount(), 1);
    TObjectNode* source = second->GetSheetNodes(0)->Nodes(0);
    w->FocusNode(target);
    answerDialogs({[](QDialog* d) {
        static_cast<TMatchingConditionsDlg*>(d)->chkCode->setChecked(false);
        return int(QDialog::Accepted);
    }});
    action(w, "actBudget_MatchingConditions")->trigger();
    // Unticking the code box turns the first entry from -1 to 0 and leaves the other three alone.
    // The window keeps the list, and the quick pricing below runs with it.
    EXPECT_EQ(w->MatchingConditions, (QStringList{"0", "-1", "-1", "-1"}));
    // One candidate: taken over without a dialog, its quantity 100 against the target's 200.
    answerDialogs({[](QDialog* d) {
        // Any dialog here is a failure; rejecting it lets the test go on instead of waiting for
        // input.
        ADD_FAILURE() << d->objectName().toStdString();
        return int(QDialog::Rejected);
    }});
    w->SetModified(false);
    action(w, "actBudget_BillSetThePrice")->trigger();
    ASSERT_GE(target->NodeCount(), 1);
    EXPECT_EQ(target->Nodes(0)->View->GetCode(), source->Nodes(0)->View->GetCode());
    // The source quantity over the target's is 100 / 200 = 0.5, and the norm item's expression 1
    // is divided by that, kept as text rather than worked out to 2.
    EXPECT_EQ(target->Nodes(0)->View->AmountExpression, QStringLiteral("1/0.5"));
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::tools::editing::test
