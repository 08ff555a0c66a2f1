#pragma once
// "换算窗口", the second form: the conversion items as rows of check boxes with their
// parameter edits, one replacement of the listed material with the largest quantity, and the
// ration's main materials and equipment edited in place.

#include "app/windows/base_dlg.h"
#include "tools/editing/conversions/exchange_calc.h"
#include "tools/editing/conversions/exchange_calc_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qv::tools::editing {

class TExchangeCalc2Dlg : public app::TBaseDlg, public IExchangeWindow {
    Q_OBJECT
public:
    explicit TExchangeCalc2Dlg(QWidget* AParent = nullptr);

    QDialog* Dialog() override { return this; }
    QCheckBox* ShowExchangeBox() override { return chkShowExchange; }
    void SetRation(model::TObjectNode* ARation, QStringList* AReplacements) override;
    void InitExchange() override;
    void ApplyExchange() override;
    void ReleaseExchange() override;
    bool Changed() const override { return FChanged; }

    void lstBasicListDblClick();
    // "更多材料": the material replacement dialog for the candidate; the node it gives is shown
    // as the choice and freed.
    void btnOtherClick();
    // A double-click on a main material's name edits it with the features of its bill at hand.
    void lstZcDblClick(int ARow, int AColumn);
    void btn3Click();
    // A main-material cell as the user's edit leaves it.
    void EditMainMaterialCell(int ARow, int AColumn, const QString& AText);
    QString ChosenCode() const { return FChosenCode; }
    model::TObjectNode* Candidate() const { return FCandidate; }

    QLineEdit* edtExpression;
    QLineEdit* edtPriceRate;
    QLineEdit* edtrgRate;
    QLineEdit* edtclRate;
    QLineEdit* edtjxRate;
    QWidget* pnlEx;
    QScrollArea* scrlbxEx;
    QWidget* pnlBasicExChange;
    QLabel* lblOrgBasicName;
    QLabel* lblNewBasicName;
    QListWidget* lstBasicList;
    QPushButton* btnOther;
    QWidget* pnlZcExChange;
    QTreeWidget* lstZc;
    QCheckBox* chkShowExchange;
    QPushButton* btnExchange_EditStringList;
    QPushButton* btn3;
    QPushButton* btn2;

private:
    void BuildExchangeItems();
    void BuildBasicExchange();
    void BuildMainMaterials();
    void zcEdited(QTreeWidgetItem* AItem, int AColumn);

    model::TObjectNode* FRation = nullptr;
    QStringList* FReplacements = nullptr;
    documents::TProjectFile* FFile = nullptr;
    QStringList FMaterials;
    QStringList FFilledTexts;  // the five edits as they stood after filling
    model::TObjectNode* FCandidate = nullptr;
    QString FChosenCode;
    int FChosenIndex = -1;
    // Changes other than the replacement: item checks, parameters, grid edits.
    bool FOtherChanged = false;
    bool FChanged = false;
    bool FFilling = false;
    std::vector<TMainMaterialRow> FZcRows;
};

}  // namespace qv::tools::editing
