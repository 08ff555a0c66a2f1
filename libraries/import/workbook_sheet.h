#pragma once
// A worksheet read whole for the workbook importers: its cells as texts in a full grid (the
// used range raised to the last used cell), and its column widths in characters. The reader
// reports unknown widths and visibility for some formats: they count as the default width
// and as visible.

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::workbook {
class TWorkbookReader;
}

namespace qv::libraries {

struct TSheetGrid {
    QString name;
    // The rows that hold a cell, in order, each holding its cells up to its last non-empty
    // one (take cells with value(): a cell past the end is empty); rowNumbers gives each
    // one's row in the sheet (from 0).
    std::vector<QStringList> rows;
    std::vector<int> rowNumbers;
    std::vector<double> widths;     // per column, in characters
    int ColumnCount() const { return int(widths.size()); }
};

enum class TCellText { Value, Display };

// The sheets' names in order; AVisibleOnly leaves hidden sheets out.
QStringList SheetNames(const workbook::TWorkbookReader& AReader, bool AVisibleOnly);
// False with the reader's message when the sheet cannot be read.
bool ReadSheetGrid(workbook::TWorkbookReader& AReader, int ASheet, TCellText AText, TSheetGrid& AOut,
                   QString& AError);

// "A".."Z", then "AA".."AZ", "BA".. as spreadsheets name columns; AColumn counts from 1.
QString ColumnLetter(int AColumn);

}  // namespace qv::libraries
