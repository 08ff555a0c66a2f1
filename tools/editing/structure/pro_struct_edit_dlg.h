#pragma once
// "项目结构设置": adds, deletes, renames and reorders the unit and trade projects of a project
// and sets what each follows and carries. Additions and moves change the model at once (and
// additions go again on Cancel); deletions and the other cells wait for OK.

#include "app/windows/base_dlg.h"

#include <QHash>
#include <QIcon>

#include <memory>

class QAction;
class QCheckBox;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::tools::editing {

class TProStructEdit;

class TProStructEditDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TProStructEditDlg(documents::TProjectFile* AFile, bool ANewProject, QWidget* AParent = nullptr);
    ~TProStructEditDlg() override;

    bool IsReadOnly() const override;
    void ApplyResourceTexts() override;  // InitTexts

    TProStructEdit& Edit() { return *FEdit; }
    model::TStructNode* FocusedNode() const;
    QTreeWidgetItem* ItemOf(const model::TStructNode* ANode) const;
    void FocusNode(model::TStructNode* ANode);
    // Sets a cell as the user's edit would, with its immediate effects.
    void EditCell(model::TStructNode* ANode, int AColumn, const QString& AText);
    void UpdateActions();

    QTreeWidget* lstProStruct;
    QToolBar* tbStruct;
    QAction* actMoveUp;
    QAction* actMoveDown;
    QAction* actNewDW;
    QAction* actNewZY;
    QAction* actDel;
    QAction* act_SimpleView;
    QCheckBox* chkProInRoot;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnLockCloud;

    bool FIsProjectManager = false;

    void accept() override;

private:
    friend class TStructTypeDelegate;
    void FillStructRows();
    void FillStructRow(QTreeWidgetItem* AItem, model::TStructNode* ANode);
    QTreeWidgetItem* addRow(QTreeWidgetItem* AParent, model::TStructNode* ANode);
    QTreeWidgetItem* buildRow(model::TStructNode* ANode);
    void removeRow(QTreeWidgetItem* AItem);
    void SetStructColumns();
    void actMoveExecute(bool AUp);
    void actNewDWExecute();
    void actNewZYExecute();
    void actDelExecute();
    void actLockCloudProExecute();
    void cellChanged(QTreeWidgetItem* AItem, int AColumn);
    bool mayEdit(QTreeWidgetItem* AItem, int AColumn) const;
    QStringList cellsOf(QTreeWidgetItem* AItem) const;
    void setCells(QTreeWidgetItem* AItem, const QStringList& ACells);
    void placeRow(model::TStructNode* ANode);

    std::unique_ptr<TProStructEdit> FEdit;
    documents::TProjectFile* FFile;
    bool FFilling = false;
    QIcon FRootIcon, FUnitIcon, FTradeIcon;
    QHash<const model::TStructNode*, QTreeWidgetItem*> FItems;  // the row of each node
};

// Shows the editor; true when it closed with OK and the changes were applied. AModelChanged
// (optional) tells whether the model changed at all, also after Cancel.
bool ShowProStructEditDlg(documents::TProjectFile* AFile, bool ANewProject, bool* AModelChanged = nullptr);

}  // namespace qv::tools::editing
