#pragma once
// Prepared reports to workbooks: the page selection, the matrix filled from the chosen pages,
// and one-call exports for the filters and the report object.

#include "platform/report/excel/matrix_xlsx.h"
#include "platform/report/excel/spreadsheet_ml.h"

#include <QString>
#include <vector>

namespace qv::rpt {

// The first path's constants: row-height limit and merge tolerance.
inline constexpr double kFreeRowLimit = 535.79;
inline constexpr double kFastRowLimit = 537.835;
inline constexpr double kFastXmlRowLimit = 562.784;

// The page-range text ("1,3,5-12", blanks ignored) as sorted page numbers; empty: all
// pages. False with a message for anything else.
bool ParseExcelPageRange(const QString& text, std::vector<int>* pages, QString* error);

// The matrix filled from the chosen pages (1-based numbers; empty: all).
void FillExcelMatrix(TfrIEMatrix& matrix, const TPreparedReport& report, const std::vector<int>& pages);
TExcelSource ExcelSourceOf(const TPreparedReport& report, const std::vector<int>& pages);

// One-sheet exports in one call.
bool ExportFreeReportSpreadsheetML(const TPreparedReport& report, const QString& path, const TFreeExcelOptions& options,
                                   const std::vector<int>& pages, QString* error);
bool ExportFastReportXml(const TPreparedReport& report, const QString& path, const TFastExcelOptions& options,
                         const std::vector<int>& pages, QString* error);
// xlsx; a name ending in ".xls" is written as ".xlsx" (the path written comes back in
// `written`).
bool ExportMatrixXlsx(const TPreparedReport& report, const QString& path, const TXlsxOptions& options,
                      const std::vector<int>& pages, QString* written, QString* error);
QString XlsxPathFor(const QString& path);

}  // namespace qv::rpt
