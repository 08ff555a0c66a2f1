/*
 * Stores a grid as a sheet that owns its rows, each owning its cells, with raw pointers leading
 * back from cell to row to sheet. The cell setters here store a value and end in Changed, which
 * climbs those pointers to the sheet's OnCellChanged; a cell with no row or sheet is altered
 * silently. A cell's own row and column are found by searching the lists, while StartCol to EndRow
 * describe its merged block. The band counts are kept apart from the rows: changing one raises an
 * event but adds or removes no row here.
 */
#include "report_engine/cellgrid/cell_sheet.h"

#include <QUuid>
#include <atomic>

namespace qv::cellgrid {

const char* const BandNames[16] = {"空", "页眉", "首页抬头", "页标题", "主表表头", "主表数据",
                                   "二级表头", "二级数据", "三级表头", "三级数据", "三级小计", "二级小计",
                                   "主表小计", "页小计", "末页汇总", "页脚"};

namespace {
// Shared by all identities in the process; being atomic, it gives each a distinct serial number,
// starting at 1, even across threads.
std::atomic<int64_t> serialCounter{0};
}

TSheetIdentity::TSheetIdentity() : Id(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()), SerialNo(++serialCounter) {}

// ---- lines and borders ------------------------------------------------------------------------
void TdsrLine::SetVisible(bool v) { visible_ = v; changed(); }
void TdsrLine::SetStyle(TPenStyle v) { style_ = v; changed(); }
void TdsrLine::SetColor(TColor v) { color_ = v; changed(); }
void TdsrLine::SetWidth(int v) { width_ = v; changed(); }

// The handler is copied last, so the four setters run while this line still has its former one.
void TdsrLine::Assign(const TdsrLine& source) {
    SetVisible(source.visible_);
    SetStyle(source.style_);
    SetColor(source.color_);
    SetWidth(source.width_);
    OnChange = source.OnChange;
}

TdsrBorder::TdsrBorder() {
    for (auto& line : lines_) line = std::make_unique<TdsrLine>();
}

// Takes ownership and destroys the line it replaces, so pointers to the old line become invalid. A
// null line is ignored, which keeps all four sides filled for Assign to dereference.
void TdsrBorder::SetFrame(TSide side, std::unique_ptr<TdsrLine> line) {
    if (!line) return;
    lines_[side] = std::move(line);
    if (OnChange) OnChange();
}

void TdsrBorder::Assign(const TdsrBorder& source) {
    for (int i = 0; i < 4; ++i) lines_[size_t(i)]->Assign(*source.lines_[size_t(i)]);
    OnChange = source.OnChange;
}

// ---- cells --------------------------------------------------------------------------------------
TdsrCell::TdsrCell(TdsrCellRow* row) : Row(row) {
    // The lambda holds this cell's address, so the cell must stay where it was built; rows keep
    // cells behind unique_ptr, and growing the list does not move them.
    border_.OnChange = [this] { Changed(); };
}

TdsrCellSheet* TdsrCell::sheet() const { return Row ? Row->Sheet : nullptr; }

void TdsrCell::SetFont(const QFont& font) {
    font_ = font;
    Changed();
}
void TdsrCell::SetWordWarp(TdsrWordWarp v) { wordWarp_ = v; Changed(); }
void TdsrCell::SetHAlign(TdsrHAlign v) { hAlign_ = v; Changed(); }
void TdsrCell::SetVAlign(TdsrVAlign v) { vAlign_ = v; Changed(); }
void TdsrCell::SetFillColor(TColor v) { fillColor_ = v; Changed(); }

// In a merged block every cell receives the same text. The others are written through text_
// directly, so the whole block raises one change event instead of one per cell.
void TdsrCell::SetText(const QString& text) {
    TdsrCellSheet* s = sheet();
    if (Merged && s) {
        for (int r = StartRow; r <= EndRow; ++r)
            for (int c = StartCol; c <= EndCol; ++c)
                if (TdsrCell* cell = s->Cell(c, r)) cell->text_ = text;
        // Covers this cell even when the lookup over its block does not reach it.
        text_ = text;
    } else {
        text_ = text;
    }
    Changed();
}

// Row is not copied, so the cell stays in its own sheet, but the block coordinates are taken
// unchanged and still name the source's block. Text, font and the other plain fields bypass the
// setters and their notifications.
void TdsrCell::Assign(const TdsrCell& source) {
    if (&source == this) return;
    StartCol = source.StartCol;
    StartRow = source.StartRow;
    EndCol = source.EndCol;
    EndRow = source.EndRow;
    Merged = source.Merged;
    MasterMerged = source.MasterMerged;
    font_ = source.font_;
    wordWarp_ = source.wordWarp_;
    StretchMode = source.StretchMode;
    hAlign_ = source.hAlign_;
    vAlign_ = source.vAlign_;
    // The border's own change slot stays this cell's: the border notification is the cell's.
    const TNotifyEvent keep = border_.OnChange;
    border_.Assign(source.border_);
    border_.OnChange = keep;
    text_ = source.text_;
    fillColor_ = source.fillColor_;
    OnChange = source.OnChange;
    Digit = source.Digit;
    NeedSum = source.NeedSum;
    VertMerge = source.VertMerge;
    NeedExpression = source.NeedExpression;
    FieldType = source.FieldType;
    NickText = source.NickText;
}

// Linear search by address; -1 means no row, or a cell not yet in its row's list, as during
// OnCellCreated.
int TdsrCell::Column() const {
    if (!Row) return -1;
    for (int i = 0; i < Row->Count(); ++i)
        if (Row->Cells(i) == this) return i;
    return -1;
}

int TdsrCell::Left() const {
    const TdsrCellSheet* s = sheet();
    if (!s) return 0;
    int left = 0;
    const int col = Column();
    for (int i = 0; i < col; ++i) left += s->ColWidth(i);
    return left;
}

int TdsrCell::Width() const {
    const TdsrCellSheet* s = sheet();
    return s ? s->ColWidth(Column()) : 0;
}

int TdsrCell::Height() const {
    const TdsrCellSheet* s = sheet();
    return s ? s->RowHeights(Row->Index()) : 0;
}

// Only the master cell of a merged block reports a size; all others give 0. A master spanning
// columns 1 to 3, each 64 wide, gives 192.
int TdsrCell::WidthMerge() const {
    const TdsrCellSheet* s = sheet();
    if (!s || !Merged || !MasterMerged) return 0;
    int w = 0;
    for (int c = StartCol; c <= EndCol; ++c) w += s->ColWidth(c);
    return w;
}

int TdsrCell::HeightMerge() const {
    const TdsrCellSheet* s = sheet();
    if (!s || !Merged || !MasterMerged) return 0;
    int h = 0;
    for (int r = StartRow; r <= EndRow; ++r) h += s->RowHeights(r);
    return h;
}

// Reports the start of the cell's block rather than its own position, so a change to any cell of a
// merged block names the same place.
void TdsrCell::Changed() {
    if (TdsrCellSheet* s = sheet(); s && s->OnCellChanged) s->OnCellChanged(this, StartCol, StartRow);
}

// ---- rows ---------------------------------------------------------------------------------------
TdsrCellRow::TdsrCellRow(TdsrCellSheet* sheet, int rowIndex, int count) : Sheet(sheet) {
    for (int c = 0; c < count; ++c) AddCell(rowIndex, c);
}

TdsrCellRow::~TdsrCellRow() {
    for (auto& cell : cells_) cell.reset();  // first to last
}

TdsrCell* TdsrCellRow::Cells(int i) const { return i >= 0 && i < Count() ? cells_[size_t(i)].get() : nullptr; }

TdsrCell* TdsrCellRow::AddCell(int rowIndex, int colIndex) {
    auto cell = std::make_unique<TdsrCell>(this);
    // Runs before the cell joins the list, so a handler must rely on the indexes passed to it,
    // since Column still returns -1.
    if (Sheet && Sheet->OnCellCreated) Sheet->OnCellCreated(cell.get(), colIndex, rowIndex);
    cells_.push_back(std::move(cell));
    return cells_.back().get();
}

void TdsrCellRow::DeleteCell(int i) {
    if (i < 0 || i >= Count()) return;
    cells_.erase(cells_.begin() + i);
}

// Returns the displaced cell to the caller, or hands back the given one if the index is out of
// range. The displaced cell's Row still points to this row.
std::unique_ptr<TdsrCell> TdsrCellRow::SetCell(int i, std::unique_ptr<TdsrCell> cell) {
    if (i < 0 || i >= Count() || !cell) return cell;
    cell->Row = this;
    std::swap(cells_[size_t(i)], cell);
    return cell;
}

// Leaves an empty slot rather than closing the gap, so the other cells keep their columns; Cells
// returns null there until SetCell fills it.
std::unique_ptr<TdsrCell> TdsrCellRow::TakeCell(int i) {
    if (i < 0 || i >= Count()) return nullptr;
    return std::move(cells_[size_t(i)]);
}

int TdsrCellRow::Index() const { return Sheet ? Sheet->RowIndex(this) : -1; }

// ---- band setting -------------------------------------------------------------------------------
TdsrBandSetting::TdsrBandSetting() {
    Counts[0] = Counts[3] = Counts[4] = Counts[5] = 1;
}

int TdsrBandSetting::Total() const {
    int t = 0;
    for (int c : Counts) t += c;
    return t;
}

void TdsrBandSetting::AddCount(int index, int delta) {
    // Indexes wrap at 128, so 131 addresses band 3; a negative remainder is ignored. Unlike
    // SetCount, this raises no event.
    index %= 128;
    if (index >= 0 && index < kCount) Counts[size_t(index)] += delta;
}

// Finds the first band whose running total covers the row. With counts of 1 at bands 0, 3, 4 and 5
// and zero elsewhere, row 1 falls in band 3; row 4 lies past the total and falls back to band 0.
int TdsrBandSetting::BandOfRow(int row) const {
    int sum = 0;
    for (int i = 0; i < kCount; ++i) {
        sum += Counts[size_t(i)];
        if (sum >= row + 1) return i;
    }
    return 0;
}

void TdsrBandSetting::SetCount(int index, int value) {
    if (index < 0 || index >= kCount || Counts[size_t(index)] == value) return;
    // Raised before the new count is stored, so a handler that reads Counts or calls BandOfRow
    // still sees the old layout and must take the new value from the arguments.
    if (NotifyEnabled && OnBandChanged) OnBandChanged(this, index, value, Counts[size_t(index)]);
    Counts[size_t(index)] = value;
}

// ---- sheet --------------------------------------------------------------------------------------
TdsrCellSheet::TdsrCellSheet(int colCount, TCellEvent cellChanged, TCellEvent cellCreated, int rowCount)
    : OnCellCreated(std::move(cellCreated)), OnCellChanged(std::move(cellChanged)) {
    // Looks up the sheet's OnBandChanged at the time of each event, so it may be assigned or
    // replaced after construction.
    BandSetting.OnBandChanged = [this](TdsrBandSetting* s, int i, int n, int o) {
        if (OnBandChanged) OnBandChanged(s, i, n, o);
    };
    colCount_ = colCount;
    for (int r = 0; r < rowCount; ++r) AddRow(r, colCount);
}

TdsrCellSheet::~TdsrCellSheet() {
    // Cleared before any row goes, so nothing that happens during teardown can call out about a
    // half-destroyed sheet.
    OnCellChanged = nullptr;
    for (auto& row : rows_) row.reset();
}

TdsrCellRow* TdsrCellSheet::Rows(int i) const { return i >= 0 && i < RowCount() ? rows_[size_t(i)].get() : nullptr; }

// The row is always appended at the end; rowIndex is only passed on to OnCellCreated.
TdsrCellRow* TdsrCellSheet::AddRow(int rowIndex, int cellCount) {
    // The row is in the list before its cells are announced, so the announcement finds it.
    rows_.push_back(std::make_unique<TdsrCellRow>(this, rowIndex, 0));
    TdsrCellRow* row = rows_.back().get();
    for (int c = 0; c < cellCount; ++c) row->AddCell(rowIndex, c);
    return row;
}

// Destroys the row with its cells and moves later rows up by one; StartRow and EndRow in the
// remaining cells are left as they were.
void TdsrCellSheet::DeleteRow(int i) {
    if (i < 0 || i >= RowCount()) return;
    rows_.erase(rows_.begin() + i);
}

// New cells are announced while colCount_ still holds the old count. Shrinking deletes from the
// last column backwards, so the remaining indexes stay valid.
void TdsrCellSheet::SetColCount(int n) {
    const int old = colCount_;
    if (n > old) {
        for (int r = 0; r < RowCount(); ++r)
            for (int c = old; c < n; ++c) rows_[size_t(r)]->AddCell(r, c);
    } else if (n < old) {
        for (auto& row : rows_)
            for (int c = row->Count() - 1; c >= n; --c) row->DeleteCell(c);
    }
    colCount_ = n;
}

int TdsrCellSheet::RowHeights(int i) const {
    const TdsrCellRow* row = Rows(i);
    if (!row) return 0;
    // A stored height of 0 stands for the default, so setting 0 resets a row rather than hiding
    // it.
    return row->Height == 0 ? kDefaultSheetRowHeight : row->Height;
}

void TdsrCellSheet::SetRowHeights(int i, int height) {
    if (TdsrCellRow* row = Rows(i)) row->Height = height;
}

TdsrCell* TdsrCellSheet::Cell(int col, int row) const {
    const TdsrCellRow* r = Rows(row);
    return r ? r->Cells(col) : nullptr;
}

int TdsrCellSheet::RowIndex(const TdsrCellRow* row) const {
    for (int i = 0; i < RowCount(); ++i)
        if (rows_[size_t(i)].get() == row) return i;
    return -1;
}

}  // namespace qv::cellgrid
