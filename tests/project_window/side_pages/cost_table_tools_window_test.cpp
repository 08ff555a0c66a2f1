// The cost-table page's "新建...", "编辑...", "费用表拷贝到其它专业（单位）" and
// "单元格内容拷贝到其它专业（单位）" through the real window on the small project, the dialogs
// answered by the test.

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "tests/project_window/side_pages_fixture.h"
#include "tools/pricing/fees/copy_cost_table_dlg.h"
#include "tools/pricing/fees/new_cost_table_dlg.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

// Runs the page's create, edit and copy actions through the real window, with a callback answering
// each dialog in place of the user. One test carries a single table through all the steps, so each
// step builds on the one before: the table is created, retitled, copied to a second unit, and then
// one changed cell is copied after it. The callback is installed before the action that opens the
// dialog, and checks read both units' table lists and the grid.
class CostTableToolsWindowTest : public SidePagesTest {
protected:
    // The last answerer holds a reference to a local variable of the test, so it must be removed
    // before another dialog can call it.
    void TearDown() override {
        app::SetDialogAnswerer({});
        SidePagesTest::TearDown();
    }
    // Updating first makes the returned action's enabled state match the page as it is now.
    QAction* action(TProjectChildwin* w, const char* name) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(name));
    }
};

TEST_F(CostTableToolsWindowTest, NewEditAndTheCopiesRunFromThePage) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_TRUE(showPage(w, 16));
    cost_tables::TCostTablePage* page = w->pgCostTable();
    documents::TCostTableList* list = page->TableList();
    ASSERT_TRUE(list);
    const int before = list->ItemCount();

    // "新建...": the new table joins the list, in the page entry's group, focused.
    app::SetDialogAnswerer([](QDialog* d) {
        // A dialog of another type is rejected, so an unexpected one cannot be accepted by
        // mistake.
        auto* dlg = qobject_cast<tools::pricing::TNewCostTableDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->edtTitle->setText(QStringLiteral("其他项目费"));
        dlg->edtCode->setText(QStringLiteral("F3"));
        return int(QDialog::Accepted);
    });
    QAction* add = action(w, "actCostTableList_New");
    ASSERT_TRUE(add && add->isEnabled());
    add->trigger();
    // This has to hold before the next line, which takes the new table from the end of the list at
    // the old count.
    ASSERT_EQ(list->ItemCount(), before + 1);
    documents::TCostTable* made = list->Items(before);
    EXPECT_EQ(made->Codeid, QStringLiteral("F3"));
    EXPECT_EQ(made->GroupID, page->CurrentPageEntry()->Tag);
    EXPECT_EQ(page->FocusedTable(), made);
    EXPECT_EQ(page->lstCostTableList->currentItem()->text(1), QStringLiteral("其他项目费"));
    EXPECT_TRUE(w->IsModified());

    // "编辑...": the list row shows the edited title.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<tools::pricing::TNewCostTableDlg*>(d);
        if (dlg)
            dlg->edtTitle->setText(QStringLiteral("暂列金额"));
        return int(dlg ? QDialog::Accepted : QDialog::Rejected);
    });
    action(w, "actCostTableList_Edit")->trigger();
    EXPECT_EQ(made->Title, QStringLiteral("暂列金额"));
    EXPECT_EQ(page->lstCostTableList->currentItem()->text(1), QStringLiteral("暂列金额"));

    // "费用表拷贝到其它专业（单位）": the second unit gets the table; a row must be focused.
    made->AddItem()->fValues[0] = QStringLiteral("8");
    // The row was added straight to the document, so the grid must be loaded again before there is
    // an item to focus.
    page->LoadCostTableToTreeList(made);
    // Grid column 2 shows fValues[0], which is cell A, the one copied at the end.
    page->lstCostTable->setCurrentItem(page->lstCostTable->topLevelItem(0), 2);
    model::TStructNode* other = w->ProFile()->StructRoot()->GetStructNodes(1);
    ASSERT_NE(other, w->SelectedStructNode());
    QString caption;
    app::SetDialogAnswerer([&](QDialog* d) {
        caption = d->windowTitle();
        return int(dynamic_cast<tools::pricing::TStructPickDlg*>(d) ? QDialog::Accepted : QDialog::Rejected);
    });
    // Creating the table already set the mark; clearing it lets the later check prove that the
    // copy sets it again.
    w->SetModified(false);
    QAction* copy = action(w, "actCostTable_CopyTo");
    ASSERT_TRUE(copy && copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(caption, QStringLiteral("费用表拷贝到专业（单位）"));
    auto* otherList = dynamic_cast<documents::TCostTableList*>(other->CostTableList.get());
    // The second unit's table is found by code, since the copy is an object of its own in another
    // list.
    ASSERT_TRUE(otherList && otherList->GetCostTableByCodeid2(QStringLiteral("F3")));
    EXPECT_TRUE(w->IsModified());

    // "单元格内容拷贝到其它专业（单位）" of cell A: the copy in the other unit follows.
    made->Items(0)->fValues[0] = QStringLiteral("9");
    page->RefreshRows();
    // The focus is set again after the refresh, as the cell copy works on the focused row and
    // column.
    page->lstCostTable->setCurrentItem(page->lstCostTable->topLevelItem(0), 2);
    QAction* cell = action(w, "actCostTable_ApplyTo");
    ASSERT_TRUE(cell && cell->isEnabled());
    cell->trigger();
    EXPECT_EQ(caption, QStringLiteral("单位格拷贝到专业（单位）"));
    // The table copy was made while A held 8, so 9 can have come only from the cell copy.
    EXPECT_EQ(otherList->GetCostTableByCodeid2(QStringLiteral("F3"))->Cells(0, 0), QStringLiteral("9"));
}

}  // namespace
}  // namespace qv::project_window::test
