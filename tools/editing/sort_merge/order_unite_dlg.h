#pragma once
// "排序合并": the sort-and-merge dialog over a working copy of one page. Sorting and merging
// act on the copy and the grid shows it after each action; OK hands the copy to the page.

#include "app/windows/base_dlg.h"
#include "tools/editing/sort_merge/order_unite.h"

class QAction;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::editing {

class TOrderUniteDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TOrderUniteDlg(model::TSheetNode* APage, documents::TProjectFile* AFile, QWidget* AParent = nullptr);
    ~TOrderUniteDlg() override;

    TOrderUnite& Logic() { return fLogic; }
    // The grid's row of a line of the working copy; null when not shown.
    QTreeWidgetItem* RowOf(const model::TObjectNode* ALine) const;
    // Refills the grid from the working copy.
    void FillGrid();

    QTreeWidget* lstBudgetNode;
    QAction* act_BillOrder;
    QAction* act_BillUite;
    QAction* act_RationOrder;
    QAction* act_RationUnite;
    QAction* act_SelectAll;
    QAction* act_CancelSelectAdd;
    QCheckBox* chkInnerPart;
    QRadioButton* rbSortByCode;
    QRadioButton* rbSortByid;
    QCheckBox* chkSelected;
    QPushButton* btnBillOrder;
    QPushButton* btnRationOrder;
    QPushButton* btnRationUnite;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void takeOptions();
    void setAllChecked(bool AChecked);

    TOrderUnite fLogic;
    QHash<const model::TObjectNode*, QTreeWidgetItem*> fRows;
    bool fFilling = false;
};

// Runs the dialog on APage; true on OK, after the page took the working copy's content.
bool ShowOrderUniteDlg(model::TSheetNode* APage, documents::TProjectFile* AFile);

}  // namespace qv::tools::editing
