#include "cloud/extras/cloud_extra_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/user_class.h"
#include "app/windows/base_childwin.h"
#include "cloud/coop_account.h"
#include "cloud/extras/add_feed_back_dlg.h"
#include "cloud/extras/coop_dir_file_dlg.h"
#include "cloud/extras/coop_password_dlg.h"
#include "cloud/extras/coop_set_user_power_dlg.h"
#include "cloud/projects/cloud_main_actions.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_root.h"

#include <QAction>

namespace qv::cloud {

namespace {

app::TBaseChildwin* activeProjectWindow() {
    auto* w = qobject_cast<app::TBaseChildwin*>(app::ActiveChildwin());
    return w && w->DocumentKind == 1 && w->Document() ? w : nullptr;
}

documents::TProjectFile* projectOf(app::TBaseChildwin* window) {
    return window && window->Document() ? dynamic_cast<documents::TProjectFile*>(window->Document()->BaseFile())
                                        : nullptr;
}

bool isCloudProject(const documents::TProjectFile* project) {
    return project && project->Version && project->Version->IsCloudProject;
}

bool signedIn() {
    const app::TUserClass* user = app::UserClass();
    return user && user->IsJointLoggedIn();
}

bool ensureSignIn(app::TMainDlg& main) {
    if (!signedIn())
        main.actxt_UserLoginExecute();
    return signedIn();
}

void openSharedDisk() {
    documents::TProjectFile* project = projectOf(activeProjectWindow());
    const model::TStructNode* root = isCloudProject(project) ? project->StructRoot() : nullptr;
    const model::TJointClass* record = root ? root->GetJointClass() : nullptr;
    if (record)
        ShowProjectShareDir(record->ProjectKey, record->JointText);
    else
        ShowUserShareDir(app::UserClass()->JointLoginName);
}

void setUserPower(app::TMainDlg& main) {
    app::TBaseChildwin* window = activeProjectWindow();
    documents::TProjectFile* project = projectOf(window);
    if (!project || !ensureSignIn(main))
        return;
    if (ShowCoopSetUserPower(*project))
        window->SetModified(true);
}

}  // namespace

void InstallCloudExtraActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    app::TMainDlg* m = &main;
    a.SetExecute(QStringLiteral("actxt_PassWord"), [](QAction*) { GuardCloudRequest([] { ShowCoopPassWord(); }); });
    a.SetUpdate(QStringLiteral("actxt_PassWord"), [](QAction* act) {
        act->setEnabled(signedIn());
        act->setVisible(signedIn() && ReadCoopAccount(*app::UserClass()).JointUserKind < 2);
    });
    a.SetExecute(QStringLiteral("actxt_SetUserPower"),
                 [m](QAction*) { GuardCloudRequest([m] { setUserPower(*m); }); });
    a.SetUpdate(QStringLiteral("actxt_SetUserPower"),
                [](QAction* act) { act->setEnabled(isCloudProject(projectOf(activeProjectWindow()))); });
    a.SetExecute(QStringLiteral("actxt_diruploadfile"), [](QAction*) {
        if (signedIn())
            GuardCloudRequest(openSharedDisk);
    });
    a.SetUpdate(QStringLiteral("actxt_diruploadfile"), [](QAction* act) {
        act->setEnabled(signedIn());
        act->setVisible(signedIn());
    });
    a.SetExecute(QStringLiteral("act_FeedBack"), [m](QAction*) {
        if (ensureSignIn(*m))
            GuardCloudRequest([] { ShowAddFeedBackDlg(); });
    });
    a.SetUpdate(QStringLiteral("act_FeedBack"), [](QAction* act) { act->setEnabled(true); });
}

}  // namespace qv::cloud
