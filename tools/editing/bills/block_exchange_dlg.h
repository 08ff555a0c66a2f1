#pragma once
// "块系数调整": multiplies quantities or coefficients over the selected rows, the division,
// the unit or the whole project. One dialog serves the whole run, so its choices stay between
// uses; its factors start at "1" at every show.

#include "app/windows/base_dlg.h"
#include "tools/editing/bills/block_exchange.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::tools::editing {

class TBlockExchangeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TBlockExchangeDlg(QWidget* AParent = nullptr);

    // Factors to "1" and the coefficient mode, as every show starts.
    void ResetForShow();
    TBlockExchangeOptions Options() const;

    QRadioButton* rbAmount;
    QLineEdit* edtamount;
    QRadioButton* rbrcj;
    QLineEdit* edtrg;
    QLineEdit* edtcl;
    QLineEdit* edtjx;
    QCheckBox* chkljc;
    QRadioButton* billAmount;
    QLineEdit* edtbill;
    QRadioButton* rbSelectRow;
    QRadioButton* rbCurPart;
    QRadioButton* rbCurStruct;
    QRadioButton* rbProject;
    QCheckBox* chk1;
    QPushButton* Btn1;
    QPushButton* Btn2;
};

// The dialog of the run; created on first use.
TBlockExchangeDlg* BlockExchangeDlg();
// Frees the dialog of the run (before the application object goes).
void FreeBlockExchangeDlg();
// Shows it; on OK adjusts the scope and returns true. AWholeProject tells the caller to
// recalculate the document instead of the shown unit.
bool ShowBlockExchangeDlg(const std::vector<model::TObjectNode*>& ASelected, model::TObjectNode* ADivision,
                          model::TStructNode* AStructNode, bool* AWholeProject = nullptr);

}  // namespace qv::tools::editing
