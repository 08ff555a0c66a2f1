#pragma once
// "批量设置ABC选择": which of the choices A, B, C and the local cost to set or clear on the
// selected lines. Nothing is chosen when it opens; a group counts only while its box is ticked.

#include "app/windows/base_dlg.h"
#include "tools/editing/bills/batch_set_abc.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::editing {

class TBatchSetABCXZDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TBatchSetABCXZDlg(const std::array<TChoiceColumn, 3>& AColumns, QWidget* AParent = nullptr);

    TBatchABCChoice Choice() const;

    std::array<QCheckBox*, 3> chkGroup;
    std::array<QRadioButton*, 3> rbSet;
    std::array<QRadioButton*, 3> rbClear;
    QCheckBox* chkLocalCost;
    QRadioButton* rbSelectLocalCost;
    QRadioButton* rbCancelLocalCost;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// True on OK, after the lines were changed.
bool ShowBatchSetABCXZDlg(documents::TProjectFile* AFile, const std::vector<model::TObjectNode*>& ALines);

}  // namespace qv::tools::editing
