// The merge of two real projects without its window: pairs appended and replaced, refused
// pairs, the match merge filling only empty trades, one undo, and the merged file written with
// its codes renumbered while the base file stays as it was.

#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "app/windows/message_boxes.h"
#include "exchange/project_tools/merge/merger_project_dlg.h"
#include "exchange/project_tools/merge/project_merge.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QCryptographicHash>
#include <QFile>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <tuple>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

using model::TStructNode;

// A project of two units, each with one trade; the trade names and their price.
void build(documents::TProjectFile& AFile, const QStringList& ATrades, double APrice) {
    // A project object may already hold nodes, so it is emptied first and the result depends on
    // ATrades alone. The loop removes node 0 until the count reaches zero, because the indexes
    // shift with each deletion.
    model::TStructRoot* root = AFile.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    // One unit per trade name, numbered from 1: {建筑, 安装} gives X1/单位1 holding T1/建筑, then X2/单位2
    // holding T2/安装. The X and T prefixes differ from the U and Z codes that WriteMergedFile
    // gives, so a renumbered tree can be told from a built one.
    for (int u = 0; u < ATrades.size(); ++u) {
        TStructNode* unit = root->AddStructNode(model::saUnit);
        unit->View->Name = QStringLiteral("单位%1").arg(u + 1);
        unit->View->Code = QStringLiteral("X%1").arg(u + 1);
        TStructNode* trade = unit->AddStructNode(model::saPro);
        trade->View->Name = ATrades[u];
        trade->View->Code = QStringLiteral("T%1").arg(u + 1);
        // Only the trade gets the price. Price 0 makes it an empty trade, which the match merge
        // may fill but will not take as a source.
        trade->View->Price = APrice;
    }
}

// Flattens the tree below ARoot into "Attrib:Code:Name" strings, parents before children and ARoot
// itself left out. A unit prints as "3:X1:单位1" and its trade as "4:T1:建筑", so one list comparison
// checks kind, code, name and order together.
QStringList shape(TStructNode* ARoot) {
    QStringList out;
    for (model::TObjectNode* n = ARoot->GetStructNext2(); n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<TStructNode*>(n))
            out << QString::number(s->Attrib) + u':' + s->View->Code + u':' + s->View->Name;
    return out;
}

// Gives each test two projects of the same shape and codes. Their second trades agree in code and
// name, their first trades only in code, and just the trades of the merged side carry a price.
class ProjectMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        build(base, {QStringLiteral("建筑"), QStringLiteral("安装")}, 0);
        build(other, {QStringLiteral("装饰"), QStringLiteral("安装")}, 100);
    }
    // The node is looked up by position on each call, so after a merge or an undo the helpers
    // return whatever stands there now, not a pointer to a node that was replaced.
    TStructNode* unit(documents::TProjectFile& AFile, int AIndex) { return AFile.StructRoot()->GetStructNodes(AIndex); }
    TStructNode* trade(documents::TProjectFile& AFile, int AUnit) { return unit(AFile, AUnit)->GetStructNodes(0); }
    documents::TProjectFile base, other;
};

// The rules are static and take the two Attrib values, base first, so the order counts: a trade
// (4) may be appended to a unit (3), but (4,3) is refused everywhere. Dropping is narrower than
// appending: (2,3) can be appended but not dropped.
TEST_F(ProjectMergeTest, PairRulesOfTheButtons) {
    struct Case {
        int base, merged;
        bool merge, append, replace, drop;
    } cases[] = {
        {2, 3, false, true, false, false}, {3, 3, true, true, true, true},   {3, 4, false, true, false, true},
        {4, 4, true, true, true, true},    {4, 3, false, false, false, false}, {2, 2, true, false, false, false},
    };
    for (const Case& c : cases) {
        // The two numbers are printed side by side on failure, so "34" means base 3 and merged 4.
        EXPECT_EQ(TProjectMerge::CanMerge(c.base, c.merged), c.merge) << c.base << c.merged;
        EXPECT_EQ(TProjectMerge::CanAppend(c.base, c.merged), c.append) << c.base << c.merged;
        EXPECT_EQ(TProjectMerge::CanReplace(c.base, c.merged), c.replace) << c.base << c.merged;
        EXPECT_EQ(TProjectMerge::CanDrop(c.base, c.merged), c.drop) << c.base << c.merged;
    }
}

// Runs one merger through a chain of merges and undos. Each step starts from the tree the step
// before left, so the steps cannot be reordered without changing the expected shapes.
TEST_F(ProjectMergeTest, ReplaceKeepsTheCodeAppendAddsAndUndoTakesTheLastBack) {
    TProjectMerge m(base, other);
    // "合并" before any mode button replaces.
    EXPECT_EQ(m.MergeNode(trade(base, 0), trade(other, 0)), QStringLiteral("合并成功"));
    // Still four nodes: the trade 装饰 took the place of 建筑 instead of joining it, and the second
    // unit is untouched.
    EXPECT_EQ(shape(base.StructRoot()), (QStringList{"3:X1:单位1", "4:T1:装饰", "3:X2:单位2", "4:T2:安装"}));
    m.AppendMode = true;
    // The flag is set by hand before each merge that the test means to take back, and again after
    // an undo.
    m.UndoAvailable = true;
    EXPECT_EQ(m.MergeNode(trade(base, 0), trade(other, 1)), QStringLiteral("合并成功"));  // (4,4) beside
    // In append mode a pair of equal kind adds a sibling, so the first unit now has two trades
    // where replace mode would have left one.
    EXPECT_EQ(unit(base, 0)->GetStructCount(), 2);
    // This brings the tree back to four nodes, so the five counted after the next append are those
    // four plus one.
    EXPECT_TRUE(m.UndoLastMerge());
    m.UndoAvailable = true;
    EXPECT_EQ(m.MergeNode(unit(base, 1), trade(other, 1)), QStringLiteral("合并成功"));  // (3,4)
    EXPECT_EQ(shape(base.StructRoot()).size(), 5);
    EXPECT_EQ(shape(base.StructRoot()).last(), QStringLiteral("4:T2:安装"));
    // MergeNode reports its outcome as text, and a refused pair (4,3) comes back as this message
    // with the tree unchanged.
    EXPECT_EQ(m.MergeNode(trade(base, 0), unit(other, 0)), QStringLiteral("不能合并,节点类型不一样"));
    // Three merges succeeded, one of them was undone and the refused one does not count: 3 - 1 =
    // 2.
    EXPECT_EQ(m.MergedNodes.size(), 2u);
    // The refusal did not use up the undo step: what is taken back here is the append made before
    // it.
    EXPECT_TRUE(m.UndoLastMerge());
    // The first replacement still stands, as 装饰 under 单位1 shows; undo reached back over the last
    // append only.
    EXPECT_EQ(shape(base.StructRoot()), (QStringList{"3:X1:单位1", "4:T1:装饰", "3:X2:单位2", "4:T2:安装"}));
    EXPECT_FALSE(m.UndoLastMerge());  // one step only
    // Undo of a replacement puts the base node back.
    m.AppendMode = false;
    m.UndoAvailable = true;
    // This pair differs in code as well as in name, T2/安装 against T1/装饰, so the checks after the
    // undo can tell that both came back.
    m.MergeNode(trade(base, 1), trade(other, 0));
    EXPECT_EQ(trade(base, 1)->View->Name, QStringLiteral("装饰"));
    EXPECT_TRUE(m.UndoLastMerge());
    EXPECT_EQ(trade(base, 1)->View->Name, QStringLiteral("安装"));
    EXPECT_EQ(trade(base, 1)->View->Code, QStringLiteral("T2"));
}

// Covers the match merge first, then writing a merged file. The trades hold no price in the second
// part, which looks only at nodes and codes.
TEST_F(ProjectMergeTest, MatchMergeFillsOnlyEmptyTradesAndTheFileIsRenumbered) {
    trade(other, 1)->View->Code = QStringLiteral("T2");
    trade(base, 1)->View->Code = QStringLiteral("T2");
    TProjectMerge m(base, other);
    // Only 安装 matches (code and name); the priced base trade would never be overwritten.
    EXPECT_EQ(m.ReplaceByMatch(), 1);
    // The base trade was built with price 0, so 100 can only have come from the other project.
    EXPECT_DOUBLE_EQ(trade(base, 1)->View->Price, 100);
    // Both first trades have the code T1, but 建筑 and 装饰 differ in name, and a match on code alone
    // is not enough.
    EXPECT_EQ(trade(base, 0)->View->Name, QStringLiteral("建筑"));
    trade(other, 1)->View->Price = 0;
    // The first match left 100 here. With the base trade emptied again, only the source's lack of
    // a price can stop the second match.
    base.StructRoot()->GetStructNodes(1)->GetStructNodes(0)->View->Price = 0;
    EXPECT_EQ(m.ReplaceByMatch(), 0);  // a trade without price is never used
    QTemporaryDir dir;
    const QString basePath = dir.filePath(QStringLiteral("基准.yss"));
    // The base is saved before the append below, so its file holds the unmerged project. The hash
    // of that file is the reference for the last check.
    ASSERT_TRUE(base.Savetofile(basePath));
    base.AdoptSavedFile();
    QFile f(basePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
    // The same QFile is opened again at the end, and open() fails on a QFile that is still open.
    f.close();
    TProjectMerge again(base, other);
    again.AppendMode = true;
    // The trade 装饰 goes under the first unit behind 建筑, which gives the order unit, trade, trade,
    // unit, trade.
    again.MergeNode(unit(base, 0), trade(other, 0));
    QString error;
    ASSERT_TRUE(again.WriteMergedFile(dir.filePath(QStringLiteral("合并.yss")), error)) << error.toStdString();
    QStringList codes;
    // The codes are read from the base in memory, so writing the merged file renumbers that tree
    // too. The middle field is taken: "4:Z2:装饰" gives "Z2".
    for (const QString& s : shape(base.StructRoot()))
        codes << s.section(u':', 1, 1);
    // Units and trades are counted separately, and the trade number runs on through the whole
    // project: the trade of the second unit is Z3, not Z1.
    EXPECT_EQ(codes, (QStringList{"U1", "Z1", "Z2", "U2", "Z3"}));
    documents::TProjectFile merged;
    ASSERT_TRUE(merged.Loadfromfile(dir.filePath(QStringLiteral("合并.yss"))));
    EXPECT_EQ(shape(merged.StructRoot()).size(), 5);
    // The base gives up its file before the file is read again for the comparison.
    base.ReleaseFile();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5), before) << "the base file is never written";
}

}  // namespace
}  // namespace qv::exchange

namespace qv::exchange {
namespace {

// The dialog over saved files: the merged file may not name an open one, a merge through the
// buttons, and OK writing the file.
TEST(MergerProjectDlg, ThroughItsButtons) {
    test_support::RegisterClassesOnce();
    QTemporaryDir dir;
    QStringList messages;
    // Stands in for the user: it answers yes to each message and keeps it as "caption|text". The
    // lambda refers to the local list, so it has to be taken out before the test ends.
    app::SetMessageAnswerer([&](app::TMessageKind, const QString& caption, const QString& text) {
        messages << caption + u'|' + text;
        return true;
    });
    const QString basePath = dir.filePath(QStringLiteral("基准.yss"));
    const QString incPath = dir.filePath(QStringLiteral("分包.yss"));
    for (const auto& [path, trades, price] :
         {std::tuple{basePath, QStringList{QStringLiteral("建筑")}, 0.0},
          std::tuple{incPath, QStringList{QStringLiteral("装饰")}, 50.0}}) {
        // Each project lives for one round only, so the dialog has to read both files from disk.
        documents::TProjectFile f;
        build(f, trades, price);
        ASSERT_TRUE(f.Savetofile(path));
        f.DropSavedFile();
    }
    {
        // The dialog gets its own block and is gone before the merged file is loaded below.
        TMergerProjectDlg dlg;
        ASSERT_TRUE(dlg.LoadBaseFile(basePath));
        EXPECT_FALSE(dlg.LoadMergedFile(basePath));
        EXPECT_EQ(messages.last(), QStringLiteral("提示|此文件正在操作中不能进行合并操作"));
        ASSERT_TRUE(dlg.LoadMergedFile(incPath));
        // Loading the second file runs the check by itself; btncheck was not clicked.
        EXPECT_TRUE(dlg.CheckPassed);
        EXPECT_EQ(messages.last(), QStringLiteral("信息提示|经检查两个工程可以合并。"));
        EXPECT_FALSE(dlg.SetNewFile(incPath));  // the merged file would be lost
        EXPECT_FALSE(dlg.SetNewFile(basePath));
        ASSERT_TRUE(dlg.SetNewFile(dir.filePath(QStringLiteral("合并.yss"))));
        // The two trades selected: append adds the decoration trade beside the building one.
        dlg.tvProStruct->setCurrentItem(dlg.tvProStruct->topLevelItem(0)->child(0)->child(0));
        // Top level is the project, its child the unit, and that one's child the trade. The
        // buttons follow the pair selected in both trees, so each tree needs a current item.
        dlg.tvLoadStruct->setCurrentItem(dlg.tvLoadStruct->topLevelItem(0)->child(0)->child(0));
        EXPECT_TRUE(dlg.BitBtnAppend->isEnabled());
        // Ticking this box turns the manual buttons off although the selection is still a valid
        // pair. It is cleared again before the click, because click() does nothing on a disabled
        // button.
        dlg.chkGuid->setChecked(true);
        EXPECT_FALSE(dlg.BitBtnAppend->isEnabled());
        EXPECT_FALSE(dlg.btnReSet->isEnabled());
        dlg.chkGuid->setChecked(false);
        dlg.BitBtnAppend->click();
        EXPECT_EQ(messages.last(), QStringLiteral("信息提示|合并成功"));
        // 建筑 and 装饰 now stand side by side under the one unit.
        EXPECT_EQ(dlg.tvProStruct->topLevelItem(0)->child(0)->childCount(), 2);
        EXPECT_TRUE(dlg.btnUnDo->isEnabled());
        ASSERT_TRUE(dlg.Merged());
        ASSERT_TRUE(dlg.WriteMergedFile());
    }
    app::SetMessageAnswerer({});
    documents::TProjectFile merged;
    ASSERT_TRUE(merged.Loadfromfile(dir.filePath(QStringLiteral("合并.yss"))));
    // Both trades came in with the code T1; the renumbering on writing is what tells them apart as
    // Z1 and Z2.
    EXPECT_EQ(shape(merged.StructRoot()), (QStringList{"3:U1:单位1", "4:Z1:建筑", "4:Z2:装饰"}));
}

// A drop goes through the real tree's viewport, with what the tree of the file to merge puts
// on the drag.
TEST(MergerProjectDlg, NodesDraggedOntoTheBaseTree) {
    test_support::RegisterClassesOnce();
    QTemporaryDir dir;
    QStringList messages;
    // The answerer reads this variable by reference, so the test can change the user's answer from
    // No to Yes halfway through.
    bool yes = false;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString& caption, const QString& text) {
        messages << caption + u'|' + text;
        return yes;
    });
    const QString basePath = dir.filePath(QStringLiteral("基准.yss"));
    const QString incPath = dir.filePath(QStringLiteral("分包.yss"));
    for (const auto& [path, trades, mark] : {std::tuple{basePath, QStringList{QStringLiteral("建筑")}, QStringLiteral("甲")},
                                             std::tuple{incPath, QStringList{QStringLiteral("装饰")}, QStringLiteral("乙")}}) {
        documents::TProjectFile f;
        build(f, trades, 10);
        // The two files carry different template marks, which makes the check ask the user instead
        // of passing by itself.
        f.Version->TemplateMark = mark;
        ASSERT_TRUE(f.Savetofile(path));
        f.DropSavedFile();
    }
    TMergerProjectDlg dlg;
    // The drag positions come from the items' rectangles, so the dialog needs a size and has to be
    // shown before they are asked for.
    dlg.resize(900, 600);
    dlg.show();
    ASSERT_TRUE(dlg.LoadBaseFile(basePath));
    ASSERT_TRUE(dlg.LoadMergedFile(incPath));  // the templates differ and the user says No
    // Loading and checking are separate results: the file is loaded, but answering No leaves the
    // check not passed.
    EXPECT_FALSE(dlg.CheckPassed);
    QTreeWidgetItem* source = dlg.tvLoadStruct->topLevelItem(0)->child(0)->child(0);  // a trade
    dlg.tvLoadStruct->setCurrentItem(source);
    // The caller owns what mimeData() returns. The events below hold only the raw pointer, so the
    // data must outlive each of them.
    const std::unique_ptr<QMimeData> data(
        dlg.tvLoadStruct->model()->mimeData({dlg.tvLoadStruct->indexFromItem(source)}));
    ASSERT_TRUE(data);
    // An item view receives its drag events through the viewport, and visualItemRect gives
    // viewport coordinates, so the two fit without mapping.
    QWidget* target = dlg.tvProStruct->viewport();
    auto over = [&](QTreeWidgetItem* AItem) {
        return QPointF(dlg.tvProStruct->visualItemRect(AItem).center());
    };
    auto move = [&](QTreeWidgetItem* AItem) {
        QDragEnterEvent enter(over(AItem).toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent m(over(AItem).toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &m);
        // The answer is read from the move event, since what is accepted depends on the node under
        // the pointer.
        return m.isAccepted();
    };
    // As a drag does: it enters, moves over the node, then drops.
    auto drop = [&](QTreeWidgetItem* AItem) {
        move(AItem);
        QDropEvent d(over(AItem), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &d);
    };
    QTreeWidgetItem* root = dlg.tvProStruct->topLevelItem(0);
    QTreeWidgetItem* baseTrade = root->child(0)->child(0);
    EXPECT_FALSE(move(root));  // a trade goes onto a trade or a unit, never onto the whole project
    // These two agree with CanDrop for (3,4) and (4,4). The tree accepts the move even though the
    // check has not passed; that is looked at only on the drop.
    EXPECT_TRUE(move(root->child(0)));
    EXPECT_TRUE(move(baseTrade));

    // Before the check has passed the drop only tells the user.
    messages.clear();
    drop(baseTrade);
    // The whole list is compared, so a second message or a question would fail here too.
    EXPECT_EQ(messages, QStringList{QStringLiteral("错误提示|要先点[校验],才能合并")});
    EXPECT_FALSE(dlg.Merged());

    yes = true;
    // With the answer now Yes, the same difference between the templates lets the check pass.
    dlg.btncheck->click();
    ASSERT_TRUE(dlg.CheckPassed);
    messages.clear();
    // The target is looked up again instead of using baseTrade, which would dangle if the tree had
    // been filled anew since.
    drop(dlg.tvProStruct->topLevelItem(0)->child(0)->child(0));
    EXPECT_EQ(messages, QStringList{QStringLiteral("信息提示|合并成功")});
    ASSERT_TRUE(dlg.Merged());
    // Replace mode, as at the start: the decoration trade stands where the building one stood.
    QTreeWidgetItem* unitItem = dlg.tvProStruct->topLevelItem(0)->child(0);
    // One child tells replacing from appending, which would have left two. It is asserted because
    // child(0) is dereferenced next.
    ASSERT_EQ(unitItem->childCount(), 1);
    EXPECT_EQ(unitItem->child(0)->text(0), QStringLiteral("装饰"));
    app::SetMessageAnswerer({});
}

}  // namespace
}  // namespace qv::exchange
