/*
 * Stores and restores the collaboration record of a structure node. A record starts with its own
 * version number, and later versions only add fields at the end, so the reader and writer walk the
 * same ladder of version tests. The stream forms wrap the reader and writer forms and turn stream
 * errors into false.
 */
#include "model/structure/joint_class.h"

#include "model/core/budget_exception.h"
#include "model/core/model_types.h"
#include "platform/filer/filer.h"

namespace qv::model {

namespace {
// ReadUser takes the four fields back in this same order.
void WriteUser(const TJointUser& AUser, filer::TWriter& w) {
    w.WriteString(AUser.User);
    w.WriteString(AUser.UserName);
    w.WriteBoolean(AUser.Success);
    w.WriteString(AUser.SuccessDate);
}
void ReadUser(TJointUser& AUser, filer::TReader& r) {
    AUser.User = r.ReadString();
    AUser.UserName = r.ReadString();
    AUser.Success = r.ReadBoolean();
    AUser.SuccessDate = r.ReadString();
}
}  // namespace

void TJointClass::Assign(const TJointClass& ASource) {
    ProjectKey = ASource.ProjectKey;
    NodeGUID = ASource.NodeGUID;
    Powers = ASource.Powers;
    ServerVersion = ASource.ServerVersion;
    SubmitUser = ASource.SubmitUser;
    DefaultPowers = ASource.DefaultPowers;
    Editor = ASource.Editor;
    SecondUser = ASource.SecondUser;
    JointText = ASource.JointText;
}

// The list keeps ownership. The pointer survives further additions because the users are held by
// unique_ptr, but not ClearUsers or a new load.
TJointUser* TJointClass::AddUser() {
    fViewers.push_back(std::make_unique<TJointUser>());
    return fViewers.back().get();
}

TJointUser* TJointClass::GetUsers(int AIndex) const {
    return AIndex >= 0 && AIndex < GetUserCount() ? fViewers[size_t(AIndex)].get() : nullptr;
}

bool TJointClass::LoadfromReader(filer::TReader& r) {
    const int ver = r.ReadInteger();
    // A newer record may have an unknown layout, so it is refused before any field changes.
    if (ver > RecordVersion)
        throw TBudgetException(HighVersionMessage);
    try {
        NodeGUID = r.ReadString();
        // Unknown bits are dropped: a stored 15 becomes 7.
        SetPowers(r.ReadInteger());
        // Fields newer than the record keep their present values: a version 3 record sets
        // SubmitUser but leaves Changed alone.
        if (ver > 1)
            ServerVersion = r.ReadInteger();
        if (ver > 2)
            SubmitUser = r.ReadString();
        if (ver > 3)
            Changed = r.ReadBoolean();
        if (ver > 4)
            ProjectKey = r.ReadString();
        if (ver > 5) {
            // A stored 7 gives 1, and a stored 6 gives 0.
            DefaultPowers = (r.ReadInteger() & jpRead) ? int(jpRead) : 0;
            ReadUser(Editor, r);
            ReadUser(SecondUser, r);
        }
        // Done for any version, so a record older than 7 ends with no viewers instead of the
        // previous ones.
        ClearUsers();
        if (ver > 6) {
            const int count = r.ReadInteger();
            // A viewer takes at least four bytes.
            if (count < 0 || count > r.BytesLeft() / 4)
                return false;
            for (int i = 0; i < count; ++i)
                ReadUser(*AddUser(), r);
        }
        if (ver > 7)
            JointText = r.ReadString();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

// AVer is written first and decides which fields follow; the reader relies on the two matching.
void TJointClass::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteInteger(AVer);
    w.WriteString(NodeGUID);
    w.WriteInteger(Powers);
    if (AVer > 1)
        w.WriteInteger(ServerVersion);
    if (AVer > 2)
        w.WriteString(SubmitUser);
    if (AVer > 3)
        w.WriteBoolean(Changed);
    if (AVer > 4)
        w.WriteString(ProjectKey);
    if (AVer > 5) {
        w.WriteInteger(DefaultPowers);
        WriteUser(Editor, w);
        WriteUser(SecondUser, w);
    }
    if (AVer > 6) {
        w.WriteInteger(GetUserCount());
        for (const auto& viewer : fViewers)
            WriteUser(*viewer, w);
    }
    if (AVer > 7)
        w.WriteString(JointText);
}

bool TJointClass::LoadFromStream(QIODevice* AStream) {
    filer::TReader reader(AStream);
    try {
        return LoadfromReader(reader);
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TJointClass::SaveToStream(QIODevice* AStream) const {
    try {
        filer::TWriter writer(AStream);
        SavetoWriter(writer);
        // Flushed inside the try block, so a write error raised here also gives false.
        writer.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

}  // namespace qv::model
