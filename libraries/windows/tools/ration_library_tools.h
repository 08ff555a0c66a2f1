#pragma once
// The batch tools of the ration library window's grid menu: scaling composition quantities
// (with the factor dialog), renumbering codes, sort codes, and the column tools of the submenu
// "定额二次维护". Each asks its questions, runs the GUI-free rule and shows the chapter again.

#include <QDialog>
#include <QObject>

#include <vector>

class QLineEdit;

namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

class TRationDataChildwin;

class TRationLibraryTools : public QObject {
    Q_OBJECT
public:
    explicit TRationLibraryTools(TRationDataChildwin& window);

    void CalcFxAmount();
    void ReSetCodeOrder();
    void ReSetSortCode(bool clear);
    void SetColumnData();
    void ColumnToColumn();
    void SetBigMaterial();

private:
    std::vector<model::TObjectNode*> selectedNodes() const;
    int columnByCaption(const QString& caption) const;
    void showChapterAgain();
    TRationDataChildwin& FWindow;
};

// "工料机系数窗口": the labour, material and machine factors.
class TBatchRationFxAmontXsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBatchRationFxAmontXsDlg(QWidget* parent = nullptr);
    QLineEdit* edtRg;
    QLineEdit* edtCL;
    QLineEdit* edtJX;
};

// Shows the factor dialog with the three values; true on "确定" with the edits written back.
// An edit that is no number is reported and counts as a cancel.
bool ShowRationFxAmountFactors(double& ARg, double& ACl, double& AJx, QWidget* parent = nullptr);

}  // namespace qv::libraries
