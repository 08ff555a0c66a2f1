// The one road by which the importers read a sheet as texts: rows stay sparse (a cell in
// column XFD costs one cell), shown and plain texts of formatted numbers, and the refusal of a
// sheet beyond the stated size with a message naming the file.

#include "platform/workbook/sheet_texts.h"
#include "platform/workbook/workbook_reader.h"
#include "workbook_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::workbook;

namespace {

bool python(const QString& script) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

long residentKilobytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// Written as the bomb was: a small zip whose rows each hold one cell in column XFD.
bool WriteFarColumnBomb(const QString& path, int rows) {
    return qv::workbook::test::makeWorkbook({QStringLiteral("farcolumns"), path, QString::number(rows)});
}

}  // namespace

TEST(SheetTexts, RowsWithOneCellInTheLastColumnCostOneCellEach) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("far.xlsx"));
    ASSERT_TRUE(WriteFarColumnBomb(path, 60000));
    ASSERT_LT(QFile(path).size(), 1024 * 1024);  // a few hundred kilobytes
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path)) << reader.LastError().toStdString();
    const long before = residentKilobytes();
    QElapsedTimer timer;
    timer.start();
    TSheetTexts texts;
    QString error;
    ASSERT_TRUE(ReadSheetTexts(reader, 0, TSheetTextKind::Value, texts, error)) << error.toStdString();
    EXPECT_LT(timer.elapsed(), 5000);
    // Padded, the rows took 60000 x 16384 cells (gigabytes).
    EXPECT_LT(residentKilobytes() - before, 64 * 1024);
    EXPECT_EQ(texts.rows.size(), 60000u);
    EXPECT_EQ(texts.columnCount, 16384);
    EXPECT_EQ(texts.lastRow, 59999);
    EXPECT_EQ(texts.usedColumns, std::vector<int>{16383});
    EXPECT_EQ(texts.rows[41].value(16383), QStringLiteral("42"));
    EXPECT_EQ(texts.rows[41].value(0), QString());
    EXPECT_EQ(texts.rows[41].cells().size(), 1u);
}

TEST(SheetTexts, ASheetBeyondTheStatedSizeIsRefusedNamingTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("far.xlsx"));
    ASSERT_TRUE(WriteFarColumnBomb(path, 3000));
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path));
    const struct {
        const char* what;
        TSheetTextLimits limits;
    } cases[] = {{"cells", {1000, 200'000'000, -1}},
                 {"characters", {2'000'000, 2000, -1}},
                 {"cells the rows span", {2'000'000, 200'000'000, 1'000'000}}};
    for (const auto& c : cases) {
        TSheetTexts texts;
        QString error;
        EXPECT_FALSE(ReadSheetTexts(reader, 0, TSheetTextKind::Value, texts, error, c.limits)) << c.what;
        EXPECT_TRUE(texts.tooLarge) << c.what;
        EXPECT_TRUE(error.contains(reader.FileName())) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();
    }
}

// A number under "#,##0.00" is shown grouped and rounded; its value stays beside the shown
// text. Rows built by hand are sparse too.
TEST(SheetTexts, ShownTextsKeepTheValuesOfFormattedNumbers) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.xlsx"));
    ASSERT_TRUE(python(QStringLiteral(R"(
import openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws['A1'] = '工程量'; ws['B1'] = 1245.6; ws['B1'].number_format = '#,##0.00'
ws['C1'] = 388.055; ws['C1'].number_format = '#,##0.00'; ws['D1'] = 12
wb.save(r'%1')
)").arg(path)));
    TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path));
    TSheetTexts shown, plain;
    QString error;
    ASSERT_TRUE(ReadSheetTexts(reader, 0, TSheetTextKind::Display, shown, error));
    ASSERT_TRUE(ReadSheetTexts(reader, 0, TSheetTextKind::Value, plain, error));
    ASSERT_EQ(shown.rows.size(), 1u);
    EXPECT_EQ(shown.rows[0].value(1), QStringLiteral("1,245.60"));
    EXPECT_EQ(shown.rows[0].value(2), QStringLiteral("388.06"));
    ASSERT_EQ(shown.values.size(), 1u);
    EXPECT_EQ(shown.values[0].value(1), QStringLiteral("1245.6"));
    EXPECT_EQ(shown.values[0].value(2), QStringLiteral("388.055"));
    EXPECT_EQ(shown.values[0].value(3), QString()) << "a value shown as it is has no second text";
    EXPECT_EQ(plain.rows[0].value(1), QStringLiteral("1245.6"));
    EXPECT_TRUE(plain.values.empty());

    TTextRow row(QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")});
    EXPECT_EQ(row.size(), 3);
    EXPECT_EQ(row.cells().size(), 2u);
    row.set(16383, QStringLiteral("z"));
    row.set(0, QString());
    EXPECT_EQ(row.value(0), QString());
    EXPECT_EQ(row[16383], QStringLiteral("z"));
    EXPECT_EQ(row.size(), 16384);
}
