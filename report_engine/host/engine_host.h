#pragma once
// The engine host of a report object: the seven data sets the host program fills, the data
// sources, the data stream of data scripts, the callback copies that serve the engine's
// events, the script engine that runs a template's data script, and the name table of
// every name the templates use for a data set (fds, fxds, cds and qry names). GUI-free:
// the data designer window shows it (report_engine/ui).
//
// Safe form: templates travel inside projects and template files and their scripts run at
// every preview, so the script engine gets no file, process, registry or network library;
// a script that calls one fails to compile with its line in the error list, and the step
// limit ends endless loops.

#include "report_engine/host/com_ptr.h"
#include "report_engine/report_interface.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace qv::dataset {
class TClientDataSet;
class TDataSetImport;
struct TDataSource;
}
namespace qv::pascal {
class TScriptEngine;
class TStreamObject;
}

namespace qv::report {

class TzpReport;
class TReportItem;

constexpr int kEngineDataSetCount = 7;
// Data sources without a data set of their own: dsQryMaster, dsTemp .. dsTemp4.
constexpr int kQuerySourceCount = 5;

// The custom report variables, "name=value" texts, names compared ignoring letter case.
class TReportVariables {
public:
    void Set(const QString& name, const QString& value);
    bool Exists(const QString& name) const;
    void Delete(const QString& name);
    void Clear() { items_.clear(); }
    bool Get(const QString& name, QString* value) const;
    const QList<QPair<QString, QString>>& Items() const { return items_; }

private:
    QList<QPair<QString, QString>> items_;
};

class TEditScriptDlg {
public:
    TEditScriptDlg();
    ~TEditScriptDlg();

    // 0 cdsMaster, 1 cdsTable, 2..6 cdsTable2..cdsTable6; nil outside.
    qv::dataset::TClientDataSet* DataSet(int index) const;
    // Replaces data set index by an empty one of the same name, wired to its data source
    // and known to the script engine again.
    void ResetDataSet(int index);
    // Any name of a data set: cdsTable2, fdsTable2, fxdsTable2, dsTable2, qryMaster,
    // fdsQryMaster, Qrytemp2 ...; letter case ignored. Null when unknown or unattached.
    qv::dataset::TClientDataSet* DataSetByName(const QString& name) const;
    qv::dataset::TDataSource* DataSource(const QString& name) const;

    QByteArray DataStream;
    QStringList* ErrorList = nullptr;  // the library's, not owned
    TzpReport* Model = nullptr;        // the template's, not owned
    TReportVariables* Variables = nullptr;  // the report object's, not owned
    TComPtr<IBackCallIntf> Callback1;
    TComPtr<IBackCallIntf2> Callback2;
    TComPtr<IBackCallIntf3> Callback3;
    bool ExcelHasPageHead = true;
    QString Title;
    // Script variables as texts ("DataSource", "IndStr", "XParam", "YParam", "ZParam").
    QHash<QString, QString> ScriptVariables;
    // The library's progress window (set by the report object); the host's callback wins.
    std::function<void(const QString& title, int max)> ShowWait;
    std::function<void()> HideWait;
    // The style editor's preview takes the page progress for the time of its run, in place of
    // the callback and the progress window.
    std::function<void(int page)> PageProgress;

    // Sets the script variables and runs the template's data script when runScript is set.
    // indStr null: "IndStr" keeps its last value. False when the script could not run.
    bool RunDataScript(const TReportItem& item, const QString& dataSource, const QString* indStr,
                       const QString& x, const QString& y, const QString& z, bool runScript);
    // Compiles (and runs unless compileOnly) script lines. Compile errors go to messages
    // when given (the designer's message list), else to the error list; true on success.
    bool RunScript(const QStringList& lines, bool compileOnly, QStringList* messages = nullptr);

    // Inserts a line at the top of the error list unless that exact line is there.
    void AddError(const QString& text);

    void ShowProgress(const QString& title, int max);
    void HideProgress();

    // The field list of a template's data design (cdsFields): ZCODE, ZNAME, ZTYPE, ZDATASET.
    qv::dataset::TClientDataSet& Fields() { return *fields_; }
    // Appends one field-list record per field of an active data set: ZTYPE 1 for numbers and
    // Booleans, 0 for the rest; the list moves to its first record.
    void FillFieldList(qv::dataset::TClientDataSet& set);

    qv::pascal::TScriptEngine& Engine() { return *engine_; }
    void SetStepLimit(qint64 steps);

private:
    void registerScriptFunctions();
    std::array<std::unique_ptr<qv::dataset::TClientDataSet>, kEngineDataSetCount> dataSets_;
    std::vector<std::unique_ptr<qv::dataset::TDataSource>> sources_;
    std::unique_ptr<qv::dataset::TClientDataSet> fields_;
    std::unique_ptr<qv::pascal::TScriptEngine> engine_;
    std::unique_ptr<qv::dataset::TDataSetImport> import_;
    qv::pascal::TStreamObject* stream_ = nullptr;  // the script object "DataStream"
    friend struct TScriptFunctions;
};

// Script lines as the engine compiles them: a final "end;" of the main block is read as
// "end." on the same row and column, as templates write it.
QString NormalizeScriptSource(const QStringList& lines);

// "%s 行:%d 列:%d 错误信息:%s" with the date and time.
QString ScriptErrorLine(int row, int col, const QString& message);

}  // namespace qv::report
