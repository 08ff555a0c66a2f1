// Nodes leaving the tree while the real project window shows them: deleted, undone, cut,
// replaced, taken with the document's events off or by a conversion undone. Whatever the road,
// nothing the window keeps (the bill grid's rows, the panels under the grid, the division
// index, the library dock's quick composition window, the resource source window, a find
// window subscribed to the window) names a node that is no longer in the tree, and the window
// paints afterwards.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "libraries/browser/fast_group_price_dlg.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/node_leaving.h"
#include "project_window/resources/lines/resource_line_actions.h"
#include "project_window/value_lists.h"
#include "tests/project_window/project_window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>

namespace qv::project_window {
namespace {

using model::TObjectNode;

class NodeLeavingTest : public test::ProjectWindowTest {
protected:
    // Every node of the document, pages read or not, analysis lines included.
    static QSet<const void*> liveNodes(TProjectChildwin* w) {
        QSet<const void*> live;
        std::function<void(const TObjectNode*)> walk = [&](const TObjectNode* n) {
            live.insert(n);
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(w->ProFile()->StructRoot());
        return live;
    }
    // The node records of a side list that no longer lie in the tree, as their row texts.
    static QStringList staleRows(QTreeWidget* list, const QSet<const void*>& live, int role = -1) {
        QStringList stale;
        for (QTreeWidgetItemIterator it(list); *it; ++it) {
            const void* record = role < 0 ? RecordData(*it) : (*it)->data(0, role).value<void*>();
            if (record && !live.contains(record))
                stale << list->objectName() + QStringLiteral(": ") + (*it)->text(0) + u' ' + (*it)->text(1);
        }
        return stale;
    }
    // What the window shows that is no longer in the tree; empty when all is well.
    static QStringList stale(TProjectChildwin* w) {
        const QSet<const void*> live = liveNodes(w);
        fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
        QStringList found = staleRows(pages->tvExchangeTree, live) + staleRows(pages->lstBudgetExChange, live) +
                            staleRows(pages->LineActions->lstVsBudgetExChange(), live) +
                            staleRows(w->lstReference, live, Qt::UserRole + 1) +
                            staleRows(w->tvStructTree, live, Qt::UserRole + 1);
        // Every row the grid knows, opened or not.
        std::function<void(app::TTreeListRow)> rows = [&](app::TTreeListRow parent) {
            for (int i = 0; i < w->Source().RowCount(parent); ++i) {
                const app::TTreeListRow r = w->Source().Row(parent, i);
                if (!live.contains(TBudgetNodeSource::NodeOf(r)))
                    found << QStringLiteral("grid row %1").arg(i);
                else
                    rows(r);
            }
        };
        rows(0);
        return found;
    }
    // The window paints itself and the bottom pages as they stand.
    static void paintAll(TProjectChildwin* w) {
        QApplication::processEvents();
        w->grab();
        w->pgcBudgetBottom->lstBudgetExChange->grab();
        w->pgcBudgetBottom->tvExchangeTree->grab();
        w->lstBudgetNode->grab();
    }
    static TObjectNode* rationWithLines(model::TSheetNode* sheet) {
        for (TObjectNode* n = sheet->GetNext2(); n; n = n->GetNext2())
            if (n->Attrib == model::saRation && n->NodeCount() > 1)
                return n;
        return nullptr;
    }
    // Focuses the row with the bottom page "人材机明细" in front, its lines listed.
    static void show(TProjectChildwin* w, TObjectNode* n) {
        w->pgcBudgetBottom->setCurrentIndex(0);
        w->FocusNode(n);
        w->ProcessQueued();
    }
    static int shownLines(TProjectChildwin* w) {
        int lines = 0;
        for (int i = 0; i < w->pgcBudgetBottom->lstBudgetExChange->topLevelItemCount(); ++i)
            lines += RecordData(w->pgcBudgetBottom->lstBudgetExChange->topLevelItem(i)) != nullptr;
        return lines;
    }
};

// The sample project made at build time, as the first start installs it: in 建筑工程 the norm
// item 1-7 is the last of two under its bill, so that the row above it, which takes the focus
// after the deletion, is where the grid's cursor lands anyway and the grid reports no change.
TEST_F(NodeLeavingTest, DeletingTheSamplesNormItemUndoingAndCuttingLeaveNoFreedNodeOnShow) {
    const QString path = docPath(QStringLiteral("示例工程.yss"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/示例工程.yss"), path));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    TObjectNode* ration = nodeWithCode(sheet, QStringLiteral("1-7"));
    ASSERT_TRUE(ration);
    TObjectNode* bill = ration->ParentNode();
    ASSERT_EQ(bill->GetLastChild2(), ration);
    const int id = ration->ID;
    show(w, ration);
    ASSERT_EQ(w->pgcBudgetBottom->TreeNode(), ration);
    const int lines = shownLines(w);
    ASSERT_GT(lines, 0);
    paintAll(w);

    // 删除行, answered 是.
    answers = {true};
    w->actBudget_DelNodeExecute();
    EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();
    paintAll(w);
    w->ProcessQueued();
    EXPECT_EQ(sheet->GetObjectByID(id), nullptr);
    // The panels show the row that took the focus, not nothing.
    EXPECT_EQ(w->pgcBudgetBottom->TreeNode(), w->FocusedNode());
    EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();

    // Undo brings it back; the panels follow it again.
    w->actBudget_UndoExecute();
    w->ProcessQueued();
    TObjectNode* back = sheet->GetObjectByID(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->View->GetCode(), QStringLiteral("1-7"));
    EXPECT_EQ(back->ParentNode(), bill);
    show(w, back);
    EXPECT_EQ(shownLines(w), lines);
    paintAll(w);
    // Redo takes it again while its lines are on show.
    w->actBudget_RedoExecute();
    EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();
    paintAll(w);
    w->actBudget_UndoExecute();
    w->ProcessQueued();
    back = sheet->GetObjectByID(id);
    ASSERT_TRUE(back);

    // 行剪切 of the shown norm item.
    show(w, back);
    ASSERT_EQ(shownLines(w), lines);
    w->actlst1->UpdateActions();
    QAction* cut = w->actlst1->Action(QStringLiteral("actBudget_RowCut"));
    ASSERT_TRUE(cut && cut->isEnabled());
    cut->trigger();
    EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();
    paintAll(w);
    w->ProcessQueued();
    EXPECT_EQ(sheet->GetObjectByID(id), nullptr);
    EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();
}

TEST_F(NodeLeavingTest, EveryRoadOutOfTheTreeEmptiesThePanelsThatShowedTheNode) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("离开.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    documents::TProjectFile* f = w->ProFile();
    // Each road gets a bill of its own with a norm item and its two lines.
    const std::unique_ptr<TObjectNode> pattern = sheet->Nodes(0)->Clone();
    // Each road takes the shown norm item (or the bill above it, or a line of it) out of the tree.
    const struct {
        const char* road;
        std::function<void(TObjectNode* ration)> take;
    } roads[] = {
        {"replaced by a copy", [](TObjectNode* r) { r->ParentNode()->ReplaceNode(r, r->Clone()); }},
        {"deleted with the document's events off",
         [f](TObjectNode* r) {
             const model::TFlagGuard quiet(f->HasActionEvent, false);
             r->DeleteSelf();
         }},
        {"its bill deleted", [](TObjectNode* r) { r->ParentNode()->DeleteSelf(); }},
        {"its bill's rows cleared", [](TObjectNode* r) { r->ParentNode()->DeleteChildNodes(); }},
        {"a line of it deleted", [](TObjectNode* r) { r->DeleteNode(r->NodeCount() - 1); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        sheet->AddNode(pattern->Clone());
        w->ProcessQueued();
        TObjectNode* ration = sheet->GetLastChild2()->Nodes(0);
        ASSERT_EQ(ration->Attrib, model::saRation);
        show(w, ration);
        ASSERT_EQ(shownLines(w), 2);
        road.take(ration);
        EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();
        paintAll(w);
        w->ProcessQueued();
        EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();
        // After the model call the panels show the focused row again.
        EXPECT_EQ(w->pgcBudgetBottom->TreeNode(), w->FocusedNode());
        paintAll(w);
    }
}

TEST_F(NodeLeavingTest, TheDocksAndModelessWindowsLetGoOfALeavingBill) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("快速组价.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    TObjectNode* other = sheet->Nodes(1);
    ASSERT_EQ(bill->Attrib, model::saBill);
    // The quick composition window shows the bill.
    w->LibraryDock->ShowFastPrice(bill);
    libraries::TFastGroupPriceDlg* fast = w->LibraryDock->FastPriceDlg;
    ASSERT_TRUE(fast);
    ASSERT_EQ(fast->CurrentBill, bill);
    // Hidden, it follows the grid no more, and still keeps the bill.
    fast->hide();
    // A find window keeps its result rows through the window's fan-out.
    QList<const void*> results{bill, bill->Nodes(0), other};
    const int token = w->NodeLeaving().Subscribe([&results](const TLeavingNode& n) {
        results.erase(std::remove_if(results.begin(), results.end(), [&n](const void* r) { return n.Takes(r); }),
                      results.end());
    });
    show(w, bill->Nodes(0));
    answers = {true};
    w->FocusNode(bill);
    w->actBudget_DelNodeExecute();
    ASSERT_EQ(sheet->IndexOf(bill), -1);
    EXPECT_EQ(fast->CurrentBill, nullptr);
    EXPECT_EQ(results, QList<const void*>{other});
    EXPECT_TRUE(stale(w).isEmpty()) << stale(w).join(u'\n').toStdString();
    w->NodeLeaving().Unsubscribe(token);
    // Not told any more once unsubscribed.
    other->DeleteSelf();
    EXPECT_EQ(results, QList<const void*>{other});
}

}  // namespace
}  // namespace qv::project_window


