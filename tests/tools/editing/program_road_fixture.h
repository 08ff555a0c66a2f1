#pragma once
// The program as it ships: its hooks installed (InstallProgramHooks) and a main window with its
// document area and the document routines. Made in a test's SetUp and reset in its TearDown,
// before the program folder goes; the hooks, window factories and clipboard are put back.

#include "app/child_document.h"
#include "app/main_dlg.h"
#include "app/open_save.h"
#include "app/program.h"
#include "app/wiring/program_wiring.h"
#include "model/model_document.h"

#include <QMainWindow>
#include <QMdiArea>

#include <memory>

namespace qv::tools::editing::test {

struct TProgramRoad {
    TProgramRoad() {
        InstallProgramHooks();
        app::OpenSaveHooks().AskOpenFileName = {};
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(1200, 800);
        host = std::make_unique<app::TMdiDocumentHost>(area);
        routines = std::make_unique<app::TDocumentRoutines>(*host);
    }
    ~TProgramRoad() {
        for (app::TBaseChildwin* w : host->DocumentWindows()) {
            w->SetModified(false);
            w->WaitForBackup();
        }
        routines.reset();
        host.reset();
        main.reset();
        app::ProgramHooks() = FProgram;
        app::MainDlgHooks() = FMainDlg;
        app::OpenSaveHooks() = FOpenSave;
        app::ProjectWindowFactory() = {};
        app::LibraryWindowFactory() = {};
        model::TModelDocument::SetDefaultClipboardBackend(FClipboard);
    }
    TProgramRoad(const TProgramRoad&) = delete;
    TProgramRoad& operator=(const TProgramRoad&) = delete;

    // What the hooks were before the program's were installed.
    app::TProgramHooks FProgram = app::ProgramHooks();
    app::TMainDlgHooks FMainDlg = app::MainDlgHooks();
    app::TOpenSaveHooks FOpenSave = app::OpenSaveHooks();
    model::IClipboardBackend* FClipboard = model::TModelDocument::DefaultClipboardBackend();
    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    std::unique_ptr<app::TMdiDocumentHost> host;
    std::unique_ptr<app::TDocumentRoutines> routines;
};

}  // namespace qv::tools::editing::test
