#include "cloud/coop_account.h"

#include "app/client_system.h"
#include "app/user_class.h"

namespace qv::cloud {

namespace {

// The current work group, which the profile has no field for. It belongs to one profile
// object and one signed-in account: a new profile, a sign-out or another account starts
// without one.
struct TWorkGroupChoice {
    const app::TUserClass* owner = nullptr;
    QString accountId;
    QString id;
    QString name;
};

TWorkGroupChoice& workGroupChoice() {
    static TWorkGroupChoice choice;
    return choice;
}

}  // namespace

TCoopAccount ReadCoopAccount(const app::TUserClass& user) {
    TCoopAccount a;
    a.JointUserId = user.FAccountId;
    a.JointLevel = user.FLevel;
    a.JointOrgId = user.FExtra1;
    a.JointUserKind = user.FUserKind;
    a.JointTableIndex = user.FExtraInt;
    a.JointAccountText = user.FExtra2;
    a.JointDisplayName = user.FDisplayName;
    a.JointStoreKind = user.FFileStoreKind;
    a.JointStoreHost = user.FFileStoreHost;
    a.JointStorePort = user.FFileStorePort;
    const TWorkGroupChoice& choice = workGroupChoice();
    if (choice.owner == &user && choice.accountId == user.FAccountId) {
        a.JointWorkGroupId = choice.id;
        a.JointWorkGroupName = choice.name;
    }
    return a;
}

void WriteCoopAccount(app::TUserClass& user, const TCoopAccount& a) {
    user.FAccountId = a.JointUserId;
    user.FLevel = a.JointLevel;
    user.FExtra1 = a.JointOrgId;
    user.FUserKind = a.JointUserKind;
    user.FExtraInt = a.JointTableIndex;
    user.FExtra2 = a.JointAccountText;
    user.FDisplayName = a.JointDisplayName;
    user.FFileStoreKind = a.JointStoreKind;
    user.SetFileStoreHost(a.JointStoreHost);
    user.SetFileStorePort(a.JointStorePort);
    TWorkGroupChoice& choice = workGroupChoice();
    choice.owner = &user;
    choice.accountId = a.JointUserId;
    choice.id = a.JointWorkGroupId;
    choice.name = a.JointWorkGroupName;
}

app::TUserClass* CoopUser() { return app::UserClass(); }
app::TClientSystem* CoopSystem() { return app::ClientSystem(); }

void SaveCoopUserConfig(app::TUserClass& user) {
    if (user.IsJointLoginPsd) {
        user.SaveConfig();
        return;
    }
    const QString password = user.JointLoginPsd;
    user.JointLoginPsd.clear();
    try {
        user.SaveConfig();
    } catch (...) {
        user.JointLoginPsd = password;
        throw;
    }
    user.JointLoginPsd = password;
}

}  // namespace qv::cloud
