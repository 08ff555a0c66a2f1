/*
 * Keeps the structure of the grid: counts, sizes, fixed lines, current cell, anchor, and the
 * merged blocks stored in the sheet's cells. Count changes go through setCounts, which adjusts
 * sizes and current cell, makes the sheet follow and announces the new layout. Each cell of a
 * block carries the block's whole range, so inserting and deleting first shift the cell objects
 * and then repair the ranges of the blocks they cut. repaint_ mutes repaint requests meanwhile.
 */
#include "report_engine/cellgrid/cell_grid_model.h"

#include <algorithm>

namespace qv::cellgrid {

namespace {
const char* const kIndexOutOfRange = "Grid index out of range";

// Repaint off for the scope, restored after, also when an error leaves it.
class TRepaintOff {
public:
    // Scopes can nest: each restores the value it found, so an inner one does not switch
    // repainting on early.
    explicit TRepaintOff(bool& flag) : flag_(flag), old_(flag) { flag_ = false; }
    ~TRepaintOff() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

// Takes two opposite corners in either order: (5, 4) and (2, 6) give columns 2 to 5 and rows 4 to
// 6.
TGridRect normal(int c1, int r1, int c2, int r2) {
    return {std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
}
}  // namespace

TdsrCellGridModel::TdsrCellGridModel() {
    sheet_ = std::make_unique<TdsrCellSheet>(
        5, [this](TdsrCell* cell, int, int) {
            // A change inside a block is announced at the block's top-left cell.
            if (repaint_ && OnRepaintCell) OnRepaintCell(cell->StartCol, cell->StartRow);
        },
        [this](TdsrCell* cell, int col, int row) { ResetCell(*cell, col, row); }, 5);
    sheet_->OnBandChanged = [this](TdsrBandSetting*, int index, int n, int o) { bandChanged(index, n, o); };
    SetDefaultRowHeight(24);
    SetDefaultColWidth(64);
}

TdsrCellGridModel::~TdsrCellGridModel() {
    // The sheet's cell callback tests repaint_ and the handler, so with both cleared no repaint is
    // announced while the members are destroyed.
    repaint_ = false;
    OnRepaint = nullptr;
    OnRepaintCell = nullptr;
}

void TdsrCellGridModel::repaint() {
    if (repaint_ && OnRepaint) OnRepaint();
}

void TdsrCellGridModel::layoutChanged() {
    // Does not depend on repaint_: a new layout is announced even inside a TRepaintOff scope.
    if (OnLayoutChanged) OnLayoutChanged();
}

// ---- counts and sizes -------------------------------------------------------------------------
void TdsrCellGridModel::setCounts(int cols, int rows) {
    // At least one column and one row remain, and one of each stays scrollable: with 2 fixed
    // columns, a cut from 5 columns to 2 leaves 1 fixed.
    cols = std::clamp(cols, 1, kMaxSheetColumns);
    rows = std::max(rows, 1);
    if (cols <= fixedCols_) fixedCols_ = cols - 1;
    if (rows <= fixedRows_) fixedRows_ = rows - 1;
    const int oldCols = colCount_, oldRows = rowCount_;
    colCount_ = cols;
    rowCount_ = rows;
    // An empty list means that all columns have the default width, so only a filled one has to
    // follow the count.
    if (!colWidths_.empty()) colWidths_.resize(size_t(cols), defaultColWidth_);
    if (!rowHeights_.empty()) rowHeights_.resize(size_t(rows), defaultRowHeight_);
    // The current cell is brought into range before the layout handler can see the new counts.
    clampCurrent();
    sizeChanged(oldCols, oldRows);
}

void TdsrCellGridModel::clampCurrent() {
    // std::clamp needs its lower limit to be no greater than the upper one, so hi is raised to lo
    // if necessary.
    auto clampTo = [](int v, int lo, int hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    col_ = clampTo(col_, fixedCols_, colCount_ - 1);
    row_ = clampTo(row_, fixedRows_, rowCount_ - 1);
    anchorCol_ = clampTo(anchorCol_, fixedCols_, colCount_ - 1);
    anchorRow_ = clampTo(anchorRow_, fixedRows_, rowCount_ - 1);
}

void TdsrCellGridModel::sizeChanged(int oldCols, int oldRows) {
    {
        // New cells are reset as they are created: no repaint per cell.
        TRepaintOff off(repaint_);
        if (colCount_ != oldCols && colCount_ > 0) sheet_->SetColCount(colCount_);
        // Rows are added and removed at the end only. InsertRow and DeleteRow do the shifting that
        // puts the change in the right place.
        if (rowCount_ != oldRows) {
            while (sheet_->RowCount() < rowCount_) sheet_->AddRow(sheet_->RowCount(), colCount_);
            while (sheet_->RowCount() > rowCount_) sheet_->DeleteRow(sheet_->RowCount() - 1);
        }
        // The sheet keeps sizes of its own, so they are written again after each change of counts.
        for (int c = 0; c < colCount_; ++c) sheet_->ColWidths(c) = ColWidths(c);
        for (int r = 0; r < rowCount_; ++r) sheet_->SetRowHeights(r, RowHeights(r));
    }
    layoutChanged();
}

void TdsrCellGridModel::SetColCount(int n) {
    if (n != colCount_) setCounts(n, rowCount_);
}

void TdsrCellGridModel::SetRowCount(int n) {
    if (n != rowCount_) setCounts(colCount_, n);
}

void TdsrCellGridModel::SetFixedCols(int n) {
    if (n < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    // One column has to stay scrollable, so n can be colCount_ - 1 at most. setCounts keeps the
    // same rule by lowering the fixed count.
    if (n >= colCount_) throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = n;
    clampCurrent();
    layoutChanged();
}

void TdsrCellGridModel::SetFixedRows(int n) {
    if (n < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    if (n >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = n;
    clampCurrent();
    layoutChanged();
}

void TdsrCellGridModel::SetDefaultColWidth(int w) {
    defaultColWidth_ = w;
    // Clearing the list drops the individual widths, and all columns fall back to the default.
    colWidths_.clear();
    for (int c = 0; c < colCount_; ++c) sheet_->ColWidths(c) = w;
    layoutChanged();
}

void TdsrCellGridModel::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = h;
    rowHeights_.clear();
    for (int r = 0; r < rowCount_; ++r) sheet_->SetRowHeights(r, h);
    layoutChanged();
}

int TdsrCellGridModel::ColWidths(int i) const {
    // Out of range gives 0, while SetColWidths throws for the same index.
    if (i < 0 || i >= colCount_) return 0;
    return colWidths_.empty() ? defaultColWidth_ : colWidths_[size_t(i)];
}

int TdsrCellGridModel::RowHeights(int i) const {
    if (i < 0 || i >= rowCount_) return 0;
    return rowHeights_.empty() ? defaultRowHeight_ : rowHeights_[size_t(i)];
}

void TdsrCellGridModel::SetColWidths(int i, int w) {
    checkCol(i);
    // The first individual width fills the list, with the default for the other columns.
    if (colWidths_.empty()) colWidths_.assign(size_t(colCount_), defaultColWidth_);
    colWidths_[size_t(i)] = w;
    sheet_->ColWidths(i) = w;
    layoutChanged();
}

void TdsrCellGridModel::SetRowHeights(int i, int h) {
    checkRow(i);
    if (rowHeights_.empty()) rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    rowHeights_[size_t(i)] = h;
    sheet_->SetRowHeights(i, h);
    layoutChanged();
}

void TdsrCellGridModel::SetOptions(TGridOptions options) {
    // Row selection excludes a permanent editor, so goRowSelect takes goAlwaysShowEditor away.
    if (options & goRowSelect) options &= ~TGridOptions(goAlwaysShowEditor);
    options_ = options;
    if (options_ & goAlwaysShowEditor) EditorMode = true;
    repaint();
}

void TdsrCellGridModel::checkCol(int c) const {
    if (c < 0 || c >= colCount_) throw EInvalidGridOperation(kIndexOutOfRange);
}

void TdsrCellGridModel::checkRow(int r) const {
    if (r < 0 || r >= rowCount_) throw EInvalidGridOperation(kIndexOutOfRange);
}

void TdsrCellGridModel::SetCol(int c) {
    checkCol(c);
    FocusCell(c, row_, true);
}

void TdsrCellGridModel::SetRow(int r) {
    checkRow(r);
    FocusCell(col_, r, true);
}

// Both indexes are checked before anything changes. The anchor stays behind only when moveAnchor
// is false and goRangeSelect is on; the selection then runs from it to the new cell.
void TdsrCellGridModel::FocusCell(int col, int row, bool moveAnchor) {
    checkCol(col);
    checkRow(row);
    col_ = col;
    row_ = row;
    if (moveAnchor || !(options_ & goRangeSelect)) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    repaint();
}

// Asks for no repaint, unlike FocusCell.
void TdsrCellGridModel::SetAnchor(int col, int row) {
    checkCol(col);
    checkRow(row);
    anchorCol_ = col;
    anchorRow_ = row;
}

TGridRect TdsrCellGridModel::Selection() const { return normal(anchorCol_, anchorRow_, col_, row_); }

// Moves the row's height and lets the current and anchor rows follow. Cell contents and the
// sheet's own heights stay as they are, and nothing is announced, so callers see to that. Equal or
// invalid indexes do nothing.
void TdsrCellGridModel::MoveRow(int from, int to) {
    if (from < 0 || to < 0 || from >= rowCount_ || to >= rowCount_ || from == to) return;
    if (!rowHeights_.empty()) {
        const int h = rowHeights_[size_t(from)];
        // to is the final index, counted after the removal: in heights 10, 20, 30, 40, moving 0 to
        // 2 gives 20, 30, 10, 40.
        rowHeights_.erase(rowHeights_.begin() + from);
        rowHeights_.insert(rowHeights_.begin() + to, h);
    }
    // Rows between the two positions close the gap by one: moving 1 to 4 turns 3 into 2, moving 4
    // to 1 turns 3 into 4.
    auto move = [&](int& r) {
        if (r == from) r = to;
        else if (from < to && r > from && r <= to) --r;
        else if (from > to && r >= to && r < from) ++r;
    };
    move(row_);
    move(anchorRow_);
}

// Works as MoveRow does, on the widths and the column indexes.
void TdsrCellGridModel::MoveColumn(int from, int to) {
    if (from < 0 || to < 0 || from >= colCount_ || to >= colCount_ || from == to) return;
    if (!colWidths_.empty()) {
        const int w = colWidths_[size_t(from)];
        colWidths_.erase(colWidths_.begin() + from);
        colWidths_.insert(colWidths_.begin() + to, w);
    }
    auto move = [&](int& c) {
        if (c == from) c = to;
        else if (from < to && c > from && c <= to) --c;
        else if (from > to && c >= to && c < from) ++c;
    };
    move(col_);
    move(anchorCol_);
}

// ---- cells --------------------------------------------------------------------------------------
TdsrCell* TdsrCellGridModel::Cells(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return nullptr;
    return sheet_->Cell(col, row);
}

TGridRect TdsrCellGridModel::BlockOf(int col, int row) const {
    const TdsrCell* cell = Cells(col, row);
    // A position outside the grid counts as a block of one cell, so IsMerged is false there.
    if (!cell) return {col, row, col, row};
    return {cell->StartCol, cell->StartRow, cell->EndCol, cell->EndRow};
}

bool TdsrCellGridModel::IsMerged(int col, int row) const {
    const TGridRect b = BlockOf(col, row);
    return b.Left != b.Right || b.Top != b.Bottom;
}

void TdsrCellGridModel::ResetCell(TdsrCell& cell, int col, int row) const {
    // Stored directly: a reset is no change to announce.
    TdsrCell fresh;
    // Row 0 and column 0 get the title colour, whatever the fixed counts are.
    fresh.SetFillColor(col > 0 && row > 0 ? clNone : ViewOptions.TitleColor);
    fresh.SetFont(Font);
    fresh.StartCol = fresh.EndCol = col;
    fresh.StartRow = fresh.EndRow = row;
    cell.Assign(fresh);
}

void TdsrCellGridModel::ClearRange(TGridRect rect) {
    // Title row and title column are kept. For a rectangle wholly outside the grid the clipped
    // ends cross, and the loops do nothing.
    rect.Left = std::max(rect.Left, 1);
    rect.Top = std::max(rect.Top, 1);
    rect.Right = std::min(rect.Right, colCount_ - 1);
    rect.Bottom = std::min(rect.Bottom, rowCount_ - 1);
    for (int r = rect.Top; r <= rect.Bottom; ++r)
        for (int c = rect.Left; c <= rect.Right; ++c)
            if (TdsrCell* cell = Cells(c, r)) ResetCell(*cell, c, r);
    repaint();
}

// Gives all cells of block the same range. MasterMerged is left alone; DeleteRow and DeleteCol
// check it afterwards.
void TdsrCellGridModel::setRange(const TGridRect& block, const TGridRect& range) {
    for (int r = block.Top; r <= block.Bottom; ++r)
        for (int c = block.Left; c <= block.Right; ++c)
            if (TdsrCell* cell = Cells(c, r)) {
                cell->StartCol = range.Left;
                cell->StartRow = range.Top;
                cell->EndCol = range.Right;
                cell->EndRow = range.Bottom;
                cell->Merged = range.Left != range.Right || range.Top != range.Bottom;
            }
}

TdsrCell* TdsrCellGridModel::Merge(int col1, int row1, int col2, int row2) {
    TdsrCell* master = Cells(col1, row1);
    TdsrCell* other = Cells(col2, row2);
    if (!master || !other) return nullptr;
    // Joins the blocks of the two corners: columns 2 to 3 and 5 to 6 give 2 to 6. Other blocks
    // that cross the edges are not looked at, so MergeSelection widens the rectangle beforehand.
    const TGridRect range{std::min(master->StartCol, other->StartCol), std::min(master->StartRow, other->StartRow),
                          std::max(master->EndCol, other->EndCol), std::max(master->EndRow, other->EndRow)};
    // A separate copy is needed because the loop below assigns to master as well. All cells of the
    // new block receive it, and MasterMerged marks the one it came from.
    TdsrCell copy;
    copy.Assign(*master);
    copy.StartCol = range.Left;
    copy.StartRow = range.Top;
    copy.EndCol = range.Right;
    copy.EndRow = range.Bottom;
    copy.Merged = range.Left != range.Right || range.Top != range.Bottom;
    {
        TRepaintOff off(repaint_);
        for (int r = range.Top; r <= range.Bottom; ++r)
            for (int c = range.Left; c <= range.Right; ++c)
                if (TdsrCell* cell = Cells(c, r)) {
                    cell->Assign(copy);
                    cell->MasterMerged = cell == master;
                }
    }
    repaint();
    return master;
}

// Widens the selection to whole blocks. It also moves the current cell and the anchor to corners
// of the result, so calling it changes the selection.
TGridRect TdsrCellGridModel::MergedSelection() {
    TGridRect s = Selection();
    // Looking at the border cells is enough, since a block that sticks out has to cross the
    // border. Each growth moves the border and restarts the scan; it ends because the rectangle
    // only grows. Columns 2 to 3 in row 2, with a block of columns 3 to 5 and rows 2 to 4, become
    // columns 2 to 5 and rows 2 to 4.
    for (bool grown = true; grown;) {
        grown = false;
        auto take = [&](int c, int r) {
            const TGridRect b = BlockOf(c, r);
            const TGridRect n{std::min(s.Left, b.Left), std::min(s.Top, b.Top), std::max(s.Right, b.Right),
                              std::max(s.Bottom, b.Bottom)};
            if (!(n == s)) {
                s = n;
                grown = true;
            }
        };
        for (int c = s.Left; c <= s.Right && !grown; ++c) {
            take(c, s.Top);
            if (!grown) take(c, s.Bottom);
        }
        for (int r = s.Top; r <= s.Bottom && !grown; ++r) {
            take(s.Left, r);
            if (!grown) take(s.Right, r);
        }
    }
    s.Left = std::max(s.Left, 0);
    s.Top = std::max(s.Top, 0);
    s.Right = std::min(s.Right, colCount_ - 1);
    s.Bottom = std::min(s.Bottom, rowCount_ - 1);
    // The current cell goes to an edge of the rectangle and the anchor to the opposite corner.
    if (col_ > s.Left && col_ < s.Right) col_ = s.Left;
    if (row_ > s.Top && row_ < s.Bottom) row_ = s.Top;
    // For columns 2 to 5, a current column 3 has just become 2 and the anchor goes to 5; a current
    // column 5 puts it at 2. Selection() then returns the same rectangle as s.
    anchorCol_ = col_ == s.Left ? s.Right : s.Left;
    anchorRow_ = row_ == s.Top ? s.Bottom : s.Top;
    return s;
}

TdsrCell* TdsrCellGridModel::MergeSelection() {
    const TGridRect s = MergedSelection();
    return Merge(s.Left, s.Top, s.Right, s.Bottom);
}

void TdsrCellGridModel::Unmerge(TGridRect rect) {
    {
        TRepaintOff off(repaint_);
        for (int r = rect.Top; r <= rect.Bottom; ++r)
            for (int c = rect.Left; c <= rect.Right; ++c) {
                TdsrCell* cell = Cells(c, r);
                // Each cell is judged by its own range, so splitting one does not hide the merge
                // from its neighbours. The content stays, and each cell keeps the copy it got from
                // Merge.
                if (!cell || !IsMerged(c, r)) continue;
                TdsrCell copy;
                copy.Assign(*cell);
                copy.StartCol = copy.EndCol = c;
                copy.StartRow = copy.EndRow = r;
                copy.Merged = false;
                copy.MasterMerged = false;
                cell->Assign(copy);
            }
    }
    repaint();
}

// MergedSelection takes in blocks that are only partly selected, so none is split halfway.
void TdsrCellGridModel::UnmergeSelection() { Unmerge(MergedSelection()); }

void TdsrCellGridModel::InsertRow(int row) {
    // The new row goes before an existing one, so row + 1 is valid further down. Appending behind
    // the last row is done with setCounts, as in bandChanged.
    if (row < 0 || row >= rowCount_) return;
    if (OnAfterInsertRow) OnAfterInsertRow(row);
    // setCounts announces the layout, and the widget's Relayout can end editing and clear the
    // flag, so its value is kept and restored.
    const bool editor = EditorMode;
    {
        TRepaintOff off(repaint_);
        const int band = sheet_->BandOfRow(row);
        setCounts(colCount_, rowCount_ + 1);
        const int last = rowCount_ - 1;
        // The height added at the end moves to its place, and a current or anchor row at or below
        // it goes down by one.
        MoveRow(last, row);
        // The sheet's rows follow the sizes.
        for (int r = 0; r < rowCount_; ++r) sheet_->SetRowHeights(r, RowHeights(r));
        // Column 0 is not shifted; its cells stay in their rows.
        for (int c = 1; c < colCount_; ++c) {
            // Shift the cell objects of the column one row down from row on.
            std::unique_ptr<TdsrCell> carry;
            // Each pass takes out the cell of row r and puts in the one carried from the row
            // above, its range moved down by one. With row 2 and a new last row 5, 2 goes to 3, 3
            // to 4 and 4 to 5.
            for (int r = row; r <= last; ++r) {
                TdsrCellRow* target = sheet_->Rows(r);
                std::unique_ptr<TdsrCell> taken = target->TakeCell(c);
                if (carry) {
                    carry->StartRow += 1;
                    carry->EndRow += 1;
                    target->SetCell(c, std::move(carry));
                }
                carry = std::move(taken);
            }
            // carry holds the fresh cell that was at the end: it is dropped.
            auto copy = std::make_unique<TdsrCell>(sheet_->Rows(row));
            // The gap is filled with a copy of the cell below, its range moved back to what it was
            // before the insertion. The next loop reads from it whether the new row falls inside a
            // block.
            const TdsrCell* below = sheet_->Cell(c, row + 1);
            copy->Assign(*below);
            copy->StartRow -= 1;
            copy->EndRow -= 1;
            copy->MasterMerged = false;
            copy->Memo = below->Memo;
            sheet_->Rows(row)->SetCell(c, std::move(copy));
        }
        for (int c = 1; c < colCount_;) {
            TdsrCell* cell = sheet_->Cell(c, row);
            // A block that began above is cut by the new row and grows by one: rows 2 to 4 with an
            // insertion at 3 become 2 to 5. A block that began at row has moved down whole, so its
            // new cell is reset.
            if (cell->EndRow > cell->StartRow && cell->StartRow < row) {
                const TGridRect block{cell->StartCol, cell->StartRow, cell->EndCol, cell->EndRow + 1};
                // Cells above the new row kept the old range and those below were shifted; this
                // gives them one common range again.
                setRange(block, block);
                c = block.Right + 1;
            } else {
                ResetCell(*cell, c, row);
                ++c;
            }
        }
        // The band that held the row at this index gains the new one.
        if (style_ == gsReport) sheet_->BandSetting.AddCount(band, 1);
    }
    EditorMode = editor;
    layoutChanged();
    repaint();
}

void TdsrCellGridModel::DeleteRow(int row) {
    // Title row 0 cannot be deleted, and at least one row besides it remains.
    if (row <= 0 || row >= rowCount_ || rowCount_ <= 2) return;
    // The handler runs while the row is still there.
    if (OnAfterDeleteRow) OnAfterDeleteRow(row);
    {
        TRepaintOff off(repaint_);
        if (style_ == gsReport) sheet_->BandSetting.AddCount(sheet_->BandOfRow(row), -1);
        // Blocks covering the row, with their ranges after the deletion.
        std::vector<TGridRect> blocks;
        for (int c = 1; c < colCount_; ++c) {
            // The ranges are noted before the shifting alters them, and each block is listed once
            // however many columns it spans.
            const TGridRect b = BlockOf(c, row);
            if (b.Top == b.Bottom) continue;
            if (std::find(blocks.begin(), blocks.end(), b) == blocks.end()) blocks.push_back(b);
        }
        const int last = rowCount_ - 1;
        for (int c = 1; c < colCount_; ++c) {
            // The deleted cells are reset and end up in the last row, which setCounts then cuts
            // off.
            ResetCell(*sheet_->Cell(c, row), c, row);
            std::unique_ptr<TdsrCell> removed = sheet_->Rows(row)->TakeCell(c);
            for (int r = row; r < last; ++r) {
                std::unique_ptr<TdsrCell> up = sheet_->Rows(r + 1)->TakeCell(c);
                // In a block that starts above the deleted row this moves the start too far up;
                // setRange corrects it below.
                up->StartRow -= 1;
                up->EndRow -= 1;
                sheet_->Rows(r)->SetCell(c, std::move(up));
            }
            sheet_->Rows(last)->SetCell(c, std::move(removed));
        }
        for (const TGridRect& b : blocks) {
            // Rows 2 to 4 without row 3 become 2 to 3. If the master went with the deleted row,
            // the block's top-left cell takes over, unless only one cell is left.
            const TGridRect after{b.Left, b.Top, b.Right, b.Bottom - 1};
            setRange(after, after);
            bool master = false;
            for (int r = after.Top; r <= after.Bottom; ++r)
                for (int c = after.Left; c <= after.Right; ++c) master = master || Cells(c, r)->MasterMerged;
            if (!master) Cells(after.Left, after.Top)->MasterMerged = after.Left != after.Right || after.Top != after.Bottom;
        }
        // Takes the deleted row's height to the end as well, so the resize in setCounts drops the
        // right one.
        MoveRow(row, last);
        // rowCount_ is still the old count, so rowCount_ - 2 is the last row after the deletion.
        row_ = std::min(row, rowCount_ - 2);
        setCounts(colCount_, rowCount_ - 1);
        for (int r = 0; r < rowCount_; ++r) sheet_->SetRowHeights(r, RowHeights(r));
    }
    layoutChanged();
    repaint();
}

void TdsrCellGridModel::DeleteCol(int col) {
    // Follows the steps of DeleteRow along columns. No handler is called and no band count
    // changes, since bands count rows.
    if (col <= 0 || col >= colCount_ || colCount_ <= 2) return;
    {
        TRepaintOff off(repaint_);
        std::vector<TGridRect> blocks;
        for (int r = 1; r < rowCount_; ++r) {
            const TGridRect b = BlockOf(col, r);
            if (b.Left == b.Right) continue;
            if (std::find(blocks.begin(), blocks.end(), b) == blocks.end()) blocks.push_back(b);
        }
        const int last = colCount_ - 1;
        for (int r = 1; r < rowCount_; ++r) {
            TdsrCellRow* line = sheet_->Rows(r);
            ResetCell(*line->Cells(col), col, r);
            std::unique_ptr<TdsrCell> removed = line->TakeCell(col);
            for (int c = col; c < last; ++c) {
                std::unique_ptr<TdsrCell> left = line->TakeCell(c + 1);
                // As with rows, the range of a block that starts further left is wrong until
                // setRange runs.
                left->StartCol -= 1;
                left->EndCol -= 1;
                line->SetCell(c, std::move(left));
            }
            line->SetCell(last, std::move(removed));
        }
        for (const TGridRect& b : blocks) {
            const TGridRect after{b.Left, b.Top, b.Right - 1, b.Bottom};
            setRange(after, after);
            bool master = false;
            for (int r = after.Top; r <= after.Bottom; ++r)
                for (int c = after.Left; c <= after.Right; ++c) master = master || Cells(c, r)->MasterMerged;
            if (!master) Cells(after.Left, after.Top)->MasterMerged = after.Left != after.Right || after.Top != after.Bottom;
        }
        MoveColumn(col, last);
        // The limit is the last column after the deletion, as colCount_ still holds the old count.
        col_ = std::min(col, colCount_ - 2);
        setCounts(colCount_ - 1, rowCount_);
    }
    layoutChanged();
    repaint();
}

QString TdsrCellGridModel::GetEditText(int col, int row) const {
    const TdsrCell* cell = Cells(col, row);
    QString value = cell ? cell->Text() : QString();
    // The handler can replace the cell's text. It is also called for a position outside the grid,
    // then with an empty text.
    if (OnGetEditText) OnGetEditText(col, row, value);
    return value;
}

void TdsrCellGridModel::SetEditText(int col, int row, const QString& value) {
    // An unchanged text is not stored again, but the handler is still called.
    if (TdsrCell* cell = Cells(col, row); cell && cell->Text() != value) cell->SetText(value);
    if (OnSetEditText) OnSetEditText(col, row, value);
}

// ---- style and bands ------------------------------------------------------------------------------
void TdsrCellGridModel::SetGridStyle(TdsrGridStyle style) {
    if (style == style_) return;
    {
        TRepaintOff off(repaint_);
        style_ = style;
        // In report style the number of rows is the sum of the bands.
        setCounts(colCount_, style == gsGrid ? 5 : sheet_->BandSetting.Total());
        if (rowCount_ > 1) row_ = 1;
    }
    repaint();
}

void TdsrCellGridModel::bandChanged(int index, int newCount, int oldCount) {
    if (style_ != gsReport) return;
    TdsrBandSetting& bands = sheet_->BandSetting;
    // InsertRow and DeleteRow change band counts themselves. Notification is off so that this does
    // not lead back here, and the saved counts are put back at the end.
    const auto saved = bands.Counts;
    bands.NotifyEnabled = false;
    {
        TRepaintOff off(repaint_);
        // The last row of the first run of the band (or of a band before it).
        int lastRow = -1;
        // A band without rows has no place of its own, so the search goes back to the nearest
        // earlier band that has some.
        for (int b = index; b >= 0 && lastRow < 0; --b) {
            for (int r = 0; r < rowCount_; ++r) {
                if (bands.BandOfRow(r) == b && bands.Count(b) > 0) lastRow = r;
                else if (lastRow >= 0) break;
            }
        }
        if (lastRow < 0) lastRow = 0;
        if (newCount > oldCount) {
            for (int i = 0; i < newCount - oldCount; ++i) {
                // InsertRow needs an existing row to insert before, so behind the last row the
                // first new one is appended. A band on rows 3 to 4 that grows from 2 to 4 gets
                // rows 5 and 6.
                if (lastRow == rowCount_ - 1) setCounts(colCount_, rowCount_ + 1);
                else InsertRow(lastRow + 1);
            }
        } else {
            // Goes from the bottom up so that the indexes still to come do not shift: rows 3 to 6
            // cut from 4 to 2 lose 6, then 5.
            for (int i = 0; i < oldCount - newCount; ++i) DeleteRow(lastRow - i);
        }
    }
    bands.Counts = saved;  // the setter stores the new count of the band itself
    bands.NotifyEnabled = true;
    layoutChanged();
    repaint();
}

}  // namespace qv::cellgrid
