// The resource summary's rows answered from their lines: cells as the line holds them now,
// row numbers by place, typed texts kept over a value until the row or the page is told
// again, and the real grid following removals and appends.

#include "app/grid/budget_tree_list.h"
#include "project_window/resources/basic_item_rows.h"
#include "project_window/resources/basic_rows.h"
#include "tests/project_window/basic_list_fixture.h"

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TBasicItem;

class BasicItemRowsTest : public test::BasicListTest {
protected:
    void SetUp() override {
        test::BasicListTest::SetUp();
        lines = BasicListRows(*list, {}, QString(), nullptr);
        rowOf = BasicRowIndex(lines);
        ASSERT_GE(lines.size(), 3u);
    }
    app::TTreeListRow row(int AIndex) const { return rows.Row(0, AIndex); }

    std::vector<TBasicItem*> lines;
    QHash<TBasicItem*, int> rowOf;
    TBasicItemRows rows{lines, rowOf};
};

TEST_F(BasicItemRowsTest, CellsAreTheLinesValuesNow) {
    EXPECT_EQ(rows.RowCount(0), int(lines.size()));
    EXPECT_TRUE(rows.HasRows(0));
    EXPECT_EQ(rows.Row(0, int(lines.size())), 0u);
    EXPECT_EQ(rows.Row(0, -1), 0u);
    TBasicItem* second = lines[1];
    EXPECT_EQ(rows.Data(row(1)), second);
    EXPECT_EQ(rows.IndexOf(row(1)), 1);
    EXPECT_EQ(rows.RowCount(row(1)), 0);
    EXPECT_EQ(rows.Text(row(1), 4), second->Code);
    EXPECT_EQ(rows.Text(row(1), 0), QStringLiteral("2"));
    // A value changed in the line shows without any refresh.
    second->NewPrice = 123.25;
    EXPECT_EQ(rows.Text(row(1), 14), QStringLiteral("123.25"));
    // The same cells as the one-row texts.
    const QStringList cells = FillBasicItemRow(*second, 2);
    for (int id = 0; id < cells.size(); ++id)
        EXPECT_EQ(rows.Text(row(1), id), cells[id]) << id;
}

TEST_F(BasicItemRowsTest, TypedTextStaysUntilTheRowIsToldAgain) {
    TBasicItem* first = lines[0];
    first->NewPrice = 10;
    ASSERT_TRUE(rows.SetText(row(0), 14, QStringLiteral("abc")));
    EXPECT_EQ(rows.Text(row(0), 14), QStringLiteral("abc"));
    EXPECT_EQ(rows.Text(row(0), 4), first->Code);  // other cells answer from the line
    // Told its line changed: the value again.
    rows.RowChanged(0);
    EXPECT_EQ(rows.Text(row(0), 14), QStringLiteral("10"));
    // Writing the value itself leaves nothing typed.
    rows.SetText(row(0), 14, QStringLiteral("x"));
    rows.SetText(row(0), 14, QStringLiteral("10"));
    first->NewPrice = 11;
    EXPECT_EQ(rows.Text(row(0), 14), QStringLiteral("11"));
    // A refill and a page-wide change drop typed texts.
    rows.SetText(row(0), 5, QStringLiteral("typed"));
    rows.AllChanged();
    EXPECT_EQ(rows.Text(row(0), 5), first->Name);
    rows.SetText(row(0), 5, QStringLiteral("typed"));
    rows.BeginReset();
    rows.EndReset();
    EXPECT_EQ(rows.Text(row(0), 5), first->Name);
    // No row, no text.
    EXPECT_FALSE(rows.SetText(app::TTreeListRow(0), 5, QStringLiteral("x")));
    EXPECT_EQ(rows.Text(app::TTreeListRow(0), 5), QString());
}

TEST_F(BasicItemRowsTest, TheRealGridFollowsRemovalsAndAppends) {
    app::TBudgetTreeList grid;
    grid.AddColumn(app::TColumnKind::Text, QStringLiteral("序号"))->DataIndexOverride = 0;
    grid.AddColumn(app::TColumnKind::Text, QStringLiteral("编码"))->DataIndexOverride = 4;
    grid.SetSource(&rows);
    QAbstractItemModel* m = grid.model();
    const int n = int(lines.size());
    ASSERT_EQ(m->rowCount(), n);
    TBasicItem* first = lines[0];
    TBasicItem* last = lines[size_t(n - 1)];
    rows.SetText(row(0), 4, QStringLiteral("typed"));
    // The first row goes: the rest move up and take new numbers.
    rows.BeginRemove(0);
    lines.erase(lines.begin());
    rowOf = BasicRowIndex(lines);
    rows.EndRemove();
    ASSERT_EQ(m->rowCount(), n - 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(m->index(n - 2, 1).data().toString(), last->Code);
    // It comes back at the end without its typed text.
    rows.BeginAppend();
    lines.push_back(first);
    rowOf.insert(first, n - 1);
    rows.EndAppend();
    ASSERT_EQ(m->rowCount(), n);
    EXPECT_EQ(m->index(n - 1, 0).data().toString(), QString::number(n));
    EXPECT_EQ(m->index(n - 1, 1).data().toString(), first->Code);
    grid.SetSource(nullptr);
}

}  // namespace
}  // namespace qv::project_window
