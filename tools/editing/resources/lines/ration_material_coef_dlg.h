#pragma once
// "定额材料系数批量修改": the resource lines of a norm item with a check box each; one value
// sets or multiplies the ticked lines' consumption coefficients.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/lines/ration_material_coef.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

class TBasicRateChangeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum TColumn { tcSelect, tcCode, tcName, tcSpec, tcUnit, tcPrice, tcAmount, tcRate, tcCount };
    explicit TBasicRateChangeDlg(QWidget* AParent = nullptr);
    void Fill(const std::vector<model::TObjectNode*>& ALines);
    // The rows with the user's ticks.
    std::vector<TRationMaterialCoefRow> Rows() const;
    // Applies the value to the ticked rows; the count of lines changed.
    int Apply() const;

    QTreeWidget* lstR_BasicList;
    QLineEdit* gci1;
    QRadioButton* rb1;
    QRadioButton* rb2;
    QCheckBox* CheckBox1;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    std::vector<TRationMaterialCoefRow> FRows;
};

// True when OK applied the value; the lines whose mode is delete or replaced are not offered.
bool ShowBasicRateChangeDlg(const std::vector<model::TObjectNode*>& ALines);

}  // namespace qv::tools::editing
