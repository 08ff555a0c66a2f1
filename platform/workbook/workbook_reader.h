#pragma once
// Reads workbooks that others send: xlsx (a zip of XML parts) and xls (a compound file), told
// apart by their content, not their name. Sheets by name, order and visibility; per sheet the
// rows in order as sparse typed cells, handed to a sink one row at a time so that large sheets
// need memory for one row only, and afterwards what the sheet says of itself (merges, column
// widths, used range). A damaged, oversized or foreign file fails with a message naming it.

#include "platform/workbook/workbook_types.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qv::workbook {

// Bounds for files that others send: inflated bytes per part and in all, and the number of
// shared strings kept. Nothing is allocated by a size a file claims.
struct TReaderLimits {
    qint64 maxPartBytes = qint64(512) << 20;
    qint64 maxTotalBytes = qint64(2) << 30;
    qint64 maxSharedStrings = 8 << 20;
};

enum class WorkbookFormat { None, Xlsx, Xls };

class TWorkbookBackend;

class TWorkbookReader {
public:
    TWorkbookReader();
    ~TWorkbookReader();
    TWorkbookReader(const TWorkbookReader&) = delete;
    TWorkbookReader& operator=(const TWorkbookReader&) = delete;

    bool Open(const QString& path, const TReaderLimits& limits = {});
    void Close();
    bool IsOpen() const;

    WorkbookFormat Format() const;
    QString FileName() const;
    const QString& LastError() const { return fLastError; }
    // True when the workbook counts dates from 1904 (cell values are moved to day numbers
    // already; this is for callers that show the setting).
    bool Date1904() const;

    int SheetCount() const;
    TSheetInfo Sheet(int index) const;
    // -1 when no sheet has the name (names compare without case, as workbooks do).
    int SheetIndex(const QString& name) const;

    // Hands every non-empty row of the sheet to the sink in order; the sink answers false to
    // stop early (not a failure). `layout` receives merges, widths and the used range of the
    // rows read. False with LastError() when the sheet cannot be read.
    using TRowSink = std::function<bool(const TRow&)>;
    bool ReadRows(int sheet, const TRowSink& sink, TSheetLayout* layout = nullptr);
    // The whole sheet at once, for small sheets.
    bool ReadSheet(int sheet, std::vector<TRow>& rows, TSheetLayout* layout = nullptr);

private:
    std::unique_ptr<TWorkbookBackend> fBackend;
    QString fFileName;
    QString fLastError;
};

// Cell references: "A1" -> (0, 0), "AB12" -> (11, 27); false for anything else or beyond the
// xlsx grid (1 048 576 rows, 16 384 columns).
bool ParseCellReference(const QString& ref, int* row, int* column);
bool ParseRangeReference(const QString& ref, TRange* range);
// "A", "AB" for column 0, 27.
QString ColumnName(int column);

}  // namespace qv::workbook
