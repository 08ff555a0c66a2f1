#pragma once
// "清单强制修改综合单价【...】": the old and the new composite unit price, whether the pricing
// stays, the way of scaling and the categories left out; OK closes only after a successful
// apply.

#include "app/windows/base_dlg.h"
#include "tools/editing/pricing/bill_adjust_os_price.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::tools::editing {

class TBillAdjustOSPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TBillAdjustOSPriceDlg(model::TObjectNode* ABill, std::vector<documents::TFeeItem*> AFeeItems,
                          documents::TProjectFile* AFile, QWidget* AParent = nullptr);

    TAdjustOsPriceOptions Options() const;
    // act_OKExecute: applies; closes with OK on success, else warns and stays.
    void Apply();
    model::TObjectNode* Bill() const { return fBill; }

    QLineEdit* edtBeforeOSPrice;
    QLineEdit* edtAfterOSPrice;
    QCheckBox* chkKeepCurRationList;
    QRadioButton* rbRationAmount;
    QRadioButton* rbBasicAmount;
    QCheckBox* chkRg;
    QCheckBox* chkCL;
    QCheckBox* chkJx;
    QCheckBox* chkZc;
    QCheckBox* chkSB;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void updateEnabled();
    model::TObjectNode* fBill;
    std::vector<documents::TFeeItem*> fFeeItems;
    documents::TProjectFile* fFile;
};

// True when the dialog closed after a successful apply.
bool ShowBillAdjustOSPriceDlg(model::TObjectNode* ABill, const std::vector<documents::TFeeItem*>& AFeeItems,
                              documents::TProjectFile* AFile, QWidget* AParent = nullptr);

}  // namespace qv::tools::editing
