#pragma once
// "批量设置特符": the mark text, how to apply it, and the file rule's marks to pick from.

#include "app/windows/base_dlg.h"
#include "tools/editing/bills/batch_ind_str.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv::tools::editing {

class TSetBatchIndStrDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSetBatchIndStrDlg(const QStringList& AMarks, QWidget* AParent = nullptr);

    TIndStrMode Mode() const;
    // The list as the dialog holds it (edits through "编辑" included).
    QStringList Marks() const;
    // A double-click on list line ARow.
    void PickLine(int ARow);

    QRadioButton* rbAppend;
    QRadioButton* rbOver;
    QRadioButton* rbRemove;
    QCheckBox* chkClear;
    QLineEdit* edtIndStr;
    QListWidget* lstIndStr;
    QPushButton* BtnEdit;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
};

}  // namespace qv::tools::editing
