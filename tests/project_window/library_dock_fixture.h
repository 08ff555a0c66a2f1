#pragma once
// The real project window over libraries listed in the program's library database: the
// set-up the library dock's tests share (a wide main window, the shared data module over a
// library folder, the small project) and the lookups they make in a frame and a page.

#include "app/windows/share_data.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/project_window_harness.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <memory>

namespace qv::test {

class TLibraryDockFixture : public TProjectWindowHarness<app::test::ChildwinTest> {
protected:
    void SetUp() override {
        TProjectWindowHarness::SetUp();
        main->resize(1500, 900);
        buildLibraries();
    }
    void TearDown() override {
        CloseDocumentArea();
        app::SetShareData(nullptr);
        data.reset();
        TProjectWindowHarness::TearDown();
    }
    // Saves the test's libraries into libraryFolder() and lists them.
    virtual void buildLibraries() = 0;
    // The program's library folder, made, with the shared data module over it.
    QString libraryFolder() {
        system->FDataBaseSetting = QStringLiteral("数据库");
        system->FEnterpriseQuotaDir = path(QStringLiteral("企业定额"));
        data = std::make_unique<app::TShareData>(*system);
        const QString dir = path(QStringLiteral("数据库"));
        QDir().mkpath(dir);
        return dir;
    }
    // The frame's list row showing a code, 0 when none does.
    static quintptr rowOf(libraries::TDataBaseViewDlg* f, const QString& code) {
        for (quintptr r : f->ListRows())
            if (f->RowText(r, 1) == code)
                return r;
        return 0;
    }
    // The window's own first norm item (the project built for the file is gone).
    static model::TObjectNode* firstRation(project_window::TProjectChildwin* w) {
        for (model::TObjectNode* n = w->ActiveSheetNode()->GetNofxNext2(); n; n = n->GetNofxNext2())
            if (n->Attrib == model::saRation)
                return n;
        return nullptr;
    }

    TLibraryClasses classes;
    std::unique_ptr<app::TShareData> data;
    test_support::TSmallProject project;
};

}  // namespace qv::test
