#pragma once
// "清单匹配组价": the candidate bills under their structure nodes, narrowed by scope, filters
// and keywords; OK gives every ticked bill a copy of the source bill's pricing.

#include "app/windows/base_dlg.h"
#include "tools/editing/pricing/group_bill_price.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::editing {

class TGroupBillPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TGroupBillPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ASource, QWidget* AParent = nullptr);

    // The fill of the scope and filters (rbZTClick).
    void Refill();
    // "查找".
    void Search();
    // The listed rows with the check states of the list.
    std::vector<TGroupBillRow> Rows() const;
    // The candidate item of a node; nullptr when it is not listed.
    QTreeWidgetItem* ItemOf(const model::TObjectNode* ANode) const;

    QTreeWidget* lstGroup;
    QRadioButton* rbZT;
    QRadioButton* rbspec;
    QCheckBox* chkSameBill;
    QCheckBox* chkBillSeamIndStr;
    QCheckBox* chkBillName;
    QRadioButton* rb1;
    QRadioButton* rbBillNoPrice;
    QPlainTextEdit* mmoSearchkey;
    QPushButton* btnsearch;
    QCheckBox* chkSelectAll;
    QPushButton* btn1;
    QPushButton* btn2;

private:
    void fillList(const std::vector<TGroupBillRow>& ARows);
    documents::TBaseFile* fFile;
    model::TObjectNode* fSource;
    std::vector<TGroupBillRow> fRows;  // item data indexes into this
};

// Shows the dialog for the source bill; on OK applies and returns true (also when no bill
// changed). A model error that ended the apply is shown.
bool ShowGroupBillPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ASource, QWidget* AParent = nullptr);

// The list column widths kept in the system object ("RationPriceColWidth"), shared by the
// group-pricing dialogs: applied where stored greater than 0, stored on every resize.
void KeepRationPriceColumnWidths(QTreeWidget* AList);

}  // namespace qv::tools::editing
