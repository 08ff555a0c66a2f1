#pragma once
// The dialog "设置浮动率": the rate, the four locks and the range (all rows or the selected
// ones).

#include "app/windows/base_dlg.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace qv::project_window {

class TSetBasicItemFloatRateDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSetBasicItemFloatRateDlg(QWidget* AParent = nullptr);

    // The ticks of the four locks from the bits, and back.
    void SetLocks(int ALocks);
    int Locks() const;

    QLineEdit* edtFloatRate;
    QCheckBox* chkHand;
    QCheckBox* chkTender;
    QCheckBox* chkZG;
    QCheckBox* chkZGBasic;
    QRadioButton* rbAll;
    QRadioButton* rbSelected;
};

}  // namespace qv::project_window
