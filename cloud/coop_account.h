#pragma once
// The account fields of the signed-in user under the names the cloud requests use. The user
// profile of the application frame keeps the account id, level, kind, display name, the file
// store and the remembered login; the organisation text, the account text and the table
// index go to its further account fields; the current work group is kept beside the profile
// here until the profile carries it.

#include <QString>

namespace qv::app {
class TUserClass;
class TClientSystem;
}  // namespace qv::app

namespace qv::cloud {

struct TCoopAccount {
    QString JointUserId;         // the session is signed in when this, trimmed, is not empty
    int JointLevel = 1;          // 0: administrator of the current space
    QString JointOrgId;          // organisation text of the login reply
    int JointUserKind = 0;       // 2: personal-cloud user
    QString JointWorkGroupId;    // empty: personal space
    QString JointWorkGroupName;
    int JointTableIndex = 1;
    QString JointAccountText;
    QString JointDisplayName;
    int JointStoreKind = 0;      // 0 none, 1 GridFS store, 2 object storage
    QString JointStoreHost;
    int JointStorePort = 0;
};

TCoopAccount ReadCoopAccount(const app::TUserClass& user);
void WriteCoopAccount(app::TUserClass& user, const TCoopAccount& account);

// The profile and system object of the run; null before start-up.
app::TUserClass* CoopUser();
app::TClientSystem* CoopSystem();

// Writes userconfig.xml; the password goes into the file only when the user asked to remember
// it (the profile keeps it in memory for the requests of the session either way). Raises the
// settings error of the frame.
void SaveCoopUserConfig(app::TUserClass& user);

}  // namespace qv::cloud
