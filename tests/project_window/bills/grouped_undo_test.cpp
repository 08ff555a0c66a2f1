// The bill grid's commands that change many rows at once are one step for the page's undo
// and redo: the rows of a delete or a paste come back, or go again, together.

#include "tests/project_window/project_window_fixture.h"

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

#include <functional>

namespace qv::project_window {
namespace {

using model::TObjectNode;

class GroupedUndoTest : public test::ProjectWindowTest {
protected:
    // "depth kind code" of every row the grid shows, in order.
    static QStringList rows(TProjectChildwin* w) {
        QStringList out;
        std::function<void(app::TTreeListRow, int)> walk = [&](app::TTreeListRow parent, int depth) {
            for (int i = 0; i < w->Source().RowCount(parent); ++i) {
                const app::TTreeListRow r = w->Source().Row(parent, i);
                const TObjectNode* n = TBudgetNodeSource::NodeOf(r);
                out << QStringLiteral("%1 %2 %3").arg(depth).arg(n->Attrib).arg(n->View->GetCode());
                walk(r, depth + 1);
            }
        };
        walk(0, 0);
        return out;
    }
    static void select(TProjectChildwin* w, const std::vector<TObjectNode*>& nodes) {
        std::vector<QModelIndex> at;
        for (TObjectNode* n : nodes) {
            w->FocusNode(n);
            at.push_back(w->lstBudgetNode->currentIndex());
        }
        for (const QModelIndex& i : at)
            w->lstBudgetNode->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(GroupedUndoTest, DeletingTwoBillsIsOneUndoAndOneRedo) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("成组撤消.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_GE(sheet->NodeCount(), 2);
    TObjectNode* first = sheet->Nodes(0);
    TObjectNode* second = sheet->Nodes(1);
    ASSERT_EQ(first->Attrib, model::saBill);
    ASSERT_EQ(second->Attrib, model::saBill);
    const QStringList before = rows(w);
    select(w, {first, second});
    ASSERT_EQ(w->SelectedNodes().size(), 2u);
    answers = {true};
    w->actBudget_DelNodeExecute();
    w->ProcessQueued();
    const QStringList deleted = rows(w);
    ASSERT_LT(deleted.size(), before.size());
    ASSERT_FALSE(deleted.contains(before.front()));
    w->actBudget_UndoExecute();
    w->ProcessQueued();
    EXPECT_EQ(rows(w), before);  // both bills, in the one step
    w->actBudget_RedoExecute();
    w->ProcessQueued();
    EXPECT_EQ(rows(w), deleted);
}

}  // namespace
}  // namespace qv::project_window
