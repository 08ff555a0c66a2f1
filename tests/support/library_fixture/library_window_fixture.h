/*
 * Each test gets a shown main window whose MDI area feeds a document host, with the document
 * routines built on that host. SetUp also points process-wide hooks (key file path, registry
 * folder, message answerer, library windows) at this fixture, and TearDown undoes them once the
 * windows are closed.
 */
#pragma once
// The library windows in a main window with its document area, under a private settings folder;
// the program's messages are collected and answered with `answer`.

#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/system/model_classes.h"
#include "app/frame/open_save.h"
#include "libraries/library_windows.h"
#include "platform/registry/registry.h"
#include "platform/secret/secret.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

class LibraryWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        secret::setKeyFilePath(tmp.filePath(QStringLiteral("config/secret.key")));
        registry::setRegistryFolder(tmp.filePath(QStringLiteral("config/registry")));
        app::RegisterModelClasses();
        libraries::InstallLibraryWindows();
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
            messages << text;
            return answer;
        });
        main.setCentralWidget(area = new QMdiArea(&main));
        main.resize(1400, 900);
        main.show();
        host = std::make_unique<app::TMdiDocumentHost>(area);
        routines = std::make_unique<app::TDocumentRoutines>(*host);
    }
    void TearDown() override {
        app::SetDialogAnswerer({});
        // Done while the host can still list the windows: the modified flag is cleared and any
        // running backup waited for before they close.
        for (app::TBaseChildwin* w : host->DocumentWindows()) {
            w->SetModified(false);
            w->WaitForBackup();
        }
        area->closeAllSubWindows();
        routines.reset();
        host.reset();
        // The answerer captures this fixture, so it stays until the windows are closed and must go
        // before the fixture does.
        app::SetMessageAnswerer({});
        app::LibraryWindowFactory() = {};
        secret::setKeyFilePath(QString());
        registry::setRegistryFolder(QString());
    }

    // Declared before the window, so the folder is removed after the window is destroyed.
    QTemporaryDir tmp;
    QMainWindow main;
    QMdiArea* area = nullptr;
    std::unique_ptr<app::TMdiDocumentHost> host;
    std::unique_ptr<app::TDocumentRoutines> routines;
    QStringList messages;
    bool answer = true;
};

}  // namespace qv::test
