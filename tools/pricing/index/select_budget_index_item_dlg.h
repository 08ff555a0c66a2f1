#pragma once
// "选择指标项": the project's index-item list (only "指标项" shown), edited in place through
// its pop-up menu and .zbx files, or an index table's totals (指标项, 清单数量, 清单总价,
// 定额数量, 定额总价) shown read only.

#include "app/windows/base_dlg.h"
#include "documents/files/project_file.h"
#include "documents/records/index_table.h"

#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::pricing {

class TSelectBudgetIndexItemDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum { colName, colBillAmount, colBillTotal, colRationAmount, colRationTotal, colCount };

    // The project's list, editable.
    explicit TSelectBudgetIndexItemDlg(std::vector<documents::TBudgetIndexItem>& AItems, QWidget* parent = nullptr);
    // An index table's totals, read only.
    explicit TSelectBudgetIndexItemDlg(const std::vector<documents::TIndexTable::TBudgetIndexItem>& ATotals,
                                       QWidget* parent = nullptr);

    QTreeWidget* lstItems;
    QMenu* mnuPopup;
    QAction* actAdd;
    QAction* actDelete;
    QAction* actOpen;
    QAction* actSave;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void Fill();
    void AddItem();
    void DeleteItem();
    void OpenFile();
    void SaveFile();
    int FocusedIndex() const;
    void UpdateActions();

private:
    void build();
    void itemChanged(QTreeWidgetItem* AItem, int AColumn);

    std::vector<documents::TBudgetIndexItem>* FItems = nullptr;
    const std::vector<documents::TIndexTable::TBudgetIndexItem>* FTotals = nullptr;
    bool FFilling = false;
};

}  // namespace qv::tools::pricing
