#pragma once
// The values a workbook holds, as the readers hand them out and the writer takes them. Rows and
// columns count from 0 everywhere in this layer; the readers translate the formats' own forms.

#include <QString>
#include <vector>

namespace qv::workbook {

enum class CellType { Empty, Number, Text, Boolean, DateTime, Error };

// A fact that a reader could not learn from the file (FreeXL does not report merges, formats,
// widths or visibility) is Unknown, which is not the same as "no" or "none".
enum class Known { Unknown, No, Yes };

enum class SheetVisibility { Unknown, Visible, Hidden, VeryHidden };

struct TCell {
    int column = 0;
    CellType type = CellType::Empty;
    // Number and DateTime: the value; DateTime as a TDateTime day number (days since 1899-12-30),
    // whatever date system the workbook uses. Boolean: 0 or 1.
    double number = 0;
    // Text: the text; Error: the error code as the file spells it ("#DIV/0!").
    QString text;
    // The cell's number-format code ("General", "0.00", "yyyy-mm-dd"); empty when unknown.
    QString numberFormat;
    // The value as plain text: numbers through the runtime library ("12.5"), dates as
    // "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss", Booleans "TRUE"/"FALSE", texts as they are.
    QString valueText;
    // The text the workbook shows for the value under its number format.
    QString displayText;
    bool isFormula = false;  // the value is the formula's cached result
};

struct TRow {
    int row = 0;
    std::vector<TCell> cells;  // sparse, in column order; empty cells are left out
};

struct TRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = -1;
    int lastColumn = -1;
    bool isEmpty() const { return lastRow < firstRow || lastColumn < firstColumn; }
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

struct TColumnWidth {
    int firstColumn = 0;
    int lastColumn = 0;
    double width = 0;  // in characters of the default font, as the formats store it
    bool hidden = false;
};

struct TSheetInfo {
    QString name;
    SheetVisibility visibility = SheetVisibility::Unknown;
};

// What a sheet says of itself besides its rows.
struct TSheetLayout {
    TRange usedRange;                       // from the cells read (empty sheet: isEmpty())
    Known hasMerges = Known::Unknown;       // Unknown: the format's reader cannot tell
    std::vector<TRange> merges;
    Known hasColumnWidths = Known::Unknown;
    std::vector<TColumnWidth> columnWidths;
};

}  // namespace qv::workbook
