/*
 * Tells a workbook's format from its first bytes, opens the matching backend and forwards the
 * sheet queries to it. Without an open backend the queries give neutral answers and ReadRows fails
 * with a message. Open and ReadRows each clear the shared last error before they start, so it
 * speaks of the latest such call. The cell-text and reference helpers are free functions that use
 * none of the reader's state.
 */
#include "platform/workbook/workbook_reader.h"

#include "platform/rtl/rtl.h"
#include "platform/workbook/number_format.h"
#include "platform/workbook/workbook_backend.h"

#include <QFile>
#include <QFileInfo>

namespace qv::workbook {

namespace {

WorkbookFormat SniffFormat(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件 %1").arg(path);
        return WorkbookFormat::None;
    }
    // A file shorter than eight bytes just gives a shorter head, which cannot equal the
    // compound-file signature. The zip signature proves a zip and no more; whether it holds a
    // workbook is for OpenXlsx to find out.
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04")) return WorkbookFormat::Xlsx;
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1")) return WorkbookFormat::Xls;
    *error = QStringLiteral("文件 %1 不是 Excel 工作簿").arg(path);
    return WorkbookFormat::None;
}

}  // namespace

// Type, number, text and number format have to be set before this call, since both texts are
// derived from them. Without a number format the displayed text is the plain one.
void FinishCellTexts(TCell& cell) {
    switch (cell.type) {
        case CellType::Empty:
            cell.valueText.clear();
            cell.displayText.clear();
            return;
        case CellType::Number:
            cell.valueText = rtl::FloatToStr(cell.number);
            cell.displayText = cell.numberFormat.isEmpty()
                                   ? cell.valueText
                                   : FormatNumberForDisplay(cell.numberFormat, cell.number);
            return;
        case CellType::DateTime:
            cell.valueText = DateTimeValueText(cell.number);
            cell.displayText = cell.numberFormat.isEmpty()
                                   ? cell.valueText
                                   : FormatDateForDisplay(cell.numberFormat, cell.number);
            return;
        case CellType::Boolean:
            cell.valueText = cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            cell.displayText = cell.valueText;
            return;
        case CellType::Text:
        case CellType::Error:
            cell.valueText = cell.text;
            cell.displayText = cell.text;
            return;
    }
}

TWorkbookReader::TWorkbookReader() = default;
TWorkbookReader::~TWorkbookReader() = default;

bool TWorkbookReader::Open(const QString& path, const TReaderLimits& limits) {
    // Closing first means that a failed Open leaves no workbook, not the previous one; an
    // unrecognised format then simply finds fBackend still null.
    Close();
    fLastError.clear();
    const WorkbookFormat format = SniffFormat(path, &fLastError);
    if (format == WorkbookFormat::Xlsx) fBackend = OpenXlsx(path, limits, &fLastError);
    else if (format == WorkbookFormat::Xls) fBackend = OpenXls(path, &fLastError);
    if (!fBackend) return false;
    fFileName = QFileInfo(path).absoluteFilePath();
    return true;
}

void TWorkbookReader::Close() {
    fBackend.reset();
    fFileName.clear();
}

bool TWorkbookReader::IsOpen() const { return fBackend != nullptr; }
WorkbookFormat TWorkbookReader::Format() const {
    return fBackend ? fBackend->Format() : WorkbookFormat::None;
}
QString TWorkbookReader::FileName() const { return fFileName; }
bool TWorkbookReader::Date1904() const { return fBackend && fBackend->Date1904(); }
int TWorkbookReader::SheetCount() const {
    return fBackend ? static_cast<int>(fBackend->Sheets().size()) : 0;
}

TSheetInfo TWorkbookReader::Sheet(int index) const {
    if (index < 0 || index >= SheetCount()) return {};
    return fBackend->Sheets()[static_cast<size_t>(index)];
}

int TWorkbookReader::SheetIndex(const QString& name) const {
    for (int i = 0; i < SheetCount(); ++i)
        if (fBackend->Sheets()[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TWorkbookReader::ReadRows(int sheet, const TRowSink& sink, TSheetLayout* layout) {
    fLastError.clear();
    if (!fBackend) {
        fLastError = QStringLiteral("工作簿没有打开");
        return false;
    }
    if (sheet < 0 || sheet >= SheetCount()) {
        fLastError = QStringLiteral("工作簿 %1 没有第 %2 个工作表").arg(fFileName).arg(sheet + 1);
        return false;
    }
    // Stands in when the caller wants no layout, so the backend gets a valid pointer either way;
    // the reset clears what an earlier read left in the caller's object.
    TSheetLayout local;
    TSheetLayout& out = layout ? *layout : local;
    out = TSheetLayout();
    QString error;
    if (!fBackend->ReadRows(sheet, sink, &out, &error)) {
        fLastError = QStringLiteral("工作簿 %1 的工作表“%2”无法读取：%3")
                         .arg(fFileName, fBackend->Sheets()[static_cast<size_t>(sheet)].name, error);
        return false;
    }
    return true;
}

// When the read fails midway, rows keeps what was delivered up to then, so the result has to be
// checked.
bool TWorkbookReader::ReadSheet(int sheet, std::vector<TRow>& rows, TSheetLayout* layout) {
    rows.clear();
    return ReadRows(sheet, [&rows](const TRow& row) {
        rows.push_back(row);
        return true;
    }, layout);
}

bool ParseCellReference(const QString& ref, int* row, int* column) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref.at(i) == QLatin1Char('$')) ++i;
    const qsizetype letters = i;
    while (i < ref.size() && ref.at(i).toUpper() >= QLatin1Char('A') &&
           ref.at(i).toUpper() <= QLatin1Char('Z')) {
        // Letters are digits from 1 to 26 with no zero: "AB" gives 1 * 26 + 2 = 28, which is
        // column 27 from 0. The bound is tested at each letter, so a long run of letters cannot
        // overflow.
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (col > kXlsxMaxColumns) return false;
        ++i;
    }
    if (i == letters) return false;
    if (i < ref.size() && ref.at(i) == QLatin1Char('$')) ++i;
    const qsizetype digits = i;
    qint64 r = 0;
    while (i < ref.size() && ref.at(i).isDigit()) {
        r = r * 10 + ref.at(i).digitValue();
        if (r > kXlsxMaxRows) return false;
        ++i;
    }
    // Refuses a missing row number, anything left after it, and row 0, as written rows count from
    // 1. The outputs are set only past this point, so a refused reference leaves them untouched.
    if (i == digits || i != ref.size() || r == 0) return false;
    *row = static_cast<int>(r - 1);
    *column = static_cast<int>(col - 1);
    return true;
}

// A single cell gives a range of one cell. Two corners may come in either order: "C5:A2" becomes
// rows 1 to 4 and columns 0 to 2.
bool ParseRangeReference(const QString& ref, TRange* range) {
    const qsizetype colon = ref.indexOf(QLatin1Char(':'));
    int r1, c1, r2, c2;
    if (colon < 0) {
        if (!ParseCellReference(ref, &r1, &c1)) return false;
        *range = {r1, c1, r1, c1};
        return true;
    }
    if (!ParseCellReference(ref.left(colon), &r1, &c1) ||
        !ParseCellReference(ref.mid(colon + 1), &r2, &c2))
        return false;
    *range = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

QString ColumnName(int column) {
    QString out;
    // The reverse of the letters in ParseCellReference; the minus one is there because no letter
    // stands for zero. Column 27 starts at 28, gives "B", goes on with 1 and gives "A", so "AB". A
    // negative column gives an empty name.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        out.prepend(QChar(static_cast<char16_t>('A' + (c - 1) % 26)));
    return out;
}

}  // namespace qv::workbook
