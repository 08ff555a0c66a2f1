#include "report_engine/host/engine_host.h"

#include "platform/dataset/client_data_set.h"
#include "report_engine/host/library_state.h"
#include "report_engine/model/report_item.h"

namespace qv::report {

namespace {

// A script that does nothing but its frame ("begin end;" around comments), as every new
// template's script does, needs no engine to run.
bool scriptDoesNothing(const QStringList& lines) {
    const QString source = lines.join(QLatin1Char('\n'));
    QString code;
    for (int i = 0; i < source.size();) {
        if (source.mid(i, 2) == QLatin1String("//")) {
            const int end = source.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? source.size() : end;
        } else if (source[i] == QLatin1Char('{')) {
            const int end = source.indexOf(QLatin1Char('}'), i);
            i = end < 0 ? source.size() : end + 1;
        } else if (source.mid(i, 2) == QLatin1String("(*")) {
            const int end = source.indexOf(QLatin1String("*)"), i + 2);
            i = end < 0 ? source.size() : end + 2;
        } else {
            code += source[i++];
        }
    }
    code = code.simplified().toLower();
    return code.isEmpty() || code == QLatin1String("begin end;") ||
           code == QLatin1String("begin end.") || code == QLatin1String("begin end");
}

}  // namespace

TEditScriptDlg::TEditScriptDlg() {
    for (int i = 0; i < kEngineDataSetCount; ++i)
        dataSets_[i] = std::make_unique<qv::dataset::TClientDataSet>(EngineDataSetName(i));
}

TEditScriptDlg::~TEditScriptDlg() = default;

qv::dataset::TClientDataSet* TEditScriptDlg::DataSet(int index) const {
    return index >= 0 && index < kEngineDataSetCount ? dataSets_[index].get() : nullptr;
}

void TEditScriptDlg::ResetDataSet(int index) {
    if (index < 0 || index >= kEngineDataSetCount) return;
    dataSets_[index] = std::make_unique<qv::dataset::TClientDataSet>(EngineDataSetName(index));
}

void TEditScriptDlg::AddError(const QString& text) {
    if (ErrorList) InsertErrorLine(*ErrorList, text);
}

bool TEditScriptDlg::RunDataScript(const TReportItem& item, const QString& dataSource,
                                   const QString* indStr, const QString& x, const QString& y,
                                   const QString& z, bool runScript) {
    if (Callback2) Callback2->ShowProgress(0);
    ScriptVariables.insert(QStringLiteral("DataSource"), dataSource);
    if (indStr) ScriptVariables.insert(QStringLiteral("IndStr"), *indStr);
    ScriptVariables.insert(QStringLiteral("XParam"), x);
    ScriptVariables.insert(QStringLiteral("YParam"), y);
    ScriptVariables.insert(QStringLiteral("ZParam"), z);
    bool ok = true;
    if (runScript) {
        // The script engine of data scripts is not part of this build: a template that asks
        // for its script fails visibly instead of printing data the script never prepared.
        if (!scriptDoesNothing(item.DataScript)) {
            AddError(QStringLiteral("数据脚本不能执行：此版本的报表库没有脚本引擎。"));
            ok = false;
        }
    }
    if (Callback2) Callback2->HideProgress();
    return ok;
}

}  // namespace qv::report
