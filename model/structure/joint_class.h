#pragma once
// The collaboration state of a structure node shared through the collaboration server:
// server project and node, the signed-in user's rights, editor and viewers, and whether the
// node changed since the last submit. Rights kept here are local information only: the
// collaboration client checks them again with the server.

#include "model/core/model_fwd.h"

#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::model {

struct TJointUser {
    QString User;
    QString UserName;
    bool Success = false;
    QString SuccessDate;
};

enum TJointPower : uint8_t { jpRead = 1, jpEdit = 2, jpThird = 4 };

class TJointClass {
public:
    // The record version written; it is independent of the document's format version.
    static constexpr int RecordVersion = 8;

    QString ProjectKey;
    QString NodeGUID;
    int Powers = jpRead;         // mask of TJointPower
    int ServerVersion = 0;
    QString SubmitUser;
    bool Changed = false;
    int DefaultPowers = jpRead;  // only its read bit survives a read
    TJointUser Editor;
    TJointUser SecondUser;
    QString JointText;

    // Every field except Changed and the viewers.
    void Assign(const TJointClass& ASource);
    TJointUser* AddUser();
    void ClearUsers() { fViewers.clear(); }
    int GetUserCount() const { return int(fViewers.size()); }
    TJointUser* GetUsers(int AIndex) const;
    void SetPowers(int AMask) { Powers = AMask & (jpRead | jpEdit | jpThird); }
    bool CanEdit() const { return Powers & jpEdit; }
    bool HasPower() const { return Powers & (jpRead | jpEdit | jpThird); }

    // A record version above 8 raises TBudgetException; damaged data gives false.
    bool LoadfromReader(filer::TReader& AReader);
    void SavetoWriter(filer::TWriter& AWriter, int AVer = RecordVersion) const;
    bool LoadFromStream(QIODevice* AStream);
    bool SaveToStream(QIODevice* AStream) const;

private:
    std::vector<std::unique_ptr<TJointUser>> fViewers;
};

}  // namespace qv::model
