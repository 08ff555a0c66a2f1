/*
 * Carries a report page into the designer's grid, applies editing commands to its cells, and
 * writes sizes and typed text back. Grid positions include leading header columns and rows, which
 * ModelCell subtracts to reach the model. A merged area is recorded twice, as a block in the grid
 * and as MergeExtents in the model, so merging and splitting change both and then call
 * UpdateCovered. Commands that take a list of cells change the model alone, usually on the result
 * of SelectedCells.
 */
#include "report_engine/designer/design_grid_ops.h"

#include "platform/rtl/rtl.h"

#include <algorithm>

namespace qv::report::designer {

using qv::cellgrid::TdsrCell;

namespace {
constexpr int kHeaderWidths[kHeaderCols] = {20, 20, 60, 30};

QString cellText(const TzpReportMemoView& cell) { return cell.Memo.join(QStringLiteral("\r\n")); }

// Extents count how many cells the area reaches beyond this one on each side: right 2 and bottom 1
// make an area three columns wide and two rows high.
void setExtents(TzpReportMemoView& cell, int left, int right, int top, int bottom) {
    cell.MergeExtents[TzpReportMemoView::msLeft] = left;
    cell.MergeExtents[TzpReportMemoView::msRight] = right;
    cell.MergeExtents[TzpReportMemoView::msTop] = top;
    cell.MergeExtents[TzpReportMemoView::msBottom] = bottom;
}

bool hasExtents(const TzpReportMemoView& cell) {
    return std::any_of(std::begin(cell.MergeExtents), std::end(cell.MergeExtents), [](int32_t e) { return e != 0; });
}

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom, which is not the order of MergeExtents.
// Both width arrays must hold the same value.
void setSideWidth(TzpReportMemoView& cell, int side, float width) {
    cell.SideWidths[side] = width;
    cell.LineWidths[side] = width;
}
}  // namespace

// Two letters start at 26: 26 gives "AA" and 255 gives "IV". An index outside 0 to 255 gives an
// empty string.
QString ColumnLetter(int index) {
    if (index >= 0 && index <= 25) return QString(QChar(u'A' + index));
    if (index >= 26 && index <= 255)
        return QString(QChar(u'A' + index / 26 - 1)) + QChar(u'A' + index % 26);
    return QString();
}

// Places are held to 0 to 4, so 2 gives "0.00" or "#.##", and 7 gives four digits. With 0 there is
// no decimal point.
QString FormatForPlaces(int places, bool hash) {
    places = std::clamp(places, 0, 4);
    const QChar digit = hash ? u'#' : u'0';
    if (places == 0) return QString(digit);
    return QString(digit) + u'.' + QString(places, digit);
}

bool IsDataPosition(int gridCol, int gridRow) { return gridCol >= kHeaderCols && gridRow >= kHeaderRows; }

// Header positions have no model cell and give null, so callers test the result before using it.
TzpReportMemoView* ModelCell(const TzpReportPage& page, int gridCol, int gridRow) {
    if (!IsDataPosition(gridCol, gridRow)) return nullptr;
    return page.Cell(gridCol - kHeaderCols, gridRow - kHeaderRows);
}

// Loading can change the page too: merged areas are brought to one form, with the top left cell
// holding the content and the extents pointing right and down.
void LoadPage(TdsrCellGridModel& grid, const TzpReport& model, TzpReportPage& page) {
    // Columns beyond kMaxModelCols are not loaded, and StoreGeometry leaves their widths alone.
    const int cols = std::min(page.ColCount(), kMaxModelCols);
    const int rows = page.RowCount();
    grid.SetRowCount(0);
    grid.SetColCount(0);
    grid.SetColCount(cols + kHeaderCols);
    grid.SetRowCount(rows + kHeaderRows);
    for (int c = 0; c < kHeaderCols; ++c) grid.SetColWidths(c, kHeaderWidths[c]);
    for (int c = 0; c < cols; ++c) grid.SetColWidths(c + kHeaderCols, page.ColWidth(c));
    for (int r = 0; r < rows; ++r) grid.SetRowHeights(r + kHeaderRows, page.Row(r)->Height);
    // Pages of the old format get their sizes here, but their extents are not turned into merges.
    if (model.OldFormat) return;
    bool changed = false;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            TzpReportMemoView* carrier = page.Cell(i, j);
            if (!carrier || !hasExtents(*carrier)) continue;
            const int32_t* e = carrier->MergeExtents;
            // Extents come from files: the area is cut to the data part of the grid.
            const int c0 = int(std::clamp<qint64>(qint64(i) - e[0] + kHeaderCols, kHeaderCols, grid.ColCount() - 1));
            // The sum is made in 64 bits, because an extent near the 32-bit limit would overflow
            // before the clamp could cut it.
            const int c1 = int(std::clamp<qint64>(qint64(i) + e[1] + kHeaderCols, kHeaderCols, grid.ColCount() - 1));
            const int r0 = int(std::clamp<qint64>(qint64(j) - e[2] + kHeaderRows, kHeaderRows, grid.RowCount() - 1));
            const int r1 = int(std::clamp<qint64>(qint64(j) + e[3] + kHeaderRows, kHeaderRows, grid.RowCount() - 1));
            // When the grid refuses the area, the cell keeps its extents and nothing moves.
            if (!grid.Merge(c0, r0, c1, r1)) continue;
            TzpReportMemoView* topLeft = ModelCell(page, c0, r0);
            if (!topLeft) continue;
            // A carrier in model column 1 with left 1 and right 2 covers columns 0 to 3, so the
            // top left cell needs right 3.
            const int32_t wantRight = c1 - c0, wantBottom = r1 - r0;
            // The extents may sit on a cell inside the area. Its content moves to the top left
            // cell, and its own extents are cleared so that two cells do not claim the same area.
            if (topLeft != carrier) {
                AssignCell(*topLeft, *carrier);
                setExtents(*carrier, 0, 0, 0, 0);
                changed = true;
            }
            // This also runs after the move above, so the extents end up right whatever AssignCell
            // brought along.
            if (topLeft->MergeExtents[0] != 0 || topLeft->MergeExtents[2] != 0 ||
                topLeft->MergeExtents[1] != wantRight || topLeft->MergeExtents[3] != wantBottom) {
                setExtents(*topLeft, 0, wantRight, 0, wantBottom);
                changed = true;
            }
        }
    // One update after all areas is enough, and a page that was already in order is left alone.
    if (changed) page.UpdateCovered();
}

// The smaller count of page and grid bounds each loop, so a difference between them does not lead
// outside either.
void StoreGeometry(const TdsrCellGridModel& grid, TzpReportPage& page) {
    const int cols = std::min(page.ColCount(), grid.ColCount() - kHeaderCols);
    for (int c = 0; c < cols; ++c) page.SetColWidth(c, grid.ColWidths(c + kHeaderCols));
    const int rows = std::min(page.RowCount(), grid.RowCount() - kHeaderRows);
    for (int r = 0; r < rows; ++r) page.Row(r)->Height = grid.RowHeights(r + kHeaderRows);
}

// Cells come column by column, each from top to bottom, and header positions are skipped.
// MergeSelectedCells relies on this order when it looks for the first text.
std::vector<TzpReportMemoView*> SelectedCells(TdsrCellGridModel& grid, const TzpReportPage& page) {
    std::vector<TzpReportMemoView*> cells;
    const TGridRect s = grid.MergedSelection();
    for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r)
            if (TzpReportMemoView* cell = ModelCell(page, c, r)) cells.push_back(cell);
    return cells;
}

// The cells and the selection are read before the grid merges. Old extents in the selection are
// cleared first, so that the new master alone describes the area.
void MergeSelectedCells(TdsrCellGridModel& grid, TzpReportPage& page) {
    const std::vector<TzpReportMemoView*> cells = SelectedCells(grid, page);
    if (cells.empty()) return;
    for (TzpReportMemoView* cell : cells) setExtents(*cell, 0, 0, 0, 0);
    const TGridRect s = grid.MergedSelection();
    grid.MergeSelection();
    TzpReportMemoView* master = nullptr;
    for (int c = s.Left; c <= s.Right && !master; ++c)
        for (int r = s.Top; r <= s.Bottom && !master; ++r)
            if (const TdsrCell* g = grid.Cells(c, r); g && g->MasterMerged) master = ModelCell(page, c, r);
    // Without a master marked by the grid, the top left data cell of the selection takes that
    // part.
    if (!master) master = ModelCell(page, std::max(s.Left, kHeaderCols), std::max(s.Top, kHeaderRows));
    if (!master) return;
    // An empty master takes over the first cell with text, as a whole and not just its text. With
    // A1 empty, "x" in A2 and "y" in B1, it takes "x", since column A is searched first.
    if (cellText(*master).isEmpty()) {
        for (TzpReportMemoView* cell : cells)
            if (!cellText(*cell).isEmpty()) {
                AssignCell(*master, *cell);
                break;
            }
    }
    const int left = std::max(s.Left, kHeaderCols), top = std::max(s.Top, kHeaderRows);
    // Set after AssignCell, so extents copied from another cell cannot remain. A selection of B2
    // to D3 gives right 2 and bottom 1, and selected headers are not counted.
    setExtents(*master, 0, s.Right - left, 0, s.Bottom - top);
    page.UpdateCovered();
}

void SplitSelectedCells(TdsrCellGridModel& grid, TzpReportPage& page) {
    // The extents are cleared while the grid's blocks still stand, so the selection is read before
    // UnmergeSelection changes them.
    for (TzpReportMemoView* cell : SelectedCells(grid, page)) setExtents(*cell, 0, 0, 0, 0);
    grid.UnmergeSelection();
    page.UpdateCovered();
}

void ThickBorder(TdsrCellGridModel& grid, TzpReportPage& page) {
    const TGridRect s = grid.MergedSelection();
    for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r) {
            TzpReportMemoView* cell = ModelCell(page, c, r);
            if (!cell) continue;
            // The edges of the whole merged block are compared, not those of the single cell. In a
            // selection of columns 4 to 6 with a block over 5 and 6, the cell at 5 also gets the
            // right line. Inner lines stay as they were.
            const TGridRect b = grid.BlockOf(c, r);
            if (b.Left <= s.Left) {
                cell->FrameTyp |= 4;
                setSideWidth(*cell, 0, 3);
            }
            if (b.Top <= s.Top) {
                cell->FrameTyp |= 8;
                setSideWidth(*cell, 1, 3);
            }
            if (b.Right >= s.Right) {
                cell->FrameTyp |= 1;
                setSideWidth(*cell, 2, 3);
            }
            if (b.Bottom >= s.Bottom) {
                cell->FrameTyp |= 2;
                setSideWidth(*cell, 3, 3);
            }
        }
}

void SetFrameBit(const std::vector<TzpReportMemoView*>& cells, uint16_t bit, bool on) {
    for (TzpReportMemoView* cell : cells) cell->FrameTyp = on ? (cell->FrameTyp | bit) : (cell->FrameTyp & ~bit);
}

// Widths go back to 1 in both cases, so lines switched on later do not return with an older thick
// width. Switching off clears the diagonals too.
void SetAllLines(const std::vector<TzpReportMemoView*>& cells, bool on) {
    for (TzpReportMemoView* cell : cells) {
        cell->FrameTyp = on ? kAllFrameLines : 0;
        cell->FrameWidth = 1;
        for (int i = 0; i < 4; ++i) setSideWidth(*cell, i, 1);
    }
}

// The align value uses the cell's own codes, 1 right and 2 centre, not the form's HAlign. The
// vertical bits are kept: 17 (bottom, right) with align 2 becomes 18.
void SetHorizontalAlign(const std::vector<TzpReportMemoView*>& cells, int align) {
    for (TzpReportMemoView* cell : cells) cell->Alignment = (cell->Alignment & ~3) | (align & 3);
}

void SetFontStyleBit(const std::vector<TzpReportMemoView*>& cells, uint16_t bit, bool on) {
    for (TzpReportMemoView* cell : cells) cell->FontStyle = on ? (cell->FontStyle | bit) : (cell->FontStyle & ~bit);
}

// An empty name means no choice and changes nothing, as does a size of 0 or less in SetFontSize.
void SetFontName(const std::vector<TzpReportMemoView*>& cells, const QString& name) {
    if (name.isEmpty()) return;
    for (TzpReportMemoView* cell : cells) cell->FontName = name;
}

void SetFontSize(const std::vector<TzpReportMemoView*>& cells, int size) {
    if (size <= 0) return;
    for (TzpReportMemoView* cell : cells) cell->FontSize = size;
}

// Just Format and its flag are reset. FormatStr and DecimalPlaces stay in the cell.
void SetTextFormat(const std::vector<TzpReportMemoView*>& cells) {
    for (TzpReportMemoView* cell : cells) {
        cell->Format = 0;
        cell->SetFlag(kFormattedFlag, false);
    }
}

void SetNumberFormat(const std::vector<TzpReportMemoView*>& cells) {
    for (TzpReportMemoView* cell : cells) {
        cell->Format = kNumberFormat;
        cell->SetFlag(kFormattedFlag, true);
    }
}

void SetFormatString(const std::vector<TzpReportMemoView*>& cells, const QString& format, int places) {
    for (TzpReportMemoView* cell : cells) {
        cell->FormatStr = format;
        cell->DecimalPlaces = places;
    }
}

// Applies to t what differs between a (before) and b (after), so other cells keep their own
// values. If the size went from 9 to 12, a target of size 10 becomes 12, while its different font
// name stays.
void CopyChangedProperties(const TzpReportMemoView& a, const TzpReportMemoView& b, TzpReportMemoView& t) {
    if (a.Alignment != b.Alignment) t.Alignment = b.Alignment;
    if (a.FontName != b.FontName) t.FontName = b.FontName;
    if (a.FontSize != b.FontSize) t.FontSize = b.FontSize;
    if (a.FontStyle != b.FontStyle) t.FontStyle = b.FontStyle;
    if (a.FontColor != b.FontColor) t.FontColor = b.FontColor;
    if (a.FrameTyp != b.FrameTyp) t.FrameTyp = b.FrameTyp;
    if (a.FillColor != b.FillColor) t.FillColor = b.FillColor;
    if (a.FrameWidth != b.FrameWidth) t.FrameWidth = b.FrameWidth;
    for (int i = 0; i < 4; ++i)
        if (a.SideWidths[i] != b.SideWidths[i]) setSideWidth(t, i, b.SideWidths[i]);
    if (a.FormatStr != b.FormatStr) t.FormatStr = b.FormatStr;
    if (a.DecimalPlaces != b.DecimalPlaces) {
        t.DecimalPlaces = b.DecimalPlaces;
        // The format string goes along with new decimal places even when it is equal in a and b,
        // so that the target's string and places agree.
        t.FormatStr = b.FormatStr;
    }
    if (a.LineSpacing != b.LineSpacing) t.LineSpacing = b.LineSpacing;
    if (a.Format != b.Format) {
        t.Format = b.Format;
        t.SetFlag(kFormattedFlag, b.Flag(kFormattedFlag));
    }
    for (uint16_t flag : {flHideZeros, flStretched, flWordWrap, flAutoWidth, flTextOnly, flSuppress, flUnderlines})
        if (a.Flag(flag) != b.Flag(flag)) t.SetFlag(flag, b.Flag(flag));
    if (a.StretchMaxHeight != b.StretchMaxHeight) t.StretchMaxHeight = b.StretchMaxHeight;
    if (cellText(a).compare(cellText(b), Qt::CaseInsensitive) != 0) t.Memo = b.Memo;
}

// Grid columns 1 to 3 of a data row hold the row's print mark, type and band name. Grid row 1
// holds the print marks of the columns. Other positions give an empty text.
QString HeaderEditText(const TzpReportPage& page, int gridCol, int gridRow) {
    if (gridRow >= kHeaderRows && gridCol >= 1 && gridCol <= 3) {
        const TzpReportRow* row = page.Row(gridRow - kHeaderRows);
        if (!row) return QString();
        if (gridCol == 1) return row->Print ? QStringLiteral("1") : QStringLiteral("0");
        if (gridCol == 2) return qv::rtl::IntToStr(row->RowType);
        return row->BandName;
    }
    if (gridRow == 1 && gridCol >= kHeaderCols)
        return page.ColPrint(gridCol - kHeaderCols) ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

QString CellEditText(const TzpReportMemoView& cell) {
    // A cell of another style has no text to edit in the grid, and StoreEditText refuses it by the
    // same test.
    if (cell.StyleKind != 0) return QString();
    return qv::rtl::TrimRight(cellText(cell));
}

// The counterpart of HeaderEditText and CellEditText, with the same positions. True means that the
// model changed; an equal value or a position without a target gives false.
bool StoreEditText(const TzpReport& model, TzpReportPage& page, int gridCol, int gridRow, const QString& text) {
    if (gridRow >= kHeaderRows && gridCol >= 1 && gridCol <= 3) {
        TzpReportRow* row = page.Row(gridRow - kHeaderRows);
        if (!row) return false;
        if (gridCol == 1) {
            // Just the number 1 switches printing on. Unreadable text counts as 0, so the row is
            // then not printed.
            const bool print = qv::rtl::StrToIntDef(text.trimmed(), 0) == 1;
            if (row->Print == print) return false;
            row->Print = print;
            return true;
        }
        if (gridCol == 2) {
            qint32 type = 0;
            // Unreadable text leaves the row type alone instead of setting it to 0.
            if (!qv::rtl::TryStrToInt(text.trimmed(), type) || type == row->RowType) return false;
            model.SetRowType(*row, type);
            return true;
        }
        if (row->BandName == text) return false;
        row->BandName = text;
        return true;
    }
    if (gridRow == 1 && gridCol >= kHeaderCols) {
        const int c = gridCol - kHeaderCols;
        if (c >= page.ColPrints.size()) return false;
        // Here unreadable or empty text counts as 1, so the column is printed, the opposite of the
        // rule for rows.
        const bool print = qv::rtl::StrToIntDef(text.trimmed(), 1) == 1;
        if (page.ColPrints[c] == print) return false;
        page.ColPrints[c] = print;
        return true;
    }
    TzpReportMemoView* cell = ModelCell(page, gridCol, gridRow);
    if (!cell || cell->StyleKind != 0) return false;
    if (cellText(*cell).compare(text, Qt::CaseInsensitive) == 0) return false;
    // As in StoreCellForm, an empty text becomes an empty list and not one empty line.
    cell->Memo = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
    return true;
}

}  // namespace qv::report::designer
