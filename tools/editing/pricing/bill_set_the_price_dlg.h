#pragma once
// "快速引用组价": the matching priced bills, one per composite unit price, with their norm
// items; "确定" or a double-click takes over the chosen bill. "设置匹配条件": the four
// matching conditions of the project window.

#include "app/windows/base_dlg.h"
#include "tools/editing/pricing/bill_set_the_price.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::editing {

class TBillSetThePriceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TBillSetThePriceDlg(model::TObjectNode* ATarget, documents::TProjectFile* AFile, const QStringList& AConditions,
                        QWidget* AParent = nullptr);
    // actYesExecute: nothing without a focused row.
    void TakeOver();
    QTreeWidgetItem* ItemOf(const model::TObjectNode* ANode) const;

    QTreeWidget* lstBill;
    QPushButton* btnYes;

private:
    model::TObjectNode* fTarget;
    documents::TProjectFile* fFile;
};

// The automatic take-over, else the dialog; true when the bill was priced (also by the
// automatic take-over), the selected structure node recalculated.
bool ShowBillSetThePriceDlg(model::TStructNode* AUnit, model::TObjectNode* ATarget, documents::TProjectFile* AFile,
                            const QStringList& AConditions, QWidget* AParent = nullptr);

class TMatchingConditionsDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TMatchingConditionsDlg(const QStringList& AConditions, QWidget* AParent = nullptr);
    QCheckBox* chkCode;
    QCheckBox* chkName;
    QCheckBox* chkSpecName;
    QCheckBox* chkUnits;
    QPushButton* btnYes;
};

// On "确定" the four states go back into the list as "-1"/"0" and the answer is true.
bool ShowMatchingConditionsDlg(QStringList& AConditions, QWidget* AParent = nullptr);

}  // namespace qv::tools::editing
