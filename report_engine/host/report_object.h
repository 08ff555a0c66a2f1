#pragma once
// The report object behind IReprotIntf. It holds the template, the engine host, the custom
// report variables and the batch print settings, and runs every output operation through
// its preparation step: the model is built into the page engine's layout, prepared over
// the host's data sets, and shown, printed, saved or exported.

#include "report_engine/host/engine_host.h"
#include "report_engine/report_interface.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

class QPrinter;
class QWidget;

namespace qv::rpt {
struct TPreparedReport;
class TPreviewWidget;
class TExportFilters;
struct TPrintOptions;
struct TPdfOptions;
class TPrintJob;
}

namespace qv::report {

class TReportItem;

// The export filters a report object offers its previews: PDF, HTML and the Excel filters.
void RegisterExportFilters(qv::rpt::TExportFilters& filters);
void RegisterExcelFilters(qv::rpt::TExportFilters& filters);

struct TExcelState;
struct TBatchPrint;

class TReportOpr final : public IReprotIntf {
public:
    explicit TReportOpr(TWindowHandle application);
    ~TReportOpr();

    // IInterface
    int32_t QueryInterface(const TGuid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IReprotIntf
    int32_t Reserved1() override;
    void Reserved2() override;
    void NewReport() override;
    void EditDataScript() override;
    bool LoadReportFromFile(const char* fileName) override;
    bool SaveReportToFile(const char* fileName) override;
    void SetMasterData(const void* data, int64_t size) override;
    void LoadDataDesign(IReportStream* stream) override;
    bool LoadReportFromStream(IReportStream* stream) override;
    bool SaveReportToStream(IReportStream* stream) override;
    bool PrepareData(const char* dataSource, const char* x, const char* y, const char* z) override;
    bool PrepareDataEx(const char* dataSource, const char* indStr, const char* x, const char* y,
                       const char* z) override;
    void ExportExcel(const char* fileName) override;
    void LoadScriptFromFile(const char* fileName) override;
    void Preview() override;
    void PreviewEx(int32_t allow) override;
    void Print() override;
    bool ShowPrintDialog() override;
    bool Design() override;
    void AddVariable(const char* name, const TReportValue* value) override;
    bool ExistsVariable(const char* name) override;
    void DeleteVariable(const char* name) override;
    void ClearVariable() override;
    bool GetVariable(const char* name, IValueSink* value) override;
    void SetDataSetData(int32_t index, const void* data, int64_t size) override;
    bool ExportExcelSheet(const char* fileName, const char* sheetName, int32_t flags,
                          int32_t header) override;
    bool DesignReport() override;
    bool PrintDialog() override;
    void GetErrorText(IValueSink* text) override;
    bool PrepareDataSets(const char* title, const char* dataSource, const char* indStr,
                         const char* x, const char* y, const char* z) override;
    void ExportExcelFile(const char* fileName, int32_t header) override;
    void Reserved3(int32_t value) override;
    void ResetDataSet(int32_t index) override;
    void ResetDataDesigner() override;
    void BeginBatch() override;
    void EndBatch() override;
    bool SaveReportToStreamVer(IReportStream* stream, int32_t version) override;
    int32_t GetReportVersion() override;
    int32_t ExportPdfFile(const char* fileName, int32_t showProgress) override;
    int32_t ExportPdfStream(IReportStream* stream, int32_t showProgress) override;
    bool PrepareDataSetsEx(const char* title, const char* dataSource, const char* indStr,
                           const char* x, const char* y, const char* z,
                           int32_t pageOffset) override;
    int32_t GetPageCount() override;
    TWindowHandle PrepareReport(int32_t mode, TWindowHandle parent) override;
    void SetPreviewBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void ClearFieldLables() override;
    void AddFieldLable(const char* name, const char* caption, const char* format, int32_t value,
                       int32_t dataSet) override;
    void SetAllFontName(const char* fontName) override;
    void PreviewPage(int32_t step) override;
    int32_t GetPreviewPage() override;
    int32_t SavePreparedToFile(const char* fileName) override;
    int32_t SavePreparedToStream(IReportStream* stream) override;
    TWindowHandle ShowPreparedFile(const char* fileName, bool watermark,
                                   TWindowHandle parent) override;
    bool PrintPreparedFile(const char* fileName, TWindowHandle parent, bool watermark,
                           int32_t dialog) override;
    void ExportExcelFileEx(const char* fileName, bool header, int32_t dialog) override;

    // Gives the new engine host the library's callbacks (the create functions that take a
    // callback); a plain create leaves the host's copies empty.
    void TakeCallbacksFromSlots();

    TReportItem& Template() { return *template_; }
    TEditScriptDlg& Host() { return *host_; }
    TReportVariables& Variables() { return variables_; }
    // The pages of the last preparation (or the prepared file shown); null before.
    std::shared_ptr<const qv::rpt::TPreparedReport> Prepared() const { return prepared_; }
    // The preparation step every output runs first; header: header rows for an export.
    bool PrepareEngineReport(bool header = false);
    qv::rpt::TPreviewWidget* EmbeddedPreview() const;
    qv::rpt::TExportFilters& ExportFilters() { return *filters_; }
    bool Busy() const { return busy_; }

private:
    void newHost();
    bool readTemplate(const QByteArray& bytes);
    bool writeTemplate(IReportStream* stream, int version);
    bool runScript(const char* title, const char* dataSource, const char* indStr, const char* x,
                   const char* y, const char* z, bool always, bool setTitle);
    void setVariable(const QString& name, const QString& value);
    void unavailable(const QString& what);
    TExcelState& excel();
    bool exportExcelFile(const QString& path, bool header, bool dialog);
    bool finishExcelBook(QString* error);
    bool fastReport() const;
    qv::rpt::TPdfOptions pdfOptions(bool showProgress);
    void showPreview(bool allow);
    bool printPrepared(const qv::rpt::TPreparedReport& report, bool dialog, QWidget* parent);
    void endBatchPrint();
    TWindowHandle embed(std::shared_ptr<const qv::rpt::TPreparedReport> report, TWindowHandle parent, bool pageWidth);
    bool loadPreparedFile(const char* fileName, bool watermark, std::shared_ptr<qv::rpt::TPreparedReport>& out);

    std::atomic<uint32_t> refCount_{0};
    bool busy_ = false;
    std::unique_ptr<TReportItem> template_;
    TWindowHandle rememberedApplication_ = 0;
    TReportVariables variables_;
    std::unique_ptr<TEditScriptDlg> host_;
    QString title_;
    bool batch_ = false;
    // The last template load or data step failed: a workbook sheet is not written for it
    // (the engine would hold an empty or the earlier report).
    bool loadFailed_ = false;
    bool dataFailed_ = false;
    // The printer and options of a batch, chosen once; every report of the batch goes
    // into its one print job, which EndBatch finishes.
    std::unique_ptr<TBatchPrint> batchPrint_;
    int32_t freeReportPageCount_ = 0;
    bool exporting_ = false;
    bool openExcelAfterExport_ = true;
    int32_t sheetStyleCount_ = 0;
    std::shared_ptr<qv::rpt::TPreparedReport> prepared_;
    QPointer<qv::rpt::TPreviewWidget> embedded_;
    bool embeddedFastReport_ = false;
    std::unique_ptr<qv::rpt::TExportFilters> filters_;
    std::unique_ptr<TExcelState> excel_;
};

}  // namespace qv::report
