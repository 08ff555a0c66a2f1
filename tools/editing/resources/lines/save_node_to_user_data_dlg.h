#pragma once
// "保存到企业定额": copies bills, norm items or resources into a page of an enterprise library.

#include "app/windows/base_dlg.h"
#include "tools/editing/resources/lines/save_node_to_user_data.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TBudgetDataBase;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::tools::editing {

class TSaveDENodeToUserData : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TSaveDENodeToUserData(QWidget* AParent = nullptr);
    // The tree of the libraries that take a node of kind AAttrib (-1 every kind).
    void BuildUserLibraryTree(documents::TBudgetDataBase* ADataBase, int AAttrib);
    void AddPart();
    // The page selected; null on a library root or nothing.
    model::TSheetNode* SelectedPage() const;
    int SelectedLibrary() const;
    TUserLibraryTree& Tree() { return FTree; }
    TUserDataFields Fields() const;

    QTreeWidget* tv1;
    QLineEdit* edtCode;
    QComboBox* cbbUnit;
    QPlainTextEdit* mmoName;
    QCheckBox* chknotSaveDE;
    QPushButton* buttonrefresh;
    QPushButton* buttonAddFB;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;

private:
    void okClick();
    void addPageItem(QTreeWidgetItem* ARoot, model::TSheetNode* APage);

    TUserLibraryTree FTree;
    documents::TBudgetDataBase* FDataBase = nullptr;
    int FAttrib = -1;
};

// One row: code, unit and name as typed; true when saved.
bool SaveNodeToUserData(model::TObjectNode* ANode);
// Several rows: those that fit the chosen library; true when closed with OK and saved.
bool SaveNodesToUserData(const std::vector<model::TObjectNode*>& ANodes);

}  // namespace qv::tools::editing
