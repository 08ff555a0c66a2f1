#pragma once
// "Tesmor云用户权限设置": the manager of a cloud project chooses each specialty's editor, the
// view members and what editors may view; "权限应用" picks the nodes of the same specialty that
// take one node's rights. The rules are in user_power.

#include "app/windows/base_dlg.h"
#include "cloud/extras/user_power.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qv::documents {
class TProjectFile;
}

namespace qv::cloud {

class TCoopSetUserPowerDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopSetUserPowerDlg(documents::TProjectFile& file, QWidget* parent = nullptr);

    QLabel* lbl6;
    QLabel* lblManager;
    QLabel* lbl5;
    QLabel* lblLookUser;
    QLabel* lbl7;
    QRadioButton* rbAll;
    QRadioButton* rbCur;
    QRadioButton* rbOtherSame;
    QTreeWidget* lst1;
    QListWidget* lstUsers;
    QPushButton* btnAddUser;
    QWidget* pnl1;
    QListWidget* chklst1;
    QPushButton* btn2;
    QPushButton* btn1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    TUserPowerModel Model;
    TEditorPowerConfig* Config = nullptr;
    bool Modified = false;

    // Fills the tree, the users and the view members (after the manager check).
    void Fill(const QList<TJointUser>& users);
    void LoadPowerRange();
    int CheckedRange() const;
    // Shows the user list under the focused row's editor cell.
    void ShowUserList();
    void ChooseEditor();
    void btn2Click();
    void act_CopyToSameProExecute();
    void btnOkClick();
    void btnCancelClick();
    int FocusedRow() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    bool editableRow(int row) const;
    documents::TProjectFile& fFile;
    bool fClosing = false;
};

// The nodes of the same specialty as node (checked at start) that take its rights.
class TCheckSameProRightDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TCheckSameProRightDlg(const TUserPowerModel& model, int row, QWidget* parent = nullptr);
    QTreeWidget* lstPro;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    // The rows checked other than the given one.
    QList<int> Chosen() const;

private:
    QList<int> fRowOfItem;
    int fRow;
    int fAttrib = 0;
    const TUserPowerModel* fModel = nullptr;
};

// True when the dialog closed with OK.
bool ShowCoopSetUserPower(documents::TProjectFile& file);

}  // namespace qv::cloud
