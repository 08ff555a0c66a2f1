#pragma once
// The cell grid's structure without a window: column and row counts with their fixed
// counts, default and individual sizes, the current cell, anchor and selection, the options,
// and every cell backed by a cell of the sheet, so that blocks of cells merge and split and
// rows and columns are inserted and deleted keeping merged blocks whole. In report style
// the rows are grouped into report bands. The grid widget shows this model and forwards
// its repaint requests; tests drive it directly.

#include "report_engine/cellgrid/cell_sheet.h"
#include "report_engine/cellgrid/report_page.h"

#include <QFont>
#include <QRect>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::cellgrid {

class EInvalidGridOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;
constexpr TGridOptions kDefaultGridOptions = 31;

enum TdsrGridStyle { gsGrid, gsReport };

// A rectangle of grid positions (inclusive).
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect&) const = default;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
};

struct TdsrCellGridView {
    TColor HighLightColor = clHighlight;
    TColor TitleColor = clBtnFace;
    TColor FixedLineColor = clBlack;
    TColor ClientLineColor = clSilver;
    TColor FocusedTitleColor = clBlack;
    TColor HighLightTextColor = clHighlightText;
    TColor FixedColor = clBtnFace;
    QFont FixedFont;
};

class TdsrCellGridModel {
public:
    TdsrCellGridModel();
    ~TdsrCellGridModel();

    // ---- base grid state ----
    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    void SetColCount(int n);  // clamped to 1..256 (the sheet keeps 256 widths)
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int n);
    void SetFixedRows(int n);
    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultColWidth(int w);
    void SetDefaultRowHeight(int h);
    int ColWidths(int i) const;
    int RowHeights(int i) const;
    void SetColWidths(int i, int w);
    void SetRowHeights(int i, int h);
    bool HasColWidths() const { return !colWidths_.empty(); }
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int c);
    void SetRow(int r);
    // Moves the current cell; the anchor too unless a range is being extended.
    void FocusCell(int col, int row, bool moveAnchor);
    int AnchorCol() const { return anchorCol_; }
    int AnchorRow() const { return anchorRow_; }
    void SetAnchor(int col, int row);
    TGridRect Selection() const;
    bool EditorMode = false;
    QFont Font;
    std::vector<bool> TabStops;  // per column; missing entries are true
    // Moves sizes, current cell and anchor of a row or column.
    void MoveRow(int from, int to);
    void MoveColumn(int from, int to);

    // ---- cell grid ----
    TdsrCellSheet& Sheet() { return *sheet_; }
    TdsrCellGridView ViewOptions;
    TdsrReportPage ReportOptions;
    TdsrGridStyle GridStyle() const { return style_; }
    void SetGridStyle(TdsrGridStyle style);

    TdsrCell* Cells(int col, int row) const;
    bool IsMerged(int col, int row) const;
    // The block a position belongs to.
    TGridRect BlockOf(int col, int row) const;
    void ResetCell(TdsrCell& cell, int col, int row) const;
    void ClearRange(TGridRect rect);
    TdsrCell* Merge(int col1, int row1, int col2, int row2);
    TGridRect MergedSelection();
    TdsrCell* MergeSelection();
    void Unmerge(TGridRect rect);
    void UnmergeSelection();
    void InsertRow(int row);
    void DeleteRow(int row);
    void DeleteCol(int col);
    QString GetEditText(int col, int row) const;
    void SetEditText(int col, int row, const QString& value);

    // Events of the grid.
    std::function<void(int row)> OnAfterInsertRow;
    std::function<void(int row)> OnAfterDeleteRow;
    std::function<void(int col, int row, QString& value)> OnGetEditText;
    std::function<void(int col, int row, const QString& value)> OnSetEditText;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    // A row or column the user dragged by its fixed header to another place (sizes, current
    // cell and anchor have moved): whoever keeps data per row or column moves it here.
    std::function<void(int from, int to)> OnRowMoved;
    std::function<void(int from, int to)> OnColumnMoved;
    // Window hooks: repaint everything, one block, or lay out sizes and counts again.
    std::function<void()> OnRepaint;
    std::function<void(int col, int row)> OnRepaintCell;
    std::function<void()> OnLayoutChanged;
    bool RepaintEnabled() const { return repaint_; }

private:
    void sizeChanged(int oldCols, int oldRows);
    void setCounts(int cols, int rows);
    void checkCol(int c) const;
    void checkRow(int r) const;
    void repaint();
    void layoutChanged();
    void setRange(const TGridRect& block, const TGridRect& range);
    void bandChanged(int index, int newCount, int oldCount);
    void clampCurrent();

    std::unique_ptr<TdsrCellSheet> sheet_;
    int colCount_ = 5, rowCount_ = 5;
    int fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::vector<int> colWidths_, rowHeights_;
    TGridOptions options_ = kDefaultGridOptions;
    int col_ = 1, row_ = 1, anchorCol_ = 1, anchorRow_ = 1;
    TdsrGridStyle style_ = gsGrid;
    bool repaint_ = true;
};

// A changed repaint flag, restored on leaving the scope.
}  // namespace qv::cellgrid
