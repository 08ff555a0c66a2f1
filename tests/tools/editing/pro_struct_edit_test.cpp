// The project structure editor over a real project: moves by level, additions, the apply of
// the rows, the read-only rule and the dialog's OK and Cancel.

#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/system/user_class.h"
#include "cloud/coop_account.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_root.h"
#include "tests/support/coop_server/coop_test_server.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/structure/pro_struct_edit.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"

#include <QAction>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

class ProStructEditTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        buildStructure(file);
    }
    documents::TProjectFile file;
};

TEST_F(ProStructEditTest, MovesFollowTheLevelsOfUnitsAndTrades) {
    TProStructEdit e(&file, false);
    TStructNode* root = file.StructRoot();
    // One place up among siblings.
    EXPECT_EQ(e.MoveUp(T1b), TStructMove::Moved);
    EXPECT_EQ(structNames(U1), (QStringList{QStringLiteral("安装"), QStringLiteral("建筑")}));
    EXPECT_TRUE(file.CloudStructureChanged);
    // The first trade of the first unit may not go to the top without the option.
    file.FileCalcOption->ProInRoot = false;
    EXPECT_EQ(e.MoveUp(T1b), TStructMove::Refused);
    EXPECT_EQ(messages.last(), QStringLiteral("不允许在整体工程下创建专业工程。"));
    file.FileCalcOption->ProInRoot = true;
    EXPECT_EQ(e.MoveUp(T1b), TStructMove::Moved);
    EXPECT_EQ(structNames(root).first(), QStringLiteral("安装"));
    // A trade under the root whose previous sibling is a unit goes into that unit, last.
    EXPECT_EQ(e.MoveUp(R), TStructMove::Moved);
    EXPECT_EQ(R->ParentNode(), U2);
    EXPECT_EQ(structNames(U2).last(), QStringLiteral("室外"));
    // The first trade of a unit whose previous sibling is a unit goes to that unit's end.
    EXPECT_EQ(e.MoveUp(T2a), TStructMove::Moved);
    EXPECT_EQ(T2a->ParentNode(), U1);
    EXPECT_EQ(structNames(U1).last(), QStringLiteral("装饰"));
    // Down: the last trade of a unit whose next sibling is a unit becomes its first child.
    EXPECT_EQ(e.MoveDown(T2a), TStructMove::Moved);
    EXPECT_EQ(T2a->ParentNode(), U2);
    EXPECT_EQ(structNames(U2).first(), QStringLiteral("装饰"));
    // A trade under the root before a unit goes into it, first.
    EXPECT_EQ(e.MoveDown(T1b), TStructMove::Moved);
    EXPECT_EQ(T1b->ParentNode(), U1);
    EXPECT_EQ(structNames(U1).first(), QStringLiteral("安装"));
    EXPECT_TRUE(e.ModelChanged());
}

TEST_F(ProStructEditTest, EnableRulesOfTheMoves) {
    TProStructEdit e(&file, false);
    EXPECT_FALSE(e.CanMoveUp(file.StructRoot()));
    EXPECT_FALSE(e.CanMoveUp(U1));  // the root's first structure child
    EXPECT_TRUE(e.CanMoveUp(T1a));
    EXPECT_FALSE(e.CanMoveDown(R));  // the root's last structure child
    EXPECT_TRUE(e.CanMoveDown(T2a));
    EXPECT_FALSE(e.CanAddUnit(T1a));
    EXPECT_FALSE(e.CanDelete(file.StructRoot()));
}

TEST_F(ProStructEditTest, AdditionsGoToTheirTargets) {
    TProStructEdit e(&file, false);
    // A unit goes under the root whatever is focused.
    TStructNode* unit = e.AddUnit();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->ParentNode(), file.StructRoot());
    EXPECT_EQ(unit->View->GetName(), QStringLiteral("未命名单位工程名称"));
    // A trade beside a focused trade, into a focused unit.
    EXPECT_EQ(e.AddTrade(T1a)->ParentNode(), U1);
    EXPECT_EQ(e.AddTrade(U2)->ParentNode(), U2);
    // A trade under the root only with the option.
    file.FileCalcOption->ProInRoot = false;
    EXPECT_EQ(e.TradeTarget(R), nullptr);
    EXPECT_FALSE(e.CanAddTrade(file.StructRoot()));
    EXPECT_EQ(e.AddedNodes().size(), 3u);
    e.RevertAdditions();
    EXPECT_EQ(structNames(file.StructRoot()).size(), 3);
    EXPECT_EQ(structNames(U1).size(), 2);
}

TEST_F(ProStructEditTest, NodesListedTwiceOrUnderAListedNodeAreDeletedOnce) {
    TProStructEdit e(&file, false);
    TStructNode* unit = e.AddUnit();
    TStructNode* trade = e.AddTrade(unit);
    TProStructEdit::DeleteListedNodes({trade, unit, trade, T1a, U1});
    EXPECT_EQ(structNames(file.StructRoot()), (QStringList{QStringLiteral("二号楼"), QStringLiteral("室外")}));
}

TEST_F(ProStructEditTest, ApplyOfARowWritesItsCellsAndTakesNoTemplate) {
    TProStructEdit e(&file, false);
    QStringList cells = e.RowCells(T1a);
    ASSERT_EQ(cells.size(), scColumnCount);
    EXPECT_TRUE(cells[scType].isEmpty());  // the project has no template trades
    cells[scName] = QStringLiteral("土建");
    cells[scCodeid] = QStringLiteral("ZY01");
    cells[scFeeCode] = QStringLiteral("F2");
    cells[scBuildArea] = QStringLiteral("12.5");
    cells[scRationIndex] = QStringLiteral("A");
    cells[scBillIndex] = QStringLiteral("Q");
    cells[scBillCode] = QStringLiteral("01");
    cells[scPrefix] = QStringLiteral("AB");
    e.ApplyStructRow(T1a, cells);
    EXPECT_EQ(T1a->ClonefromInTemplate, -1);
    EXPECT_EQ(T1a->View->GetName(), QStringLiteral("土建"));
    EXPECT_EQ(T1a->Codeid, QStringLiteral("ZY01"));
    EXPECT_EQ(T1a->FeeCode, QStringLiteral("F2"));
    EXPECT_DOUBLE_EQ(T1a->BuildArea, 12.5);
    EXPECT_EQ(T1a->DataBaseIndexStr, QStringLiteral("A;Q"));
    EXPECT_EQ(T1a->BillPrefix, QStringLiteral("AB"));
    // A building area that is no number is 0.
    cells[scBuildArea] = QStringLiteral("abc");
    e.ApplyStructRow(T1a, cells);
    EXPECT_DOUBLE_EQ(T1a->BuildArea, 0);
}

TEST_F(ProStructEditTest, ImmediateCellsAndTheTypeCellOfANewTrade) {
    TProStructEdit e(&file, false);
    QStringList cells = e.RowCells(T1a);
    cells[scBillCode] = QStringLiteral("07");
    EXPECT_TRUE(e.CellEdited(T1a, scBillCode, cells));
    EXPECT_EQ(T1a->BillCode, QStringLiteral("07"));
    // The name waits for OK outside template mode.
    cells[scName] = QStringLiteral("暂不写入");
    EXPECT_FALSE(e.CellEdited(T1a, scName, cells));
    EXPECT_EQ(T1a->View->GetName(), QStringLiteral("建筑"));
    // Clearing the type of a trade still bearing the new-trade name empties its name.
    TStructNode* trade = e.AddTrade(U1);
    QStringList tc = e.RowCells(trade);
    tc[scType].clear();
    e.CellEdited(trade, scType, tc);
    EXPECT_TRUE(tc[scName].isEmpty());
    EXPECT_TRUE(trade->View->GetName().isEmpty());
}

TEST_F(ProStructEditTest, ReadOnlyRule) {
    struct TCase {
        bool window, cloud;
        int status;
        bool manager, readOnly;
    } cases[] = {
        {false, false, 0, false, false}, {true, false, 1, false, true},  {false, true, 0, true, false},
        {false, true, 0, false, true},   {true, true, 1, true, true},    {true, true, 0, true, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StructEditReadOnly(c.window, c.cloud, c.status, c.manager), c.readOnly)
            << c.window << c.cloud << c.status << c.manager;
}

TEST_F(ProStructEditTest, OkWithoutATradeStaysOpen) {
    TStructNode* root = file.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    addStruct(root, model::saUnit, QStringLiteral("只有单位"));
    bool stayed = false;
    answerDialogs({[&](QDialog* d) {
        d->accept();
        stayed = d->result() != QDialog::Accepted;
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(ShowProStructEditDlg(&file, false));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(messages.contains(QStringLiteral("没有专业工程.")));
}

TEST_F(ProStructEditTest, CancelRemovesAUnitWithItsTradeAndKeepsDeletedRows) {
    bool changed = true;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TProStructEditDlg*>(d);
        dlg->actNewDW->trigger();
        dlg->actNewZY->trigger();  // into the new unit, which is focused
        dlg->FocusNode(T1a);
        answers = {true};
        dlg->actDel->trigger();
        EXPECT_FALSE(dlg->ItemOf(T1a));
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(ShowProStructEditDlg(&file, false, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(structNames(file.StructRoot()).size(), 3);
    EXPECT_EQ(structNames(U1).size(), 2);  // the deletion waited for OK
}

TEST_F(ProStructEditTest, OkAppliesDeletionsRowsAndMovesOneRow) {
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TProStructEditDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("项目结构设置"));
        // A move takes the row along without a refill.
        QTreeWidgetItem* row = dlg->ItemOf(T2a);
        dlg->FocusNode(T2a);
        dlg->actMoveUp->trigger();
        EXPECT_EQ(dlg->ItemOf(T2a), row);
        EXPECT_EQ(row->parent(), dlg->ItemOf(U1));
        EXPECT_EQ(row->parent()->indexOfChild(row), 2);
        dlg->EditCell(T1b, scName, QStringLiteral("给排水"));
        dlg->FocusNode(R);
        answers = {true};
        dlg->actDel->trigger();
        dlg->accept();
        return d->result();
    }});
    bool changed = false;
    EXPECT_TRUE(ShowProStructEditDlg(&file, false, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(structNames(file.StructRoot()), (QStringList{QStringLiteral("一号楼"), QStringLiteral("二号楼")}));
    EXPECT_EQ(structNames(U1), (QStringList{QStringLiteral("建筑"), QStringLiteral("给排水"), QStringLiteral("装饰")}));
}

TEST_F(ProStructEditTest, ACloudProjectIsEditableForTheManagerTheServerNames) {
    testing::CoopTestServer server;
    system->FJointHost = server.host();
    system->FJointPort = server.port();
    app::UserClass()->JointLoginName = QStringLiteral("张三");
    cloud::TCoopAccount account = cloud::ReadCoopAccount(*app::UserClass());
    account.JointUserId = QStringLiteral("ID-1");
    cloud::WriteCoopAccount(*app::UserClass(), account);
    ASSERT_TRUE(app::UserClass()->IsJointLoggedIn());
    file.Version->IsCloudProject = true;
    file.StructRoot()->CreateJointClass()->ProjectKey = QStringLiteral("P-1");
    // The server names another manager, then this user.
    const QString managers[] = {QStringLiteral("李四"), QStringLiteral("张三")};
    for (const QString& manager : managers)
        // The reply goes only after the project's line has come: a server that closes with
        // unread bytes resets the connection and the client may lose the reply.
        server.addConnection({testing::CoopStep::expect(QStringLiteral("[getprojectmanager]")),
                              testing::CoopStep::expect(QStringLiteral("36")), testing::CoopStep::expect(QStringLiteral("P-1")),
                              testing::CoopStep::send({QStringLiteral("0"), manager, QString()})});
    for (const QString& manager : managers) {
        bool readOnly = false;
        answerDialogs({[&](QDialog* d) {
            readOnly = static_cast<TProStructEditDlg*>(d)->IsReadOnly();
            return int(QDialog::Rejected);
        }});
        ShowProStructEditDlg(&file, false);
        EXPECT_EQ(readOnly, manager != QStringLiteral("张三")) << manager.toStdString();
    }
}


TEST_F(ProStructEditTest, AUnitKeptInACloudProjectChangesItsStructure) {
    for (const bool cloud : {false, true}) {
        documents::TProjectFile f;
        buildStructure(f);
        f.Version->IsCloudProject = cloud;
        TProStructEdit kept(&f, false);
        ASSERT_TRUE(kept.AddUnit());
        EXPECT_FALSE(f.CloudStructureChanged) << "not before the dialog's 确定";
        kept.ApplyAdditions();
        EXPECT_EQ(f.CloudStructureChanged, cloud);
        EXPECT_TRUE(kept.ModelChanged());
        f.CloudStructureChanged = false;
        TProStructEdit dropped(&f, false);
        ASSERT_TRUE(dropped.AddUnit());
        dropped.RevertAdditions();
        EXPECT_FALSE(f.CloudStructureChanged);
    }
}

TEST_F(ProStructEditTest, TheRootFollowsTheTemplateRootOnlyWhenATemplateTreeIsThere) {
    // The project's own tables stand for its fee settings: a bare template root has none.
    TStructNode* root = file.StructRoot();
    ASSERT_EQ(file.TemplateNodeRoot()->GetStructCount(), 0);
    for (const bool withTemplate : {false, true}) {
        if (withTemplate)
            addStruct(file.TemplateNodeRoot(), model::saUnit, QStringLiteral("模板单项"));
        root->ClonefromInTemplate = -1;
        TProStructEdit e(&file, false);
        e.ApplyStructRow(root, e.RowCells(root));
        EXPECT_EQ(root->ClonefromInTemplate, withTemplate ? file.TemplateNodeRoot()->ID : -1);
    }
}

TEST_F(ProStructEditTest, AStructureChangeStaysWithItsOwnDocument) {
    EXPECT_FALSE(file.CloudStructureChanged);
    TProStructEdit e(&file, false);
    ASSERT_EQ(e.MoveUp(T1b), TStructMove::Moved);
    EXPECT_TRUE(file.CloudStructureChanged);
    documents::TProjectFile other;
    buildStructure(other);
    // Another project, and a new document beside it, know nothing of it; A keeps its change.
    documents::TProjectFile opened;
    EXPECT_FALSE(other.CloudStructureChanged);
    EXPECT_FALSE(opened.CloudStructureChanged);
    EXPECT_TRUE(file.CloudStructureChanged);
}

}  // namespace
}  // namespace qv::tools::editing::test
