// The flow commands of the main window on a project window opened through it.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/project_window_intf.h"
#include "app/system/user_class.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/column_sets.h"
#include "project_window/calc/calc_thread.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QAction>
#include <QDockWidget>
#include <QTest>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using test::MainWindowFlowTest;

TEST_F(MainWindowFlowTest, CalculateFromTheMainWindowThenEditAgain) {
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    const QString path = docPath(QStringLiteral("流程.yss"));
    ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(w);

    EXPECT_TRUE(enabled("actFlow_Calc"));
    EXPECT_FALSE(enabled("actFlow_Edit"));
    EXPECT_FALSE(enabled("actFlow_Check"));  // a check follows a calculation
    ASSERT_TRUE(run("actFlow_Calc"));
    EXPECT_FALSE(enabled("actFlow_Calc"));  // one calculation at a time
    QElapsedTimer clock;
    clock.start();
    while (CalculationRunning() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(CalculationRunning());
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstCalc);
    EXPECT_FALSE(enabled("actFlow_Calc"));  // calculated, no auto-calculation
    EXPECT_TRUE(enabled("actFlow_Edit"));
    // 检查 leaves the calculated document checked, the state printing asks for; once checked,
    // neither calculate nor check until 编辑.
    ASSERT_TRUE(enabled("actFlow_Check"));
    ASSERT_TRUE(run("actFlow_Check"));
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstCheck);
    EXPECT_FALSE(enabled("actFlow_Check"));
    EXPECT_FALSE(enabled("actFlow_Calc"));
    EXPECT_TRUE(enabled("actFlow_Edit"));
    ASSERT_TRUE(run("actFlow_Edit"));
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstEdit);
    EXPECT_FALSE(w->IsReadOnly());

    // F5 calculates in place and keeps the status.
    ASSERT_TRUE(run("actFlow_F5"));
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstEdit);
    EXPECT_EQ(w->Source().RowCount(0), w->ActiveSheetNode()->NodeCount());
}

// The frame's commands reach the project window through its interface on the active window.
TEST_F(MainWindowFlowTest, TheFrameFindsTheActiveProjectWindow) {
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    const QString path = docPath(QStringLiteral("接口.yss"));
    ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(w);
    app::IProjectWindow* p = app::ActiveProjectWindow();
    ASSERT_EQ(p, static_cast<app::IProjectWindow*>(w));
    EXPECT_EQ(p->WindowActions(), w->actlst1);
    model::TStructNode* root = w->ProFile()->StructRoot();
    model::TStructNode* unit = root->GetStructNodes(0);
    ASSERT_TRUE(unit);
    p->SelectStructNode(root);
    EXPECT_EQ(w->SelectedStructNode(), root);
    ASSERT_TRUE(p->SelectTreeNodeByID(unit->ID));
    EXPECT_EQ(p->SelectedStructNode(), unit);
    EXPECT_FALSE(p->SelectTreeNodeByID(unit->ID));  // selected already
    EXPECT_FALSE(p->SelectTreeNodeByID(-12345));
    EXPECT_EQ(w->SelectedStructNode(), unit);
}

// F2 ("结构") hides and shows the structure panel of the active project window; the check
// mark and the document's remembered state follow.
TEST_F(MainWindowFlowTest, F2HidesAndShowsTheStructurePanel) {
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    const QString path = docPath(QStringLiteral("结构.yss"));
    ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(w);
    main->show();
    QApplication::setActiveWindow(main.get());
    w->ProcessQueued();
    QAction* structure = main->ActionList().Action(QStringLiteral("actPro_ShowStructTree"));
    ASSERT_TRUE(structure);
    EXPECT_TRUE(enabled("actPro_ShowStructTree"));
    ASSERT_TRUE(w->tbxdckblpnlProStruct->isVisible());
    EXPECT_TRUE(structure->isChecked());
    w->lstBudgetNode->setFocus();
    QTest::keyClick(w->lstBudgetNode, Qt::Key_F2);
    EXPECT_FALSE(w->tbxdckblpnlProStruct->isVisible());
    EXPECT_FALSE(w->ProFile()->ShowProjectStructure);
    main->ActionList().UpdateActions();
    EXPECT_FALSE(structure->isChecked());
    QTest::keyClick(w->lstBudgetNode, Qt::Key_F2);
    EXPECT_TRUE(w->tbxdckblpnlProStruct->isVisible());
    EXPECT_TRUE(w->ProFile()->ShowProjectStructure);
    main->ActionList().UpdateActions();
    EXPECT_TRUE(structure->isChecked());
}


// A project whose stored resource column set has the current version but lacks columns opens
// with the window's full set in its place; one of an older version is brought up to date.
TEST_F(MainWindowFlowTest, OpeningReplacesAShortResourceColumnSet) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older set" : "short set");
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        model::TBudgetColumn& stored = *file.SummaryColumns;
        stored.ClearColumns();
        stored.ColumnVersion = 0;
        UpgradeBasicColumnSet(stored);
        ASSERT_EQ(stored.GetColumnCount(), kBasicColumnCount);
        const QString caption = stored.GetColumns(5)->fCaption;
        stored.GetColumns(5)->fCaption = QStringLiteral("自改名称");
        // The older set: version 11 had every position but the last.
        stored.SetColumnCount(older ? kBasicColumnCount - 1 : 30);
        if (older)
            stored.ColumnVersion = kBasicColumnVersion - 1;
        const QString path = docPath(older ? QStringLiteral("旧列.yss") : QStringLiteral("短列.yss"));
        ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
        ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        ASSERT_TRUE(w);
        const model::TBudgetColumn& opened = *w->ProFile()->SummaryColumns;
        EXPECT_EQ(opened.ColumnVersion, kBasicColumnVersion);
        EXPECT_EQ(opened.GetColumnCount(), kBasicColumnCount);
        // The short set of the current version is replaced whole; the older one keeps what it
        // had and gains the positions it lacked.
        EXPECT_EQ(opened.GetColumns(5)->fCaption, older ? QStringLiteral("自改名称") : caption);
        w->close();
    }
}

}  // namespace
}  // namespace qv::project_window
