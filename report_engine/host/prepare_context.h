#pragma once
// What preparation asks of the report object: data sets by any of their names, the custom
// variables, then the host's callbacks by the path's value-request rule, the layout
// functions, unit-dependent decimals and the line-break rules of stored memos.

#include "platform/report/layout.h"
#include "platform/report/preparer.h"

#include <QHash>
#include <memory>
#include <QVariant>

namespace qv::report {

class TEditScriptDlg;
class TReportVariables;
class TBandScripts;

class TEnginePrepareContext : public qv::rpt::TPrepareContext {
public:
    TEnginePrepareContext(TEditScriptDlg& host, const TReportVariables& variables, qv::rpt::TProfile profile);
    ~TEnginePrepareContext() override;

    qv::dataset::TClientDataSet* DataSet(const QString& name) override;
    bool Variable(const QString& name, QVariant& value) override;
    bool Function(const QString& name, const QVariantList& args, QVariant& value) override;
    bool FormatByUnit(double value, const QString& unit, QString& text) override;
    QStringList LayoutLines(const QString& text, uint32_t flags,
                            const std::function<bool(const QString&)>& fits) override;
    void Progress(int page) override;
    void RunBandScript(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band,
                       const qv::rpt::TBandScriptApi& api) override;
    void RunObjectScript(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutObject& object,
                         const qv::rpt::TBandScriptApi& api) override;
    void Error(const QString& text) override;

    // Page progress pumps events at most this often (milliseconds).
    int PumpInterval = 100;

private:
    bool askCallbacks(const QString& name, QVariant& value);
    TEditScriptDlg& host_;
    QHash<QString, QVariant> answers_;
    std::unique_ptr<TBandScripts> bandScripts_;
    const TReportVariables& variables_;
    qv::rpt::TProfile profile_;
    qint64 lastPump_ = 0;
};

// What a custom variable's text gives preparation: the number when the text is a number in
// the form numbers are kept in (FloatToStr), else the text.
QVariant ReportVariableValue(const QString& text);

// Whether the first path asks a slot-1 callback about a name: only names that begin with
// one of "!BFPQTUZ^bfpqtuz~".
bool AsksFirstCallback(const QString& name);

}  // namespace qv::report
