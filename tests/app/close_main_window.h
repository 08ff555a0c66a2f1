#pragma once
// Lets a test's main window go: its document windows are let go unsaved once their backups
// have finished, so that no backup writes into a program folder the test removes.

#include "app/frame/main_dlg.h"
#include "app/windows/base_childwin.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace qv::app::test {

inline void CloseMainWindow(std::unique_ptr<TMainDlg>& AMain) {
    if (AMain)
        for (QMdiSubWindow* sub : AMain->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TBaseChildwin*>(sub->widget())) {
                w->SetModified(false);
                w->WaitForBackup();
            }
    AMain.reset();
}

}  // namespace qv::app::test
