#pragma once
// "清单指引" opened right after a bill is entered: the bill's name and quantity expression,
// its guidance entries to pick rations from, its features, and the feature text composed from
// either.

#include "app/windows/base_dlg.h"
#include "tools/editing/guidance/bill_point_to_ration.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TBillNode;
}

namespace qv::tools::editing {

class TBillPointToRationDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TBillPointToRationDlg(int AMode, QWidget* AParent = nullptr);

    void Fill(model::TBillNode* ABill);
    int Mode() const { return FMode; }
    // A composing button: the mode is set and the memo replaced.
    void Compose(int AMode);
    // A value picked from the drop-down of feature row ARow: stored, "选取" checked.
    void PickValue(int ARow, const QString& AValue);
    // OK's changes with the rations found through ALookup; the number inserted.
    int Apply(const TGuidanceRationLookup& ALookup);
    // A selection or a feature changed while the dialog was open.
    bool BillChanged() const { return FChanged; }

    QLineEdit* edtName;
    QLineEdit* edtExpression;
    QTreeWidget* lstZY;
    QTreeWidget* lstInd;
    QPlainTextEdit* mmoInd;
    QPushButton* btnNameandValues;
    QPushButton* btnOnlyValues;
    QPushButton* btnRationNames;
    QPushButton* btn1;
    QPushButton* btn2;

private:
    void guidanceChanged(QTreeWidgetItem* AItem, int AColumn);
    void featureChanged(QTreeWidgetItem* AItem, int AColumn);

    model::TBillNode* FBill = nullptr;
    int FMode;
    bool FFilling = false;
    bool FChanged = false;
};

// Runs the dialog (mode 2 when AOnlyValue, else 1); on OK applies it with ALookup. True on OK;
// AChanged (may be null) tells whether selections or features changed, which stay after Cancel.
bool ShowBillPointToRationDlg(model::TBillNode* ABill, bool AOnlyValue, const TGuidanceRationLookup& ALookup,
                              QWidget* AParent = nullptr, bool* AChanged = nullptr);

}  // namespace qv::tools::editing
