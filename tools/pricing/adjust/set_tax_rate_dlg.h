#pragma once
// "设置税率": one rate from the list of system.xml's "TaxRate" or typed in the last row
// ("手工录入修改值", the only editable cell).

#include "app/windows/base_dlg.h"

#include <QList>

class QPushButton;
class QTableWidget;

namespace qv::app {
struct TTaxRate;
}

namespace qv::tools::pricing {

class TSetTaxRateDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSetTaxRateDlg(const QList<app::TTaxRate>& ARates, QWidget* parent = nullptr);

    enum { colRate, colMsg, colCount };
    QTableWidget* grdRates;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    double Rate = 0;

    // "确定" and a double-click: the focused row's rate, or the dialog stays with the reason.
    void Confirm();
};

// True on "确定"; ARate is then the chosen rate (percent), else untouched. The rates are the
// system's (none without system.xml).
bool ShowSetTaxRateDlg(double& ARate);

}  // namespace qv::tools::pricing
