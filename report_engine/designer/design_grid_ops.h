#pragma once
// The design grid's operations on a page of the report model, without a window: a page is
// shown on the cell grid after four header columns and two header rows of its own (model
// column c is grid column c + 4, model row r grid row r + 2); merged areas are rebuilt from
// the cells' merge extents and carried by their top-left cells; the grid's geometry goes
// back into the page; cells are merged and split with their extents, given a thick outer
// border, lines, alignment, fonts and formats one or many at a time; header cells edit the
// rows' and columns' own settings.

#include "report_engine/cellgrid/cell_grid_model.h"
#include "report_engine/model/zp_report.h"

#include <QString>
#include <vector>

namespace qv::report::designer {

using qv::cellgrid::TdsrCellGridModel;
using qv::cellgrid::TGridRect;

constexpr int kHeaderCols = 4;
constexpr int kHeaderRows = 2;
// The sheet keeps 256 column widths: the grid shows at most this many model columns.
constexpr int kMaxModelCols = qv::cellgrid::kMaxSheetColumns - kHeaderCols;
constexpr int32_t kNumberFormat = 0x0104002E;  // a number with the format string, "." as separator
constexpr uint16_t kFormattedFlag = 0x200;

// "A".."Z", then two letters up to index 255; empty elsewhere.
QString ColumnLetter(int index);
// "0", "0.0" ... or "#", "#.#" ... when the format box holds a "#".
QString FormatForPlaces(int places, bool hash);

// Model cell of a grid position; null in the header part or outside the page.
TzpReportMemoView* ModelCell(const TzpReportPage& page, int gridCol, int gridRow);
bool IsDataPosition(int gridCol, int gridRow);

// Shows the page on the grid: counts, widths, heights and (unless in old format) the
// merged areas, every one carried by its top-left cell afterwards.
void LoadPage(TdsrCellGridModel& grid, const TzpReport& model, TzpReportPage& page);
// The grid's widths and heights into the page's columns and rows.
void StoreGeometry(const TdsrCellGridModel& grid, TzpReportPage& page);

// The model cells of the grid's merged selection, column by column, top to bottom.
std::vector<TzpReportMemoView*> SelectedCells(TdsrCellGridModel& grid, const TzpReportPage& page);
// Merge and split of the selection ("合并", "折分"); merge needs a current cell.
void MergeSelectedCells(TdsrCellGridModel& grid, TzpReportPage& page);
void SplitSelectedCells(TdsrCellGridModel& grid, TzpReportPage& page);
// "画粗边框，支持多选。": the outer sides of the selection get their lines at width 3.
void ThickBorder(TdsrCellGridModel& grid, TzpReportPage& page);

// Changes of the formatting bar, each on every given cell.
void SetFrameBit(const std::vector<TzpReportMemoView*>& cells, uint16_t bit, bool on);
void SetAllLines(const std::vector<TzpReportMemoView*>& cells, bool on);  // "画全线" / "清空画线"
void SetHorizontalAlign(const std::vector<TzpReportMemoView*>& cells, int align);  // 0 left, 2 centre, 1 right
void SetFontStyleBit(const std::vector<TzpReportMemoView*>& cells, uint16_t bit, bool on);
void SetFontName(const std::vector<TzpReportMemoView*>& cells, const QString& name);
void SetFontSize(const std::vector<TzpReportMemoView*>& cells, int size);
void SetTextFormat(const std::vector<TzpReportMemoView*>& cells);
void SetNumberFormat(const std::vector<TzpReportMemoView*>& cells);
void SetFormatString(const std::vector<TzpReportMemoView*>& cells, const QString& format, int places);

// The properties the user changed between the two scratch cells, copied to target.
void CopyChangedProperties(const TzpReportMemoView& before, const TzpReportMemoView& after,
                           TzpReportMemoView& target);

// The editor text of a header cell (print flags, row type, band name); empty elsewhere.
QString HeaderEditText(const TzpReportPage& page, int gridCol, int gridRow);
// Stores an edited text: header cells into the row or column, data cells of text style
// into the cell (when it differs, letter case ignored). True when something changed.
bool StoreEditText(const TzpReport& model, TzpReportPage& page, int gridCol, int gridRow, const QString& text);
// The text a data cell shows in the text box and the editor: its text without trailing blanks.
QString CellEditText(const TzpReportMemoView& cell);

}  // namespace qv::report::designer
