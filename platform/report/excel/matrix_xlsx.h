#pragma once
// The cell matrix written as xlsx sheets: the roads that once drove a spreadsheet program
// write the same workbook directly. A new worksheet begins every 500 report pages.

#include "platform/report/excel/spreadsheet_ml.h"

namespace qv::workbook {
class TWorkbookWriter;
}

namespace qv::rpt {

struct TXlsxOptions {
    bool SecondPath = false;     // the second path's sizes and value rules
    bool Styles = true;          // fonts, fills, alignment, borders
    bool MergeCells = true;
    bool PageBreaks = true;
    bool Pictures = true;
    bool AsText = false;         // second path: every value as text
    bool TruncateLongTexts = true;  // second path: values cut to 900 characters
    QString SheetName;           // the first worksheet's name ("sheet1" when empty)
    bool AutoFitFeature = false; // the "[项目特征]" column widened to its texts
    TExcelProgress* Progress = nullptr;  // stepped per page; a cancel ends the sheet
};

// Adds the matrix's worksheets to the writer; their names.
QStringList WriteMatrixXlsx(qv::workbook::TWorkbookWriter& writer, TfrIEMatrix& matrix, const TExcelSource& source,
                            const TXlsxOptions& options);

// The column letters and row number of a cell (1-based column and row): 28, 12 is "AB12".
QString ExcelCellName(int column, int row);

}  // namespace qv::rpt
