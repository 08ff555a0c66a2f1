/*
 * Turns a filled cell matrix into worksheets of an xlsx writer that the caller passes in. The
 * matrix is walked once from top to bottom: page ends are passed first, which may open a further
 * worksheet or add a row break, then the row height is set, then the objects that start in the row
 * are written. An object that spans several cells is met several times, so its Written flag, kept
 * in the matrix, marks the first meeting. The flags are set here and not cleared, so the matrix
 * must arrive with them unset.
 */
#include "platform/report/excel/matrix_xlsx.h"

#include "platform/rtl/grouped_numbers.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_writer.h"

#include <QBuffer>
#include <QHash>
#include <cmath>

namespace qv::rpt {

using qv::workbook::TCellFormat;

// The letters are base 26 without a zero digit, hence c - 1 in both steps: for 28, 27 % 26 = 1
// gives B, then 27 / 26 = 1 gives A, so "AB".
QString ExcelCellName(int column, int row) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

namespace {

quint32 rgbOf(int32_t color) { return ColorToRgb(color) & 0xFFFFFF; }

// Without Styles the format still wraps, since cell texts keep their line feeds and Excel shows
// those as separate lines in wrapped cells.
TCellFormat formatOf(const TfrIEMStyle& s, const TXlsxOptions& o) {
    TCellFormat f;
    f.wrap = true;
    if (!o.Styles) return f;
    f.fontName = s.FontName;
    f.fontSize = s.FontSize;
    f.bold = s.FontStyle & 1;
    f.italic = s.FontStyle & 2;
    f.underline = s.FontStyle & 4;
    f.strikeout = o.SecondPath && (s.FontStyle & 8);
    f.fontColor = rgbOf(s.FontColor);
    // On the second path white counts as no fill; a solid white fill would cover the sheet's
    // gridlines.
    if (s.FillColor != kNoColor && !(o.SecondPath && rgbOf(s.FillColor) == 0xFFFFFF)) f.fillColor = rgbOf(s.FillColor);
    using qv::workbook::HAlign;
    using qv::workbook::VAlign;
    const HAlign h[4] = {HAlign::Left, HAlign::Right, HAlign::Center, HAlign::Justify};
    f.hAlign = h[s.Alignment & 3];
    f.vAlign = (s.Alignment & alMiddle) ? VAlign::Center : (s.Alignment & alBottom) ? VAlign::Bottom : VAlign::Top;
    if (o.SecondPath) {
        // Spreadsheet rotation runs from -90 to 90, so 315 becomes -45; angles from 91 to 269
        // leave the text unrotated.
        if (s.Rotation >= 1 && s.Rotation <= 90) f.rotation = s.Rotation;
        else if (s.Rotation >= 270 && s.Rotation <= 359) f.rotation = s.Rotation - 360;
    }
    const qv::workbook::TBorder line{s.FrameWidth > 1.0 ? qv::workbook::BorderStyle::Medium : qv::workbook::BorderStyle::Thin,
                                     rgbOf(s.FrameColor)};
    if (s.FrameBits & frLeft) f.left = line;
    if (s.FrameBits & frTop) f.top = line;
    if (s.FrameBits & frRight) f.right = line;
    if (s.FrameBits & frBottom) f.bottom = line;
    return f;
}

}  // namespace

QStringList WriteMatrixXlsx(qv::workbook::TWorkbookWriter& w, TfrIEMatrix& m, const TExcelSource& s,
                            const TXlsxOptions& o) {
    QStringList names;
    const QString base = o.SheetName.isEmpty() ? QStringLiteral("sheet1") : o.SheetName;
    qv::workbook::TPageSetup setup;
    setup.landscape = s.Landscape;
    setup.paper = s.PaperNumber;
    setup.marginLeft = s.MarginsMm[0] / 25.4;
    setup.marginTop = s.MarginsMm[1] / 25.4;
    setup.marginRight = s.MarginsMm[2] / 25.4;
    setup.marginBottom = s.MarginsMm[3] / 25.4;
    setup.centerHorizontally = true;

    int widest = 0;
    // -1 matches no column below, so nothing is widened while the option is off.
    const int feature = o.AutoFitFeature ? m.FeatureColumn(&widest) : -1;
    int sheet = -1, sheetStart = 0;
    std::vector<int> breaks;
    auto beginSheet = [&](const QString& name) {
        sheet = w.AddSheet(name);
        names << w.SheetName(sheet);
        w.SetPageSetup(sheet, setup);
        for (int c = 1; c < m.ColumnCount(); ++c) {
            const double px = m.ColumnEdge(c) - m.ColumnEdge(c - 1);
            double width = px / 8.0;
            // A widest value of 50 asks for 52, capped at 255, Excel's largest column width; a
            // column that is already wider keeps its width.
            if (c - 1 == feature) width = std::max(width, std::min(255.0, widest + 2.0));
            w.SetColumnWidth(sheet, c - 1, c - 1, width);
        }
    };
    auto endSheet = [&] {
        if (o.PageBreaks && !breaks.empty()) w.SetRowBreaks(sheet, breaks);
        breaks.clear();
    };
    beginSheet(base);
    QHash<int, TCellFormat> formats;
    auto formatFor = [&](int style) -> const TCellFormat& {
        auto it = formats.find(style);
        if (it == formats.end()) {
            const TfrIEMStyle* st = m.StyleByIndex(style);
            it = formats.insert(style, st ? formatOf(*st, o) : TCellFormat{});
        }
        return *it;
    };
    int nextPage = 0, boundaries = 0;
    TExcelProgressRun progress(o.Progress, m.PageCount(), QString::fromUtf8(kExcelProgressMessage));
    for (int y = 0; y + 1 < m.RowCount(); ++y) {
        // A page whose end lies at or above this row's top edge has been passed. The test comes
        // before the row is written, so a break or a new worksheet falls above it.
        while (nextPage < m.PageCount() && m.PageEnd(nextPage) <= m.RowEdge(y)) {
            ++nextPage;
            if (!progress.Step()) break;
            if ((boundaries + 1) % 500 == 0) {
                endSheet();
                // At the 500th page end boundaries is 499, so the new sheet is named base_501,
                // after the page it starts with.
                beginSheet(base + QStringLiteral("_") + QString::number(boundaries + 2));
                sheetStart = y;
            } else if (y > sheetStart) {
                breaks.push_back(y - sheetStart);
            }
            ++boundaries;
        }
        if (progress.Cancelled()) break;
        const int row = y - sheetStart;
        const double gap = m.RowEdge(y + 1) - m.RowEdge(y);
        bool any = false;
        for (int x = 0; x < m.ColumnCount() && !any; ++x) any = m.CellAt(x, y) >= 0;
        // A gap of 20 gives 15.25 here, rounded to quarter points. The first path stops at 409,
        // Excel's row limit, and gives 0 to a row that no object touches.
        if (o.SecondPath) w.SetRowHeight(sheet, row, std::round(gap / 1.315 * 4) / 4);
        else w.SetRowHeight(sheet, row, any ? std::min(409.0, gap / 1.31) : 0);
        for (int x = 0; x < m.ColumnCount(); ++x) {
            const int index = m.CellAt(x, y);
            TfrIEMObject* obj = m.ObjectByIndex(index);
            if (!obj || obj->Written) continue;
            obj->Written = true;
            const TfrIEMSpan sp = m.ObjectSpan(index);
            const TfrIEMStyle* st = m.StyleByIndex(obj->StyleIndex);
            // A copy, because the value rules below set the prefix and number format for this
            // cell, and the cached format is shared by the whole style.
            TCellFormat f = formatFor(obj->StyleIndex);
            // A fragment continuing on a later worksheet cannot merge back over the split.
            const qv::workbook::TRange range{row, x, row + sp.Dy - 1, x + sp.Dx - 1};
            const bool merged = o.MergeCells && (sp.Dx > 1 || sp.Dy > 1);
            if (!obj->IsText) {
                if (merged) w.MergeRange(sheet, range, QString(), f);
                if (o.Pictures && !obj->Picture.isNull()) {
                    QByteArray png;
                    QBuffer buf(&png);
                    buf.open(QIODevice::WriteOnly);
                    obj->Picture.save(&buf, "PNG");
                    // Sized to its pixels / 1.38 points, one point in from the cell's corner.
                    const double scale = (96.0 / 72.0) / 1.38;
                    // With this scale 138 pixels become 133.3, which at 96 pixels per inch is 100
                    // points.
                    w.InsertPicture(sheet, row, x, png, 1, 1, scale, scale);
                }
                continue;
            }
            QString v = obj->IsRich ? obj->Lines.join(QLatin1Char('\n')) : obj->Lines.join(QLatin1Char('\n'));
            if (o.SecondPath) v = obj->CellText();
            v.remove(QLatin1Char('\r')).remove(QChar(0x01));
            while (v.endsWith(QLatin1Char('\n'))) v.chop(1);
            bool number = false;
            double d = 0;
            if (o.SecondPath) {
                if (o.TruncateLongTexts && v.size() > 900) v = v.left(900);
                if (o.AsText || (st && !st->DisplayNumeric)) {
                    f.textPrefix = true;
                } else if (st && st->DisplayNumeric && !v.isEmpty()) {
                    QString n;
                    // The character test turns "1,234.50" into "1234.50" but would also pass
                    // "1-2", so the parse has the last word.
                    if (FastExcelNumberText(v, &n) && qv::rtl::TryStrToFloat(n, d)) number = true;
                    if (!st->DisplayFormat.isEmpty() && st->DisplayFormat != QLatin1String("%2.2n"))
                        f.numberFormat = FastExcelNumberFormat(st->DisplayFormat);
                }
            } else {
                // What is not numeric stays text even when it reads as a number.
                const bool numeric = obj->Numeric || (st && st->Numeric);
                if (!numeric) f.textPrefix = true;
                else number = qv::rtl::TryStrToFloatGrouped(v, d);  // a formatted figure too
                if (st && st->Numeric && !st->Format.isEmpty()) f.numberFormat = st->Format;
            }
            // A number is merged with empty text first and then written into the top left cell of
            // the range, which keeps it numeric.
            if (merged) w.MergeRange(sheet, range, number ? QString() : v, f);
            if (number) w.WriteNumber(sheet, row, x, d, f);
            else if (!merged) w.WriteText(sheet, row, x, v, f);
            // The other cells of a bordered span carry the frame too.
            if (!merged && (sp.Dx > 1 || sp.Dy > 1))
                for (int yy = 0; yy < sp.Dy; ++yy)
                    for (int xx = 0; xx < sp.Dx; ++xx)
                        if (xx || yy) w.WriteBlank(sheet, row + yy, x + xx, f);
        }
    }
    endSheet();
    return names;
}

}  // namespace qv::rpt
