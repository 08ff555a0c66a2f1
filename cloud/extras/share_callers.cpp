/*
 * Makes sure a user is signed in and copies the two collaboration texts of a node for the shared
 * disk.
 */
#include "cloud/extras/share_callers.h"

#include "app/system/user_class.h"
#include "cloud/coop_user_login_dlg.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"

namespace qv::cloud {

bool EnsureCoopSignedIn() {
    // Asked again after the dialog, because only the state left behind by the login decides the
    // result.
    const auto signedIn = [] { return app::UserClass() && app::UserClass()->IsJointLoggedIn(); };
    if (!signedIn())
        ShowCoopUserLoginDlg();
    return signedIn();
}

void NodeShareIds(const documents::TProjectFile* file, const model::TStructNode* node, QString& projectId,
                  QString& owner) {
    // Cleared first, so strings reused by the caller keep nothing of an earlier node when no
    // record is found.
    projectId.clear();
    owner.clear();
    const bool cloud = file && file->Version && file->Version->IsCloudProject;
    const model::TJointClass* record = cloud && node ? node->GetJointClass() : nullptr;
    if (!record)
        return;
    projectId = record->ProjectKey;
    owner = record->JointText;
}

}  // namespace qv::cloud
