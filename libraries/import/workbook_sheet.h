#pragma once
// A worksheet read whole for the workbook importers, through the workbook layer's one sheet
// road: its cells as texts in sparse rows, and its column widths in characters. The reader
// reports unknown widths and visibility for some formats: they count as the default width and
// as visible.

#include "platform/workbook/sheet_texts.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::workbook {
class TWorkbookReader;
}

namespace qv::libraries {

struct TSheetGrid {
    QString name;
    // The rows that hold a cell, in order, each holding only its cells present (take cells
    // with value(): a column without a cell is empty); rowNumbers gives each one's row in the
    // sheet (from 0).
    std::vector<workbook::TTextRow> rows;
    std::vector<int> rowNumbers;
    std::vector<double> widths;     // per column, in characters
    int ColumnCount() const { return int(widths.size()); }
};

enum class TCellText { Value, Display };

// The library windows show every row's cells up to its last one: a sheet whose rows span
// more cells than this is refused.
inline constexpr qint64 MaxGridSpannedCells = 4'000'000;

// The sheets' names in order; AVisibleOnly leaves hidden sheets out.
QStringList SheetNames(const workbook::TWorkbookReader& AReader, bool AVisibleOnly);
// False with the reader's message (naming the file) when the sheet cannot be read or is too
// large.
bool ReadSheetGrid(workbook::TWorkbookReader& AReader, int ASheet, TCellText AText, TSheetGrid& AOut,
                   QString& AError);

// "A".."Z", then "AA".."AZ", "BA".. as spreadsheets name columns; AColumn counts from 1.
QString ColumnLetter(int AColumn);

}  // namespace qv::libraries
