#pragma once
// "更新指标项或大材号": three groups of switches and match conditions, a status label, a
// material counter and a progress bar; "开始更新(&O)" runs the update and the dialog stays
// open, "关闭(&C)" closes it with OK.

#include "app/windows/base_dlg.h"
#include "tools/pricing/index/index_marks_update.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace qv::tools::pricing {

class TWriteIndexNameFromBaseDataDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TWriteIndexNameFromBaseDataDlg(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase,
                                   QWidget* parent = nullptr);

    QCheckBox *chkBills, *chkBillsOnlyBlank, *chkBillCode, *chkBillName, *chkBillFeatures, *chkBillUnit;
    QCheckBox *chkRations, *chkRationsOnlyBlank, *chkRationCode, *chkRationName, *chkRationUnit;
    QCheckBox *chkMaterials, *chkMaterialsOnlyBlank, *chkMaterialCode, *chkMaterialName, *chkMaterialSpec,
        *chkMaterialUnit;
    QLabel* lblStatus;
    QLabel* lblCounter;
    QProgressBar* pbProgress;
    QPushButton* btnStart;
    QPushButton* btnClose;

    TIndexMarkOptions Options() const;
    // "开始更新(&O)".
    TIndexMarkCounts StartUpdate();

private:
    documents::TProjectFile& FFile;
    documents::TBudgetDataBase* FDataBase;
};

}  // namespace qv::tools::pricing
