#pragma once
// "税率及计价系数调整": lines at the rates of the old removal rules (or, in the manual mode, at
// any rate) moved to the new rate, their market price derived from the tax-inclusive price.

#include "app/windows/base_dlg.h"
#include "tools/pricing/adjust/tax_rates.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::tools::pricing {

class TTaxRateAndCoefficientAdjustmentDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TTaxRateAndCoefficientAdjustmentDlg(std::vector<model::TBasicItem*> AGridItems, documents::TProjectFile* AFile,
                                        model::TStructNode* ANode, QWidget* parent = nullptr);

    enum { colCheck, colNo, colName, colSpec, colUnits, colPrice, colGridRow, colCoefficient, colRate, colNewPrice,
           colCount };
    QRadioButton* rbFile;
    QRadioButton* rbManual;
    QCheckBox* chk093;
    QCheckBox* chk095;
    QCheckBox* chk17;
    QLineEdit* edtFrom;
    QLineEdit* edtTo;
    QTableWidget* grdItems;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FillRows();
    // "确定": the checked rows as their cells stand; true when one was processed.
    bool Apply();
    bool Changed() const { return FChanged; }

private:
    void modeChanged(bool AManual);
    void boxClicked(double ARate, bool AChecked);
    void fromEdited();
    std::vector<TTaxAdjustRow> rowsAsShown() const;
    std::vector<model::TBasicItem*> FGridItems;
    documents::TProjectFile* FFile;
    model::TStructNode* FNode;
    std::vector<TTaxAdjustRow> FRows;
    bool FChanged = false;
};

// True when closed with "确定"; AChanged tells whether a row was processed (the caller then
// refills its grid and marks the document).
bool ShowTaxRateAndCoefficientAdjustmentDlg(const std::vector<model::TBasicItem*>& AGridItems,
                                            documents::TProjectFile* AFile, model::TStructNode* ANode,
                                            bool* AChanged = nullptr);

}  // namespace qv::tools::pricing
