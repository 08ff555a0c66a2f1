/*
 * Lists a workbook's sheets, copies one sheet's texts, row numbers and column widths into a grid,
 * and turns column numbers into letters.
 */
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
        // Any visibility other than the two hidden ones counts as visible. Once sheets are left
        // out, a position in this list no longer matches the reader's sheet index.
        if (!AVisibleOnly || !hidden)
            names << info.name;
    }
    return names;
}

bool ReadSheetGrid(workbook::TWorkbookReader& AReader, int ASheet, TCellText AText, TSheetGrid& AOut,
                   QString& AError) {
    // Clearing first means a failed read leaves an empty grid.
    AOut = {};
    workbook::TSheetTexts texts;
    workbook::TSheetTextLimits limits;
    limits.maxSpannedCells = MaxGridSpannedCells;
    if (!workbook::ReadSheetTexts(AReader, ASheet,
                                  AText == TCellText::Display ? workbook::TSheetTextKind::Display
                                                              : workbook::TSheetTextKind::Value,
                                  texts, AError, limits))
        return false;
    AOut.name = texts.name;
    const int m = texts.columnCount;
    AOut.widths.assign(size_t(m), DefaultWidth);
    if (texts.layout.hasColumnWidths == workbook::Known::Yes)
        for (const workbook::TColumnWidth& w : texts.layout.columnWidths)
            for (int c = std::max(w.firstColumn, 0); c <= w.lastColumn && c < m; ++c)
                AOut.widths[size_t(c)] = w.width;
    AOut.rows = std::move(texts.rows);
    AOut.rowNumbers = std::move(texts.rowNumbers);
    return true;
}

QString ColumnLetter(int AColumn) {
    QString s;
    // Columns count from 1 and there is no zero digit, hence n - 1: 28 gives B, then 1 gives A,
    // making "AB". Zero or less gives an empty text.
    for (int n = AColumn; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

}  // namespace qv::libraries
