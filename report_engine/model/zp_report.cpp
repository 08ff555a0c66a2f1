/*
 * Holds the report model (pages of rows of cells, margins, watermark, paper) and turns it into a
 * versioned binary stream and back. The stream has no field tags, so reader and writer must pass
 * the same fields in the same order under the same version tests. Loading fills a separate model
 * and takes over its contents only on success. Pages own their rows and rows own their cells, with
 * plain pointers leading back up, and edits that change the grid or a merged area recompute which
 * cells are covered.
 */
#include "report_engine/model/zp_report.h"

#include "platform/filer/filer.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace qv::report {

using qv::filer::EReadError;
using qv::filer::TReader;
using qv::filer::TWriter;

namespace {

// Indexed by row type, as is kBandNames below; both tables have kRowTypeCount entries, and a new
// type needs one in each. Type 5, for example, pairs 5主表数据 with the band name af.
const char* const kRowTypeNames[] = {
    "0首页标题", "1未页汇总", "2页眉",     "3页脚",     "4主表表头", "5主表数据",
    "6主数小计", "7二级表头", "8二级数据", "9二级小计", "三级表头",  "三级数据",
    "三级小计",  "覆盖",      "14数据抬头", "15数据抬脚", "16分部",   "17分部小计",
    "18交叉表头", "19交叉数据", "20交叉小计", "21填充空白行", "无"};
const char* const kBandNames[] = {"aa", "ab", "ac", "ad", "ae", "af", "ag", "ah",
                                  "ai", "aj", "ba", "bb", "bc", "bd", "be", "bf",
                                  "bg", "bh", "bi", "bj", "ca", "cb", "cc"};
constexpr int kRowTypeCount = 23;

// Paired by position with kFastReportSets: the name at index 3 here, fdsTable3, becomes cdsTable3
// there. FastReportDataSetName walks both with a fixed count of 12.
const char* const kFreeReportSets[] = {
    "fdsMaster", "fdsTable",  "fdsTable2",    "fdsTable3",  "fdsTable4",  "fdsTable5",
    "fdsTable6", "fdsQryMaster", "fdsQrytemp", "fdsQrytemp2", "fdsQrytemp3", "fdsQrytemp4"};
const char* const kFastReportSets[] = {
    "cdsMaster", "cdsTable", "cdsTable2", "cdsTable3", "cdsTable4", "cdsTable5",
    "cdsTable6", "QryMaster", "Qrytemp",  "Qrytemp2",  "Qrytemp3",  "Qrytemp4"};

// Margins of the older streams are whole layout units.
qint32 marginToUnits(double mm) { return qint32(std::nearbyint(mm * 18.0 / 5.0)); }
// Rounds to three decimals, halves away from zero; the tiny addend lifts values that binary
// division left just under a half. Whole units lose precision: 10 mm is stored as 36 units and
// comes back as 10, but 25.4 mm is stored as 91 and comes back as 25.278.
double unitsToMargin(qint32 units) {
    const double mm = units * 5.0 / 18.0;
    const double magnitude = std::floor((std::fabs(mm) + 1e-10) * 1000.0 + 0.5) / 1000.0;
    return mm < 0 ? -magnitude : magnitude;
}

void writeStrings(TWriter& w, const QStringList& lines) {
    w.WriteInteger(qint32(lines.size()));
    for (const QString& s : lines) w.WriteString(s);
}

QStringList readStrings(TReader& r) {
    const qint32 n = r.ReadInteger();
    // Every string takes at least two bytes.
    if (n < 0 || n > r.BytesLeft()) throw EReadError("报表样式数据已损坏。");
    QStringList lines;
    for (qint32 i = 0; i < n; ++i) lines << r.ReadString();
    return lines;
}

// Used for counts of rows, cells, flags and pages. An item takes at least one byte, so a count
// above the bytes left can only be damage and is refused before any loop runs on it.
qint32 readCount(TReader& r) {
    const qint32 n = r.ReadInteger();
    if (n < 0 || n > r.BytesLeft()) throw EReadError("报表样式数据已损坏。");
    return n;
}

// ---- writing ---------------------------------------------------------------------------------
void writeRow(TWriter& w, const TzpReportRow& row, const TStreamLayout& L) {
    const int v = L.Version;
    const bool x = L.Exact;
    w.WriteInteger(row.CellCount());
    // The cell form is stored once per row, after the cell count and even for a row without cells,
    // because readRow reads it before its loop.
    w.WriteInteger(L.CellVersion);
    for (const auto& cell : row.Cells) {
        w.WriteBlock(cell->SaveEngineStream(L.CellVersion));
        // In an exact layout a field appears only from the version that readRow expects it in.
        // Otherwise the older fields are written whatever the version, and only the tests without
        // the exact flag still apply. A new field needs the same test here and in readRow, at the
        // same place in the order.
        if (!x || v > 9) w.WriteInteger(cell->StyleKind);
        if (!x || v > 11) w.WriteInteger(cell->DecimalPlaces);
        if (v > 20) w.WriteBoolean(cell->StretchMaxHeight);
        if (v > 22) w.WriteBoolean(cell->HtmlText);
        if (v > 24)
            for (float s : cell->SideWidths) w.WriteSingle(s);
        if (v > 27) {
            w.WriteInteger(cell->LeftOffset);
            w.WriteInteger(cell->RightOffset);
        }
    }
    w.WriteString(row.BandName);
    w.WriteInteger(row.RowType);
    w.WriteBoolean(row.Print);
    w.WriteInteger(row.Height);
    w.WriteString(row.DataSet);
    if (!x || v > 1) w.WriteString(row.GroupCondition);
    if (!x || v > 4) {
        w.WriteBoolean(row.NewPagePerRow);
        w.WriteBoolean(row.OnFirstPage);
        w.WriteBoolean(row.OnLastPage);
        w.WriteBoolean(row.Visible);
        w.WriteBoolean(row.Stretched);
        w.WriteBoolean(row.RepeatHeader);
        writeStrings(w, row.Script);
    }
    if (!x || v >= 14) w.WriteString(row.HideCondition);
    if (!x || v > 15) w.WriteBoolean(row.PrintIfDetailEmpty);
}

void writeRows(TWriter& w, const TzpReportPage& page, const TStreamLayout& L) {
    w.WriteInteger(page.RowCount());
    for (const auto& row : page.Rows.Rows) writeRow(w, *row, L);
}

void writeColFlags(TWriter& w, const TzpReportPage& page) {
    w.WriteInteger(qint32(page.ColPrints.size()));
    for (bool b : page.ColPrints) w.WriteBoolean(b);
}

void writePage(TWriter& w, const TzpReportPage& page, const TStreamLayout& L) {
    const int v = L.Version;
    w.WriteString(page.Name);
    writeRows(w, page, L);
    writeColFlags(w, page);
    if (v > 17) w.WriteBoolean(page.PagePrint);
    // Versions 20 to 23 have three more integers at the end of each page. readPage reads and drops
    // them; without them the next page would start at the wrong byte.
    if (v >= 20 && v <= 23) {
        w.WriteInteger(9);
        w.WriteInteger(210);
        w.WriteInteger(297);
    }
}

// ---- reading -----------------------------------------------------------------------------
bool readRow(TReader& r, TzpReportRow& row, int v) {
    row.Cells.clear();
    const qint32 n = readCount(r);
    const qint32 e = r.ReadInteger();
    // False travels up through readRows, readPage and readModel, so one unknown cell form refuses
    // the whole model. Damaged data throws EReadError instead.
    if (e < 0 || e > kCellStreamVersion) return false;  // a cell form this engine does not know
    for (qint32 i = 0; i < n; ++i) {
        TzpReportMemoView* cell = row.AddCell();
        cell->LoadEngineStream(r.ReadBlock(), e);
        if (v > 9) cell->StyleKind = r.ReadInteger();
        if (v > 11) cell->DecimalPlaces = r.ReadInteger();
        if (v > 20) cell->StretchMaxHeight = r.ReadBoolean();
        if (v > 22) cell->HtmlText = r.ReadBoolean();
        // Before version 25 a cell has a single frame width, which is given to each side: a
        // FrameWidth of 2 makes the side widths 2. It has to follow LoadEngineStream, which reads
        // the cell's memo data.
        if (v < 25) {
            for (float& s : cell->SideWidths) s = float(cell->FrameWidth);
        } else {
            for (float& s : cell->SideWidths) s = r.ReadSingle();
        }
        if (v > 27) {
            cell->LeftOffset = r.ReadInteger();
            cell->RightOffset = r.ReadInteger();
        }
    }
    row.BandName = r.ReadString();
    row.RowType = r.ReadInteger();
    row.Print = r.ReadBoolean();
    row.Height = r.ReadInteger();
    row.DataSet = r.ReadString();
    if (v > 1) row.GroupCondition = r.ReadString();
    if (v > 4) {
        row.NewPagePerRow = r.ReadBoolean();
        row.OnFirstPage = r.ReadBoolean();
        row.OnLastPage = r.ReadBoolean();
        row.Visible = r.ReadBoolean();
        row.Stretched = r.ReadBoolean();
        row.RepeatHeader = r.ReadBoolean();
        row.Script = readStrings(r);
    }
    // Streams before version 13 may carry two older data-set names. They are mapped to the names
    // in kFreeReportSets, so that FastReportDataSetName can find them.
    if (v < 13) {
        if (row.DataSet.compare(QLatin1String("frdbdtstCdsMaster"), Qt::CaseInsensitive) == 0)
            row.DataSet = QStringLiteral("fdsMaster");
        else if (row.DataSet.compare(QLatin1String("frdscdsTable"), Qt::CaseInsensitive) == 0)
            row.DataSet = QStringLiteral("fdsTable");
    }
    // The text of a version 14 stream is negated on loading, so a stored a>0 becomes not(a>0).
    // From version 15 on the text is taken as it stands.
    if (v == 14) row.HideCondition = QStringLiteral("not(%1)").arg(r.ReadString());
    if (v > 14) row.HideCondition = r.ReadString();
    if (v > 15) row.PrintIfDetailEmpty = r.ReadBoolean();
    return true;
}

bool readRows(TReader& r, TzpReportPage& page, int v) {
    page.ClearRows();
    const qint32 n = readCount(r);
    for (qint32 i = 0; i < n; ++i) {
        // The row gets its page pointer at once but joins the page only when it has been read
        // completely.
        auto row = std::make_unique<TzpReportRow>(&page);
        if (!readRow(r, *row, v)) return false;
        page.Rows.Rows.push_back(std::move(row));
    }
    return true;
}

void readColFlags(TReader& r, TzpReportPage& page) {
    const qint32 c = readCount(r);
    page.ColPrints.clear();
    for (qint32 i = 0; i < c; ++i) page.ColPrints << r.ReadBoolean();
}

bool readPage(TReader& r, TzpReportPage& page, int v) {
    page.Name = r.ReadString();
    if (!readRows(r, page, v)) return false;
    readColFlags(r, page);
    // The covered state is not in the stream; it follows from the merge extents and needs the rows
    // to be complete.
    page.UpdateCovered();
    if (v > 17) page.PagePrint = r.ReadBoolean();
    if (v >= 20 && v <= 23)
        for (int i = 0; i < 3; ++i) r.ReadInteger();
    return true;
}

// Reads into a model that the caller throws away on failure, so returning halfway is harmless. Two
// shapes exist: up to version 10 a single page is spread over the stream, its rows before the
// margins and its column flags after the orientation; from version 11 a list of whole pages comes
// after the watermark.
bool readModel(TReader& r, TzpReport& m) {
    const qint32 v = r.ReadInteger();
    if (v > kModelVersion) return false;
    // Used only for streams below version 11. From version 11 ClearPages destroys this page, and
    // the pointer must not be used after that.
    TzpReportPage* first = m.Page(0);
    if (v < 11 && !readRows(r, *first, v)) return false;
    // The block is read only to get past it; its content is not used.
    if (v < 7) r.ReadBlock();
    if (v > 21) {
        m.LeftMargin = r.ReadFloat();
        m.RightMargin = r.ReadFloat();
        m.TopMargin = r.ReadFloat();
        m.BottomMargin = r.ReadFloat();
    } else {
        m.LeftMargin = unitsToMargin(r.ReadInteger());
        m.RightMargin = unitsToMargin(r.ReadInteger());
        m.TopMargin = unitsToMargin(r.ReadInteger());
        m.BottomMargin = unitsToMargin(r.ReadInteger());
    }
    m.Orientation = r.ReadInteger();
    if (v < 11) {
        readColFlags(r, *first);
        first->UpdateCovered();
    }
    if (v > 2) m.LegacyPaper = r.ReadInteger();
    if (v > 3) m.TwoPasses = r.ReadBoolean();
    if (v > 5) {
        m.FootTextFlag = r.ReadBoolean();
        m.FootText = r.ReadString();
    }
    TWaterContent& wc = m.Water;
    if (v > 6) {
        wc.Print = r.ReadBoolean();
        wc.FontName = r.ReadString();
        wc.FontColor = r.ReadInteger();
        wc.FontSize = r.ReadInteger();
        wc.Lines = readStrings(r);
        wc.Rows = r.ReadInteger();
        wc.Columns = r.ReadInteger();
    }
    if (v > 7) wc.FontStyle = r.ReadInteger();
    if (v > 8) {
        wc.LeftShift = r.ReadInteger();
        wc.TopShift = r.ReadInteger();
        wc.Centred = r.ReadBoolean();
        if (v > 16) wc.Direction = r.ReadInteger();
    }
    if (v > 10) {
        // The new model starts with one default page, which would otherwise stay in front of the
        // stored ones.
        m.ClearPages();
        const qint32 p = readCount(r);
        for (qint32 i = 0; i < p; ++i) {
            auto page = std::make_unique<TzpReportPage>();
            page->Report = &m;
            if (!readPage(r, *page, v)) return false;
            m.AddPage(std::move(page));
        }
    }
    // Streams before version 19 say nothing about the engine, so the flags are set to the old
    // format with the other engine off.
    if (v < 19) {
        m.FastReportEngine = false;
        m.OldFormat = true;
        m.AdvancedFormat = false;
    } else {
        m.OldFormat = r.ReadBoolean();
        m.FastReportEngine = r.ReadBoolean();
        m.FastReportStream = r.ReadBlock();
        m.AdvancedFormat = r.ReadBoolean();
    }
    if (v > 23) {
        m.PaperNumber = r.ReadInteger();
        m.PaperWidth = r.ReadInteger();
        m.PaperHeight = r.ReadInteger();
    }
    if (v > 28) m.FillPage = r.ReadBoolean();
    return true;
}

}  // namespace

// ---- cells -------------------------------------------------------------------------------------
TzpReportMemoView::TzpReportMemoView(TzpReportRow* row) : Row(row) {
    Width = 50;
    Alignment = 8;
    FrameTyp = kAllFrameLines;
    FrameWidth = 1.0;
    FormatStr = QStringLiteral("0.00");
    LineSpacing = 2;
}

// The memo part comes first, then the merge extents as little-endian 32-bit values, whatever the
// byte order of the machine.
QByteArray TzpReportMemoView::SaveEngineStream(int version) const {
    QByteArray out;
    WriteMemo(out, version);
    for (int32_t e : MergeExtents) {
        char b[4];
        qToLittleEndian(e, b);
        out.append(b, 4);
    }
    return out;
}

void TzpReportMemoView::LoadEngineStream(const QByteArray& bytes, int version) {
    qsizetype pos = 0;
    ReadMemo(bytes, pos, version);
    // Four extents of four bytes must remain after the memo part. The check comes before the raw
    // reads, which would otherwise run past the end of the array.
    if (bytes.size() - pos < 16) throw EReadError("报表单元格数据不完整。");
    for (int32_t& e : MergeExtents) {
        e = qFromLittleEndian<int32_t>(bytes.constData() + pos);
        pos += 4;
    }
}

void AssignCell(TzpReportMemoView& cell, const TzpReportMemoView& source) {
    if (&cell == &source) return;
    // Only the base part is assigned as a whole, so Row stays the target's own and the cell does
    // not end up pointing into the source's row. The members below have to be copied by hand; a
    // new member of the derived class that should travel with a cell must be added here.
    static_cast<TfrMemoView&>(cell) = static_cast<const TfrMemoView&>(source);
    cell.StretchMaxHeight = source.StretchMaxHeight;
    cell.HtmlText = source.HtmlText;
    for (int i = 0; i < 4; ++i) {
        cell.SideWidths[i] = source.SideWidths[i];
        cell.LineWidths[i] = source.SideWidths[i];
    }
}

bool HasActiveHighlight(const TzpReportMemoView& cell) {
    return std::any_of(cell.Highlights.begin(), cell.Highlights.end(),
                       [](const TfrHighlightAttr& h) { return h.Selected; });
}

int32_t GetMergeExtent(const TzpReportMemoView& cell, int side) {
    return side >= 0 && side < 4 ? cell.MergeExtents[side] : 0;
}

// The sides are 0 left, 1 right, 2 up and 3 down, counted in cells beyond the owner. A real change
// recomputes the whole page, as areas can overlap; an unchanged value costs nothing. A cell
// without a row or page just stores the number.
void SetMergeExtent(TzpReportMemoView& cell, int side, int32_t value) {
    if (side < 0 || side > 3 || cell.MergeExtents[side] == value) return;
    cell.MergeExtents[side] = value;
    if (cell.Row && cell.Row->Page) cell.Row->Page->UpdateCovered();
}

// ---- rows ----------------------------------------------------------------------------------------
TzpReportRow::TzpReportRow(TzpReportPage* page) : Page(page) {}
TzpReportRow::~TzpReportRow() = default;

TzpReportMemoView* TzpReportRow::Cell(int index) const {
    return index >= 0 && index < CellCount() ? Cells[index].get() : nullptr;
}

TzpReportMemoView* TzpReportRow::AddCell() { return InsertCell(CellCount()); }

// An index outside the row is moved to its nearest end. The returned pointer stays valid when
// cells are inserted later, because the vector moves only the owning pointers and not the cells.
TzpReportMemoView* TzpReportRow::InsertCell(int index) {
    index = std::clamp(index, 0, CellCount());
    auto cell = std::make_unique<TzpReportMemoView>(this);
    TzpReportMemoView* raw = cell.get();
    Cells.insert(Cells.begin() + index, std::move(cell));
    return raw;
}

// An invisible row still counts when it has a hide condition; a condition of blanks is the same as
// none.
bool TzpReportRow::TakesSpace() const { return Visible || !HideCondition.trimmed().isEmpty(); }

// ---- pages ---------------------------------------------------------------------------------------
TzpReportPage::TzpReportPage(const QString& name) : Name(name) {
    auto row = std::make_unique<TzpReportRow>(this);
    row->AddCell();
    Rows.Rows.push_back(std::move(row));
    ColPrints << true;
}

TzpReportPage::~TzpReportPage() = default;

void TzpReportPage::ClearRows() { Rows.Rows.clear(); }

void TzpReportPage::AddCol() {
    for (auto& row : Rows.Rows) row->AddCell();
    ColPrints << true;
}

void TzpReportPage::AddRow() {
    // The first row sets the width of the grid, as in ColCount, so a row added to an empty page
    // has no cells.
    const int cells = Rows.Rows.empty() ? 0 : Rows.Rows.front()->CellCount();
    auto row = std::make_unique<TzpReportRow>(this);
    for (int i = 0; i < cells; ++i) row->AddCell();
    Rows.Rows.push_back(std::move(row));
}

void TzpReportPage::InsertCol(int index) {
    if (index < 0 || index >= ColCount()) return;
    for (auto& row : Rows.Rows) row->InsertCell(index);
    // A page read from a stream may have fewer flags than columns, so the position is limited to
    // the list's length.
    ColPrints.insert(std::min<qsizetype>(index, ColPrints.size()), true);
    UpdateCovered();
}

void TzpReportPage::InsertRow(int index) {
    if (index < 0 || index >= RowCount()) return;
    const int cells = Rows.Rows.front()->CellCount();
    auto row = std::make_unique<TzpReportRow>(this);
    for (int i = 0; i < cells; ++i) row->AddCell();
    Rows.Rows.insert(Rows.Rows.begin() + index, std::move(row));
    UpdateCovered();
}

void TzpReportPage::DelCol(int index) {
    if (index < 0 || index >= ColCount() || ColCount() <= 1) return;
    // Rows from a stream may differ in length, so each one is checked before its cell is erased.
    for (auto& row : Rows.Rows)
        if (index < row->CellCount()) row->Cells.erase(row->Cells.begin() + index);
    if (index < ColPrints.size()) ColPrints.removeAt(index);
    UpdateCovered();
}

void TzpReportPage::DelRow(int index) {
    if (index < 0 || index >= RowCount() || RowCount() <= 1) return;
    Rows.Rows.erase(Rows.Rows.begin() + index);
    UpdateCovered();
}

TzpReportMemoView* TzpReportPage::Cell(int column, int row) const {
    const TzpReportRow* r = Row(row);
    return r ? r->Cell(column) : nullptr;
}

bool TzpReportPage::ColPrint(int column) const {
    // A column without a stored flag counts as not printed.
    return column >= 0 && column < ColPrints.size() ? ColPrints[column] : false;
}

int TzpReportPage::ColCount() const {
    return Rows.Rows.empty() ? 0 : Rows.Rows.front()->CellCount();
}

int TzpReportPage::ColWidth(int column) const {
    // The width is read from the first row only; SetColWidth writes it to every row so that they
    // agree. Without a cell the answer is 50, the width of a new cell.
    const TzpReportMemoView* cell = Cell(column, 0);
    return cell ? cell->Width : 50;
}

void TzpReportPage::SetColWidth(int column, int width) {
    if (column < 0 || column >= ColCount()) return;
    for (auto& row : Rows.Rows)
        if (TzpReportMemoView* cell = row->Cell(column)) cell->Width = width;
}

TzpReportRow* TzpReportPage::Row(int index) const {
    return index >= 0 && index < RowCount() ? Rows.Rows[index].get() : nullptr;
}

int TzpReportPage::RowIndex(const TzpReportRow* row) const {
    for (int i = 0; i < RowCount(); ++i)
        if (Rows.Rows[i].get() == row) return i;
    return -1;
}

// Sets Shown for the whole page from the merge extents, starting from all cells shown. Owners are
// taken row by row from the left, and a cell already covered is no longer an owner, so the earlier
// of two overlapping areas wins. With three columns and two rows, extents of 0, 2, 0, 1 at column
// 1 of row 0 are cut to columns 1 to 2: they hide column 2 in row 0 and columns 1 and 2 in row 1.
void TzpReportPage::UpdateCovered() {
    for (auto& row : Rows.Rows)
        for (auto& cell : row->Cells) cell->Shown = true;
    // Extents come from files: the area is cut to the page before it is walked, in 64 bits,
    // so that no stored count can make the walk long or overflow. Each row keeps a link from
    // every cell to the next cell still shown, so covering a run of cells touches only the
    // cells it newly covers: a page whose cells all merge takes time linear in its cells
    // (and the rows its areas span), not in the sum of the areas.
    const qint64 rows = RowCount();
    std::vector<std::vector<qint32>> next{size_t(rows)};
    for (qint64 y = 0; y < rows; ++y) {
        auto& n = next[size_t(y)];
        // One entry more than there are cells: the last one always points to itself and ends each
        // search, also when the whole row is covered.
        n.resize(size_t(Rows.Rows[y]->CellCount()) + 1);
        for (size_t i = 0; i < n.size(); ++i) n[i] = qint32(i);
    }
    // Follows the links to the next shown cell, then points every entry passed straight at it, so
    // later searches over the same run are short.
    auto find = [](std::vector<qint32>& n, qint32 x) {
        qint32 root = x;
        while (n[size_t(root)] != root) root = n[size_t(root)];
        while (n[size_t(x)] != root) {
            const qint32 up = n[size_t(x)];
            n[size_t(x)] = root;
            x = up;
        }
        return root;
    };
    auto cover = [&](qint64 y, qint64 from, qint64 to) {
        auto& n = next[size_t(y)];
        TzpReportRow* row = Rows.Rows[y].get();
        // The range must lie within the row, as x indexes Cells directly. In a row of five with
        // cell 2 already covered, covering 1 to 3 hides 1, jumps from 2 to 3, hides 3 and stops at
        // 4.
        for (qint32 x = find(n, qint32(from)); x <= to; x = find(n, x)) {
            row->Cells[size_t(x)]->Shown = false;
            n[size_t(x)] = x + 1;
        }
    };
    for (qint64 b = 0; b < rows; ++b) {
        TzpReportRow* row = Rows.Rows[b].get();
        for (qint64 a = 0; a < row->CellCount(); ++a) {
            const TzpReportMemoView* owner = row->Cells[a].get();
            if (!owner->Shown) continue;
            const qint32* e = owner->MergeExtents;
            if (e[0] <= 0 && e[1] <= 0 && e[2] <= 0 && e[3] <= 0) continue;
            const qint64 y0 = std::max<qint64>(0, b - std::max(0, e[2]));
            const qint64 y1 = std::min<qint64>(rows - 1, b + std::max(0, e[3]));
            for (qint64 y = y0; y <= y1; ++y) {
                const qint64 last = Rows.Rows[y]->CellCount() - 1;
                // Negative extents count as zero. Since a and b are 64-bit, adding the largest
                // stored extent cannot overflow.
                const qint64 x0 = std::max<qint64>(0, a - std::max(0, e[0]));
                const qint64 x1 = std::min<qint64>(last, a + std::max(0, e[1]));
                // A row shorter than the others may end before the area starts.
                if (x0 > x1) continue;
                if (y != b) {
                    cover(y, x0, x1);
                } else {
                    // In the owner's own row the run is split around it, so the owner itself stays
                    // shown.
                    if (x0 < a) cover(y, x0, std::min(a - 1, x1));
                    if (a < x1) cover(y, std::max(a + 1, x0), x1);
                }
            }
        }
    }
}

// ---- model ---------------------------------------------------------------------------------------
TzpReport::TzpReport() : PageFooterCell(std::make_unique<TzpReportMemoView>()) {
    PageFooterCell->FrameTyp = 0;
    AddPage(std::make_unique<TzpReportPage>());
}

TzpReport::~TzpReport() = default;

void TzpReport::AddPage(std::unique_ptr<TzpReportPage> page) {
    page->Report = this;
    pages_.push_back(std::move(page));
    // The page is already in the list, so the number counts it: the first unnamed page becomes
    // 页面1.
    if (pages_.back()->Name.isEmpty())
        pages_.back()->Name = QStringLiteral("页面%1").arg(pages_.size());
}

void TzpReport::InsertPage(int index, std::unique_ptr<TzpReportPage> page) {
    page->Report = this;
    TzpReportPage* raw = page.get();
    // An index outside the list appends the page.
    if (index < 0 || index >= PageCount())
        pages_.push_back(std::move(page));
    else
        pages_.insert(pages_.begin() + index, std::move(page));
    // Unlike AddPage this replaces any name the page had. The number is the new page count and not
    // the position: a page inserted at 0 into a model of two becomes 页面3.
    raw->Name = QStringLiteral("页面%1").arg(pages_.size());
}

void TzpReport::DeletePage(int index) {
    // The last page cannot be deleted; only ClearPages empties the list, and its caller then has
    // to add pages.
    if (index < 0 || index >= PageCount() || PageCount() <= 1) return;
    pages_.erase(pages_.begin() + index);
}

TzpReportPage* TzpReport::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[index].get() : nullptr;
}

int TzpReport::PageIndex(const TzpReportPage* page) const {
    for (int i = 0; i < PageCount(); ++i)
        if (pages_[i].get() == page) return i;
    return -1;
}

void TzpReport::ClearPages() { pages_.clear(); }

// Takes over what readModel fills. PageFooterCell is not in the stream, so the model keeps its
// own. A new stored field must be added here as well, or it is read and then lost.
void TzpReport::TakeKept(TzpReport& o) {
    pages_ = std::move(o.pages_);
    // The pages still point to the temporary model, which is destroyed right after this call.
    for (auto& p : pages_) p->Report = this;
    OldFormat = o.OldFormat;
    FastReportEngine = o.FastReportEngine;
    FastReportStream = o.FastReportStream;
    AdvancedFormat = o.AdvancedFormat;
    LeftMargin = o.LeftMargin;
    RightMargin = o.RightMargin;
    TopMargin = o.TopMargin;
    BottomMargin = o.BottomMargin;
    Orientation = o.Orientation;
    LegacyPaper = o.LegacyPaper;
    TwoPasses = o.TwoPasses;
    FootTextFlag = o.FootTextFlag;
    FootText = o.FootText;
    Water = o.Water;
    PaperNumber = o.PaperNumber;
    PaperWidth = o.PaperWidth;
    PaperHeight = o.PaperHeight;
    FillPage = o.FillPage;
}

bool TzpReport::LoadModelStream(QIODevice* device) {
    // Read into a separate model, so that a refusal or an EReadError leaves this one untouched.
    TzpReport fresh;
    bool ok;
    {
        TReader r(device);
        ok = readModel(r, fresh);
    }
    if (ok) TakeKept(fresh);
    return ok;
}

bool TzpReport::LoadModelStream(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadModelStream(&buffer);
}

void TzpReport::SaveModelStream(QIODevice* device, int version) const {
    TStreamLayout layout;
    layout.Version = version;
    SaveModelStream(device, layout);
}

void TzpReport::SaveModelStream(QIODevice* device, const TStreamLayout& L) const {
    const int v = L.Version;
    const bool x = L.Exact;
    TWriter w(device, qv::filer::TextMode::Utf8WhenDiffers);
    w.WriteInteger(v);
    // Single-page layouts carry the first page; a model always has one.
    const TzpReportPage fallback;
    const TzpReportPage* first = PageCount() > 0 ? Page(0) : &fallback;
    // Up to version 10 an exact layout has the rows here and the column flags after the
    // orientation, in place of the page list below. A layout that is not exact has the page list
    // at every version.
    if (x && v < 11) writeRows(w, *first, L);
    // An empty block, in the place where readModel skips one.
    if (x && v < 7) w.WriteInteger(0);
    if (v < 22) {
        w.WriteInteger(marginToUnits(LeftMargin));
        w.WriteInteger(marginToUnits(RightMargin));
        w.WriteInteger(marginToUnits(TopMargin));
        w.WriteInteger(marginToUnits(BottomMargin));
    } else {
        w.WriteFloat(LeftMargin);
        w.WriteFloat(RightMargin);
        w.WriteFloat(TopMargin);
        w.WriteFloat(BottomMargin);
    }
    w.WriteInteger(Orientation);
    if (x && v < 11) writeColFlags(w, *first);
    if (!x || v > 2) w.WriteInteger(LegacyPaper);
    if (!x || v > 3) w.WriteBoolean(TwoPasses);
    if (!x || v > 5) {
        w.WriteBoolean(FootTextFlag);
        w.WriteString(FootText);
    }
    if (!x || v > 6) {
        w.WriteBoolean(Water.Print);
        w.WriteString(Water.FontName);
        w.WriteInteger(Water.FontColor);
        w.WriteInteger(Water.FontSize);
        writeStrings(w, Water.Lines);
        w.WriteInteger(Water.Rows);
        w.WriteInteger(Water.Columns);
    }
    if (!x || v > 7) w.WriteInteger(Water.FontStyle);
    if (!x || v > 8) {
        w.WriteInteger(Water.LeftShift);
        w.WriteInteger(Water.TopShift);
        w.WriteBoolean(Water.Centred);
        if (!x || v > 16) w.WriteInteger(Water.Direction);
    }
    if (!x || v > 10) {
        w.WriteInteger(PageCount());
        for (const auto& page : pages_) writePage(w, *page, L);
    }
    // These tests do not depend on the exact flag: below version 19 the engine fields are absent
    // in both kinds of layout.
    if (v > 18) {
        w.WriteBoolean(OldFormat);
        w.WriteBoolean(FastReportEngine);
        w.WriteBlock64(FastReportStream);
        w.WriteBoolean(AdvancedFormat);
    }
    if (v > 23) {
        w.WriteInteger(PaperNumber);
        w.WriteInteger(PaperWidth);
        w.WriteInteger(PaperHeight);
    }
    if (v > 28) w.WriteBoolean(FillPage);
    // Flushed before returning, since SaveModelToFile commits the file straight after this call.
    w.FlushBuffer();
}

QByteArray TzpReport::SaveModelStream(int version) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveModelStream(&buffer, version);
    return bytes;
}

bool TzpReport::LoadModelFromFile(const QString& fileName, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法打开报表样式文件%1。").arg(fileName);
        return false;
    }
    try {
        if (LoadModelStream(file.readAll())) return true;
        // False means a model version or a cell form that is too new, hence the advice to upgrade;
        // damaged data arrives as an exception below.
        if (error) *error = QStringLiteral("报表样式文件%1的版本过高，请升级程序。").arg(fileName);
    } catch (const EReadError&) {
        if (error) *error = QStringLiteral("报表样式文件%1已损坏。").arg(fileName);
    }
    return false;
}

bool TzpReport::SaveModelToFile(const QString& fileName, QString* error) const {
    // QSaveFile writes beside the target and replaces it only on commit, so a failed save leaves
    // the existing file as it was.
    QSaveFile file(fileName);
    try {
        if (file.open(QIODevice::WriteOnly)) {
            SaveModelStream(&file, kModelVersion);
            if (file.commit()) return true;
        }
    } catch (const std::exception&) {
        file.cancelWriting();
    }
    if (error) *error = QStringLiteral("无法保存报表样式文件%1。").arg(fileName);
    return false;
}

QString TzpReport::RowTypeName(int type) {
    if (type < 0 || type >= kRowTypeCount) return QStringLiteral("非法类型");
    return QString::fromUtf8(kRowTypeNames[type]);
}

QString TzpReport::DefaultBandName(int type) {
    if (type < 0 || type >= kRowTypeCount) return QString();
    return QString::fromLatin1(kBandNames[type]);
}

// The comparison ignores case, so FDSQRYTEMP gives Qrytemp; a name outside the table gives an
// empty string.
QString TzpReport::FastReportDataSetName(const QString& name) {
    for (int i = 0; i < 12; ++i)
        if (name.compare(QLatin1String(kFreeReportSets[i]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(kFastReportSets[i]);
    return QString();
}

// Sets the type and also the band name, unless the row has a name of its own. Empty names and the
// names in kBandNames count as replaceable.
void TzpReport::SetRowType(TzpReportRow& row, int type) const {
    if (row.RowType != type) row.RowType = type;
    bool defaultName = row.BandName.isEmpty();
    for (const char* n : kBandNames)
        if (row.BandName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) defaultName = true;
    if (!defaultName) return;
    // The name of another row of the same type goes before the default, so that rows of one type
    // share a band. If a type 5 row is called Detail, a row named ac that becomes type 5 is called
    // Detail too; without such a row it gets af.
    if (row.Page)
        for (const auto& other : row.Page->Rows.Rows)
            if (other.get() != &row && other->RowType == type && !other->BandName.isEmpty()) {
                row.BandName = other->BandName;
                return;
            }
    // A type outside the table has no default name, and the row keeps the one it had.
    const QString fallback = DefaultBandName(type);
    if (!fallback.isEmpty()) row.BandName = fallback;
}

}  // namespace qv::report
