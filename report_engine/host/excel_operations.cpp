// The Excel exports of the report object and the Excel filters its previews offer: one file
// per call, or one workbook whose sheets several calls add. The workbook lives in memory
// until its last sheet and is then written beside the target and renamed over it, so a
// failing call never leaves a half-written file, and a workbook ended by a failing last call
// is still finished.

#include "platform/report/excel/excel_export.h"
#include "platform/report/export_filters.h"
#include "platform/workbook/workbook_writer.h"
#include "report_engine/host/excel_state.h"
#include "report_engine/host/report_object.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "report_engine/ui/excel_dialogs.h"
#include "report_engine/ui/excel_progress_window.h"
#include "report_engine/ui/library_dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

namespace qv::report {

using qv::rpt::TfrIEMatrix;
using qv::rpt::TfrIEMStyle;
using qv::rpt::TSpreadsheetMLBook;



namespace {

// A null pointer from the caller becomes an empty text, so the exports below need no null checks
// of their own.
QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// exportExcelFile also compares the exporter's error with this text to choose between a message
// box and the error list, so rewording it changes which failures open the box.
const QString kCannotCreate = QStringLiteral("文件不能创建，检查是否正在使用。");

void cannotCreate(QWidget* parent) {
    LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("提示"), kCannotCreate);
}

std::vector<int> pagesOf(const QString& range) {
    std::vector<int> pages;
    qv::rpt::ParseExcelPageRange(range, &pages, nullptr);
    return pages;
}

// Progress is left to the callers, because the progress window lives in their scope and must
// outlast the export. AutoFitFeature has no setting of its own and follows OpenExcelAfterExport.
qv::rpt::TFreeExcelOptions freeOptions(const TFreeExcelSettings& s, const QString& sheet) {
    qv::rpt::TFreeExcelOptions o;
    o.HighQuality = s.HighQuality;
    o.CellsWrapWords = s.CellsWrapWords;
    o.CellsBorders = s.CellsBorders;
    o.PageBreaks = s.PageBreaks;
    o.HorizontalScale = s.ScaleX;
    o.ExcelSheetName = sheet;
    o.AutoFitFeature = s.OpenExcelAfterExport;
    return o;
}

qv::rpt::TXlsxOptions xlsxOptions(const TFreeExcelSettings& s, const QString& sheet) {
    qv::rpt::TXlsxOptions o;
    o.Styles = s.HighQuality;
    o.MergeCells = s.CellsMerged;
    o.PageBreaks = s.PageBreaks;
    o.Pictures = s.ExportPictures;
    o.SheetName = sheet;
    o.AutoFitFeature = s.OpenExcelAfterExport;
    return o;
}

qv::rpt::TXlsxOptions xlsxOptions(const TFastExcelSettings& s, const QString& sheet) {
    qv::rpt::TXlsxOptions o;
    o.SecondPath = true;
    o.MergeCells = s.MergeCells;
    // Continuous output rules out page breaks: they are written only when PageBreaks is set and
    // Continuous is not.
    o.PageBreaks = s.PageBreaks && !s.Continuous;
    o.Pictures = s.ExportPictures;
    o.AsText = s.AsText;
    o.SheetName = sheet;
    o.AutoFitFeature = s.OpenExcelAfterExport;
    return o;
}

// The path is made absolute first, because a relative one would give a URL without a full
// location.
void openAfter(const QString& path) { LibraryOpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())); }

}  // namespace

// Created at first use and kept by the report object, so dialog choices and an open workbook last
// from one export call to the next.
TExcelState& TReportOpr::excel() {
    if (!excel_) excel_ = std::make_unique<TExcelState>();
    return *excel_;
}

// ---- one file per call -------------------------------------------------------------------------
void TReportOpr::ExportExcel(const char* fileName) { exportExcelFile(text(fileName), true, true); }
void TReportOpr::ExportExcelFile(const char* fileName, int32_t header) {
    exportExcelFile(text(fileName), header != 0, true);
}
void TReportOpr::ExportExcelFileEx(const char* fileName, bool header, int32_t dialog) {
    exportExcelFile(text(fileName), header, dialog != 0);
}

// Exports the report to one file by one of two paths chosen by fastReport(). The first path asks
// for options and then prepares, so its page head choice can shape the report; the second prepares
// and then asks. Cancelling either dialog returns false with no file written and no error
// reported.
bool TReportOpr::exportExcelFile(const QString& path, bool header, bool dialog) {
    TzpReport& m = *template_->Model;
    // Restores by destructor because the function has many returns. The members are references,
    // while waterWas is a copy taken before Water.Print is switched off below; without it the
    // watermark would stay off for later prints. The exporting flag is always cleared, not put
    // back to an earlier value.
    struct TRestore {
        bool& exporting;
        bool& water;
        bool waterWas;
        ~TRestore() {
            exporting = false;
            water = waterWas;
        }
    } restore{exporting_, m.Water.Print, m.Water.Print};
    exporting_ = true;
    m.Water.Print = false;
    QWidget* owner = QApplication::activeWindow();
    TExcelState& st = excel();
    QString error;
    if (!fastReport()) {
        // The caller's header choice is only the preset for the dialog: the confirmed settings
        // replace st.Free as a whole, and preparation uses the value found there. With no dialog
        // the preset is used directly.
        st.Free.HasPageHead = header;
        st.Free.IsManyExport = false;
        if (dialog) {
            TfrOLEExcelSet dlg(st.Free, owner);
            if (!RunExcelDialog(dlg)) return false;
            st.Free = dlg.Settings();
        }
        if (!PrepareEngineReport(st.Free.HasPageHead)) return false;
        const std::vector<int> pages = pagesOf(st.Free.PageRange);
        bool ok;
        // The xlsx exporter is handed this variable to report the file it wrote, and that file is
        // opened afterwards rather than the caller's path. The XML export leaves it equal to path.
        QString written = path;
        TfrProgress progress(owner);
        if (st.Free.ExportXML) {
            qv::rpt::TFreeExcelOptions o = freeOptions(st.Free, {});
            o.Progress = &progress;
            ok = qv::rpt::ExportFreeReportSpreadsheetML(*prepared_, path, o, pages, &error);
        } else {
            qv::rpt::TXlsxOptions o = xlsxOptions(st.Free, {});
            o.Progress = &progress;
            ok = qv::rpt::ExportMatrixXlsx(*prepared_, path, o, pages, &written, &error);
        }
        if (!ok) {
            // Only the file creation failure is shown to the user in a box; other errors go to the
            // error list.
            if (error == kCannotCreate) cannotCreate(owner);
            else host_->AddError(error);
            return false;
        }
        if (st.Free.OpenExcelAfterExport) openAfter(written);
        return true;
    }
    if (!PrepareEngineReport()) return false;
    st.Fast.CallerFile = true;
    if (dialog) {
        TfrxXLSExportDialog dlg(st.Fast, owner);
        if (!RunExcelDialog(dlg)) return false;
        st.Fast = dlg.Settings();
    }
    // The engine's entries take the multi-sheet road: one XML spreadsheet sheet.
    TSpreadsheetMLBook book(path, TSpreadsheetMLBook::TEncoding::Utf8);
    if (!book.Open(&error)) {
        cannotCreate(owner);
        return false;
    }
    TfrIEMatrix matrix(qv::rpt::kFastRowLimit, st.Fast.Wysiwyg ? 0.5 : 10);
    // Set before the fill, since the fill is what brings the report's objects into the matrix;
    // Prepare then has to come before the sheet is written.
    matrix.SkipNames << QStringLiteral("_pagebackground");
    // The range text is parsed only for page choice 2. For other choices an old range left in the
    // settings is ignored and the list stays empty.
    const std::vector<int> pages = st.Fast.PageChoice == 2 ? pagesOf(st.Fast.PageRange) : std::vector<int>{};
    qv::rpt::FillExcelMatrix(matrix, *prepared_, pages);
    matrix.Prepare();
    qv::rpt::TFastExcelOptions o;
    o.PageBreaks = st.Fast.PageBreaks && !st.Fast.Continuous;
    TfrProgress progress(owner);
    o.Progress = &progress;
    // The last argument marks the first sheet of the book, as SheetsWritten == 0 does in
    // ExportExcelSheet; here the book has just this one.
    book.WriteFastSheet(matrix, qv::rpt::ExcelSourceOf(*prepared_, pages), o, true);
    if (!book.Finish(&error)) {
        host_->AddError(error);
        return false;
    }
    return true;
}

// ---- one sheet of a workbook -------------------------------------------------------------------
bool TReportOpr::finishExcelBook(QString* error) {
    TExcelState& st = excel();
    bool ok = true;
    if (st.Book) {
        // Nothing written yet: the target stays as it was.
        if (st.SheetsWritten == 0) st.Book->Discard();
        else ok = st.Book->Finish(error);
        st.Book.reset();
    }
    if (st.Writer) {
        // Save stands before "&& ok" so that it runs even if an earlier step failed. A writer
        // without sheets is dropped unsaved.
        if (st.SheetsWritten > 0) ok = st.Writer->Save(error) && ok;
        st.Writer.reset();
    }
    // Styles and counters belong to one workbook; left in place they would run on into the next
    // one.
    st.Carried.clear();
    st.SheetsWritten = 0;
    sheetStyleCount_ = 0;
    return ok;
}

// Adds one sheet to a workbook that stays open between calls. Bit 1 of flags starts a workbook
// with the dialog, bit 4 starts one without it, bit 2 ends it. So 1, 0, 2 makes three sheets with
// one dialog, and 6 makes a complete one-sheet workbook without asking: 6 & 5 is 4, so new, and 6
// & 2 is set, so last.
bool TReportOpr::ExportExcelSheet(const char* fileName, const char* sheetName, int32_t flags, int32_t header) {
    TzpReport& m = *template_->Model;
    struct TRestore {
        bool& exporting;
        bool& water;
        bool waterWas;
        ~TRestore() {
            exporting = false;
            water = waterWas;
        }
    } restore{exporting_, m.Water.Print, m.Water.Print};
    exporting_ = true;
    m.Water.Print = false;
    QWidget* owner = QApplication::activeWindow();
    TExcelState& st = excel();
    const QString path = text(fileName);
    const bool newFile = flags & 5;
    const bool last = flags & 2;
    QString error;
    // Closes the workbook with the sheets written so far, or discards it when there are none.
    // Later calls for the same workbook then meet the "no open workbook" error until a new one is
    // started.
    auto fail = [&] {
        QString finishError;
        if (!finishExcelBook(&finishError)) host_->AddError(finishError);
        return false;
    };
    if (newFile) {
        QString ignored;
        if (!finishExcelBook(&ignored)) host_->AddError(ignored);  // a workbook left open by its caller
        // Settled once for the whole workbook. Later sheets follow st.FastBook and do not ask
        // fastReport() again, because the kind of book already open cannot change.
        st.FastBook = fastReport();
        bool dialog = !(flags & 4);
        st.Free.IsManyExport = true;
        // The header argument counts only in the call that starts the workbook; the following
        // sheets use the value kept in st.Free.
        st.Free.HasPageHead = header != 0;
        st.Fast.CallerFile = true;
        // Both paths start from the report object's option, which overrides what an earlier dialog
        // left in the settings.
        st.Fast.OpenExcelAfterExport = openExcelAfterExport_;
        st.Free.OpenExcelAfterExport = openExcelAfterExport_;
        if (dialog) {
            bool confirmed;
            if (st.FastBook) {
                TfrxXLSExportDialog dlg(st.Fast, owner);
                confirmed = RunExcelDialog(dlg);
                if (confirmed) st.Fast = dlg.Settings();
            } else {
                TfrOLEExcelSet dlg(st.Free, owner);
                confirmed = RunExcelDialog(dlg);
                if (confirmed) {
                    st.Free = dlg.Settings();
                    // Copied back so that the answer also presets the next workbook.
                    openExcelAfterExport_ = st.Free.OpenExcelAfterExport;
                }
            }
            // Cancelled before any book exists, so there is nothing to close; the previous
            // workbook was already finished above.
            if (!confirmed) return false;
        }
        // The second path always writes an XML spreadsheet here, in UTF-8. The first path writes
        // one in GB2312 when ExportXML is set, and otherwise uses the xlsx writer. At most one of
        // Book and Writer is set, and the later calls tell the format by which one it is.
        if (st.FastBook || st.Free.ExportXML) {
            st.Book = std::make_unique<TSpreadsheetMLBook>(
                path, st.FastBook ? TSpreadsheetMLBook::TEncoding::Utf8 : TSpreadsheetMLBook::TEncoding::Gb2312);
            if (!st.Book->Open(&error)) {
                // Dropped at once, so the next sheet call sees that no workbook is open instead of
                // writing into one that failed to open.
                st.Book.reset();
                cannotCreate(owner);
                return false;
            }
        } else {
            // The path is kept apart from the writer because it is still needed to open the file
            // once the writer is gone.
            st.WriterPath = qv::rpt::XlsxPathFor(path);
            st.Writer = std::make_unique<qv::workbook::TWorkbookWriter>(st.WriterPath);
        }
    } else if (!st.Book && !st.Writer) {
        host_->AddError(QStringLiteral("导出Excel：没有打开的工作簿，请先导出第一张表。"));
        return false;
    }
    // A report whose template or data did not load ends the workbook with the sheets written.
    if (loadFailed_ || dataFailed_) return fail();
    if (!PrepareEngineReport(st.FastBook ? false : st.Free.HasPageHead)) return fail();
    const QString sheet = text(sheetName);
    if (st.FastBook) {
        TfrIEMatrix matrix(qv::rpt::kFastRowLimit, st.Fast.Wysiwyg ? 0.5 : 10);
        matrix.SkipNames << QStringLiteral("_pagebackground");
        qv::rpt::FillExcelMatrix(matrix, *prepared_, {});
        matrix.Prepare();
        qv::rpt::TFastExcelOptions o;
        o.ExcelSheetName = sheet;
        o.PageBreaks = st.Fast.PageBreaks && !st.Fast.Continuous;
        o.AutoFitFeature = st.Fast.OpenExcelAfterExport;
        TfrProgress progress(owner);
        o.Progress = &progress;
        // The style count goes into the book before the sheet and is read back after it, so it
        // runs on from sheet to sheet; finishExcelBook sets it to zero.
        st.Book->SheetStylesCount = sheetStyleCount_;
        st.Book->WriteFastSheet(matrix, qv::rpt::ExcelSourceOf(*prepared_, {}), o, st.SheetsWritten == 0);
        sheetStyleCount_ = st.Book->SheetStylesCount;
    } else {
        const std::vector<int> pages = pagesOf(st.Free.PageRange);
        TfrIEMatrix matrix(qv::rpt::kFreeRowLimit, 0.5);
        // Styles of the earlier sheets enter the new matrix before the fill, and the resulting
        // list is saved after writing. Each sheet thus starts from the list the one before ended
        // with, which suits a workbook whose sheets share one set of styles.
        for (const TfrIEMStyle& s : st.Carried) matrix.AddStyle(s);
        qv::rpt::FillExcelMatrix(matrix, *prepared_, pages);
        matrix.Prepare();
        qv::rpt::TExcelSource source = qv::rpt::ExcelSourceOf(*prepared_, pages);
        TfrProgress progress(owner);
        if (st.Book) {
            qv::rpt::TFreeExcelOptions o = freeOptions(st.Free, sheet);
            o.Progress = &progress;
            st.Book->WriteFreeSheet(matrix, source, o, st.SheetsWritten == 0);
        } else {
            // An empty sheet name falls back to the report's title, in the xlsx branch only.
            qv::rpt::TXlsxOptions o = xlsxOptions(st.Free, sheet.isEmpty() ? prepared_->Title : sheet);
            o.Progress = &progress;
            qv::rpt::WriteMatrixXlsx(*st.Writer, matrix, source, o);
        }
        st.Carried = matrix.Styles();
    }
    // Counted after the sheet is written: the count tells finishExcelBook whether there is
    // anything to keep, and the next call whether its sheet is the first.
    ++st.SheetsWritten;
    if (last) {
        // Path and open choice are read before finishing, because finishExcelBook destroys the
        // book that holds the path.
        const QString written = st.Book ? st.Book->Path() : st.WriterPath;
        const bool open = st.FastBook ? st.Fast.OpenExcelAfterExport : st.Free.OpenExcelAfterExport;
        if (!finishExcelBook(&error)) {
            host_->AddError(error);
            return false;
        }
        // Opened only now, since the file is complete on disk only after finishExcelBook has
        // succeeded.
        if (open) openAfter(written);
    }
    return true;
}

// ---- the filters the previews offer ------------------------------------------------------------
void RegisterExcelFilters(qv::rpt::TExportFilters& filters) {
    // The first path's filter: its options, then the file.
    filters.Register({qv::rpt::TExportKind::Xls, QStringLiteral("导出Excel文件 (*.xls)"),
                      [](const qv::rpt::TPreparedReport& report, QWidget* parent) {
                          // The settings are local, so a preview export starts from the defaults
                          // each time and shares nothing with the report object's TExcelState.
                          TFreeExcelSettings s;
                          TfrOLEExcelSet dlg(s, parent);
                          if (!RunExcelDialog(dlg)) return false;
                          s = dlg.Settings();
                          // Asked after the options, because the file type offered depends on
                          // ExportXML.
                          QString name = LibraryFileName(parent, QStringLiteral("导出Excel"),
                                                         s.ExportXML ? QStringLiteral("导出Excel文件 (*.xls)")
                                                                     : QStringLiteral("Excel 文件 (*.xlsx)"),
                                                         true);
                          if (name.isEmpty()) return false;
                          QString error, written = name;
                          const std::vector<int> pages = pagesOf(s.PageRange);
                          bool ok;
                          TfrProgress progress(parent);
                          if (s.ExportXML) {
                              // Adds the extension only where there is none: "report" becomes
                              // "report.xls", but "v1.2" counts as having the suffix "2" and
                              // stays. Both name and written take the new value, so the file
                              // opened later is the one exported.
                              if (QFileInfo(name).suffix().isEmpty()) written = name += QStringLiteral(".xls");
                              qv::rpt::TFreeExcelOptions o = freeOptions(s, {});
                              o.Progress = &progress;
                              ok = qv::rpt::ExportFreeReportSpreadsheetML(report, name, o, pages, &error);
                          } else {
                              qv::rpt::TXlsxOptions o = xlsxOptions(s, {});
                              o.Progress = &progress;
                              ok = qv::rpt::ExportMatrixXlsx(report, name, o, pages, &written, &error);
                          }
                          if (!ok) {
                              // A filter has no engine host and so no error list at hand; all
                              // export errors are shown in a box over the preview.
                              LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("提示"), error);
                              return false;
                          }
                          if (s.OpenExcelAfterExport) openAfter(written);
                          return true;
                      }});
    // The second path's export, written as xlsx.
    filters.Register({qv::rpt::TExportKind::Xls, QStringLiteral("Excel 表格 (OLE)"),
                      [](const qv::rpt::TPreparedReport& report, QWidget* parent) {
                          TFastExcelSettings s;
                          TfrxXLSExportDialog dlg(s, parent);
                          if (!RunExcelDialog(dlg)) return false;
                          s = dlg.Settings();
                          const QString name = LibraryFileName(parent, QStringLiteral("另存为Excel"),
                                                               QStringLiteral("Excel 文件 (*.xlsx)"), true);
                          if (name.isEmpty()) return false;
                          QString target = name;
                          // The extension is added to a copy that goes to the exporter; the file
                          // opened at the end is the one reported back in written.
                          if (QFileInfo(name).suffix().isEmpty()) target += QStringLiteral(".xlsx");
                          QString error, written;
                          const std::vector<int> pages = s.PageChoice == 2 ? pagesOf(s.PageRange) : std::vector<int>{};
                          TfrProgress progress(parent);
                          // The report's title is passed as the sheet name, where the first path's
                          // filter passes an empty one.
                          qv::rpt::TXlsxOptions o = xlsxOptions(s, report.Title);
                          o.Progress = &progress;
                          if (!qv::rpt::ExportMatrixXlsx(report, target, o, pages, &written, &error)) {
                              LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("提示"), error);
                              return false;
                          }
                          if (s.OpenExcelAfterExport) openAfter(written);
                          return true;
                      }});
    // The second path's XML export: its options (the split into worksheets), then the file.
    filters.Register({qv::rpt::TExportKind::XmlSpreadsheet, QStringLiteral("Excel 表格 (XML)"),
                      [](const qv::rpt::TPreparedReport& report, QWidget* parent) {
                          TFastXmlSettings s;
                          TfrxXMLExportDialog dlg(s, parent);
                          if (!RunExcelDialog(dlg)) return false;
                          s = dlg.Settings();
                          QString name = LibraryFileName(parent, QStringLiteral("另存Excel"),
                                                         QStringLiteral("XML Excel 文件 (*.xls)"), true);
                          if (name.isEmpty()) return false;
                          if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".xls");
                          qv::rpt::TFastExcelOptions o;
                          // Page breaks need both options: with EmptyLines off, ExportPageBreaks
                          // has no effect.
                          o.PageBreaks = s.ExportPageBreaks && s.EmptyLines;
                          o.Split = s.Split;
                          o.RowsCount = s.RowsCount;
                          o.Wysiwyg = s.Wysiwyg;
                          const std::vector<int> pages = s.PageChoice == 2 ? pagesOf(s.PageRange) : std::vector<int>{};
                          QString error;
                          // This export reports no other file name, so name, with any added
                          // extension, is also the file that is opened.
                          if (!qv::rpt::ExportFastReportXml(report, name, o, pages, &error)) {
                              LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("提示"), error);
                              return false;
                          }
                          if (s.OpenExcelAfterExport) openAfter(name);
                          return true;
                      }});
}

}  // namespace qv::report
