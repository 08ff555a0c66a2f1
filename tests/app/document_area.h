#pragma once
// A main window with its document area, the host of its document windows and the document
// routines, as the program's main form holds them. A fixture opens it in SetUp and closes it in
// TearDown, before the program folder goes: the windows left open are let go unsaved once their
// backups have finished.

#include "app/windows/base_childwin.h"
#include "app/frame/open_save.h"

#include <QMainWindow>
#include <QMdiArea>

#include <memory>

namespace qv::app::test {

struct TDocumentArea {
    // AWidth/AHeight of 0 leave the main window at its own size.
    void OpenDocumentArea(int AWidth = 0, int AHeight = 0) {
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        if (AWidth > 0 && AHeight > 0)
            main->resize(AWidth, AHeight);
        host = std::make_unique<TMdiDocumentHost>(area);
        routines = std::make_unique<TDocumentRoutines>(*host);
    }
    void CloseDocumentArea() {
        if (host)
            for (TBaseChildwin* w : host->DocumentWindows()) {
                w->SetModified(false);
                w->WaitForBackup();
            }
        routines.reset();
        host.reset();
        main.reset();
        area = nullptr;
    }

    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    std::unique_ptr<TMdiDocumentHost> host;
    std::unique_ptr<TDocumentRoutines> routines;
};

}  // namespace qv::app::test
