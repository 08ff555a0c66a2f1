#pragma once
// "请输入换算系数": how many units of a second item make one unit of the first, asked when two
// items of different units are matched. The show routines fill it for each use and turn the
// answer into a rate or a price.

#include "app/windows/base_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::model {
class TBasicItem;
class TObjectNode;
}  // namespace qv::model

namespace qv::tools::editing {

class TExchangeTenderDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TExchangeTenderDlg(QWidget* AParent = nullptr);

    void SetItems(const QString& AOldName, const QString& AOldUnits, const QString& ANewName,
                  const QString& ANewUnits);
    void btnExchangeAmountClick();  // "倒数"

    QLabel* txt1;
    QLineEdit* edtOldName;
    QLineEdit* edtOldUnit;
    QLineEdit* edtNewName;
    QLineEdit* edtNewUnit;
    QLabel* txtOldUnit;
    QLineEdit* edtExchangeAmount;
    QLabel* txtNewUnit;
    QPushButton* btnExchangeAmount;
    QCheckBox* chkCancel;
    QPushButton* button2;
    QPushButton* button3;
};

// Before a resource row is replaced by one of another unit: ARate := 1 ÷ amount. False on
// Cancel and for an amount of 0 (no rate then).
bool ShowExchangeTenderDlgForReplace(const QString& AOldName, const QString& AOldUnits, const QString& ANewName,
                                     const QString& ANewUnits, double& ARate);
bool ShowExchangeTenderDlgForReplace(model::TObjectNode* AOld, model::TObjectNode* ANew, double& ARate);
// The tender material response: the amount, suggested by the unit rate table.
bool ShowExchangeTenderDlgForTender(model::TObjectNode* ANode, model::TBasicItem* AItem, double& AAmount);
// A price of another unit for a summary item: its market price := amount × price.
bool ShowExchangeTenderDlgForPrice(model::TBasicItem* AItem, model::TObjectNode* APriceNode, double APrice);
// Price loading: OK sets price × amount, Cancel the price unconverted; a checked
// "此次载价不再弹出" sets *ASuppress (the box shows only when ASuppress is given).
bool ShowExchangeTenderDlgForLoad(model::TBasicItem* AItem, const QString& AName, const QString& AUnits,
                                  bool* ASuppress, double APrice);

}  // namespace qv::tools::editing
