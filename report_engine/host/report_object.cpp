/*
 * Implements the report object that a host program drives: it takes in a template, data packets
 * and variables, runs the data script over them and opens the style designer. The template and the
 * engine host are each replaced as a whole, and the host keeps plain pointers to the template's
 * model and the variables, so a new template means renewing the host's pointer. Failures in
 * reading or writing templates and data are caught here and become lines in the library's shared
 * error list. A usual run loads a template, sets data and variables, then prepares.
 */
#include "report_engine/host/report_object.h"
#include "report_engine/host/batch_print.h"
#include "report_engine/host/excel_state.h"

#include "platform/dataset/client_data_set.h"
#include "platform/filer/filer.h"
#include "platform/report/export_filters.h"
#include "platform/report/fonts.h"
#include "platform/report/layout_xml.h"
#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"
#include "platform/rtl/rtl.h"
#include "report_engine/host/library_state.h"
#include "report_engine/model/report_item.h"
#include "report_engine/ui/wait_window.h"
#include "report_engine/designer/edit_report_style.h"

#include <QApplication>

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace qv::report {

namespace {

// A null pointer from the host reads as empty text, so callers can pass their arguments on
// unchecked.
QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

void give(IValueSink* sink, const QString& value) {
    if (!sink) return;
    // The bytes live until this function returns, so a sink must take its copy inside SetText.
    const QByteArray bytes = value.toUtf8();
    sink->SetText(bytes.constData(), int32_t(bytes.size()));
}

// Numbers are kept in FloatToStr form, the form that ReportVariableValue turns back into a number
// when a report is prepared. An unknown Kind, like a null value, gives empty text.
QString valueText(const TReportValue* value) {
    if (!value) return QString();
    switch (value->Kind) {
    case 2: return value->Text ? QString::fromUtf8(value->Text, value->TextSize) : QString();
    case 3: return qv::rtl::FloatToStr(value->Number);
    case 4: return value->Number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString();
    }
}

// The whole content of a host stream. A stream never yields more than a byte array holds.
QByteArray readAll(IReportStream* stream, bool fromStart) {
    QByteArray bytes;
    if (!stream) return bytes;
    if (fromStart && stream->Seek(0, 0) < 0) throw qv::filer::EReadError("报表数据流不能定位。");
    char chunk[65536];
    for (;;) {
        const int64_t n = stream->Read(chunk, sizeof chunk);
        if (n < 0) throw qv::filer::EReadError("报表数据流读取失败。");
        if (n == 0) break;
        if (bytes.size() + n > (qsizetype(1) << 31) - 1) throw qv::filer::EReadError("报表数据流过大。");
        // The clamp keeps the copy inside chunk even if the stream reports more bytes than were
        // asked for.
        bytes.append(chunk, qsizetype(std::min<int64_t>(n, sizeof chunk)));
    }
    return bytes;
}

bool writeAll(IReportStream* stream, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const int64_t n = stream->Write(bytes.constData() + done, bytes.size() - done);
        // A stream may take fewer bytes than offered and gets the rest in the next round. One that
        // takes none would keep the loop running forever, so 0 is a failure too.
        if (n <= 0) return false;
        done += qsizetype(n);
    }
    return true;
}

QByteArray packet(const void* data, int64_t size) {
    if (!data || size <= 0) return QByteArray();
    return QByteArray(static_cast<const char*>(data), qsizetype(size));
}

}  // namespace

TReportOpr::TReportOpr(TWindowHandle application)
    : template_(std::make_unique<TReportItem>()), filters_(std::make_unique<qv::rpt::TExportFilters>()) {
    // The program's Chinese face names resolve to the installed faces from the start.
    qv::rpt::InstallFontSubstitutions();
    RegisterExportFilters(*filters_);
    // The handle found here is put back by the destructor, so report objects created and released
    // in nested order leave the library's handle as it was.
    rememberedApplication_ = Library().Application;
    Library().Application = application;
    newHost();
}

TReportOpr::~TReportOpr() {
    endBatchPrint();  // a batch its caller never ended still reaches the printer
    // A workbook whose caller never sent its last sheet is still finished, so it opens.
    if (excel_) {
        QString error;
        finishExcelBook(&error);
    }
    Library().Application = rememberedApplication_;
    variables_.Clear();
    delete embedded_.data();
    template_->Model->PageNumberOffset = 0;
}

// Replaces the engine host, and with it its data sets and data design. Only ExcelHasPageHead is
// carried over, as true when there was no host yet. Callbacks are not set here; that is left to
// TakeCallbacksFromSlots.
void TReportOpr::newHost() {
    const bool header = host_ ? host_->ExcelHasPageHead : true;
    host_ = std::make_unique<TEditScriptDlg>();
    host_->ErrorList = &Library().ErrorList;
    host_->Model = template_->Model.get();
    host_->Variables = &variables_;
    host_->ExcelHasPageHead = header;
    host_->ShowWait = [](const QString& title, int max) { ShowWaitProgress(title, max); };
    host_->HideWait = [] { HideWaitProgress(); };
}

// The host keeps what the slots hold at this moment; setting a slot later does not reach it until
// this runs again.
void TReportOpr::TakeCallbacksFromSlots() {
    host_->Callback1 = Library().Slot1;
    host_->Callback2 = Library().Slot2;
    host_->Callback3 = Library().Slot3;
}

void TReportOpr::unavailable(const QString& what) {
    host_->AddError(QStringLiteral("此版本的报表库不能%1。").arg(what));
}

// ---- IInterface ------------------------------------------------------------------------------
int32_t TReportOpr::QueryInterface(const TGuid& iid, void** object) {
    if (!object) return E_NOINTERFACE;
    if (iid == IID_IUnknown || iid == IID_IReprotIntf) {
        *object = static_cast<IReprotIntf*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t TReportOpr::AddRef() { return ++refCount_; }

uint32_t TReportOpr::Release() {
    // The count is copied first because no member may be read after the delete.
    const uint32_t left = --refCount_;
    if (left == 0) delete this;
    return left;
}

// ---- templates -------------------------------------------------------------------------------
int32_t TReportOpr::Reserved1() { return 0; }
void TReportOpr::Reserved2() {}
void TReportOpr::Reserved3(int32_t) {}

bool TReportOpr::readTemplate(const QByteArray& bytes) {
    // A load replaces the whole template; a refused stream leaves a new empty one.
    template_ = std::make_unique<TReportItem>();
    // The old model went with the old template, so the host's pointer must be renewed before
    // anything uses it.
    host_->Model = template_->Model.get();
    loadFailed_ = true;  // until the stream is read
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        if (ReadTemplateStream(*template_, &buffer)) {
            host_->Model = template_->Model.get();
            loadFailed_ = false;
            return true;
        }
        host_->AddError(QStringLiteral("报表模板的版本过高，请升级程序。"));
    } catch (const std::exception&) {
        host_->AddError(QStringLiteral("报表模板数据已损坏。"));
    }
    host_->Model = template_->Model.get();
    return false;
}

// Writes an empty template and loads it like a stored one, so a new report goes through the same
// steps as a loaded one and clears loadFailed_ the same way.
void TReportOpr::NewReport() {
    dataFailed_ = false;
    const TReportItem empty;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteTemplateStream(empty, &buffer, kTemplateVersion);
    readTemplate(bytes);
}

bool TReportOpr::LoadReportFromFile(const char* fileName) {
    QFile file(text(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        // The previous template is not kept: after a failed open the object holds an empty one.
        template_ = std::make_unique<TReportItem>();
        host_->Model = template_->Model.get();
        loadFailed_ = true;
        host_->AddError(QStringLiteral("无法读取报表文件%1。").arg(file.fileName()));
        return false;
    }
    return readTemplate(file.readAll());
}

bool TReportOpr::LoadReportFromStream(IReportStream* stream) {
    try {
        return readTemplate(readAll(stream, true));
    } catch (const std::exception&) {
        template_ = std::make_unique<TReportItem>();
        host_->Model = template_->Model.get();
        loadFailed_ = true;
        host_->AddError(QStringLiteral("报表模板数据流不能读取。"));
        return false;
    }
}

bool TReportOpr::SaveReportToFile(const char* fileName) {
    QSaveFile file(text(fileName));
    try {
        if (file.open(QIODevice::WriteOnly)) {
            WriteTemplateStream(*template_, &file, kTemplateVersion);
            // QSaveFile replaces the target only at commit, so a save that fails earlier leaves
            // the existing file as it was.
            if (file.commit()) return true;
        }
    } catch (const std::exception&) {
        file.cancelWriting();
    }
    host_->AddError(QStringLiteral("无法保存报表文件%1。").arg(file.fileName()));
    return false;
}

bool TReportOpr::writeTemplate(IReportStream* stream, int version) {
    if (!stream) return false;
    if (version < 1 || version > kTemplateVersion) {
        host_->AddError(QStringLiteral("报表模板不能保存为版本%1。").arg(version));
        return false;
    }
    try {
        // The template is written to memory first, so a failure in that step sends nothing to the
        // host's stream. Once writeAll has begun, a failure can leave part of the bytes there.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        WriteTemplateStream(*template_, &buffer, version);
        if (writeAll(stream, bytes)) return true;
    } catch (const std::exception&) {
    }
    host_->AddError(QStringLiteral("报表模板不能写入数据流。"));
    return false;
}

bool TReportOpr::SaveReportToStream(IReportStream* stream) {
    return writeTemplate(stream, kTemplateVersion);
}

bool TReportOpr::SaveReportToStreamVer(IReportStream* stream, int32_t version) {
    return writeTemplate(stream, version);
}

int32_t TReportOpr::GetReportVersion() { return kTemplateVersion; }

// ---- data ----------------------------------------------------------------------------------
void TReportOpr::SetMasterData(const void* data, int64_t size) { SetDataSetData(0, data, size); }

void TReportOpr::SetDataSetData(int32_t index, const void* data, int64_t size) {
    qv::dataset::TClientDataSet* set = host_->DataSet(index);
    if (!set) return;
    try {
        set->SetData(packet(data, size));
    } catch (const std::exception&) {
        host_->AddError(QStringLiteral("数据集%1的数据包不能识别。").arg(set->Name()));
    }
}

void TReportOpr::ResetDataSet(int32_t index) { host_->ResetDataSet(index); }

void TReportOpr::ResetDataDesigner() {
    // Data already set and a loaded data design go with the old host, so they must be supplied
    // after this call. The new host takes the callbacks now in the slots, which may differ from
    // those given at creation.
    newHost();
    TakeCallbacksFromSlots();
}

void TReportOpr::LoadDataDesign(IReportStream* stream) {
    try {
        host_->DataStream = readAll(stream, true);
    } catch (const std::exception&) {
        host_->DataStream.clear();
        host_->AddError(QStringLiteral("数据设计数据流不能读取。"));
    }
}

// Common part of the prepare calls. The x, y and z texts are passed to the script and also become
// the custom variables $X, $Y and $Z, so a layout can name them too. The title is left alone
// unless setTitle is true, and always overrides the template's ExecuteDataScript setting.
bool TReportOpr::runScript(const char* title, const char* dataSource, const char* indStr,
                           const char* x, const char* y, const char* z, bool always,
                           bool setTitle) {
    if (setTitle) {
        title_ = text(title);
        host_->Title = title_;
    }
    setVariable(QStringLiteral("$X"), text(x));
    setVariable(QStringLiteral("$Y"), text(y));
    setVariable(QStringLiteral("$Z"), text(z));
    const QString ind = text(indStr);
    host_->Model = template_->Model.get();
    return host_->RunDataScript(*template_, text(dataSource), indStr ? &ind : nullptr, text(x),
                                text(y), text(z), always || template_->ExecuteDataScript);
}

bool TReportOpr::PrepareData(const char* dataSource, const char* x, const char* y, const char* z) {
    dataFailed_ = !runScript(nullptr, dataSource, nullptr, x, y, z, true, false);
    return !dataFailed_;
}

bool TReportOpr::PrepareDataEx(const char* dataSource, const char* indStr, const char* x,
                               const char* y, const char* z) {
    // A null indStr becomes empty text here, so RunDataScript receives a pointer to it;
    // PrepareData passes null and RunDataScript receives none.
    dataFailed_ = !runScript(nullptr, dataSource, indStr ? indStr : "", x, y, z, false, false);
    return !dataFailed_;
}

bool TReportOpr::PrepareDataSets(const char* title, const char* dataSource, const char* indStr,
                                 const char* x, const char* y, const char* z) {
    dataFailed_ = !runScript(title, dataSource, indStr ? indStr : "", x, y, z, false, true);
    return !dataFailed_;
}

bool TReportOpr::PrepareDataSetsEx(const char* title, const char* dataSource, const char* indStr,
                                   const char* x, const char* y, const char* z,
                                   int32_t pageOffset) {
    // The offset stays on this model for later preparations, until another call sets it or
    // ClearVariable zeroes it.
    template_->Model->PageNumberOffset = pageOffset;
    return PrepareDataSets(title, dataSource, indStr, x, y, z);
}

// ---- variables -----------------------------------------------------------------------------
void TReportOpr::setVariable(const QString& name, const QString& value) { variables_.Set(name, value); }

void TReportOpr::AddVariable(const char* name, const TReportValue* value) {
    if (!name) return;
    setVariable(text(name), valueText(value));
}

bool TReportOpr::ExistsVariable(const char* name) { return variables_.Exists(text(name)); }

void TReportOpr::DeleteVariable(const char* name) { variables_.Delete(text(name)); }

// Removes $X, $Y and $Z of the last preparation along with the variables the host added, so a
// layout that names them needs a new prepare call.
void TReportOpr::ClearVariable() {
    variables_.Clear();
    template_->Model->PageNumberOffset = 0;
}

bool TReportOpr::GetVariable(const char* name, IValueSink* value) {
    QString v;
    // On false the sink is not called. On true a null sink is allowed, so the call can serve as an
    // existence test.
    if (!variables_.Get(text(name), &v)) return false;
    give(value, v);
    return true;
}

// The list belongs to the library, so lines from other report objects come too, newest first. Each
// line ends in CR LF, the last included, and reading does not clear the list.
void TReportOpr::GetErrorText(IValueSink* sink) {
    QString all;
    for (const QString& line : Library().ErrorList) all += line + QStringLiteral("\r\n");
    give(sink, all);
}

// ---- field labels and fonts ------------------------------------------------------------------
void TReportOpr::ClearFieldLables() { template_->FieldLables.clear(); }

// Labels belong to the template object and go with it when a template is loaded, so they are added
// after loading. The data set index is stored as a name.
void TReportOpr::AddFieldLable(const char* name, const char* caption, const char* format,
                               int32_t value, int32_t dataSet) {
    TFieldLable label;
    label.Name = text(name);
    label.Caption = text(caption);
    label.Format = text(format);
    label.Value = value;
    label.DataSetName = EngineDataSetName(dataSet);
    template_->FieldLables.append(label);
}

void TReportOpr::SetAllFontName(const char* fontName) {
    TzpReport& model = *template_->Model;
    const QString font = text(fontName);
    if (model.AdvancedFormat) {
        // The stored layout is the one printed: its objects take the font. A stored report of
        // the other program's designer cannot be read here.
        qv::rpt::TLayoutReport layout;
        if (!qv::rpt::ReadLayoutXml(model.FastReportStream, layout)) {
            unavailable(QStringLiteral("修改高级格式报表的字体"));
            return;
        }
        for (qv::rpt::TLayoutPage& page : layout.Pages)
            for (qv::rpt::TLayoutBand& band : page.Bands)
                for (qv::rpt::TLayoutObject& o : band.Objects) {
                    // Styles are held through shared pointers, so each object gets its own copy
                    // and no other holder of the old style sees its face change. An object without
                    // a style gets a default one.
                    auto style = std::make_shared<qv::rpt::TTextStyle>(o.Style ? *o.Style : qv::rpt::TTextStyle());
                    style->FontName = font;
                    o.Style = style;
                }
        model.FastReportStream = qv::rpt::WriteLayoutXml(layout);
        return;
    }
    for (int p = 0; p < model.PageCount(); ++p) {
        TzpReportPage* page = model.Page(p);
        for (int r = 0; r < page->RowCount(); ++r)
            for (auto& cell : page->Row(r)->Cells) cell->FontName = font;
    }
}

// ---- batches ---------------------------------------------------------------------------------
void TReportOpr::BeginBatch() {
    // A batch still open is finished before the next begins, so two BeginBatch calls without
    // EndBatch between them do not run together.
    endBatchPrint();
    batch_ = true;
}

void TReportOpr::EndBatch() {
    endBatchPrint();
    batch_ = false;
}

// ---- the style designer ----------------------------------------------------------------------
bool TReportOpr::Design() {
    if (busy_) return false;
    using qv::dataset::TClientDataSet;
    // The field list: the field labels, or else the fields of every active data set.
    TClientDataSet& fields = host_->Fields();
    // A record still being edited is posted before the set is emptied. Emptying it lets Design be
    // called repeatedly without doubling the list.
    if (fields.State() != qv::dataset::TDataSetState::dsBrowse) fields.Post();
    fields.EmptyDataSet();
    if (template_->FieldLables.isEmpty()) {
        for (int i = 0; i < kEngineDataSetCount; ++i)
            if (TClientDataSet* set = host_->DataSet(i); set && set->Active()) host_->FillFieldList(*set);
    } else {
        for (const TFieldLable& label : template_->FieldLables)
            fields.AppendRecord({label.Name, label.Caption, label.Value, label.DataSetName});
    }
    template_->DataDesign = fields.Data();
    bool central = false;
    // Asks the library's slot as it is now, not the host's copy. Only the central flag is used
    // afterwards, and it stays false without a callback.
    if (IBackCallIntf2* cb = Library().Slot2.get()) {
        double l = 0, r = 0, t = 0, b = 0;
        cb->GetPageMargins(&central, &l, &r, &t, &b);
    }
    designer::TReportfields list;
    TClientDataSet packet(QStringLiteral("cdsDesign"));
    try {
        packet.SetData(template_->DataDesign);
        for (packet.First(); !packet.Eof(); packet.Next()) {
            if (packet.AsInteger(QStringLiteral("ZTYPE")) == 9) continue;
            list.append({packet.AsString(QStringLiteral("ZNAME")), packet.AsString(QStringLiteral("ZCODE")),
                         int32_t(packet.AsInteger(QStringLiteral("ZTYPE"))), 0,
                         packet.AsString(QStringLiteral("ZDATASET"))});
        }
    } catch (const std::exception&) {
        host_->AddError(QStringLiteral("数据设计不能识别。"));
    }
    // Taken before the custom variables are added: variables alone do not count as fields, and the
    // editor without a list then opens.
    const bool designEmpty = list.isEmpty();
    // Custom variables: their data type is not used.
    for (const auto& v : variables_.Items()) list.append({v.first, v.first, 0, 1, QString()});
    designer::TDesignInputs inputs;
    inputs.Model = template_->Model.get();
    inputs.CentralMargins = central;
    inputs.LogList = &Library().ErrorList;
    inputs.Preview = [this](QString* error, const std::function<void(int)>& progress)
        -> std::shared_ptr<const qv::rpt::TPreparedReport> {
        // The editor's panel takes the progress for this run only.
        struct TRestore {
            // The destructor clears PageProgress on every way out, a thrown exception included, so
            // the editor's function is not called after its run. While it is set, page progress
            // goes to it and not to a callback or the wait window.
            TEditScriptDlg& host;
            ~TRestore() { host.PageProgress = nullptr; }
        } restore{*host_};
        host_->PageProgress = progress;
        if (!PrepareEngineReport()) {
            // The list is newest first, so its front is the latest message.
            if (error && !Library().ErrorList.isEmpty()) *error = Library().ErrorList.front();
            return nullptr;
        }
        return prepared_;
    };
    inputs.DataDesigner = [this] { EditDataScript(); };
    QWidget* parent = QApplication::activeWindow();
    // On OK the template changed: the caller saves it back.
    return designEmpty ? designer::EditReportStyle(std::move(inputs), parent)
                       : designer::EditReportStyleEx(std::move(inputs), list, parent);
}
bool TReportOpr::DesignReport() { return Design(); }

}  // namespace qv::report
