#pragma once
// The program as it ships: its hooks installed (InstallProgramHooks) and a main window with its
// document area and the document routines. Made in a test's SetUp and reset in its TearDown,
// before the program folder goes; the hooks, window factories and clipboard are put back.

#include "app/windows/child_document.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/wiring/program_wiring.h"
#include "model/core/model_document.h"
#include "tests/app/document_area.h"

#include <QMainWindow>
#include <QMdiArea>

namespace qv::tools::editing::test {

struct TProgramRoad : app::test::TDocumentArea {
    TProgramRoad() {
        InstallProgramHooks();
        app::OpenSaveHooks().AskOpenFileName = {};
        OpenDocumentArea(1200, 800);
    }
    ~TProgramRoad() {
        CloseDocumentArea();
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
};

}  // namespace qv::tools::editing::test
