#pragma once
// The rights of a cloud project's nodes without the dialog: the working copies of the nodes'
// collaboration records, the editor choice, the ranges of what editors may view, the power
// texts sent to the server, the per-login range file, and the two requests of the dialog.

#include "cloud/coop_share.h"
#include "model/structure/joint_class.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::cloud {

// What editors may view beside their own nodes.
enum TPowerRange { prAll = 1, prOtherSame = 2, prCurrent = 3 };

// editorpowerconfig.ini in "<temporary folder>/<login>": section "option", key "powerrange".
class TEditorPowerConfig {
public:
    TEditorPowerConfig(const QString& tempDir, const QString& loginName);
    void LoadConfig();
    void SaveConfig() const;
    // Stores and writes only when the value differs.
    void SetPowerRange(int value);
    int PowerRange() const { return fRange; }
    QString FileName() const { return fFileName; }

private:
    QString fFileName;
    int fRange = prAll;
};

// One row of the rights tree: the node, its number through the whole tree, and the working
// copy of its record that every edit changes.
struct TPowerRow {
    model::TStructNode* Node = nullptr;
    int Number = 0;
    int Depth = 0;
    std::unique_ptr<model::TJointClass> Work;
};

class TUserPowerModel {
public:
    // The root and its structure children with records; for units their children as well.
    void Build(documents::TProjectFile& file);

    std::vector<TPowerRow> Rows;
    QList<TJointUser> Users;
    QStringList ViewMembers;  // logins, in the users' order
    QString ProjectId;

    // Editing is allowed only in a work group's space (a 36-character space id).
    bool CanEdit() const;
    const TJointUser* FindUser(const QString& login) const;
    bool IsViewMember(const QString& login) const;
    // The root's editor and its user list, each once, as found among the users.
    void CollectViewMembers();
    // Display names joined by ",".
    QString ViewMembersText() const;

    // The chosen user becomes the row's editor; true when the record changed.
    bool ChooseEditor(int row, const TJointUser& user, const QString& signedInLogin);
    // The rows whose nodes share the row's BidStr (specialty rows only), other than it.
    QList<int> SameSpecialtyRows(int row) const;
    void ApplyRange(int range);

    // Sends every row's power text; the names of the nodes the server refused (their
    // records stay as they were).
    QStringList SaveRights(const std::function<bool(const QString& projectId, const QString& nodeId,
                                                    const QString& power)>& setPower);

    static void CopyRecordRights(const model::TJointClass& source, model::TJointClass& target);
    static void AddUserToRecord(const TJointUser& user, model::TJointClass& record);
    static QString BuildPowerText(const model::TJointClass& record);

private:
    void applyRangeAll();
    void applyRangeOtherSame();
};

// A deep copy of a record (through its stream form), the viewers included.
std::unique_ptr<model::TJointClass> CopyJointRecord(const model::TJointClass& record);

enum class TPowerReply { prOk, prNoConnection, prTimedOut, prRefused };
// "[getprojectmanager]": only the status 0 followed by the signed-in login counts.
TPowerReply CoopCheckProjectManager(const QString& projectId, const QString& loginName, bool& isManager);
// "[getbudgetuser]" as the rights dialog sends it.
TPowerReply CoopFetchProjectUsers(const QString& projectId, const model::TJointClass& rootRecord,
                                  QList<TJointUser>& users);

}  // namespace qv::cloud
