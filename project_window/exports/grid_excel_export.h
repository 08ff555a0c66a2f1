#pragma once
// Grid exports to workbooks and the boxed text of property dumps: any tree-list grid to a new
// xlsx workbook (title over A1:J1, captions from column B, one row per grid row, collapsed
// rows included), and the two-column box the debug memo shows.

#include <QString>
#include <QStringList>

namespace qv::app {
class TBudgetTreeList;
}
namespace qv::workbook {
class TWorkbookWriter;
struct TRange;
}

namespace qv::project_window {

// Appends the entries as a box: a border of "+", 145 "-" and "+", one line per pair of
// entries each cut or padded to 70, and the border again.
void AppendPropertyBox(const QStringList& entries, QStringList& target);
// A dump entry: the name cut or padded to 25, then "=" and the value.
QString PropertyEntry(const QString& name, const QString& value);

// Merges the title range and writes the title in "楷体" 16.
void FormatExcelTitle(qv::workbook::TWorkbookWriter& writer, int sheet, const qv::workbook::TRange& range,
                      const QString& title);

// The spreadsheet number format that shows a figure, already rounded as the display format
// rounds it, the way that format shows it: fixed decimals and digit grouping carry over;
// empty (the general format) for optional decimals and anything else.
QString SpreadsheetNumberFormat(const QString& displayFormat);

// Writes the grid's shown columns (display order) and all its rows to `fileName` (written
// beside and renamed; a name ending in ".xls" becomes ".xlsx"); a number column's figures are
// number cells that show as the grid shows them. Shows "导出成功!" when done;
// false with `error` otherwise, the previous file kept.
bool ExportTreeListToExcel(const qv::app::TBudgetTreeList& grid, const QString& title, const QString& fileName,
                           QString* error = nullptr, QString* written = nullptr);

}  // namespace qv::project_window

#include <functional>

namespace qv::project_window {

// Asks for a save file name: (default extension, filter, proposed name, folder to start in)
// to the chosen file, empty when cancelled.
using TAskSaveName = std::function<QString(const QString& ext, const QString& filter, const QString& proposed,
                                           const QString& folder)>;
// The shared save dialog for other files; it starts in the last export folder, else in
// `folder`, else in the system's project folder.
QString AskSaveOtherFileName(const QString& ext, const QString& filter, const QString& proposed,
                             const QString& folder = QString());
// The folder exports of a document propose: the folder of its file, empty for a document
// never saved.
QString ExportFolderOf(const QString& documentFile);

// The bill grid's "导出Excel": proposes the page's key, "-" and its title in `folder`, and
// exports the grid with that text as title. Nothing without a page or when the dialog is
// cancelled.
QString BillGridExportName(const QString& pageKey, const QString& pageTitle);
bool ExportBillGridToExcel(const qv::app::TBudgetTreeList& grid, bool hasPage, const QString& pageKey,
                           const QString& pageTitle, const QString& folder,
                           const TAskSaveName& ask = AskSaveOtherFileName);

}  // namespace qv::project_window

#include <optional>
#include <vector>

namespace qv::project_window {

// One line of the tender-required materials as the tender tools hand it over.
struct TTenderMaterialLine {
    QString Code, Name, Spec, Units;
    double Price = 0;
    QString AnswerGuid;  // set when the line is linked to a bill
    QString Remark, AText, BText, CText, DText;
};

// Writes the lines to sheet "招标要求材料汇总" of a new workbook (12 text columns); a missing
// entry leaves no row, and the numbers of the rows after it keep their own index + 1.
bool ExportTenderMaterialsToExcel(const QString& fileName, const std::vector<std::optional<TTenderMaterialLine>>& lines,
                                  QString* error = nullptr);

}  // namespace qv::project_window
