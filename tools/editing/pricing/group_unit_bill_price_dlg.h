#pragma once
// "组价到其他专业工程": the project's structure with a box at every trade project and the code
// condition; OK carries the current trade's pricing to the matching bills of the ticked ones.

#include "app/windows/base_dlg.h"
#include "tools/editing/pricing/group_unit_bill_price.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::editing {

class TGroupUnitBillPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TGroupUnitBillPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ABill, QWidget* AParent = nullptr);

    std::vector<TUnitBillRow> Rows() const;
    QTreeWidgetItem* ItemOf(const model::TStructNode* ANode) const;
    model::TStructNode* Current() const { return fCurrent; }

    QTreeWidget* lstGroup;
    QPushButton* btn3;
    QCheckBox* chkcode;
    QComboBox* cbb1;
    QPushButton* btn1;
    QPushButton* btn2;

private:
    std::vector<TUnitBillRow> fRows;
    std::vector<QTreeWidgetItem*> fItems;
    model::TStructNode* fCurrent;
};

bool ShowGroupUnitBillPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ABill, QWidget* AParent = nullptr);

}  // namespace qv::tools::editing
