#pragma once
// The program's main window over the test's program folder, with the project window
// installed as the window of project files: the fixture of the tests that drive a project
// window through the main window's commands and keys.

#include "app/frame/action_list.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/system/user_class.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/app/close_main_window.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace qv::project_window::test {

class MainWindowFlowTest : public app::test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        // Backups are not what these tests look at: none starts while a slow machine runs them.
        system->FAutoSaveTime = 600;
        app::ChildDocumentFactory() = {};
        log = std::make_unique<app::TBudgetError>(programDir(), system->GetTempDir());
        app::SetBudgetError(log.get());
        app::MainDlgHooks() = {};
        InstallProjectWindow();
        main = std::make_unique<app::TMainDlg>();
        QDir().mkpath(docPath(QString()));
    }
    void TearDown() override {
        app::test::CloseMainWindow(main);
        app::MainDlgHooks() = {};
        app::ProjectWindowFactory() = {};
        app::FreeUserClass();
        app::SetBudgetError(nullptr);
        ChildwinTest::TearDown();
    }
    bool run(const char* name) {
        main->ActionList().UpdateActions();
        return main->ActionList().Execute(QString::fromLatin1(name));
    }
    bool enabled(const char* name) {
        main->ActionList().UpdateActions();
        return main->ActionList().Action(QString::fromLatin1(name))->isEnabled();
    }

    std::unique_ptr<app::TBudgetError> log;
    std::unique_ptr<app::TMainDlg> main;
};

}  // namespace qv::project_window::test
