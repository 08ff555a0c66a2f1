#pragma once
// A worksheet read whole as texts: the one road by which the importers (price loading, the
// Excel page import, the library imports) read a sheet. Rows hold only the cells present, so
// one cell far out (column XFD, row 1 048 576) costs one cell, not a row of thousands; and a
// sheet beyond a stated size is refused with a message that names the file.

#include "platform/workbook/workbook_types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qv::workbook {

class TWorkbookReader;

// The cells of one row, sparse, in column order; columns count from 0.
class TTextRow {
public:
    TTextRow() = default;
    // A dense row, as callers that build rows by hand write them; empty texts are left out.
    TTextRow(const QStringList& ADense);  // NOLINT: implicit on purpose
    TTextRow(std::initializer_list<QString> ADense) : TTextRow(QStringList(ADense)) {}

    // The text in a column; empty for a column without a cell.
    QString value(int AColumn) const;
    QString operator[](int AColumn) const { return value(AColumn); }
    // Sets a cell; an empty text removes it.
    void set(int AColumn, const QString& AText);
    // One past the last column present (0 for an empty row).
    int size() const { return fCells.empty() ? 0 : fCells.back().first + 1; }
    bool isEmpty() const { return fCells.empty(); }
    const std::vector<std::pair<int, QString>>& cells() const { return fCells; }

private:
    std::vector<std::pair<int, QString>> fCells;
};

enum class TSheetTextKind { Value, Display };

struct TSheetTextLimits {
    qint64 maxCells = 2'000'000;         // cells present
    qint64 maxTextChars = 200'000'000;   // characters in all cells
    // The cells the rows span, each row counted up to its last cell; for views that hold
    // every row's cells up to its last one. Negative: no bound.
    qint64 maxSpannedCells = -1;
};

struct TSheetTexts {
    QString name;
    std::vector<TTextRow> rows;  // the rows that hold a cell, in order
    // Display texts only: beside each row, the plain values of the cells whose shown text
    // differs from it (a number shown as "1,245.60" has the value "1245.6").
    std::vector<TTextRow> values;
    std::vector<int> rowNumbers; // each one's row in the sheet (from 0)
    int lastRow = -1;            // the last row with a cell (from 0)
    int columnCount = 0;         // one past the last column with a cell
    std::vector<int> usedColumns;  // the columns that hold a cell, ascending
    TSheetLayout layout;
    bool tooLarge = false;       // refused for its size (the rows read so far are kept)
};

// Reads a sheet's cells as texts: the value's plain text, or the text the workbook shows for
// it (falling back to the plain text where the reader cannot tell). AProgress is called now and
// then with the rows read. False and AError (naming the file) when the sheet cannot be read or
// is larger than the limits.
bool ReadSheetTexts(TWorkbookReader& AReader, int ASheet, TSheetTextKind AKind, TSheetTexts& AOut,
                    QString& AError, const TSheetTextLimits& ALimits = {},
                    const std::function<void(int)>& AProgress = {});

}  // namespace qv::workbook
