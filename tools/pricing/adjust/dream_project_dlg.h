#pragma once
// "合理期望造价调整": the user enters the total the project should reach; "预览" moves the
// resources' float rates there and shows every structure node's total before and after.

#include "app/windows/base_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::pricing {

class TDreamProjectDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TDreamProjectDlg(documents::TProjectFile& AFile, QWidget* parent = nullptr);

    QLineEdit* edtDreamPrice;
    QLabel* lblMoney;
    QCheckBox* chkProvisional;
    QCheckBox* chkOwnerSupplied;
    QCheckBox* chkPrimary;
    QPushButton* btnLockSet;
    QTreeWidget* tvPreview;
    QLabel* lbCalcNote;
    QPushButton* btnPreview;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // True from the first "预览" on, also when that run was refused.
    bool HasRun() const { return FRun; }
    // "预览".
    void btnPreviewClick();

private:
    void fillPreview();
    void updateMoney();
    void setRunning(bool ARunning);

    documents::TProjectFile& FFile;
    double FInitialTotal = 0;
    double FTradeSum = 0;
    bool FRun = false;
};

// Shows the dialog: 0 closed with "确定", 1 closed otherwise after a "预览", 2 otherwise.
int ShowDreamProjectDlg(documents::TProjectFile& AFile);

}  // namespace qv::tools::pricing
