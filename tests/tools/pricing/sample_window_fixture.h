/*
 * Prepares the process-wide hooks, factories and answerers for a main window that is built anew
 * for each test, and clears them again afterwards. The hooks are filled before the window is
 * constructed, and the window is closed before they are emptied. A test normally calls
 * openSample() first, triggers an action() and lets waitForCalculation() finish before it reads
 * totals, previews or file names through the static helpers.
 */
#pragma once
// The real main window over the test's program folder with the sample project opened by the
// first start, the project window and the adjustment road installed, messages answered by
// the test (OK/Cancel by calcAnswer) and recorded.

#include "app/frame/action_list.h"
#include "app/frame/adjust_actions.h"
#include "app/frame/first_start.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_root.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tools/pricing/adjust/basic_node_adjust_dlg.h"
#include "tools/pricing/adjust/dream_project_dlg.h"
#include "tests/app/close_main_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qv::tools::pricing::test {

class SampleWindowTest : public app::test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        system->FAutoSaveTime = 600;
        app::ChildDocumentFactory() = {};
        log = std::make_unique<app::TBudgetError>(programDir(), system->GetTempDir());
        // Only a raw pointer is handed over; log keeps the ownership, so TearDown has to clear it
        // before this member is destroyed.
        app::SetBudgetError(log.get());
        sample = app::InstallSamples(*system, QStringLiteral(QV_BINARY_DIR "/bin/samples"));
        // Emptied before InstallProjectWindow fills them; the other way round would wipe what it
        // installed.
        app::MainDlgHooks() = {};
        project_window::InstallProjectWindow();
        // The hook holds one function. The earlier one is copied and called first, otherwise the
        // adjustment actions would replace the project window's own.
        auto previous = app::MainDlgHooks().InstallActions;
        app::MainDlgHooks().InstallActions = [previous](app::TMainDlg& m) {
            previous(m);
            app::InstallAdjustmentActions(m);
        };
        app::AdjustmentHooks().ShowDreamProjectDlg = [](documents::TProjectFile& f) { return ShowDreamProjectDlg(f); };
        app::AdjustmentHooks().ShowBasicNodeRateProjectDlg = [](documents::TProjectFile& f) {
            return ShowBasicNodeRateProjectDlg(f);
        };
        app::AdjustmentHooks().ShowBasicNodePriceProjectDlg = [](documents::TProjectFile& f, const QString& p) {
            return ShowBasicNodePriceProjectDlg(f, p);
        };
        // calcAnswer is read at each message, so a test can change it after SetUp. By default
        // OK/Cancel questions are cancelled and others are confirmed.
        app::SetMessageAnswerer([this](app::TMessageKind kind, const QString&, const QString& text) {
            messages << text;
            return kind == app::TMessageKind::mkOkCancel ? calcAnswer : true;
        });
        main = std::make_unique<app::TMainDlg>();
        main->resize(1400, 900);
    }
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        // The window goes before the hooks and factories it was built with.
        app::test::CloseMainWindow(main);
        app::AdjustmentHooks() = {};
        app::MainDlgHooks() = {};
        app::ProjectWindowFactory() = {};
        app::FreeUserClass();
        app::SetBudgetError(nullptr);
        ChildwinTest::TearDown();
    }
    // processEvents alone does not carry out deleteLater() requests, so they are sent explicitly.
    // Handlers and destructors can post new events, hence several rounds.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Returns null if the active document is not a project window, so the caller has to check.
    project_window::TProjectChildwin* openSample() {
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle();
        return qobject_cast<project_window::TProjectChildwin*>(main->ActiveDocWidget());
    }
    // The actions are refreshed first, so that the enabled state read by the test fits the current
    // window.
    QAction* action(const char* AName = "actfile_DremProject") {
        main->ActionList().UpdateActions();
        return main->ActionList().Action(QString::fromLatin1(AName));
    }
    // The tag brings the opening bracket, and the total is rounded to a whole number: "/d/a.b.ext"
    // with "(T" and 1234.6 gives "/d/a.b(T1235).ext".
    static QString copyName(const QString& AOriginal, const QString& ATag, double ATotal) {
        const QFileInfo info(AOriginal);
        return info.absolutePath() + u'/' + info.completeBaseName() + ATag + QString::number(std::llround(ATotal)) +
               QStringLiteral(").") + info.suffix();
    }
    // The iterator also visits nested items, each parent before its children; columns 5 and 6 form
    // one text per item.
    static QStringList previewTexts(QTreeWidget* ATree) {
        QStringList out;
        for (QTreeWidgetItemIterator it(ATree); *it; ++it)
            out << (*it)->text(5) + u'|' + (*it)->text(6);
        return out;
    }
    static double total(project_window::TProjectChildwin* w) { return w->ProFile()->StructRoot()->GetTotalCost(); }
    // Events are processed while waiting, and the wait ends after 60 seconds at the latest. False
    // means that the calculation is still running.
    bool waitForCalculation() {
        QElapsedTimer clock;
        clock.start();
        while (project_window::CalculationRunning() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
        return !project_window::CalculationRunning();
    }

    std::unique_ptr<app::TBudgetError> log;
    std::unique_ptr<app::TMainDlg> main;
    QString sample;
    QStringList messages;
    bool calcAnswer = false;
};

}  // namespace qv::tools::pricing::test
