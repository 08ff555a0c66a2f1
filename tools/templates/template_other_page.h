#pragma once
// "其他配置" of the template editor: the selected structure node's page set (also to and from
// ".btsg" files), its tender GUID and the project's, its collaboration record, and the
// structure trees' commands on its dynamic fee data.

#include <QWidget>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv::model {
class TBudgetTabSetItem;
class TStructNode;
}

namespace qv::tools::templates {

class TTemplateEditorDlg;

class TTemplateOtherPage : public QWidget {
    Q_OBJECT
public:
    explicit TTemplateOtherPage(TTemplateEditorDlg& AEditor);

    void FillTabSetGrid();
    void AddItem();
    void DeleteItem();
    void InsertItem();
    void SavePageSet(const QString& APath);
    void OpenPageSet(const QString& APath);
    void SaveGuid();
    void UniqueGuids();

    QTableWidget* grdTabSet = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnInsert = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnOpen = nullptr;
    QLineEdit* edtGuid = nullptr;
    QCheckBox* chkProjectGuid = nullptr;
    QPushButton* btnSaveGuid = nullptr;
    QPushButton* btnUniqueGuid = nullptr;
    QLineEdit* edtJoint[5] = {};  // file GUID, node GUID, version, participant, powers
    QAction* actCreateFee = nullptr;
    QAction* actDeleteFee = nullptr;
    QAction* actFeeTransposed = nullptr;

private:
    void NodeSelected(model::TStructNode* ANode);
    void RowEdited(int ARow);
    model::TBudgetTabSetItem* RowItem(int ARow) const;
    void SetRow(int ARow, model::TBudgetTabSetItem* AItem, bool AEmpty);

    TTemplateEditorDlg& fEditor;
    model::TStructNode* fNode = nullptr;
    bool fFilling = false;
};

}  // namespace qv::tools::templates
