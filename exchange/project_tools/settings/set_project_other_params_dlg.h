#pragma once
// "设置工程其他参数": two options of the file rule and, for projects, five calculation options.

#include "app/windows/base_dlg.h"

class QCheckBox;
class QPushButton;

namespace qv::documents {
class TFileRule;
class TFileCalcOption;
}

namespace qv::exchange {

class TSetProjectOtherParamsDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // AOptions null (a library document): the five option boxes are neither shown nor stored.
    TSetProjectOtherParamsDlg(documents::TFileRule& ARule, documents::TFileCalcOption* AOptions,
                              QWidget* parent = nullptr);
    // Stores what is shown; true when the quantity decimals of norm items changed.
    bool StoreSettings();

    QCheckBox* chkNotShowFeeCode;
    QCheckBox* chkLockRationMainBasicBySelf;
    QCheckBox* chkExchangeBill;
    QCheckBox* chkRationLocakBill;
    QCheckBox* chkZcAmount;
    QCheckBox* chkRationAmountPos;
    QCheckBox* chkBasicNameSplit;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    bool RationAmountPosChanged = false;

private:
    documents::TFileRule& FRule;
    documents::TFileCalcOption* FOptions;
};

// Edits the options; true on OK, with ARecalcRations set when the norm items' quantity
// decimals changed.
bool EditOtherProjectParams(documents::TFileRule& ARule, documents::TFileCalcOption* AOptions,
                            bool& ARecalcRations);

}  // namespace qv::exchange
