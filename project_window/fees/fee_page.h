#pragma once
// The notebook page "Fee" (取费设置) of a structure node: the dynamic fee data in lstfeede,
// its toolbar "取费工具栏" with the scheme combo and the two display switches, and the group
// fee list at the right. The decisions live in fee_rules.h; this page moves texts between
// the grid and the data.

#include "project_window/fees/fee_rules.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QSplitter;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TDynamicData;
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::fees {

class TFeePage : public QWidget {
    Q_OBJECT
public:
    TFeePage(TProjectChildwin* AWindow, QWidget* AParent);
    ~TFeePage() override;
    // The page's actions in the window's action list.
    void BuildActions();

    // The selected node's effective dynamic data; null without node or data.
    documents::TDynamicData* Data() const;

    // The page filling of the window's page switch.
    void FillDynamicDataPage(documents::TDynamicData* AData);
    void FillDynamicFeeCombo(documents::TDynamicData* AData);
    void FillGroupFeeList(documents::TDynamicData* AData);
    // Every cell of lstfeede from the data.
    void RefreshCells();

    void actDynamic_SetColumnExecute();
    void actDymanic_SelfeeExecute();
    void actDynamic_ApptoExecute();
    void actDynamic_CopyRowBySelectExecute();
    void actDymanic_SavetoExecute();
    void actDynamic_ExportExcelExecute();
    void actDymanic_OpenExecute();
    void actDynamic_EditScriptExecute();
    void actDynamic_CalcExecute();
    // Asks for the fee number to copy from.
    void actDynamic_CopyRowExecute();
    void actDynamic_GroupFeeList_AddExecute();
    void actDynamic_GroupFeeList_InsExecute();
    void actDynamic_GroupFeeList_DelExecute();
    // The value picker of the focused cell.
    void lstfeedeDblClick();
    void tbxcmbxtmDySelectFeeChange(int AIndex);
    // The group rate chosen in the pick column "费率" of the focused group row.
    void GroupRateChosen(const QString& AText);
    // The document's events.
    void ProFileDynamicDataChange(bool AAutoCalc);

    QToolBar* tbFee;
    QTableWidget* lstfeede;
    QComboBox* tbxcmbxtmDySelectFee;
    QCheckBox* tbxchckbxShowSelectFeeList;
    QCheckBox* tbxchckbxShowGroupFeeList;
    QSplitter* splGroupFee;
    QWidget* pnlGroupFeeList;
    QTreeWidget* lstGroupFeeList;
    QComboBox* cmbGroupRate;  // the pick list of the column "费率"

private:
    void lstfeedeEdited(int ARow, int ACol);
    void lstGroupFeeListEdited(QTreeWidgetItem* AItem, int ACol);
    void lstGroupFeeListChangeNode();
    bool editable() const;
    int groupIndexOf(QTreeWidgetItem* AItem) const;

    TProjectChildwin* FWindow;
    TValueListIndex FValueLists;
};

}  // namespace qv::project_window::fees
