// The machine-shift cost panel: its cell rules and batch edit over real resource nodes, and the
// real resource library window's tab "机械台班费用计算" with the library's script evaluated.

#include "app/grid/budget_tree_list.h"
#include "documents/files/basic_file.h"
#include "documents/files/version.h"
#include "libraries/tools/machine_shift.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/tools/machine_shift_panel.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/jx_detail_item.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TJXDetailItem;
using model::TObjectNode;

// Works on TJXDetailItem, the calculation attached to a resource row, at two levels. The first
// fixture builds rows in memory and calls the cell, create, delete and batch functions directly.
// The second saves a library to a file, opens it in the library window and reaches the same data
// through menu actions and the panel's cells. Both read results back with JxDetailOf, which gives
// null while a row has no calculation. The window tests call UpdateActions before they read
// whether an action is enabled.
class MachineShiftTest : public ::testing::Test {
protected:
    // Members are constructed in this order and destroyed in reverse, so classes exists before lib
    // builds anything and outlives it.
    test::TLibraryClasses classes;
    test::TLibraryBuilder lib{model::ftBasic};
};

TEST_F(MachineShiftTest, ANewCalculationShowsItsStartingValues) {
    TJXDetailItem d;
    const struct {
        char letter;
        const char* shown;
    } cases[] = {{'A', "0"}, {'B', "0"}, {'C', "0"}, {'D', "0"},   {'V', "0"}, {'H', "10"},
                 {'I', "8"}, {'J', "8"}, {'K', "0"}, {'L', "3"},   {'M', "0"}, {'N', "0"},
                 {'O', "1"}, {'P', "0"}, {'Q', "2.6"}, {'R', "0"}, {'S', "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(JxValueText(d, c.letter), QString::fromUtf8(c.shown)) << c.letter;
    // The grid's layout: pair 2 holds H to N, rows 5 and 6 of pairs 1 and 3 hold nothing.
    EXPECT_EQ(JxLetterAt(1, 6), 'N');
    // The arguments are pair and row, both counted from 0. Pair 2 starts at O, so its row 3 is R.
    // A cell that holds nothing gives the letter 0.
    EXPECT_EQ(JxLetterAt(2, 3), 'R');
    EXPECT_EQ(JxLetterAt(0, 5), 0);
    EXPECT_EQ(JxCaption('I'), QStringLiteral("I  折旧年下限"));
}

// ApplyJxValue returns whether the stored value changed, not whether the text was a readable
// number.
TEST_F(MachineShiftTest, TypedValuesFollowTheirTypesAndJFollowsMAndN) {
    TJXDetailItem d;
    EXPECT_TRUE(ApplyJxValue(d, 'M', QStringLiteral("250")));
    EXPECT_TRUE(ApplyJxValue(d, 'N', QStringLiteral("200")));
    EXPECT_EQ(d.J, 0.8);  // 200 / 250
    // A zero M gives J = 0 instead of a division by zero.
    EXPECT_TRUE(ApplyJxValue(d, 'M', QStringLiteral("0")));
    EXPECT_EQ(d.J, 0);
    EXPECT_TRUE(ApplyJxValue(d, 'K', QStringLiteral("12.5")));
    // A difference of 0.000000001 counts as no change, so the call reports false.
    EXPECT_FALSE(ApplyJxValue(d, 'K', QStringLiteral("12.500000001")));
    // Unreadable text is stored as 0. The call still returns true because K goes from 12.5 to 0.
    EXPECT_TRUE(ApplyJxValue(d, 'K', QStringLiteral("abc")));
    EXPECT_EQ(d.K, 0);
    EXPECT_FALSE(ApplyJxValue(d, 'H', QStringLiteral("10")));
    EXPECT_TRUE(ApplyJxValue(d, 'H', QStringLiteral("x")));
    EXPECT_EQ(d.H, 0);
    // 0 is what JxLetterAt gives for an empty cell, so typing into such a cell is refused.
    EXPECT_FALSE(ApplyJxValue(d, 0, QStringLiteral("5")));
}

TEST_F(MachineShiftTest, CreatingSkipsDivisionsAndKeepsExistingCalculations) {
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("机械"));
    TObjectNode* a = lib.AddLine(page, model::saJX, QStringLiteral("J1"), QStringLiteral("挖掘机"));
    TObjectNode* part = lib.AddLine(page, model::saPart, QString(), QStringLiteral("分部"));
    TObjectNode* b = lib.AddLine(page, model::saJX, QStringLiteral("J2"), QStringLiteral("推土机"));
    // The result counts the calculations created: two for three nodes, since the division row is
    // passed over.
    EXPECT_EQ(CreateJxDetails({a, part, b}), 2);
    ASSERT_TRUE(JxDetailOf(a) && JxDetailOf(b));
    // 99 marks this calculation. A second create that replaced it would bring K back to its
    // starting 0.
    JxDetailOf(a)->K = 99;
    CreateJxDetails({a});
    EXPECT_EQ(JxDetailOf(a)->K, 99);
    EXPECT_EQ(DeleteJxDetails({a}), 1);
    EXPECT_FALSE(JxDetailOf(a));
}

TEST_F(MachineShiftTest, TheBatchStepsRunInOrder) {
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("机械"));
    TObjectNode* a = lib.AddLine(page, model::saJX, QStringLiteral("J1"), QStringLiteral("挖掘机"));
    TObjectNode* none = lib.AddLine(page, model::saJX, QStringLiteral("J2"), QStringLiteral("无计算"));
    CreateJxDetails({a});
    TJXDetailItem* d = JxDetailOf(a);
    // A is set by hand to a value the batch edit must leave alone, which shows that it does not
    // run the calculation.
    d->A = 7;
    TJxBatchEdit edit;
    edit.SetBudgetPrice = true;
    edit.BudgetPrice = QStringLiteral("100");
    edit.ScaleBudgetPrice = true;
    edit.BudgetPriceRate = QStringLiteral("1.1");
    edit.SetK = true;
    // The edit's K field is aimed at the calculation's Q, not at its K, which BudgetPrice sets.
    edit.K = QStringLiteral("无");  // no number: Q stays
    edit.YearsUpper = true;
    edit.YearsLower = true;  // the later step wins
    // Only rows that have a calculation are edited and counted. The row without one is skipped and
    // gets none.
    EXPECT_EQ(ApplyJxBatchEdit({a, none}, edit), 1);
    // The price is set first and scaled afterwards: 100 * 1.1 = 110. In the opposite order the
    // starting 0 would be scaled and K would end at 100.
    EXPECT_DOUBLE_EQ(d->K, 110);
    EXPECT_EQ(d->Q, 2.6);
    EXPECT_EQ(d->J, 8);  // I
    EXPECT_EQ(d->A, 7);  // nothing is recalculated
    // Resetting the edit switches off the steps of the first run. Otherwise the price would be set
    // to 100 again and the years steps would run too.
    edit = {};
    edit.ScaleBudgetPrice = true;
    edit.BudgetPriceRate = QStringLiteral("x");  // counts 1
    edit.SetYears = true;
    edit.Years = QStringLiteral("6.5");
    ApplyJxBatchEdit({a}, edit);
    EXPECT_DOUBLE_EQ(d->K, 110);
    EXPECT_EQ(d->J, 6.5);
}

class MachineShiftWindowTest : public test::LibraryWindowFixture {
protected:
    // The base SetUp has to run first, since tmp, routines and host are used below. The library is
    // saved and reopened, so machine points into the window's own document and not into the local
    // builder's tree. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        test::TLibraryBuilder lib(model::ftBasic);
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("机械"));
        lib.AddLine(page, model::saJX, QStringLiteral("J1"), QStringLiteral("挖掘机"), QStringLiteral("台班"), 800);
        lib.AddLine(page, model::saPart, QString(), QStringLiteral("分部"));
        const QString path = tmp.filePath(QStringLiteral("机械库.cls"));
        ASSERT_TRUE(lib.SaveDocument(path));
        ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
        w = dynamic_cast<TBasicDataChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w);
        machine = w->CurrentPage()->Nodes(0);
    }
    // Searches the menus directly under owner and one level of submenus, and returns null when no
    // action has that object name.
    QAction* menuAction(QWidget* owner, const char* name) const {
        for (QMenu* m : owner->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            for (QAction* a : m->actions()) {
                if (a->objectName() == QLatin1String(name))
                    return a;
                for (QAction* s : a->menu() ? a->menu()->actions() : QList<QAction*>())
                    if (s->objectName() == QLatin1String(name))
                        return s;
            }
        return nullptr;
    }
    // Focuses the row and then selects it. The Select flag adds to the selection without clearing
    // it, so rows selected earlier stay selected.
    void select(TObjectNode* n) {
        w->lstBasicList->SetFocusedNode(w->Rows().FindRow(n));
        w->lstBasicList->selectionModel()->select(
            w->lstBasicList->IndexOf(w->Rows().FindRow(n), w->lstBasicList->Column(0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    TBasicDataChildwin* w = nullptr;
    TObjectNode* machine = nullptr;
};

TEST_F(MachineShiftWindowTest, TheTabEditsAndTheScriptComputesWithTheLibrarysRate) {
    EXPECT_EQ(w->pgcDetail->tabText(w->pgcDetail->indexOf(w->JxPanel)), QStringLiteral("机械台班费用计算"));
    EXPECT_TRUE(w->pgcDetail->isTabEnabled(w->pgcDetail->indexOf(w->JxPanel)));
    TJxDetailPanel* panel = w->JxPanel;
    // The rate shown for a library whose rate was never set by the test.
    EXPECT_EQ(panel->edtNzhxz->text(), QStringLiteral("0.0586"));
    select(machine);
    w->UpdateActions();
    QAction* calc = menuAction(panel->lstJxDetail, "actJxDetail_Calc");
    ASSERT_TRUE(calc);
    EXPECT_FALSE(calc->isEnabled());  // no calculation yet
    // The reply to the confirmation has to be set before the action is triggered.
    answer = true;
    menuAction(w->lstBasicList, "actBasic_AddJxDetial")->trigger();
    ASSERT_TRUE(JxDetailOf(machine));
    // The values of pair p are in column 2p + 1, so H, at row 0 of pair 1, is item(0, 3). EditCell
    // takes row and column in the same way.
    EXPECT_EQ(panel->lstJxDetail->item(0, 3)->text(), QStringLiteral("10"));  // H
    // Pair 2: K (row 3), M (row 5), N (row 6); pair 1 row 5 holds nothing.
    panel->EditCell(3, 3, QStringLiteral("10000"));
    panel->EditCell(5, 3, QStringLiteral("250"));
    panel->EditCell(6, 3, QStringLiteral("2000"));
    EXPECT_EQ(panel->lstJxDetail->item(2, 3)->text(), QStringLiteral("8"));  // J = 2000 / 250
    // No letter belongs to this cell, so the typed text is dropped and the cell stays empty.
    panel->EditCell(5, 1, QStringLiteral("5"));
    EXPECT_EQ(panel->lstJxDetail->item(5, 1)->text(), QString());
    panel->EditCell(4, 1, QStringLiteral("9"));  // V, which an unreadable line zeroes
    panel->edtNzhxz->setText(QStringLiteral("0.05"));
    // The script mixes usable lines with ones that must not stop the run: a name with no cell, a
    // lower-case d that still sets D, a broken expression, a line without a name and one without
    // an expression.
    panel->mmoJxScript->setPlainText(QStringLiteral(
        "A=K*(1-L/100)/N\nX=1\nB=年折现率*1000\nd=2\nH=2.5\nS=3.5\nO=3.49\nV=K+*2\n=5\nC="));
    auto* file = dynamic_cast<documents::TBasicFile*>(w->File());
    ASSERT_TRUE(file);
    // Both edits reach the file as soon as the text changes. The script is kept as lines, ten
    // here, with the faulty ones included.
    EXPECT_EQ(file->DiscountRate, 0.05);
    EXPECT_EQ(file->JxScript.size(), 10);
    w->UpdateActions();
    ASSERT_TRUE(calc->isEnabled());
    calc->trigger();
    const TJXDetailItem* d = JxDetailOf(machine);
    EXPECT_DOUBLE_EQ(d->A, 10000 * (1 - 3 / 100.0) / 2000);  // 4.85
    // The name 年折現率 in the script takes the library's rate: 0.05 * 1000 = 50.
    EXPECT_DOUBLE_EQ(d->B, 50);
    EXPECT_EQ(d->D, 2);
    // H, S and O take whole numbers: 2.5 gives 2, 3.5 gives 4 and 3.49 gives 3.
    EXPECT_EQ(d->H, 2);  // halves go to the even neighbour
    EXPECT_EQ(d->S, 4);
    EXPECT_EQ(d->O, 3);
    EXPECT_EQ(d->V, 0);
    EXPECT_EQ(d->C, 0);
    EXPECT_EQ(panel->lstJxDetail->item(0, 1)->text(), QStringLiteral("4.85"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(MachineShiftWindowTest, BatchEditNeedsASelectionAndReadOnlyStopsTheTools) {
    w->lstBasicList->clearSelection();
    // The selection is cleared again after focusing, so the row is focused but not selected,
    // whatever focusing does to the selection. The batch edit goes by selected rows, so focus
    // alone brings up the message.
    w->lstBasicList->SetFocusedNode(w->Rows().FindRow(machine));
    w->lstBasicList->clearSelection();
    w->UpdateActions();
    menuAction(w->lstBasicList, "actBasic_BatcUpdateJxDetail")->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("请选择内容")));
    select(machine);
    answer = true;
    menuAction(w->lstBasicList, "actBasic_AddJxDetial")->trigger();
    // Fills in the batch dialog in place of a user. A dialog of another type is rejected, so it
    // cannot pass unnoticed as accepted.
    app::SetDialogAnswerer([](QDialog* shown) -> int {
        auto* dlg = qobject_cast<TBatcUpdateJxDetailDlg*>(shown);
        if (!dlg)
            return QDialog::Rejected;
        dlg->chkBudgetPrice->setChecked(true);
        dlg->edtBudgetPrice->setText(QStringLiteral("100"));
        dlg->chkBudgetRate->setChecked(true);
        dlg->edtBudgetPriceRate->setText(QStringLiteral("1.1"));
        return QDialog::Accepted;
    });
    w->UpdateActions();
    menuAction(w->lstBasicList, "actBasic_BatcUpdateJxDetail")->trigger();
    EXPECT_DOUBLE_EQ(JxDetailOf(machine)->K, 110);
    // The panel shows the new K at once, without the row being focused again.
    EXPECT_EQ(w->JxPanel->lstJxDetail->item(3, 3)->text(), QStringLiteral("110"));
    // StatusMod = 1 makes the document read-only. The actions follow at the next UpdateActions,
    // and calculating is disabled although the row has a calculation.
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    for (const char* name : {"actBasic_AddJxDetial", "actBasic_DelJxDetial", "actBasic_BatcUpdateJxDetail"})
        EXPECT_FALSE(menuAction(w->lstBasicList, name)->isEnabled()) << name;
    EXPECT_FALSE(menuAction(w->JxPanel->lstJxDetail, "actJxDetail_Calc")->isEnabled());
}

}  // namespace
}  // namespace qv::libraries
