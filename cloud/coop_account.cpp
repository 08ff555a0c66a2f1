#include "cloud/coop_account.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"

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

// The one pairing of profile fields and account fields, used in both directions.
template <class User, class Account, class Copy>
void pairFields(User& u, Account& a, Copy copy) {
    copy(u.FAccountId, a.JointUserId);
    copy(u.FLevel, a.JointLevel);
    copy(u.FExtra1, a.JointOrgId);
    copy(u.FUserKind, a.JointUserKind);
    copy(u.FExtraInt, a.JointTableIndex);
    copy(u.FExtra2, a.JointAccountText);
    copy(u.FDisplayName, a.JointDisplayName);
    copy(u.FFileStoreKind, a.JointStoreKind);
    copy(u.FFileStoreHost, a.JointStoreHost);
    copy(u.FFileStorePort, a.JointStorePort);
}

}  // namespace

TCoopAccount ReadCoopAccount(const app::TUserClass& user) {
    TCoopAccount a;
    pairFields(user, a, [](const auto& from, auto& to) { to = from; });
    const TWorkGroupChoice& choice = workGroupChoice();
    if (choice.owner == &user && choice.accountId == user.FAccountId) {
        a.JointWorkGroupId = choice.id;
        a.JointWorkGroupName = choice.name;
    }
    return a;
}

void WriteCoopAccount(app::TUserClass& user, const TCoopAccount& a) {
    pairFields(user, a, [](auto& to, const auto& from) { to = from; });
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
