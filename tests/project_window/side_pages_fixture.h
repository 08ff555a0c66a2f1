#pragma once
// The real project window over the small fixture project, opened through the program's open
// road, for the side pages (fees, cost tables, project information, conversions). File
// dialogs answer with the paths the test sets; dialogs with the answerer the test installs.

#include "app/windows/child_document.h"
#include "app/frame/open_save.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/project_window_harness.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QMainWindow>
#include <QMdiArea>
#include <functional>
#include <memory>

namespace qv::project_window::test {

class SidePagesTest : public qv::test::TProjectWindowHarness<app::test::ChildwinTest> {
protected:
    void SetUp() override {
        TProjectWindowHarness::SetUp();
        app::OpenSaveHooks().AskSaveFileName = [this](const QString&, const QString& filter, const QString&,
                                                      const QString&) {
            askedFilters << filter;
            return saveAnswer;
        };
    }
    // The fixture project, changed by AChange before it is saved, opened in the window.
    TProjectChildwin* openProject(const qv::test::TSmallProjectChange& AChange = {}) {
        TProjectChildwin* w = openByFileMenu(saveSmallProject(QStringLiteral("侧页.yss"), true, AChange));
        if (w)
            w->SetModified(false);
        openAnswer.clear();
        return w;
    }
    // Switches to the first page tab of a kind; false when the node has none.
    static bool showPage(TProjectChildwin* w, int AKind, int ANumber = -1) {
        for (int i = 0; i < w->sptbxtbstBudgetPage->count(); ++i) {
            const int group = w->sptbxtbstBudgetPage->tabData(i).toList().value(1).toInt();
            if (group / 10 == AKind && (ANumber < 0 || group % 10 == ANumber)) {
                w->sptbxtbstBudgetPage->setCurrentIndex(i);
                w->SwitchPageByTab(w->SelectedStructNode(), i);
                return true;
            }
        }
        return false;
    }
    QString file(const QString& name) const { return docPath(name); }
    // A file of the test's folder with these bytes; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    // A file that begins with data version 140.
    QString tooNewFile(const QString& name) const {
        return writeFile(name, QByteArray::fromHex("038c00") + QByteArray(20, '\0'));
    }

    QString saveAnswer;
    QStringList askedFilters;
};

}  // namespace qv::project_window::test
