// The pages "FileInfo" ("工程信息") and "Fee" ("取费设置") of the real project window are made
// the first time their tab is clicked or the page is asked for: until then the notebook holds
// a stand-in of the same name, and a page made late is filled, has its actions once and the
// window's font size.

#include "app/frame/action_list.h"
#include "app/system/client_system.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "project_window/fees/fee_page.h"
#include "project_window/fees/fee_scheme_dock.h"
#include "project_window/info/file_info_page.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QAction>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTest>
#include <QTreeWidget>

namespace qv::project_window {
namespace {

using info::TFileInfoPage;

class LazySidePagesTest : public test::SidePagesTest {
protected:
    // The page tab of a kind (1 the project information, 2 the fees); -1 without one.
    static int tabOf(TProjectChildwin* w, int AKind) {
        for (int i = 0; i < w->sptbxtbstBudgetPage->count(); ++i)
            if (w->sptbxtbstBudgetPage->tabData(i).toList().value(1).toInt() / 10 == AKind)
                return i;
        return -1;
    }
    static int infoTab(TProjectChildwin* w) { return tabOf(w, 1); }
    static void clickTab(QTabBar* ABar, int AIndex) {
        QTest::mouseClick(ABar, Qt::LeftButton, {}, ABar->tabRect(AIndex).center());
        QApplication::processEvents();
    }
    // A page tab that is not the project information's.
    static int otherTab(TProjectChildwin* w) {
        for (int i = 0; i < w->sptbxtbstBudgetPage->count(); ++i)
            if (i != infoTab(w))
                return i;
        return -1;
    }
    static QWidget* place(TProjectChildwin* w, const QString& AName = QStringLiteral("FileInfo")) {
        return w->nbBudgetPage->findChild<QWidget*>(AName, Qt::FindDirectChildrenOnly);
    }
};

TEST_F(LazySidePagesTest, MadeOnTheFirstClickOfItsTabFilledAndOnce) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_NE(w->CurrentNotebookPage(), QStringLiteral("FileInfo"));
    EXPECT_EQ(w->MadeFileInfoPage(), nullptr);
    QPointer<QWidget> standIn = place(w);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(qobject_cast<TFileInfoPage*>(standIn), nullptr);
    const int at = w->nbBudgetPage->indexOf(standIn);
    EXPECT_EQ(w->actlst1->Action(QStringLiteral("actfileinfo_add")), nullptr);

    const int tab = infoTab(w);
    ASSERT_GE(tab, 0);
    clickTab(w->sptbxtbstBudgetPage, tab);
    TFileInfoPage* page = w->MadeFileInfoPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(w->nbBudgetPage->indexOf(page), at);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), page);
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("FileInfo"));
    EXPECT_TRUE(page->isVisible());
    // Filled for the selected node's first information sheet.
    model::TFileInfo* info = page->CurrentFileInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(page->lstProInfos->topLevelItemCount(), info->GetItemCount());
    // Its actions joined the window's list and answer.
    QAction* add = w->actlst1->Action(QStringLiteral("actfileinfo_add"));
    ASSERT_TRUE(add);
    w->actlst1->UpdateActions();
    ASSERT_TRUE(add->isEnabled());
    const int rows = info->GetItemCount();
    add->trigger();
    EXPECT_EQ(info->GetItemCount(), rows + 1);

    // Away and back: the same page, made once, the stand-in gone.
    clickTab(w->sptbxtbstBudgetPage, otherTab(w));
    clickTab(w->sptbxtbstBudgetPage, tab);
    EXPECT_EQ(w->MadeFileInfoPage(), page);
    EXPECT_EQ(w->pgFileInfo(), page);
    EXPECT_EQ(w->nbBudgetPage->findChildren<TFileInfoPage*>().size(), 1);
    EXPECT_EQ(w->nbBudgetPage->widget(at), page);
    EXPECT_EQ(w->nbBudgetPage->indexOf(standIn), -1);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), page);
}

TEST_F(LazySidePagesTest, AskedForBeforeItShowsThePageIsRealAndTheShownPageStays) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    QWidget* shown = w->nbBudgetPage->currentWidget();
    ASSERT_NE(shown, place(w));
    TFileInfoPage* page = w->pgFileInfo();
    ASSERT_TRUE(page);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), shown);
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(w->actlst1->Action(QStringLiteral("actfileinfo_add")));
    page->ShowNode(w->SelectedStructNode());
    ASSERT_TRUE(page->CurrentFileInfo());
    EXPECT_EQ(page->lstProInfos->topLevelItemCount(), page->CurrentFileInfo()->GetItemCount());
    // Its tab shows it, not another one.
    clickTab(w->sptbxtbstBudgetPage, infoTab(w));
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), page);
    EXPECT_EQ(w->nbBudgetPage->findChildren<TFileInfoPage*>().size(), 1);
}

TEST_F(LazySidePagesTest, MadeLateItsGridTakesTheWindowsFontSize) {
    system->FFontSizeIndex = 2;  // 21 points
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->MadeFileInfoPage(), nullptr);
    clickTab(w->sptbxtbstBudgetPage, infoTab(w));
    ASSERT_TRUE(w->MadeFileInfoPage());
    EXPECT_EQ(w->MadeFileInfoPage()->lstProInfos->font().pointSize(), 21);
}

// The fee page made by its tab: filled with the unit's fee data, its actions there, the
// scheme dock's toggle on its toolbar, one page however often it shows.
TEST_F(LazySidePagesTest, TheFeePageIsMadeByItsTabWithItsActionsAndTheSchemeToggle) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_NE(w->CurrentNotebookPage(), QStringLiteral("Fee"));
    EXPECT_EQ(w->MadeFeePage(), nullptr);
    QPointer<QWidget> standIn = place(w, QStringLiteral("Fee"));
    ASSERT_TRUE(standIn);
    const int at = w->nbBudgetPage->indexOf(standIn);
    EXPECT_EQ(w->actlst1->Action(QStringLiteral("actDymanic_Selfee")), nullptr);
    const int tab = tabOf(w, 2);
    ASSERT_GE(tab, 0);
    clickTab(w->sptbxtbstBudgetPage, tab);
    fees::TFeePage* fee = w->MadeFeePage();
    ASSERT_TRUE(fee);
    EXPECT_EQ(w->nbBudgetPage->widget(at), fee);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), fee);
    EXPECT_GT(fee->lstfeede->rowCount(), 0);
    EXPECT_TRUE(fee->tbFee->actions().contains(w->pnlFeeList->ToggleAction()));
    EXPECT_TRUE(w->actlst1->Action(QStringLiteral("actDymanic_Selfee")));
    clickTab(w->sptbxtbstBudgetPage, tabOf(w, 1));
    clickTab(w->sptbxtbstBudgetPage, tab);
    EXPECT_EQ(w->pgFee(), fee);
    EXPECT_EQ(w->nbBudgetPage->findChildren<fees::TFeePage*>().size(), 1);
    EXPECT_EQ(fee->tbFee->actions().count(w->pnlFeeList->ToggleAction()), 1);
}

}  // namespace
}  // namespace qv::project_window
