#pragma once
// "成套打印": the reports of one group for every structure node of the project, printed in one
// run (copies, continuous page numbers) or exported to workbooks (one per node, one per node
// in folders of the structure, or one for all).

#include "app/windows/base_dlg.h"
#include "report_engine/report_interface.h"
#include "reports/dialogs/batch_export_plan.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TProjectFile;
class TReportItem;
}  // namespace qv::documents
namespace qv::model {
class TStructNode;
}

namespace qv::reports {

// What the project window lends the dialog while it prints: its callback object and its
// report node, set for a run and restored afterwards.
struct TCustomPrintHost {
    report::IBackCallIntf2* Callback = nullptr;
    std::function<model::TStructNode*()> GetReportNode;
    std::function<void(model::TStructNode*)> SetReportNode;
};

class TCustomPrintDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TCustomPrintDlg(documents::TProjectFile* AFile, report::IReprotIntf* AEngine, report::TSetCallBackObject2 ASetter,
                    TCustomPrintHost AHost, QWidget* AParent = nullptr);

    void SelectGroup(const QString& AGroup);
    void BuildTree();
    void SetAllChecks(bool AOn);
    void SelectSameName();
    void CancelSameName();
    void PrintSelected();
    void BatchExport();
    bool Result() const { return fResult; }
    report::IReprotIntf* Engine() const { return fEngine; }

    static documents::TReportItem* ReportOfRow(const QTreeWidgetItem* ARow);
    static model::TStructNode* NodeOfRow(const QTreeWidgetItem* ARow);

    QComboBox* cbbReportClass = nullptr;
    QTreeWidget* lstReportList = nullptr;
    QCheckBox* chkContinuousPrint = nullptr;
    QSpinBox* seStartPage = nullptr;
    QSpinBox* seprintnum = nullptr;
    QButtonGroup* RgExcelSet = nullptr;
    QLabel* pnlReprotProgress = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
    QPushButton* btnSelectSameName = nullptr;
    QPushButton* btnCancelSameName = nullptr;
    QPushButton* btnPrintSelected = nullptr;
    QPushButton* btnBatchExportExcel = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void buildWindow();
    void addNodeRows(QTreeWidgetItem* AParent, model::TStructNode* ANode);
    void rowChecked(QTreeWidgetItem* ARow);
    void setCheck(QTreeWidgetItem* ARow, bool AOn);
    bool prepare(documents::TReportItem* AReport, model::TStructNode* ANode, bool AFresh, int APageOffset,
                 bool AContinuous);
    // The per-node modes for ARow and its structure rows below; false stops the export.
    void exportNode(QTreeWidgetItem* ARow, int AMode);
    void exportOneFile(QTreeWidgetItem* AFirst);
    QList<documents::TReportItem*> exportedReports(QTreeWidgetItem* ARow) const;

    documents::TProjectFile* fFile;
    report::IReprotIntf* fEngine;
    report::TSetCallBackObject2 fSetter;
    TCustomPrintHost fHost;
    bool fResult = false;
    bool fUpdating = false;
    // State of one export.
    QString fFolder;  // empty until a file was chosen
    TBatchFilePlanner fPlanner;
    bool fFirstFile = true;
};

// Shows the dialog modally over the project; true once a print or export has begun.
bool ShowCustomPrintDlg(documents::TProjectFile* AFile, report::IReprotIntf* AEngine,
                        report::TSetCallBackObject2 ASetter, const QString& AGroup, const TCustomPrintHost& AHost,
                        QWidget* AParent = nullptr);

}  // namespace qv::reports
