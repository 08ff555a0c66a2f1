// The pages "FileInfo" ("工程信息"), "Fee" ("取费设置"), "CostTableList" ("费用列表") and
// "IndexTable" ("经济指标") of the real project window are made the first time their tab is
// clicked or the page is asked for: until then the notebook holds a stand-in of the same name,
// and a page made late is filled, has its actions once, its grid's extension menu and the
// window's font size.

#include "app/frame/action_list.h"
#include "app/system/client_system.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/fees/fee_page.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/index_tables/index_table_rules.h"
#include "scripting/script_host.h"
#include "project_window/fees/fee_scheme_dock.h"
#include "project_window/info/file_info_page.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QAction>
#include <QDockWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QMenu>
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
    // The fee scheme dock's lists, made with the fee page.
    clickTab(w->sptbxtbstBudgetPage, tabOf(w, 2));
    ASSERT_TRUE(w->pnlFeeList->ContentsMade());
    EXPECT_EQ(w->pnlFeeList->lstfeeList->font().pointSize(), 21);
    EXPECT_EQ(w->pnlFeeList->lstFeeExp->font().pointSize(), 21);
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
    // The scheme dock is there, its lists and actions come with the page that holds its toggle.
    ASSERT_TRUE(w->pnlFeeList->Dock());
    EXPECT_FALSE(w->pnlFeeList->ContentsMade());
    EXPECT_EQ(w->actlst1->Action(QStringLiteral("actFeeList_Add")), nullptr);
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
    ASSERT_TRUE(w->pnlFeeList->ContentsMade());
    QAction* add = w->actlst1->Action(QStringLiteral("actFeeList_Add"));
    ASSERT_TRUE(add);
    EXPECT_TRUE(w->pnlFeeList->lstfeeList->actions().contains(add));
    EXPECT_FALSE(w->pnlFeeList->tbFeeExp->actions().isEmpty());
    // The toggle shows the dock with the project's schemes.
    w->pnlFeeList->ToggleAction()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(w->pnlFeeList->Dock()->isVisible());
    EXPECT_GT(w->pnlFeeList->lstfeeList->topLevelItemCount(), 0);
    w->pnlFeeList->ToggleAction()->trigger();
    clickTab(w->sptbxtbstBudgetPage, tabOf(w, 1));
    clickTab(w->sptbxtbstBudgetPage, tab);
    EXPECT_EQ(w->pgFee(), fee);
    EXPECT_EQ(w->nbBudgetPage->findChildren<fees::TFeePage*>().size(), 1);
    EXPECT_EQ(fee->tbFee->actions().count(w->pnlFeeList->ToggleAction()), 1);
    EXPECT_EQ(w->pnlFeeList->findChildren<QTreeWidget*>().size(), 2);
    EXPECT_EQ(w->actlst1->Actions().count(add), 1);
}

// A statistics page by its tab: one page at the stand-in's place, filled, with its actions,
// the extension menu on its grid and the configured font size, however often it shows.
struct TTablePageCase {
    const char* Name;
    int Kind;
    const char* Action;
    const char* Menu;
};

class LazyTablePagesTest : public LazySidePagesTest, public ::testing::WithParamInterface<TTablePageCase> {};

TEST_P(LazyTablePagesTest, MadeByItsTabWithActionsMenuAndFontSize) {
    const TTablePageCase& c = GetParam();
    system->FFontSizeIndex = 2;  // 21 points
    // The index tables are made from the template before the project is saved: its units open
    // with their tab.
    TProjectChildwin* w = openProject([&c](documents::TProjectFile& AFile, test_support::TSmallProject&) {
        if (c.Kind == 64)
            index_tables::CreateIndexTablesFromTemplate(AFile);
    });
    ASSERT_TRUE(w);
    const QString name = QString::fromLatin1(c.Name);
    ASSERT_NE(w->CurrentNotebookPage(), name);
    EXPECT_EQ(w->MadeCostTablePage(), nullptr);
    EXPECT_EQ(w->MadeIndexTablePage(), nullptr);
    QPointer<QWidget> standIn = place(w, name);
    ASSERT_TRUE(standIn);
    const int at = w->nbBudgetPage->indexOf(standIn);
    EXPECT_EQ(w->actlst1->Action(QString::fromLatin1(c.Action)), nullptr);

    const int tab = tabOf(w, c.Kind);
    ASSERT_GE(tab, 0);
    clickTab(w->sptbxtbstBudgetPage, tab);
    QWidget* page = c.Kind == 16 ? static_cast<QWidget*>(w->MadeCostTablePage())
                                 : static_cast<QWidget*>(w->MadeIndexTablePage());
    ASSERT_TRUE(page);
    EXPECT_EQ(w->nbBudgetPage->widget(at), page);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), page);
    EXPECT_EQ(w->CurrentNotebookPage(), name);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(w->actlst1->Action(QString::fromLatin1(c.Action)));
    QMenu* menu = page->findChild<QMenu*>(QString::fromLatin1(c.Menu));
    ASSERT_TRUE(menu);
    for (QTreeWidget* grid : page->findChildren<QTreeWidget*>())
        EXPECT_EQ(grid->font().pointSize(), 21) << grid->objectName().toStdString();
    if (c.Kind == 16) {
        cost_tables::TCostTablePage* costs = w->MadeCostTablePage();
        ASSERT_GT(costs->lstCostTableList->topLevelItemCount(), 0);
        EXPECT_TRUE(costs->FocusedTable());
        EXPECT_TRUE(costs->lstCostTable->actions().contains(menu->menuAction()));
    } else {
        index_tables::TIndexTablePage* index = w->MadeIndexTablePage();
        EXPECT_TRUE(index->lstIndexTableCostTable->actions().contains(menu->menuAction()));
        // The extension menu's edit entry is the cost-table page's action: that page came too.
        EXPECT_TRUE(w->MadeCostTablePage());
        EXPECT_TRUE(menu->actions().contains(w->actlst1->Action(QStringLiteral("actCostTable_MarcoList"))));
    }
    clickTab(w->sptbxtbstBudgetPage, tabOf(w, 1));
    clickTab(w->sptbxtbstBudgetPage, tab);
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), page);
    EXPECT_EQ(w->nbBudgetPage->findChildren<cost_tables::TCostTablePage*>().size(), 1);
    EXPECT_EQ(w->nbBudgetPage->findChildren<index_tables::TIndexTablePage*>().size(), c.Kind == 64 ? 1 : 0);
    EXPECT_EQ(page->findChildren<QMenu*>(QString::fromLatin1(c.Menu)).size(), 1);
    EXPECT_EQ(w->actlst1->Actions().count(w->actlst1->Action(QString::fromLatin1(c.Action))), 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, LazyTablePagesTest,
                         ::testing::Values(TTablePageCase{"CostTableList", 16, "actCostTableList_New",
                                                          "tbxsbmntmCostTableMacroList"},
                                           TTablePageCase{"IndexTable", 64, "actIndexTable_Info_Add",
                                                          "tbxsbmntmIndexCostTableMacroList"}),
                         [](const ::testing::TestParamInfo<TTablePageCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// Scripts see both statistics grids from the start; a script that only names them makes no
// page, one that reaches their rows makes the page it reaches.
TEST_F(LazySidePagesTest, ScriptsGridsOfTheTablePagesMakeThePageOnlyWhenTheirRowsAreReached) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    bool compiled = false;
    w->ScriptHost().RunScriptLines(
        {QStringLiteral("begin if (lstCostTable = nil) or (lstIndexCostTable = nil) then raise Exception.Create('nil'); end.")},
        &compiled);
    ASSERT_TRUE(compiled);
    EXPECT_TRUE(w->ScriptHost().LastMessages().isEmpty()) << w->ScriptHost().LastMessages().join(u';').toStdString();
    EXPECT_EQ(w->MadeCostTablePage(), nullptr);
    EXPECT_EQ(w->MadeIndexTablePage(), nullptr);
    w->ScriptHost().RunScriptLines({QStringLiteral("begin if lstCostTable.Count <> 0 then raise Exception.Create('rows'); end.")},
                                   &compiled);
    ASSERT_TRUE(compiled);
    EXPECT_TRUE(w->ScriptHost().LastMessages().isEmpty()) << w->ScriptHost().LastMessages().join(u';').toStdString();
    ASSERT_TRUE(w->MadeCostTablePage());
    EXPECT_EQ(w->MadeIndexTablePage(), nullptr);
    // Its actions came with it, as the other pages' did at open.
    EXPECT_TRUE(w->actlst1->Action(QStringLiteral("actCostTable_MarcoList")));
}

// The shortcut dialog lists every command a user can give a shortcut: the window asked first
// holds the same ones in the same order as one whose pages were all shown, its shown page stays.
TEST_F(LazySidePagesTest, TheShortcutListHoldsThePagesCommandsBeforeThePagesShow) {
    auto offered = [](const app::TActionList& AList) {
        QStringList out;
        for (QAction* a : AList.Actions())
            if (AList.IsUserEditable(a))
                out << a->objectName();
        return out;
    };
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    QWidget* shown = w->nbBudgetPage->currentWidget();
    EXPECT_FALSE(w->actlst1->UserCategories().contains(QStringLiteral("6、费用表")));
    w->CompleteWindowActions();
    EXPECT_EQ(w->nbBudgetPage->currentWidget(), shown);
    EXPECT_TRUE(w->actlst1->UserCategories().contains(QStringLiteral("6、费用表")));
    EXPECT_TRUE(w->actlst1->UserCategories().contains(QStringLiteral("2、工程信息")));
    const QStringList asked = offered(*w->actlst1);
    // Every page tab shown once: nothing more is offered.
    for (int i = 0; i < w->sptbxtbstBudgetPage->count(); ++i)
        clickTab(w->sptbxtbstBudgetPage, i);
    w->pgFee();
    w->pgIndexTable();
    EXPECT_EQ(offered(*w->actlst1), asked);
}

// The pages made late, in whatever order, put their actions where the window built them at
// open: the fee page's, the scheme dock's, the cost tables', the project information's and the
// index tables', before the bill grid's tools.
TEST_F(LazySidePagesTest, ActionsOfPagesMadeLateStandInTheListWhereTheyWereBuiltAtOpen) {
    TProjectChildwin* w = openProject([](documents::TProjectFile& AFile, test_support::TSmallProject&) {
        index_tables::CreateIndexTablesFromTemplate(AFile);
    });
    ASSERT_TRUE(w);
    w->pgIndexTable();
    w->pgFileInfo();
    w->pgCostTable();
    w->pgFee();
    const QStringList inOrder{QStringLiteral("actDymanic_Selfee"),      QStringLiteral("actFeeList_Add"),
                              QStringLiteral("actCostTableList_New"),   QStringLiteral("actfileinfo_add"),
                              QStringLiteral("actIndexTable_AddCostTable"), QStringLiteral("actBudgetColor_Default")};
    const QList<QAction*> all = w->actlst1->Actions();
    QList<qsizetype> at;
    for (const QString& name : inOrder) {
        QAction* a = w->actlst1->Action(name);
        ASSERT_TRUE(a) << name.toStdString();
        at << all.indexOf(a);
    }
    for (qsizetype i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << inOrder[i - 1].toStdString() << " before " << inOrder[i].toStdString();
}

}  // namespace
}  // namespace qv::project_window
