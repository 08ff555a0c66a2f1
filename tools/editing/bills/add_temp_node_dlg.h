#pragma once
// "插入暂估": creates a provisional bill, ration or resource row, or edits one, and keeps a
// local list of provisional items ("SubheadingsData" in the enterprise-quota folder) that can
// be saved and picked again.

#include "app/windows/base_dlg.h"
#include "tools/editing/bills/add_temp_node.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace qv::model {
class TObjectNode;
class TUserData;
}  // namespace qv::model

namespace qv::tools::editing {

class TAddTempNodeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TAddTempNodeDlg(QWidget* AParent = nullptr);
    ~TAddTempNodeDlg() override;

    // Fills the dialog for a new item under ARow's parent, or for an edited node.
    void InitForNew(model::TObjectNode* ARow, const QString& ACode, int ARuleStyle, bool AWithStyle);
    void InitForEdit(model::TObjectNode* ANode);
    int CheckedKind() const;
    void SetKind(int AKind);
    TTempFields Fields() const;
    void RecalcPrice();
    // The local list.
    static QString LocalListFile();
    void LoadLocalList();
    void SaveToLocal();
    void PickLocalItem();
    void DeleteLocalItem();

    std::array<QRadioButton*, tkKindCount> rbKinds;  // rbqd, rbde, rbCl, rbZc, rbRg, rbJx
    QComboBox* cbbCode;
    QLineEdit* edtName;
    QComboBox* cbbUnits;
    QLineEdit* edtPrice;
    QLineEdit* edtRgf;
    QLineEdit* edtClf;
    QLineEdit* edtJxf;
    QLineEdit* edtZcf;
    QLineEdit* edtAmount;
    QCheckBox* chkAutoAddRcj;
    QTreeWidget* lstDataList;
    QPushButton* btnSaveLocal;
    QPushButton* btnLoadLocal;
    QPushButton* btnPick;
    QPushButton* btnDelete;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void kindClicked(int AKind);
    void fillFields(const TTempFields& AFields);

    model::TObjectNode* FNode = nullptr;  // the edited node
    bool FFilling = false;
    std::unique_ptr<model::TUserData> FUserData;
};

// A new provisional node for ARow's place with the typed code (not in the tree yet); null on
// Cancel.
std::unique_ptr<model::TObjectNode> NewTempNodeEx(model::TObjectNode* ARow, const QString& ACode, int ARuleStyle);
std::unique_ptr<model::TObjectNode> NewTempNode(model::TObjectNode* ARow);
// Edits a provisional node; true on OK. The node may be replaced by a childless copy:
// ANode then names the node that stands in the tree.
bool EditTempNode(model::TObjectNode*& ANode);

}  // namespace qv::tools::editing
