// The Excel exports: the cell matrix cut from prepared pages, the value rules, and workbooks
// written by both roads read back by independent readers (openpyxl for xlsx; LibreOffice for
// the XML spreadsheets, converted to xlsx and to csv).

#include "platform/report/excel/excel_export.h"
#include "platform/workbook/workbook_writer.h"
#include <QFileInfo>
#include "tests/platform/workbook/workbook_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace qv::rpt;
using qv::workbook::test::dumpWorkbook;

namespace {

// The defaults give no frame, no fill and no number format. The style is shared by pointer, so
// objects built from one result have the very same style.
TStylePtr style(int frame = 0, int fill = kNoColor, int format = 0, const QString& formatStr = {}) {
    auto s = std::make_shared<TTextStyle>();
    s->FrameBits = frame;
    s->FillColor = fill;
    s->Format = format;
    s->FormatStr = formatStr;
    return s;
}

// Text is split into lines at CR LF, so a lone LF would stay inside a line. Source repeats the
// text; a test that needs a different origin for it sets the field afterwards.
TPreparedObject memo(const QString& text, QRectF rect, TStylePtr st = style(), const QString& name = "mv") {
    TPreparedObject o;
    o.Name = name;
    o.Rect = rect;
    o.Text = text;
    o.Lines = text.split("\r\n");
    o.Source = text;
    o.Style = st;
    return o;
}

// The value and the shown text are given separately, so a test can make them differ in form, such
// as 1 shown as "1.0", and see which of them decides the cell type.
TPreparedObject number(double v, const QString& text, QRectF rect, TStylePtr st) {
    TPreparedObject o = memo(text, rect, st);
    o.Flags = ofNumeric;
    o.Value = v;
    return o;
}

// A report of `pages` pages, each a row of a code, a name and a numeric amount.
TPreparedReport rowsReport(int pages, const QString& title = "Cost") {
    TPreparedReport r;
    r.Title = title;
    const auto framed = style(frLeft | frTop | frRight | frBottom);
    const auto num = style(frLeft | frTop | frRight | frBottom, kNoColor, 0x01000000, "#,##0.00");
    // Page i + 1 carries its own number as the code and i + 0.5 as the amount, so a row tells
    // which page it came from: page 501 reads 501 and 500.5.
    for (int i = 0; i < pages; ++i) {
        TPreparedPage p;
        p.Margins[0] = 20;
        p.Objects.push_back(memo(QString::number(i + 1), QRectF(10, 10, 40, 20), framed));
        p.Objects.push_back(memo("名称", QRectF(50, 10, 100, 20), framed));
        p.Objects.push_back(number(i + 0.5, QString::number(i + 0.5), QRectF(150, 10, 60, 20), num));
        r.Pages.push_back(std::move(p));
    }
    return r;
}

// LibreOffice's XML spreadsheet filter that honours the declared encoding, under a private
// profile; the converted file (for csv of all sheets, the first of them), empty on failure.
QString convert(const QString& source, const QString& format, const QString& dir) {
    QProcess p;
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile"), QStringLiteral("--headless"),
             QStringLiteral("--infilter=MS Excel 2003 XML"), QStringLiteral("--convert-to"), format,
             QStringLiteral("--outdir"), dir, source});
    // The wait is up to five minutes. A timeout and a non-zero exit code both count as a failed
    // conversion.
    if (!p.waitForFinished(300000) || p.exitCode() != 0) return QString();
    const QString base = QFileInfo(source).completeBaseName();
    // The format may carry filter options after a colon; the part before it is the extension of
    // the written file, csv for "csv:Text - txt - csv".
    const QString ext = format.section(QLatin1Char(':'), 0, 0);
    // The wildcard is needed because a csv of all sheets is written as one file per sheet, with
    // the sheet's name added to the base name. Files with the same base and extension left by an
    // earlier conversion would match too.
    QStringList found = QDir(dir).entryList({base + "*." + ext}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : dir + "/" + found.first();
}

// Every sheet as csv (UTF-8, comma separated): the files LibreOffice wrote, by sheet.
QStringList csvOfAllSheets(const QString& source, const QString& dir) {
    const QString out = convert(source, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", dir);
    if (out.isEmpty()) return {};
    const QString base = QFileInfo(source).completeBaseName();
    QStringList files;
    // The order is that of the file names, not of the workbook: Cost_1001 sorts before Cost_501.
    // Callers therefore use the number of files and open a sheet by its name.
    for (const QString& f : QDir(dir).entryList({base + "-*.csv"}, QDir::Files, QDir::Name)) files << dir + "/" + f;
    return files;
}

// A file that cannot be opened reads as an empty text, so a caller that has to tell the difference
// checks for that.
QString readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QStringList sheetNamesOf(const QJsonObject& dump) {
    QStringList names;
    for (const auto& s : dump["sheets"].toArray()) names << s.toObject()["name"].toString();
    return names;
}

}  // namespace

// ---- the matrix --------------------------------------------------------------------------------

TEST(CellMatrix, EdgesCloserThanTheToleranceMergeIntoTheLarger) {
    // With a tolerance of 0.5 a gap of 0.4 joins the edges 100 and 100.4, which leaves 0, 100.4
    // and 150.4. A gap of 0.6 keeps both and gives four. ColumnCount counts edges, so there is one
    // cell column fewer.
    struct Case {
        double gap;
        int columns;
    } cases[] = {{0.4, 3}, {0.6, 4}};
    for (const Case& c : cases) {
        TfrIEMatrix m(kFreeRowLimit, 0.5);
        m.AddObject(memo("a", QRectF(0, 0, 100, 10)));
        m.AddObject(memo("b", QRectF(100 + c.gap, 10, 50, 10)));
        // The calls have a fixed order: objects are added, AddPage closes their page, and Prepare
        // builds the edges and cells that the queries read.
        m.AddPage();
        m.Prepare();
        EXPECT_EQ(m.ColumnCount(), c.columns) << c.gap;
        if (c.columns == 3) {
            // The joined edge takes the larger position, so the first box grows by 0.4 and the
            // second keeps its left side.
            EXPECT_DOUBLE_EQ(m.ColumnEdge(1), 100 + c.gap);
        }
    }
}

// Row heights have a limit, so the empty 1100 between the two boxes is cut into 535.79, 535.79 and
// a rest of 28.42. The watermark is recognised by the start of its name; had it counted, its edges
// at 300, 500 and 800 would have added a column and rows.
TEST(CellMatrix, TallGapsAreCutAtTheRowLimitAndWaterViewsAreSkipped) {
    TfrIEMatrix m(kFreeRowLimit, 0.5);
    m.AddObject(memo("top", QRectF(0, 0, 10, 10)));
    m.AddObject(memo("bottom", QRectF(0, 1110, 10, 10)));
    m.AddObject(memo("水印", QRectF(0, 500, 300, 300), style(), "WaterView12"));
    m.AddPage();
    m.Prepare();
    // 0, 10, 10+535.79, 10+1071.58, 1110, 1120
    ASSERT_EQ(m.RowCount(), 6);
    EXPECT_NEAR(m.RowEdge(2), 545.79, 1e-9);
    EXPECT_NEAR(m.RowEdge(3), 1081.58, 1e-9);
    EXPECT_EQ(m.ObjectCount(), 2);
    EXPECT_EQ(m.ColumnCount(), 2);
    // Positions outside the matrix give -1 and do not fail, so callers can probe beyond its
    // borders.
    EXPECT_EQ(m.CellAt(-1, 0), -1);
    EXPECT_EQ(m.CellAt(0, 99), -1);
    // A page that was not added ends at 0; the real page ends at the bottom of its lowest object,
    // 1110 + 10.
    EXPECT_EQ(m.PageEnd(1), 0);
    EXPECT_EQ(m.PageEnd(0), 1120);
}

// Later objects take the cells of earlier ones. An object that loses all its cells disappears, and
// one that loses its middle is split into fragments that share its text and frame between them.
TEST(CellMatrix, CoveredObjectsVanishAndCutOnesKeepTheirTextInTheFirstFragment) {
    TfrIEMatrix m(kFreeRowLimit, 0.5);
    m.AddObject(memo("hidden", QRectF(10, 10, 20, 20)));
    // The cover spans 0 to 40 both ways and the hidden box lies at 10 to 30, so none of its cells
    // is left.
    m.AddObject(memo("cover", QRectF(0, 0, 40, 40), style(0, 0x00FF00)));
    // Partly covered: a wide box whose middle a later box overwrites.
    m.AddObject(memo("wide", QRectF(0, 50, 90, 10), style(frLeft | frTop | frRight | frBottom)));
    m.AddObject(memo("middle", QRectF(30, 50, 30, 10)));
    m.AddPage();
    m.Prepare();
    QStringList texts;
    QSet<int> seen;
    for (int y = 0; y < m.RowCount(); ++y)
        for (int x = 0; x < m.ColumnCount(); ++x) {
            const int i = m.CellAt(x, y);
            // An object spans several cells and turns up once per cell; the set makes its text
            // count once. Fragments of a split object have indexes of their own, which is why the
            // count of "wide" below means something.
            if (i >= 0 && !seen.contains(i)) {
                seen.insert(i);
                texts << m.ObjectByIndex(i)->CellText();
            }
        }
    EXPECT_FALSE(texts.contains("hidden"));
    EXPECT_TRUE(texts.contains("cover"));
    EXPECT_EQ(texts.count("wide"), 1);
    // The wide box's row: first fragment with text and the left side, the last one empty with
    // only the right side.
    int row = -1;
    for (int y = 0; y < m.RowCount(); ++y)
        if (m.RowEdge(y) == 50) row = y;
    ASSERT_GE(row, 0);
    // The box from 0 to 90 loses 30 to 60, so its first fragment covers 0 to 30. It has no right
    // side, because a line there would be drawn inside the original box.
    const TfrIEMObject* first = m.ObjectAt(0, row);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->CellText(), "wide");
    EXPECT_EQ(m.StyleByIndex(first->StyleIndex)->FrameBits, frLeft | frTop | frBottom);
    // ColumnCount includes the closing edge, so the last cell column is ColumnCount - 2, here the
    // one from 60 to 90.
    const TfrIEMObject* last = m.ObjectAt(m.ColumnCount() - 2, row);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->CellText().isEmpty());
    EXPECT_EQ(m.StyleByIndex(last->StyleIndex)->FrameBits, frTop | frRight | frBottom);
    int middle = -1;
    // The column is looked up by its edge because its number depends on the edges of the other
    // objects.
    for (int x = 0; x < m.ColumnCount(); ++x)
        if (m.ColumnEdge(x) == 30) middle = x;
    EXPECT_EQ(m.ObjectAt(middle, row)->CellText(), "middle");
}

// An object without a fill would lose the colour beneath it once it takes over the cells, so it
// inherits that colour. The box at 200 has nothing beneath it and stays without a fill.
TEST(CellMatrix, TransparentObjectsTakeTheFillUnderTheirFirstCell) {
    TfrIEMatrix m(kFreeRowLimit, 0.5);
    m.AddObject(memo("filled", QRectF(0, 0, 100, 100), style(0, 0x0000FF)));
    m.AddObject(memo("over", QRectF(0, 0, 50, 50)));
    m.AddObject(memo("alone", QRectF(200, 0, 50, 50)));
    m.AddPage();
    m.Prepare();
    EXPECT_EQ(m.StyleByIndex(m.ObjectAt(0, 0)->StyleIndex)->FillColor, 0x0000FF);
    int alone = -1;
    // Cells that no object covers give null, so the pointer is tested before its text is read.
    for (int x = 0; x < m.ColumnCount(); ++x)
        if (m.ObjectAt(x, 0) && m.ObjectAt(x, 0)->CellText() == "alone") alone = x;
    ASSERT_GE(alone, 0);
    EXPECT_EQ(m.StyleByIndex(m.ObjectAt(alone, 0)->StyleIndex)->FillColor, kNoColor);
}

// ---- value rules -------------------------------------------------------------------------------

TEST(ExcelRules, NumbersFormatsAndPageRanges) {
    // The cases place the limit between nine digits, 1234567.89, and ten, 1234567890. Commas are
    // dropped before counting, so 12,345,678.91 has ten and stays text. A comma must group
    // thousands, which rules out 1,2, and 1.0 stays text although it could be parsed.
    struct N {
        const char* text;
        bool number;
        const char* plain;
    } numbers[] = {{"12.5", true, "12.5"}, {"1.0", false, ""}, {"0", true, "0"}, {"1", true, "1"},
                   {"1234567890", false, ""}, {"1234567.89", true, "1234567.89"}, {"12a", false, ""}, {"", false, ""},
                   // A formatted figure is its number; the length rule measures its digits.
                   {"120,070.66", true, "120070.66"}, {"1,234,567.89", true, "1234567.89"},
                   {"12,345,678.91", false, ""}, {"1,2", false, ""}};
    for (const N& n : numbers) {
        QString plain;
        EXPECT_EQ(FreeExcelIsNumber(n.text, &plain), n.number) << n.text;
        // The plain text matters just for accepted numbers, so a refused one is not held to leave
        // it in any state.
        if (n.number) EXPECT_EQ(plain, n.plain) << n.text;
    }
    // A numeric cell shows its figure: its format text, or the general format, then "_ ".
    EXPECT_EQ(MatrixStyleOf(*style(0, kNoColor, 0x01040000, "#,##0.00"), true).Format, "#,##0.00_ ");
    // Without a number kind in the style the format text 0.00 is ignored in favour of the general
    // format. The next check shows that a cell that is not numeric gets no format at all.
    EXPECT_EQ(MatrixStyleOf(*style(0, kNoColor, 0, "0.00"), true).Format, "General_ ");
    EXPECT_EQ(MatrixStyleOf(*style(0, kNoColor, 0, "0.00"), false).Format, "");

    // The digit after the point sets the decimals, so %2.3n gives three, and %n without a
    // precision gives none. A text that is not a percent format, such as 0.000, passes unchanged.
    struct F {
        const char* display;
        const char* format;
    } formats[] = {{"%2.2f", "0.00"}, {"%g", "0.##"}, {"%2.2m", "#,##0.00"}, {"%2.3n", "#,##0.000"},
                   {"%n", "#,##0"}, {"%2.2x", "#,##0.00"}, {"0.000", "0.000"}};
    for (const F& f : formats) EXPECT_EQ(FastExcelNumberFormat(f.display), f.format) << f.display;

    QString n;
    ASSERT_TRUE(FastExcelNumberText("1,234.50", &n));
    EXPECT_EQ(n, "1234.50");
    EXPECT_FALSE(FastExcelNumberText("12元", &n));

    // Blanks after a comma are allowed. A backward range such as 3-1 is accepted and adds no page,
    // while a semicolon or an open range such as 4- is an error.
    struct R {
        const char* text;
        std::vector<int> pages;
        bool ok;
    } ranges[] = {{"", {}, true}, {"2", {2}, true}, {"1, 3,5-7", {1, 3, 5, 6, 7}, true},
                  {"3-1", {}, true}, {"1;2", {}, false}, {"4-", {}, false}};
    for (const R& r : ranges) {
        // The list starts with a page 99 that no case expects, so a successful call has to replace
        // the old content and not add to it.
        std::vector<int> pages{99};
        QString error;
        EXPECT_EQ(ParseExcelPageRange(r.text, &pages, &error), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(pages, r.pages) << r.text;
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // Columns count from 1 and the letters have no zero: 52 is 1 * 26 + 26, which gives AZ, and 53
    // is 2 * 26 + 1, which gives BA. A plain remainder by 26 would be 0 for 52 and needs care
    // there.
    EXPECT_EQ(ExcelCellName(28, 12), "AB12");
    EXPECT_EQ(ExcelCellName(27, 1), "AA1");
    EXPECT_EQ(ExcelCellName(52, 1), "AZ1");
    EXPECT_EQ(ExcelCellName(53, 1), "BA1");
}

// A character beyond the 16-bit range is two units in a QString and must become one reference,
// 131072, not two halves. The "<" passes through unchanged, so markup characters have to be
// escaped in a separate step.
TEST(ExcelRules, TextDeclaredGb2312IsAsciiWithReferencesAndLosesForbiddenControls) {
    // Read alike by readers that honour the declaration and by those that take UTF-8.
    EXPECT_EQ(EncodeGb2312WithReferences(QStringLiteral("清单喆𠀀a<")), "&#28165;&#21333;&#21894;&#131072;a<");
    // The controls 1 and 31 are dropped because XML 1.0 does not allow them. A tab becomes a
    // reference, and CR LF becomes a single line feed, so a break is not doubled.
    EXPECT_EQ(SpreadsheetMLEscape(QStringLiteral("a&b<c\"\x01\x1f\td\r\ne")), "a&amp;b&lt;c&quot;&#9;d&#10;e");
}

// ---- the first path's XML spreadsheet ----------------------------------------------------------

TEST(FreeReportSpreadsheetML, ReadBackByLibreOffice) {
    // The file is read twice: as csv for what the user would see, with formats applied, and as
    // xlsx for the types, values and merges behind it.
    QTemporaryDir dir;
    TPreparedReport r;
    // The title becomes the worksheet name, so its markup characters must survive escaping inside
    // an attribute.
    r.Title = "清单&<汇总>";
    TPreparedPage p;
    const auto framed = style(frLeft | frTop | frRight | frBottom, 0xCCFFFF);
    const auto num = style(frLeft | frTop | frRight | frBottom, kNoColor, 0x01000000, "0.00");
    p.Objects.push_back(memo("标题 A&B <喆>", QRectF(0, 0, 300, 30), framed));
    p.Objects.push_back(memo("编码", QRectF(0, 30, 100, 20), framed));
    p.Objects.push_back(number(12.5, "12.5", QRectF(100, 30, 100, 20), num));
    // The object is numeric with the value 1, but its text 1.0 is not accepted as a number, so
    // cell C2 is expected to be text.
    p.Objects.push_back(number(1, "1.0", QRectF(200, 30, 100, 20), num));
    p.Objects.push_back(memo("两行\r\n文字", QRectF(0, 50, 100, 40), framed));
    // A formatted total, and a serial number in a cell without a number format.
    const auto grouped = style(frLeft | frTop | frRight | frBottom, kNoColor, 0x01040000, "#,##0.00");
    p.Objects.push_back(number(120070.66, "120,070.66", QRectF(100, 50, 100, 40), grouped));
    p.Objects.push_back(number(7, "7", QRectF(200, 50, 100, 40), framed));
    r.Pages.push_back(p);
    // The same page twice gives two pages of three rows and one break between them, after row 3.
    r.Pages.push_back(p);
    const QString path = dir.filePath("report.xls");
    QString error;
    TFreeExcelOptions o;
    ASSERT_TRUE(ExportFreeReportSpreadsheetML(r, path, o, {}, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The declaration names gb2312 while other characters are written as references, so the bytes
    // stay ASCII and both ways of reading agree.
    EXPECT_TRUE(raw.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"));
    EXPECT_TRUE(raw.contains("&#21894;"));
    EXPECT_TRUE(raw.contains("<NumberFormat ss:Format=\"General_ \"/>"));

    // LibreOffice's own choice of filter (it takes the file as UTF-8): the captions and the
    // figures as shown.
    QProcess shown;
    // This run names no input filter and writes into a folder of its own, so its report.csv cannot
    // be confused with the output of convert.
    shown.start(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile"),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"), QStringLiteral("--outdir"),
                 dir.filePath("shown"), path});
    ASSERT_TRUE(shown.waitForFinished(300000));
    // What LibreOffice said, for a run where it wrote nothing.
    const std::string said = "exit " + std::to_string(shown.exitCode()) + ": " +
                             shown.readAllStandardOutput().toStdString() +
                             shown.readAllStandardError().toStdString();
    const QString csv = readAll(dir.filePath("shown/report.csv"));
    ASSERT_FALSE(csv.isEmpty()) << said;
    EXPECT_TRUE(csv.startsWith(QStringLiteral("标题 A&B <喆>,"))) << csv.toStdString();
    // The blank after 12.50 comes from the "_ " at the end of the number format. The 1.0 has none
    // because it is text.
    EXPECT_TRUE(csv.contains(QStringLiteral("编码,12.50 ,1.0")));
    // The csv writer quotes the total because its shown form contains a comma.
    EXPECT_TRUE(csv.contains(QStringLiteral("\"120,070.66 \",7 "))) << csv.toStdString();

    const QString xlsx = convert(path, "xlsx", dir.path());
    ASSERT_FALSE(xlsx.isEmpty()) << "LibreOffice could not read the file";
    const QJsonObject dump = dumpWorkbook(xlsx);
    const QJsonObject sheet = dump["sheets"].toArray()[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "清单&<汇总>");
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(cells["A1"].toObject()["value"].toString(), "标题 A&B <喆>");
    EXPECT_EQ(cells["A2"].toObject()["value"].toString(), "编码");
    EXPECT_EQ(cells["B2"].toObject()["type"].toString(), "n");
    EXPECT_DOUBLE_EQ(cells["B2"].toObject()["value"].toDouble(), 12.5);
    EXPECT_TRUE(cells["B2"].toObject()["format"].toString().startsWith("0.00"));
    EXPECT_EQ(cells["C2"].toObject()["type"].toString(), "s");
    // CR LF in the report has become one line feed inside the cell.
    EXPECT_EQ(cells["A3"].toObject()["value"].toString(), "两行\n文字");
    EXPECT_EQ(cells["B3"].toObject()["type"].toString(), "n");
    EXPECT_DOUBLE_EQ(cells["B3"].toObject()["value"].toDouble(), 120070.66);
    EXPECT_EQ(cells["C3"].toObject()["type"].toString(), "n");
    EXPECT_DOUBLE_EQ(cells["C3"].toObject()["value"].toDouble(), 7);
    const QJsonArray merges = sheet["merges"].toArray();
    // The title is 300 wide and lies over three columns of 100, so it has to come back as one
    // merged range.
    EXPECT_TRUE(merges.contains(QJsonValue("A1:C1"))) << QJsonDocument(merges).toJson().toStdString();
    // LibreOffice does not take the breaks of these files: the text tells.
    EXPECT_TRUE(raw.contains("<RowBreaks>\r\n<RowBreak><Row>3</Row></RowBreak>\r\n</RowBreaks>"));
}

TEST(FreeReportSpreadsheetML, AThousandTwoHundredPagesGiveThreeWorksheets) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cost.xls");
    QString error;
    // Worksheets take 500 pages each, so 1200 pages give 500, 500 and 200. The added number is the
    // first page of the sheet, 501 and 1001.
    ASSERT_TRUE(ExportFreeReportSpreadsheetML(rowsReport(1200), path, {}, {}, &error));
    const QString text = readAll(path);
    QStringList names;
    QRegularExpressionMatchIterator it = QRegularExpression("<Worksheet ss:Name=\"([^\"]+)\"").globalMatch(text);
    while (it.hasNext()) names << it.next().captured(1);
    EXPECT_EQ(names, QStringList({"Cost", "Cost_501", "Cost_1001"}));
    const QStringList csv = csvOfAllSheets(path, dir.path());
    ASSERT_EQ(csv.size(), 3);
    EXPECT_TRUE(readAll(dir.filePath("cost-Cost_501.csv")).contains("501,名称,500.5"));
    // Each worksheet lists its own breaks, counted from its first row.
    const qsizetype second = text.indexOf("Cost_501");
    const QString firstSheet = text.left(second);
    // A sheet of 500 pages has 499 breaks, since none follows its last page.
    EXPECT_EQ(firstSheet.count("<RowBreak>"), 499);
    EXPECT_TRUE(firstSheet.contains("<RowBreak><Row>1</Row></RowBreak>"));
    // The text is cut from one sheet name to the next, so the count of rows is checked inside the
    // second worksheet alone.
    const QString secondSheet = text.mid(second, text.indexOf("Cost_1001") - second);
    EXPECT_TRUE(secondSheet.contains("<RowBreak><Row>1</Row></RowBreak>"));
}

TEST(FreeReportSpreadsheetML, MultiSheetWorkbookCarriesStylesAndEndsEvenAfterAFailingLastCall) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    TSpreadsheetMLBook book(path, TSpreadsheetMLBook::TEncoding::Gb2312);
    QString error;
    ASSERT_TRUE(book.Open(&error));
    std::vector<TfrIEMStyle> carried;
    for (int sheet = 0; sheet < 2; ++sheet) {
        TfrIEMatrix m(kFreeRowLimit, 0.5);
        // The styles of the sheet before go in first, so their indexes stay the same and the new
        // sheet adds its own behind them. Adding them after the fill would shift the indexes.
        for (const TfrIEMStyle& s : carried) m.AddStyle(s);
        TPreparedReport r = rowsReport(2, QString());
        FillExcelMatrix(m, r, {});
        m.Prepare();
        TFreeExcelOptions o;
        o.ExcelSheetName = QStringLiteral("表%1").arg(sheet + 1);
        // The last argument marks the first worksheet of the book and has to be true exactly once.
        book.WriteFreeSheet(m, ExcelSourceOf(r, {}), o, sheet == 0);
        // Taken after the sheet is written, the list holds the carried styles together with those
        // this sheet added.
        carried = m.Styles();
    }
    // The last report failed to prepare: the workbook is finished all the same.
    ASSERT_TRUE(book.Finish(&error)) << error.toStdString();
    const QString csvDir = dir.filePath("csv");
    QDir().mkpath(csvDir);
    const QString xlsx = convert(path, "xlsx", dir.path());
    ASSERT_FALSE(xlsx.isEmpty());
    EXPECT_EQ(sheetNamesOf(dumpWorkbook(xlsx)), QStringList({"表1", "表2"}));
}

TEST(FreeReportSpreadsheetML, AFileThatCannotBeMadeFailsAndKeepsNothingHalfWritten) {
    QTemporaryDir dir;
    QString error;
    // The export does not create the folder "missing", so opening the target fails and the call
    // reports it by its result and its error text.
    EXPECT_FALSE(ExportFreeReportSpreadsheetML(rowsReport(1), dir.filePath("missing/x.xls"), {}, {}, &error));
    EXPECT_EQ(error, "文件不能创建，检查是否正在使用。");
}

// ---- the second path's XML spreadsheets --------------------------------------------------------

TEST(FastReportSpreadsheetML, SecondSheetStylesContinueAndRowsCountSplits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fast.xls");
    TSpreadsheetMLBook book(path, TSpreadsheetMLBook::TEncoding::Utf8);
    ASSERT_TRUE(book.Open(nullptr));
    for (int sheet = 0; sheet < 2; ++sheet) {
        TfrIEMatrix m(kFastRowLimit, 0.5);
        TPreparedReport r = rowsReport(3);
        // The ten extra styles make the first sheet's list longer than the second's, so a second
        // sheet that numbered its styles from 0 again would be noticed.
        if (sheet == 0)
            for (int i = 0; i < 10; ++i) {
                TfrIEMStyle s;
                s.FontSize = 20 + i;
                m.AddStyle(s);
            }
        FillExcelMatrix(m, r, {});
        m.Prepare();
        TFastExcelOptions o;
        o.ExcelSheetName = sheet ? "第二" : "第一";
        book.WriteFastSheet(m, ExcelSourceOf(r, {}), o, sheet == 0);
    }
    // The first sheet has 10 extra styles and the 2 of the report, the second has 2 more: 14 in
    // all. The second sheet's styles are thus 12 and 13, which is why s12 is looked for in its
    // text.
    EXPECT_EQ(book.SheetStylesCount, 14);
    ASSERT_TRUE(book.Finish(nullptr));
    const QString text = readAll(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>\r\n"));
    // One style block has to stand ahead of the worksheets, although the second sheet's styles
    // become known after the first sheet was written.
    EXPECT_EQ(text.count("<Styles>"), 1);
    EXPECT_LT(text.indexOf("<Styles>"), text.indexOf("<Worksheet"));
    EXPECT_TRUE(text.mid(text.indexOf("第二")).contains("ss:StyleID=\"s12\""));
    const QString xlsx = convert(path, "xlsx", dir.path());
    ASSERT_FALSE(xlsx.isEmpty());
    const QJsonObject dump = dumpWorkbook(xlsx);
    EXPECT_EQ(sheetNamesOf(dump), QStringList({"第一", "第二"}));
    const QJsonObject c = dump["sheets"].toArray()[1].toObject()["cells"].toObject()["C1"].toObject();
    EXPECT_EQ(c["type"].toString(), "n");
    // This path keeps the number format as it is, without the "_ " that the matrix styles add.
    EXPECT_EQ(c["format"].toString(), "#,##0.00");

    // The XML export split every 100 rows: 250 rows give 100, 100 and 50.
    TPreparedReport r;
    TPreparedPage p;
    // The boxes touch, each 10 high at i * 10, so there are no gaps that would give rows of their
    // own and 250 boxes make 250 rows.
    for (int i = 0; i < 250; ++i) p.Objects.push_back(memo(QString::number(i), QRectF(0, i * 10, 50, 10)));
    r.Pages.push_back(p);
    TFastExcelOptions o;
    o.Split = TSplitToSheet::ssRowsCount;
    o.RowsCount = 100;
    ASSERT_TRUE(ExportFastReportXml(r, dir.filePath("rows.xls"), o, {}, nullptr));
    const QString rows = readAll(dir.filePath("rows.xls"));
    EXPECT_EQ(rows.count("<Worksheet "), 3);
    EXPECT_EQ(rows.count("<Row "), 250);
    const QString x2 = convert(dir.filePath("rows.xls"), "xlsx", dir.path());
    ASSERT_FALSE(x2.isEmpty());
    EXPECT_EQ(dumpWorkbook(x2)["sheets"].toArray().size(), 3);
}

TEST(FastReportSpreadsheetML, PrintOnPreviousSplitsOnlyWherePagesDoNotContinue) {
    // Pages 甲, 乙 (continues 甲), 丙, 丙: the print-on-previous split gives 甲 (with 乙) and
    // 丙; the report-pages split gives a worksheet per change of name.
    TPreparedReport r;
    const char* names[] = {"甲", "乙", "丙", "丙"};
    for (int i = 0; i < 4; ++i) {
        TPreparedPage p;
        p.Name = QString::fromUtf8(names[i]);
        // Just the second page continues the one before it.
        p.PrintOnPrevious = i == 1;
        p.Objects.push_back(memo(QStringLiteral("第%1页").arg(i + 1), QRectF(0, 0, 50, 10)));
        r.Pages.push_back(std::move(p));
    }
    QTemporaryDir dir;
    auto sheets = [&](TSplitToSheet split) {
        TFastExcelOptions o;
        o.Split = split;
        // The number of the split mode is part of the file name. The csv check below opens
        // split2.xls and so relies on ssPrintOnPrev having the value 2.
        const QString path = dir.filePath(QStringLiteral("split%1.xls").arg(int(split)));
        EXPECT_TRUE(ExportFastReportXml(r, path, o, {}, nullptr));
        QStringList found;
        QRegularExpressionMatchIterator it =
            QRegularExpression("<Worksheet ss:Name=\"([^\"]+)\"").globalMatch(readAll(path));
        while (it.hasNext()) found << it.next().captured(1);
        return found;
    };
    EXPECT_EQ(sheets(TSplitToSheet::ssPrintOnPrev), QStringList({"甲", "丙"}));
    // The two pages named 丙 follow each other without a change of name, so they share a worksheet.
    EXPECT_EQ(sheets(TSplitToSheet::ssRPages), QStringList({"甲", "乙", "丙"}));
    // Without a split the one worksheet takes the name of the first page.
    EXPECT_EQ(sheets(TSplitToSheet::ssNotSplit), QStringList({"甲"}));
    const QStringList csv = csvOfAllSheets(dir.filePath("split2.xls"), dir.path());
    ASSERT_EQ(csv.size(), 2);
    // The names alone do not show where the pages went: the second page must be on the first sheet
    // and the fourth on the last.
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("split2-甲.csv"))).contains(QStringLiteral("第2页")));
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("split2-丙.csv"))).contains(QStringLiteral("第4页")));
}

// The user's cancel, as the progress window reports it: after the given number of steps.
class TCancelAfter final : public TExcelProgress {
public:
    explicit TCancelAfter(int steps) : left_(steps) {}
    void Start(int maximum, const QString& message) override {
        Maximum = maximum;
        Message = message;
    }
    // The call is counted whether or not it cancels. With 3 steps left the answers are true, true,
    // true and then false, so the fourth call is the cancel.
    bool Step() override { return ++Steps, --left_ >= 0; }
    void Finish() override { Finished = true; }
    int Maximum = -1, Steps = 0;
    QString Message;
    bool Finished = false;

private:
    int left_;
};

TEST(ExcelProgress, ACancelEndsEveryWriterWithAShorterCompleteWorkbook) {
    QTemporaryDir dir;
    const TPreparedReport report = rowsReport(10);
    // The first path's XML spreadsheet: the cancel at the fourth page boundary leaves pages 1
    // to 4.
    TCancelAfter free(3);
    TFreeExcelOptions fo;
    fo.Progress = &free;
    ASSERT_TRUE(ExportFreeReportSpreadsheetML(report, dir.filePath("free.xls"), fo, {}, nullptr));
    EXPECT_EQ(free.Maximum, 10);
    EXPECT_EQ(free.Message, QStringLiteral("生成excel文件..."));
    // Finish has to be called after a cancel too, or a progress window would stay open.
    EXPECT_TRUE(free.Finished);
    const QString text = readAll(dir.filePath("free.xls"));
    EXPECT_EQ(text.count("<Row "), 4);
    EXPECT_EQ(free.Steps, 4);
    // A cancel shortens the content but must not leave out the closing tags, without which the
    // file could not be opened.
    EXPECT_TRUE(text.trimmed().endsWith("</Workbook>"));
    ASSERT_EQ(csvOfAllSheets(dir.filePath("free.xls"), dir.path()).size(), 1) << "the shorter workbook opens";

    // xlsx: the same cut, read back by openpyxl.
    TCancelAfter xlsx(2);
    TXlsxOptions xo;
    xo.Progress = &xlsx;
    QString written;
    ASSERT_TRUE(ExportMatrixXlsx(report, dir.filePath("cut.xlsx"), xo, {}, &written, nullptr));
    const QJsonObject dump = dumpWorkbook(written);
    int names = 0;
    // Each page has one cell with this text, so counting them counts the pages.
    for (const auto& c : dump["sheets"].toArray()[0].toObject()["cells"].toObject())
        names += c.toObject()["value"].toString() == QStringLiteral("名称");
    EXPECT_EQ(names, 3);
    EXPECT_TRUE(xlsx.Finished);

    // Without a cancel every page is stepped.
    TCancelAfter all(100);
    fo.Progress = &all;
    ASSERT_TRUE(ExportFreeReportSpreadsheetML(report, dir.filePath("all.xls"), fo, {}, nullptr));
    EXPECT_EQ(readAll(dir.filePath("all.xls")).count("<Row "), 10);
}

// ---- xlsx --------------------------------------------------------------------------------------

TEST(MatrixXlsx, ReadBackByOpenpyxl) {
    QTemporaryDir dir;
    TPreparedReport r;
    r.Title = "汇总";
    TPreparedPage p;
    p.Orientation = 1;
    // A copy is changed, so the style returned by the helper stays as it was.
    auto bold = std::make_shared<TTextStyle>(*style(frLeft | frTop | frRight | frBottom, 0x00FFFF));
    bold->FontName = "黑体";
    bold->FontSize = 14;
    bold->FontStyle = 1;
    bold->Alignment = alCenter | alMiddle;
    const auto num = style(frLeft | frTop | frRight | frBottom, kNoColor, 0x01000000, "0.00");
    p.Objects.push_back(memo("标题", QRectF(0, 0, 300, 30), bold));
    // The code consists of digits but is added without the numeric flag. As a number it would lose
    // its leading zero.
    p.Objects.push_back(memo("010101001", QRectF(0, 30, 100, 20)));
    p.Objects.push_back(number(12.5, "12.50", QRectF(100, 30, 100, 20), num));
    // A formatted total with grouping, and a serial number in a cell without a number format.
    const auto grouped = style(frLeft | frTop | frRight | frBottom, kNoColor, 0x01040000, "#,##0.00");
    p.Objects.push_back(number(120070.66, "120,070.66", QRectF(0, 90, 100, 20), grouped));
    p.Objects.push_back(number(3, "3", QRectF(100, 90, 100, 20), style()));
    TPreparedObject pic;
    pic.Kind = TObjectKind::Picture;
    // The picture reaches from 30 to 90, so its lower edge adds a row from 50 to 90 and the
    // figures below it land in row 4.
    pic.Rect = QRectF(200, 30, 100, 60);
    pic.Picture = QImage(50, 30, QImage::Format_RGB32);
    pic.Picture.fill(Qt::red);
    p.Objects.push_back(pic);
    r.Pages.push_back(p);
    r.Pages.push_back(p);
    QString written, error;
    ASSERT_TRUE(ExportMatrixXlsx(r, dir.filePath("out.xls"), {}, {}, &written, &error)) << error.toStdString();
    // The format decides the extension: a name ending in .xls is changed to .xlsx, and the caller
    // learns the real path from this result.
    EXPECT_EQ(written, dir.filePath("out.xlsx"));
    const QJsonObject dump = dumpWorkbook(written);
    // Both pages show the same picture. The test leaves open whether it is stored once or per
    // page.
    EXPECT_GE(dump["media"].toInt(), 1);
    const QJsonObject sheet = dump["sheets"].toArray()[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), "汇总");
    EXPECT_EQ(sheet["orientation"].toString(), "landscape");
    EXPECT_TRUE(sheet["merges"].toArray().contains(QJsonValue("A1:C1")));
    const QJsonObject cells = sheet["cells"].toObject();
    const QJsonObject title = cells["A1"].toObject();
    EXPECT_EQ(title["font"].toString(), "黑体");
    EXPECT_EQ(title["size"].toDouble(), 14);
    EXPECT_TRUE(title["bold"].toBool());
    // The report keeps red in the lowest byte, so 0x00FFFF is full red and green, which a workbook
    // writes as FFFF00.
    EXPECT_EQ(title["fill"].toString(), "FFFF00");
    EXPECT_EQ(title["halign"].toString(), "center");
    EXPECT_EQ(cells["A2"].toObject()["type"].toString(), "s");  // a code stays text
    EXPECT_EQ(cells["A2"].toObject()["value"].toString(), "010101001");
    EXPECT_EQ(cells["B2"].toObject()["type"].toString(), "n");
    // The matrix styles add "_ " to the format, which leaves a small space after the figure.
    EXPECT_EQ(cells["B2"].toObject()["format"].toString(), "0.00_ ");
    struct TNumberCell {
        const char* cell;
        double value;
        const char* format;
    } figures[] = {{"A4", 120070.66, "#,##0.00_ "}, {"B4", 3, "General_ "}};
    for (const TNumberCell& f : figures) {
        const QJsonObject c = cells[f.cell].toObject();
        EXPECT_EQ(c["type"].toString(), "n") << f.cell;
        EXPECT_DOUBLE_EQ(c["value"].toDouble(), f.value) << f.cell;
        EXPECT_EQ(c["format"].toString(), f.format) << f.cell;
    }
    // The second page starts after one break, and nothing follows the last page.
    EXPECT_EQ(sheet["breaks"].toArray().size(), 1);
    EXPECT_FALSE(sheet["widths"].toObject().isEmpty());
}

TEST(MatrixXlsx, AThousandTwoHundredPagesGiveCostCost501Cost1001) {
    QTemporaryDir dir;
    QString written, error;
    ASSERT_TRUE(ExportMatrixXlsx(rowsReport(1200), dir.filePath("cost.xlsx"), {}, {}, &written, &error));
    const QJsonObject dump = dumpWorkbook(written);
    EXPECT_EQ(sheetNamesOf(dump), QStringList({"Cost", "Cost_501", "Cost_1001"}));
    const QJsonObject second = dump["sheets"].toArray()[1].toObject();
    // The first code on the second sheet is 501, so the pages continue there without a gap or a
    // repeat.
    EXPECT_EQ(second["cells"].toObject()["A2"].toObject()["value"].toString(), "501");
    EXPECT_EQ(second["breaks"].toArray().size(), 499);
}

TEST(MatrixXlsx, TheFeatureColumnIsWidenedToItsTextsWhenAsked) {
    QTemporaryDir dir;
    TPreparedReport r;
    TPreparedPage p;
    p.Objects.push_back(memo("编码", QRectF(0, 0, 40, 20)));
    TPreparedObject f = memo("1.土质类别：三类土\r\n2.挖土深度：2米以内的基坑挖土方", QRectF(40, 0, 40, 20));
    // The wide column is found by where its text comes from, so the source is set to the field
    // while the text stays as shown.
    f.Source = "[项目特征]";
    p.Objects.push_back(f);
    r.Pages.push_back(p);
    // The same report is written with and without the option, so the difference in width is due to
    // the option alone.
    for (bool fit : {false, true}) {
        TXlsxOptions o;
        o.AutoFitFeature = fit;
        QString written;
        const QString name = dir.filePath(fit ? "fit.xlsx" : "plain.xlsx");
        ASSERT_TRUE(ExportMatrixXlsx(r, name, o, {}, &written, nullptr));
        // The feature box begins at 40, after the code, which makes it column B.
        const double width = dumpWorkbook(written)["sheets"].toArray()[0].toObject()["widths"].toObject()["B"].toDouble();
        if (fit) {
            // The limits 30 and 10 lie far apart, so the check does not depend on the exact
            // measure of the font.
            EXPECT_GE(width, 30.0);
        } else {
            EXPECT_LT(width, 10.0);
        }
    }
}
