/*
 * Turns the report model into pages of bands and objects for the layout engine, in one of two
 * profiles that differ in units, rounding and script handling. BuildLayoutReport either takes over
 * a stored layout and adds just the model's watermark, or runs a TPageBuild for each printable
 * page. That build first works out the page measures, then lets ApplyBlankRowFill prepare the
 * rows, merges rows of one band name into a band, places the cells, and adds footer and watermark
 * last. The model is changed on the way: some values are put back at the end, while added rows,
 * band names and scripts stay in it.
 */
#include "report_engine/model/page_builder.h"

#include "platform/report/layout_xml.h"

#include "platform/text/rtf_reader.h"
#include "report_engine/model/zp_report.h"

#include <QImage>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace qv::report {

using namespace qv::rpt;

namespace {

// 3.6 units to the millimetre, so an A4 width of 210 mm is 756 units.
constexpr double kFrUnitsPerMm = 18.0 / 5.0;
// 96 units to the inch of 25.4 mm, about 3.78 to the millimetre; 210 mm is about 793.7 units.
constexpr double kFrxUnitsPerMm = 96.0 / 25.4;

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// Column widths use std::round, where 2.5 gives 3, so the two cannot be exchanged without moving
// edges by a unit.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

// Memo font styles are 1 italic, 2 bold; the page engine's 1 bold, 2 italic.
int32_t engineFontStyle(uint16_t memoStyle) {
    // Swaps the two low bits and keeps underline and strike-out: 5, italic and underline, becomes
    // 6.
    return ((memoStyle & 2) ? 1 : 0) | ((memoStyle & 1) ? 2 : 0) | (memoStyle & 4) | (memoStyle & 8);
}

// The lines are joined with nothing between them, since the Base64 text may be spread over several
// memo lines. The caller gets a null image when there is nothing to decode.
QImage decodePicture(const QStringList& memo) {
    // A Base64 JPEG that does not decode draws nothing.
    QImage img;
    const QByteArray bytes = QByteArray::fromBase64(memo.join(QString()).toLatin1());
    if (!bytes.isEmpty()) img.loadFromData(bytes, "JPG");
    return img;
}

// The run style is put together in the page engine's bits, 1 bold and 2 italic, so it must not go
// through engineFontStyle, which would swap them.
QList<TTextRun> richRuns(const QString& rtf) {
    QList<TTextRun> out;
    for (const qv::text::TRichRun& r : qv::text::ReadRichText(rtf))
        out.append(TTextRun{r.Text, (r.Bold ? 1 : 0) | (r.Italic ? 2 : 0) | (r.Underline ? 4 : 0), r.Color, r.Size});
    return out;
}

// Looks for a line that is just "begin" and, after it, one that is just "end;", with letter case
// and outer blanks ignored. "begin x := 1;" on one line or an "end" without semicolon does not
// count. On the second path this decides whether a script is kept.
bool hasBeginEnd(const QStringList& script) {
    int begin = -1;
    for (int i = 0; i < script.size(); ++i) {
        const QString t = script[i].trimmed().toLower();
        if (begin < 0 && t == u"begin") begin = i;
        else if (begin >= 0 && t == u"end;") return true;
    }
    return false;
}

// Builds one output page from one model page. It holds references to the model, both pages and the
// counter, so these must stay in place until build() is done. The measures are zero until build()
// sets them, and the placing methods rely on them.
struct TPageBuild {
    TzpReport& M;
    TzpReportPage& P;
    TLayoutPage& L;
    TProfile Profile;
    bool Header;
    // Shared by all pages of one report, so generated cell names run on from page to page instead
    // of starting again at mv1.
    int& Counter;
    double U;              // units per mm
    // W is the sum of the printed columns in the model's own width units; the others are in layout
    // units. The ratio PrintW / W is what turns one into the other.
    double PageW = 0, PageH = 0, Left = 0, Top = 0, PrintW = 0, PrintH = 0, W = 0;
    bool LogoPlaced = false;

    TPageBuild(TzpReport& m, TzpReportPage& p, TLayoutPage& l, TProfile profile, bool header, int& counter)
        : M(m), P(p), L(l), Profile(profile), Header(header), Counter(counter),
          U(profile == TProfile::FreeReport ? kFrUnitsPerMm : kFrxUnitsPerMm) {}

    bool fr() const { return Profile == TProfile::FreeReport; }
    // On the first path page sizes and margins are whole units; on the second they keep their
    // fractions.
    double units(double mm) const { return fr() ? roundHalfEven(mm * U) : mm * U; }

    // Gives the column its share of the printable width: with W 1000 and PrintW 600, a column of
    // 250 becomes 150. On the first path each column is rounded by itself, so the columns together
    // may miss PrintW by a few units. Without printed columns W is 0 and the width is 0.
    double scaled(int column) const {
        if (W <= 0) return 0;
        const double w = P.ColWidth(column) / W * PrintW;
        return fr() ? std::round(w) : w;
    }
    // Scales a sum of widths in one go, so it is rounded once and not once per part.
    double scaledWidth(double modelWidth) const {
        if (W <= 0) return 0;
        const double w = modelWidth / W * PrintW;
        return fr() ? std::round(w) : w;
    }
    // Row heights stay as stored: units of the first path on both paths.
    double rowHeight(const TzpReportRow& row) const { return std::min<double>(row.Height, PrintH); }

    // Carries over all but the place: Rect is left to the caller, and so is a name when the cell
    // has none.
    TLayoutObject memoOf(const TzpReportMemoView& cell) {
        TLayoutObject o;
        o.Name = cell.Name;
        o.Style = CellStyle(cell);
        o.Flags = cell.Flags;
        o.StretchMax = cell.StretchMaxHeight;
        o.Html = cell.HtmlText;
        o.Text = ApplyPageOffset(cell.Memo.join(QStringLiteral("\r\n")), M.PageNumberOffset, Profile);
        o.UnitCondition = cell.UnitCondition;
        o.UnitVariable = cell.UnitVariable;
        o.MyCode = cell.MyCode;
        o.Tag = cell.Tag;
        o.DataField = cell.DataField;
        o.BandAlign = cell.BandAlign;
        // The second path keeps a cell script only as a before-print procedure.
        if (fr() || hasBeginEnd(cell.Script)) o.Script = cell.Script;
        // Only entries that are in force and have a condition go into the layout. Their font style
        // is stored in memo bits and has to be converted like the cell's own.
        for (const TfrHighlightAttr& h : cell.Highlights) {
            if (!h.Selected || h.Condition.trimmed().isEmpty()) continue;
            THighlight t;
            t.Condition = h.Condition;
            t.FontStyle = engineFontStyle(h.FontStyle);
            t.FontColor = h.FontColor;
            t.BackColor = h.BackColor;
            t.FormatStr = h.FormatStr;
            t.FrameBits = h.FrameTyp;
            t.Text = h.Text;
            t.Alignment = h.Alignment;
            o.Highlights.append(t);
        }
        // For these kinds the memo lines hold data, a Base64 picture or rich text source, so the
        // Text set above is cleared again to keep that source from being printed as text.
        if (cell.StyleKind == 2) {
            o.Kind = TObjectKind::Picture;
            o.Picture = decodePicture(cell.Memo);
            o.Text.clear();
        } else if (cell.StyleKind == 1) {
            o.Kind = TObjectKind::RichText;
            o.Runs = richRuns(cell.Memo.join(QStringLiteral("\r\n")));
            o.Text.clear();
        }
        return o;
    }

    // The footer cell is stretched over the whole printable width, whatever its own width, and
    // keeps its own height. PageFooterCell must exist whenever PageFooterFlag is set on the first
    // path.
    void placeFooter(TLayoutBand& band, double y) {
        TzpReportMemoView& cell = *M.PageFooterCell;
        TLayoutObject o = memoOf(cell);
        o.Name = o.Name.isEmpty() ? QStringLiteral("mvpagefooter") : o.Name;
        o.Rect = QRectF(Left, y, PrintW, cell.Height);
        band.Objects.push_back(std::move(o));
    }

    // Places the logo at page coordinates, whatever the place of the band that receives it. Its
    // measures are scaled by 1 on the first path and by about 1.05 on the second, so a width of
    // 100 becomes about 105 there.
    void placeLogo(TLayoutBand& band) {
        const QImage logo = decodePicture(QStringList(M.LogoPicture));
        // Logo measures are in the first path's units.
        const double k = U / kFrUnitsPerMm;
        TLayoutObject o;
        o.Name = QStringLiteral("mvlogopic");
        o.Kind = TObjectKind::Picture;
        o.Text = QStringLiteral("mvlogopic");
        o.Picture = logo;
        auto st = std::make_shared<TTextStyle>();
        st->FormatStr = QStringLiteral("mvlogopic");
        o.Style = st;
        const double w = M.LogoWidth * k, h = M.LogoHeight * k, dist = M.LogoDistance * k;
        // The right edge is that of the paper on the first path and that of the printable area on
        // the second.
        const double right = fr() ? PageW : Left + PrintW;
        // Position 4 measures the distance from the right edge: right 756, width 100 and distance
        // 20 put the left side at 636. Other positions count from the left edge of the paper.
        const double left = M.LogoPosition == 4 ? right - w - dist : dist;
        o.Rect = QRectF(left, M.LogoTop * k, w, h);
        band.Objects.push_back(std::move(o));
        LogoPlaced = true;
    }

    // Covers the whole paper, margins included, with equal tiles one unit apart.
    void frWatermark() {
        const TWaterContent& wc = M.Water;
        TLayoutBand band;
        band.Kind = bkOverlay;
        band.Name = QString::fromLatin1(kWatermarkBand);
        band.Top = 0;
        band.Height = PageH;
        band.PrintChildIfInvisible = true;
        // At least one column and row, so the divisions below never divide by zero. A page of 756
        // with 3 columns gives tiles of (756 - 3) / 3 = 251 that start at 1, 253 and 505; the last
        // ends at 756.
        const int cols = std::max(1, wc.Columns), rows = std::max(1, wc.Rows);
        const double w = std::round((PageW - cols) / cols), h = std::round((PageH - rows) / rows);
        auto st = std::make_shared<TTextStyle>();
        st->FontName = wc.FontName;
        st->FontSize = wc.FontSize;
        st->FontStyle = wc.FontStyle;
        st->FontColor = wc.FontColor;
        st->LineSpacing = 0;
        st->Alignment = (wc.Centred ? alCenter | alMiddle : alMiddle) |
                        ((wc.Direction == 0 || wc.Direction == 2) ? alVertical : 0);
        st->RotationMode = wc.Direction;
        st->ShiftX = wc.LeftShift;
        int n = 0;
        // Rows are added until one would start at or below the bottom of the page; the row count
        // just sets the height of a tile. A height of zero or less stops at once, since y might
        // then not move on.
        for (int r = 0; r < 10000; ++r) {
            const double y = 1 + r * (h + 1);
            if (y >= PageH || h <= 0) break;
            for (int c = 0; c < cols; ++c) {
                TLayoutObject o;
                o.Name = QStringLiteral("WaterView%1").arg(++n);
                o.Text = wc.Lines.join(QStringLiteral("\r\n"));
                o.Style = st;
                o.Flags = mfWordWrap;
                o.Rect = QRectF(1 + c * (w + 1), y, w, h);
                band.Objects.push_back(std::move(o));
            }
        }
        L.Bands.push_back(std::move(band));
    }

    // Tiles only the printable area, with a gap of 32 units after each tile. The direction becomes
    // an angle here, where the first path hands it on as a rotation mode.
    void frxWatermark() {
        const TWaterContent& wc = M.Water;
        constexpr double gap = 32;
        const int cols = std::max(1, wc.Columns), rows = std::max(1, wc.Rows);
        // With PrintW 700 and 2 columns a tile is (700 - 64) / 2 = 318 wide and the second starts
        // 350 after the first. Many columns can use up the width in gaps, which is why the loop
        // below also asks for w and h above 0.
        const double w = (PrintW - gap * cols) / cols, h = (PrintH - gap * rows) / rows;
        TLayoutBand band;
        band.Kind = bkOverlay;
        band.Name = QString::fromLatin1(kWatermarkBand);
        band.Top = Top;
        band.Height = PrintH;
        auto st = std::make_shared<TTextStyle>();
        st->FontName = wc.FontName;
        st->FontSize = wc.FontSize;
        st->FontStyle = wc.FontStyle;
        st->FontColor = wc.FontColor;
        st->Alignment = alCenter | alMiddle;
        // Direction 0 runs at 45 degrees and 2 at 90; others stay level.
        st->RotationDegrees = wc.Direction == 0 ? 45 : (wc.Direction == 2 ? 90 : 0);
        int n = 0;
        double x = wc.LeftShift, y = wc.TopShift;
        for (int guard = 0; guard < 10000 && y <= PrintH && h > 0 && w > 0; ++guard) {
            for (int c = 0; c < cols; ++c) {
                TLayoutObject o;
                o.Name = QStringLiteral("WaterView%1").arg(++n);
                o.Text = wc.Lines.join(QStringLiteral("\r\n"));
                o.Style = st;
                o.Flags = mfAutoWidth;
                o.Rect = QRectF(Left + x, Top + y, w, h);
                band.Objects.push_back(std::move(o));
                x += w + gap;
            }
            x = 0;
            y += h + gap;
        }
        L.Bands.push_back(std::move(band));
    }

    // The order matters: the page measures and W are needed to scale the columns, and the
    // blank-row fill may add rows and name bands, so it runs before the rows are walked. y is the
    // running top of the next row in page coordinates.
    void build() {
        L.Name = P.Name;
        L.PaperNumber = M.PaperNumber;
        L.PaperWidth = M.PaperWidth;
        L.PaperHeight = M.PaperHeight;
        L.Orientation = M.Orientation;
        L.Margins[0] = M.LeftMargin;
        L.Margins[1] = M.TopMargin;
        L.Margins[2] = M.RightMargin;
        L.Margins[3] = M.BottomMargin;
        // Orientation 1 swaps the sides for the calculation, while the output page keeps the paper
        // size as the model has it.
        const double pw = M.Orientation == 1 ? M.PaperHeight : M.PaperWidth;
        const double ph = M.Orientation == 1 ? M.PaperWidth : M.PaperHeight;
        PageW = units(pw);
        PageH = units(ph);
        Left = units(M.LeftMargin);
        Top = units(M.TopMargin);
        // Both margins are summed before rounding. Two margins of 10.2 mm are 36.72 units each:
        // together 73.44, rounded to 73, where rounding them singly would take 74.
        if (fr()) {
            PrintW = PageW - roundHalfEven(M.LeftMargin * U + M.RightMargin * U);
            PrintH = PageH - roundHalfEven(M.TopMargin * U + M.BottomMargin * U);
        } else {
            PrintW = PageW - (M.LeftMargin + M.RightMargin) * U;
            PrintH = PageH - (M.TopMargin + M.BottomMargin) * U;
        }
        // Columns that are not printed are left out of the sum, so the remaining ones spread over
        // the full printable width.
        W = 0;
        for (int c = 0; c < P.ColCount(); ++c)
            if (P.ColPrint(c)) W += P.ColWidth(c);
        P.UpdateCovered();
        // The result names a row that was switched on just for this build; it is put back at the
        // end of the method.
        const TBorrowedRow borrowed = ApplyBlankRowFill(P, M.FillPage, Profile);
        // Stays true as long as the page footer still has to be placed. On the second path no
        // footer cell is placed here.
        bool footer = fr() && M.PageFooterFlag;
        const double spacing = fr() ? 10 : 30;
        double y = Top;
        bool firstBand = true;

        for (int r = 0; r < P.RowCount(); ++r) {
            TzpReportRow& row = *P.Row(r);
            if (!row.Print) continue;
            // A header build folds row kinds together: 2 and 14 become 0, 3 becomes 1, and rows of
            // kind 15 are left out. The new kind is written into the model's row.
            if (Header) {
                int to = row.RowType;
                if (row.RowType == 2 || row.RowType == 14) to = 0;
                else if (row.RowType == 3) to = 1;
                else if (row.RowType == 15) continue;
                if (to != row.RowType) {
                    row.RowType = to;
                    // A changed row takes the band name of the first other row of its new kind, so
                    // the lookup below puts both into one band. If there is none, it keeps its own
                    // name.
                    for (int k = 0; k < P.RowCount(); ++k)
                        if (k != r && P.Row(k)->RowType == to) {
                            row.BandName = P.Row(k)->BandName;
                            break;
                        }
                }
            }
            // The band name decides: the first row with a name creates the band and later rows
            // with that name add to it. Kind, data set, flags and band script therefore come from
            // the first row alone.
            TLayoutBand* band = L.Band(row.BandName);
            const double h = rowHeight(row);
            if (band) {
                // The band may not grow beyond the printable height, though y moves on by the full
                // row height.
                if (row.Visible) {
                    band->Height = std::min(PrintH, band->Height + h);
                    y += h;
                }
            } else {
                TLayoutBand b;
                b.Kind = row.RowType;
                b.Name = row.BandName;
                // The gap stands between bands and not before the first, which starts at the top
                // margin.
                if (!firstBand) y += spacing;
                firstBand = false;
                b.Top = y;
                if (row.TakesSpace()) {
                    b.Height = h;
                    y += h;
                }
                // The same kinds that ApplyBlankRowFill takes as data rows; other bands get no
                // data set.
                if (b.Kind == 5 || b.Kind == 8 || b.Kind == 11) {
                    b.DataSet = fr() ? row.DataSet : TzpReport::FastReportDataSetName(row.DataSet);
                    b.PrintIfDetailEmpty = row.PrintIfDetailEmpty;
                }
                if (b.Kind == 16) b.Condition = row.GroupCondition;
                b.NewPagePerRow = row.NewPagePerRow;
                b.Stretched = row.Stretched;
                b.Script = row.Script;
                if (fr()) {
                    b.OnFirstPage = row.OnFirstPage;
                    b.OnLastPage = row.OnLastPage;
                    b.RepeatHeader = row.RepeatHeader;
                    // A hidden row with a condition becomes a band that decides at run time. Band
                    // b1 with condition x>0 gets the line "b1.visible:=not(x>0);", and Visible is
                    // left at its default instead of being copied as false.
                    if (!row.Visible && !row.HideCondition.trimmed().isEmpty()) {
                        b.Script << QStringLiteral("%1.visible:=not(%2);").arg(row.BandName, row.HideCondition);
                        b.HideCondition = row.HideCondition;
                    } else {
                        b.Visible = row.Visible;
                    }
                } else {
                    // On the second path a band script is kept only with its own begin and end
                    // lines. The blank-row script has them and so passes.
                    b.Visible = row.Visible;
                    if (!hasBeginEnd(row.Script)) b.Script.clear();
                }
                // The band is moved into the page, so the pointer has to be taken from there;
                // objects added to b after this would be lost.
                L.Bands.push_back(std::move(b));
                band = &L.Bands.back();
            }
            const bool space = row.TakesSpace();
            // y has already moved past a row that takes space, so its top lies one row height
            // back.
            const double top0 = space ? y - h : y;
            double x = Left;
            for (int c = 0; c < P.ColCount(); ++c) {
                TzpReportMemoView* cell = row.Cell(c);
                if (!cell) continue;
                // A cell that is not shown gives no object, but its column still takes room, so x
                // moves on to keep later cells in place.
                if (!cell->Shown) {
                    if (P.ColPrint(c)) x += scaled(c);
                    continue;
                }
                if (!P.ColPrint(c)) continue;
                const double own = scaled(c);
                double left = x;
                double width = own;
                // The offset widens the cell to the left while its right edge stays. A column of
                // 100 with an offset of 20, at half scale, has own 50 and width 60, so left moves
                // back by 10.
                if (cell->LeftOffset) {
                    width = scaledWidth(P.ColWidth(c) + cell->LeftOffset);
                    left -= width - own;
                }
                if (cell->RightOffset) width = scaledWidth(P.ColWidth(c) + cell->RightOffset);
                double top = top0;
                double height = space ? h : 0;
                // The room left down to the lower edge of the printable area, which lies at Top +
                // PrintH.
                const double limit = PrintH + Top - top;
                if (height > limit) height = limit;
                // Merged areas reach over printed neighbours only.
                for (int k = c - 1, n = 0; k >= 0 && n < cell->MergeExtents[0]; --k)
                    if (P.ColPrint(k)) {
                        const double w = scaled(k);
                        left -= w;
                        width += w;
                        ++n;
                    }
                // n counts printed columns only: an extent of 2 passes over a column that is not
                // printed and still takes in the next two that are.
                for (int k = c + 1, n = 0; k < P.ColCount() && n < cell->MergeExtents[1]; ++k)
                    if (P.ColPrint(k)) {
                        width += scaled(k);
                        ++n;
                    }
                // Rows are counted differently from columns: a row that is not printed uses up one
                // step of the extent but adds no height. Upward the top moves with the height;
                // downward only the height grows.
                for (int k = r - 1, n = 0; k >= 0 && n < cell->MergeExtents[2]; --k, ++n) {
                    const double rh = P.Row(k)->Print && P.Row(k)->TakesSpace() ? rowHeight(*P.Row(k)) : 0;
                    top -= rh;
                    height += rh;
                }
                for (int k = r + 1, n = 0; k < P.RowCount() && n < cell->MergeExtents[3]; ++k, ++n)
                    height += P.Row(k)->Print && P.Row(k)->TakesSpace() ? rowHeight(*P.Row(k)) : 0;
                TLayoutObject o = memoOf(*cell);
                // Unnamed cells, such as those of an added blank row, get mv1, mv2 and so on.
                if (o.Name.isEmpty()) o.Name = QStringLiteral("mv%1").arg(++Counter);
                o.Rect = QRectF(left, top, width, height);
                band->Objects.push_back(std::move(o));
                // Moves by the plain column width, not the merged one: the covered cells to the
                // right each add their own width when their turn comes.
                x += own;
                // The logo goes into the band of the first cell placed on the page, and once per
                // page.
                if (M.LogoFlag && !LogoPlaced && !M.LogoPicture.isEmpty()) placeLogo(*band);
            }
            // The footer cell is put under the first row of kind 3, whose band grows by the cell's
            // height. Clearing the flag keeps it from being placed again.
            if (footer && row.RowType == 3) {
                const double fh = M.PageFooterCell->Height;
                band->Height += fh;
                placeFooter(*band, y);
                y += fh;
                footer = false;
            }
        }
        // No row of kind 3 was met, so the footer gets a band of its own.
        if (footer) {
            y += spacing;
            TLayoutBand b;
            b.Kind = bkPageFooter;
            b.Name = QStringLiteral("ad");
            b.Top = y;
            b.Height = M.PageFooterCell->Height;
            placeFooter(b, y);
            L.Bands.push_back(std::move(b));
        }
        // Added after all other bands of the page, under the name by which BuildLayoutReport finds
        // it again.
        if (M.Water.Print) {
            if (fr()) frWatermark();
            else frxWatermark();
        }
        // The model is used again after this build, so the row that carried the fill script gets
        // back its own Print and Height. The script itself stays in the row.
        if (borrowed.Row >= 0 && borrowed.Row < P.RowCount()) {
            P.Row(borrowed.Row)->Print = borrowed.Print;
            P.Row(borrowed.Row)->Height = borrowed.Height;
        }
    }
};

}  // namespace

// Makes a new style object for each call, so changing one cell's style does not touch another's.
// An empty font name and a size of 0 or less are replaced by defaults, and the font style changes
// over to the page engine's bits.
TStylePtr CellStyle(const TzpReportMemoView& cell) {
    auto st = std::make_shared<TTextStyle>();
    st->FontName = cell.FontName.isEmpty() ? QStringLiteral("宋体") : cell.FontName;
    st->FontSize = cell.FontSize > 0 ? cell.FontSize : 9;
    st->FontStyle = engineFontStyle(cell.FontStyle);
    st->FontColor = cell.FontColor;
    st->Alignment = cell.Alignment;
    st->FrameBits = cell.FrameTyp;
    for (int i = 0; i < 4; ++i) st->SideWidths[i] = cell.SideWidths[i];
    st->FrameWidth = cell.FrameWidth;
    st->FrameColor = cell.FrameColor;
    st->FrameStyle = cell.FrameStyle;
    st->FillColor = cell.FillColor;
    st->Format = cell.Format;
    st->FormatStr = cell.FormatStr;
    st->LineSpacing = cell.LineSpacing;
    st->CharSpacing = cell.CharacterSpacing;
    st->GapX = cell.GapX;
    st->GapY = cell.GapY;
    st->RotationMode = cell.RotationMode;
    st->ShiftX = cell.TextShiftX;
    st->ShiftY = cell.TextShiftY;
    return st;
}

// Adds the offset to the page number and page total inside the text, so that the engine works out
// the sum when printing. With offset 5 "[PAGE#]" becomes "[[PAGE#]+5]" on the first path and
// "[<PAGE#>+5]" on the second. An offset of 0 or less changes nothing.
QString ApplyPageOffset(const QString& text, int offset, TProfile profile) {
    if (offset <= 0) return text;
    QString t = text;
    const QString n = QString::number(offset);
    if (profile == TProfile::FreeReport) {
        t.replace(QStringLiteral("[PAGE#]"), QStringLiteral("[[PAGE#]+%1]").arg(n));
        t.replace(QStringLiteral("[TOTALPAGES]"), QStringLiteral("[[TOTALPAGES]+%1]").arg(n));
    } else {
        t.replace(QStringLiteral("[PAGE#]"), QStringLiteral("[<PAGE#>+%1]").arg(n));
        // Searched without brackets, so a total inside a longer expression is caught too:
        // "[TOTALPAGES-1]" becomes "[<TOTALPAGES>+5-1]". Replaced text is not searched again, so
        // the name inside it does no harm.
        t.replace(QStringLiteral("TOTALPAGES"), QStringLiteral("<TOTALPAGES>+%1").arg(n));
    }
    return t;
}

// Prepares the page so that blank rows fill the rest of the paper: it finds or adds a row of kind
// 21 and gives the row after it a script that shows that band as long as there is room. The result
// holds the old Print and Height of a row switched on for this purpose; when none was, the caller
// has nothing to put back.
TBorrowedRow ApplyBlankRowFill(TzpReportPage& page, bool fill, TProfile profile) {
    TBorrowedRow borrowed;
    // Scripts from an earlier build with filling stay in the model, so they are removed here: from
    // the added footer rows and from the row after the last row of kind 21. Rows above that one
    // are not looked at.
    if (!fill) {
        for (int r = page.RowCount() - 1; r >= 0; --r) {
            TzpReportRow* row = page.Row(r);
            if (row->RowType == 3 && row->BandName == u"frpagefooter") row->Script.clear();
            if (row->RowType == 21) {
                if (r + 1 < page.RowCount()) page.Row(r + 1)->Script.clear();
                break;
            }
        }
        return borrowed;
    }
    // Searched from the bottom, so the fill follows the last data row or uses the last fill row
    // already there.
    int found = -1;
    for (int r = page.RowCount() - 1; r >= 0; --r) {
        const int t = page.Row(r)->RowType;
        if (t == 5 || t == 8 || t == 11 || t == 21) {
            found = r;
            break;
        }
    }
    if (found < 0) return borrowed;
    int fillRow = found;
    QString fillName;
    // A fill row that is already there, from the design or an earlier build, is used again, so
    // repeated builds do not pile up new ones. As the very first row it has no data above it and
    // nothing is filled.
    if (page.Row(found)->RowType == 21) {
        if (found == 0) return borrowed;
        fillName = page.Row(found)->BandName;
    } else {
        const TzpReportRow& data = *page.Row(found);
        if (found + 1 < page.RowCount()) page.InsertRow(found + 1);
        else page.AddRow();
        fillRow = found + 1;
        TzpReportRow& f = *page.Row(fillRow);
        f.RowType = 21;
        f.BandName = QStringLiteral("myh");
        f.Height = data.Height;
        // The blank row takes over the look and the merges of the data row, so its frames continue
        // the table. Texts, scripts and names are emptied; build() then gives the cells fresh
        // names, so none appears twice.
        for (int c = 0; c < f.CellCount() && c < data.CellCount(); ++c) {
            TzpReportMemoView& cell = *f.Cell(c);
            AssignCell(cell, *data.Cell(c));
            for (int s = 0; s < 4; ++s) cell.MergeExtents[s] = data.Cell(c)->MergeExtents[s];
            cell.Memo.clear();
            cell.Name.clear();
            cell.Script.clear();
        }
        fillName = QStringLiteral("myh");
        // The new row brought merges of its own, so the covered cells are worked out again.
        page.UpdateCovered();
    }
    QString expression;
    int scriptRow = -1;
    // With nothing below the fill row there is no row to carry the script, so a footer row of
    // height 0 is added. Its cells lose frame and text and draw nothing, and the loop needs room
    // for just one more blank row.
    if (fillRow == page.RowCount() - 1) {
        page.AddRow();
        scriptRow = page.RowCount() - 1;
        TzpReportRow& foot = *page.Row(scriptRow);
        foot.RowType = 3;
        foot.BandName = QStringLiteral("frpagefooter");
        foot.Height = 0;
        const TzpReportRow& f = *page.Row(fillRow);
        for (int c = 0; c < foot.CellCount() && c < f.CellCount(); ++c) {
            AssignCell(*foot.Cell(c), *f.Cell(c));
            foot.Cell(c)->FrameTyp = 0;
            foot.Cell(c)->Memo.clear();
        }
        expression = fillName + QStringLiteral(".height");
    } else {
        scriptRow = fillRow + 1;
        TzpReportRow& sr = *page.Row(scriptRow);
        // build() skips rows that are not printed, and the script would go with them. The row is
        // therefore switched on with height 0, so it takes no room, and its old values are handed
        // back to the caller.
        if (!sr.Print) {
            borrowed = {scriptRow, sr.Print, sr.Height};
            sr.Print = true;
            sr.Height = 0;
        }
        // All band names of the page are gathered first, so the generated names z0, z1 and so on
        // cannot meet one that stands further down.
        QSet<QString> used;
        for (int r = 0; r < page.RowCount(); ++r) used.insert(page.Row(r)->BandName);
        QStringList parts;
        // Adds up the fill row and the printed rows below it, up to the first row of kind 3, so
        // these still fit after the last blank row. With rows myh and b2 the script compares the
        // free space with "myh.height+b2.height". Rows without a name get one, as the expression
        // needs it.
        for (int r = fillRow; r < page.RowCount(); ++r) {
            TzpReportRow& row = *page.Row(r);
            if (row.RowType == 3) break;
            if (!row.Print) continue;
            if (row.BandName.isEmpty()) {
                for (int z = 0;; ++z) {
                    const QString name = QStringLiteral("z%1").arg(z);
                    if (!used.contains(name)) {
                        row.BandName = name;
                        used.insert(name);
                        break;
                    }
                }
            }
            parts << row.BandName + QStringLiteral(".height");
        }
        expression = parts.join(QLatin1Char('+'));
    }
    const bool frx = profile == TProfile::FastReport4;
    // Replaces whatever script the row had. "Begin" and "end;" stand on lines of their own because
    // hasBeginEnd looks for just that, and build() would drop the script on the second path
    // otherwise.
    page.Row(scriptRow)->Script = QStringList{
        QStringLiteral("//开始：填充空白行"), QStringLiteral("Begin"),
        (frx ? QStringLiteral("  while engine.freespace > ") : QStringLiteral("  while freespace > ")) + expression +
            QStringLiteral(" do "),
        (frx ? QStringLiteral("     engine.ShowBand(") : QStringLiteral("     ShowBand(")) + fillName + QStringLiteral(");"),
        QStringLiteral("end;"), QStringLiteral("//结束：填充空白行")};
    return borrowed;
}

// Goes by the band name alone, so a band of that name in a stored design is removed too. The
// remaining bands keep their order.
void RemoveWatermarkBands(TLayoutPage& page) {
    page.Bands.erase(std::remove_if(page.Bands.begin(), page.Bands.end(),
                                    [](const TLayoutBand& b) { return b.Name == QLatin1String(kWatermarkBand); }),
                     page.Bands.end());
}

// On the stored-layout route out is assigned only on success; on the other route it is reset at
// the start, so a failure there leaves it without pages. error may be null.
bool BuildLayoutReport(TzpReport& model, TLayoutReport& out, const TBuildOptions& options, QString* error) {
    const TProfile profile = model.FastReportEngine ? TProfile::FastReport4 : TProfile::FreeReport;
    if (model.FastReportEngine && model.AdvancedFormat) {
        // The layout is the one the layout designer stored; one of another program's kind
        // cannot be read here.
        TLayoutReport stored;
        if (!ReadLayoutXml(model.FastReportStream, stored)) {
            if (error) *error = QStringLiteral("高级格式的报表模板不能在此版本中生成报表。");
            return false;
        }
        // Profile, units, passes and title are set from here, whatever the stored layout says
        // about them.
        stored.Profile = TProfile::FastReport4;
        stored.UnitsPerMm = TLayoutReport::UnitsPerMmOf(stored.Profile);
        stored.TwoPasses = model.TwoPasses;
        stored.Title = options.Title;
        if (stored.Pages.empty()) {
            if (error) *error = QStringLiteral("报表没有要打印的页面。");
            return false;
        }
        // The watermark is the model's, as at every start of a document of that engine: the one
        // its own layout would carry, never one stored with the design.
        for (TLayoutPage& page : stored.Pages)
            RemoveWatermarkBands(page);
        if (model.Water.Print) {
            TLayoutReport own;
            // Switched off so that the inner call builds the model's own layout instead of coming
            // back to this branch, and switched on again right after. Its errors are not passed
            // on: if it fails, the stored layout goes out without a watermark.
            model.AdvancedFormat = false;
            const bool built = BuildLayoutReport(model, own, options, nullptr);
            model.AdvancedFormat = true;
            // When the stored layout has more pages than the model's own, the last own page serves
            // the rest: with 2 own and 3 stored pages the watermarks come from pages 0, 1 and 1.
            for (size_t p = 0; built && !own.Pages.empty() && p < stored.Pages.size(); ++p)
                for (const TLayoutBand& band : own.Pages[std::min(p, own.Pages.size() - 1)].Bands)
                    if (band.Name == QLatin1String(kWatermarkBand)) stored.Pages[p].Bands.push_back(band);
        }
        out = std::move(stored);
        return true;
    }
    out = TLayoutReport();
    out.Profile = profile;
    out.UnitsPerMm = TLayoutReport::UnitsPerMmOf(profile);
    out.TwoPasses = model.TwoPasses;
    out.Title = options.Title;
    if (profile == TProfile::FreeReport) {
        out.FootTextFlag = model.FootTextFlag;
        out.FootText = model.FootText;
    }
    // Both flags belong to the model and are put back after the pages are built, so a header build
    // leaves no trace in them.
    const bool savedHeader = model.BuildingHeader;
    const bool savedFooter = model.PageFooterFlag;
    model.BuildingHeader = options.Header;
    int counter = 0;
    for (int p = 0; p < model.PageCount(); ++p) {
        TzpReportPage& page = *model.Page(p);
        if (!page.PagePrint) continue;
        out.Pages.emplace_back();
        // The builder keeps a reference to the page just added. It is finished before the next
        // emplace_back, which may move the pages in memory.
        TPageBuild b(model, page, out.Pages.back(), profile, options.Header, counter);
        b.build();
        // Numbered by the place in the model, not in the output: if the second of three pages is
        // not printed, the names are page1 and page3.
        if (profile == TProfile::FastReport4) out.Pages.back().Name = QStringLiteral("page%1").arg(p + 1);
    }
    model.BuildingHeader = savedHeader;
    model.PageFooterFlag = savedFooter;
    if (out.Pages.empty()) {
        if (error) *error = QStringLiteral("报表没有要打印的页面。");
        return false;
    }
    return true;
}

}  // namespace qv::report
