#pragma once
// "定额匹配替换": the source norm item above the candidates under their structure nodes; OK
// puts a copy of the source in place of every ticked one.

#include "app/windows/base_dlg.h"
#include "tools/editing/pricing/group_ration_price.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::editing {

class TGroupRationPriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TGroupRationPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ASource, QWidget* AParent = nullptr);

    // "查找" (also the filters' clicks).
    void Search();
    // "重置": the list as first filled, with its serials and check states.
    void Reset();
    std::vector<TGroupRationRow> Rows() const;
    QTreeWidgetItem* ItemOf(const model::TObjectNode* ANode) const;

    QLabel* lblCurRation;
    QLineEdit* edtsearchkey;
    QPushButton* btnsearch;
    QPushButton* btn3;
    QCheckBox* chkSameRation;
    QCheckBox* chkSameBid;
    QCheckBox* chkSameNameUnit;
    QCheckBox* chksavename;
    QCheckBox* chkSelectAll;
    QTreeWidget* lstGroup;
    QPushButton* btn1;
    QPushButton* btn2;

private:
    TGroupRationFilter filter() const;
    void fillList(const std::vector<TGroupRationRow>& ARows);
    documents::TBaseFile* fFile;
    model::TObjectNode* fSource;
    std::vector<TGroupRationRow> fRows;
    std::vector<TGroupRationRow> fSnapshot;  // the opening list
};

// Shows the dialog; on OK replaces and returns true. A model error that ended the
// replacement is shown.
bool ShowGroupRationPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ASource, QWidget* AParent = nullptr);

}  // namespace qv::tools::editing
