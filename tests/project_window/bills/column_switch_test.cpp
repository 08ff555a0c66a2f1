// "列开关..." of the bill grid and of the resource summary in the real project window: the
// dialog over a working copy with the unit's fee items as columns, what OK writes back, and
// that Cancel leaves everything as it was.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/settings/column_edit.h"
#include "app/settings/set_column_dlg.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/fee.h"
#include "model/structure/budget_column.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/column_sets.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/project_window/project_window_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

// Each test here installs an answerer that receives the real dialog, edits its table and clicks
// one of its buttons, then triggers the action and compares the records, the grid and the modified
// flag. The column records and fee items are read back from the project file rather than from the
// dialog, so only what was written back counts. The modified flag is cleared just before the
// dialog part, so what it says later is due to the dialog.
class ColumnSwitchTest : public test::ProjectWindowTest {
protected:
    void TearDown() override {
        // The test body has returned by now and the locals its answerer captured by reference are
        // gone. Clearing it first keeps a dialog raised by the base tear-down from calling into
        // them.
        app::SetDialogAnswerer({});
        ProjectWindowTest::TearDown();
    }
    // The two flags are independent: offered decides whether the dialog lists the item, column
    // whether its column is switched on. The code doubles as the caption, so a caption edited
    // later can be told from the unchanged code.
    static documents::TFeeItem* addFeeItem(documents::TFee& fee, const QString& code, bool offered, bool column) {
        documents::TFeeItem* item = fee.InsertItem(-1);
        item->SetCode(code);
        item->SetCaption(code);
        item->SetVisible(offered);
        item->SetHasShowColumn(column);
        item->SetWidth(9);
        item->SetPoint(2);
        return item;
    }
    // The editor rows of the generated fee columns: code -> row.
    static QMap<QString, int> feeRows(app::TSetColumn& d) {
        // Rows are keyed by code, so the tests do not depend on their order. A code listed twice
        // would keep one entry and make the size check fail.
        QMap<QString, int> out;
        for (int r = 0; r < d.lstColumns->rowCount(); ++r)
            if (d.RecordOf(r)->fTag == app::kFeeItemColumnTag)
                out.insert(d.RecordOf(r)->fCode, r);
        return out;
    }
    static bool gridHasCaption(app::TBudgetTreeList* grid, const QString& caption) {
        // A column that exists but is hidden does not count as found.
        for (int i = 0; i < grid->ColumnCount(); ++i)
            if (grid->Column(i)->Caption() == caption && grid->Column(i)->Visible())
                return true;
        return false;
    }
};

TEST_F(ColumnSwitchTest, BillGridFeeColumnsGoBackIntoTheirFeeItems) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("列开关.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* unit = w->SelectedStructNode();
    auto* fee = unit ? dynamic_cast<documents::TFee*>(unit->GetFee2()) : nullptr;
    ASSERT_TRUE(fee);
    documents::TFeeItem* price = addFeeItem(*fee, QStringLiteral("甲费"), true, true);
    documents::TFeeItem* hidden = addFeeItem(*fee, QStringLiteral("乙费"), false, true);
    documents::TFeeItem* profit = addFeeItem(*fee, QStringLiteral("丙费"), true, false);
    documents::TProjectFile* f = w->ProFile();
    // Counted before the first dialog, because the fee columns join the set only while the dialog
    // is being served.
    const int own = f->Columns->GetColumnCount();
    w->SetModified(false);

    QMap<QString, int> rows;
    // Each flag starts as the opposite of the expected value, so an answerer that never ran or
    // found no row fails the checks.
    bool priceShown = false, profitShown = true, profitReadOnly = false;
    auto work = [&](QDialog* dlg, const char* button) {
        auto* d = qobject_cast<app::TSetColumn*>(dlg);
        // Some other dialog is simply dismissed; rows then stays empty and the size check fails.
        if (!d)
            return int(QDialog::Rejected);
        rows = feeRows(*d);
        // The default has to be -1, since 0 is a valid row.
        const int p = rows.value(FeeItemColumnName(QStringLiteral("丙费")), -1);
        if (p >= 0) {
            // Both flags are read before the edits below, so they show how the dialog was filled.
            profitShown = d->RecordOf(p)->fVisible;
            profitReadOnly = d->RecordOf(p)->fOnlyRead;
            d->lstColumns->item(p, app::ecVisible)->setCheckState(Qt::Checked);
            d->lstColumns->item(p, app::ecCaption)->setText(QStringLiteral("丙费额"));
            d->lstColumns->item(p, app::ecSize)->setText(QStringLiteral("14"));
        }
        if (const int z = rows.value(FeeItemColumnName(QStringLiteral("甲费")), -1); z >= 0)
            priceShown = d->RecordOf(z)->fVisible;
        // Clicking the button runs the dialog's own closing code, which also sets the result
        // returned here.
        d->findChild<QPushButton*>(QLatin1String(button))->click();
        return d->result();
    };

    // Cancel first: the fee items and the set stay as they were.
    app::SetDialogAnswerer([&](QDialog* dlg) { return work(dlg, "btnClose"); });
    QAction* column = w->actlst1->Action(QStringLiteral("actBudget_Column"));
    w->actlst1->UpdateActions();
    ASSERT_TRUE(column->isEnabled());
    column->trigger();
    // Only the items with "显示" are offered, each shown as its "列显示" says.
    int offered = 0;
    // Counted from the fee rather than fixed, as the unit's fee may hold items besides the three
    // added: 甲费 and 丙费 add 2, 乙费 adds 0.
    for (int i = 0; i < fee->GetItemCount(); ++i)
        offered += fee->GetItems(i)->GetVisible() ? 1 : 0;
    EXPECT_EQ(rows.size(), offered);
    EXPECT_TRUE(rows.contains(FeeItemColumnName(QStringLiteral("丙费"))));
    EXPECT_TRUE(rows.contains(FeeItemColumnName(QStringLiteral("甲费"))));
    EXPECT_FALSE(rows.contains(FeeItemColumnName(QStringLiteral("乙费"))));
    EXPECT_TRUE(priceShown);
    EXPECT_FALSE(profitShown);
    EXPECT_TRUE(profitReadOnly);  // only 综合单价 takes input
    EXPECT_EQ(profit->GetCaption(), QStringLiteral("丙费"));
    EXPECT_FALSE(profit->GetHasShowColumn());
    EXPECT_EQ(f->Columns->GetColumnCount(), own);
    EXPECT_FALSE(w->IsModified());

    app::SetDialogAnswerer([&](QDialog* dlg) { return work(dlg, "btnOK"); });
    // The same edits run again from the unchanged state, so only the button differs from the
    // cancelled round.
    column->trigger();
    EXPECT_TRUE(profit->GetHasShowColumn());
    EXPECT_EQ(profit->GetCaption(), QStringLiteral("丙费额"));
    EXPECT_EQ(profit->GetWidth(), 14);
    EXPECT_EQ(price->GetCaption(), QStringLiteral("甲费"));
    EXPECT_TRUE(hidden->GetHasShowColumn());  // never offered, never touched
    EXPECT_EQ(f->Columns->GetColumnCount(), own);  // cut back to the set's own columns
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(gridHasCaption(w->lstBudgetNode, QStringLiteral("丙费额")));
}

TEST_F(ColumnSwitchTest, ResourceSummaryColumnsSwitchOff) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("材料列.yss")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page);
    documents::TProjectFile* f = w->ProFile();
    // The column at position 2 is shown at first.
    ASSERT_TRUE(columnOfId(page->lstBasicList, 2));
    ASSERT_TRUE(columnOfId(page->lstBasicList, 2)->Visible());
    const QString caption = f->SummaryColumns->GetColumns(2)->fCaption;
    w->SetModified(false);
    app::SetDialogAnswerer([&](QDialog* dlg) {
        auto* d = qobject_cast<app::TSetColumn*>(dlg);
        if (!d)
            return int(QDialog::Rejected);
        // The row is found by the identity of its record. If none matched, nothing would be
        // unticked and the fVisible check below would fail.
        for (int r = 0; r < d->lstColumns->rowCount(); ++r)
            if (d->RecordOf(r) == f->SummaryColumns->GetColumns(2))
                d->lstColumns->item(r, app::ecVisible)->setCheckState(Qt::Unchecked);
        d->btnOK->click();
        return d->result();
    });
    page->UpdateActions();
    ASSERT_TRUE(page->actBasicList_SetColumn->isEnabled());
    page->actBasicList_SetColumn->trigger();
    EXPECT_FALSE(f->SummaryColumns->GetColumns(2)->fVisible);
    app::TBudgetTreeListColumn* name = columnOfId(page->lstBasicList, 2);
    // The grid may drop the column or keep it hidden; both count as switched off.
    EXPECT_TRUE(!name || !name->Visible()) << caption.toStdString();
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::project_window
