#pragma once
// "拾取节点项目": the pages of a structure node as tabs, the lines of the active page, and the
// picked entries; OK hands back their keys as one text.

#include "app/windows/base_dlg.h"

#include <vector>

class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

class TPickObjectNodeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TPickObjectNodeDlg(model::TStructNode* AStructNode, bool ASingle, QWidget* AParent = nullptr);

    void ReadKeyText(const QString& AText);
    QString KeyText() const;
    model::TObjectNode* ActivePage() const;
    void FillPickRows();
    void actSelectedExecute();
    void actSelectedSheetExecute();
    void actDelExecute();
    void actClearExecute();
    void AddPicked(model::TObjectNode* ANode);
    std::vector<model::TObjectNode*> Picked() const;
    // A key was given to a node while the dialog was open.
    bool KeysAssigned() const { return FKeysAssigned; }

    QTabBar* tsSheet;
    QTreeWidget* lstBudgetList;
    QListWidget* lstSelected;
    QRadioButton* rbAll;
    QRadioButton* rbPart;
    QRadioButton* rbBill;
    QPushButton* BtnSelected;
    QPushButton* btnBatchChoice;
    QPushButton* BtnDel;
    QPushButton* BtnClear;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

private:
    void updateButtons();

    model::TStructNode* FStructNode;
    bool FSingleSelect;
    bool FUpdating = false;
    bool FKeysAssigned = false;
};

bool PickObjectNodes(model::TStructNode* AStructNode, QString& AText, bool ASingle);
bool ShowPickObjectNodeDlg(model::TStructNode* AStructNode, QString& AText);
bool ShowPickSingleObjectNodeDlg(model::TStructNode* AStructNode, QString& AText);

}  // namespace qv::tools::editing
