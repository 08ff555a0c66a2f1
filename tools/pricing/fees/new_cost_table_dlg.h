#pragma once
// "新建计算表": the properties of a cost table, for a new table ("新建...", "增加统计表") or an
// existing one ("编辑..."). The calculation depth, "树型显示", the node kind and the group are
// shown only in administrator mode; the audit definition only when a table is edited.

#include "app/windows/base_dlg.h"
#include "tools/pricing/fees/cost_table_properties.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qv::documents {
class TCostTable;
}

namespace qv::tools::pricing {

class TNewCostTableDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TNewCostTableDlg(bool AAdmin, bool AEditing, QWidget* parent = nullptr);

    void SetProperties(const TCostTableProperties& AValues);
    TCostTableProperties Properties() const;

    QLineEdit* edtTitle;
    QLineEdit* edtCode;
    QLineEdit* edtIndStr;
    QRadioButton* rbCalc;
    QRadioButton* rbTotal;
    QRadioButton* rbTitle;
    QLineEdit* edtXParam;
    QLineEdit* edtYParam;
    QLineEdit* edtZParam;
    QPlainTextEdit* mmoRemark;
    QLineEdit* edtDepth;
    QCheckBox* chkTreeView;
    QPlainTextEdit* mmoVsExp;
    QLineEdit* edtNodeKind;
    QLineEdit* edtGroup;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* e) override;
};

// A new table without owner, filled from the dialog; null on "取消".
std::unique_ptr<documents::TCostTable> ShowNewCostTableDlg(bool AAdmin);
// The table's properties edited in place; true on "确定".
bool EditCostTableProperties(documents::TCostTable& ATable, bool AAdmin);

}  // namespace qv::tools::pricing
