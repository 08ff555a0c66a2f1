#pragma once
// "修改名称": names a resource line from words of its bill's features.

#include "app/windows/base_dlg.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

class TChangeBasicNameByBillIndStrDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TChangeBasicNameByBillIndStrDlg(QWidget* AParent = nullptr);
    // Apply mode: the line renamed on OK and before each step.
    void SetLine(model::TObjectNode* ALine, bool ASplitAtBlank);
    // Text mode: a name and a 规格型号 for the caller, the bill's features to pick from.
    void SetText(model::TObjectNode* ABill, const QString& AName, const QString& ASpec, bool ASplitAtBlank);
    // A memo selection as the mouse release takes it.
    void TakeSelection(const QString& ASelection, bool ACtrl);
    void Step(bool AForward);
    // Renames the line when the edits changed; false when nothing was applied.
    bool ApplyLine();
    model::TObjectNode* Node() const { return FNode; }
    int Target() const { return FTarget; }

    QLineEdit* edtName;
    QLineEdit* edtGG;
    QPlainTextEdit* mmoBillIndStr;
    QCheckBox* chkSpname;
    QPushButton* btnPre;
    QPushButton* btnNext;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void fillLine();
    void nameEdited();
    void specEdited();
    void spnameToggled(bool AOn);

    model::TObjectNode* FNode = nullptr;
    int FTarget = 1;
    bool FSplitAtBlank = false;
    bool FTextMode = false;
    QString FGivenName;
};

// Renames the line on OK; true when closed with OK.
bool ShowChangeBasicNameDlg(model::TObjectNode* ALine, bool ASplitAtBlank);
// Edits a name and a 规格型号 with the bill's features at hand; true on OK, the texts
// then carry the edited values.
bool EditNameAndSpecByBillDlg(model::TObjectNode* ABill, QString& AName, QString& ASpec, bool ASplitAtBlank);

}  // namespace qv::tools::editing
