#pragma once
// "辅材除税": the materials and machines still at their norm price, offered with the fixed
// coefficient of the chosen rule period; "确定" writes the prices without tax and their rates.
// "撤销辅材除税" (no dialog) gives the lines the removal changed their norm price back.

#include "app/windows/base_dlg.h"
#include "tools/pricing/adjust/tax_rates.h"

class QCheckBox;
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

class TSetMaterialTaxDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TSetMaterialTaxDlg(std::vector<model::TBasicItem*> AGridItems, documents::TProjectFile* AFile,
                       model::TStructNode* ANode, QWidget* parent = nullptr);

    enum { colCheck, colNo, colName, colSpec, colUnits, colPrice, colGridRow, colCoefficient, colNewPrice, colRate,
           colCount };
    QRadioButton* rbBefore;
    QRadioButton* rbAfter;
    QCheckBox* chkBeforeMaterial;
    QCheckBox* chkBeforeMachine;
    QCheckBox* chkAfterMaterial;
    QCheckBox* chkAfterMachine;
    QTableWidget* grdItems;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FillRows();
    // "确定": the checked rows changed behind the wait window; true when one was.
    bool Apply();
    bool Changed() const { return FChanged; }

private:
    void periodChanged(bool ALater);
    void boxClicked(bool AMachine, bool AChecked);
    std::vector<model::TBasicItem*> FGridItems;
    documents::TProjectFile* FFile;
    model::TStructNode* FNode;
    std::vector<TMaterialTaxRow> FRows;
    bool FChanged = false;
};

// True when closed with "确定" after prices were changed; the caller refills its grid.
bool ShowSetMaterialTaxDlg(const std::vector<model::TBasicItem*>& AGridItems, documents::TProjectFile* AFile,
                           model::TStructNode* ANode);
// The number of lines reset; the auto-calculation is off meanwhile and nothing is
// recalculated here. The caller marks the document modified when lines were reset.
int UndoMaterialTax(const std::vector<model::TBasicItem*>& AGridItems, documents::TProjectFile* AFile,
                     model::TStructNode* ANode);

}  // namespace qv::tools::pricing
