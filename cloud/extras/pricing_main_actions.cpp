/*
 * Gives the main window's action actxt_BillGroup its click and update handlers. A click makes sure
 * somebody is signed in, takes the active project window and runs the setting dialog through
 * GuardCloudRequest; a positive count from the dialog marks the window modified. Both handlers use
 * the same window test, so the action is enabled only while a click could find a window.
 */
#include "cloud/extras/pricing_main_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/project_window_intf.h"
#include "app/system/user_class.h"
#include "app/windows/base_childwin.h"
#include "cloud/coop_account.h"
#include "cloud/extras/coop_bill_group_setting_dlg.h"
#include "cloud/projects/cloud_main_actions.h"
#include "documents/files/project_file.h"

#include <QAction>

namespace qv::cloud {

namespace {

bool signedIn() {
    const app::TUserClass* user = app::UserClass();
    return user && user->IsJointLoggedIn();
}

// Null unless the active child window has DocumentKind 1 and holds a document, so a tested result
// may use Document() directly.
app::TBaseChildwin* activeProjectWindow() {
    auto* w = qobject_cast<app::TBaseChildwin*>(app::ActiveChildwin());
    return w && w->DocumentKind == 1 && w->Document() ? w : nullptr;
}

}  // namespace

void InstallPricingMainActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    app::TMainDlg* m = &main;
    a.SetExecute(QStringLiteral("actxt_BillGroup"), [m](QAction*) {
        if (!signedIn())
            m->actxt_UserLoginExecute();
        if (!signedIn())
            return;
        app::TBaseChildwin* window = activeProjectWindow();
        auto* project = window ? dynamic_cast<documents::TProjectFile*>(window->Document()->BaseFile()) : nullptr;
        if (!project)
            return;
        app::IProjectWindow* pw = app::ProjectWindowOf(window);
        int priced = 0;
        // The count stays 0 unless the dialog writes it, and 0 leaves the window unmodified.
        GuardCloudRequest([&] { ShowCoopBillGroupSetting(*project, pw ? pw->SelectedStructNode() : nullptr, &priced); });
        if (priced > 0) {
            window->SetModified(true);
            // The rows of the page shown took new lines.
            if (pw)
                pw->SelectStructNode(pw->SelectedStructNode());
        }
    });
    a.SetUpdate(QStringLiteral("actxt_BillGroup"), [](QAction* act) {
        const app::TUserClass* user = app::UserClass();
        // Kind 0 stands for signed out and hides the action.
        const int kind = user && user->IsJointLoggedIn() ? ReadCoopAccount(*user).JointUserKind : 0;
        act->setVisible(kind == 1 || kind == 2);
        act->setEnabled(activeProjectWindow());
    });
}

}  // namespace qv::cloud
