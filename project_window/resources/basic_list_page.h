#pragma once
// The page "BasicList" ("工料机") of the project window: the resource summary of the
// selected structure node, with the filter tree at the left, the filter edit and the two
// analysis switches above the grid. The page only binds widgets: rows, drop rules, cell
// rules, commits and painting are the plain functions of basic_rows.h and basic_cell_rules.h.

#include "project_window/resources/basic_item_rows.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeWidget;

namespace qv::app {
class TBudgetTreeList;
}
namespace qv::model {
class TBasicItem;
class TBasicList;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
struct TBasicListFilter;
}

namespace qv::project_window {

class TProjectChildwin;
class TBasicPricePanel;
class TPricePanelSlot;
class TBasicListPageTools;
class TBasicPriceActions;
class TTenderResponseActions;
struct TBasicEditContext;

class TBasicListPage : public QWidget {
    Q_OBJECT
public:
    TBasicListPage(TProjectChildwin* AWindow, QWidget* AParent);
    ~TBasicListPage() override;

    // Refills the grid with the node's summary (search text and the selected filter applied);
    // an empty grid for a node without summary.
    void FillBasicList(model::TStructNode* ANode);
    // The grid lets go of every line (rows answer from their lines): before the summaries
    // are collected again.
    void LetGoOfLines();
    // The line of a row; null for none.
    model::TBasicItem* ItemOfRow(int ARow) const;
    int RowCount() const { return int(FItems.size()); }
    int RowOfItem(const model::TBasicItem* AItem) const;
    // Edits a cell as the grid would after the user typed AText; false when the cell does not
    // open for typing.
    bool EditCell(int ARow, int AId, const QString& AText);
    // The rows selected in the grid, in row order.
    std::vector<int> SelectedRows() const;
    // "设置浮动率": the rate on all or the selected rows through the float-rate dialog.
    void actBasicList_SetFeeExecute();
    // "列开关" over the project's resource column set; OK rebuilds the columns and refills.
    void actBasicList_SetColumnExecute();
    // "设置主要材料": principal material on for the selected rows, on for the rows whose real
    // price differs from the norm price, off for the selected rows.
    void actBasicList_SetZYCLBySelectedExecute();
    void actBasicList_SetZYCLByModifyedExecute();
    void actBasicList_ZYCLCancelSelectedExecute();
    // The price tools of the page: the batch price dialog over the selected items, the copy of
    // market prices to other trades, and the find-and-change dialog at the focused item.
    void actBasicList_BatchSetPriceExecute();
    void actBasicList_CopyPricetoOtherProExecute();
    void actBasicList_FindandreplacepriceExecute();
    model::TBasicItem* FocusedItem() const;
    // The node whose summary is shown; null for none.
    model::TStructNode* Node() const { return FNode; }
    // The selection taken off and the row focused.
    void FocusRow(int ARow);
    // Enables the page's actions by the window's state and the selection.
    void UpdateActions();
    // The filter shown selected in the filter tree; null for none.
    const documents::TBasicListFilter* CurrentFilter() const;
    // Each row's cells again from its line, without a reset.
    void RefreshRows() { refreshRows(); }
    // Focuses the first row after ARow whose cell of column id AId (11, 14, 15) may be edited;
    // false when there is none.
    bool MoveToNextEditableRow(int ARow, int AId);
    // The price, owner-supply, tax and bulk-material actions of the menu.
    TBasicPriceActions* PriceActions = nullptr;

    QTreeWidget* tvBasicListFilter;
    QLineEdit* edtsplit;
    QCheckBox* tbxchckbxHasJxSpilt;
    QCheckBox* tbxchckbxTongSplit;
    app::TBudgetTreeList* lstBasicList;
    // "列开关": the column switch over the project's resource column set.
    QAction* actBasicList_SetColumn;
    QAction* actBasicList_SetFee;
    QAction* actBasicList_SetZYCLBySelected;
    QAction* actBasicList_SetZYCLByModifyed;
    QAction* actBasicList_ZYCLCancelSelected;
    QAction* actBasicList_BatchSetPrice;
    QAction* actBasicList_CopyPricetoOtherPro;
    QAction* actBasicList_Findandreplaceprice;
    // "来源查看并换算": the source view of the focused item, modeless.
    QAction* actBasicList_Source;
    QMenu* tbxpmnBasicList;
    // The page's toolbar: the filter edit, the switches and the plug-ins' buttons of the page.
    QToolBar* tbBasicList;
    // The price panel under the grid, shown by "价": made on the first ask or show.
    TBasicPricePanel* PricePanel();
    // The price panel when it was made; null before.
    TBasicPricePanel* MadePricePanel() const;
    // The panel's place, toggle and commands, there from the start.
    TPricePanelSlot* PriceSlot = nullptr;
    // The filter tree, sort list, switches, page actions, footer and line events.
    TBasicListPageTools* SummaryTools = nullptr;
    TTenderResponseActions* TenderActions = nullptr;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    friend class TBasicListPageTools;
    TBasicEditContext context() const;
    // The view colours and the theme's selection colours, read at each fill.
    void readPaintColours();
    void buildColumns(model::TStructNode* ANode);
    void fillFilters();
    void refill();
    void fillRows(model::TStructNode* ANode);
    void lstBasicListEditing(app::TTreeListRow ARow, int AId, bool& AAllow);
    void lstBasicListEdited(app::TTreeListRow ARow, int AId);
    void focusRow(int ARow, int AId);
    void setPrimary(const std::vector<int>& ARows, bool AOn);
    // Each row's cells again from its line, without a reset.
    void refreshRows();
    // The refill after a commit, run once the cell editor has closed.
    void afterCommit();

    TProjectChildwin* FWindow;
    std::vector<model::TBasicItem*> FItems;
    QHash<model::TBasicItem*, int> FRowOf;
    TBasicItemRows FRows{FItems, FRowOf};
    model::TStructNode* FNode = nullptr;
    bool FUpdating = false;
    // The focused row of each unit's summary, for the session.
    QHash<const model::TBasicList*, int> FFocusRows;
    int FFilterCount = -1;
    std::unique_ptr<struct TBasicPaintColours> FColours;
    QString FColumnsKey;  // the hide key the columns were built for
    bool FColumnsBuilt = false;
    struct TPendingCommit {
        bool Queued = false;
        int Row = -1;
        int Id = -1;
        bool MoveNext = false;
        int NextId = -1;
        struct {
            model::TBasicItem* Item = nullptr;
            int Field = 0;
            QString Text;
            bool Modal = false;
        } Source;
    } FPending;
};

}  // namespace qv::project_window
