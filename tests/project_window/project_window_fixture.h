#pragma once
// The real project window opened through the program's open road over a real project file:
// the fixture of the project window's window tests.

#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/frame/open_save.h"
#include "app/system/system_clipboard.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/summary/basic_item.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/project_window_harness.h"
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

class ProjectWindowTest : public qv::test::TProjectWindowHarness<app::test::ChildwinTest> {
protected:
    model::IClipboardBackend* savedClipboard = nullptr;
    void SetUp() override {
        TProjectWindowHarness::SetUp();
        // Copies cross windows through the system clipboard, as the program installs it.
        savedClipboard = model::TModelDocument::DefaultClipboardBackend();
        app::InstallSystemClipboard();
    }
    void TearDown() override {
        model::TModelDocument::SetDefaultClipboardBackend(savedClipboard);
        TMyCalcThread::SetWork({});
        TProjectWindowHarness::TearDown();
    }
    QString makeProject(const QString& name, bool autoCalc = true,
                        const std::function<void(documents::TProjectFile&)>& change = {}) {
        return saveSmallProject(name, autoCalc, [&](documents::TProjectFile& f, test_support::TSmallProject&) {
            if (change)
                change(f);
        });
    }
    // File > Open with the file chosen in the dialog.
    TProjectChildwin* open(const QString& path) { return openByFileMenu(path); }
    // Every change the grid hears of must agree with what its rows then say.
    void watchOpened(TProjectChildwin* w) override {
        new QAbstractItemModelTester(w->lstBudgetNode->model(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     w);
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
    static bool showBasicList(TProjectChildwin* w) { return showTabOfKind(w, 8, QStringLiteral("BasicList")); }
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
};

}  // namespace qv::project_window::test
