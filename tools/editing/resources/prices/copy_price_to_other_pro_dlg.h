#pragma once
// "专业价格拷贝": copies the market prices of a trade's resource summary to other trades.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/prices/copy_price_to_other_pro.h"

#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TStructNode;
}

namespace qv::tools::editing {

class TCopyPricetoOtherProDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCopyPricetoOtherProDlg(QWidget* AParent = nullptr);
    void Fill(model::TStructNode* ASource, model::TStructNode* ARoot);
    // The rows with the user's ticks.
    std::vector<TCopyPriceRow> Rows() const;
    TCopyPriceConditions Conditions() const;
    // The list row of a trade; null when it has none.
    QTreeWidgetItem* RowOf(const model::TStructNode* ANode) const;

    QTreeWidget* lststruct;
    QCheckBox* chkCode;
    QCheckBox* chkName;
    QCheckBox* chkspecname;
    QCheckBox* chkUnits;
    QCheckBox* chkSelect;
    QPushButton* btn1;
    QPushButton* btn2;

private:
    void chkSelectClick();
    void updateOk();

    std::vector<TCopyPriceRow> FRows;
    std::vector<QTreeWidgetItem*> FItems;
};

// Opens the dialog for the source trade; on OK copies the prices and calculates the file.
// True on OK.
bool ShowCopyPricetoOtherProDlg(model::TStructNode* ASource, model::TStructNode* ARoot);

}  // namespace qv::tools::editing
