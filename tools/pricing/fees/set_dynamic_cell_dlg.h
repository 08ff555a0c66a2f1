#pragma once
// "取费定额设置": the fee code (取费号) of a line or page picked from the fee data's codes, with
// the rates of the chosen code shown and editable on the spot. Edited rates go straight into
// the data (also when the dialog is cancelled).

#include "app/windows/base_dlg.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace qv::documents {
class TDynamicData;
}

namespace qv::tools::pricing {

class TSetDynaimcCellByCodeFeeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TSetDynaimcCellByCodeFeeDlg(documents::TDynamicData& AData, const QString& AFeeCode, bool ANotShowAgain,
                                QWidget* parent = nullptr);

    enum { colVar, colName, colValue, colCount };

    QComboBox* cmbFeeCode;
    QTableWidget* grdRates;
    QCheckBox* chkClear;
    QCheckBox* chkNotShowAgain;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The key of the chosen line; empty without a choice.
    QString ChosenCode() const;
    bool Changed() const { return FChanged; }
    void FillRates();

private:
    void rateEdited(int ARow, int AColumn);
    documents::TDynamicData& FData;
    QStringList FVariables;
    bool FChanged = false;
    bool FFilling = false;
};

// True when closed with "确定(&O)" while a fee code is chosen; AFeeCode then becomes the chosen
// key (empty with "清空"), AChanged whether a rate was edited, ANotShowAgain the box's state.
bool ShowSetDynaimcCellByCodeFeeDlg(documents::TDynamicData& AData, QString& AFeeCode, bool& AChanged,
                                    bool& ANotShowAgain);

}  // namespace qv::tools::pricing
