// Rights by trade: the rules of the working records, the ranges and the power texts on
// a real project, the range file, and the dialog against a collaboration server handler.
#include "cloud/coop_account.h"
#include "cloud/extras/coop_set_user_power_dlg.h"
#include "cloud/extras/user_power.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using model::TStructNode;

namespace {

// 36 characters and no login name, so CanEdit holds for the project; passing "zhang" as the space
// turns it off.
const QString kSpace = QStringLiteral("123456789012345678901234567890123456");

// root (editor zhang) > unit > trades 甲 (u1, "X"), 乙 (u2, "X"), 丙 (u3, "Y").
struct TRightsProject {
    documents::TProjectFile file;
    // Pointers into the tree of file. In a model built from this project they are rows 2 to 4,
    // after the root and the unit.
    TStructNode* trades[3] = {};

    explicit TRightsProject(const QString& space = kSpace) {
        test_support::RegisterClassesOnce();
        model::TStructRoot* root = file.StructRoot();
        // Nodes the new file already has would shift the row numbers the tests rely on. Index 0 is
        // deleted repeatedly because the remaining nodes move up.
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        root->View->Name = QStringLiteral("项目");
        record(root, QStringLiteral("N0"), QStringLiteral("zhang"), QStringLiteral("张三"), space);
        TStructNode* unit = root->AddStructNode(model::saUnit);
        unit->View->Name = QStringLiteral("单位");
        record(unit, QStringLiteral("N1"), QString(), QString(), space);
        const char* names[] = {"甲", "乙", "丙"};
        const char* bids[] = {"X", "X", "Y"};
        for (int i = 0; i < 3; ++i) {
            trades[i] = unit->AddStructNode(model::saPro);
            trades[i]->View->Name = QString::fromUtf8(names[i]);
            // BidStr and TradeType carry the same letter, so 甲 and 乙 agree in both and 丙 differs
            // in both.
            trades[i]->BidStr = QString::fromLatin1(bids[i]);
            trades[i]->TradeType = QStringLiteral("装饰") + QString::fromLatin1(bids[i]);
            // N0 and N1 belong to the root and the unit, hence i + 2: 甲 is N2 with editor u1, 乙 is
            // N3 with u2, 丙 is N4 with u3.
            record(trades[i], QStringLiteral("N%1").arg(i + 2), QStringLiteral("u%1").arg(i + 1),
                   QStringLiteral("用户%1").arg(i + 1), space);
        }
    }
    // Gives a node its collaboration record. SubmitUser is zhang on every node while the editor
    // varies, and the unit gets no editor at all.
    static void record(TStructNode* node, const QString& id, const QString& editor, const QString& editorName,
                       const QString& space) {
        model::TJointClass* j = node->CreateJointClass();
        j->ProjectKey = QStringLiteral("P1");
        j->NodeGUID = id;
        j->JointText = space;
        j->SubmitUser = QStringLiteral("zhang");
        j->Editor.User = editor;
        j->Editor.UserName = editorName;
    }
};

// The order matters: index 0 is zhang and index n is the login "u" plus n, which the tests use
// when they pick m.Users[2] or m.Users[3].
QList<TJointUser> users() {
    QList<TJointUser> out;
    for (const char* login : {"zhang", "u1", "u2", "u3"}) {
        TJointUser u;
        u.LoginName = QString::fromLatin1(login);
        // QByteArray makes this a comparison of text, not of pointers. For the others the digit is
        // taken from the login, so u1 becomes 用户1, as in TRightsProject.
        u.UserName = login == QByteArray("zhang") ? QStringLiteral("张三") : QStringLiteral("用户") + QChar(login[1]);
        out << u;
    }
    return out;
}

// Keeps the stored order, so comparing the result also checks the order in which viewers were
// added.
QStringList viewers(const model::TJointClass& j) {
    QStringList out;
    for (int i = 0; i < j.GetUserCount(); ++i)
        out << j.GetUsers(i)->User;
    return out;
}

}  // namespace

// Each range widens the one before: the view members alone, then also the editors of trades with
// the same specialty, then the editors of all trades. A node's own editor is left out of its
// viewers. So under prAll 乙, edited by u2, gets u1, u3 and zhang, while the root omits zhang and
// the unit, without an editor, lists all four.
TEST(UserPowerRules, RangesDecideWhoViewsEachNode) {
    // Rows: root, unit, 甲, 乙, 丙; view member zhang (the root's editor).
    struct Case {
        int range;
        QList<QStringList> expected;
    } cases[] = {
        {prCurrent, {{}, {"zhang"}, {"zhang"}, {"zhang"}, {"zhang"}}},
        {prOtherSame, {{}, {"zhang"}, {"u2", "zhang"}, {"u1", "zhang"}, {"zhang"}}},
        {prAll, {{"u1", "u2", "u3"}, {"u1", "u2", "u3", "zhang"}, {"u2", "u3", "zhang"}, {"u1", "u3", "zhang"},
                 {"u1", "u2", "zhang"}}},
    };
    for (const Case& c : cases) {
        // A fresh project and model for each range, so that viewers added by one range cannot show
        // up in the next.
        TRightsProject p;
        TUserPowerModel m;
        m.Build(p.file);
        m.Users = users();
        m.CollectViewMembers();
        ASSERT_EQ(m.ViewMembers, QStringList{QStringLiteral("zhang")});
        // Fatal on purpose: the loop below indexes five rows.
        ASSERT_EQ(m.Rows.size(), 5u);
        m.ApplyRange(c.range);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(viewers(*m.Rows[i].Work), c.expected[i]) << "range " << c.range << " row " << i;
        // Only the working copies change before a save.
        EXPECT_EQ(p.trades[0]->GetJointClass()->GetUserCount(), 0);
    }
}

TEST(UserPowerRules, PowerTextEditorChoiceAndRecordCopies) {
    model::TJointClass j;
    j.Editor.User = QStringLiteral("u1");
    for (const char* login : {"u2", "", "u3"})
        j.AddUser()->User = QString::fromLatin1(login);
    // 2 marks the editor and 1 a viewer. The blank login added above is skipped and leaves no
    // empty entry between separators.
    EXPECT_EQ(TUserPowerModel::BuildPowerText(j), QStringLiteral("u1=2@*@u2=1@*@u3=1"));
    j.Editor.User.clear();
    // Without an editor the text starts with the first viewer, with no leading separator.
    EXPECT_EQ(TUserPowerModel::BuildPowerText(j), QStringLiteral("u2=1@*@u3=1"));

    TRightsProject p;
    TUserPowerModel m;
    m.Build(p.file);
    m.Users = users();
    EXPECT_TRUE(m.CanEdit());
    // The signed-in login as editor gives the edit power at once; the same login again is no change.
    EXPECT_TRUE(m.ChooseEditor(2, m.Users[0], QStringLiteral("zhang")));
    EXPECT_TRUE(m.Rows[2].Work->CanEdit());
    EXPECT_FALSE(m.ChooseEditor(2, m.Users[0], QStringLiteral("zhang")));
    // Another login (compared without case) replaces the editor but grants the signed-in user nothing.
    EXPECT_FALSE(m.ChooseEditor(3, TJointUser{m.Users[2].LoginName.toUpper()}, QStringLiteral("zhang")));
    // Row 3 began with u2, so u3 is a real change and the answer is true. The edit power stays off
    // because the signed-in login is zhang.
    EXPECT_TRUE(m.ChooseEditor(3, m.Users[3], QStringLiteral("zhang")));
    EXPECT_EQ(m.Rows[3].Work->Editor.User, QStringLiteral("u3"));
    EXPECT_FALSE(m.Rows[3].Work->CanEdit());
    // The row asked about is not part of the answer: 甲 yields only 乙, and 丙, alone in its
    // specialty, yields nothing.
    EXPECT_EQ(m.SameSpecialtyRows(2), QList<int>{3});
    EXPECT_EQ(m.SameSpecialtyRows(4), QList<int>{});

    // The copy takes editor and users; the power follows whether the last editor is the editor.
    model::TJointClass target;
    // The target starts without an editor. Once the copy makes u1 its editor, that matches this
    // SubmitUser and CanEdit becomes true.
    target.SubmitUser = QStringLiteral("u1");
    model::TJointClass source;
    source.Editor.User = QStringLiteral("u1");
    source.AddUser()->User = QStringLiteral("u9");
    TUserPowerModel::CopyRecordRights(source, target);
    EXPECT_EQ(target.Editor.User, QStringLiteral("u1"));
    EXPECT_EQ(viewers(target), QStringList{QStringLiteral("u9")});
    EXPECT_TRUE(target.CanEdit());

    // A personal space (a login as space id) allows no editing.
    TRightsProject personal(QStringLiteral("zhang"));
    TUserPowerModel pm;
    pm.Build(personal.file);
    EXPECT_FALSE(pm.CanEdit());
}

TEST(UserPowerRules, RangeFileIsWrittenOnlyWhenTheRangeChanges) {
    QTemporaryDir dir;
    TEditorPowerConfig config(dir.path(), QStringLiteral("zhang"));
    config.LoadConfig();
    // With no file on disk, loading leaves the range at prAll.
    EXPECT_EQ(config.PowerRange(), prAll);
    // Setting the value already held writes nothing; the next call, with a different value, writes
    // the file at once without a separate save.
    config.SetPowerRange(prAll);
    EXPECT_FALSE(QFile::exists(config.FileName()));
    config.SetPowerRange(prCurrent);
    // The file lies in a folder named after the login, so each login has its own range.
    EXPECT_EQ(QFileInfo(config.FileName()).absolutePath(), QDir(dir.path()).filePath(QStringLiteral("zhang")));
    const QString text = QString::fromLatin1(readFile(config.FileName()));
    EXPECT_TRUE(text.contains(QStringLiteral("[option]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("powerrange=3"))) << text.toStdString();
    // A second object has to read the value from disk, so this does not merely see what the first
    // one holds in memory.
    TEditorPowerConfig again(dir.path(), QStringLiteral("zhang"));
    again.LoadConfig();
    EXPECT_EQ(again.PowerRange(), prCurrent);
}

namespace {

// Signs zhang in and lets the test server answer the three commands the dialog sends. A test
// steers the replies through managerStatus and refusedNode, then checks the recorded requests.
class UserPowerDialogTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        QDir().mkpath(system->GetTempDir());
        user().JointLoginName = QStringLiteral("zhang");
        // The account is read, changed and written back, so its other fields keep their values.
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointUserKind = 0;
        WriteCoopAccount(user(), a);
        // Each request is recorded before its reply: the client may go on (and the test end)
        // as soon as the reply arrives.
        server.setDefaultHandler([this](qv::testing::CoopPeer& peer) {
            // A command line is followed by a fixed number of argument lines: two, one or four for
            // the commands below. The handler has to read exactly that many to record a complete
            // request.
            const QString command = peer.readLine();
            QStringList lines, reply;
            if (command == QLatin1String("[getprojectmanager]")) {
                lines << peer.readLine() << peer.readLine();
                reply = {managerStatus, QStringLiteral("zhang"), QString()};
            } else if (command == QLatin1String("[getbudgetuser]")) {
                lines << peer.readLine();
                // Status and count come first, then four lines for each user: with four users the
                // reply has 18 lines.
                reply = {QStringLiteral("0"), QString::number(users().size())};
                for (const TJointUser& u : users())
                    reply << u.LoginName << u.UserName << QString() << QString();
            } else if (command == QLatin1String("[setprojectpower]")) {
                lines << peer.readLine() << peer.readLine() << peer.readLine() << peer.readLine();
                // Index 2 is the node id, as in "36", "P1", "N2", power text. In the recorded
                // request it moves to index 3, because the command is put in front.
                reply = {lines.value(2) == refusedNode ? QStringLiteral("1") : QStringLiteral("0")};
            }
            {
                // The block ends the lock before the reply goes out, so sending does not hold up a
                // test that reads the requests.
                QMutexLocker lock(&mutex);
                requests << (QStringList{command} + lines);
            }
            // An unknown command is still recorded but gets no answer.
            if (!reply.isEmpty())
                peer.sendLines(reply);
        });
    }
    // Returns copies made under the lock, so the caller can go through them without holding the
    // mutex.
    QList<QStringList> requestsOf(const QString& command) {
        QMutexLocker lock(&mutex);
        QList<QStringList> out;
        for (const QStringList& r : requests)
            if (r.value(0) == command)
                out << r;
        return out;
    }

    // The handler reads this and refusedNode without the mutex, so set them before opening the
    // dialog.
    QString managerStatus = QStringLiteral("0");
    QString refusedNode;
    // Guards requests, which the server's handler fills and the test reads.
    QMutex mutex;
    QList<QStringList> requests;
};

}  // namespace

TEST_F(UserPowerDialogTest, OnlyTheManagerGetsTheDialog) {
    TRightsProject p;
    bool shown = false;
    // If the dialog did appear, it would be rejected at once, and the flag would reveal it.
    app::SetDialogAnswerer([&](QDialog*) {
        shown = true;
        return int(QDialog::Rejected);
    });
    // Any status but 0 is no manager here, "8" included.
    for (const char* status : {"8", "1"}) {
        managerStatus = QString::fromLatin1(status);
        // Cleared for each status, so that the comparison sees only the message of this attempt.
        messages.clear();
        EXPECT_FALSE(ShowCoopSetUserPower(p.file));
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("当前登录用户没有此项目管理权限！")});
    }
    EXPECT_FALSE(shown);
}

TEST_F(UserPowerDialogTest, SavingSendsEveryNodeAndNamesTheRefusedOne) {
    TRightsProject p;
    refusedNode = QStringLiteral("N3");
    QStringList editors, types;
    // Takes the place of the user: it gets the dialog, works its widgets and returns the result
    // the caller sees.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TCoopSetUserPowerDlg*>(d);
        EXPECT_NE(dlg, nullptr);
        // A fatal assertion cannot be used in a lambda that returns a value, hence the check and
        // the early return.
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->lblLookUser->text(), QStringLiteral("张三"));
        // The wildcard with the recursive flag collects the items of the whole tree: root, unit,
        // then the trades. Column 3 shows the editor's name and column 2 the trade type.
        for (QTreeWidgetItem* item : dlg->lst1->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            editors << item->text(3);
        for (QTreeWidgetItem* item : dlg->lst1->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            types << item->text(2);
        // Selects prCurrent, the range read back from the file at the end of the test.
        dlg->rbCur->setChecked(true);
        dlg->btnOk->click();
        return dlg->result();
    });
    EXPECT_TRUE(ShowCoopSetUserPower(p.file));
    EXPECT_EQ(editors, (QStringList{"张三", "", "用户1", "用户2", "用户3"}));
    EXPECT_EQ(types, (QStringList{"", "", "装饰X", "装饰X", "装饰Y"}));
    const QList<QStringList> sent = requestsOf(QStringLiteral("[setprojectpower]"));
    // The root and the unit are sent as well. N3 is the fourth request, so a count of five shows
    // that its refusal does not stop the fifth.
    ASSERT_EQ(sent.size(), 5);
    // u1 is the editor of 甲; zhang comes in as a viewer through the chosen range.
    EXPECT_EQ(sent[2], (QStringList{"[setprojectpower]", "36", "P1", "N2", "u1=2@*@zhang=1"}));
    // The refused node keeps its old record and is named; the others took the new one.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("以下节点的权限未能保存：乙")});
    EXPECT_EQ(p.trades[1]->GetJointClass()->GetUserCount(), 0);
    EXPECT_EQ(viewers(*p.trades[0]->GetJointClass()), QStringList{QStringLiteral("zhang")});
    EXPECT_TRUE(p.file.Modified);
    // The chosen range is stored even though one node was refused.
    TEditorPowerConfig config(system->GetTempDir(), QStringLiteral("zhang"));
    config.LoadConfig();
    EXPECT_EQ(config.PowerRange(), prCurrent);
}

TEST_F(UserPowerDialogTest, APersonalSpaceProjectSavesNothing) {
    TRightsProject p(QStringLiteral("zhang"));
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TCoopSetUserPowerDlg*>(d);
        EXPECT_FALSE(dlg->btnAddUser->isEnabled());
        dlg->btnOk->click();
        return dlg->result();
    });
    // The answer is true because the dialog was accepted; it does not mean that anything was sent
    // or changed.
    EXPECT_TRUE(ShowCoopSetUserPower(p.file));
    EXPECT_TRUE(requestsOf(QStringLiteral("[setprojectpower]")).isEmpty());
    EXPECT_FALSE(p.file.Modified);
}

TEST_F(UserPowerDialogTest, RightsAppliedToTheSameSpecialtyTravelOnSave) {
    TRightsProject p;
    QStringList checked, editors;
    // Serves two dialogs: clicking btn1 in the rights dialog opens the picking dialog, which calls
    // this same function again before the click returns. The picking dialog is therefore tested
    // for first.
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* pick = qobject_cast<TCheckSameProRightDlg*>(d)) {
            for (int i = 0; i < pick->lstPro->topLevelItemCount(); ++i)
                if (pick->lstPro->topLevelItem(i)->checkState(0) == Qt::Checked)
                    checked << pick->lstPro->topLevelItem(i)->text(1).trimmed() + u'/' +
                                   pick->lstPro->topLevelItem(i)->text(2);
            pick->btnOk->click();
            return pick->result();
        }
        auto* dlg = qobject_cast<TCoopSetUserPowerDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // 甲's rights go to 乙 (the same specialty "X"), not to 丙.
        for (QTreeWidgetItem* item : dlg->lst1->findItems(QStringLiteral("甲"), Qt::MatchExactly | Qt::MatchRecursive, 1))
            dlg->lst1->setCurrentItem(item);
        // Works on the current item, so 甲 has to be selected before. When the click returns, the
        // picking dialog has been answered and the tree already shows the new editors.
        dlg->btn1->click();
        for (QTreeWidgetItem* item : dlg->lst1->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            editors << item->text(3);
        dlg->rbCur->setChecked(true);
        dlg->btnOk->click();
        return dlg->result();
    });
    ASSERT_TRUE(ShowCoopSetUserPower(p.file));
    // The picking dialog starts with 甲 itself and 乙 checked; 丙 is not.
    EXPECT_EQ(checked, (QStringList{"甲/装饰X", "乙/装饰X"}));
    EXPECT_EQ(editors, (QStringList{"张三", "", "用户1", "用户1", "用户3"}));
    const QList<QStringList> sent = requestsOf(QStringLiteral("[setprojectpower]"));
    ASSERT_EQ(sent.size(), 5);
    // N3 is 乙: its editor u2 has given way to u1, and zhang is the viewer from the range.
    EXPECT_EQ(sent[3], (QStringList{"[setprojectpower]", "36", "P1", "N3", "u1=2@*@zhang=1"}));
    // The save also updates the record in the project tree, while 丙 keeps its own editor.
    EXPECT_EQ(p.trades[1]->GetJointClass()->Editor.User, QStringLiteral("u1"));
    EXPECT_EQ(p.trades[2]->GetJointClass()->Editor.User, QStringLiteral("u3"));
}
