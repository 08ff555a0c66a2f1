// The docks of the real project window keep the widths the user left them at: across page
// switches (the report page brings its own dock into the structure dock's column) and across
// closing and opening the project again.

#include "app/system/client_system.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"
#include "project_window/reports/report_panel.h"
#include "tests/project_window/project_window_fixture.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTabBar>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using test::ProjectWindowTest;

class DockLayoutTest : public ProjectWindowTest {
protected:
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Closes the window as its title bar does: the document area's frame and the window go.
    void closeWindow(TProjectChildwin* w) {
        w->SetModified(false);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        ASSERT_TRUE(area->subWindowList().isEmpty());
    }
    static int structWidth(TProjectChildwin* w) { return w->tbxdckblpnlProStruct->width(); }
    static int libraryWidth(TProjectChildwin* w) { return w->LibraryDock->tbxdckblpnlDB->width(); }
};

TEST_F(DockLayoutTest, DockWidthsSurviveTheReportPageAndReopening) {
    // Widths of the settings that the docks' contents allow.
    system->FStructViewWidth = 280;
    system->FDataBaseViewWidth = 400;
    const QString path = makeProject(QStringLiteral("停靠.yss"));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    settle();
    ASSERT_TRUE(w->LibraryDock->tbxdckblpnlDB->isVisible());
    // The widths of the settings.
    EXPECT_EQ(structWidth(w), 280);
    EXPECT_EQ(libraryWidth(w), 400);
    // The user drags both docks.
    w->FFrame->resizeDocks({w->tbxdckblpnlProStruct, w->LibraryDock->tbxdckblpnlDB}, {300, 380}, Qt::Horizontal);
    settle();
    ASSERT_EQ(structWidth(w), 300);
    ASSERT_EQ(libraryWidth(w), 380);
    const int gridWidth = w->lstBudgetNode->width();

    // The report page's dock widens the column while it shows; back on the bills, every dock
    // and the grid are as they were.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(showTabOfKind(w, 32, QStringLiteral("Report")));
        settle();
        EXPECT_TRUE(w->ReportPanel->tbxdckblpnlReportList->isVisible());
        ASSERT_TRUE(showTabOfKind(w, 4, QStringLiteral("BudgetNode")));
        settle();
        EXPECT_FALSE(w->ReportPanel->tbxdckblpnlReportList->isVisible());
        EXPECT_EQ(structWidth(w), 300);
        EXPECT_EQ(libraryWidth(w), 380);
        EXPECT_EQ(w->lstBudgetNode->width(), gridWidth);
    }

    // Closed on the report page: the widths kept are the user's, not the report page's.
    ASSERT_TRUE(showTabOfKind(w, 32, QStringLiteral("Report")));
    settle();
    closeWindow(w);
    EXPECT_EQ(system->FStructViewWidth, 300);
    EXPECT_EQ(system->FDataBaseViewWidth, 380);
    // The library dock's width is written into the settings file for the next run.
    app::TClientSystem next(programDir(), programDir());
    next.LoadSetting();
    EXPECT_EQ(next.FDataBaseViewWidth, 380);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        TProjectChildwin* again = open(path);
        ASSERT_TRUE(again);
        // The document area shows a window added once it is itself shown, as the program's
        // main window does for every window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(again->parentWidget()))
            sub->show();
        settle();
        if (again->CurrentNotebookPage() != QStringLiteral("BudgetNode")) {
            ASSERT_TRUE(showTabOfKind(again, 4, QStringLiteral("BudgetNode")));
            settle();
        }
        EXPECT_EQ(structWidth(again), 300);
        EXPECT_EQ(libraryWidth(again), 380);
        closeWindow(again);
    }
}

}  // namespace
}  // namespace qv::project_window
