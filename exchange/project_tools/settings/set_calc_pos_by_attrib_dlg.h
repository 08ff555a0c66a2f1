#pragma once
// "计算精度设置": the decimal places per node kind and the rounding of sums of a file rule.

#include "app/windows/base_dlg.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::documents {
class TFileRule;
}

namespace qv::exchange {

class TSetCalcPosByAttribDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSetCalcPosByAttribDlg(documents::TFileRule& ARule, QWidget* parent = nullptr);

    void LoadSettings();
    void StoreSettings();
    QLineEdit* Edit(const QString& AName) const { return FEdits.value(AName); }

    QCheckBox* chkUseAmountPOs;
    QRadioButton* rb1;
    QRadioButton* rb2;
    QRadioButton* rb3;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    documents::TFileRule& FRule;
    QHash<QString, QLineEdit*> FEdits;
};

// Edits the rule; true when OK was pressed.
bool EditCalcPrecision(documents::TFileRule& ARule);

}  // namespace qv::exchange
