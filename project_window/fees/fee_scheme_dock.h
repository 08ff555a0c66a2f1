#pragma once
// The dock panel "取费表列表" (子目取费设置): the project's fee schemes in lstfeeList and the
// items of the focused scheme in lstFeeExp, with the scheme and item actions and the scheme
// files (".zmqf").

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

    void BuildActions();
    QDockWidget* Dock() const { return tbxdckblpnlFeeList; }
    // The toolbar item "子目取费设置" that shows and hides the dock.
    QAction* ToggleAction() const;

    // The project's schemes, the first (or the previously focused) one shown.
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
    QTreeWidget* lstfeeList;
    QTreeWidget* lstFeeExp;
    QToolBar* tbFeeExp = nullptr;

private:
    void lstFeeExpEdited(QTreeWidgetItem* AItem, int ACol);
    void renumber(QTreeWidget* AList);
    documents::TFeeList* feeList() const;
    bool editable() const;

    TProjectChildwin* FWindow;
};

}  // namespace qv::project_window::fees
