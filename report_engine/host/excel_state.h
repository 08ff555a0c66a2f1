#pragma once
// What the report object's Excel exports keep between the calls that build one workbook.

#include "platform/report/excel/spreadsheet_ml.h"
#include "platform/workbook/workbook_writer.h"
#include "report_engine/ui/excel_dialogs.h"

#include <memory>
#include <vector>

namespace qv::report {

// The state the Excel filters keep across the calls of one workbook.
struct TExcelState {
    TFreeExcelSettings Free;
    TFastExcelSettings Fast;
    std::unique_ptr<qv::rpt::TSpreadsheetMLBook> Book;                // the XML roads
    std::unique_ptr<qv::workbook::TWorkbookWriter> Writer;  // the first path without quick export
    QString WriterPath;
    std::vector<qv::rpt::TfrIEMStyle> Carried;                        // styles of the sheets written
    bool FastBook = false;
    int SheetsWritten = 0;
};

}  // namespace qv::report
