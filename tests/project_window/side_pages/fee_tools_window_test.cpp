// The fee page's "费率选择", "费率方案应用到其他专业" and "选中行费率应用到其他专业", the fee-code
// menu with and without "取费定额设置", and the cost grid's expression button, through the real
// window on the small project, the dialogs answered by the test.

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/selected_fee.h"
#include "documents/records/file_rule.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/fees/fee_page.h"
#include "tests/project_window/side_pages_fixture.h"
#include "tools/pricing/fees/copy_dynamic_data_dlg.h"
#include "tools/pricing/fees/edit_expression_dlg.h"
#include "tools/pricing/fees/selected_fee_value_dlg.h"
#include "tools/pricing/fees/set_dynamic_cell_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include <QToolButton>
#include <QHeaderView>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using documents::TDynamicData;

// Shared by the tests that run the tools through their window actions. Each test installs its own
// dialog answers, which stay in force until replaced or until the teardown here.
class FeeToolsWindowTest : public SidePagesTest {
protected:
    // The answers are lambdas that capture locals of the test body by reference, and those locals
    // are gone by now. They are removed before the base class tears down, so that a dialog opened
    // while the window closes cannot call into them.
    void TearDown() override {
        app::SetDialogAnswerer({});
        SidePagesTest::TearDown();
    }
    // Refreshes the states first, so that a caller's isEnabled reflects the current focus and page
    // and not an earlier refresh.
    QAction* action(TProjectChildwin* w, const char* name) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(name));
    }
};

TEST_F(FeeToolsWindowTest, TheSchemeChoiceFillsTheRatesAndTheDataGoesToOtherUnits) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w && showPage(w, 2));
    auto* data = dynamic_cast<TDynamicData*>(w->SelectedStructNode()->GetDynamicData());
    ASSERT_TRUE(data);
    // Pins the starting rate at 6; the 9.5 expected after the choice can then come from the chosen
    // scheme alone.
    ASSERT_EQ(data->CellByKey(QStringLiteral("2"), QStringLiteral("LR")), QStringLiteral("6"));

    // "费率选择": the second scheme (一类工程: LR of fee 2 is 9.5) chosen and confirmed.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TSelectedFeeValue*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // This dialog lists the first scheme too, so row 1 is 一类工程 and equals the stored
        // CurrentIndex. The combo on the fee page leaves the first scheme out and has the same one
        // at index 0.
        dlg->lstScheme->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    QAction* choose = action(w, "actDymanic_Selfee");
    ASSERT_TRUE(choose && choose->isEnabled());
    choose->trigger();
    EXPECT_EQ(data->SelectedFees->CurrentIndex, 1);
    EXPECT_EQ(data->CellByKey(QStringLiteral("2"), QStringLiteral("LR")), QStringLiteral("9.5"));
    EXPECT_TRUE(w->IsModified());

    // "费率方案应用到其他专业": a unit with data of its own, checked in the tree, gets a copy.
    model::TStructNode* unit = w->ProFile()->StructRoot()->GetStructNodes(1);
    // Gives the unit rates of its own. The pointer check below guards the rest of the test: if
    // both nodes shared one object, each copy would seem to succeed without anything having been
    // copied.
    unit->CreateDynamicData();
    auto* own = dynamic_cast<TDynamicData*>(unit->GetDynamicData());
    ASSERT_NE(own, data);
    QString caption;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<tools::pricing::TCopyDynamicDataToStructNodeDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        caption = d->windowTitle();
        dlg->lstStruct->SetPicked(unit, true);
        return int(QDialog::Accepted);
    });
    w->SetModified(false);
    // The source is the selected node's data, which already has the scheme chosen above, so 9.5
    // and not the original 6 has to arrive in the other unit.
    action(w, "actDynamic_Appto")->trigger();
    EXPECT_EQ(caption, QStringLiteral("取费定额拷贝到"));
    EXPECT_EQ(own->CellByKey(QStringLiteral("2"), QStringLiteral("LR")), QStringLiteral("9.5"));
    EXPECT_TRUE(w->IsModified());

    // "选中行费率应用到其他专业": only the focused row (fee 1) goes.
    own->SetCellByKey(QStringLiteral("1"), QStringLiteral("GF"), QStringLiteral("0"));
    // GF is now 0 for both fee numbers in the target. After the copy, 13 for number 1 shows that
    // the row was sent, and the 0 left for number 2 shows that the others were not.
    own->SetCellByKey(QStringLiteral("2"), QStringLiteral("GF"), QStringLiteral("0"));
    fees::TFeePage* page = w->pgFee();
    // Rows left selected from earlier steps could go along with the copy, so the selection is
    // emptied before the one row is focused.
    page->lstfeede->clearSelection();
    page->lstfeede->setCurrentCell(data->RowOfKey(QStringLiteral("1")), 2);
    QAction* rows = action(w, "actDynamic_CopyRowBySelect");
    ASSERT_TRUE(rows && rows->isEnabled());
    // No new answer is installed: the one from the step before still ticks the same unit as the
    // target.
    rows->trigger();
    EXPECT_EQ(own->CellByKey(QStringLiteral("1"), QStringLiteral("GF")), QStringLiteral("13"));
    EXPECT_EQ(own->CellByKey(QStringLiteral("2"), QStringLiteral("GF")), QStringLiteral("0"));
}

TEST_F(FeeToolsWindowTest, TheFeeCodeMenuAsksFirstOnlyWithTheOptionOn) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
    // The menu is rebuilt when the fee page refills: its item is looked up for each click.
    auto two = [pages] {
        pages->BuildFeeCodeMenu();
        // Entries are matched by the fee code kept in the action's data, not by their caption.
        for (QAction* a : pages->tbxsbmntmFeeCode->actions())
            if (a->data().toString() == QStringLiteral("2"))
                return a;
        // The cast gives this return the type QAction*, the same as the one in the loop; a lambda
        // with a deduced result needs them to agree.
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(two());
    model::TObjectNode* bill = w->ActiveSheetNode()->Nodes(0);
    // A menu click sets the code on the focused node, so the bill has to have the focus before the
    // first click.
    w->FocusNode(bill);
    documents::TFileRule& rule = *w->ProFile()->FileRule;
    auto* data = dynamic_cast<TDynamicData*>(w->SelectedStructNode()->GetDynamicData());
    ASSERT_TRUE(data);

    // On: the dialog opens on code 2; a cancel ends the click with nothing changed.
    rule.ShowFeeCodeDlg = true;
    int shown = 0;
    QString offered;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TSetDynaimcCellByCodeFeeDlg*>(d);
        if (dlg) {
            ++shown;
            offered = dlg->ChosenCode();
        }
        return int(QDialog::Rejected);
    });
    const QString before = bill->FeeCode;
    // The clicked code 2 is merely the dialog's starting choice. Nothing is written until it is
    // confirmed, so after the cancel the old code stays and no modified mark is set.
    pages->FeeCodeMenuItemClick(two());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(offered, QStringLiteral("2"));
    EXPECT_EQ(bill->FeeCode, before);
    EXPECT_FALSE(w->IsModified());

    // OK with fee 1 chosen, a rate edited and "不再弹出此窗口": code 1, the rate, the option off.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TSetDynaimcCellByCodeFeeDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        ++shown;
        // The fee number is switched before the rate is typed. The 8 therefore has to be stored
        // under number 1, although the dialog was opened from the entry for 2.
        dlg->cmbFeeCode->setCurrentIndex(dlg->cmbFeeCode->findText(QStringLiteral("1|建筑工程")));
        // The row is found by the rate's code in column 0, so the test does not rest on the order
        // of the rates; column 2 takes the new value.
        for (int r = 0; r < dlg->grdRates->rowCount(); ++r)
            if (dlg->grdRates->item(r, 0)->text() == QStringLiteral("LR"))
                dlg->grdRates->item(r, 2)->setText(QStringLiteral("8"));
        dlg->chkNotShowAgain->setChecked(true);
        return int(QDialog::Accepted);
    });
    pages->FeeCodeMenuItemClick(two());
    EXPECT_EQ(shown, 2);
    // The code chosen in the dialog replaces the clicked one: 2 was clicked and 1 is stored.
    EXPECT_EQ(bill->FeeCode, QStringLiteral("1"));
    EXPECT_EQ(data->CellByKey(QStringLiteral("1"), QStringLiteral("LR")), QStringLiteral("8"));
    EXPECT_FALSE(rule.ShowFeeCodeDlg);
    EXPECT_TRUE(w->IsModified());

    // Off: the code is set straight away.
    pages->FeeCodeMenuItemClick(two());
    // The counter stays at 2 because no dialog came up, and the clicked code 2 is now stored as it
    // is.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(bill->FeeCode, QStringLiteral("2"));
}

TEST_F(FeeToolsWindowTest, TheCostGridsExpressionButtonStoresTheEditedFormula) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w && showPage(w, 16));
    cost_tables::TCostTablePage* page = w->pgCostTable();
    documents::TCostTable* t = page->FocusedTable();
    ASSERT_TRUE(t && t->RowCount() > 0);
    model::TColumn* a = t->Columns().GetColumns(2);
    ASSERT_TRUE(a);
    a->fColumnStyle = model::csExpression;
    // The column's style was changed in the table behind the page's back. The tree has to be
    // loaded again before the cell offers the expression editor, and rows are fetched after that,
    // since a reload builds them anew.
    page->LoadCostTableToTreeList(t);
    QTreeWidgetItem* row = page->lstCostTable->topLevelItem(0);
    page->lstCostTable->setCurrentItem(row, 2);
    page->lstCostTable->editItem(row, 2);
    // The line edit exists while the cell is being edited, so it can be looked up by its object
    // name only after editItem.
    auto* editor = page->lstCostTable->findChild<QLineEdit*>(QStringLiteral("edtCostExpression"));
    ASSERT_TRUE(editor);
    QAction* button = editor->findChild<QAction*>(QStringLiteral("btnCostExpression"));
    ASSERT_TRUE(button);
    bool costMode = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TEditExpressionDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The tab at index 3 tells the cost table's use of the editor from the fee item's.
        costMode = dlg->pgcVars->isTabVisible(3);
        dlg->mmoExpression->setPlainText(QStringLiteral(" 1+2 "));
        return int(QDialog::Accepted);
    });
    w->SetModified(false);
    button->trigger();
    EXPECT_TRUE(costMode);
    // The blanks around the typed formula are cut off. Tree column 2 maps to the first entry of
    // fValues, so the two indexes differ by two.
    EXPECT_EQ(t->Items(0)->fValues[0], QStringLiteral("1+2"));
    EXPECT_EQ(row->text(2), QStringLiteral("1+2"));
    EXPECT_TRUE(w->IsModified());
}


// The cell's expression button is seen (its picture is built into the program), and the
// editor it opens shows the captions of its lists whole.
TEST_F(FeeToolsWindowTest, TheCostGridsExpressionButtonShowsItsPictureAndTheListsTheirCaptions) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w && showPage(w, 16));
    cost_tables::TCostTablePage* page = w->pgCostTable();
    documents::TCostTable* t = page->FocusedTable();
    ASSERT_TRUE(t && t->RowCount() > 0);
    t->Columns().GetColumns(2)->fColumnStyle = model::csExpression;
    page->LoadCostTableToTreeList(t);
    // Here sizes are measured, and a widget gets its real geometry once it is shown and laid out.
    w->show();
    QTreeWidgetItem* row = page->lstCostTable->topLevelItem(0);
    page->lstCostTable->setCurrentItem(row, 2);
    page->lstCostTable->editItem(row, 2);
    auto* editor = page->lstCostTable->findChild<QLineEdit*>(QStringLiteral("edtCostExpression"));
    ASSERT_TRUE(editor);
    QAction* button = editor->findChild<QAction*>(QStringLiteral("btnCostExpression"));
    ASSERT_TRUE(button);
    ASSERT_FALSE(button->icon().isNull());
    // An icon made from a file name is not null even when the file cannot be found. Asking for a
    // pixmap shows that the picture really loads.
    EXPECT_FALSE(button->icon().pixmap(16, 16).isNull());
    QToolButton* shown = nullptr;
    // Qt shows an action of a line edit through an inner tool button. That button is reached by
    // its default action, as it has no name to look for here.
    for (QToolButton* b : editor->findChildren<QToolButton*>())
        if (b->defaultAction() == button)
            shown = b;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisibleTo(editor));
    EXPECT_GT(shown->width(), 0);

    int captionWidth = 0;
    int columnWidth = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TEditExpressionDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        QHeaderView* header = dlg->grdConst->horizontalHeader();
        // Measured inside the answer, while the dialog and its header exist. The header's own font
        // is used, since another font would give another width.
        captionWidth = header->fontMetrics().horizontalAdvance(dlg->grdConst->horizontalHeaderItem(0)->text());
        columnWidth = dlg->grdConst->columnWidth(0);
        // Rejected in either case, so looking at the editor leaves the cell's formula alone.
        return int(QDialog::Rejected);
    });
    button->trigger();
    // Keeps the next check from passing on a caption with no text; the column must then be
    // strictly wider, which leaves room beside the letters.
    EXPECT_GT(captionWidth, 0);
    EXPECT_GT(columnWidth, captionWidth);
    w->hide();
}

}  // namespace
}  // namespace qv::project_window::test
