#pragma once
// "加权计算": copies one price kind into another or writes a weighted sum of up to six kinds
// into one, over the selected or all entries the pack editor hands over.

#include "app/windows/base_dlg.h"
#include "tools/pricing/packs/price_weighting.h"

#include <array>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::model {
class TPriceNode;
}

namespace qv::tools::pricing {

class TCalcPriceWeightedDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCalcPriceWeightedDlg(QWidget* AParent = nullptr);
    TWeightChoice Choice() const;
    bool SelectedOnly() const;

    QRadioButton* rbCopyPrice;
    QRadioButton* rbCalc;
    QComboBox* cbbfromPrice;
    QComboBox* cbbtoPrice;
    std::array<QComboBox*, 6> cbbfromPrices{};
    std::array<QLineEdit*, 6> edtRates{};
    QComboBox* cbbValueTo;
    QRadioButton* rbSelected;
    QRadioButton* rbAll;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

private:
    void BtnOKClick();
};

// Runs the dialog; on OK the choice is applied to ASelected ("选中行") or AAll. True when
// prices were written.
bool RunCalcPriceWeightedDlg(QWidget* AParent, const std::vector<model::TPriceNode*>& ASelected,
                             const std::vector<model::TPriceNode*>& AAll);

}  // namespace qv::tools::pricing
