// The page "BasicList" (工料机汇总) of the real project window is made the first time its tab is
// clicked, a fill asks for it or code asks for it: until then the notebook holds a stand-in of
// the same name. Whatever only reads the page (scripts, plug-ins, the source dialog) finds no
// rows there, as on a page never filled, and makes nothing. A page made late shows what one
// made at open would: its rows, the extension menu, the font size, and the states of the
// commands that only the window's calls set.

#include "app/system/client_system.h"
#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_list.h"
#include "project_window/extensions/macro_menus.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/packs/price_panel_slot.h"
#include "scripting/script_host.h"
#include "tests/project_window/project_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeWidget>

namespace qv::project_window {
namespace {

class LazyResourcePageTest : public test::ProjectWindowTest {
protected:
    static QWidget* place(TProjectChildwin* w) {
        return w->nbBudgetPage->findChild<QWidget*>(QStringLiteral("BasicList"), Qt::FindDirectChildrenOnly);
    }
    // The first unit below the root with summary lines.
    static model::TStructNode* unitWithLines(TProjectChildwin* w) {
        for (model::TObjectNode* n = w->ProFile()->StructRoot(); n; n = n->GetStructNext2())
            if (auto* s = dynamic_cast<model::TStructNode*>(n);
                s && s->Attrib != model::saRoot && model::SummaryOf(s) && model::SummaryOf(s)->GetItemCount() > 0)
                return s;
        return nullptr;
    }
};

TEST_F(LazyResourcePageTest, MadeOnTheFirstClickOfItsTabFilledWithItsMenuAndFontSizeOnce) {
    system->FFontSizeIndex = 2;  // 21 points
    TProjectChildwin* w = open(makeProject(QStringLiteral("汇总.yss")));
    ASSERT_TRUE(w);
    ASSERT_NE(w->CurrentNotebookPage(), QStringLiteral("BasicList"));
    EXPECT_EQ(w->MadeBasicListPage(), nullptr);
    QPointer<QWidget> standIn = place(w);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(qobject_cast<TBasicListPage*>(standIn), nullptr);
    const int at = w->nbBudgetPage->indexOf(standIn);

    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->MadeBasicListPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(w->nbBudgetPage->indexOf(page), at);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), page);
    EXPECT_TRUE(page->isVisible());
    model::TBasicList* summary = model::SummaryOf(w->SelectedStructNode());
    ASSERT_TRUE(summary);
    EXPECT_GT(page->RowCount(), 0);
    EXPECT_EQ(page->Node(), w->SelectedStructNode());
    EXPECT_EQ(page->lstBasicList->font().pointSize(), 21);
    EXPECT_EQ(page->tvBasicListFilter->font().pointSize(), 21);
    // The extension submenu closes the pop-up, with the editor's entry, as at open.
    QMenu* macros = page->findChild<QMenu*>(QStringLiteral("tbxsbmntmBasicListMacro"));
    ASSERT_TRUE(macros);
    EXPECT_EQ(page->tbxpmnBasicList->actions().count(macros->menuAction()), 1);
    EXPECT_TRUE(macros->actions().contains(w->Extensions().actBasicList_MacroList));
    EXPECT_EQ(w->Extensions().tbxsbmntmBasicListMacro, macros);

    // Away and back: the same page, the stand-in gone, one submenu.
    ASSERT_TRUE(showTabOfKind(w, 4, QStringLiteral("BudgetNode")));
    ASSERT_TRUE(showBasicList(w));
    EXPECT_EQ(w->BasicListPage(), page);
    EXPECT_EQ(w->nbBudgetPage->findChildren<TBasicListPage*>().size(), 1);
    EXPECT_EQ(w->nbBudgetPage->indexOf(standIn), -1);
    EXPECT_EQ(page->findChildren<QMenu*>(QStringLiteral("tbxsbmntmBasicListMacro")).size(), 1);
}

// What only reads the page finds an empty one and makes none; a fill makes it at once, behind
// the page that shows.
TEST_F(LazyResourcePageTest, ReadersFindNoRowsAndMakeNothingAFillMakesAndFillsIt) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("读者.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* unit = unitWithLines(w);
    ASSERT_TRUE(unit);
    bool compiled = false;
    w->ScriptHost().RunScriptLines(
        {QStringLiteral("begin if CurrentBasicItem <> nil then raise Exception.Create('item'); end.")}, &compiled);
    ASSERT_TRUE(compiled);
    EXPECT_TRUE(w->ScriptHost().LastMessages().isEmpty()) << w->ScriptHost().LastMessages().join(u';').toStdString();
    EXPECT_EQ(w->BasicSourceFocusedRow(), -1);
    EXPECT_EQ(w->BasicSourceRowItem(0), nullptr);
    EXPECT_EQ(w->BasicSourceRefill(model::SummaryOf(unit)), 0);
    w->BasicSourceFocusRow(0);
    EXPECT_EQ(w->MadeBasicListPage(), nullptr);

    QWidget* shown = w->nbBudgetPage->currentWidget();
    w->FillBasicList(unit);
    TBasicListPage* page = w->MadeBasicListPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), shown);
    EXPECT_EQ(page->Node(), unit);
    EXPECT_EQ(page->RowCount(), model::SummaryOf(unit)->GetItemCount());
    EXPECT_EQ(w->BasicSourceRefill(model::SummaryOf(unit)), page->RowCount());
}

// The commands only the window's calls set: the price assistant's keep the states of a window
// that had no document yet until the grid's focus first moves, the cloud upload the window's
// read-only state at its last call to follow the user (ShowSmartPricingTab), whatever the
// state when the page comes.
struct TFollowCase {
    bool ReadOnlyAtCall;
    bool ReadOnlyAtMake;
    bool UploadEnabled;
};

class LazyResourcePageFollowTest : public LazyResourcePageTest, public ::testing::WithParamInterface<TFollowCase> {};

TEST_P(LazyResourcePageFollowTest, CommandsSetByTheWindowKeepTheStatesItGaveThem) {
    const TFollowCase& c = GetParam();
    TProjectChildwin* w = open(makeProject(QStringLiteral("跟随.yss")));
    ASSERT_TRUE(w);
    w->SelectStructNode(w->ProFile()->StructRoot());
    w->SetFileStatusMod(c.ReadOnlyAtCall ? documents::fstCheck : documents::fstEdit);
    ASSERT_EQ(w->IsReadOnly(), c.ReadOnlyAtCall);
    w->ShowSmartPricingTab(false);
    w->SetFileStatusMod(c.ReadOnlyAtMake ? documents::fstCheck : documents::fstEdit);
    ASSERT_EQ(w->MadeBasicListPage(), nullptr);
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->PriceSlot->NrvUploads().Nrvaddmateria->isEnabled(), c.UploadEnabled);
    const TZuvkActions& zuvk = page->PriceSlot->ZuvkActions();
    EXPECT_TRUE(zuvk.GetAllResource->isEnabled());
    EXPECT_TRUE(zuvk.PriceExperience->isEnabled());
    EXPECT_FALSE(zuvk.BatchPrice->isVisible());
    EXPECT_FALSE(zuvk.UnBatchPrice->isVisible());
    // The first fill focuses a row: the assistant's commands follow the window from then on.
    w->FillBasicList(w->ProFile()->StructRoot());
    ASSERT_GT(page->RowCount(), 0);
    EXPECT_EQ(zuvk.GetAllResource->isEnabled(), !c.ReadOnlyAtMake);
    EXPECT_TRUE(zuvk.BatchPrice->isVisible());
}

INSTANTIATE_TEST_SUITE_P(States, LazyResourcePageFollowTest,
                         ::testing::Values(TFollowCase{false, false, true}, TFollowCase{true, false, false},
                                           TFollowCase{false, true, true}, TFollowCase{true, true, false}));

}  // namespace
}  // namespace qv::project_window
