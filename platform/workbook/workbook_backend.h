#pragma once
// The two readers behind TWorkbookReader; internal to the workbook layer.

#include "platform/workbook/workbook_reader.h"

namespace qv::workbook {

inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;

class TWorkbookBackend {
public:
    virtual ~TWorkbookBackend() = default;
    virtual WorkbookFormat Format() const = 0;
    virtual bool Date1904() const = 0;
    virtual const std::vector<TSheetInfo>& Sheets() const = 0;
    virtual bool ReadRows(int sheet, const TWorkbookReader::TRowSink& sink, TSheetLayout* layout,
                          QString* error) = 0;
};

std::unique_ptr<TWorkbookBackend> OpenXlsx(const QString& path, const TReaderLimits& limits,
                                           QString* error);
std::unique_ptr<TWorkbookBackend> OpenXls(const QString& path, QString* error);
// The project's own BIFF8 reader, for sound files that FreeXL refuses.
std::unique_ptr<TWorkbookBackend> OpenBiff8(const QString& path, QString* error);

// Fills the plain and displayed texts of a cell from its type, value and format.
void FinishCellTexts(TCell& cell);

}  // namespace qv::workbook
