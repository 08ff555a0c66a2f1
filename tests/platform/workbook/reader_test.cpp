/*
 * Reads xlsx and xls workbooks through TWorkbookReader and checks cells, layout, memory use and
 * error messages. The files are written to a temporary directory by makeWorkbook, converted to xls
 * by LibreOffice, or taken from fixtures, and some are then damaged on purpose. Open comes first;
 * ReadRows then hands the rows to a callback one at a time and fills the layout if one is passed.
 * Either call returns false on failure and leaves the reason in LastError. Some tests need
 * LibreOffice, or /usr/bin/python3 with olefile, on the machine.
 */
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_reader.h"
#include "workbook_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace qv::workbook;
using qv::workbook::test::convertWithLibreOffice;
using qv::workbook::test::makeWorkbook;

namespace {

// Cells of a sheet by "A1" reference.
std::map<QString, TCell> cellsOf(TWorkbookReader& reader, int sheet, TSheetLayout* layout = nullptr) {
    // Callers look cells up with operator[], which adds a default cell for a missing reference, so
    // an absent cell shows up as a failed comparison and not as a crash. A failed read is reported
    // here, but the map is still returned with whatever arrived before it.
    std::map<QString, TCell> out;
    EXPECT_TRUE(reader.ReadRows(sheet, [&](const TRow& row) {
        for (const TCell& c : row.cells) out[ColumnName(c.column) + QString::number(row.row + 1)] = c;
        return true;
    }, layout)) << reader.LastError().toStdString();
    return out;
}

// The time becomes a fraction of a day: 13:45:30 is 49530 seconds, and 49530 / 86400 is about
// 0.5733.
double dayOf(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return qv::rtl::EncodeDate(y, m, d) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

// The parameter tells whether the workbook is written in the 1904 date system.
class WorkbookReaderSample : public ::testing::TestWithParam<bool> {};

// A compound-file directory entry whose name claims more than its 64 bytes made FreeXL read
// far past a buffer: the file is refused before FreeXL sees it.
TEST(WorkbookReader, AnXlsWithADamagedDirectoryIsRefusedBeforeFreeXLReadsIt) {
    const QString path =
        QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/fixtures/freexl-iconv-stack-overread.xls");
    TWorkbookReader reader;
    EXPECT_FALSE(reader.Open(path));
    EXPECT_TRUE(reader.LastError().contains(path)) << reader.LastError().toStdString();
    EXPECT_TRUE(reader.LastError().contains(QStringLiteral("已损坏或无法读取")))
        << reader.LastError().toStdString();
}

}  // namespace

TEST_P(WorkbookReaderSample, ReadsTypedCellsFormatsMergesAndSheetsOfAnOpenpyxlWorkbook) {
    const bool epoch1904 = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("sample"), path, epoch1904 ? QStringLiteral("1904") : QString()}));

    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.LastError().toStdString();
    EXPECT_EQ(reader.Format(), WorkbookFormat::Xlsx);
    EXPECT_EQ(reader.Date1904(), epoch1904);
    ASSERT_EQ(reader.SheetCount(), 2);
    EXPECT_EQ(reader.Sheet(0).name, QStringLiteral("数据"));
    EXPECT_EQ(reader.Sheet(0).visibility, SheetVisibility::Visible);
    EXPECT_EQ(reader.Sheet(1).visibility, SheetVisibility::Hidden);
    EXPECT_EQ(reader.SheetIndex(QStringLiteral("隐藏")), 1);

    TSheetLayout layout;
    auto cells = cellsOf(reader, 0, &layout);
    EXPECT_EQ(cells[QStringLiteral("A1")].type, CellType::Text);
    EXPECT_EQ(cells[QStringLiteral("B2")].text, QStringLiteral("平整场地"));
    EXPECT_EQ(cells[QStringLiteral("A2")].valueText, QStringLiteral("010101001"));

    // The reference stays valid while later lookups insert cells, because std::map does not move
    // its elements; a QHash would not promise that.
    const TCell& price = cells[QStringLiteral("C2")];
    EXPECT_EQ(price.type, CellType::Number);
    EXPECT_EQ(price.number, 12.5);
    EXPECT_EQ(price.numberFormat, QStringLiteral("0.00"));
    // valueText is the plain value and displayText the value put through the number format, so
    // 12.5 under "0.00" gives "12.5" and "12.50".
    EXPECT_EQ(price.valueText, QStringLiteral("12.5"));
    EXPECT_EQ(price.displayText, QStringLiteral("12.50"));
    EXPECT_EQ(cells[QStringLiteral("C3")].displayText, QStringLiteral("1,234.57"));
    EXPECT_EQ(cells[QStringLiteral("F2")].displayText, QStringLiteral("25.6%"));

    EXPECT_EQ(cells[QStringLiteral("D2")].type, CellType::Boolean);
    EXPECT_EQ(cells[QStringLiteral("D2")].valueText, QStringLiteral("TRUE"));
    EXPECT_EQ(cells[QStringLiteral("D3")].number, 0);

    const TCell& stamp = cells[QStringLiteral("E2")];
    EXPECT_EQ(stamp.type, CellType::DateTime);
    // 1e-8 of a day is just under a millisecond, room for the rounding of the fraction.
    EXPECT_NEAR(stamp.number, dayOf(2024, 3, 15, 13, 45, 30), 1e-8);
    EXPECT_EQ(stamp.displayText, QStringLiteral("2024-03-15 13:45:30"));
    // 1900-01-01 is serial 1 in one system and a negative serial in the other: both land on
    // the same day.
    EXPECT_EQ(cells[QStringLiteral("E3")].type, CellType::DateTime);
    EXPECT_NEAR(cells[QStringLiteral("E3")].number, dayOf(1900, 1, 1), 1e-8);
    EXPECT_EQ(cells[QStringLiteral("E3")].valueText, QStringLiteral("1900-01-01"));

    EXPECT_EQ(layout.hasMerges, Known::Yes);
    ASSERT_EQ(layout.merges.size(), 1u);
    // Counted from zero, so these are rows 5 and 6 of the sheet. The used range below ends at
    // index 4: a merge may reach past the last used row.
    EXPECT_EQ(layout.merges[0].firstRow, 4);
    EXPECT_EQ(layout.merges[0].lastRow, 5);
    EXPECT_EQ(layout.merges[0].lastColumn, 2);
    EXPECT_EQ(layout.usedRange.firstRow, 0);
    EXPECT_EQ(layout.usedRange.lastRow, 4);
    EXPECT_EQ(layout.usedRange.lastColumn, 5);
    // Widths are kept per span of columns, so column B, index 1, is found through the span that
    // covers it. The width is compared within a margin, not exactly.
    bool widthOfB = false;
    for (const TColumnWidth& w : layout.columnWidths)
        if (w.firstColumn <= 1 && w.lastColumn >= 1) widthOfB = w.width > 29 && w.width < 31;
    EXPECT_TRUE(widthOfB);

    auto hidden = cellsOf(reader, 1);
    EXPECT_EQ(hidden[QStringLiteral("B2")].number, 7);
}

INSTANTIATE_TEST_SUITE_P(BothDateSystems, WorkbookReaderSample, ::testing::Values(false, true));

TEST(WorkbookReader, ReadsInlineRichAndFormulaCellsThatOpenpyxlDoesNotWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raw.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("raw"), path}));
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.LastError().toStdString();
    auto cells = cellsOf(reader, 0);
    EXPECT_EQ(cells[QStringLiteral("A2")].text, QStringLiteral("富文本 "));  // phonetic run left out
    EXPECT_EQ(cells[QStringLiteral("C2")].text, QStringLiteral("内联"));
    // A formula cell carries its result as an ordinary value, and only isFormula tells it from a
    // typed-in number.
    EXPECT_EQ(cells[QStringLiteral("A3")].number, 2);
    EXPECT_TRUE(cells[QStringLiteral("A3")].isFormula);
    EXPECT_EQ(cells[QStringLiteral("B3")].text, QStringLiteral("xy"));
    EXPECT_EQ(cells[QStringLiteral("C3")].type, CellType::Error);
    EXPECT_EQ(cells[QStringLiteral("C3")].text, QStringLiteral("#DIV/0!"));
    EXPECT_EQ(cells[QStringLiteral("D3")].text, QStringLiteral("a\rb"));
    EXPECT_EQ(cells[QStringLiteral("E3")].type, CellType::Boolean);
    // count is used because operator[] would create the very cell whose absence is being checked.
    EXPECT_EQ(cells.count(QStringLiteral("B2")), 0u);  // sparse: no empty cells
}

namespace {
// The second field of statm is the resident set in pages, and the factor 4 presumes pages of 4
// KiB: 1000 pages give 4000. Where the file cannot be opened the result is 0, so both readings are
// 0 and the memory check says nothing.
long residentKilobytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}
}  // namespace

TEST(WorkbookReader, StreamsALargeSheetRowByRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("big"), path, QStringLiteral("50000")}));
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.LastError().toStdString();
    // Taken after Open, so whatever Open itself loads does not count towards the growth.
    const long before = residentKilobytes();
    long peak = before;
    int rows = 0;
    TRow last;
    ASSERT_TRUE(reader.ReadRows(0, [&](const TRow& row) {
        ++rows;
        // Sampled every 1000 rows, 50 times in all, as each sample opens and parses a file.
        if (rows % 1000 == 0) peak = std::max(peak, residentKilobytes());
        // Copied, because the row is looked at again after ReadRows has returned.
        last = row;
        return true;
    }));
    EXPECT_EQ(rows, 50000);
    ASSERT_EQ(last.cells.size(), 4u);
    EXPECT_EQ(last.cells[0].number, 50000);
    // The texts are numbered from 0 and the first column from 1, so the last row holds 49999
    // beside 50000.
    EXPECT_EQ(last.cells[3].text, QStringLiteral("规格型号很长的一段文字49999"));
    // The rows are not kept: the sheet's cells would need several times this.
    EXPECT_LT(peak - before, 32 * 1024);

    int seen = 0;
    // Returning false from the callback stops the reading and still counts as success: the tenth
    // call finds 10 < 10 false. The sheet was read to its end before, so this also shows that a
    // second ReadRows starts again from the top.
    ASSERT_TRUE(reader.ReadRows(0, [&](const TRow&) { return ++seen < 10; }));
    EXPECT_EQ(seen, 10);
}

TEST(WorkbookReader, AWorkbookConvertedToXlsIsReadThroughItsOwnReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("sample"), path}));
    const QString xls = convertWithLibreOffice(path, QStringLiteral("xls"), dir.path());
    ASSERT_FALSE(xls.isEmpty()) << "LibreOffice could not convert the workbook";
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(xls)) << reader.LastError().toStdString();
    EXPECT_EQ(reader.Format(), WorkbookFormat::Xls);
    ASSERT_EQ(reader.SheetCount(), 2);
    EXPECT_EQ(reader.Sheet(0).name, QStringLiteral("数据"));
    // Unknown is an answer of its own and must not be taken for visible, or below for a sheet
    // without merges. It depends on the file and not just on the format: the WPS fixture is also
    // Xls, yet reports its visibility and merges.
    EXPECT_EQ(reader.Sheet(0).visibility, SheetVisibility::Unknown);
    TSheetLayout layout;
    auto cells = cellsOf(reader, 0, &layout);
    EXPECT_EQ(layout.hasMerges, Known::Unknown);
    EXPECT_EQ(layout.hasColumnWidths, Known::Unknown);
    EXPECT_EQ(cells[QStringLiteral("B3")].text, QStringLiteral("挖一般土方"));
    EXPECT_EQ(cells[QStringLiteral("C2")].number, 12.5);
    EXPECT_NEAR(cells[QStringLiteral("C3")].number, 1234.5678, 1e-9);
    EXPECT_EQ(cells[QStringLiteral("E2")].type, CellType::DateTime);
    // 1e-5 of a day is 0.864 seconds, a thousand times the margin allowed for the xlsx file.
    EXPECT_NEAR(cells[QStringLiteral("E2")].number, dayOf(2024, 3, 15, 13, 45, 30), 1e-5);
}

TEST(WorkbookReader, DamagedInflatedAndForeignFilesAreRefusedWithAMessage) {
    QTemporaryDir dir;
    const QString sample = dir.filePath(QStringLiteral("sample.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("sample"), sample}));
    QFile in(sample);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    // The file is closed, and so flushed, when f goes out of scope, before a reader opens it.
    const auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    struct Case { QString path; const char* message; };
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("bomb"), bomb, QStringLiteral("8")}));
    const QString entity = dir.filePath(QStringLiteral("entity.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("entity"), entity}));
    // The content decides the message, not the extension. The halved file has lost the ZIP
    // directory at its end and is called damaged, while plain text named .xlsx is called no
    // workbook at all. fake.xls starts with the compound-file signature, so it is taken for an xls
    // and then found damaged.
    const Case openCases[] = {
        {write(QStringLiteral("cut.xlsx"), bytes.left(bytes.size() / 2)), "已损坏"},
        {write(QStringLiteral("text.xlsx"), "编码,名称\n1,2\n"), "不是 Excel 工作簿"},
        {write(QStringLiteral("empty.xls"), QByteArray()), "不是 Excel 工作簿"},
        {write(QStringLiteral("fake.xls"), QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, 'x')),
         "已损坏"},
        {dir.filePath(QStringLiteral("missing.xlsx")), "无法打开"},
    };
    // A new reader for each case, so that a message left by the case before cannot satisfy the
    // check.
    for (const Case& c : openCases) {
        TWorkbookReader reader;
        EXPECT_FALSE(reader.Open(c.path)) << c.path.toStdString();
        EXPECT_TRUE(reader.LastError().contains(QString::fromUtf8(c.message)))
            << reader.LastError().toStdString();
        EXPECT_TRUE(reader.LastError().contains(c.path)) << reader.LastError().toStdString();
    }

    // These two open without an error, and the refusal comes only when the sheet's rows are read.
    const Case readCases[] = {{bomb, "超过允许的大小"}, {entity, "不允许文档类型定义"}};
    TReaderLimits small;
    // 1 << 20 is 1 MiB.
    small.maxPartBytes = 1 << 20;
    for (const Case& c : readCases) {
        TWorkbookReader reader;
        ASSERT_TRUE(reader.Open(c.path, small)) << reader.LastError().toStdString();
        int rows = 0;
        // The callback returns true each time, so it never stops the reading itself and the false
        // result can only come from the reader.
        EXPECT_FALSE(reader.ReadRows(0, [&](const TRow&) { return ++rows > 0; }));
        EXPECT_TRUE(reader.LastError().contains(QString::fromUtf8(c.message)))
            << reader.LastError().toStdString();
    }
}

namespace {

// Runs a python script with Debian's python (olefile, openpyxl); its output, or empty with a
// failure when it fails.
QString python(const QString& script) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    // waitForFinished is false both when the process could not start and when it is still running
    // after 120 seconds. ADD_FAILURE marks the test as failed but does not end it, hence the
    // explicit return.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return QString();
    }
    // Trimming takes off the line end that print adds, so callers can compare with the bare
    // answer.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

// A real bill list saved by WPS: FreeXL gives up on the empty string in its shared-string
// table (and answers "OK" without a workbook); the workbook's own reader reads it whole.
TEST(WorkbookReader, ARealWpsWorkbookThatFreeXLRefusesIsRead) {
    const QString path = QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/fixtures/wps-bill-list.xls");
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.LastError().toStdString();
    EXPECT_EQ(reader.Format(), WorkbookFormat::Xls);
    ASSERT_EQ(reader.SheetCount(), 10);
    EXPECT_EQ(reader.Sheet(2).name, QStringLiteral("表-08 分部分项工程和单价措施项目清单与计价表"));
    EXPECT_EQ(reader.Sheet(2).visibility, SheetVisibility::Visible);
    TSheetLayout layout;
    auto cells = cellsOf(reader, 2, &layout);
    // What LibreOffice reads from the same file.
    EXPECT_EQ(cells[QStringLiteral("B8")].text, QStringLiteral("030501005001"));
    EXPECT_EQ(cells[QStringLiteral("D8")].text, QStringLiteral("42U机柜"));
    EXPECT_EQ(cells[QStringLiteral("F8")].text, QStringLiteral("1.名称:机柜42U\r\n2.规格:19\"标准机柜\r\n3.其他"));
    EXPECT_EQ(cells[QStringLiteral("H12")].type, CellType::Number);
    EXPECT_DOUBLE_EQ(cells[QStringLiteral("H12")].number, 3754.7);
    EXPECT_DOUBLE_EQ(cells[QStringLiteral("J15")].number, 61.35);
    EXPECT_DOUBLE_EQ(cells[QStringLiteral("M7")].number, 49054.98);
    EXPECT_EQ(layout.hasMerges, Known::Yes);
    // The merge is searched for among all of them, so the test does not depend on their order.
    // Column index 10 is K.
    bool title = false;
    for (const TRange& m : layout.merges)
        title = title || (m.firstRow == 0 && m.firstColumn == 0 && m.lastRow == 0 && m.lastColumn == 10);
    EXPECT_TRUE(title) << "A1:K1 is merged";
    EXPECT_EQ(layout.usedRange.lastColumn, 13);
    // Every sheet reads.
    for (int s = 0; s < reader.SheetCount(); ++s) {
        // Returning true reads each sheet to its end, so an error in a late row is noticed too.
        int rows = 0;
        EXPECT_TRUE(reader.ReadRows(s, [&](const TRow&) { return ++rows > 0; })) << s;
        EXPECT_GT(rows, 0) << s;
    }
}

// The same workbook cut in the middle of its workbook stream is damaged, and said to be.
TEST(WorkbookReader, ADamagedWorkbookStreamIsStillRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.xls"));
    QFile::copy(QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/fixtures/wps-bill-list.xls"), path);
    // QFile::copy carries over the permissions of the source, so a read-only fixture would give a
    // copy that the script cannot write to.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The shared-string table's record claims more than the stream holds.
    ASSERT_EQ(python(QStringLiteral(R"(
import olefile, struct, shutil
path = r'%1'
ole = olefile.OleFileIO(path, write_mode=True)
w = bytearray(ole.openstream('Workbook').read())
p = 0
while p + 4 <= len(w):
    t, s = struct.unpack('<HH', w[p:p+4])
    if t == 0xFC:
        w[p+2:p+4] = struct.pack('<H', 0xFFFF)
        break
    p += 4 + s
ole.write_stream('Workbook', bytes(w))
ole.close()
print('ok')
)").arg(path)), QStringLiteral("ok"));
    // The script steps from record to record, each with a 4-byte header of type and size, up to
    // the first one of type 0xFC, and sets its size to 0xFFFF. The stream keeps its length, which
    // olefile's write_stream requires. The untouched fixture opens in the test before, so the
    // refusal comes from this one field.
    TWorkbookReader reader;
    EXPECT_FALSE(reader.Open(path));
    EXPECT_TRUE(reader.LastError().contains(path)) << reader.LastError().toStdString();
    EXPECT_TRUE(reader.LastError().contains(QStringLiteral("已损坏或无法读取"))) << reader.LastError().toStdString();
}

// Some writers leave the compound file's root entry unnamed; such files are sound and read.
TEST(WorkbookReader, AnXlsWhoseRootEntryHasNoNameIsRead) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sample.xlsx"));
    ASSERT_TRUE(makeWorkbook({QStringLiteral("sample"), source}));
    const QString xls = convertWithLibreOffice(source, QStringLiteral("xls"), dir.path());
    ASSERT_FALSE(xls.isEmpty()) << "LibreOffice could not convert the workbook";
    // The root entry's name cleared (length 0), as those writers leave it; olefile reads the
    // file and finds the root unnamed.
    const QString answer = python(QStringLiteral(R"(
import olefile, struct
path = r'%1'
with open(path, 'r+b') as f:
    head = f.read(512)
    shift = struct.unpack('<H', head[30:32])[0]
    first_dir = struct.unpack('<I', head[48:52])[0]
    entry = (first_dir + 1) << shift
    f.seek(entry)
    f.write(b'\0' * 64)
    f.seek(entry + 64)
    f.write(struct.pack('<H', 0))
ole = olefile.OleFileIO(path)
# olefile reads an empty name as the NULs that fill the field.
print(repr(ole.root.name.rstrip('\0')), ole.exists('Workbook'))
)").arg(xls));
    // The script finds the entry from the header: sectors are 1 << shift bytes and the header
    // fills the first one, so with shift 9 and first_dir 3 the entry is at (3 + 1) << 9 = 2048. It
    // clears the 64 bytes of the name and the length after them. repr prints the empty name as two
    // quotes, and True says that the Workbook stream is still found.
    EXPECT_EQ(answer, QStringLiteral("'' True"));
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(xls)) << reader.LastError().toStdString();
    auto cells = cellsOf(reader, 0);
    // A cell from the sheet is checked as well, since opening alone would not show that the stream
    // was read properly.
    EXPECT_EQ(cells[QStringLiteral("B3")].text, QStringLiteral("挖一般土方"));
}
