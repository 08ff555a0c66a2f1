#pragma once
// "快速修改项目特征": the bill's features one per row with value choices, the text before and
// after the numbered list, and on OK the feature text rebuilt from them.

#include "app/windows/base_dlg.h"

#include <QString>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TBillNode;
}

namespace qv::tools::editing {

class TIndscontentDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // AChoicesFile: "项目特征.txt" (may be empty: no file choices).
    TIndscontentDlg(const QString& AChoicesFile, QWidget* AParent = nullptr);

    void FillFeatures(model::TBillNode* ABill);
    // The value cell of row ARow typed or picked; true when the feature took it.
    bool EditValue(int ARow, const QString& AText);
    // The pick list the value cell of row ARow offers.
    QStringList ValueChoices(int ARow) const;
    // "确定": the feature text rebuilt and stored; closes with OK.
    void ApplyFeatures();
    // A feature's value or selection changed while the dialog was open.
    bool FeaturesChanged() const { return FChanged; }

    QTreeWidget* lstBillNameValues;
    QPlainTextEdit* mmoBillIndStrValuebef;
    QPlainTextEdit* mmoBillIndStrValueaft;
    QPushButton* BtnBillInd_CreateValue;
    QPushButton* BitBtn1;

private:
    void itemChanged(QTreeWidgetItem* AItem, int AColumn);

    model::TBillNode* FBill = nullptr;
    QString FChoicesFile;
    bool FFilling = false;
    bool FChanged = false;
};

// Runs the dialog for the bill; true on OK. AChanged (may be null) tells whether a feature
// value or selection changed, which stays also after Cancel.
bool ShowIndscontentDlg(model::TBillNode* ABill, const QString& AChoicesFile, QWidget* AParent,
                        bool* AChanged = nullptr);

}  // namespace qv::tools::editing
