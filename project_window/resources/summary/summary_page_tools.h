#pragma once
// The filter tree, the sort list, the text filter, the analysis switches and the page actions
// of the resource summary page ("工料机"), its grid's own events, footer and status text, and
// the summary-item events of the document that keep the rows current. The logic is the plain
// functions beside this file and the dialogs of tools/editing/resources; this class binds them.

#include <QObject>

#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QWidget;

namespace qv::model {
class TBasicItem;
}
namespace qv::documents {
struct TBasicListFilter;
}

namespace qv::project_window {

class TBasicListPage;
class TProjectChildwin;

class TBasicListPageTools : public QObject {
    Q_OBJECT
public:
    TBasicListPageTools(TBasicListPage* APage, TProjectChildwin* AWindow);
    ~TBasicListPageTools() override;

    // The tree of the project's filters; the node of the project's current filter selected.
    void FillFilterTree();
    // The sort list from the project's sort keys.
    void FillSortList();
    // After every fill of the grid: the sort list, the footer and the status text.
    void AfterFill();
    // The filter the grid was last filled with, kept as a copy: a removed filter leaves
    // nothing behind that points at it.
    const documents::TBasicListFilter* ShownFilter() const;
    void SetShownFilter(const documents::TBasicListFilter* AFilter);

    // A summary line was added (0), deleted (1) or changed (2). Its row is found through the
    // page's index of line to row. While events are held only a deletion is applied at
    // once; the rest waits for the one refill when the hold ends.
    void BasicItemChanged(model::TBasicItem* AItem, int AAction);
    // Holds the line events for the guard's life (nested holds count).
    class THold {
    public:
        explicit THold(TBasicListPageTools* ATools);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TBasicListPageTools* FTools;
    };

    void UpdateActions();
    // The footer texts and the status text from the rows and the selection.
    void RefreshTotals();

    // The page's handlers, by their names.
    void actBasicList_Filter_AddExecute();
    void actBasicList_Filter_EditExecute();
    void actBasicList_Filter_DelExecute();
    void tvBasicListFilterChange();
    void actBasicList_SortExecute();
    void actBasicList_SplitExecute();
    void AnalysisSwitchChange(bool AMachine);
    void actBasicList_ReLoadBasicExecute();
    void actBasicList_ExportExcelExecute();
    void actBasicList_DebugExecute();
    void actBasicList_ScriptExecute();
    void lstBasicListDblClick();
    void lstBasicListHeaderMoved();
    void lstBasicListChangedColumnsWidth();

    QWidget* pnlBasicListLeft;
    QListWidget* lstBasicListSort;
    QMenu* tbxpmnBasicListFilter;
    QMenu* tbxpmnBasicListSort;
    QAction* actBasicList_Filter_Add;
    QAction* actBasicList_Filter_Edit;
    QAction* actBasicList_Filter_Del;
    QAction* actBasicList_Sort;
    QAction* actBasicList_FindTxt;  // "查找提示": the find window over the summary
    QAction* actBasicList_Split;
    QAction* actBasicList_ReLoadBasic;
    QAction* actBasicList_ExportExcel;
    QAction* actBasicList_Debug;
    QAction* actBasicList_Script;

private:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    int selectedFilterIndex() const;
    void refillWithCurrent();
    void removeRow(int ARow);
    void releaseHold();

    TBasicListPage* P;
    TProjectChildwin* W;
    std::unique_ptr<documents::TBasicListFilter> FShown;
    int FHold = 0;
    bool FHeldChanges = false;
};

}  // namespace qv::project_window
