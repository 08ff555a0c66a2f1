/*
 * Seven client data sets, twelve data sources and one Pascal script engine are built and wired
 * together here, so that a template's data script can read and fill the same sets the host program
 * uses. Scripts see the sets, the sources, the data stream and five text variables through
 * callbacks or pointers registered in the constructor. A data script run stores its parameters in
 * ScriptVariables, copies DataStream into the script's stream object, compiles, executes and
 * copies the stream back. A data set can be replaced while the engine lives, provided that all
 * links to the old one are moved before it is destroyed. Failures come back as false, with a line
 * for the error list.
 */
#include "report_engine/host/engine_host.h"

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/script/dataset_import.h"
#include "platform/pascal/script_engine.h"
#include "platform/pascal/script_stdlib.h"
#include "platform/rtl/rtl.h"
#include "report_engine/host/library_state.h"
#include "report_engine/model/report_item.h"

#include <QDateTime>

namespace qv::report {

namespace {

// The position is the data set index: the constructor pairs name i with data set i, so both orders
// must stay the same.
const char* const kSourceNames[kEngineDataSetCount] = {"dsMaster", "dsTable", "dsTable2", "dsTable3",
                                                       "dsTable4", "dsTable5", "dsTable6"};
// Positions match the results of querySourceOf. These sources follow the seven data set sources in
// sources_, so dsTemp2 (2) sits at 7 + 2 = 9.
const char* const kQuerySources[kQuerySourceCount] = {"dsQryMaster", "dsTemp", "dsTemp2", "dsTemp3", "dsTemp4"};

// The suffix a name gives its data set: "" master, "Table", "Table2" ..; -1 unknown.
int dataSetIndexOf(const QString& name) {
    // At most one prefix is removed, then the rest must match in full. fxdsTable3 becomes "table3"
    // and gives 3; "table" gives 1, while "table1" and "table7" are unknown. A name without a
    // prefix is accepted too.
    QString n = name.toLower();
    for (const char* prefix : {"fxds", "fds", "cds", "ds"})
        if (n.startsWith(QLatin1String(prefix))) {
            n = n.mid(int(qstrlen(prefix)));
            break;
        }
    if (n == u"master") return 0;
    if (n == u"table") return 1;
    if (n.startsWith(QLatin1String("table")) && n.size() == 6 && n[5] >= u'2' && n[5] <= u'6')
        return n[5].unicode() - '0';
    return -1;
}

// qryMaster, fdsQryMaster, QryMaster -> 0; qryTemp, Qrytemp, fdsQrytemp, dsTemp -> 1 ...
int querySourceOf(const QString& name) {
    // Two steps: the data set prefix goes first, then an optional "qry", so fdsQryTemp2 becomes
    // "qrytemp2", "temp2" and gives 2. The "cds" prefix is not accepted here, so cdsTemp stays
    // unknown.
    QString n = name.toLower();
    for (const char* prefix : {"fxds", "fds", "ds"})
        if (n.startsWith(QLatin1String(prefix))) {
            n = n.mid(int(qstrlen(prefix)));
            break;
        }
    if (n.startsWith(QLatin1String("qry"))) n = n.mid(3);
    if (n == u"master") return 0;
    if (n == u"temp") return 1;
    if (n.startsWith(QLatin1String("temp")) && n.size() == 5 && n[4] >= u'2' && n[4] <= u'4')
        return n[4].unicode() - '0';
    return -1;
}

}  // namespace

// ---- variables -------------------------------------------------------------------------------
void TReportVariables::Set(const QString& name, const QString& value) {
    // Replacing a value keeps the entry's place and the spelling of its first name; a new name
    // goes to the end. This keeps names unique, which Delete relies on when it stops at the first
    // match.
    for (auto& v : items_)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            v.second = value;
            return;
        }
    items_.append({name, value});
}

bool TReportVariables::Exists(const QString& name) const { return Get(name, nullptr); }

void TReportVariables::Delete(const QString& name) {
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            // Removing shifts the later items, so the loop must not go on with the old index; the
            // return ends it.
            items_.removeAt(i);
            return;
        }
}

bool TReportVariables::Get(const QString& name, QString* value) const {
    for (const auto& v : items_)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            // The value pointer may be null, which is how Exists asks for the name alone. On a
            // miss *value stays untouched.
            if (value) *value = v.second;
            return true;
        }
    return false;
}

QString NormalizeScriptSource(const QStringList& lines) {
    QStringList source = lines;
    // Searches upwards for the last line that is neither blank nor a // comment, and looks at that
    // line only. "end;" alone on it becomes "end."; "end; // done" stays as it is. One character
    // replaces one, so the rows and columns in error messages still fit the template.
    for (int i = int(source.size()) - 1; i >= 0; --i) {
        const QString t = source[i].trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("//"))) continue;
        if (t.compare(QLatin1String("end;"), Qt::CaseInsensitive) == 0)
            source[i].replace(source[i].lastIndexOf(QLatin1Char(';')), 1, QLatin1Char('.'));
        break;
    }
    return source.join(QLatin1Char('\n'));
}

QString ScriptErrorLine(int row, int col, const QString& message) {
    // The message is filled in last, so a text such as %1 inside it is not taken for a
    // placeholder.
    return QStringLiteral("%1 行:%2 列:%3 错误信息:%4")
        .arg(qv::rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), qv::rtl::Now()))
        .arg(row)
        .arg(col)
        .arg(message);
}

// ---- host --------------------------------------------------------------------------------------
TEditScriptDlg::TEditScriptDlg()
    : fields_(std::make_unique<qv::dataset::TClientDataSet>(QStringLiteral("cdsFields"))),
      engine_(std::make_unique<qv::pascal::TScriptEngine>()) {
    fields_->AddFieldDef(QStringLiteral("ZCODE"), qv::dataset::ftString, 100);
    fields_->AddFieldDef(QStringLiteral("ZNAME"), qv::dataset::ftString, 50);
    fields_->AddFieldDef(QStringLiteral("ZTYPE"), qv::dataset::ftInteger);
    fields_->AddFieldDef(QStringLiteral("ZDATASET"), qv::dataset::ftString, 50);
    fields_->CreateDataSet();
    for (int i = 0; i < kEngineDataSetCount; ++i) {
        dataSets_[i] = std::make_unique<qv::dataset::TClientDataSet>(EngineDataSetName(i));
        dataSets_[i]->Tag = i;
        auto src = std::make_unique<qv::dataset::TDataSource>();
        src->Name = QString::fromLatin1(kSourceNames[i]);
        // The source holds a plain pointer into dataSets_, so ResetDataSet has to redirect it
        // before the set goes away.
        src->DataSet = dataSets_[i].get();
        sources_.push_back(std::move(src));
    }
    for (const char* name : kQuerySources) {
        auto src = std::make_unique<qv::dataset::TDataSource>();
        src->Name = QString::fromLatin1(name);
        sources_.push_back(std::move(src));
    }
    import_ = std::make_unique<qv::dataset::TDataSetImport>(*engine_);
    // Published as a function that looks the set up by index, so a set exchanged by ResetDataSet
    // is found without publishing it again. The sources are published by address instead, which
    // works because their objects stay in place.
    for (int i = 0; i < kEngineDataSetCount; ++i)
        import_->PublishDataSet(EngineDataSetName(i), [this, i] { return dataSets_[size_t(i)].get(); });
    for (const auto& s : sources_) import_->PublishDataSource(s->Name, s.get());
    stream_ = new qv::pascal::TStreamObject();
    engine_->AddVariable(QStringLiteral("DataStream"), QStringLiteral("TMemoryStream"), [this] {
        return qv::pascal::TValue::Object(stream_);
    });
    // Script reads and writes both go to ScriptVariables, so a script's assignment is visible to
    // the host afterwards. A variable not yet set reads as an empty text.
    for (const char* name : {"DataSource", "IndStr", "XParam", "YParam", "ZParam"}) {
        const QString n = QString::fromLatin1(name);
        engine_->AddVariable(n, QStringLiteral("string"),
                             [this, n] { return qv::pascal::TValue::Wide(ScriptVariables.value(n)); },
                             [this, n](const qv::pascal::TValue& v) { ScriptVariables.insert(n, v.ToString()); });
    }
    registerScriptFunctions();
}

TEditScriptDlg::~TEditScriptDlg() {
    // The import was built on the engine, and the engine's DataStream variable hands out stream_,
    // so they are taken down in that order and the stream goes last.
    import_.reset();
    engine_.reset();
    delete stream_;
}

void TEditScriptDlg::SetStepLimit(qint64 steps) { engine_->SetStepLimit(steps); }

void TEditScriptDlg::FillFieldList(qv::dataset::TClientDataSet& set) {
    using namespace qv::dataset;
    if (!set.Active()) return;
    if (!fields_->Active()) fields_->CreateDataSet();
    // A record still being edited is posted first, so the appended ones start from browse state.
    // Earlier records are kept: calls for several sets add up, and ZDATASET tells them apart.
    if (fields_->State() != TDataSetState::dsBrowse) fields_->Post();
    for (const TFieldDef& def : set.FieldDefs()) {
        const bool number = def.DataType == ftSmallint || def.DataType == ftInteger || def.DataType == ftBoolean ||
                            def.DataType == ftFloat || def.DataType == ftCurrency;
        fields_->AppendRecord({def.Name, def.DisplayLabel.isEmpty() ? def.Name : def.DisplayLabel, number ? 1 : 0,
                               set.Name()});
    }
    fields_->First();
}

qv::dataset::TClientDataSet* TEditScriptDlg::DataSet(int index) const {
    return index >= 0 && index < kEngineDataSetCount ? dataSets_[size_t(index)].get() : nullptr;
}

void TEditScriptDlg::ResetDataSet(int index) {
    if (index < 0 || index >= kEngineDataSetCount) return;
    qv::dataset::TClientDataSet* old = dataSets_[size_t(index)].get();
    // The import drops the old pointer while the set still exists. The old set is destroyed only
    // by the move at the end, after sources and details point to the new one. Pointers a caller
    // got from DataSet earlier are invalid after this.
    import_->Forget(old);
    auto fresh = std::make_unique<qv::dataset::TClientDataSet>(EngineDataSetName(index));
    fresh->Tag = index;
    // Links to the old set go to the new one: its data source and the details it mastered.
    for (const auto& s : sources_)
        if (s->DataSet == old) s->DataSet = fresh.get();
    for (auto& other : dataSets_)
        if (other && other.get() != old && other->MasterSource() == old)
            other->SetMasterSource(fresh.get(), other->MasterFields());
    dataSets_[size_t(index)] = std::move(fresh);
}

qv::dataset::TClientDataSet* TEditScriptDlg::DataSetByName(const QString& name) const {
    const int i = dataSetIndexOf(name);
    // Data set names win over query names: a bare "master" matches both tables and gives
    // cdsMaster.
    if (i >= 0) return DataSet(i);
    const int q = querySourceOf(name);
    if (q >= 0) return sources_[size_t(kEngineDataSetCount + q)]->DataSet;
    return nullptr;
}

qv::dataset::TDataSource* TEditScriptDlg::DataSource(const QString& name) const {
    for (const auto& s : sources_)
        if (s->Name.compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

void TEditScriptDlg::AddError(const QString& text) {
    if (ErrorList) InsertErrorLine(*ErrorList, text);
}

void TEditScriptDlg::ShowProgress(const QString& title, int max) {
    // The callback receives neither title nor maximum; these reach only the library's own window.
    if (Callback2) Callback2->ShowProgress(0);
    else if (ShowWait) ShowWait(title, max);
}

void TEditScriptDlg::HideProgress() {
    if (PageProgress) return;  // the editor hides its own panel
    if (Callback2) Callback2->HideProgress();
    else if (HideWait) HideWait();
}

bool TEditScriptDlg::RunScript(const QStringList& lines, bool compileOnly, QStringList* messages) {
    auto report = [&](const QString& line) {
        if (messages) messages->prepend(line);
        else if (ErrorList) ErrorList->prepend(line);
    };
    // The script works on a copy of DataStream, read from the start. The copy goes back only after
    // a run, so compiling alone or failing to compile leaves DataStream as it was.
    stream_->Data = DataStream;
    stream_->Position = 0;
    if (!engine_->Compile(NormalizeScriptSource(lines))) {
        // Only the first error is reported, since one line per failed compile is enough for the
        // list; other kinds of message are passed over.
        for (const qv::pascal::TScriptMessage& m : engine_->Messages())
            if (m.Kind == qv::pascal::TMessageKind::Error) {
                report(ScriptErrorLine(m.Row, m.Col, m.Text));
                break;
            }
        return false;
    }
    if (compileOnly) return true;
    const bool ok = engine_->Execute();
    // Copied back before the result is checked, so what a script wrote before a runtime error is
    // kept.
    DataStream = stream_->Data;
    if (!ok) {
        const qv::pascal::TRuntimeError& e = engine_->LastError();
        report(ScriptErrorLine(e.Row, e.Col, e.Message));
    }
    return ok;
}

bool TEditScriptDlg::RunDataScript(const TReportItem& item, const QString& dataSource,
                                   const QString* indStr, const QString& x, const QString& y,
                                   const QString& z, bool runScript) {
    ShowProgress(QStringLiteral("读取数据..."), 0);
    // The parameters are stored even when runScript is false, so a script run later through
    // RunScript sees them.
    ScriptVariables.insert(QStringLiteral("DataSource"), dataSource);
    if (indStr) ScriptVariables.insert(QStringLiteral("IndStr"), *indStr);
    ScriptVariables.insert(QStringLiteral("XParam"), x);
    ScriptVariables.insert(QStringLiteral("YParam"), y);
    ScriptVariables.insert(QStringLiteral("ZParam"), z);
    bool ok = true;
    if (runScript) ok = RunScript(item.DataScript, false);
    HideProgress();
    return ok;
}

}  // namespace qv::report
