// The output operations of the report object: the preparation step, previews, the embedded
// preview, printing, PDF, prepared-report files, and the data designer.

#include "platform/dataset/client_data_set.h"
#include "platform/report/export_filters.h"
#include "platform/report/fonts.h"
#include "platform/report/prepared_file.h"
#include "platform/report/preparer.h"
#include "platform/report/preview_widget.h"
#include "platform/report/printing.h"
#include "platform/report/writers.h"
#include "report_engine/export/printer_selection.h"
#include "report_engine/host/batch_print.h"
#include "report_engine/host/library_state.h"
#include "report_engine/host/prepare_context.h"
#include "report_engine/host/report_object.h"
#include "report_engine/model/page_builder.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "report_engine/ui/data_designer.h"
#include "report_engine/ui/library_dialogs.h"
#include "report_engine/ui/preview_dialog.h"
#include "report_engine/ui/wait_window.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSaveFile>
#include <QTextStream>

namespace qv::report {

namespace {

// A null pointer gives a null QString, so the methods below can pass on the interface's char
// pointers without a check of their own.
QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

QWidget* widgetOf(TWindowHandle handle) { return reinterpret_cast<QWidget*>(handle); }

// Receives the strings that the page callbacks hand back. Each sink lives on the stack of the
// preparation step, and whatever Text holds before the call stays as the default if the callback
// sets nothing. Numbers and booleans are ignored.
struct TSink : IValueSink {
    QString Text;
    void SetNull() override { Text.clear(); }
    void SetText(const char* utf8, int32_t size) override { Text = QString::fromUtf8(utf8, size); }
    void SetNumber(double) override {}
    void SetBoolean(bool) override {}
};

// A stream may take fewer bytes than offered, so the loop goes on from where the last write
// stopped: of 10 bytes with 4 taken, the next call offers the remaining 6. A result of zero or
// less ends it as a failure, which also prevents an endless loop. Empty input succeeds without
// touching the stream. The caller must rule out a null stream first.
bool writeAllTo(IReportStream* stream, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const int64_t n = stream->Write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += qsizetype(n);
    }
    return true;
}

// Keeps an embedded preview filling its parent window.
class TFillParent : public QObject {
public:
    // Being a QObject child of the preview, the filter is deleted together with it, and Qt then
    // drops it from the parent window. That is why child_ needs no null check and nobody keeps a
    // pointer to the filter.
    TFillParent(QWidget* child, QWidget* parent) : QObject(child), child_(child) { parent->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) child_->setGeometry(QRect(QPoint(0, 0), static_cast<QResizeEvent*>(e)->size()));
        // Returning false lets the parent window still handle its own resize.
        return false;
    }

private:
    QWidget* child_;
};

// The busy flag for the length of one guarded operation, cleared however it ends.
struct TBusy {
    // A reference to the report object's own flag. The entry points that use this guard test the
    // flag first and leave if it is set, because a modal dialog or a callback can call back into
    // the object while an operation is running.
    bool& flag;
    explicit TBusy(bool& f) : flag(f) { flag = true; }
    ~TBusy() { flag = false; }
};

}  // namespace

void RegisterExportFilters(qv::rpt::TExportFilters& filters) {
    filters.Register({qv::rpt::TExportKind::Pdf, QStringLiteral("PDF"),
                      [](const qv::rpt::TPreparedReport& report, QWidget* parent) {
                          QString name = LibraryFileName(parent, QStringLiteral("另存为PDF"),
                                                         QStringLiteral("PDF 文件 (*.pdf)"), true);
                          // An empty name means the file dialog was cancelled, which ends the
                          // export without a message.
                          if (name.isEmpty()) return false;
                          // The comparison ignores case, so "list" becomes "list.pdf" while
                          // "LIST.PDF" stays as typed.
                          if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
                          QString error;
                          if (qv::rpt::WritePdfFile(report, name, {report.Title}, &error)) return true;
                          LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("提示"), error);
                          return false;
                      }});
    filters.Register({qv::rpt::TExportKind::Html, QStringLiteral("HTML"),
                      [](const qv::rpt::TPreparedReport& report, QWidget* parent) {
                          QString name = LibraryFileName(parent, QStringLiteral("另存为HTML"),
                                                         QStringLiteral("HTML 文件 (*.html *.htm)"), true);
                          if (name.isEmpty()) return false;
                          // Both usual endings are accepted as they are; any other name gets .html
                          // added, so "list.txt" becomes "list.html" only in the sense of
                          // "list.txt.html".
                          if (!name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) &&
                              !name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
                              name += QStringLiteral(".html");
                          QString error;
                          if (qv::rpt::WriteHtml(report, name, &error)) return true;
                          LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("提示"), error);
                          return false;
                      }});
    RegisterExcelFilters(filters);
}

bool TReportOpr::fastReport() const { return template_->Model->FastReportEngine; }

qv::rpt::TPreviewWidget* TReportOpr::EmbeddedPreview() const { return embedded_.data(); }

// Works in three stages: callback values are laid over the template model, the model is built into
// a layout, and the layout is prepared over the host's data. prepared_ is replaced only when all
// of them succeed, so after a false return it still holds the earlier pages and callers must go by
// the result, not by prepared_ being set.
bool TReportOpr::PrepareEngineReport(bool header) {
    qv::rpt::InstallFontSubstitutions();
    TzpReport& m = *template_->Model;
    // The callback's values serve this preparation only; the template keeps its own.
    const double margins[4] = {m.LeftMargin, m.RightMargin, m.TopMargin, m.BottomMargin};
    const bool footerFlag = m.PageFooterFlag;
    // The destructor puts the four margins and the footer flag back on every way out, including
    // the early returns on errors. It reads the margins through a pointer to the local array, so
    // that array has to be declared before this object and thus outlive it.
    struct TRestore {
        TzpReport& m;
        const double* margins;
        bool footer;
        ~TRestore() {
            m.LeftMargin = margins[0];
            m.RightMargin = margins[1];
            m.TopMargin = margins[2];
            m.BottomMargin = margins[3];
            m.PageFooterFlag = footer;
        }
    } restore{m, margins, footerFlag};
    if (IBackCallIntf2* cb = Library().Slot2.get()) {
        bool use = false;
        // Starting values for the callback to overwrite; one it leaves alone stays 15 if it asks
        // for its margins to be used.
        double l = 15, r = 15, t = 15, b = 15;
        cb->GetPageMargins(&use, &l, &r, &t, &b);
        if (use) {
            m.LeftMargin = l;
            m.RightMargin = r;
            m.TopMargin = t;
            m.BottomMargin = b;
        }
        // Both footer entries are asked in this order: no failure crosses the border, so the
        // extended one simply refines what the first gave.
        bool footerUse = false;
        // The same sinks and variables go through both footer calls, so a value the second call
        // does not touch keeps what the first one gave, or else the default set here.
        TSink footerText, fontName;
        footerText.Text.clear();
        fontName.Text = QStringLiteral("宋体");
        int32_t alignment = 1, height = 30, fontSize = 9, fontStyle = 0;
        cb->GetPageFooter(&footerUse, &footerText, &alignment, &height, &fontName, &fontSize);
        cb->GetPageFooterEx(&footerUse, &footerText, &alignment, &height, &fontName, &fontSize, &fontStyle);
        bool logoUse = false;
        int32_t margin = 0, top = 0, width = 0, lh = 0, position = 0;
        TSink picture;
        cb->GetPageLogo(&logoUse, &margin, &top, &width, &lh, &picture, &position);
        m.LogoFlag = false;
        if (logoUse) {
            // The logo is left out while exporting_ is set, even when the callback supplies one.
            m.LogoFlag = !exporting_;
            m.LogoDistance = margin;
            m.LogoTop = top;
            m.LogoWidth = width;
            m.LogoHeight = lh;
            m.LogoPicture = picture.Text;
            m.LogoPosition = position;
        }
        if (footerUse) {
            m.PageFooterFlag = true;
            TzpReportMemoView& cell = *m.PageFooterCell;
            // The two-character line end comes first in the pattern so that no carriage return is
            // left on a line: "a\r\nb" gives "a" and "b".
            cell.Memo = footerText.Text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
            cell.FontSize = fontSize;
            cell.FontName = fontName.Text;
            cell.Height = height;
            // Memo styles: 1 italic, 2 bold, 4 underline, 8 strike-out.
            cell.FontStyle = uint16_t(((fontStyle & 1) ? 2 : 0) | ((fontStyle & 2) ? 1 : 0) | (fontStyle & 4) | (fontStyle & 8));
            // Only 2 and 4 are mapped specially, to 2 and 1; every other value, the default 1
            // included, becomes 0. With the 8 added on the next line, alignment 4 is stored as 9
            // and alignment 2 as 10.
            const int h = alignment == 2 ? 2 : alignment == 4 ? 1 : 0;
            cell.Alignment = h | 8;
        }
    } else {
        m.LogoFlag = false;
    }
    host_->Model = &m;
    qv::rpt::TLayoutReport layout;
    QString error;
    if (!BuildLayoutReport(m, layout, {header, title_}, &error)) {
        host_->AddError(error);
        return false;
    }
    // Created after the layout has been built, since it takes the layout's Profile.
    TEnginePrepareContext ctx(*host_, variables_, layout.Profile);
    // Each preparation fills a new object instead of reusing the old one. An open preview or a
    // running print that shares the earlier pages therefore keeps them unchanged.
    auto out = std::make_shared<qv::rpt::TPreparedReport>();
    const bool ok = qv::rpt::TReportPreparer(layout, ctx).Prepare(*out, &error);
    // Called before the result is looked at, so the progress display goes away after a failure
    // too.
    host_->HideProgress();
    if (!ok) {
        host_->AddError(error);
        return false;
    }
    out->Title = title_;
    prepared_ = out;
    // GetPageCount reads this stored number when the template does not use the FastReport engine.
    // Loading a prepared file replaces prepared_ but leaves this count as it was.
    if (!fastReport()) freeReportPageCount_ = out->PageCount();
    return true;
}

int32_t TReportOpr::GetPageCount() {
    if (fastReport()) return prepared_ ? prepared_->PageCount() : 0;
    return freeReportPageCount_;
}

// ---- previews ------------------------------------------------------------------------------
void TReportOpr::showPreview(bool allow) {
    if (busy_) return;
    // The flag stays set while the modal dialog is open, so a second preview or print asked for in
    // that time returns at once. Printing from the dialog still works because it calls
    // printPrepared directly, which does not test the flag.
    TBusy busy(busy_);
    if (!PrepareEngineReport()) return;
    QWidget* owner = QApplication::activeWindow();
    std::unique_ptr<TPreviewDialogBase> dlg;
    if (fastReport()) dlg = std::make_unique<TPriview4Dlg>(prepared_, *filters_, owner);
    else dlg = std::make_unique<TPriviewDlg>(prepared_, owner);
    dlg->Allow = allow;
    if (!title_.isEmpty()) dlg->setWindowTitle(dlg->windowTitle() + QLatin1Char(' ') + title_);
    auto report = prepared_;
    // The lambda holds its own reference to the pages shown, so the print matches the preview even
    // if prepared_ is replaced meanwhile. The dialog goes in as a plain pointer because a dialog
    // owning a lambda that owned the dialog would never be freed.
    dlg->OnPrint = [this, report, d = dlg.get()] { printPrepared(*report, true, d); };
    dlg->exec();
}

void TReportOpr::Preview() { showPreview(true); }
void TReportOpr::PreviewEx(int32_t allow) { showPreview(allow != 0); }

TWindowHandle TReportOpr::embed(std::shared_ptr<const qv::rpt::TPreparedReport> report, TWindowHandle parent,
                                bool pageWidth) {
    QWidget* host = widgetOf(parent);
    // At most one embedded preview exists. embedded_ is a QPointer, so it turns null when the host
    // window destroys the preview first, and deleting null does nothing.
    delete embedded_.data();
    auto* preview = new qv::rpt::TPreviewWidget(host);
    embedded_ = preview;
    embeddedFastReport_ = fastReport();
    preview->SetReport(std::move(report));
    if (pageWidth) preview->SetZoomMode(qv::rpt::TPreviewWidget::zmPageWidth);
    if (host) {
        // Sets the starting size by hand, as the filter created next acts only on later resize
        // events.
        preview->setGeometry(host->rect());
        new TFillParent(preview, host);
    }
    preview->show();
    // The caller receives the scroll area's viewport, not the preview widget itself, so this
    // handle must not be taken for embedded_.
    return reinterpret_cast<TWindowHandle>(preview->viewport());
}

TWindowHandle TReportOpr::PrepareReport(int32_t, TWindowHandle parent) {
    // The embedded preview lives in a window of the host; without one there is nothing to show.
    if (busy_ || !parent) return 0;
    TBusy busy(busy_);
    if (!PrepareEngineReport()) {
        LibraryMessage(widgetOf(parent), QMessageBox::Warning, QStringLiteral("提示"),
                       QStringLiteral("生成报表出错(Prepare)"));
        return 0;
    }
    return embed(prepared_, parent, false);
}

void TReportOpr::SetPreviewBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (embedded_) embedded_->setGeometry(left, top, width, height);
}

void TReportOpr::PreviewPage(int32_t step) {
    if (!embedded_) return;
    // The values 1 and -1 are moves relative to the current page; anything else is passed on as a
    // page number, so 5 goes to page 5.
    if (step == 1) embedded_->Next();
    else if (step == -1) embedded_->Prior();
    else embedded_->GoToPage(step);
}

int32_t TReportOpr::GetPreviewPage() { return embedded_ ? embedded_->CurrentPage() : 0; }

// ---- printing ------------------------------------------------------------------------------
bool TReportOpr::printPrepared(const qv::rpt::TPreparedReport& report, bool dialog, QWidget* parent) {
    if (report.PageCount() == 0) {
        LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("报表"), QStringLiteral("无打印内容"));
        return false;
    }
    // A later report of a batch goes to the printer chosen for its first, into the same job.
    if (batch_ && batchPrint_ && batchPrint_->Job) {
        QString error;
        if (batchPrint_->Job->Add(report, batchPrint_->Options, &error)) return true;
        host_->AddError(error);
        return false;
    }
    // Printer, options and job live together on the heap. Moving the unique_ptr into batchPrint_
    // later leaves them at the same address, so the references below and the printer the job was
    // given remain valid.
    auto own = std::make_unique<TBatchPrint>();
    QPrinter& printer = own->Printer;
    qv::rpt::TPrintOptions& options = own->Options;
    bool hasPrinter = SelectDefaultPrinter(printer);
    // Without a printer the spooler may be what is missing: the user may have it started.
    if (!hasPrinter && !LibraryDialogs().PrinterReady &&
        CheckPrintSpooler([parent](const QString& question) {
            return LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("报表打印"), question,
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        }))
        hasPrinter = SelectDefaultPrinter(printer);
    // This is a notice only: a printer was found, though none is marked as the default, and
    // printing goes on with it.
    if (hasPrinter && !dialog && PrinterList().NoDefault)
        LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("报表"), QStringLiteral("你没有设置默认打印机"));
    if (dialog) {
        // Offers the full range in the dialog, for example 1 to 12 for a report of 12 pages.
        printer.setFromTo(1, report.PageCount());
        // Cancelling leaves batchPrint_ unset, so in a batch the next report asks for the printer
        // again.
        if (!LibraryPrintDialog(parent, printer, options)) return false;
    } else if (!hasPrinter && !LibraryDialogs().PrinterReady) {
        LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("报表"), QStringLiteral("你没有设置默认打印机"));
        return false;
    }
    if (LibraryDialogs().PrinterReady) LibraryDialogs().PrinterReady(printer);
    // Checked after both the dialog and the hook, since either may have named a printer or an
    // output file where no default was found.
    if (!hasPrinter && printer.outputFileName().isEmpty() && printer.printerName().isEmpty()) {
        LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("报表"), QStringLiteral("你没有设置默认打印机"));
        return false;
    }
    printer.setDocName(report.Title.isEmpty() ? QStringLiteral("报表") : report.Title);
    own->Job = std::make_unique<qv::rpt::TPrintJob>(printer);
    QString error;
    if (!own->Job->Add(report, options, &error)) {
        host_->AddError(error);
        return false;
    }
    // Reached only once the first report has been added, so a stored batch always has a job that
    // took at least one report. The job is not ended here, because later reports still have to go
    // into it.
    if (batch_) {
        batchPrint_ = std::move(own);  // finished by EndBatch
        return true;
    }
    if (!own->Job->End()) {
        host_->AddError(QStringLiteral("打印机不能打开。"));
        return false;
    }
    return true;
}

// Does nothing when the batch printed no report. The printer and job are released even if ending
// the job fails, so the next batch starts with a fresh choice.
void TReportOpr::endBatchPrint() {
    if (!batchPrint_) return;
    if (batchPrint_->Job && !batchPrint_->Job->End()) host_->AddError(QStringLiteral("打印机不能打开。"));
    batchPrint_.reset();
}

void TReportOpr::Print() {
    if (busy_) return;
    TBusy busy(busy_);
    if (!PrepareEngineReport()) return;
    printPrepared(*prepared_, false, QApplication::activeWindow());
}

bool TReportOpr::ShowPrintDialog() { return PrintDialog(); }

bool TReportOpr::PrintDialog() {
    if (busy_) return false;
    TBusy busy(busy_);
    if (!PrepareEngineReport()) return false;
    return printPrepared(*prepared_, true, QApplication::activeWindow());
}

// ---- PDF --------------------------------------------------------------------------------------
// The export's progress: the host's display, else the library's wait window with the page.
qv::rpt::TPdfOptions TReportOpr::pdfOptions(bool showProgress) {
    // The title is set in both cases; without progress the callback stays empty. The lambda
    // captures this object, so the options must not outlive it, and here they last only for the
    // write call.
    qv::rpt::TPdfOptions o(title_);
    if (!showProgress) return o;
    o.Progress = [this](int page, int count) {
        if (host_->Callback2) {
            host_->Callback2->ShowProgress(page);
            return;
        }
        // The wait window is opened on the first page, when the total is known; later pages only
        // move its position and title.
        if (page == 1) ShowWaitProgress(QStringLiteral("正在导出中,共%1页").arg(count), count);
        SetWaitPosition(page);
        SetWaitTitle(QStringLiteral("导出第%1页共%2页").arg(page).arg(count));
    };
    return o;
}

// Returns 0 when the file is written, 1 when there is nothing this method can export, 2 when the
// preparation fails and 99 when writing fails. A template of the other engine is accepted only
// after a prepared file has been loaded, and then no new preparation runs.
int32_t TReportOpr::ExportPdfFile(const char* fileName, int32_t showProgress) {
    TzpReport& m = *template_->Model;
    std::shared_ptr<const qv::rpt::TPreparedReport> pages;
    if (fastReport()) {
        if (!PrepareEngineReport()) return 2;
        pages = prepared_;
    } else if (m.PreparedFileMode && prepared_) {
        pages = prepared_;  // the prepared file shown or printed last
    } else {
        return 1;
    }
    // Written beside the target and renamed over it: a failed export keeps the old file.
    QString error;
    const bool ok = qv::rpt::WritePdfFile(*pages, text(fileName), pdfOptions(showProgress != 0), &error);
    host_->HideProgress();
    if (!ok) {
        host_->AddError(error);
        return 99;
    }
    return 0;
}

int32_t TReportOpr::ExportPdfStream(IReportStream* stream, int32_t showProgress) {
    if (!fastReport()) return 1;
    if (!PrepareEngineReport()) return 2;
    // The whole PDF is built in memory first, so a failure while creating it sends nothing to the
    // caller's stream.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    // A null stream makes this false before any PDF is made, and the next test then stops before
    // writeAllTo would use the pointer. That case returns 99 with no error text, because error is
    // still empty.
    const bool written = stream && qv::rpt::WritePdf(*prepared_, &buffer, pdfOptions(showProgress != 0), &error);
    host_->HideProgress();
    if (!written || !writeAllTo(stream, bytes)) {
        if (!error.isEmpty()) host_->AddError(error);
        return 99;
    }
    return 0;
}

// ---- prepared-report files -----------------------------------------------------------------
int32_t TReportOpr::SavePreparedToFile(const char* fileName) {
    if (!fastReport()) return 1;
    if (!PrepareEngineReport()) return 2;
    QString error;
    if (!qv::rpt::SavePreparedFile(*prepared_, text(fileName), &error)) {
        host_->AddError(error);
        return 99;
    }
    return 0;
}

// Uses the same result codes as the file variant, but a null or failing stream gives 99 without
// adding an error text.
int32_t TReportOpr::SavePreparedToStream(IReportStream* stream) {
    if (!fastReport()) return 1;
    if (!PrepareEngineReport()) return 2;
    if (!stream || !writeAllTo(stream, qv::rpt::SavePreparedReport(*prepared_))) return 99;
    return 0;
}

bool TReportOpr::loadPreparedFile(const char* fileName, bool watermark,
                                  std::shared_ptr<qv::rpt::TPreparedReport>& out) {
    out = std::make_shared<qv::rpt::TPreparedReport>();
    QString error;
    // On failure prepared_ and the mode flag stay as they were, while out already points to a new
    // object; callers must therefore check the result before using it.
    if (!qv::rpt::LoadPreparedFile(text(fileName), *out, watermark, &error)) {
        host_->AddError(error);
        LibraryMessage(QApplication::activeWindow(), QMessageBox::Warning, QStringLiteral("提示"), error);
        return false;
    }
    // Lets ExportPdfFile write the loaded pages without preparing the template again.
    template_->Model->PreparedFileMode = true;
    prepared_ = out;
    return true;
}

TWindowHandle TReportOpr::ShowPreparedFile(const char* fileName, bool watermark, TWindowHandle parent) {
    if (busy_ || !parent) return 0;
    TBusy busy(busy_);
    std::shared_ptr<qv::rpt::TPreparedReport> pages;
    if (!loadPreparedFile(fileName, watermark, pages)) return 0;
    const TWindowHandle h = embed(pages, parent, true);
    // Set after embed, which has just filled the flag from the template's engine; a prepared file
    // counts as FastReport whatever the template uses.
    embeddedFastReport_ = true;
    return h;
}

bool TReportOpr::PrintPreparedFile(const char* fileName, TWindowHandle parent, bool watermark, int32_t dialog) {
    if (busy_) return false;
    TBusy busy(busy_);
    std::shared_ptr<qv::rpt::TPreparedReport> pages;
    if (loadPreparedFile(fileName, watermark, pages)) printPrepared(*pages, dialog != 0, widgetOf(parent));
    return true;
}

// ---- the data designer -----------------------------------------------------------------------
void TReportOpr::EditDataScript() {
    // The field list shows the template's data design; a design that does not read leaves
    // the list empty and the design as it was.
    qv::dataset::TClientDataSet& fields = host_->Fields();
    // Stays false if SetData throws, and the design is then not written back after the dialog, so
    // data that could not be read is not replaced by an empty list.
    bool designRead = false;
    if (!template_->DataDesign.isEmpty()) {
        try {
            fields.SetData(template_->DataDesign);
            designRead = true;
        } catch (const std::exception&) {
            host_->AddError(QStringLiteral("数据设计不能识别。"));
        }
    } else {
        // Clears fields that an earlier design may have left in the host's shared list.
        fields.EmptyDataSet();
        designRead = true;
    }
    TDataDesigner dlg(*host_, QApplication::activeWindow());
    dlg.SetScript(template_->DataScript, template_->ExecuteDataScript);
    dlg.exec();
    // The edited script goes back however the window was closed.
    template_->DataScript = dlg.Script();
    template_->ExecuteDataScript = dlg.ExecuteScript();
    if (designRead) {
        // A row still being edited when the window closes is posted first, so that it is part of
        // the data taken on the next line.
        if (fields.State() != qv::dataset::TDataSetState::dsBrowse) fields.Post();
        // A template that had no design and gained no fields keeps an empty one. If it had a
        // design and all fields were removed, the emptied data set is stored instead.
        template_->DataDesign = fields.RecordCount() > 0 || !template_->DataDesign.isEmpty() ? fields.Data() : QByteArray();
    }
}

// Edits a script file in place: the text is read, shown in the designer and written back to the
// same path. The template's own script is not changed; it only lends its execute setting to the
// dialog.
void TReportOpr::LoadScriptFromFile(const char* fileName) {
    QFile file(text(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        host_->AddError(QStringLiteral("文件%1不能打开。").arg(file.fileName()));
        return;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n")));
    // Closed before the dialog opens, so the file is not held open when it is replaced at the end.
    file.close();
    TDataDesigner dlg(*host_, QApplication::activeWindow());
    dlg.SetScript(lines, template_->ExecuteDataScript);
    dlg.exec();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save keeps the old script. Lines are joined with \r\n, whichever line ends the file had
    // before.
    QSaveFile out(text(fileName));
    if (!out.open(QIODevice::WriteOnly) || out.write(dlg.Script().join(QStringLiteral("\r\n")).toUtf8()) < 0 ||
        !out.commit())
        host_->AddError(QStringLiteral("文件%1不能保存。").arg(out.fileName()));
}

}  // namespace qv::report
