#pragma once
// The dock panel "取费表列表" (子目取费设置): the project's fee schemes in lstfeeList and the
// items of the focused scheme in lstFeeExp, with the scheme and item actions and the scheme
// files (".zmqf"). The dock is there from the window's start; what it holds is made when its
// toggle is handed out (to the fee page, made on its first show) or the dock comes up.

#include <QWidget>

class QAction;
class QDockWidget;
class QMainWindow;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TFee;
class TFeeItem;
class TFeeList;
}  // namespace qv::documents

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::fees {

class TFeeSchemeDock : public QWidget {
    Q_OBJECT
public:
    TFeeSchemeDock(TProjectChildwin* AWindow, QMainWindow* AFrame);

    // The actions join the window's list with the dock's contents: at once when they exist.
    void BuildActions();
    QDockWidget* Dock() const { return tbxdckblpnlFeeList; }
    // The toolbar item "子目取费设置" that shows and hides the dock; the contents are made
    // with it, so the dock never comes up empty.
    QAction* ToggleAction();
    // Whether the lists, the toolbar and the actions were made.
    bool ContentsMade() const { return lstfeeList != nullptr; }

    // The project's schemes, the first (or the previously focused) one shown. This and the
    // actions' handlers make the contents when they were not yet.
    void FillFeeTableList();
    documents::TFee* FocusedFee() const;
    documents::TFeeItem* FocusedItem() const;
    void FillFeeItemsList(documents::TFee* AFee);

    void actFeeList_AddExecute();
    void actFeeList_delExecute();
    void actFeeList_ReNameExecute();
    void actFee_SaveToFIleExecute();
    void actFee_OpenfrmFileExecute();
    void actFee_UpExecute();
    void actFee_DownExecute();
    void actFee_InsertExecute();
    void actFee_DelExecute();
    // The button of the column "表达式": the expression editor over the focused item.
    void FeeExpressionButtonClick();

    QDockWidget* tbxdckblpnlFeeList;
    // Null until the contents are made.
    QTreeWidget* lstfeeList = nullptr;
    QTreeWidget* lstFeeExp = nullptr;
    QToolBar* tbFeeExp = nullptr;

private:
    void makeContents();
    void buildActions();
    bool FActionsWanted = false;
    int FActionsPlace = -1;  // the action list's place kept for the actions
    void lstFeeExpEdited(QTreeWidgetItem* AItem, int ACol);
    void renumber(QTreeWidget* AList);
    documents::TFeeList* feeList() const;
    bool editable() const;

    TProjectChildwin* FWindow;
};

}  // namespace qv::project_window::fees
