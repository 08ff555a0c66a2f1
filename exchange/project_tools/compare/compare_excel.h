#pragma once
// The comparison document as a workbook: the sheet "费用汇总" with the fee summaries of the
// whole project, its units and trades (merged name cells), and one detail sheet per bill page
// or technical-measures group that has rows.

#include <QString>

namespace qv::exchange {

class TCompareDocument;

// A name ending in ".xls" becomes ".xlsx" (the workbook written is always xlsx).
QString CompareWorkbookPath(const QString& AChosen);
bool ExportCompareToExcel(const TCompareDocument& ADocument, const QString& APath, QString* AError = nullptr);

}  // namespace qv::exchange
