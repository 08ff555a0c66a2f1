/*
 * Saves workbooks through TWorkbookWriter and checks what reaches the disk. The first test fills a
 * sheet with values, formats, merges, page settings and a picture, saves it, and compares the file
 * with the JSON dump of the Python tool and then with TWorkbookReader's rows. The second test
 * makes writer calls that cannot succeed and looks for the reason in the message of the Save that
 * follows. Writer calls count sheets, rows and columns from zero, while the dump uses cell names
 * such as A1, so each expectation shifts by one.
 */
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_reader.h"
#include "platform/workbook/workbook_writer.h"
#include "workbook_test_support.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::workbook;
using qv::workbook::test::dumpWorkbook;

namespace {

// The pixels of a new QImage are uninitialised, hence the fill before encoding. The format is
// named because a QBuffer has no file suffix to take it from.
QByteArray pngPicture() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

TEST(WorkbookWriter, WritesWhatAnIndependentReaderFindsAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    TWorkbookWriter writer(path);
    const int sheet = writer.AddSheet(QStringLiteral("分部分项/清单"));
    ASSERT_EQ(sheet, 0);
    // A slash is not allowed in a sheet name and becomes an underscore. The next sheet asks for
    // exactly that cleaned name, so the clash shows only if names are compared after cleaning; it
    // gets "(2)".
    EXPECT_EQ(writer.SheetName(0), QStringLiteral("分部分项_清单"));
    EXPECT_EQ(writer.AddSheet(QStringLiteral("分部分项_清单")), 1);
    EXPECT_EQ(writer.SheetName(1), QStringLiteral("分部分项_清单(2)"));

    TCellFormat title;
    title.fontName = QStringLiteral("楷体");
    title.fontSize = 16;
    title.bold = true;
    title.hAlign = HAlign::Center;
    // Column index 9 is the tenth column, so the range comes back as A1:J1 with text and format
    // read from A1.
    writer.MergeRange(sheet, {0, 0, 0, 9}, QStringLiteral("工程量清单"), title);

    TCellFormat money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.fillColor = 0xFFFF00;
    money.fontColor = 0xFF0000;
    // The top, bottom and side borders use three different styles, so a mix-up between those read
    // back below would show.
    money.left = money.right = {BorderStyle::Thin, 0x000000};
    money.top = {BorderStyle::Medium, kAutoColor};
    money.bottom = {BorderStyle::Double, kAutoColor};
    writer.WriteNumber(sheet, 1, 0, 1234.5, money);
    TCellFormat code;
    // With the prefix the digits stay text: B2 must come back as type "s" with format "@" and its
    // leading zero.
    code.textPrefix = true;
    writer.WriteText(sheet, 1, 1, QStringLiteral("010101001"), code);
    writer.WriteBoolean(sheet, 1, 2, true);
    writer.WriteDateTime(sheet, 1, 3, qv::rtl::EncodeDate(2024, 3, 15));
    TCellFormat turned;
    turned.rotation = 90;
    turned.wrap = true;
    turned.italic = true;
    writer.WriteText(sheet, 1, 4, QStringLiteral("竖排 & <标记>"), turned);
    // The first character lies outside the Basic Multilingual Plane, so QString holds it as two
    // UTF-16 units that must be written as one character.
    writer.WriteText(sheet, 2, 0, QStringLiteral("𠀀 outside GB2312"));
    writer.SetColumnWidth(sheet, 1, 1, 24);
    writer.SetColumnWidth(sheet, 5, 5, 10, true);
    writer.SetRowHeight(sheet, 1, 30);
    // A height of 0 hides the row: index 3 is found as 4 in hidden_rows. Columns are hidden by the
    // last argument instead, so index 5 appears as F.
    writer.SetRowHeight(sheet, 3, 0);
    TPageSetup page;
    page.landscape = true;
    page.paper = 9;
    page.marginLeft = page.marginRight = 0.5;
    page.marginTop = page.marginBottom = 0.75;
    writer.SetPageSetup(sheet, page);
    writer.SetRowBreaks(sheet, {2, 40});
    writer.InsertPicture(sheet, 5, 1, pngPicture());
    QString error;
    ASSERT_TRUE(writer.Save(&error)) << error.toStdString();

    const QJsonObject book = dumpWorkbook(path);
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject s = sheets[0].toObject();
    EXPECT_EQ(s.value(QStringLiteral("name")).toString(), QStringLiteral("分部分项_清单"));
    EXPECT_EQ(sheets[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("分部分项_清单(2)"));
    EXPECT_EQ(s.value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
    // Going through QVariant accepts 9 as a number or as a string; QJsonValue::toInt alone would
    // turn a string into 0.
    EXPECT_EQ(s.value(QStringLiteral("paper")).toVariant().toInt(), 9);
    EXPECT_EQ(s.value(QStringLiteral("merges")).toArray().at(0).toString(), QStringLiteral("A1:J1"));
    EXPECT_EQ(s.value(QStringLiteral("breaks")).toArray().size(), 2);
    EXPECT_EQ(book.value(QStringLiteral("media")).toInt(), 1);
    // The stored width may differ from the requested 24 by up to one unit, while the row height
    // below must match exactly.
    EXPECT_NEAR(s.value(QStringLiteral("widths")).toObject().value(QStringLiteral("B")).toDouble(), 24, 1);
    EXPECT_EQ(s.value(QStringLiteral("hidden_columns")).toArray().at(0).toString(), QStringLiteral("F"));
    EXPECT_EQ(s.value(QStringLiteral("heights")).toObject().value(QStringLiteral("2")).toDouble(), 30);
    EXPECT_EQ(s.value(QStringLiteral("hidden_rows")).toArray().at(0).toInt(), 4);

    const QJsonObject cells = s.value(QStringLiteral("cells")).toObject();
    const QJsonObject a1 = cells.value(QStringLiteral("A1")).toObject();
    EXPECT_EQ(a1.value(QStringLiteral("value")).toString(), QStringLiteral("工程量清单"));
    EXPECT_EQ(a1.value(QStringLiteral("font")).toString(), QStringLiteral("楷体"));
    EXPECT_EQ(a1.value(QStringLiteral("size")).toDouble(), 16);
    EXPECT_TRUE(a1.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(a1.value(QStringLiteral("halign")).toString(), QStringLiteral("center"));

    const QJsonObject a2 = cells.value(QStringLiteral("A2")).toObject();
    EXPECT_EQ(a2.value(QStringLiteral("value")).toDouble(), 1234.5);
    EXPECT_EQ(a2.value(QStringLiteral("type")).toString(), QStringLiteral("n"));
    EXPECT_EQ(a2.value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(a2.value(QStringLiteral("fill")).toString(), QStringLiteral("FFFF00"));
    EXPECT_EQ(a2.value(QStringLiteral("color")).toString(), QStringLiteral("FF0000"));
    EXPECT_EQ(a2.value(QStringLiteral("left")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(a2.value(QStringLiteral("top")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(a2.value(QStringLiteral("bottom")).toString(), QStringLiteral("double"));

    const QJsonObject b2 = cells.value(QStringLiteral("B2")).toObject();
    EXPECT_EQ(b2.value(QStringLiteral("value")).toString(), QStringLiteral("010101001"));
    EXPECT_EQ(b2.value(QStringLiteral("type")).toString(), QStringLiteral("s"));
    EXPECT_EQ(b2.value(QStringLiteral("format")).toString(), QStringLiteral("@"));
    EXPECT_EQ(cells.value(QStringLiteral("C2")).toObject().value(QStringLiteral("type")).toString(),
              QStringLiteral("b"));
    EXPECT_EQ(cells.value(QStringLiteral("D2")).toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("2024-03-15T00:00:00"));
    const QJsonObject e2 = cells.value(QStringLiteral("E2")).toObject();
    EXPECT_EQ(e2.value(QStringLiteral("value")).toString(), QStringLiteral("竖排 & <标记>"));
    EXPECT_EQ(e2.value(QStringLiteral("rotation")).toInt(), 90);
    EXPECT_TRUE(e2.value(QStringLiteral("wrap")).toBool());
    EXPECT_TRUE(e2.value(QStringLiteral("italic")).toBool());
    EXPECT_EQ(cells.value(QStringLiteral("A3")).toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("𠀀 outside GB2312"));

    // Our own reader reads the same workbook.
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.LastError().toStdString();
    std::vector<TRow> rows;
    ASSERT_TRUE(reader.ReadSheet(0, rows));
    // A lower bound suffices: indexes 0 to 2 hold cells, and row 3 has only a height, so the test
    // leaves open whether the reader returns it.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1].cells[0].displayText, QStringLiteral("1,234.50"));
    EXPECT_EQ(rows[1].cells[3].type, CellType::DateTime);
    EXPECT_EQ(rows[1].cells[3].number, qv::rtl::EncodeDate(2024, 3, 15));
}

TEST(WorkbookWriter, AFailedWriteKeepsThePreviousFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
    {
        // The block closes the file, so its bytes are on disk before a writer is given the same
        // path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    struct Case { const char* what; std::function<void(TWorkbookWriter&)> fill; const char* message; };
    // Rows end at index 1048575, so 1048576 is the first one outside. Sheet index 3 is named as
    // the 4th sheet in the message, which counts from one.
    const Case cases[] = {
        {"cell beyond the grid", [](TWorkbookWriter& w) { w.WriteNumber(w.AddSheet("a"), 1048576, 0, 1); },
         "超出工作表范围"},
        {"no such sheet", [](TWorkbookWriter& w) { w.WriteText(3, 0, 0, QStringLiteral("x")); }, "没有第 4 个工作表"},
        {"not a number", [](TWorkbookWriter& w) { w.WriteNumber(w.AddSheet("a"), 0, 0, std::nan("")); }, "数值无效"},
    };
    for (const Case& c : cases) {
        // Each case gets its own writer, so an error cannot carry over to the next. The old bytes
        // must survive construction, the bad call and the failed Save.
        TWorkbookWriter writer(path);
        c.fill(writer);
        QString error;
        EXPECT_FALSE(writer.Save(&error)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.what << ": " << error.toStdString();
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("previous")) << c.what;
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be counted. The
    // one expected entry is keep.xlsx, and the writers of the loop are already destroyed here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";

    // The parent folders do not exist. The test expects Save to report this, after AddSheet has
    // been called as usual.
    TWorkbookWriter nowhere(dir.filePath(QStringLiteral("missing/folder/out.xlsx")));
    nowhere.AddSheet(QStringLiteral("a"));
    QString error;
    EXPECT_FALSE(nowhere.Save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法创建文件"))) << error.toStdString();
}
