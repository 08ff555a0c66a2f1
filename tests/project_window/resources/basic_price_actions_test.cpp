// The price, owner-supply, tax and bulk-material steps of the resource summary page over a
// real project, and their actions on the page of the real window.

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/basic_rows.h"
#include "app/grid/tree_list_rows.h"
#include "project_window/resources/prices/basic_price_actions.h"
#include "project_window/resources/prices/basic_price_rules.h"
#include "tests/project_window/basic_list_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/editing/resources/summary/batch_check_flags.h"
#include "tools/editing/resources/summary/batch_check_flags_dlg.h"
#include "tools/pricing/adjust/set_material_tax_dlg.h"
#include "tools/pricing/adjust/set_tax_rate_dlg.h"
#include "tools/pricing/adjust/tax_rate_adjust_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TBasicItem;
using model::TBasicList;

using test::lineOf;

// Adds four known lines of the unit's summary to the base fixture. The tests change these lines
// directly and then often look up the line with the same code in the root's summary, to see that
// the whole project followed.
class BasicPriceRulesTest : public test::BasicListTest {
protected:
    // The base set-up comes first because it provides the list searched here. A failed assertion
    // in SetUp keeps the test body from running, so the tests can use the four pointers without
    // checking them.
    void SetUp() override {
        BasicListTest::SetUp();
        labour = lineOf(list, QStringLiteral("R00001"));
        c1 = lineOf(list, QStringLiteral("C0111"));
        c2 = lineOf(list, QStringLiteral("C0112"));
        c3 = lineOf(list, QStringLiteral("C0121"));
        ASSERT_TRUE(labour && c1 && c2 && c3);
    }
    TBasicItem *labour = nullptr, *c1 = nullptr, *c2 = nullptr, *c3 = nullptr;
};

TEST_F(BasicPriceRulesTest, OwnerSupplyInvertedOnAMixedSelection) {
    // Only c1 starts as fully owner-supplied. The toggle must therefore go by each line's own
    // flag: c1 is switched off while c2 and c3 are switched on. Setting one common value for the
    // selection would fail on one side or the other.
    c1->SetAllJG(true);
    c1->SetJGAmount(c1->Amount);
    // With an amount of 0 the later comparison of JGAmount with Amount would hold even if the
    // toggle had copied nothing.
    ASSERT_GT(c2->Amount, 0);
    EXPECT_EQ(ToggleOwnerSupply({c1, c2, c3}), 3);
    EXPECT_FALSE(c1->AllJG);
    EXPECT_DOUBLE_EQ(c1->JGAmount, 0);
    for (TBasicItem* I : {c2, c3}) {
        EXPECT_TRUE(I->AllJG) << I->Code.toStdString();
        EXPECT_DOUBLE_EQ(I->JGAmount, I->Amount) << I->Code.toStdString();
    }
    // The owner-supplied part is priced into the line's totals.
    EXPECT_NEAR(c2->B_dj, c2->Amount * c2->RealPrice, 1e-9);
    // The whole project's line of the same resource follows.
    TBasicItem* whole = lineOf(model::SummaryOf(file.StructRoot()), QStringLiteral("C0112"));
    // lineOf may find nothing, so the pointer is asserted before it is read.
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->AllJG);
}

TEST_F(BasicPriceRulesTest, BulkMaterialFactorFromTheConversionTable) {
    // A rate reads as source unit, target unit, factor. This one fits the request from kg to T
    // directly, although both units differ from it in case.
    const app::TUnitExchangeRate kgToT{QStringLiteral("KG"), QStringLiteral("t"), 0.001};
    const app::TUnitExchangeRate tToKg{QStringLiteral("t"), QStringLiteral("kg"), 1000};
    const app::TUnitExchangeRate m3ToT{QStringLiteral("m3"), QStringLiteral("t"), 2.4};
    // The cases ask for kg to T. A record in that direction gives its factor as it stands, and one
    // in the other direction gives the reciprocal, so 1000 becomes 0.001. The first usable record
    // in list order wins. A reverse factor of 0 has no reciprocal and is passed over, which leaves
    // the default of 1.
    struct Case {
        const char* what;
        QList<app::TUnitExchangeRate> rates;
        double factor;
    } cases[] = {
        {"kilogram to tonne, units without case", {m3ToT, kgToT}, 0.001},
        {"only the reverse record", {tToKg}, 1.0 / 1000},
        {"the first fitting record holds", {tToKg, kgToT}, 1.0 / 1000},
        {"no record", {m3ToT}, 1},
        {"a reverse factor of 0 does not fit", {{QStringLiteral("t"), QStringLiteral("kg"), 0}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(BulkMaterialFactor(c.rates, QStringLiteral("kg"), QStringLiteral("T")), c.factor) << c.what;

    // "设置大材号(整体)": the code and the factor on every chosen line, the whole project in step.
    c1->Units = c2->Units = QStringLiteral("kg");
    // The bulk material is measured in t and the lines in kg. The only rate offered runs from t to
    // kg with 1000, so each line must get the reciprocal, 0.001.
    const documents::TdcItem steel{QStringLiteral("DC01"), QStringLiteral("t"), 0, false};
    // The return value counts the lines that were set, and the list passed last is the unit's own
    // summary. The root's summary isn't passed, yet its C0111 line must carry the code afterwards.
    EXPECT_EQ(SetBulkMaterialCode({c1, c2}, steel, {tToKg}, list), 2);
    for (TBasicItem* I : {c1, c2}) {
        EXPECT_EQ(I->dcCode, QStringLiteral("DC01"));
        EXPECT_DOUBLE_EQ(I->dcxs, 1.0 / 1000);
    }
    EXPECT_EQ(lineOf(model::SummaryOf(file.StructRoot()), QStringLiteral("C0111"))->dcCode, QStringLiteral("DC01"));
}

TEST_F(BasicPriceRulesTest, BulkMaterialCodeTypedInTheGrid) {
    // The two entries differ in unit, which decides the factor for a line in kg: DC01 in t needs
    // the rate of 0.001, while DC02 is already in kg and gives 1. A code that the table lacks also
    // gives 1.
    const std::vector<documents::TdcItem> table = {{QStringLiteral("DC01"), QStringLiteral("t"), 0, false},
                                                   {QStringLiteral("DC02"), QStringLiteral("kg"), 0, false}};
    const QList<app::TUnitExchangeRate> rates = {{QStringLiteral("kg"), QStringLiteral("t"), 0.001}};
    c1->Units = QStringLiteral("kg");
    c1->dcCode = QStringLiteral("DC02");
    // A factor that no case yields, so a value left untouched can be told from one computed again.
    c1->dcxs = 5;
    // The same code in other letters is no change.
    EXPECT_FALSE(BulkMaterialCodeChange(*c1, QStringLiteral("dc02"), table, rates));
    EXPECT_DOUBLE_EQ(c1->dcxs, 5);
    struct Case {
        const char* text;
        double factor;
    } cases[] = {{"dc01", 0.001}, {"DC02", 1}, {"无此号", 1}};
    // Code and factor are put back before each case. Otherwise the factor of the previous case
    // could pass for the result of this one.
    for (const Case& c : cases) {
        c1->dcCode = QStringLiteral("OLD");
        c1->dcxs = 5;
        EXPECT_TRUE(BulkMaterialCodeChange(*c1, QString::fromUtf8(c.text), table, rates)) << c.text;
        EXPECT_DOUBLE_EQ(c1->dcxs, c.factor) << c.text;
        EXPECT_EQ(c1->dcCode, QStringLiteral("OLD"));  // stored by the cell's commit
    }
    // Through the cell's commit on the whole project, where the cell opens.
    file.DcItems = table;
    // Column 21 is edited on the root's line here, so the context is built for the root as well,
    // and the unit's c1 plays no part in this half.
    TBasicItem* whole = lineOf(model::SummaryOf(file.StructRoot()), QStringLiteral("C0111"));
    ASSERT_TRUE(whole);
    whole->Units = QStringLiteral("kg");
    whole->dcxs = 5;
    const TBasicEditContext c = context(file.StructRoot());
    ASSERT_TRUE(AllowBasicCellEdit(c, whole, 21));
    // Unlike BulkMaterialCodeChange, which only works out the factor, the commit also stores the
    // code. DC02 has the line's own unit, so the factor goes from 5 to 1.
    EXPECT_TRUE(CommitBasicCell(c, whole, 21, QStringLiteral("DC02")).Changed);
    EXPECT_EQ(whole->dcCode, QStringLiteral("DC02"));
    EXPECT_DOUBLE_EQ(whole->dcxs, 1);
}

TEST_F(BasicPriceRulesTest, TaxRateGivesTheTaxInclusivePrice) {
    // Market prices are the base of the calculation: at 9 percent, 100 gives 109 and 250 gives
    // 272.5.
    c1->SetNewPrice(100);
    c2->SetNewPrice(250);
    std::vector<int> heard;
    // The null entry is skipped and not counted, hence the result 2. The progress callback still
    // hears its index, so it runs over 0, 1 and 2 and a progress display reaches the end of the
    // selection.
    EXPECT_EQ(ApplyTaxRate(file, {c1, nullptr, c2}, 9, list, [&](int k) { heard.push_back(k); }), 2);
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(c1->TaxRate, 9);
    EXPECT_NEAR(c1->IncTaxPrice, 109, 1e-9);
    EXPECT_NEAR(c2->IncTaxPrice, 272.5, 1e-9);
    EXPECT_DOUBLE_EQ(c1->NewPrice, 100);  // the market price stays
    // The rate was applied to the unit's line, but the root's line of the same code must take it
    // too.
    TBasicItem* whole = lineOf(model::SummaryOf(file.StructRoot()), QStringLiteral("C0111"));
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->TaxRate, 9);
}

TEST_F(BasicPriceRulesTest, WholeProjectGuardAndPricedItem) {
    model::TStructNode* root = file.StructRoot();
    // The guard stops only when one price per resource is demanded and the node isn't the root.
    // Pricing a single unit would then break the common price.
    struct Case {
        bool onePrice;
        bool wholeProject;
        bool stops;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        file.FileRule->SameBasicSamePrice = c.onePrice;
        EXPECT_EQ(WholeProjectGuardStops(&file, c.wholeProject ? root : unit), c.stops)
            << c.onePrice << c.wholeProject;
    }
    // The last case left SameBasicSamePrice on, so the root passes here because it is the root and
    // not because the rule is off.
    EXPECT_FALSE(WholeProjectGuardStops(&file, root));
    EXPECT_EQ(WholeProjectGuardText(), QStringLiteral("选择整体工料机汇总进行载价。"));

    file.FileRule->SameBasicSamePrice = false;
    // Without the common price rule each line is priced where it stands, so the unit's own line
    // comes back.
    EXPECT_EQ(GetPricedBasicItem(context(unit), c1), c1);
    file.FileRule->SameBasicSamePrice = true;
    // With the rule on, the unit's line is exchanged for its counterpart in the root's summary,
    // matched by GLJGUID. A line that already belongs to the root is returned unchanged.
    TBasicItem* whole = GetPricedBasicItem(context(unit), c1);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Owner(), model::SummaryOf(root));
    EXPECT_EQ(whole->GLJGUID, c1->GLJGUID);
    EXPECT_EQ(GetPricedBasicItem(context(root), whole), whole);
    // The new key exists only on this line, so the search in the root's summary finds no
    // counterpart. That must raise an exception, not return null or fall back to the unit's line.
    c1->GLJGUID = QStringLiteral("{only-here}");
    try {
        GetPricedBasicItem(context(unit), c1);
        // Without this a call that returned normally would let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const model::TBudgetException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("整体工料机内无材料"));
    }
}

TEST_F(BasicPriceRulesTest, NextEditableRowSkipsRowsThatMayNotBeEdited) {
    // The results below are positions in this vector: labour is 0 and c3, the last, is 3. The
    // search begins after the given row and doesn't wrap around.
    const std::vector<TBasicItem*> rows = {labour, c1, c2, c3};
    const TBasicEditContext c = context(unit);
    EXPECT_EQ(NextEditableRow(c, rows, 0, 14), 1);
    c1->Split = true;  // priced from its analysis
    // With c1 split and c2 calculated by script, the search from row 0 has to pass both and stop
    // at 3. Both settings stay in force for the rest of the test.
    c2->CalcType = model::cat_Script;
    EXPECT_EQ(NextEditableRow(c, rows, 0, 14), 3);
    EXPECT_EQ(NextEditableRow(c, rows, 3, 14), -1);  // the last row: nothing moves
    EXPECT_EQ(NextEditableRow(c, rows, 0, 12), -1);  // other columns do not move
    // Column 11 depends on this rule: once ration prices may not be changed no row qualifies, and
    // the result is -1.
    file.FileRule->AllowChangeRationPrice = false;
    EXPECT_EQ(NextEditableRow(c, rows, 0, 11), -1);
    // A hand-entered price under its lock keeps the float rate closed.
    c3->InputType = model::int_Hand;
    // The exclusion works together with the hand-entered type of c3, the one row still open in
    // column 15. With 1 the search finds nothing; with 0 the same row is found again.
    file.FileRule->FloatRateExclusions = 1;
    EXPECT_EQ(NextEditableRow(c, rows, 0, 15), -1);
    file.FileRule->FloatRateExclusions = 0;
    EXPECT_EQ(NextEditableRow(c, rows, 0, 15), 3);
}

TEST_F(BasicPriceRulesTest, CheckFlagsOneRowAgainstSeveral) {
    using tools::editing::ApplyGLJCheckFlags;
    using tools::editing::InitialGLJCheckFlags;
    using tools::editing::TGLJCheckFlags;
    // The two lines start with different flags, so an inversion can be told from setting one
    // common value.
    c1->SetHasZanguItem(true);
    c2->SetB_XZ(true);
    // Several rows: the boxes start unchecked; a checked box inverts each item's flag.
    EXPECT_EQ(InitialGLJCheckFlags({c1, c2}), TGLJCheckFlags{});
    // The first box stands for HasZanguItem, the second for A_XZ and the third for B_XZ. Checking
    // the first and third turns HasZanguItem off on c1 and on for c2 and c3, and turns B_XZ on for
    // c1 and off for c2. Unchecked boxes leave their flags alone when several rows are chosen.
    EXPECT_EQ(ApplyGLJCheckFlags({c1, c2, c3}, {true, false, true, false}), 3);
    EXPECT_FALSE(c1->HasZanguItem);
    EXPECT_TRUE(c2->HasZanguItem);
    EXPECT_TRUE(c3->HasZanguItem);
    EXPECT_TRUE(c1->B_XZ);
    EXPECT_FALSE(c2->B_XZ);
    EXPECT_FALSE(c1->A_XZ);
    // One row: the boxes show its flags, and an unchecked box clears its flag.
    EXPECT_EQ(InitialGLJCheckFlags({c2}), (TGLJCheckFlags{true, false, false, false}));
    // For one row the boxes are the wanted state and nothing is inverted. The first box is
    // unchecked and clears HasZanguItem, while the second sets A_XZ.
    EXPECT_EQ(ApplyGLJCheckFlags({c2}, {false, true, false, false}), 1);
    EXPECT_FALSE(c2->HasZanguItem);
    EXPECT_TRUE(c2->A_XZ);
    // Applying the same state again changes nothing, so the count is 0.
    EXPECT_EQ(ApplyGLJCheckFlags({c2}, {false, true, false, false}), 0);
    TBasicItem* whole = lineOf(model::SummaryOf(file.StructRoot()), QStringLiteral("C0112"));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->A_XZ);
}

TEST_F(BasicPriceRulesTest, NodeIndexHoldFindsWhatTheWalkFinds) {
    // The results of the plain walk are recorded before a hold exists and serve as the reference
    // for the lookups under it.
    file.Calc();
    std::vector<std::vector<model::TObjectNode*>> walked;
    for (int i = 0; i < list->GetItemCount(); ++i)
        walked.push_back(list->LocalObjectByBasicItem(list->GetItems(i), true));
    // If the walk found no node for labour, comparing empty results would prove little, and
    // front() further down would have no element to return.
    ASSERT_FALSE(walked[size_t(list->IndexOf(labour))].empty());
    {
        const TBasicList::TNodeIndexHold hold(list);
        // Holds may overlap on one list. Both end with this block, and lookups afterwards must
        // work without them.
        const TBasicList::TNodeIndexHold nested(list);
        for (int i = 0; i < list->GetItemCount(); ++i)
            EXPECT_EQ(list->LocalObjectByBasicItem(list->GetItems(i), true), walked[size_t(i)]) << i;
        // A batch of prices through the index ends as the walk would.
        EXPECT_EQ(ApplyTaxRate(file, {labour, c1}, 9, list), 2);
    }
    EXPECT_EQ(list->LocalObjectByBasicItem(labour, true), walked[size_t(list->IndexOf(labour))]);
    // After the hold a re-keyed node is found by its new key again.
    model::TObjectNode* node = walked[size_t(list->IndexOf(labour))].front();
    // The key is kept so that the node can be given back its own at the end, leaving the project
    // as it was.
    const QString key = node->GLJGUID;
    node->GLJGUID = QStringLiteral("{another}");
    // The lookup needs only a key, so a temporary item on the stack carries it. The key is in
    // capitals while the node has it in small letters, so the match must ignore case.
    TBasicItem probe(list);
    probe.GLJGUID = QStringLiteral("{ANOTHER}");
    EXPECT_EQ(list->LocalObjectByBasicItem(&probe, true), std::vector<model::TObjectNode*>{node});
    node->GLJGUID = key;
}

TEST_F(BasicPriceRulesTest, RowsRefreshedWithOneNoticeToTheGrid) {
    app::TBudgetTreeList grid;
    // Each column is tied to the cell id it shows, 0 to 50, so that a change in any of these cells
    // reaches a column of the grid.
    for (int id = 0; id < 51; ++id) {
        app::TBudgetTreeListColumn* col = grid.AddColumn(app::TColumnKind::Text, QString::number(id));
        col->AbsoluteIndex = col->DataIndexOverride = id;
    }
    app::TTreeListRows rows;
    grid.SetSource(&rows);
    const std::vector<TBasicItem*> items = {labour, c1, c2};
    for (size_t i = 0; i < items.size(); ++i)
        rows.Add(0, FillBasicItemRow(*items[i], int(i) + 1), items[i]);
    // The spy is attached after the rows are filled, so it counts only what the refresh sends.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    // The rows already hold the current texts. A refresh that finds no difference must report 0
    // and stay silent, or the grid would be repainted for nothing.
    EXPECT_EQ(RefreshBasicItemRows(rows, items), 0);
    EXPECT_EQ(changed.count(), 0);
    c1->SetRemark(QStringLiteral("复核"));
    c2->SetRemark(QStringLiteral("复核"));
    // Two rows differ now and both are counted, but they must reach the grid as one signal
    // covering them, not as one signal per row or cell.
    EXPECT_EQ(RefreshBasicItemRows(rows, items), 2);
    EXPECT_EQ(changed.count(), 1);
    // Row 2 holds c2, the last of the changed lines, and cell 34 shows its remark.
    EXPECT_EQ(rows.Text(rows.Row(0, 2), 34), QStringLiteral("复核"));
    EXPECT_EQ(rows.Listener() != nullptr, true);
}

// ---- the actions on the page of the real window ----------------------------------------------

class BasicPriceActionsWindowTest : public test::BasicListWindowTest {
protected:
    // The first row focused, all of them selected.
    static void selectRows(TBasicListPage* p, const std::vector<int>& ARows) {
        // ARows must hold at least one row, because its first element takes the focus. The Select
        // flag adds each row to the selection without clearing the earlier ones.
        app::TBudgetTreeList* grid = p->lstBasicList;
        grid->SetFocusedNode(grid->Source()->Row(0, ARows.front()));
        for (int r : ARows)
            grid->selectionModel()->select(grid->IndexOf(grid->Source()->Row(0, r), grid->Column(0)),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(BasicPriceActionsWindowTest, OwnerSupplyAndCheckFlagsFromThePageSavedAndReopened) {
    const QString path = makeProject(QStringLiteral("甲供.yss"));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page && page->PriceActions);
    TBasicPriceActions* a = page->PriceActions;
    // The actions sit in the page's menu; those whose dialog is not built stay disabled.
    const QList<QAction*> menu = page->tbxpmnBasicList->actions();
    for (QAction* act : {a->actBasicList_Afor, a->actBasicList_Relevance, a->actBasicList_LoadfromExcel,
                         a->actBasicList_LoadfromProject, a->actBasic_SelectdcItem, a->actBasicList_SetTaxRate,
                         a->actBasicList_SetMaterialTax, a->actBasicList_UnMaterialTax,
                         a->actBasicList_TaxRateAndCoefficientAdjustment})
        EXPECT_TRUE(menu.contains(act)) << act->text().toStdString();
    const int c1 = rowOfCode(page, QStringLiteral("C0111"));
    const int c2 = rowOfCode(page, QStringLiteral("C0112"));
    ASSERT_GE(c1, 0);
    ASSERT_GE(c2, 0);
    selectRows(page, {c1, c2});
    // The enabled states are worked out from the current selection, so they are refreshed after
    // the rows are chosen and before they are read.
    page->UpdateActions();
    EXPECT_TRUE(a->actBasicList_Afor->isEnabled());
    EXPECT_TRUE(a->actBasicList_Relevance->isEnabled());
    EXPECT_TRUE(a->actBasicList_LoadfromExcel->isEnabled());
    EXPECT_TRUE(a->actBasicList_LoadfromProject->isEnabled());
    EXPECT_EQ(a->actBasicList_LoadfromExcel->text(), QStringLiteral("从Excel载价"));
    EXPECT_FALSE(a->actBasicList_SetTaxRate->isVisible());  // tax method 0
    // QV_SHOT_WAIT=<ms> holds the page with its menu open for a picture.
    if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
        // popup returns at once, unlike exec, so the wait that follows keeps the event loop
        // running while the menu is open.
        page->tbxpmnBasicList->popup(page->lstBasicList->viewport()->mapToGlobal(QPoint(200, 60)));
        QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
        page->tbxpmnBasicList->hide();
    }

    a->actBasicList_Afor->trigger();
    EXPECT_TRUE(w->IsModified());
    // The flag is checked twice, in the item and in the text of column 42, because the model could
    // be right while the grid still shows the old cell.
    for (int r : {c1, c2}) {
        EXPECT_TRUE(page->ItemOfRow(r)->AllJG);
        EXPECT_EQ(page->lstBasicList->Source()->Text(page->lstBasicList->Source()->Row(0, r), 42),
                  QStringLiteral("True"));
    }
    // The check mark on the action is also derived from the selection, and both lines are
    // owner-supplied by now.
    page->UpdateActions();
    EXPECT_TRUE(a->actBasicList_Afor->isChecked());

    // "批量设置打勾项" over the two rows, answered: the provisional flag inverted on each.
    page->ItemOfRow(c1)->SetHasZanguItem(true);
    bool asked = false;
    // The answerer stands in for the user and its return value is the dialog's result. A dialog of
    // another type is rejected, so an unexpected one can't be confirmed by accident and leaves
    // asked false.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TBatchSetGLJChecksDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        asked = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("批量设置"));
        // Although the first row has the flag, the box starts unchecked, since with several rows a
        // check means invert.
        EXPECT_FALSE(dlg->chkZg->isChecked());
        EXPECT_TRUE(dlg->chkZg->text().startsWith(QStringLiteral("设置或取消")));
        dlg->chkZg->setChecked(true);
        // Neither line has been given C_XZ in this test, so the inversion is expected to switch it
        // on for both; the reopened file is checked for it.
        dlg->chkC->setChecked(true);
        if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
            dlg->show();
            QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
        }
        dlg->btnOK->click();
        return dlg->result();
    });
    a->actBasicList_Relevance->trigger();
    // The lambda refers to locals of this test, so it is removed as soon as the action has run.
    app::SetDialogAnswerer({});
    EXPECT_TRUE(asked);
    EXPECT_FALSE(page->ItemOfRow(c1)->HasZanguItem);
    EXPECT_TRUE(page->ItemOfRow(c2)->HasZanguItem);
    EXPECT_EQ(page->lstBasicList->Source()->Text(page->lstBasicList->Source()->Row(0, c2), 38),
              QStringLiteral("True"));
    ASSERT_TRUE(routines->actfile_saveExecute());

    // A second project object reads the saved file, so the checks below see what was written and
    // not what is still in the window's memory.
    documents::TProjectFile reopened;
    ASSERT_TRUE(reopened.Loadfromfile(path)) << reopened.LastError.toStdString();
    // Sheets are loaded on demand, so all are brought in before the summary is examined.
    ASSERT_TRUE(reopened.StructRoot()->LoadAllSheetsByLazy());
    TBasicList* unit1 = model::SummaryOf(reopened.StructRoot()->GetStructNodes(0));
    for (const char* code : {"C0111", "C0112"}) {
        TBasicItem* I = lineOf(unit1, QString::fromUtf8(code));
        ASSERT_TRUE(I);
        EXPECT_TRUE(I->AllJG) << code;
        EXPECT_DOUBLE_EQ(I->JGAmount, I->Amount) << code;
        EXPECT_TRUE(I->C_XZ) << code;
    }
    EXPECT_TRUE(lineOf(unit1, QStringLiteral("C0112"))->HasZanguItem);
    EXPECT_FALSE(lineOf(unit1, QStringLiteral("C0111"))->HasZanguItem);
}

TEST_F(BasicPriceActionsWindowTest, TaxRateAndBulkCodeOfTheSelection) {
    // The callback adjusts the project before it is opened, so the page comes up with tax method 1
    // and shows the tax rate action.
    TProjectChildwin* w = open(makeProject(QStringLiteral("税率.yss"), true, [](documents::TProjectFile& f) {
        f.FileRule->TaxMethod = 1;
    }));
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page);
    page->UpdateActions();
    EXPECT_TRUE(page->PriceActions->actBasicList_SetTaxRate->isVisible());
    const int c1 = rowOfCode(page, QStringLiteral("C0111"));
    ASSERT_GE(c1, 0);
    ASSERT_TRUE(page->EditCell(c1, 14, QStringLiteral("100")));
    // The row is looked up by code again after the edit, so the test doesn't depend on the line
    // keeping its place.
    const int row = rowOfCode(page, QStringLiteral("C0111"));
    selectRows(page, {row});
    // Goes past the dialog and applies the rate directly: a price of 100 at 9 percent gives 109.
    // The grid cells for rate and inclusive price are compared as well.
    page->PriceActions->SetTaxRateOfSelection(9);
    TBasicItem* I = page->ItemOfRow(row);
    EXPECT_NEAR(I->IncTaxPrice, 109, 1e-9);
    const app::TTreeListRow r = page->lstBasicList->Source()->Row(0, row);
    EXPECT_EQ(page->lstBasicList->Source()->Text(r, 47), QStringLiteral("9"));
    EXPECT_EQ(page->lstBasicList->Source()->Text(r, 50), QStringLiteral("109"));
    EXPECT_TRUE(w->IsModified());
}

// "设置税率", "辅材除税(整体)", "撤销辅材除税" and "税率及计价系数调整" from the whole project's
// page, the dialogs answered by the test.
TEST_F(BasicPriceActionsWindowTest, TaxToolsRunFromTheWholeProjectsPage) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("除税.yss"), true, [](documents::TProjectFile& f) {
        f.FileRule->TaxMethod = 1;
    }));
    ASSERT_TRUE(w);
    TBasicPriceActions* a = nullptr;
    // A unit's page: the whole-project tools are off.
    ASSERT_TRUE(showBasicList(w));
    w->BasicListPage()->UpdateActions();
    a = w->BasicListPage()->PriceActions;
    EXPECT_FALSE(a->actBasicList_SetMaterialTax->isEnabled());
    // Moving to the root changes what the page shows, so the page and its actions are fetched
    // again before they are used.
    w->SelectStructNode(w->ProFile()->StructRoot());
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    page->UpdateActions();
    a = page->PriceActions;
    for (QAction* act : {a->actBasicList_SetTaxRate, a->actBasicList_SetMaterialTax, a->actBasicList_UnMaterialTax,
                         a->actBasicList_TaxRateAndCoefficientAdjustment})
        EXPECT_TRUE(act->isEnabled()) << act->text().toStdString();

    // A material at the norm price 100, not analysed.
    TBasicItem* m = page->ItemOfRow(rowOfCode(page, QStringLiteral("C0111")));
    // The expected figures below are for a line with this attribute and without an analysis, so
    // both are asserted before prices are set.
    ASSERT_TRUE(m && m->Attrib == 11 && !m->Split);
    m->SetPrice(100);
    m->SetNewPrice(100);
    ASSERT_DOUBLE_EQ(m->RealPrice, 100);
    // The code identifies the line from here on, because the actions may rebuild the page and an
    // earlier row number or item pointer can't be relied on.
    const QString code = m->Code;
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TSetMaterialTaxDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->btnOK->click();
        return dlg->result();
    });
    // Cleared so that the modified mark seen afterwards can only come from the action.
    w->SetModified(false);
    a->actBasicList_SetMaterialTax->trigger();
    m = page->ItemOfRow(rowOfCode(page, code));
    ASSERT_TRUE(m);
    // The norm price of 100 drops to 94, and the line gets the rate that leads back to it: 94 with
    // 6.38 percent is 99.9972, so the rate is held to two decimals.
    EXPECT_NEAR(m->NewPrice, 94, 1e-9);
    EXPECT_DOUBLE_EQ(m->TaxRate, 6.38);
    EXPECT_TRUE(w->IsModified());

    // The undo gives the norm price back and marks the document.
    w->SetModified(false);
    a->actBasicList_UnMaterialTax->trigger();
    EXPECT_DOUBLE_EQ(m->NewPrice, 100);
    EXPECT_DOUBLE_EQ(m->TaxRate, 0);
    EXPECT_TRUE(w->IsModified());

    // "税率及计价系数调整" by hand: the line taxed 9 moves to 13 from its inclusive price.
    m->SetTaxRate(9);
    // Read before the adjustment, because the tool keeps to this inclusive price and derives the
    // market price anew. An inclusive price of 109, for example, becomes 109 / 1.13, about 96.46.
    const double inclusive = m->IncTaxPrice;
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TTaxRateAndCoefficientAdjustmentDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // Manual mode is chosen before the two rates are typed: lines taxed at 9 are to move to
        // 13.
        dlg->rbManual->click();
        dlg->edtFrom->setText(QStringLiteral("9"));
        dlg->edtTo->setText(QStringLiteral("13"));
        dlg->btnOK->click();
        return dlg->result();
    });
    a->actBasicList_TaxRateAndCoefficientAdjustment->trigger();
    m = page->ItemOfRow(rowOfCode(page, code));
    EXPECT_DOUBLE_EQ(m->TaxRate, 13);
    EXPECT_NEAR(m->NewPrice, inclusive / 1.13, 1e-9);

    // "设置税率": a typed 9 goes to the selected line.
    const int row = rowOfCode(page, code);
    selectRows(page, {row});
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TSetTaxRateDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The last row of the table takes a typed rate. It is made the current row first, since
        // the dialog is to confirm the rate typed there.
        const int manual = dlg->grdRates->rowCount() - 1;
        dlg->grdRates->setCurrentCell(manual, 0);
        dlg->grdRates->item(manual, 0)->setText(QStringLiteral("9"));
        dlg->Confirm();
        return dlg->result();
    });
    a->actBasicList_SetTaxRate->trigger();
    // The adjustment left this line at 13, so a 9 shows that the typed rate arrived.
    EXPECT_DOUBLE_EQ(page->ItemOfRow(row)->TaxRate, 9);
    // The answerer outlives the test unless it is cleared, and would then answer dialogs of later
    // tests.
    app::SetDialogAnswerer({});
}

}  // namespace
}  // namespace qv::project_window
