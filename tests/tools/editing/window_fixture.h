#pragma once
// The real project window over a small project saved and opened the way a user opens it, in a
// main window with its document area.

#include "app/frame/action_list.h"
#include "app/frame/open_save.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/project_window_harness.h"
#include "tests/tools/editing/editing_fixture.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>

#include <functional>

namespace qv::tools::editing::test {

using project_window::TProjectChildwin;

class ProjectWindowTest : public qv::test::TProjectWindowHarness<EditingTest> {
protected:
    // The small project, changed by the test before it is saved and opened.
    TProjectChildwin* open(const std::function<void(documents::TProjectFile&)>& change = {}) {
        TProjectChildwin* w = openByFileMenu(saveSmallProject(
            QStringLiteral("窗口.yss"), true, [&](documents::TProjectFile& f, test_support::TSmallProject&) {
                if (change)
                    change(f);
            }));
        if (w)
            w->SetModified(false);
        return w;
    }
    QAction* action(TProjectChildwin* w, const char* name) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(name));
    }
};

}  // namespace qv::tools::editing::test
