/*
 * Writes cell matrices as an Excel XML spreadsheet, built in memory and saved in one step. A book
 * is opened, given its sheets and finished; the head, the style lines and the worksheet text grow
 * in separate members, because the styles stand before the worksheets in the document but are
 * complete only after the last sheet. The sheet writers share one scheme: walk the matrix rows,
 * close or break a worksheet where a page ends, and write an object at the first cell where it is
 * met, marking it Written in the matrix. They differ in sizes, number rules, row skipping and
 * style numbering. Finish joins the parts, encodes them and commits the file.
 */
#include "platform/report/excel/spreadsheet_ml.h"

#include "platform/rtl/grouped_numbers.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/sheet_names.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cmath>

namespace qv::rpt {

namespace {

// Indexed by the low two bits of Alignment, so the order is fixed: 0 is Left, 3 is Justify.
const char* const kHorizontal[4] = {"Left", "Right", "Center", "Justify"};

// Adds the quotes and nothing else; a text that may hold markup characters has to pass
// SpreadsheetMLEscape before it comes here.
QString q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
QString fixed2(double v) { return qv::rtl::FloatToStrFixed(v, 2); }

// A cell value as the first path takes it: 0x01 removed, one trailing CR LF cut.
QString cellValue(const TfrIEMObject& o) {
    // Just one CR LF pair goes: "a\r\n\r\n" keeps its first line break, and a lone trailing LF
    // stays.
    QString v = o.CellText();
    v.remove(QChar(0x01));
    if (v.endsWith(QLatin1String("\r\n"))) v.chop(2);
    return v;
}

// The middle bit is tested first and wins when both bits are set; with neither the text sits at
// the top.
QString vertical(int alignment) {
    if (alignment & alMiddle) return QStringLiteral("Center");
    if (alignment & alBottom) return QStringLiteral("Bottom");
    return QStringLiteral("Top");
}

struct TSideName {
    int bit;
    const char* name;
};
const TSideName kSides[6] = {{frLeft, "Left"}, {frRight, "Right"}, {frTop, "Top"},
                             {frBottom, "Bottom"}, {frDiagDown, "DiagonalLeft"}, {frDiagUp, "DiagonalRight"}};

// One Style element; `secondPath` spells the second path's attributes.
QStringList styleLines(const TfrIEMStyle& s, const QString& id, bool wrap, bool borders, bool secondPath) {
    // The caller chooses the id, and it must be the same "s" number that the cells write in
    // ss:StyleID, or Excel finds a reference to a style that does not exist.
    QStringList out;
    out << QStringLiteral("<Style ss:ID=%1>").arg(q(id));
    QString font = QStringLiteral("<Font ss:FontName=%1 ss:Size=%2 ss:Color=%3")
                       .arg(q(SpreadsheetMLEscape(s.FontName)), q(qv::rtl::FloatToStr(s.FontSize)),
                            q(SpreadsheetMLColor(s.FontColor)));
    if (s.FontStyle & 1) font += QStringLiteral(" ss:Bold=\"1\"");
    if (s.FontStyle & 2) font += QStringLiteral(" ss:Italic=\"1\"");
    if (s.FontStyle & 4) font += QStringLiteral(" ss:Underline=\"Single\"");
    if (secondPath && (s.FontStyle & 8)) font += QStringLiteral(" ss:StrikeThrough=\"1\"");
    out << font + QStringLiteral("/>");
    // A style without a fill still gets a solid interior, because SpreadsheetMLColor turns
    // kNoColor into white.
    out << QStringLiteral("<Interior ss:Color=%1 ss:Pattern=\"Solid\"/>").arg(q(SpreadsheetMLColor(s.FillColor)));
    QString align = QStringLiteral("<Alignment ss:Horizontal=%1 ss:Vertical=%2 ss:WrapText=%3")
                        .arg(q(QLatin1String(kHorizontal[s.Alignment & 3])), q(vertical(s.Alignment)),
                             q(QLatin1String(wrap ? "1" : "0")));
    if (secondPath) {
        // Angles from 1 to 90 go out as they are and 270 to 359 as negative ones, so 300 becomes
        // -60; other values write no rotation at all.
        if (s.Rotation >= 1 && s.Rotation <= 90) align += QStringLiteral(" ss:Rotate=\"%1\"").arg(s.Rotation);
        else if (s.Rotation >= 270 && s.Rotation <= 359)
            align += QStringLiteral(" ss:Rotate=\"%1\"").arg(s.Rotation - 360);
    }
    out << align + QStringLiteral("/>");
    // The first path tests six frame bits and the second four; a style with none of them gets no
    // Borders element.
    if (borders && (s.FrameBits & (secondPath ? 15 : 63))) {
        out << QStringLiteral("<Borders>");
        for (const TSideName& side : kSides) {
            if (!(s.FrameBits & side.bit)) continue;
            // Two weights are used: a frame wider than 1.0 becomes 3, and all others become 1.
            out << QStringLiteral("<Border ss:Position=%1 ss:LineStyle=\"Continuous\" ss:Weight=%2 ss:Color=%3/>")
                       .arg(q(QLatin1String(side.name)), q(QLatin1String(s.FrameWidth > 1.0 ? "3" : "1")),
                            q(SpreadsheetMLColor(s.FrameColor)));
        }
        out << QStringLiteral("</Borders>");
    }
    // The first path's Format is already a spreadsheet pattern and goes out as it is, while the
    // second path's display format is converted first. There "%2.2n" counts as no format, so such
    // cells keep the general one.
    if (!secondPath) {
        if (!s.Format.isEmpty())
            out << QStringLiteral("<NumberFormat ss:Format=%1/>").arg(q(SpreadsheetMLEscape(s.Format)));
    } else if (s.DisplayNumeric && !s.DisplayFormat.isEmpty() && s.DisplayFormat != QLatin1String("%2.2n")) {
        out << QStringLiteral("<NumberFormat ss:Format=%1/>")
                   .arg(q(SpreadsheetMLEscape(FastExcelNumberFormat(s.DisplayFormat))));
    }
    out << QStringLiteral("</Style>");
    return out;
}


}  // namespace

// Makes a text fit for both element content and quoted attributes. Line feeds and tabs become
// references because an XML reader turns raw ones inside an attribute into spaces.
QString SpreadsheetMLEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        // A CR LF pair becomes one line feed, so "a\r\nb" gives "a&#10;b", and the LF is skipped
        // to avoid a second one. A CR on its own is dropped.
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                out += QLatin1String("&#10;");
                ++i;
            }
            break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        default:
            // XML 1.0 holds no other control character, not even as a reference.
            if (c.unicode() >= 32 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) out += c;
        }
    }
    return out;
}

// The mask keeps 24 bits and the padding gives six digits in any case, so an RGB value of 255
// becomes "#0000ff" and not "#ff".
QString SpreadsheetMLColor(int32_t color) {
    if (color == kNoColor) return QStringLiteral("#ffffff");
    const uint32_t rgb = ColorToRgb(color) & 0xFFFFFF;
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

bool FreeExcelIsNumber(const QString& trimmed, QString* plain) {
    // A formatted figure ("120,070.66") is the number it shows: the grouping goes before
    // the rule, which then measures the digits.
    QString v;
    // The comparison with the trimmed form refuses a text that still has blanks around it once the
    // grouping is gone.
    if (!qv::rtl::UngroupNumberText(trimmed, &v) || v != v.trimmed()) return false;
    // Filled before the rules below are applied, so *plain may be set although the answer is
    // false; read it after true.
    if (plain) *plain = v;
    if (v == QLatin1String("1")) return true;
    double d = 0;
    // The value 1 is taken just in the spelling "1", accepted above; "1.00" or "01" parse to 1 as
    // well and stay text.
    if (!qv::rtl::TryStrToFloat(v, d) || d == 1) return false;
    const bool point = v.contains(QLatin1Char('.'));
    // Length decides, with the sign and the point counted: "123456789" is a number and
    // "1234567890" stays text, while "120,070.66" is measured as "120070.66", nine characters, and
    // passes.
    if ((!point && v.size() > 9) || (point && v.size() > 10)) return false;
    return true;
}

// Translates a percent format into a spreadsheet pattern by its last letter and the digits after
// the point: "%2.2f" gives "0.00", "%2.3n" gives "#,##0.000" and "%2.0n" gives "#,##0". An unknown
// letter falls back to "#,##0.00".
QString FastExcelNumberFormat(const QString& f) {
    if (!f.startsWith(QLatin1Char('%'))) return f;  // the engine's own patterns are already spreadsheet formats
    QString decimals;
    const qsizetype dot = f.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // Takes what lies between the point and the final letter: in "%2.2f" the point is at 2 and
        // the size is 5, so one character, "2". Text that is not a number reads as 0 and adds no
        // decimals; 30 is the most Excel accepts.
        const int n = f.mid(dot + 1, f.size() - dot - 2).toInt();
        if (n > 0) decimals = QLatin1Char('.') + QString(std::min(n, 30), QLatin1Char('0'));
    }
    const QChar last = f.isEmpty() ? QChar() : f.back().toLower();
    if (last == QLatin1Char('f')) return QStringLiteral("0") + decimals;
    if (last == QLatin1Char('g')) return QStringLiteral("0.##");
    if (last == QLatin1Char('m')) return QStringLiteral("#,##0.00");
    if (last == QLatin1Char('n')) return QStringLiteral("#,##0") + decimals;
    return QStringLiteral("#,##0.00");
}

// Strips commas, blanks and no-break spaces and keeps digits, minus and point, so "-1,234.50"
// gives "-1234.50". Another character ends the scan with false and leaves *number as it was. It
// checks characters, not their order.
bool FastExcelNumberText(const QString& text, QString* number) {
    QString out;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) out += c;
        else if (c != QLatin1Char(',') && c != QLatin1Char(' ') && c != QChar(0xA0)) return false;
    }
    *number = out;
    return true;
}

// Works on finished document text: markup characters are ASCII and pass unchanged, so values must
// be escaped before. The character 中 goes out as "&#20013;".
QByteArray EncodeGb2312WithReferences(const QString& text) {
    // Readers differ in whether they honour the declared "gb2312" (some decode every XML
    // spreadsheet as UTF-8 whatever it declares); ASCII bytes read the same under both, so
    // every other character goes out as its character reference.
    QByteArray out;
    out.reserve(text.size() + text.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        char32_t code = c.unicode();
        // A character above U+FFFF takes two QChars but must become one reference with its full
        // code, since XML does not allow references to the halves; the extra step skips the second
        // half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            code = 0xFFFD;  // a lone half of a pair is no character
        }
        out += "&#" + QByteArray::number(uint(code)) + ';';
    }
    return out;
}

TSpreadsheetMLBook::TSpreadsheetMLBook(const QString& path, TEncoding encoding) : path_(path), encoding_(encoding) {}
// A book dropped before Finish leaves an existing file at the path untouched. After Finish there
// is no file left to discard.
TSpreadsheetMLBook::~TSpreadsheetMLBook() { Discard(); }

// QSaveFile writes to a temporary file and replaces the target on commit, so opening does not yet
// touch an older workbook. On failure the pointer is reset, which keeps IsOpen truthful.
bool TSpreadsheetMLBook::Open(QString* error) {
    file_ = std::make_unique<QSaveFile>(path_);
    if (!file_->open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
        file_.reset();
        return false;
    }
    return true;
}

bool TSpreadsheetMLBook::IsOpen() const { return file_ != nullptr; }

// Can be called at any time, also twice or before Open, since an empty pointer is skipped.
void TSpreadsheetMLBook::Discard() {
    if (file_) file_->cancelWriting();
    file_.reset();
}

// The two paths declare different encodings: the first names gb2312, the second names none, which
// XML readers take as UTF-8.
QString TSpreadsheetMLBook::headText(const TExcelSource& s, bool secondPath, const QString& creator) const {
    QStringList l;
    if (secondPath) {
        l << QStringLiteral("<?xml version=\"1.0\"?>") << QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>")
          << QStringLiteral("<?fr-application created=%1?>").arg(q(SpreadsheetMLEscape(creator)));
    } else {
        l << QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>")
          << QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>");
    }
    // SpreadsheetML is the default namespace, so elements need no prefix; the ss: and x: prefixes
    // used by the sheet writers' attributes are declared here too.
    l << QStringLiteral("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"")
      << QStringLiteral(" xmlns:o=\"urn:schemas-microsoft-com:office:office\"")
      << QStringLiteral(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"")
      << QStringLiteral(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"")
      << QStringLiteral(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">")
      << QStringLiteral("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">")
      << QStringLiteral("<Title>%1</Title>").arg(SpreadsheetMLEscape(s.ReportName))
      << QStringLiteral("<Author>%1</Author>").arg(SpreadsheetMLEscape(s.Author));
    if (!secondPath)
        l << QStringLiteral("<Created>%1Z</Created>")
                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")));
    l << QStringLiteral("<Version>%1</Version>").arg(SpreadsheetMLEscape(s.Version))
      << QStringLiteral("</DocumentProperties>")
      << QStringLiteral("<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">")
      << QStringLiteral("<ProtectStructure>False</ProtectStructure>")
      << QStringLiteral("<ProtectWindows>False</ProtectWindows>") << QStringLiteral("</ExcelWorkbook>");
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

namespace {

// Walks the matrix rows for one writer: worksheets, page boundaries and row breaks.
struct TSheetRun {
    TSpreadsheetMLBook* book;
    QString* body;
    std::vector<int> breaks;
    int sheetFirstRow = 0;  // written rows before this worksheet
    void line(const QString& t) {
        *body += t;
        *body += QStringLiteral("\r\n");
    }
};

// Excel refuses a table with cells beyond the declared counts. The cell loops write ss:Index up to
// ColumnCount, and a worksheet has fewer rows than RowCount, so both numbers are upper bounds,
// also for a sheet that holds part of the matrix.
QString worksheetStart(const QString& name, const TfrIEMatrix& m) {
    return QStringLiteral("<Worksheet ss:Name=%1>\r\n<Table ss:ExpandedColumnCount=\"%2\" ss:ExpandedRowCount=\"%3\" "
                          "x:FullColumns=\"1\" x:FullRows=\"1\">\r\n")
        .arg(q(SpreadsheetMLEscape(name)))
        .arg(std::max(1, m.ColumnCount()))
        .arg(std::max(1, m.RowCount()));
}

// Each number counts the rows above the break within its own worksheet: 40 breaks between the 40th
// and the 41st row. No breaks, no element.
QString breaksText(const std::vector<int>& breaks) {
    if (breaks.empty()) return QString();
    QString t = QStringLiteral("<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n<RowBreaks>\r\n");
    for (int r : breaks) t += QStringLiteral("<RowBreak><Row>%1</Row></RowBreak>\r\n").arg(r);
    t += QStringLiteral("</RowBreaks>\r\n</PageBreaks>\r\n");
    return t;
}

}  // namespace

void TSpreadsheetMLBook::beginWorksheet(const QString& wanted, const TfrIEMatrix& m, const QString& columns) {
    // Names stay valid and distinct however the reports are called.
    const QString name = qv::workbook::ValidSheetName(wanted, sheetNames_);
    body_ += worksheetStart(name, m) + columns;
    sheetNames_ << name;
}

// Writes one matrix by the first path's rules. Rows in which no object begins are left out, so row
// numbers in breaks and merges count written rows, not matrix rows. The objects' Written flags
// must be unset on entry.
void TSpreadsheetMLBook::WriteFreeSheet(TfrIEMatrix& m, const TExcelSource& s, const TFreeExcelOptions& o,
                                        bool head) {
    // The head is made once per book, so the title and author come from the first sheet that asks
    // for it.
    if (head && !hasHead_) {
        head_ = headText(s, false, {});
        hasHead_ = true;
    }
    FeatureColumn = -1;
    // A sheet name the caller gives wins over the report's name (several reports of one
    // workbook are often called alike).
    const QString base = !o.ExcelSheetName.isEmpty() ? o.ExcelSheetName
                         : !s.ReportName.isEmpty() ? s.ReportName : QStringLiteral("sheet1");
    int widest = 0;
    const int feature = o.AutoFitFeature ? m.FeatureColumn(&widest) : -1;
    QString columns;
    for (int i = 1; i < m.ColumnCount(); ++i) {
        // At a scale of 1, edges 137.6 apart give 137.6 / 1.376 * 1.1 = 110 points.
        double width = (m.ColumnEdge(i) - m.ColumnEdge(i - 1)) * o.HorizontalScale / 1.376 * 1.1;
        if (i - 1 == feature) width = std::max(width, FeatureWidthPoints(widest));
        columns += QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"%1\"/>\r\n")
                       .arg(qv::rtl::FormatFloat(QStringLiteral("0.000"), width));
    }
    // Closes the open worksheet. It runs at a page split and once after the loop, so a cancelled
    // export still ends with complete elements.
    auto sheetEnd = [&](const std::vector<int>& breaks) {
        line(QStringLiteral("</Table>"));
        line(QStringLiteral("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
        line(QStringLiteral("<PageSetup>"));
        line(s.Landscape ? QStringLiteral("<Layout x:Orientation=\"Landscape\" x:CenterHorizontal=\"1\"/>")
                         : QStringLiteral("<Layout x:CenterHorizontal=\"1\"/>"));
        // Millimetres times units per millimetre, at 96 units to the inch, give inches: 10 mm at
        // 3.78 units is 37.8 / 96 = 0.39. The margins are stored as left, top, right, bottom.
        auto margin = [&](int i) { return q(fixed2(s.MarginsMm[i] * s.UnitsPerMm / 96.0)); };
        line(QStringLiteral("<PageMargins x:Bottom=%1 x:Left=%2 x:Right=%3 x:Top=%4/>")
                 .arg(margin(3), margin(0), margin(2), margin(1)));
        line(QStringLiteral("</PageSetup>"));
        line(QStringLiteral("<FitToPage/>"));
        line(QStringLiteral("<Print>"));
        // Zero leaves the number of pages in height open, so the sheet is fitted to the page width
        // alone.
        line(QStringLiteral("<FitHeight>0</FitHeight>"));
        line(QStringLiteral("<PaperSizeIndex>%1</PaperSizeIndex>").arg(s.PaperNumber));
        line(QStringLiteral("</Print>"));
        line(QStringLiteral("</WorksheetOptions>"));
        if (o.PageBreaks) body_ += breaksText(breaks);
        line(QStringLiteral("</Worksheet>"));
    };
    beginWorksheet(base, m, columns);
    std::vector<int> breaks;
    int skipped = 0, sheetStart = 0, nextPage = 0, boundaries = 0;
    TExcelProgressRun progress(o.Progress, m.PageCount(), QString::fromUtf8(kExcelProgressMessage));
    for (int y = 0; y + 1 < m.RowCount() && !progress.Cancelled(); ++y) {
        bool begins = false;
        // Objects met in earlier rows are Written already, so one that is not must start in this
        // row. A row with just the lower parts of spans, or with nothing, is skipped.
        for (int x = 0; x < m.ColumnCount() && !begins; ++x) {
            const TfrIEMObject* obj = m.ObjectAt(x, y);
            begins = obj && !obj->Written;
        }
        if (!begins) {
            ++skipped;
            continue;
        }
        const QString rowOpen = QStringLiteral("<Row ss:Height=\"%1\">")
                                    .arg(qv::rtl::FloatToStrG((m.RowEdge(y + 1) - m.RowEdge(y)) / 1.31, 15));
        // Rows written before this one: at y = 12 with 3 skipped it is 9. Breaks and the start of
        // a worksheet are kept in this count.
        const int written = y - skipped;
        bool rowOpened = false;
        // Skipped rows never get here, so a page end that falls among them is handled at the next
        // written row, and the break lands where the new page's content starts.
        while (nextPage < m.PageCount() && m.PageEnd(nextPage) <= m.RowEdge(y)) {
            ++nextPage;
            if (!progress.Step()) break;
            // The 500th page end closes the worksheet in place of a break; the next one is named
            // after its first page, as in base_501, and break numbers start again from it.
            if ((boundaries + 1) % 500 == 0) {
                sheetEnd(breaks);
                breaks.clear();
                const QString name = base + QStringLiteral("_") + QString::number(boundaries + 2);
                beginWorksheet(name, m, columns);
                sheetStart = written;
            } else if (written > sheetStart) {
                breaks.push_back(written - sheetStart);
            }
            ++boundaries;
        }
        // The cancel is checked before the Row element is opened, so no half row is left in the
        // text.
        if (progress.Cancelled()) break;
        line(rowOpen);
        rowOpened = true;
        for (int x = 0; x < m.ColumnCount(); ++x) {
            const int index = m.CellAt(x, y);
            TfrIEMObject* obj = m.ObjectByIndex(index);
            if (!obj) {
                // ss:Index is 1-based. Because it stands on all cells, the ones left out below,
                // covered by a span or holding a picture, do not shift their neighbours.
                body_ += QStringLiteral("<Cell ss:Index=\"%1\"/>").arg(x + 1);
                continue;
            }
            if (obj->Written) continue;
            obj->Written = true;
            if (!obj->IsText) continue;  // pictures write nothing here
            const TfrIEMSpan sp = m.ObjectSpan(index);
            QString cellTag = QStringLiteral("<Cell ss:Index=\"%1\"").arg(x + 1);
            // The attribute counts the additional columns, so an object three columns wide writes
            // 2.
            if (sp.Dx >= 2) cellTag += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(sp.Dx - 1);
            if (sp.Dy >= 2 && !obj->IsRich) {
                // The merge counts only the rows that are written.
                int down = 0;
                // A row below counts when an object starts in it, the same condition that gets a
                // row written. With Dy 4 and new objects in two of the three lower rows, MergeDown
                // is 2; taking Dy - 1 would merge over rows of the next objects.
                for (int yy = y + 1; yy < y + sp.Dy; ++yy) {
                    bool any = false;
                    for (int xx = 0; xx < m.ColumnCount() && !any; ++xx) {
                        const int i2 = m.CellAt(xx, yy);
                        const TfrIEMObject* o2 = m.ObjectByIndex(i2);
                        any = o2 && !o2->Written && m.ObjectSpan(i2).Y == yy;
                    }
                    if (any) ++down;
                }
                if (down > 0) cellTag += QStringLiteral(" ss:MergeDown=\"%1\"").arg(down);
            }
            if (o.HighQuality) cellTag += QStringLiteral(" ss:StyleID=\"s%1\"").arg(obj->StyleIndex);
            const QString value = cellValue(*obj);
            const QString trimmed = value.trimmed();
            const TfrIEMStyle* st = m.StyleByIndex(obj->StyleIndex);
            QString plain;
            // Both the numeric flag and the text rule must agree. A number goes out without its
            // grouping; a text goes out untrimmed, since the trimmed form serves the test alone.
            const bool number = ((st && st->Numeric) || obj->Numeric) && FreeExcelIsNumber(trimmed, &plain);
            body_ += cellTag + QStringLiteral("><Data ss:Type=\"%1\">%2</Data></Cell>")
                                   .arg(QLatin1String(number ? "Number" : "String"),
                                        SpreadsheetMLEscape(number ? plain : value));
            // The first match in reading order stays, as a zero-based column; -1 remains when no
            // source text holds the marker.
            if (FeatureColumn < 0 && obj->Source.contains(QStringLiteral("[项目特征]"))) FeatureColumn = x;
        }
        if (rowOpened) line(QStringLiteral("</Row>"));
    }
    sheetEnd(breaks);
    if (o.HighQuality) {
        // The matrix of a later sheet holds the styles of the earlier ones first.
        styleLines_.clear();
        for (int i = 0; i < m.StyleCount(); ++i)
            styleLines_ << styleLines(*m.StyleByIndex(i), QStringLiteral("s%1").arg(i), o.CellsWrapWords,
                                      o.CellsBorders, false);
    }
}

namespace {

// A cell of the second path: Number when the display format is numeric and the text looks
// numeric, else String.
QString fastCell(const TfrIEMObject& obj, const TfrIEMStyle* st, bool& isNumber) {
    QString v = obj.CellText();
    v.remove(QChar(0x01));
    if (v.endsWith(QLatin1String("\r\n"))) v.chop(2);
    QString number;
    isNumber = st && st->DisplayNumeric && FastExcelNumberText(v, &number);
    if (isNumber) return number.trimmed();
    return SpreadsheetMLEscape(v.trimmed());
}

}  // namespace

// Writes one matrix by the second path's rules. Unlike WriteFreeSheet it writes all rows up to the
// end or a cancel, so matrix row numbers serve directly for breaks and merges.
void TSpreadsheetMLBook::WriteFastSheet(TfrIEMatrix& m, const TExcelSource& s, const TFastExcelOptions& o,
                                        bool head) {
    if (head && !hasHead_) {
        head_ = headText(s, true, QStringLiteral("FastReport"));
        hasHead_ = true;
    }
    FeatureColumn = -1;
    // Style ids run on through the book. If the first matrix has 12 styles, s0 to s11, the next
    // one starts at s12 and cannot redefine them.
    const int offset = SheetStylesCount;
    for (int i = 0; i < m.StyleCount(); ++i)
        styleLines_ << styleLines(*m.StyleByIndex(i), QStringLiteral("s%1").arg(i + offset), m.StyleByIndex(i)->WordWrap,
                                  true, true);
    const QString base = o.ExcelSheetName.isEmpty() ? QStringLiteral("sheet1") : o.ExcelSheetName;
    int widest = 0;
    const int feature = o.AutoFitFeature ? m.FeatureColumn(&widest) : -1;
    QString columns;
    for (int i = 1; i < m.ColumnCount(); ++i) {
        // Edges 160 apart give 100 points; the feature column may be raised above that but is not
        // narrowed.
        double width = (m.ColumnEdge(i) - m.ColumnEdge(i - 1)) / 1.6;
        if (i - 1 == feature) width = std::max(width, FeatureWidthPoints(widest));
        columns += QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"%1\"/>\r\n").arg(fixed2(width));
    }
    auto sheetEnd = [&](const std::vector<int>& breaks, bool split) {
        line(QStringLiteral("</Table>"));
        line(QStringLiteral("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
        line(QStringLiteral("<PageSetup>"));
        line(s.Landscape ? QStringLiteral("<Layout x:Orientation=\"Landscape\"/>") : QStringLiteral("<Layout/>"));
        auto margin = [&](int i) { return q(fixed2(s.MarginsMm[i] * 2.6 / 26.6)); };
        line(QStringLiteral("<PageMargins x:Bottom=%1 x:Left=%2 x:Right=%3 x:Top=%4/>")
                 .arg(margin(3), margin(0), margin(2), margin(1)));
        line(QStringLiteral("</PageSetup>"));
        // True for a worksheet closed at the 500-page limit; the last one is closed without the
        // fit-to-page settings.
        if (split) {
            line(QStringLiteral("<FitToPage/>"));
            line(QStringLiteral("<Print>"));
            line(QStringLiteral("<FitHeight>0</FitHeight>"));
            line(QStringLiteral("</Print>"));
        }
        line(QStringLiteral("</WorksheetOptions>"));
        if (o.PageBreaks) body_ += breaksText(breaks);
        line(QStringLiteral("</Worksheet>"));
    };
    beginWorksheet(base, m, columns);
    std::vector<int> breaks;
    int sheetStart = 0, nextPage = 0, boundaries = 0;
    TExcelProgressRun progress(o.Progress, m.PageCount(), QString::fromUtf8(kExcelProgressMessage));
    for (int y = 0; y + 1 < m.RowCount(); ++y) {
        while (nextPage < m.PageCount() && m.PageEnd(nextPage) <= m.RowEdge(y)) {
            ++nextPage;
            if (!progress.Step()) break;
            if ((boundaries + 1) % 500 == 0) {
                sheetEnd(breaks, true);
                breaks.clear();
                const QString name = base + QStringLiteral("_") + QString::number(boundaries + 2);
                beginWorksheet(name, m, columns);
                sheetStart = y;
            } else if (y > sheetStart) {
                // A page end at the very first row of a worksheet adds no break, since there is no
                // row above it.
                breaks.push_back(y - sheetStart);
            }
            ++boundaries;
        }
        if (progress.Cancelled()) break;
        line(QStringLiteral("<Row ss:Height=\"%1\">").arg(fixed2((m.RowEdge(y + 1) - m.RowEdge(y)) / 1.376)));
        for (int x = 0; x < m.ColumnCount(); ++x) {
            const int index = m.CellAt(x, y);
            TfrIEMObject* obj = m.ObjectByIndex(index);
            if (!obj) {
                body_ += QStringLiteral("<Cell ss:Index=\"%1\"/>").arg(x + 1);
                continue;
            }
            if (obj->Written) continue;
            obj->Written = true;
            if (!obj->IsText) continue;
            const TfrIEMSpan sp = m.ObjectSpan(index);
            QString tag = QStringLiteral("<Cell ss:Index=\"%1\"").arg(x + 1);
            if (sp.Dx >= 2) tag += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(sp.Dx - 1);
            // No row is left out on this path, so the span height less one is the right count as
            // it stands.
            if (sp.Dy >= 2) tag += QStringLiteral(" ss:MergeDown=\"%1\"").arg(sp.Dy - 1);
            if (o.ExportStyles) tag += QStringLiteral(" ss:StyleID=\"s%1\"").arg(obj->StyleIndex + offset);
            bool number = false;
            const QString value = fastCell(*obj, m.StyleByIndex(obj->StyleIndex), number);
            body_ += tag + QStringLiteral("><Data ss:Type=\"%1\">%2</Data></Cell>")
                               .arg(QLatin1String(number ? "Number" : "String"), value);
            if (FeatureColumn < 0 && obj->Source.contains(QStringLiteral("[项目特征]"))) FeatureColumn = x;
        }
        line(QStringLiteral("</Row>"));
    }
    sheetEnd(breaks, false);
    // Moves the numbering past this matrix's styles for the next call; the cells above used the
    // offset taken at the start.
    SheetStylesCount += m.StyleCount();
}

// Writes a whole book from one matrix: it sets the head anew and numbers the styles from s0, so it
// is not meant to be mixed with the other sheet writers. Worksheets are split by row count or page
// name here, and no progress is stepped.
void TSpreadsheetMLBook::WriteXmlExport(TfrIEMatrix& m, const TExcelSource& s, const TFastExcelOptions& o) {
    head_ = headText(s, true, o.Creator);
    hasHead_ = true;
    if (o.ExportStyles)
        for (int i = 0; i < m.StyleCount(); ++i)
            styleLines_ << styleLines(*m.StyleByIndex(i), QStringLiteral("s%1").arg(i), m.StyleByIndex(i)->WordWrap,
                                      true, true);
    QString columns;
    for (int i = 1; i < m.ColumnCount(); ++i)
        columns += QStringLiteral("<Column ss:Width=\"%1\"/>\r\n").arg(fixed2((m.ColumnEdge(i) - m.ColumnEdge(i - 1)) / 1.6));
    auto sheetEnd = [&](const std::vector<int>& breaks) {
        line(QStringLiteral("</Table>"));
        line(QStringLiteral("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
        line(QStringLiteral("<PageSetup>"));
        line(s.Landscape ? QStringLiteral("<Layout x:Orientation=\"Landscape\"/>") : QStringLiteral("<Layout/>"));
        // The margins are in millimetres and the attribute is in inches: 25.4 gives 1.00.
        auto margin = [&](int i) { return q(fixed2(s.MarginsMm[i] / 25.4)); };
        line(QStringLiteral("<PageMargins x:Bottom=%1 x:Left=%2 x:Right=%3 x:Top=%4/>")
                 .arg(margin(3), margin(0), margin(2), margin(1)));
        line(QStringLiteral("</PageSetup>"));
        line(QStringLiteral("</WorksheetOptions>"));
        if (o.PageBreaks) body_ += breaksText(breaks);
        line(QStringLiteral("</Worksheet>"));
    };
    // A page number outside the list gives an empty name, which the callers replace with an
    // UnnamedPage one.
    auto pageName = [&](int page) { return page >= 0 && page < s.PageNames.size() ? s.PageNames[page] : QString(); };
    auto begin = [&](const QString& name) {
        beginWorksheet(name, m, columns);
    };
    const QString first = pageName(0);
    begin(first.isEmpty() ? QStringLiteral("UnnamedPage_0") : first);
    std::vector<int> breaks;
    int sheetStart = 0, nextPage = 0, boundaries = 0;
    // RowCount counts edges, so there is one row fewer.
    const int rows = m.RowCount() - 1;
    for (int y = 0; y < rows; ++y) {
        bool boundary = false;
        // Several pages may end at the same edge. All are counted, but the flag makes them one
        // break.
        while (nextPage < m.PageCount() && m.PageEnd(nextPage) <= m.RowEdge(y)) {
            ++nextPage;
            ++boundaries;
            boundary = true;
        }
        // After a split sheetStart equals y, so the page start that caused the new worksheet does
        // not also add a break.
        if (boundary && y > sheetStart) breaks.push_back(y - sheetStart);
        line(QStringLiteral("<Row ss:Height=\"%1\">").arg(fixed2((m.RowEdge(y + 1) - m.RowEdge(y)) / 1.376)));
        for (int x = 0; x < m.ColumnCount(); ++x) {
            const int index = m.CellAt(x, y);
            TfrIEMObject* obj = m.ObjectByIndex(index);
            if (!obj) {
                body_ += QStringLiteral("<Cell ss:Index=\"%1\"/>").arg(x + 1);
                continue;
            }
            if (obj->Written) continue;
            obj->Written = true;
            if (!obj->IsText) continue;
            const TfrIEMSpan sp = m.ObjectSpan(index);
            QString tag = QStringLiteral("<Cell ss:Index=\"%1\"").arg(x + 1);
            if (sp.Dx >= 2) tag += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(sp.Dx - 1);
            if (sp.Dy >= 2) tag += QStringLiteral(" ss:MergeDown=\"%1\"").arg(sp.Dy - 1);
            if (o.ExportStyles) tag += QStringLiteral(" ss:StyleID=\"s%1\"").arg(obj->StyleIndex);
            bool number = false;
            const QString value = fastCell(*obj, m.StyleByIndex(obj->StyleIndex), number);
            body_ += tag + QStringLiteral("><Data ss:Type=\"%1\">%2</Data></Cell>")
                               .arg(QLatin1String(number ? "Number" : "String"), value);
        }
        line(QStringLiteral("</Row>"));
        // Stops before the split test, which would otherwise open a worksheet with no rows after
        // the last one.
        if (y + 1 >= rows) break;
        // A new worksheet after this row?
        bool split = false;
        QString name;
        // Looks one row ahead without moving nextPage: the page ends at the lower edge of the row
        // just written. The loop above counts it when the next row starts.
        const bool nextIsBoundary = nextPage < m.PageCount() && m.PageEnd(nextPage) <= m.RowEdge(y + 1);
        // With RowsCount 100 and a sheet starting at row 0 this holds at y = 99, after 100 rows.
        // The name can repeat between page ends; beginWorksheet makes it distinct.
        if (o.Split == TSplitToSheet::ssRowsCount && o.RowsCount > 0 && y + 1 - sheetStart >= o.RowsCount) {
            split = true;
            name = QStringLiteral("UnnamedPage_%1").arg(boundaries);
        } else if (nextIsBoundary && (o.Split == TSplitToSheet::ssRPages || o.Split == TSplitToSheet::ssPrintOnPrev)) {
            // nextPage is the page that is just ending, zero-based: when page 0 ends, np is 1.
            const int np = nextPage + 1;  // the page that starts below
            const bool other = pageName(np) != pageName(np - 1);
            const bool prev = np < int(s.PrintOnPrevious.size()) && s.PrintOnPrevious[size_t(np)];
            // ssRPages splits where the page name changes. The other mode also needs that change,
            // but stays on the sheet when the new page is marked to print on the previous one.
            split = o.Split == TSplitToSheet::ssRPages ? other : (other && np > 0 && !prev);
            name = pageName(np).isEmpty() ? QStringLiteral("UnnamedPage_%1").arg(boundaries + 1) : pageName(np);
        }
        if (split) {
            sheetEnd(breaks);
            breaks.clear();
            begin(name);
            // The next row is the first of the new worksheet, so later breaks and the row limit
            // count from it.
            sheetStart = y + 1;
        }
    }
    sheetEnd(breaks);
}

bool TSpreadsheetMLBook::Finish(QString* error) {
    if (!file_) {
        if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
        return false;
    }
    // A book without sheets has no head yet; the encoding then tells which declaration matches the
    // bytes written below.
    if (!hasHead_) head_ = headText({}, encoding_ == TEncoding::Utf8, QStringLiteral("FastReport"));
    // A workbook needs a worksheet to open.
    if (sheetNames_.isEmpty())
        body_ += QStringLiteral("<Worksheet ss:Name=\"sheet1\">\r\n<Table/>\r\n</Worksheet>\r\n");
    // The format wants Styles ahead of the worksheets, which is why the parts are joined here and
    // not written as they arise.
    QString all = head_;
    if (!styleLines_.isEmpty())
        all += QStringLiteral("<Styles>\r\n") + styleLines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n</Styles>\r\n");
    all += body_;
    all += QStringLiteral("</Workbook>\r\n");
    const QByteArray bytes = encoding_ == TEncoding::Gb2312 ? EncodeGb2312WithReferences(all) : all.toUtf8();
    // A short write skips the commit, and commit reports earlier write errors as well. In both
    // cases the file at the path keeps its former content.
    const bool ok = file_->write(bytes) == bytes.size() && file_->commit();
    // The error text belongs to the file object, so it is read before the reset below.
    if (!ok && error) *error = QStringLiteral("写入文件 %1 失败：%2").arg(QDir::toNativeSeparators(path_), file_->errorString());
    file_.reset();
    head_.clear();
    body_.clear();
    styleLines_.clear();
    hasHead_ = false;
    sheetNames_.clear();
    return ok;
}

}  // namespace qv::rpt
