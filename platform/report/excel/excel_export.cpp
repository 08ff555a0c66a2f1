/*
 * Runs the Excel exports from a prepared report to a file. Each export fills a matrix from the
 * chosen pages, prepares it, and hands it to a writer with the page settings from ExcelSourceOf.
 * The exports differ in row limit, edge tolerance, skipped names and writer. An empty page list
 * means the whole report, and a list that is not empty must be sorted.
 */
#include "platform/report/excel/excel_export.h"

#include "platform/workbook/workbook_writer.h"

#include <QRegularExpression>
#include <algorithm>

namespace qv::rpt {

bool ParseExcelPageRange(const QString& input, std::vector<int>* pages, QString* error) {
    pages->clear();
    QString text = input;
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // Blank input is valid and leaves the list empty, which selects the whole report.
    if (text.isEmpty()) return true;
    static const QRegularExpression shape(QStringLiteral("^\\d+(-\\d+)?(,\\d+(-\\d+)?)*,?$"));
    if (!shape.match(text).hasMatch()) {
        if (error) *error = QStringLiteral("页范围“%1”不正确，请输入页号或页范围，以逗号分隔，例如：1,3,5-12").arg(input);
        return false;
    }
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            pages->push_back(part.toInt());
            continue;
        }
        const int from = part.left(dash).toInt(), to = part.mid(dash + 1).toInt();
        // Page numbers are added one by one, with at most 100000 for a single range, so a huge
        // upper bound cannot fill the memory.
        for (int p = from; p <= to && p - from < 100000; ++p) pages->push_back(p);
    }
    // chosen relies on this order for its binary search. "3,1-4" gives 1, 2, 3, 4.
    std::sort(pages->begin(), pages->end());
    pages->erase(std::unique(pages->begin(), pages->end()), pages->end());
    return true;
}

namespace {
bool chosen(const std::vector<int>& pages, int number) {
    return pages.empty() || std::binary_search(pages.begin(), pages.end(), number);
}
}  // namespace

void FillExcelMatrix(TfrIEMatrix& m, const TPreparedReport& report, const std::vector<int>& pages) {
    for (int i = 0; i < report.PageCount(); ++i) {
        // Pages count from 1 for the user and from 0 in the report. A page left out adds no page
        // end, so page ends line up with the names gathered by ExcelSourceOf.
        if (!chosen(pages, i + 1)) continue;
        for (const TPreparedObject& o : report.Pages[size_t(i)].Objects) m.AddObject(o);
        m.AddPage();
    }
}

TExcelSource ExcelSourceOf(const TPreparedReport& report, const std::vector<int>& pages) {
    TExcelSource s;
    s.ReportName = report.Title;
    s.UnitsPerMm = report.UnitsPerMm;
    bool first = true;
    for (int i = 0; i < report.PageCount(); ++i) {
        if (!chosen(pages, i + 1)) continue;
        const TPreparedPage& p = report.Pages[size_t(i)];
        // Orientation, paper and margins come from the first chosen page and apply to the whole
        // export. If no page is chosen, the defaults stay.
        if (first) {
            s.Landscape = p.Orientation == 1;
            s.PaperNumber = p.PaperNumber;
            std::copy(std::begin(p.Margins), std::end(p.Margins), s.MarginsMm);
            first = false;
        }
        s.PageNames << p.Name;
        s.PrintOnPrevious.push_back(p.PrintOnPrevious);
    }
    return s;
}

bool ExportFreeReportSpreadsheetML(const TPreparedReport& report, const QString& path, const TFreeExcelOptions& options,
                                   const std::vector<int>& pages, QString* error) {
    TSpreadsheetMLBook book(path, TSpreadsheetMLBook::TEncoding::Gb2312);
    // Opening comes first, so a file that cannot be opened ends the export before the matrix is
    // built.
    if (!book.Open(error)) return false;
    TfrIEMatrix m(kFreeRowLimit, 0.5);
    FillExcelMatrix(m, report, pages);
    m.Prepare();
    book.WriteFreeSheet(m, ExcelSourceOf(report, pages), options, true);
    return book.Finish(error);
}

bool ExportFastReportXml(const TPreparedReport& report, const QString& path, const TFastExcelOptions& options,
                         const std::vector<int>& pages, QString* error) {
    TSpreadsheetMLBook book(path, TSpreadsheetMLBook::TEncoding::Utf8);
    if (!book.Open(error)) return false;
    // Without Wysiwyg, edges up to 10 units apart merge, which gives fewer rows and columns at the
    // cost of exact positions.
    TfrIEMatrix m(kFastXmlRowLimit, options.Wysiwyg ? 0.5 : 10);
    m.SkipNames << QStringLiteral("_pagebackground");
    FillExcelMatrix(m, report, pages);
    m.Prepare();
    book.WriteXmlExport(m, ExcelSourceOf(report, pages), options);
    return book.Finish(error);
}

// Only the .xls ending is extended: "a.xls" becomes "a.xlsx", while other paths are returned
// unchanged.
QString XlsxPathFor(const QString& path) {
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) return path + QLatin1Char('x');
    return path;
}

bool ExportMatrixXlsx(const TPreparedReport& report, const QString& path, const TXlsxOptions& options,
                      const std::vector<int>& pages, QString* written, QString* error) {
    const QString target = XlsxPathFor(path);
    // The caller learns the target name even when saving fails later.
    if (written) *written = target;
    TfrIEMatrix m(options.SecondPath ? kFastRowLimit : kFreeRowLimit, 0.5);
    if (options.SecondPath) m.SkipNames << QStringLiteral("_pagebackground");
    FillExcelMatrix(m, report, pages);
    m.Prepare();
    qv::workbook::TWorkbookWriter w(target);
    // Works on a copy, so the report title used as sheet name does not reach the caller's options.
    TXlsxOptions o = options;
    if (o.SheetName.isEmpty()) o.SheetName = report.Title;
    WriteMatrixXlsx(w, m, ExcelSourceOf(report, pages), o);
    return w.Save(error);
}

}  // namespace qv::rpt
