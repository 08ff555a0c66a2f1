// The editing tools as the real project window opens them: "项目结构设置", "块系数调整",
// "插入/编辑暂估", "脚本项目..." and the conversion window after a norm item.

#include "model/core/model_document.h"
#include "tests/tools/editing/window_fixture.h"
#include "tools/editing/bills/add_script_node_dlg.h"
#include "tools/editing/bills/add_temp_node_dlg.h"
#include "tools/editing/bills/block_exchange_dlg.h"
#include "tools/editing/conversions/exchange_calc_dlg.h"
#include "tools/editing/structure/pro_struct_edit.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using WindowLaunchersTest = ProjectWindowTest;

// The dialog's answer is registered before the action is triggered, because the lambda has to
// drive the dialog while it is open. It adds a node and accepts, and the checks then read the
// window's own tree, not the dialog's, so they show that the change reached the project.
TEST_F(WindowLaunchersTest, StructureSettingsChangesTheTreeAndMarksTheDocument) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    QAction* manage = action(w, "actStructTree_Manage");
    ASSERT_TRUE(manage->isEnabled());
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TProStructEditDlg*>(d);
        // The first child of the root is focused first, so the new node goes under it. That is why
        // the window's tree must later show one child below the first child of its single top
        // item.
        dlg->FocusNode(static_cast<TStructNode*>(dlg->Edit().Root()->Nodes(0)));
        dlg->actNewZY->trigger();
        dlg->accept();
        return d->result();
    }});
    manage->trigger();
    EXPECT_TRUE(w->IsModified());
    ASSERT_EQ(w->tvStructTree->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvStructTree->topLevelItem(0)->child(0)->childCount(), 1);
    ASSERT_TRUE(w->SelectedStructNode());
}

// Quantity 10 is entered first and the coefficient 1.5 is applied through the dialog, limited to
// bill amounts by the check box and to the shown unit by the radio button.
TEST_F(WindowLaunchersTest, BlockCoefficientsOverTheShownUnit) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    ASSERT_TRUE(w->EditCell(bill, 11, QStringLiteral("10")));
    w->ProcessQueued();
    w->FocusNode(bill);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBlockExchangeDlg*>(d);
        dlg->billAmount->setChecked(true);
        dlg->rbCurStruct->setChecked(true);
        dlg->edtbill->setText(QStringLiteral("1.5"));
        return int(QDialog::Accepted);
    }});
    QAction* block = action(w, "actBudget_BlockExchange");
    ASSERT_TRUE(block->isEnabled());
    block->trigger();
    // The bill is fetched from the sheet again after the action, so the checks do not rely on the
    // earlier pointer still being the node in the tree.
    bill = sheet->Nodes(0);
    // The old expression is kept in brackets and the factor is appended, not folded into a number:
    // "10" becomes "(10)*1.5", which evaluates to 15. The brackets keep a sum such as 4+6
    // multiplied as a whole.
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("(10)*1.5"));
    EXPECT_DOUBLE_EQ(bill->View->GetAmount(), 15);
    EXPECT_TRUE(w->IsModified());
    // The auto-calculation flag is back.
    EXPECT_TRUE(w->ProFile()->FileRule->HasAutoCalc);
    FreeBlockExchangeDlg();
}

// Both tools work from the same blank row and put their item directly before it. The blank row
// stays in place, so its previous sibling is the newest item after each run.
TEST_F(WindowLaunchersTest, ProvisionalAndScriptItemsOnTheBlankRow) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    // "添加行" on a bill gives a blank row beside it.
    w->FocusNode(sheet->Nodes(0));
    w->actBudget_AddNodeExecute();
    // The flag is cleared once the blank row exists, so the later check for a modified document
    // answers for the provisional item and not for the added row.
    w->SetModified(false);
    TObjectNode* blank = sheet->GetLastChild2();
    ASSERT_TRUE(blank);
    ASSERT_EQ(blank->Attrib, model::saBlank);
    w->FocusNode(blank);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TAddTempNodeDlg*>(d);
        dlg->SetKind(tkRation);
        dlg->cbbCode->setCurrentText(QStringLiteral("估1"));
        dlg->edtRgf->setText(QStringLiteral("3"));
        return int(QDialog::Accepted);
    }});
    QAction* temp = action(w, "actBudget_AddTemp");
    ASSERT_TRUE(temp->isEnabled());
    temp->trigger();
    TObjectNode* added = blank->GetPrevSibling2();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->View->GetCode(), QStringLiteral("估1"));
    EXPECT_EQ(added->Origin, model::OtTemp);
    EXPECT_TRUE(w->IsModified());

    // The blank row is focused again so the script tool starts from the same place as the first
    // one. Its item then lies between the provisional item and the blank row.
    w->FocusNode(blank);
    answerDialogs({[](QDialog* d) {
        static_cast<TAddScriptNodeDlg*>(d)->edtCode->setText(QStringLiteral("JB1"));
        return int(QDialog::Accepted);
    }});
    QAction* script = action(w, "actBudget_AddScriptNode");
    ASSERT_TRUE(script->isEnabled());
    script->trigger();
    TObjectNode* scripted = blank->GetPrevSibling2();
    ASSERT_TRUE(scripted);
    EXPECT_TRUE(scripted->HasScriptCalc());
    EXPECT_EQ(scripted->View->GetCode(), QStringLiteral("JB1"));
}

// The conversion item is added before the project is saved, so it reaches the window through the
// file, and the count of 1 proves that it survived saving and opening.
TEST_F(WindowLaunchersTest, ConversionWindowAppliesOrRestores) {
    TProjectChildwin* w = open([](documents::TProjectFile& f) {
        TObjectNode* ration = f.StructRoot()->GetStructNodes(0)->GetSheetNodes(0)->Nodes(0)->Nodes(0);
        ration->ExData->AddExChangeItem()->Title = QStringLiteral("人工乘系数");
    });
    ASSERT_TRUE(w);
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    ASSERT_EQ(ration->ExData->ItemCount(), 1);
    // Checked, then cancelled: the saved data come back.
    answerDialogs({[](QDialog* d) {
        static_cast<TExchangeCalcDlg*>(d)->chklstExChangeItem->item(0)->setCheckState(Qt::Checked);
        return int(QDialog::Rejected);
    }});
    w->ShowExchangeWindow(ration);
    // The tick was set in the dialog, yet neither the item nor the modified flag may show it after
    // a rejected dialog.
    EXPECT_FALSE(ration->ExData->Items(0)->Selected);
    EXPECT_FALSE(w->IsModified());
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TExchangeCalcDlg*>(d);
        dlg->chklstExChangeItem->item(0)->setCheckState(Qt::Checked);
        // Here the button itself closes the dialog, and the lambda passes on the result that the
        // click left behind. The first run returned Rejected without pressing anything.
        dlg->btn3->click();
        return d->result();
    }});
    w->ShowExchangeWindow(ration);
    EXPECT_TRUE(ration->ExData->Items(0)->Selected);
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::tools::editing::test
