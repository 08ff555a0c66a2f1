#pragma once
// The tab "机械台班费用计算" of the resource library window: the focused item's calculation in
// a grid of three name/value pairs, the library's annual discount rate and machine script, and
// the batch dialog of the base data.

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace qv::documents {
class TBasicFile;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

class TJxDetailPanel : public QWidget {
    Q_OBJECT
public:
    struct TSite {
        std::function<documents::TBasicFile*()> File;
        std::function<bool()> ReadOnly;
        std::function<void()> Modified;
    };
    TJxDetailPanel(TSite site, QWidget* parent = nullptr);

    // The node's calculation into the value cells; empty cells without one.
    void ShowJxDetail(model::TObjectNode* node);
    void ClearJxDetail();
    model::TObjectNode* ShownNode() const { return FNode; }
    // The library's discount rate and script into their controls.
    void LoadLibraryFields();
    // A typed value cell (row, column 1, 3 or 5), as the grid's editor stores it.
    void EditCell(int row, int column, const QString& text);

    QTableWidget* lstJxDetail;
    QLineEdit* edtNzhxz;
    QPushButton* btnCalc;
    QPlainTextEdit* mmoJxScript;

private:
    void cellChanged(QTableWidgetItem* item);
    TSite FSite;
    model::TObjectNode* FNode = nullptr;
    bool FUpdating = false;
};

// "批量修改": the checked steps of the base data edit.
class TBatcUpdateJxDetailDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBatcUpdateJxDetailDlg(QWidget* parent = nullptr);
    QCheckBox* chkBudgetPrice;
    QLineEdit* edtBudgetPrice;
    QCheckBox* chkBudgetRate;
    QLineEdit* edtBudgetPriceRate;
    QCheckBox* chkK;
    QLineEdit* edtK;
    QCheckBox* chkZhjnx_upper;
    QCheckBox* chkZhjnx_lower;
    QCheckBox* chkZhjnxz;
    QLineEdit* edtZhjnxz;
};

}  // namespace qv::libraries
