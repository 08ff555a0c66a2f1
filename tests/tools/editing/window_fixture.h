#pragma once
// The real project window over a small project saved and opened the way a user opens it, in a
// main window with its document area.

#include "app/action_list.h"
#include "app/open_save.h"
#include "project_window/project_childwin.h"
#include "tests/tools/editing/editing_fixture.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>

#include <functional>

namespace qv::tools::editing::test {

using project_window::TProjectChildwin;

class ProjectWindowTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        system->FAutoSaveTime = 600;
        project_window::InstallProjectWindow();
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(1400, 900);
        host = std::make_unique<app::TMdiDocumentHost>(area);
        routines = std::make_unique<app::TDocumentRoutines>(*host);
        app::OpenSaveHooks().AskOpenFileName = [this](const QString&, const QString&, const QString&) {
            return openAnswer;
        };
    }
    void TearDown() override {
        for (app::TBaseChildwin* w : host->DocumentWindows()) {
            w->SetModified(false);
            w->WaitForBackup();
        }
        app::OpenSaveHooks() = app::TOpenSaveHooks();
        routines.reset();
        host.reset();
        main.reset();
        app::ProjectWindowFactory() = {};
        EditingTest::TearDown();
    }
    // The small project, changed by the test before it is saved and opened.
    TProjectChildwin* open(const std::function<void(documents::TProjectFile&)>& change = {}) {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        file.FileRule->HasAutoCalc = true;
        if (change)
            change(file);
        QDir().mkpath(docPath(QString()));
        openAnswer = docPath(QStringLiteral("窗口.yss"));
        EXPECT_TRUE(file.SavetofileEx(openAnswer, documents::gcfileVersion, false, 0));
        routines->actfile_openExecute();
        auto* w = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
        if (w) {
            main->show();
            w->ProcessQueued();
            w->SetModified(false);
        }
        return w;
    }
    QAction* action(TProjectChildwin* w, const char* name) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(name));
    }
    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    std::unique_ptr<app::TMdiDocumentHost> host;
    std::unique_ptr<app::TDocumentRoutines> routines;
    QString openAnswer;
};

}  // namespace qv::tools::editing::test
