// The report data steps of the shared data module: the frame of the reports library over
// the module's five data sets, with the program's message boxes, wait window and status
// control around it.

#include "app/windows/share_data.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "platform/dataset/client_data_set.h"
#include "reports/build_context.h"
#include "reports/report_data_builder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QWidget>

namespace qv::app {

namespace {

class TShareDataUi final : public reports::TReportUi {
public:
    explicit TShareDataUi(QWidget* AStatus) : fStatus(AStatus) {}
    void Warning(const QString& AText) override { ShowWarning(AText); }
    void ShowStatus(const QString& AText) override {
        if (fStatus) {
            if (auto* label = qobject_cast<QLabel*>(fStatus))
                label->setText(AText);
            fStatus->setVisible(true);
        } else {
            ShowWaitForm(AText, 0);
            fWait = true;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void HideStatus() override {
        if (fStatus)
            fStatus->setVisible(false);
        else if (fWait)
            HideWaitForm();
        fWait = false;
    }
    void HideWaitWindow() override { HideWaitForm(); }
    void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    void SetWaitTitle(const QString& ATitle) override {
        if (fWait)
            SetWaitFormTitle(ATitle);
    }

private:
    QWidget* fStatus;
    bool fWait = false;
};

std::array<dataset::TClientDataSet*, 5> setsOf(const TShareData& AData) {
    std::array<dataset::TClientDataSet*, 5> sets{};
    for (size_t i = 0; i < sets.size(); ++i)
        sets[i] = AData.cdsTable[i].get();
    return sets;
}

}  // namespace

bool TShareData::PrepareReport(report::IReprotIntf* AEngine, documents::TReportItem* AReport,
                               model::TStructNode* ANode, bool AResetDesigner) {
    TShareDataUi ui(nullptr);
    return reports::TReportDataBuilder(setsOf(*this), ui).PrepareReport(AEngine, AReport, ANode, AResetDesigner);
}

bool TShareData::PrepareReportEx(report::IReprotIntf* AEngine, documents::TReportItem* AReport,
                                 model::TStructNode* ANode, int APageOffset, bool AResetDesigner,
                                 QWidget* AStatus) {
    TShareDataUi ui(AStatus);
    return reports::TReportDataBuilder(setsOf(*this), ui)
        .PrepareReportEx(AEngine, AReport, ANode, APageOffset, AResetDesigner);
}

void TShareData::SetReportVariables(report::IReprotIntf* AEngine, model::TStructNode* ANode,
                                    documents::TReportItem* AReport) {
    TShareDataUi ui(nullptr);
    reports::TReportDataBuilder(setsOf(*this), ui).SetReportVariables(AEngine, ANode, AReport);
}

bool TShareData::BuildReportDataSets(report::IReprotIntf* AEngine, documents::TDataSourceList* ASources,
                                     documents::TReportItem* AReport, model::TStructNode* ANode) {
    TShareDataUi ui(nullptr);
    return reports::TReportDataBuilder(setsOf(*this), ui).BuildReportDataSets(AEngine, ASources, AReport, ANode);
}

void TShareData::ApplyExcludeFilter(const documents::TDataSourceItem& ASource, dataset::TClientDataSet& ASet) {
    reports::ApplyExcludeFilter(ASource, ASet);
}

void TShareData::GetFieldCaption(model::TStructNode* ANode, const QString& AName, QString& ACaption, int AKind) {
    ACaption = reports::GetFieldCaption(ANode, AName, AKind);
}

void TShareData::AddSpareFields(reports::TBuildContext& AContext) { reports::AddSpareFields(AContext); }

}  // namespace qv::app
