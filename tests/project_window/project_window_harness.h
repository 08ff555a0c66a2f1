#pragma once
// What the tests of the real project window stand on, over the program folder of their base
// fixture: the project window installed as the window of project files, backups held off, the
// test's document folder made and a main window with its document area whose File > Open
// answers with `openAnswer`.

#include "app/windows/child_document.h"
#include "app/frame/open_save.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "tests/app/document_area.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QTabBar>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

namespace qv::test {

using TSmallProjectChange = std::function<void(documents::TProjectFile&, test_support::TSmallProject&)>;

template <class TBase>
class TProjectWindowHarness : public TBase, protected app::test::TDocumentArea {
protected:
    void SetUp() override {
        TBase::SetUp();
        // Backups are not what these tests look at: none starts while a slow machine runs them.
        this->system->FAutoSaveTime = 600;
        app::ChildDocumentFactory() = {};
        project_window::InstallProjectWindow();
        OpenDocumentArea(1400, 900);
        app::OpenSaveHooks().AskOpenFileName = [this](const QString&, const QString&, const QString&) {
            return openAnswer;
        };
        QDir().mkpath(this->docPath(QString()));
    }
    void TearDown() override {
        app::OpenSaveHooks() = app::TOpenSaveHooks();
        CloseDocumentArea();
        app::ProjectWindowFactory() = {};
        TBase::TearDown();
    }

    // The small fixture project, changed by AChange, saved under AName in the test's document
    // folder; its path.
    QString saveSmallProject(const QString& AName, bool AAutoCalc, const TSmallProjectChange& AChange = {}) {
        documents::TProjectFile file;
        test_support::TSmallProject p = test_support::BuildSmallProject(file);
        file.FileRule->HasAutoCalc = AAutoCalc;
        if (AChange)
            AChange(file, p);
        const QString path = this->docPath(AName);
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
        return path;
    }
    // File > Open with APath chosen in the dialog: the project window it opened, shown, with its
    // queued work done; null when none opened.
    project_window::TProjectChildwin* openByFileMenu(const QString& APath) {
        openAnswer = APath;
        routines->actfile_openExecute();
        auto* w = qobject_cast<project_window::TProjectChildwin*>(host->ActiveDocumentWindow());
        if (w) {
            main->show();
            watchOpened(w);
            w->ProcessQueued();
        }
        return w;
    }
    // Called with a window just opened, before it does its queued work.
    virtual void watchOpened(project_window::TProjectChildwin*) {}
    // Clicks the page tab of the selected node whose entry is of AKind; whether the window then
    // shows the notebook page APage.
    static bool showTabOfKind(project_window::TProjectChildwin* w, int AKind, const QString& APage) {
        model::TStructNode* n = w->SelectedStructNode();
        for (int t = 0; n && t < w->sptbxtbstBudgetPage->count(); ++t) {
            const int tag = w->sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
            if (n->TabSets.GetItems(tag) && n->TabSets.GetItems(tag)->Kind == AKind) {
                w->sptbxtbstBudgetPage->setCurrentIndex(t);
                return w->CurrentNotebookPage() == APage;
            }
        }
        return false;
    }

    QString openAnswer;
};

}  // namespace qv::test
