#pragma once
// The engine host of a report object: the seven data sets the host program fills, the data
// stream of data scripts, the callback copies that serve the engine's events, and the run
// of a template's data script. It owns no window: the data designer window is not part of
// this build.

#include "report_engine/host/com_ptr.h"
#include "report_engine/report_interface.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace qv::dataset {
class TClientDataSet;
}

namespace qv::report {

class TzpReport;
class TReportItem;

constexpr int kEngineDataSetCount = 7;

class TEditScriptDlg {
public:
    TEditScriptDlg();
    ~TEditScriptDlg();

    // 0 cdsMaster, 1 cdsTable, 2..6 cdsTable2..cdsTable6; nil outside.
    qv::dataset::TClientDataSet* DataSet(int index) const;
    // Replaces data set index by an empty one of the same name.
    void ResetDataSet(int index);

    QByteArray DataStream;
    QStringList* ErrorList = nullptr;  // the library's, not owned
    TzpReport* Model = nullptr;        // the template's, not owned
    TComPtr<IBackCallIntf> Callback1;
    TComPtr<IBackCallIntf2> Callback2;
    TComPtr<IBackCallIntf3> Callback3;
    bool ExcelHasPageHead = true;
    QString Title;
    // Script variables as texts ("DataSource", "IndStr", "XParam", "YParam", "ZParam").
    QHash<QString, QString> ScriptVariables;

    // Sets the script variables and runs the template's data script when runScript is set.
    // indStr null: "IndStr" keeps its last value. False when the script could not run.
    bool RunDataScript(const TReportItem& item, const QString& dataSource, const QString* indStr,
                       const QString& x, const QString& y, const QString& z, bool runScript);

    // Inserts a line at the top of the error list unless that exact line is there.
    void AddError(const QString& text);

private:
    std::array<std::unique_ptr<qv::dataset::TClientDataSet>, kEngineDataSetCount> dataSets_;
};

}  // namespace qv::report
