/*
 * Edits who may edit or view each node of a cloud project, on copies of the node records, and
 * changes the real records only where the server accepts. Build copies the records into Rows,
 * ChooseEditor and ApplyRange change the copies, and SaveRights sends them and writes the accepted
 * ones back. Users must be filled before CollectViewMembers, and that call must precede
 * ApplyRange, because logins are resolved against Users and the view members are added to every
 * row. The two server requests each open a connection of their own and report their outcome as a
 * TPowerReply.
 */
#include "cloud/extras/user_power.h"

#include "app/system/user_class.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_local_paths.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/text/ini_text.h"

#include <QBuffer>
#include <QDir>

namespace qv::cloud {

namespace {

const QString kSection = QStringLiteral("option");
const QString kKey = QStringLiteral("powerrange");
// Upper bound for the user count announced in a reply, so that a wrong number cannot set the
// length of the reading loop.
constexpr int kMaxUsers = 100000;

bool sameLogin(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Only a failure to connect becomes false; an exception from sending the command goes on to the
// caller.
bool start(TCoopConnection& c, const QString& word) {
    try {
        ConnectToJointHost(c);
    } catch (const ESocketError&) {
        return false;
    }
    c.SendCommand(word);
    return true;
}

}  // namespace

TEditorPowerConfig::TEditorPowerConfig(const QString& tempDir, const QString& loginName)
    : fFileName(QDir(CoopLoginFolder(tempDir, loginName)).filePath(QStringLiteral("editorpowerconfig.ini"))) {}

void TEditorPowerConfig::LoadConfig() {
    text::TIniText ini;
    ini.Load(fFileName);
    bool ok = false;
    const int value = ini.ReadString(kSection, kKey, QStringLiteral("1")).trimmed().toInt(&ok);
    // A missing key reads as "1" and text that is no number falls back to prAll. A number outside
    // the enum, such as 7, is kept, and ApplyRange then treats it like prCurrent.
    fRange = ok ? value : prAll;
}

void TEditorPowerConfig::SaveConfig() const {
    text::TIniText ini;
    // Loaded before writing so that other entries of the file survive the save.
    ini.Load(fFileName);
    ini.WriteString(kSection, kKey, QString::number(fRange));
    ini.Save(fFileName);
}

void TEditorPowerConfig::SetPowerRange(int value) {
    if (value == fRange)
        return;
    fRange = value;
    SaveConfig();
}

std::unique_ptr<model::TJointClass> CopyJointRecord(const model::TJointClass& record) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    record.SaveToStream(&out);
    out.close();
    auto copy = std::make_unique<model::TJointClass>();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    copy->LoadFromStream(&in);
    // Set after the load, so that the copy's flag equals the source's whatever the loading did to
    // it.
    copy->Changed = record.Changed;
    return copy;
}

// Rows borrow the project's nodes, so the model must be built again after the structure changes.
// Without a record at the root, Rows stays empty, which CanEdit reads as not editable. Numbers run
// depth first: the root is 1, its first unit 2, that unit's two children 3 and 4, the next child
// of the root 5.
void TUserPowerModel::Build(documents::TProjectFile& file) {
    Rows.clear();
    model::TStructNode* root = file.StructRoot();
    if (!root || !root->GetJointClass())
        return;
    ProjectId = root->GetJointClass()->ProjectKey;
    int number = 0;
    const auto add = [&](model::TStructNode* node, int depth) {
        TPowerRow row;
        row.Node = node;
        row.Number = ++number;
        row.Depth = depth;
        row.Work = CopyJointRecord(*node->GetJointClass());
        Rows.push_back(std::move(row));
    };
    add(root, 0);
    for (int i = 0; i < root->GetStructCount(); ++i) {
        model::TStructNode* child = root->GetStructNodes(i);
        // A child without a record is left out together with everything below it.
        if (!child->GetJointClass())
            continue;
        add(child, 1);
        if (child->Attrib != model::saUnit)
            continue;
        for (int k = 0; k < child->GetStructCount(); ++k) {
            model::TStructNode* grand = child->GetStructNodes(k);
            if (grand->GetJointClass())
                add(grand, 2);
        }
    }
}

bool TUserPowerModel::CanEdit() const {
    // Build adds the root first, so the front row stands for the whole project.
    return !Rows.empty() && Rows.front().Node->GetJointClass()->JointText.size() == 36;
}

// The login must match exactly here, while sameLogin ignores case. The result points into Users
// and is valid only until that list changes.
const TJointUser* TUserPowerModel::FindUser(const QString& login) const {
    for (const TJointUser& u : Users)
        if (u.LoginName == login)
            return &u;
    return nullptr;
}

bool TUserPowerModel::IsViewMember(const QString& login) const {
    for (const QString& m : ViewMembers)
        if (sameLogin(m, login))
            return true;
    return false;
}

void TUserPowerModel::CollectViewMembers() {
    ViewMembers.clear();
    if (Rows.empty())
        return;
    // Reads the project's own record, not the working copy, so unsaved edits of the root row do
    // not alter the view members.
    const model::TJointClass& root = *Rows.front().Node->GetJointClass();
    QStringList wanted{root.Editor.User};
    for (int i = 0; i < root.GetUserCount(); ++i)
        wanted << root.GetUsers(i)->User;
    // The root's editor comes first, then its viewers in record order; a login unknown to Users is
    // dropped.
    for (const QString& login : wanted)
        if (FindUser(login) && !ViewMembers.contains(login))
            ViewMembers << login;
}

QString TUserPowerModel::ViewMembersText() const {
    QStringList names;
    for (const QString& login : ViewMembers)
        if (const TJointUser* u = FindUser(login))
            names << u->UserName;
    names.sort();
    return names.join(QLatin1Char(','));
}

// Returns false for a row out of range and for a user who is the editor already, so true means
// there is something to save.
bool TUserPowerModel::ChooseEditor(int row, const TJointUser& user, const QString& signedInLogin) {
    if (row < 0 || row >= int(Rows.size()))
        return false;
    model::TJointClass& work = *Rows[row].Work;
    if (sameLogin(work.Editor.User, user.LoginName))
        return false;
    work.Editor.User = user.LoginName;
    work.Editor.UserName = user.UserName;
    // The powers describe what the signed-in user may do, so they are raised only when that user
    // picks himself.
    if (user.LoginName == signedInLogin)
        work.SetPowers(model::jpEdit);
    return true;
}

QList<int> TUserPowerModel::SameSpecialtyRows(int row) const {
    QList<int> out;
    if (row < 0 || row >= int(Rows.size()))
        return out;
    const model::TStructNode* node = Rows[row].Node;
    // Both nodes must be specialties, so asking for any other kind of row gives an empty list. If
    // rows 2, 3 and 5 share a BidStr, row 3 yields 2 and 5.
    for (int i = 0; i < int(Rows.size()); ++i)
        if (i != row && Rows[i].Node->Attrib == model::saPro && Rows[i].Node->Attrib == node->Attrib &&
            Rows[i].Node->BidStr == node->BidStr)
            out << i;
    return out;
}

// Takes over the editor and viewers only; keys and the submitter stay the target's own. Source and
// target must be different records, because the target's user list is emptied before the source's
// is read.
void TUserPowerModel::CopyRecordRights(const model::TJointClass& source, model::TJointClass& target) {
    target.Editor.User = source.Editor.User;
    target.Editor.UserName = source.Editor.UserName;
    target.ClearUsers();
    for (int i = 0; i < source.GetUserCount(); ++i)
        *target.AddUser() = *source.GetUsers(i);
    // The target's submitter keeps the edit power only while also being the editor; with anybody
    // else as editor the record becomes read-only.
    target.SetPowers(target.SubmitUser == target.Editor.User ? model::jpEdit : model::jpRead);
}

// Does nothing for a user who is already the editor or a viewer, so the range methods can call it
// repeatedly without creating duplicates.
void TUserPowerModel::AddUserToRecord(const TJointUser& user, model::TJointClass& record) {
    if (sameLogin(user.LoginName, record.Editor.User))
        return;
    for (int i = 0; i < record.GetUserCount(); ++i)
        if (sameLogin(record.GetUsers(i)->User, user.LoginName))
            return;
    model::TJointUser* entry = record.AddUser();
    entry->User = user.LoginName;
    entry->UserName = user.UserName;
}

// Editor "ed" with viewers "v1" and "v2" gives the parts "ed=2", "v1=1" and "v2=1", joined by the
// field separator. Empty logins are left out, and a record without users gives an empty text.
QString TUserPowerModel::BuildPowerText(const model::TJointClass& record) {
    QStringList parts;
    if (!record.Editor.User.isEmpty())
        parts << record.Editor.User + QStringLiteral("=2");
    for (int i = 0; i < record.GetUserCount(); ++i) {
        const QString login = record.GetUsers(i)->User;
        if (!login.isEmpty())
            parts << login + QStringLiteral("=1");
    }
    return parts.join(CoopFieldSeparator);
}

void TUserPowerModel::applyRangeAll() {
    QList<const TJointUser*> editors;
    for (const TPowerRow& row : Rows) {
        const TJointUser* u = FindUser(row.Work->Editor.User);
        // Comparing pointers is enough to drop duplicates, since FindUser returns the same element
        // for the same login. View members are skipped because ApplyRange adds them to every row
        // anyway.
        if (u && !IsViewMember(u->LoginName) && !editors.contains(u))
            editors << u;
    }
    for (const TJointUser* u : editors)
        for (TPowerRow& row : Rows)
            AddUserToRecord(*u, *row.Work);
}

void TUserPowerModel::applyRangeOtherSame() {
    for (int n = 0; n < int(Rows.size()); ++n) {
        if (Rows[n].Node->Attrib != model::saPro)
            continue;
        const TJointUser* editor = FindUser(Rows[n].Work->Editor.User);
        if (!editor || IsViewMember(editor->LoginName))
            continue;
        // If rows 2 and 5 share a specialty under editors A and B, A becomes a viewer of row 5
        // and, when the loop reaches row 5, B becomes a viewer of row 2.
        for (int m : SameSpecialtyRows(n))
            if (!sameLogin(Rows[m].Work->Editor.User, Rows[n].Work->Editor.User))
                AddUserToRecord(*editor, *Rows[m].Work);
    }
}

void TUserPowerModel::ApplyRange(int range) {
    // prAll adds to the viewers already present; the other ranges start from empty lists.
    if (range == prAll) {
        applyRangeAll();
    } else {
        for (TPowerRow& row : Rows)
            row.Work->ClearUsers();
        if (range == prOtherSame)
            applyRangeOtherSame();
    }
    // Comes last, because the clearing above would take the view members out again.
    for (const QString& login : ViewMembers)
        if (const TJointUser* u = FindUser(login))
            for (TPowerRow& row : Rows)
                AddUserToRecord(*u, *row.Work);
}

QStringList TUserPowerModel::SaveRights(
    const std::function<bool(const QString&, const QString&, const QString&)>& setPower) {
    QStringList refused;
    for (TPowerRow& row : Rows) {
        model::TJointClass* record = row.Node->GetJointClass();
        // A node whose record has gone since Build is neither sent nor reported as refused.
        if (!record)
            continue;
        // The project's record follows only after the server's consent, row by row, so one refusal
        // does not hold back the others.
        if (setPower(record->ProjectKey, record->NodeGUID, BuildPowerText(*row.Work)))
            CopyRecordRights(*row.Work, *record);
        else
            refused << row.Node->View->GetName();
    }
    return refused;
}

// prOk only says that the question was settled: an empty id, a status other than 0 and a malformed
// reply all give prOk with isManager false.
TPowerReply CoopCheckProjectManager(const QString& projectId, const QString& loginName, bool& isManager) {
    isManager = false;
    if (projectId.isEmpty())
        return TPowerReply::prOk;
    TCoopConnection c;
    if (!start(c, QStringLiteral("[getprojectmanager]")))
        return TPowerReply::prNoConnection;
    c.SendFieldsLineForm({projectId});
    if (!c.WaitReply(CoopReplyTimeout))
        return TPowerReply::prTimedOut;
    try {
        // Any status but 0 is no manager here (the project list's check counts "8" as one).
        if (ReadCoopInt(c.ReadWholeLine(), -1) != 0)
            return TPowerReply::prOk;
        isManager = c.ReadWholeLine() == loginName;
        // The closing line belongs to the reply too; if reading it throws a reply error, the flag
        // set just above is taken back.
        c.ReadLine();
    } catch (const ECoopReplyError&) {
        isManager = false;
    }
    return TPowerReply::prOk;
}

TPowerReply CoopFetchProjectUsers(const QString& projectId, const model::TJointClass& rootRecord,
                                  QList<TJointUser>& users) {
    const app::TUserClass* user = CoopUser();
    const TCoopAccount account = user ? ReadCoopAccount(*user) : TCoopAccount();
    TCoopConnection c;
    if (!start(c, QStringLiteral("[getbudgetuser]")))
        return TPowerReply::prNoConnection;
    c.SendLine(QString::number(CoopProtocolVersion));
    // The fields depend on the account kind; for a kind other than 1 and 2 nothing follows the
    // version line.
    if (account.JointUserKind == 1)
        c.SendJoinedLine({user ? user->JointLoginName : QString(), account.JointOrgId, projectId});
    else if (account.JointUserKind == 2)
        c.SendJoinedLine({rootRecord.ProjectKey, rootRecord.SubmitUser != rootRecord.JointText ? QStringLiteral("-1")
                                                                                              : QStringLiteral("0")});
    if (!c.WaitReply(CoopReplyTimeout))
        return TPowerReply::prTimedOut;
    try {
        if (ReadCoopInt(c.ReadWholeLine(), -1) != 0)
            return TPowerReply::prRefused;
        const int n = std::min(ReadCoopInt(c.ReadWholeLine(), 0), kMaxUsers);
        // Collected apart and assigned only when complete, so a broken reply leaves the caller's
        // list untouched.
        QList<TJointUser> list;
        for (int i = 0; i < n; ++i) {
            TJointUser u;
            // Four lines per user, read in this order; dropping one read would shift all the users
            // after it.
            u.LoginName = c.ReadWholeLine();
            u.UserName = c.ReadWholeLine();
            u.Text3 = c.ReadWholeLine();
            u.Text4 = c.ReadWholeLine();
            u.Mark = QStringLiteral("0");
            list << u;
        }
        users = list;
    } catch (const ECoopReplyError&) {
        return TPowerReply::prRefused;
    }
    return TPowerReply::prOk;
}

}  // namespace qv::cloud
