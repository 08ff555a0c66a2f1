#include "libraries/import/workbook_sheet.h"

#include "platform/workbook/workbook_reader.h"

#include <algorithm>

namespace qv::libraries {

namespace {
constexpr double DefaultWidth = 8.43;  // the spreadsheets' default column width
}

QStringList SheetNames(const workbook::TWorkbookReader& AReader, bool AVisibleOnly) {
    QStringList names;
    for (int i = 0; i < AReader.SheetCount(); ++i) {
        const workbook::TSheetInfo info = AReader.Sheet(i);
        const bool hidden = info.visibility == workbook::SheetVisibility::Hidden ||
                            info.visibility == workbook::SheetVisibility::VeryHidden;
        if (!AVisibleOnly || !hidden)
            names << info.name;
    }
    return names;
}

bool ReadSheetGrid(workbook::TWorkbookReader& AReader, int ASheet, TCellText AText, TSheetGrid& AOut,
                   QString& AError) {
    AOut = {};
    std::vector<workbook::TRow> rows;
    workbook::TSheetLayout layout;
    if (!AReader.ReadSheet(ASheet, rows, &layout)) {
        AError = AReader.LastError();
        return false;
    }
    AOut.name = AReader.Sheet(ASheet).name;
    int lastRow = -1, lastColumn = -1;
    if (!layout.usedRange.isEmpty()) {
        lastRow = layout.usedRange.lastRow;
        lastColumn = layout.usedRange.lastColumn;
    }
    for (const workbook::TRow& r : rows) {
        lastRow = std::max(lastRow, r.row);
        if (!r.cells.empty())
            lastColumn = std::max(lastColumn, r.cells.back().column);
    }
    const int n = lastRow + 1, m = lastColumn + 1;
    AOut.widths.assign(size_t(std::max(m, 0)), DefaultWidth);
    if (layout.hasColumnWidths == workbook::Known::Yes)
        for (const workbook::TColumnWidth& w : layout.columnWidths)
            for (int c = std::max(w.firstColumn, 0); c <= w.lastColumn && c < m; ++c)
                AOut.widths[size_t(c)] = w.width;
    // The grid is as large as the cells present, never rows x columns: one cell far out
    // (ZZ20000, XFD1048576) must not make millions of empty cells. A row without a cell is
    // left out (rowNumbers keeps each row's place in the sheet), and a row holds its cells up
    // to its last one present; readers take cells with value().
    (void)n;
    for (const workbook::TRow& r : rows) {
        QStringList cells;
        for (const workbook::TCell& cell : r.cells) {
            if (cell.column < 0 || cell.column >= m)
                continue;
            const QString& text = AText == TCellText::Display && !cell.displayText.isEmpty()
                                      ? cell.displayText
                                      : cell.valueText;
            if (text.isEmpty())
                continue;
            while (cells.size() <= cell.column)
                cells << QString();
            cells[cell.column] = text;
        }
        if (cells.isEmpty())
            continue;
        AOut.rows.push_back(std::move(cells));
        AOut.rowNumbers.push_back(r.row);
    }
    return true;
}

QString ColumnLetter(int AColumn) {
    QString s;
    for (int n = AColumn; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

}  // namespace qv::libraries
