#pragma once
// The frame that turns one stored report into the report engine's input: the template into
// the engine, the variables of the structure node, up to five data sets filled by the
// builders of their kinds and handed over as packets, then the engine's data step. What it
// shows (warnings, the wait window, a status line) goes through TReportUi, so that the
// frame itself stays free of windows.

#include "reports/build_context.h"

#include <QString>
#include <array>

namespace qv::dataset {
class TClientDataSet;
}
namespace qv::documents {
class TDataSourceList;
}

namespace qv::reports {

inline constexpr const char* kBadTemplateMessage = "报表格式出错。";
inline constexpr const char* kNoDataSetMessage = "创建报表数据源出错，请检查你的报表数据源设置是否正确。";
inline constexpr const char* kReadingDataText = "读取数据...";

class TReportUi : public TBuildHost {
public:
    virtual void Warning(const QString& AText) = 0;
    // The status control when the caller gave one, else the wait window with maximum 0.
    virtual void ShowStatus(const QString& /*AText*/) {}
    virtual void HideStatus() {}
    virtual void HideWaitWindow() {}
};

class TReportDataBuilder {
public:
    TReportDataBuilder(const std::array<dataset::TClientDataSet*, 5>& ASets, TReportUi& AUi)
        : fSets(ASets), fUi(AUi) {}

    bool PrepareReport(report::IReprotIntf* AEngine, documents::TReportItem* AReport,
                       model::TStructNode* ANode, bool AResetDesigner);
    // With the status indication around the build and the page offset handed to the engine.
    bool PrepareReportEx(report::IReprotIntf* AEngine, documents::TReportItem* AReport,
                         model::TStructNode* ANode, int APageOffset, bool AResetDesigner);
    void SetReportVariables(report::IReprotIntf* AEngine, model::TStructNode* ANode,
                            documents::TReportItem* AReport);
    // One builder per enabled data source; false when no data set ends up active.
    bool BuildReportDataSets(report::IReprotIntf* AEngine, documents::TDataSourceList* ASources,
                             documents::TReportItem* AReport, model::TStructNode* ANode);

private:
    bool prepare(report::IReprotIntf* AEngine, documents::TReportItem* AReport, model::TStructNode* ANode,
                 bool AResetDesigner, bool AEx, int APageOffset);
    void buildOne(report::IReprotIntf* AEngine, documents::TDataSourceItem* ASource, int AIndex,
                  documents::TReportItem* AReport, model::TStructNode* ANode, bool AReportCheck);

    std::array<dataset::TClientDataSet*, 5> fSets;
    TReportUi& fUi;
};

}  // namespace qv::reports
