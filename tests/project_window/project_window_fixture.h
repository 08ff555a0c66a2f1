#pragma once
// The real project window opened through the program's open road over a real project file:
// the fixture of the project window's window tests.

#include "app/budget_tree_list.h"
#include "app/child_document.h"
#include "app/open_save.h"
#include "app/system_clipboard.h"
#include "documents/file_rule.h"
#include "documents/project_file.h"
#include "documents/version.h"
#include "model/basic_item.h"
#include "model/model_document.h"
#include "model/obj_view.h"
#include "model/object_node.h"
#include "model/sheet_node.h"
#include "model/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/app/childwin_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabBar>

#include <functional>
#include <memory>

namespace qv::project_window::test {

using model::TObjectNode;

class ProjectWindowTest : public app::test::ChildwinTest {
protected:
    model::IClipboardBackend* savedClipboard = nullptr;
    void SetUp() override {
        ChildwinTest::SetUp();
        // Backups are not what these tests look at: none starts while a slow machine runs them.
        system->FAutoSaveTime = 600;
        app::ChildDocumentFactory() = {};
        InstallProjectWindow();
        // Copies cross windows through the system clipboard, as the program installs it.
        savedClipboard = model::TModelDocument::DefaultClipboardBackend();
        app::InstallSystemClipboard();
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(1400, 900);
        host = std::make_unique<app::TMdiDocumentHost>(area);
        routines = std::make_unique<app::TDocumentRoutines>(*host);
        app::OpenSaveHooks().AskOpenFileName = [this](const QString&, const QString&, const QString&) {
            return openAnswer;
        };
        QDir().mkpath(docPath(QString()));
    }
    void TearDown() override {
        model::TModelDocument::SetDefaultClipboardBackend(savedClipboard);
        TMyCalcThread::SetWork({});
        app::OpenSaveHooks() = app::TOpenSaveHooks();
        for (app::TBaseChildwin* w : host->DocumentWindows()) {
            w->SetModified(false);
            w->WaitForBackup();
        }
        routines.reset();
        host.reset();
        main.reset();
        app::ProjectWindowFactory() = {};
        ChildwinTest::TearDown();
    }
    QString makeProject(const QString& name, bool autoCalc = true,
                        const std::function<void(documents::TProjectFile&)>& change = {}) {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        file.FileRule->HasAutoCalc = autoCalc;
        if (change)
            change(file);
        const QString path = docPath(name);
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
        return path;
    }
    // File > Open with the file chosen in the dialog.
    TProjectChildwin* open(const QString& path) {
        openAnswer = path;
        routines->actfile_openExecute();
        auto* w = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
        if (w) {
            main->show();
            // Every change the grid hears of must agree with what its rows then say.
            new QAbstractItemModelTester(w->lstBudgetNode->model(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal, w);
            w->ProcessQueued();
        }
        return w;
    }
    static TObjectNode* nodeWithCode(model::TSheetNode* sheet, const QString& code) {
        for (TObjectNode* n = sheet->GetNext2(); n; n = n->GetNext2())
            if (n->View && n->View->GetCode() == code)
                return n;
        return nullptr;
    }
    static QString cell(TProjectChildwin* w, TObjectNode* n, int id) {
        return w->Source().Text(TBudgetNodeSource::RowOf(n), id);
    }

    // Clicks the page tab whose entry is the resource summary.
    static bool showBasicList(TProjectChildwin* w) {
        model::TStructNode* n = w->SelectedStructNode();
        for (int t = 0; n && t < w->sptbxtbstBudgetPage->count(); ++t) {
            const int tag = w->sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
            if (n->TabSets.GetItems(tag) && n->TabSets.GetItems(tag)->Kind == 8) {
                w->sptbxtbstBudgetPage->setCurrentIndex(t);
                return w->CurrentNotebookPage() == QStringLiteral("BasicList");
            }
        }
        return false;
    }
    // The grid's column of a column id; null when it has none.
    static app::TBudgetTreeListColumn* columnOfId(app::TBudgetTreeList* AGrid, int AId) {
        for (int i = 0; i < AGrid->ColumnCount(); ++i)
            if (AGrid->Column(i)->AbsoluteIndex == AId)
                return AGrid->Column(i);
        return nullptr;
    }
    // The row of the resource summary page that shows a code; -1 for none.
    static int rowOfCode(TBasicListPage* p, const QString& ACode) {
        for (int i = 0; i < p->RowCount(); ++i)
            if (p->ItemOfRow(i)->Code == ACode)
                return i;
        return -1;
    }

    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    std::unique_ptr<app::TMdiDocumentHost> host;
    std::unique_ptr<app::TDocumentRoutines> routines;
    QString openAnswer;
};

}  // namespace qv::project_window::test
