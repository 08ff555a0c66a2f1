#pragma once
// "专业套打": the structure nodes of one level, checked for printing or exporting the shown
// report once per node. The dialog only offers the list and the choice; the caller acts.

#include "app/windows/base_dlg.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace qv::model {
class TStructNode;
}

namespace qv::reports {

// The dialog's results: 打印, 导出Excel, 取消 (also the window's close button).
enum TUnitPrintResult { upPrint = 1, upCancel = 2, upExcel = 6 };

class TRepUnitprint : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TRepUnitprint(QWidget* AParent = nullptr);

    // A row: number, checked, code id and name, the node's kind.
    void AddNode(model::TStructNode* ANode);
    QList<model::TStructNode*> CheckedNodes() const;
    int RowCount() const;

    QTreeWidget* lst_BatchZYprint = nullptr;
    QCheckBox* chkSelectedAll = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExcel = nullptr;
    QPushButton* btnCancel = nullptr;

    void reject() override { done(upCancel); }
};

}  // namespace qv::reports
