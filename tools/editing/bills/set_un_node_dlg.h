#pragma once
// "模板自动计算": the template items of the page's lines, one line's items at a time.

#include "app/windows/base_dlg.h"
#include "tools/editing/bills/set_un_node.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace qv::tools::editing {

class TSetUnNodeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TSetUnNodeDlg(model::TObjectNode* AOwner, model::TSheetNode* ASheet, QWidget* AParent = nullptr);

    TSetUnNode& Logic() { return fLogic; }
    // Refills the item grid, the bill memo and the script memo from the current line.
    void FillUnDataList();
    // The columns of the full view shown or hidden ("显示更多列").
    void ShowMoreColumns(bool AShow);

    QTreeWidget* lstRationList;
    QTableWidget* lstUnDataList;
    QPlainTextEdit* mmo1;
    QPlainTextEdit* mmoExScripit;
    QLineEdit* edtDefPosCodeid;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnPickPosition;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QAction* actMoreColumns;

private:
    void fillRationList();
    void fillRow(int ARow);
    void showScript();
    void pickPosition();
    void deleteItem();

    TSetUnNode fLogic;
    bool FUpdating = false;
};

// True when closed with OK and something changed; AEmptied receives the target lines whose
// quantity was 0 once the old contributions were taken back (each once).
bool ShowSetUnNodeDlg(model::TObjectNode* AOwner, model::TSheetNode* ASheet, std::vector<model::TObjectNode*>& AEmptied);

}  // namespace qv::tools::editing
