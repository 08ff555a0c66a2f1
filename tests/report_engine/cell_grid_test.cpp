// The cell grid: its structure model (merging, selections, row and column changes that keep
// blocks whole, report bands) and the widget driven offscreen with mouse and keys.

#include "report_engine/cellgrid/cell_grid.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::cellgrid;

namespace {
// Checks the cell grid at two levels: the model alone, then the widget driven by synthetic mouse
// and key events. Each cell stores the range of the block it belongs to, and rangeOf reads that
// back, so a test can see whether every part of a block agrees after a merge, insertion or
// deletion. Selections are made by setting an anchor and then moving the current cell. The widget
// tests reach the same model through Grid() and compare it with what the view shows; they show the
// widget first, because positions are taken from its layout.
TGridRect rangeOf(const TdsrCellGridModel& g, int c, int r) {
    const TdsrCell* cell = g.Cells(c, r);
    return {cell->StartCol, cell->StartRow, cell->EndCol, cell->EndRow};
}

// The first call places anchor and current cell together; the second, with false, moves only the
// current cell and leaves the anchor, which spans the selection.
void select(TdsrCellGridModel& g, int ac, int ar, int c, int r) {
    g.FocusCell(ac, ar, true);
    g.FocusCell(c, r, false);
}
}  // namespace

TEST(CellGridModel, MergeGivesEveryCellTheRangeAndOneMaster) {
    TdsrCellGridModel g;
    // Set before the merge, so that the loop below can show the text spreading from the top left
    // cell to the whole block.
    g.Cells(1, 1)->SetText(QStringLiteral("主"));
    TdsrCell* master = g.Merge(1, 1, 2, 2);
    EXPECT_EQ(master, g.Cells(1, 1));
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(rangeOf(g, c, r), (TGridRect{1, 1, 2, 2}));
            EXPECT_TRUE(g.Cells(c, r)->Merged);
            // Exactly the top left cell is the master; the other three are merged but not master.
            EXPECT_EQ(g.Cells(c, r)->MasterMerged, c == 1 && r == 1);
            EXPECT_EQ(g.Cells(c, r)->Text(), QStringLiteral("主"));
        }
    EXPECT_FALSE(g.IsMerged(3, 1));
}

TEST(CellGridModel, MergedSelectionGrowsOverBlocksItCrosses) {
    TdsrCellGridModel g;
    g.Merge(2, 1, 4, 2);
    // Anchor (3,1) and current cell (1,1) span columns 1 to 3 of row 1. That cuts through the
    // block at columns 2 to 4, rows 1 to 2, so the selection grows to columns 1 to 4, rows 1 to 2.
    select(g, 3, 1, 1, 1);
    EXPECT_EQ(g.MergedSelection(), (TGridRect{1, 1, 4, 2}));
    EXPECT_EQ(g.Col(), 1);
    // The current cell keeps its column, while the anchor is pushed out to the opposite corner of
    // the grown range, from (3,1) to (4,2).
    EXPECT_EQ(g.AnchorCol(), 4);
    EXPECT_EQ(g.AnchorRow(), 2);
    g.MergeSelection();
    EXPECT_EQ(rangeOf(g, 4, 2), (TGridRect{1, 1, 4, 2}));
    EXPECT_TRUE(g.Cells(1, 1)->MasterMerged);
    // The old block is absorbed: its former master at (2,1) gives up the flag, otherwise the new
    // block would have two.
    EXPECT_FALSE(g.Cells(2, 1)->MasterMerged);
    // Split: every former part keeps the content, reduced to its own position.
    g.Cells(1, 1)->SetText(QStringLiteral("块"));
    g.UnmergeSelection();
    EXPECT_EQ(rangeOf(g, 3, 2), (TGridRect{3, 2, 3, 2}));
    EXPECT_FALSE(g.Cells(3, 2)->Merged);
    EXPECT_EQ(g.Cells(3, 2)->Text(), QStringLiteral("块"));
}

TEST(CellGridModel, InsertingRowsInsideAndAtTheTopOfABlock) {
    struct TCase {
        int at;
        TGridRect block;   // where the block stands afterwards
        // Block rows 2 to 4. Inserting at 3 lands inside and stretches it to rows 2 to 5;
        // inserting at 2 lands on its top row and pushes it down whole to rows 3 to 5, leaving row
        // 2 blank.
        bool blankAt;      // the row inserted is blank at column 1
    } cases[] = {{3, {1, 2, 2, 5}, false}, {2, {1, 3, 2, 5}, true}};
    for (const TCase& k : cases) {
        TdsrCellGridModel g;
        g.SetRowCount(6);
        g.Cells(1, 2)->SetText(QStringLiteral("块"));
        g.Merge(1, 2, 2, 4);
        g.InsertRow(k.at);
        EXPECT_EQ(g.RowCount(), 7);
        for (int r = k.block.Top; r <= k.block.Bottom; ++r)
            for (int c = 1; c <= 2; ++c) EXPECT_EQ(rangeOf(g, c, r), k.block) << "insert at " << k.at << " row " << r;
        if (k.blankAt) {
            EXPECT_FALSE(g.IsMerged(1, 2));
            EXPECT_TRUE(g.Cells(1, 2)->Text().isEmpty());
        }
        // Adds up the master flags of the whole grid, so a stray master outside the block is
        // caught as well as a missing one.
        int masters = 0;
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c) masters += g.Cells(c, r)->MasterMerged;
        EXPECT_EQ(masters, 1) << "insert at " << k.at;
    }
}

TEST(CellGridModel, DeletingRowsAndColumns) {
    TdsrCellGridModel two;
    two.SetRowCount(2);
    // A grid of two rows does not give one up: the call leaves the count as it was.
    two.DeleteRow(1);
    EXPECT_EQ(two.RowCount(), 2);

    TdsrCellGridModel g;
    g.SetColCount(6);
    g.Merge(2, 1, 4, 1);
    // Column 3 lies inside the block, which shrinks from columns 2 to 4 to columns 2 to 3. The
    // former column 5 moves to 4 and must not be drawn into the block.
    g.DeleteCol(3);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(rangeOf(g, 2, 1), (TGridRect{2, 1, 3, 1}));
    EXPECT_EQ(rangeOf(g, 3, 1), (TGridRect{2, 1, 3, 1}));
    EXPECT_FALSE(g.IsMerged(4, 1));

    TdsrCellGridModel h;
    h.SetRowCount(6);
    h.Merge(1, 2, 1, 4);
    h.DeleteRow(2);  // the block started at the deleted row
    EXPECT_EQ(rangeOf(h, 1, 2), (TGridRect{1, 2, 1, 3}));
    // The old master went with row 2, so the flag has to pass to the cell that is now on top.
    EXPECT_TRUE(h.Cells(1, 2)->MasterMerged);
}

TEST(CellGridModel, ReportBandsGrowAndShrinkTheirRows) {
    TdsrCellGridModel g;
    g.SetGridStyle(gsReport);
    ASSERT_EQ(g.RowCount(), 4);
    g.Cells(1, 3)->SetText(QStringLiteral("二级表头"));
    int inserted = 0;
    // Both insertions are reported at row 3, directly below the band's single row 2, so the text
    // that stood in row 3 ends up in row 5.
    g.OnAfterInsertRow = [&](int row) { EXPECT_EQ(row, 3); ++inserted; };
    g.Sheet().BandSetting.SetMasterData(3);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(g.RowCount(), 6);
    EXPECT_EQ(g.Cells(1, 5)->Text(), QStringLiteral("二级表头"));
    EXPECT_EQ(g.Sheet().BandSetting.MasterData(), 3);
    EXPECT_EQ(g.Sheet().BandSetting.Total(), 6);
    std::vector<int> deleted;
    g.OnAfterDeleteRow = [&](int row) { deleted.push_back(row); };
    g.Sheet().BandSetting.SetMasterData(1);
    // With a count of 3 the band covers rows 2 to 4. Shrinking to 1 deletes from the bottom, 4 and
    // then 3, so the row numbers still to be deleted stay valid.
    EXPECT_EQ(deleted, (std::vector<int>{4, 3}));
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(1, 3)->Text(), QStringLiteral("二级表头"));
}

TEST(CellGridModel, EditTextOnABlockAndFreshCells) {
    TdsrCellGridModel g;
    g.Merge(1, 1, 2, 2);
    // Edits through a cell that is not the master; the text must still reach the whole block.
    g.SetEditText(2, 2, QStringLiteral("abc"));
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(g.Cells(c, r)->Text(), QStringLiteral("abc"));
    // The fill follows the position: row 0 and column 0 get the header colour, the rest none.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(TdsrCellGridModel().Cells(c, r)->FillColor(), c == 0 || r == 0 ? clBtnFace : clNone);

    g.SetRowCount(0);
    g.SetColCount(0);
    // A count of 0 is raised to 1, and since a single row or column cannot be fixed, the fixed
    // counts fall to 0.
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.FixedCols(), 0);
    EXPECT_EQ(g.FixedRows(), 0);
    g.SetColCount(10);
    g.SetRowCount(6);
    // Growing again does not bring the fixed column back, although the new cells of row 0 and
    // column 0 are still filled like headers, as the loop shows.
    EXPECT_EQ(g.FixedCols(), 0);
    int cells = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c) {
            const TdsrCell* cell = g.Cells(c, r);
            ASSERT_NE(cell, nullptr);
            ++cells;
            EXPECT_FALSE(cell->Merged);
            EXPECT_TRUE(cell->Text().isEmpty()) << c << "," << r;
            EXPECT_EQ(cell->FillColor(), c == 0 || r == 0 ? clBtnFace : clNone);
        }
    EXPECT_EQ(cells, 60);
    EXPECT_EQ(g.Cells(10, 0), nullptr);
}

TEST(CellGridModel, CountsAndIndexesOutOfRange) {
    TdsrCellGridModel g;
    g.SetColCount(1);
    EXPECT_EQ(g.FixedCols(), 0);
    g.SetColCount(300);
    // 300 is cut to the limit, and the sheet underneath must agree with the model.
    EXPECT_EQ(g.ColCount(), kMaxSheetColumns);
    EXPECT_EQ(g.Sheet().ColCount(), kMaxSheetColumns);
    // Caught by hand because the message is checked too, not just the type.
    try {
        g.SetCol(256);
        FAIL();
    } catch (const EInvalidGridOperation& e) {
        EXPECT_STREQ(e.what(), "Grid index out of range");
    }
    // The default grid has five rows, and fixing all of them would leave none to move in.
    EXPECT_THROW(g.SetFixedRows(5), EInvalidGridOperation);
    // Row selection rules out a permanently shown editor, so that option is dropped even when both
    // are set in one call.
    g.SetOptions(g.Options() | goAlwaysShowEditor | goRowSelect);
    EXPECT_FALSE(g.Options() & goAlwaysShowEditor);
}

TEST(CellGridWidget, SizingAColumnShowsMillimetres) {
    TdsrCellGrid grid;
    auto& g = grid.Grid();
    g.SetOptions(g.Options() | goColSizing | goRowSizing);
    grid.resize(600, 400);
    grid.show();
    QWidget* vp = grid.viewport();
    // The boundary of column 1 lies in the fixed row.
    const int left = grid.columnViewportPosition(1);
    const int edge = left + grid.columnWidth(1);
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(edge, 10));
    EXPECT_EQ(grid.SizingHint()->text(), QStringLiteral("计算宽度和高度"));
    // Built by hand so that the move reports the left button as held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(left + 113, 10), vp->mapToGlobal(QPointF(left + 113, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    // 113 pixels at 96 per inch are 113 / 96 * 25.4 = 29.9 mm, shown as 30.
    EXPECT_EQ(grid.SizingHint()->text(), QStringLiteral("宽度：30  mm"));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(left + 113, 10));
    // The new width is the pointer's distance from the column's left edge, not the distance
    // dragged.
    EXPECT_EQ(g.ColWidths(1), 113);
    EXPECT_FALSE(grid.SizingHint()->isVisible());

    // A row boundary dragged to 1 pixel below the row's top changes nothing.
    const int top = grid.rowViewportPosition(1);
    const int bottom = top + grid.rowHeight(1);
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(10, bottom));
    QMouseEvent up(QEvent::MouseMove, QPointF(10, top + 1), vp->mapToGlobal(QPointF(10, top + 1)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &up);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(10, top + 1));
    // 24 is the default height. A size of 1 pixel is not taken over, so the row keeps it.
    EXPECT_EQ(g.RowHeights(1), 24);
}

TEST(CellGridWidget, TabWrapsAndRowSelectMovesRows) {
    TdsrCellGrid grid;
    auto& g = grid.Grid();
    g.SetOptions(g.Options() | goTabs);
    grid.resize(600, 400);
    grid.show();
    // (4,4) is the last cell of the default grid; Tab goes from there to (1,1), the first cell
    // outside the fixed row and column.
    g.FocusCell(4, 4, true);
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(g.Col(), 2);
    g.SetOptions(g.Options() | goRowSelect | goAlwaysShowEditor);
    EXPECT_FALSE(g.Options() & goAlwaysShowEditor);
    // With whole rows selected, the right arrow steps from row 1 to row 2 and leaves the column
    // alone.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
}

TEST(CellGridWidget, MergedBlocksAreSpansAndTheEditorCoversThem) {
    TdsrCellGrid grid;
    auto& g = grid.Grid();
    g.SetOptions(g.Options() | goEditing);
    grid.resize(600, 400);
    grid.show();
    g.Merge(1, 1, 2, 2);
    // The merge was made on the model, so the view is brought in line before its spans are read.
    grid.Relayout();
    EXPECT_EQ(grid.columnSpan(1, 1), 2);
    EXPECT_EQ(grid.rowSpan(1, 1), 2);
    // Asked for a covered cell, CellRect answers with the rectangle of the whole block.
    const QRect block = grid.CellRect(2, 2);
    EXPECT_EQ(block.width(), grid.columnWidth(1) + grid.columnWidth(2));
    g.FocusCell(1, 1, true);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_TRUE(grid.EditorMode());
}

// Rows and columns dragged by their fixed header: sizes, current cell and anchor move with
// them and the grid tells the move; a press released on its own header moves nothing.
TEST(CellGridWidget, RowsAndColumnsMoveByTheirFixedHeader) {
    TdsrCellGrid grid;
    auto& g = grid.Grid();
    g.SetOptions(g.Options() | goColMoving | goRowMoving);
    // Differing sizes act as labels, so that a moved column or row can be recognised by its size
    // afterwards.
    g.SetColWidths(1, 70);
    g.SetColWidths(3, 90);
    g.SetRowHeights(3, 40);
    g.FocusCell(1, 1, true);
    grid.resize(600, 400);
    grid.show();
    std::vector<std::pair<int, int>> colMoves, rowMoves;
    g.OnColumnMoved = [&](int from, int to) { colMoves.push_back({from, to}); };
    g.OnRowMoved = [&](int from, int to) { rowMoves.push_back({from, to}); };
    QWidget* vp = grid.viewport();
    // One complete drag with the button held throughout; both points are in viewport coordinates.
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    };
    const int headerY = grid.rowViewportPosition(0) + grid.rowHeight(0) / 2;
    const int headerX = grid.columnViewportPosition(0) + grid.columnWidth(0) / 2;
    // Column 1 onto column 3: the widths 64 and 90 move up, 70 lands at 3, the current cell too.
    drag({grid.columnViewportPosition(1) + 20, headerY}, {grid.columnViewportPosition(3) + 20, headerY});
    EXPECT_EQ(colMoves, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(g.ColWidths(1), 64);
    EXPECT_EQ(g.ColWidths(2), 90);
    EXPECT_EQ(g.ColWidths(3), 70);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.AnchorCol(), 3);
    EXPECT_EQ(grid.columnWidth(3), 70) << "the view follows";
    // Row 3 onto row 1.
    drag({headerX, grid.rowViewportPosition(3) + 10}, {headerX, grid.rowViewportPosition(1) + 5});
    EXPECT_EQ(rowMoves, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(g.RowHeights(1), 40);
    EXPECT_EQ(g.RowHeights(3), 24);
    // The current cell was in row 1. Row 3 arriving above it pushes it to row 2, so it stays with
    // its own content.
    EXPECT_EQ(g.Row(), 2);
    // Pressed and released on its own header: nothing moves.
    drag({grid.columnViewportPosition(2) + 10, headerY}, {grid.columnViewportPosition(2) + 30, headerY});
    EXPECT_EQ(colMoves.size(), 1u);
    // Without the options the header press selects nothing and moves nothing.
    g.SetOptions(g.Options() & ~(goColMoving | goRowMoving));
    drag({grid.columnViewportPosition(1) + 20, headerY}, {grid.columnViewportPosition(3) + 20, headerY});
    EXPECT_EQ(colMoves.size(), 1u);
    EXPECT_EQ(g.ColWidths(3), 70);
}

// Held below the cells while selecting, the selection moves a row towards the pointer every
// 60 ms until the button is released.
TEST(CellGridWidget, SelectingAutoScrollsWhileThePointerIsOutside) {
    TdsrCellGrid grid;
    auto& g = grid.Grid();
    // Plenty of rows, so that the selection cannot reach the end while the button is held.
    g.SetRowCount(200);
    grid.resize(400, 300);
    grid.show();
    QWidget* vp = grid.viewport();
    const QPoint start(grid.columnViewportPosition(1) + 10, grid.rowViewportPosition(1) + 5);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    ASSERT_EQ(g.Row(), 1);
    const QPointF below(start.x(), vp->height() + 30);
    QMouseEvent move(QEvent::MouseMove, below, vp->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    // Read after the move event, since that may already have shifted the row; from here on only
    // the timer can.
    const int before = g.Row();
    // Room for about six steps of 60 ms. Only some progress is checked, because timers may run
    // late on a busy machine.
    QTest::qWait(400);
    const int held = g.Row();
    EXPECT_GT(held, before) << "the timer moved the selection down";
    EXPECT_EQ(g.AnchorRow(), 1) << "the selection grows from its anchor";
    EXPECT_EQ(g.Col(), 1);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, below.toPoint());
    const int released = g.Row();
    // Longer than three timer steps, so a timer still running would show.
    QTest::qWait(200);
    EXPECT_EQ(g.Row(), released) << "release stops the timer";
}
