#pragma once
// The document window of a project ("工程项目"): the dock "项目结构" with the structure tree,
// the page tabs of the selected node, the notebook of pages and on a bill page the sheet tabs,
// the division index and the bill and norm grid; the status bar. The window is a shell: it
// lays out its widgets, creates its parts and keeps its interface; the structure tree, the
// page and sheet tabs, the bill grid's rows, the row, structure and sheet commands, the
// document events, the background calculation and the status bar are roles of their own
// (structure/, pages/, events/, calc/, status_bar.h) that it owns and calls.

#include "app/frame/project_window_intf.h"
#include "app/windows/base_childwin.h"
#include "exchange/import_host.h"
#include "platform/messages/messages.h"
#include "project_window/bills/budget_rows.h"
#include "tools/editing/resources/summary/basic_item_source.h"
#include "tools/editing/resources/lines/basic_replace_node.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDockWidget;
class QLabel;
class QMainWindow;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QModelIndex;
class QKeyEvent;
class QResizeEvent;

namespace qv::app {
class TActionList;
class TAnimate;
class TBudgetTreeList;
class TBudgetTreeListColumn;
class TXmlElement;
}  // namespace qv::app
namespace qv::documents {
class TCostTable;
class TProjectFile;
}
namespace qv::model {
class TBasicItem;
class TBasicList;
class TObjectNode;
class TSheetNode;
class TStructNode;
class TBudgetTabSetItem;
}  // namespace qv::model

namespace qv::project_window {
namespace cloud_panels {
class TBillPricePanel;
class TCloudCommentsPanel;
class TSmartPricingPanel;
}

namespace fees {
class TFeePage;
class TFeeSchemeDock;
class TBudgetBottomPages;
}  // namespace fees
namespace cost_tables {
class TCostTablePage;
}
namespace info {
class TFileInfoPage;
}
namespace index_tables {
class TIndexTablePage;
}
class TLazyStackPage;
class TBillGridTools;
class TLeavingNode;
class TLibraryDock;
class TDockLayout;
class TNodeLeavingFanOut;
class TProjectDocumentEvents;
class TReportPanel;
class TBasicListPage;
class TExtensionMenus;
class TStructTreePresenter;
class TStructActions;
class TPageTabs;
class TSheetActions;
class TBillGridView;
class TRowActions;
class TWindowDocumentEvents;
class TBackgroundCalcView;
class TProjectStatusBar;
class TLibraryBox;

// What message 1324 (locate an object) carries; kind 0 is a node of the bill grid.
using TLocateObjectRecord = messages::TLocateObjectRecord;

class TProjectChildwin : public app::TBaseChildwin,
                         public app::IProjectWindow,
                         public tools::editing::IBasicReplaceHost,
                         public tools::editing::IBasicItemSourceHost,
                         public exchange::IProjectImportHost {
    Q_OBJECT
public:
    explicit TProjectChildwin(QWidget* parent = nullptr);
    ~TProjectChildwin() override;

    // ---- slots of the document window -------------------------------------------------
    void InitColumnSets(model::TBudgetColumn& AColumns) override;
    void InitAfterCreate() override;
    void AfterFileLoaded() override;
    void ReloadColumns() override;
    // The project's bill column set brought to the current layout.
    void UpgradeBillColumns();
    // The given set becomes the project's second (resource grid) column set.
    void ReplaceSecondColumnSet(const model::TBudgetColumn& AColumns) override;
    void SetFileStatusMod(int AMode) override;
    bool IsReadOnly() const override;
    void UpdateChildwin() override;
    // Administrator rights granted: every page of a node gets its sheet tab.
    void ShowAdminTools() override;
    // Lays the pages out again and repaints the whole window with its library frames.
    void RelayoutWindow() override;
    void LayOutShown() override;
    // Laid out ahead without its docks, which are placed at the open as in a window built for it.
    void LayOutAhead(const QSize& ASize) override;
    // Keeps the dock widths the user left for the next open (the library dock's in the settings).
    void FinalizeWindow() override;
    // The library frames repainted and the page panels laid out again (after a resize).
    void RefreshLibraryFrames();
    // The report panel made its list: wheels over it reach the preview too.
    void ReportListMade(QTreeWidget* AList);
    // Escape hides these tool windows of the window while they exist (find and replace,
    // resource source, project import, quick group price, library introduction).
    void HideOnEscape(QWidget* AWindow);

    documents::TProjectFile* ProFile() const;

    // ---- structure --------------------------------------------------------------------
    void LoadProjectView();
    void FillStructTree();
    model::TStructNode* SelectedStructNode() const override;
    void SelectStructNode(model::TStructNode* ANode) override;
    void LoadStructNode(model::TStructNode* ANode);
    bool SelectTreeNodeByID(int AId) override;
    QTreeWidgetItem* StructItemOf(const model::TObjectNode* ANode) const;

    // ---- pages ------------------------------------------------------------------------
    void BuildPageTabs(model::TStructNode* ANode);
    void SwitchPageByTab(model::TStructNode* ANode, int ATab);
    void FillSheetTabs(model::TStructNode* ANode, model::TBudgetTabSetItem* AEntry);
    model::TSheetNode* ActiveSheetNode() const;
    void LoadSheetNodeToTreeList(model::TSheetNode* ASheet);
    void BuildBudgetColumns(model::TStructNode* ANode);
    void FillDivisionIndex();
    QString CurrentNotebookPage() const;

    // ---- rows -------------------------------------------------------------------------
    model::TObjectNode* FocusedNode() const;
    void FocusNode(model::TObjectNode* ANode, int AColumnId = -1);
    std::vector<model::TObjectNode*> SelectedNodes() const;
    // The column of an identity; null when the grid has none.
    app::TBudgetTreeListColumn* ColumnById(int AId) const;
    // Runs what the model events queued (dialogs) and sends the pending row changes.
    void ProcessQueued();
    // Edits a cell as the grid would after the user typed AText (tests and scripts).
    bool EditCell(model::TObjectNode* ANode, int AId, const QString& AText);
    // The code entry of the code column.
    model::TObjectNode* ReplaceByCode(model::TObjectNode* ARow, const QString& ACode);

    // ---- commands ---------------------------------------------------------------------
    void actBudget_AddNodeExecute();
    void actBudget_AddPartExecute();
    void actBudget_InsNodeExecute();
    void actBudget_InsertPartExecute();
    void actBudget_AddSubNodeExecute();
    void actBudget_DelNodeExecute();
    void actBudget_UndoExecute();
    void actBudget_RedoExecute();
    void actBudget_CopyExecute();
    // The bill grid as a workbook; the page's key, "-" and title are proposed as its name.
    void actBudget_ExporttoExcelExecute();
    // "清单快速组价": quick unit-price composition of the focused bill.
    void actBudget_FastPriceExecute();
    void actBudget_PasteExecute();
    void actStructTree_RenameExecute();
    // "项目结构设置": the structure editor; the tree follows whatever it changed.
    void actStructTree_ManageExecute();
    void actStructTree_CopyPasteExecute();
    void actStructTree_SaveExecute();
    void actStructTree_OpenExecute();
    void actSheet_AddExecute();
    void actSheet_RemanExecute();
    void actSheet_DelExecute();
    void actSheet_InsExecute();
    void actSheet_MoveExecute(int ADirection);
    // Brings a node into view: its structure node, bill page tab, sheet tab and row.
    bool LocateBudgetNode(model::TObjectNode* ANode);

    // ---- resource price tools of the resource summary -------------------------------------
    // "批量设置价格": the chosen field of the node's summary items (all, or ASelected), the
    // node recalculated afterwards.
    bool BatchSetBasicPrice(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& ASelected);
    // "价格应用到其他专业": the selected trade's market prices to the trades the user ticks.
    bool CopyPriceToOtherPro();
    // "查找改价": the selected node's summary searched, typed market prices saved.
    bool FindAndReplacePrice(model::TBasicItem* ACurrent);
    // "修改主材价格": the main materials of the shown page; the node recalculated on a change.
    bool actBudget_EditZcsbPriceExecute();
    // "另存到企业定额": the focused row, or the top rows of a selection of several.
    bool actBudget_SaveDeNodeExecute();
    // The material replacement dialog's memory in this window.
    tools::editing::TBasicReplaceHistory& FBasicReplaceHistory() override { return fBasicReplaceHistory; }
    int FBasicReplaceTabIndex() const override { return fBasicReplaceTabIndex; }
    void SetBasicReplaceTabIndex(int AIndex) override { fBasicReplaceTabIndex = AIndex; }
    // What the source dialog "来源查看并换算" asks of the window (the resource summary page).
    QWidget* BasicSourceWindow() override;
    bool BasicSourceReadOnly() const override;
    bool BasicSourceOwnsList(const model::TBasicList* AList) const override;
    int BasicSourceRefill(model::TBasicList* AList) override;
    int BasicSourceFocusedRow() const override;
    model::TBasicItem* BasicSourceRowItem(int ARow) const override;
    void BasicSourceFocusRow(int ARow) override;
    void BasicSourceLocate(model::TObjectNode* ANode) override;
    void BasicSourceModified() override;
    void BasicSourceHideOnEscape(QWidget* AWindow) override;

    // ---- what the import windows ask of the window (exchange_launchers.cpp) -------------
    documents::TProjectFile* ImportProjectFile() const override { return ProFile(); }
    model::TSheetNode* ImportActivePage() const override { return ActiveSheetNode(); }
    model::TStructNode* ImportStructNode() const override { return SelectedStructNode(); }
    model::TObjectNode* ImportFocusedNode() const override { return FocusedNode(); }
    void ImportFocusNode(model::TObjectNode* ANode) override { FocusNode(ANode); }
    void ImportSetModified() override { SetModified(true); }
    void ImportRefreshSerialNumbers() override { RefreshSerialNumbers(); }
    void ImportReloadPage() override;
    void ImportShowPage(model::TSheetNode* APage) override;
    bool& ImportUpdating() override { return updating; }
    void ImportHideOnEscape(QWidget* AWindow) override { HideOnEscape(AWindow); }
    // "从Excel导入项目...": the workbook import for the active page.
    void actBudget_ImportFromExcelExecute();
    void actBudget_ImportFromProjectExecute();
    // "从平台工程导入...": the import window over a project picked on the collaboration platform.
    void actBudget_ImportFromPTProjectExecute();
    // "导出JSON文件" (administrators): the focused line with its subtree as JSON.
    void actBudget_ExportJSONExecute();
    // "排序合并...": the sort-and-merge dialog over the active page.
    void actBudget_OrderUniteExecute();
    // "批量设置特项符", "设置打勾项", "设置/取消重点清单" and "设置/取消定额换字" over the selected
    // rows.
    void actBudget_BatcSetIndStrExecute();
    void actBudget_BatchSetABCXzExecute();
    void actBudget_BatchImportantBillNodeExecute();
    void actBudget_BatchClearExChangeCharExecute();
    // "设置指标项": an item of the project's index-item list on the selected bills.
    void actBasic_SelectBudgetIndexItemExecute();
    // The page tabs' "替换页面...", "页面另存为...", "打开页面...", "设置分组..." and "设置取费号".
    void actSheet_ReplaceExecute();
    void actSheet_SaveExecute();
    void actSheet_OpenExecute();
    void actSheet_SetGroupIDExecute();
    void actSheet_SetFeeCodeExecute();

    // ---- panels of later parts: their fill calls stay, and do nothing yet ---------------
    void FillBasicList(model::TStructNode* ANode);          // resource summary grid
    void RefreshSerialNumbers() override;                   // serial numbers of the rows
    void RenumberRows() override;
    void RecalcAmountExpressions(int AKind) override;
    app::TActionList* WindowActions() const override { return actlst1; }
    // The side pages made on their first show or ask are made, with their commands.
    void CompleteWindowActions() override;
    // The bottom page "智能组价" for cloud projects of signed-in users of kind 1 or 2.
    void ShowSmartPricingTab(bool AShow) override;
    cloud_panels::TSmartPricingPanel* SmartPricing = nullptr;
    // The dock tab "组价库" and the bill grid's "另存组价库".
    cloud_panels::TBillPricePanel* BillPricePanel = nullptr;
    // The dock "云平台工程批注" with the comment actions.
    cloud_panels::TCloudCommentsPanel* CommentsPanel = nullptr;
    TStructTreePresenter& StructTree() const { return *FStructTree; }
    void LoadExchangeTree(model::TObjectNode* ANode);       // conversion tree and panel
    void FillFeeList(model::TObjectNode* ANode);            // unit-price composition
    void FillAmountExpressionList(model::TObjectNode* ANode);
    void LoadBillNameValues(model::TObjectNode* ANode);     // bill features
    void FillReportList(model::TStructNode* ANode);
    void FillDynamicFeeList(model::TStructNode* ANode);
    // The cloud status panel under the structure tree: shown for a signed-in user's cloud
    // project whose root has a cloud record, with the project's cloud version.
    void RefreshCloudInfo();
    // "刷新" of the cloud comments: the comments document and its count.
    void actJoint_BudgetCommentsExecute();
    // Sets up the library dock's frames (done with every loaded file).
    void BindLibraryFrames();
    void SetupLibraryFrames();
    // "库" and "换": the library dock and the pages under the grid as the file keeps them.
    void ApplyPanelToggles();
    // "定额换算" of a norm item (also after it was entered): the conversion window of the file
    // rule's form; the conversion is applied or the ration's conversion data restored.
    void ShowExchangeWindow(model::TObjectNode* ANode);
    // The conversion window for a ration; true when the conversion was applied.
    bool ShowExchangeCalcDlg(model::TObjectNode* ARation, QStringList& AReplacements);
    // "块系数调整", "插入/编辑暂估" and "脚本项目..." of the bill grid.
    void actBudget_BlockExchangeExecute();
    // The matching conditions of "清单快速引用组价" (code, name, features, unit as "-1"/"0"):
    // all on when the window opens, kept while it is open, never stored.
    QStringList MatchingConditions{QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"),
                                   QStringLiteral("-1")};
    void RunTemplateCalculation(model::TObjectNode* ANode); // "模板计算" of its surcharges
    // The button of the quantity-expression column: edits the focused row's expression in
    // the expression editor and stores it by the column's rule.
    void BudgetExpressionButtonClick();
    void actStructTree_ShowTemplateNodeExecute();
    // Loads a ".nod" file into the project for the selected node; false when refused.
    bool LoadNodeFile(const QString& APath);

    // ---- calculation ------------------------------------------------------------------
    void BeginBackgroundCalc();
    void EndBackgroundCalc();
    void RefillAfterCalc();
    bool CalcThreadRunning() const { return FCalcThread; }

    // ---- status bar -------------------------------------------------------------------
    void RefreshStatusBar();
    // Without auto-calculation an edit leaves the figures for 计算: the status lamp says so
    // until a calculation has run.
    void MarkFiguresStale(bool AStale);
    bool FiguresStale() const { return FFiguresStale; }
    // The grid toolbar's library box "定额库:": the library group codes, the active page's
    // letter selected (message 1233 and opening the project refill it).
    void RefreshLibraryBox();
    // The user chose another library group: the active page keeps its letter.
    void tbxcmbxtmDefShutCharChange(int AIndex);
    // The message panel's text; its font shrinks until the text is at most 1.3 panel widths.
    void SetStatusText(const QString& AText);
    void imgStatusFileStautsClick();
    // The font-size panel opens "系统选项" as the tools menu does.
    void imgStatusFontSizeClick();
    void actOther_ChangeTemplateNameExecute();

    app::TActionList* actlst1;
    QMainWindow* FFrame;
    QDockWidget* tbxdckblpnlProStruct;
    QToolBar* tbStruct;
    QTreeWidget* tvStructTree;
    QTabBar* sptbxtbstBudgetPage;
    QStackedWidget* nbBudgetPage;
    QToolBar* tbBudget;
    app::TBudgetTreeList* lstBudgetNode;
    QTabBar* tsSheetPage;
    QDockWidget* tbxdckblpnl2;
    QTreeWidget* lstReference;
    // The library dock "数据浏览" with its five browser frames.
    TLibraryDock* LibraryDock = nullptr;
    TDockLayout* DockLayout = nullptr;  // the side docks' widths across pages and opens
    QStatusBar* statProject;
    QLabel* lblStatusLamp;
    QLabel* lblStatusText;
    QLabel* lblStatusTemplate;
    QLabel* lblStatusFileStatus;
    QLabel* lblStatusFontSize;
    // The running picture beside the lamp while the document calculates.
    app::TAnimate* aniStatusCalc = nullptr;
    // The side pages and panels of a structure node.
    // The page "Fee", made on its first show or ask.
    fees::TFeePage* pgFee();
    // The page "Fee" when it was made; null before.
    fees::TFeePage* MadeFeePage() const;
    fees::TFeeSchemeDock* pnlFeeList = nullptr;
    // The page "CostTableList", made on its first show or ask.
    cost_tables::TCostTablePage* pgCostTable();
    // The page "CostTableList" when it was made; null before.
    cost_tables::TCostTablePage* MadeCostTablePage() const;
    // The page "FileInfo", made on its first show or ask.
    info::TFileInfoPage* pgFileInfo();
    // The page "FileInfo" when it was made; null before.
    info::TFileInfoPage* MadeFileInfoPage() const;
    // The page "IndexTable", made on its first show or ask.
    index_tables::TIndexTablePage* pgIndexTable();
    // The page "IndexTable" when it was made; null before.
    index_tables::TIndexTablePage* MadeIndexTablePage() const;
    fees::TBudgetBottomPages* pgcBudgetBottom = nullptr;  // under the bill grid
    // The tab-group entry of the active page tab of the selected node; null when none.
    model::TBudgetTabSetItem* CurrentPageEntry() const;
    // The entry of the selected node's group that the active sheet tab's tag names; null when
    // there is no node or the tag is outside the group.
    model::TBudgetTabSetItem* GetActiveSheetTabItem() const;
    // Brings the page of a cost table to the front and focuses its row.
    void ActivateCostTablePage(documents::TCostTable* ATable);
    QComboBox* tbxcmbxtmDefShutChar;
    QWidget* pnlNrvyunInfo;
    QLabel* lblFileVer;
    QLabel* lblCommentsCount;
    QTimer* tmrRefreshNrvyunInfo;
    // The dock "报表", the page "Report" and the window's report engine.
    TReportPanel* ReportPanel = nullptr;
    // The page "BasicList": the resource summary of the selected node, made on its first show
    // or ask (a fill asks for it).
    TBasicListPage* BasicListPage();
    // The page "BasicList" when it was made; null before. A page not made yet was never
    // filled: it answers as an empty one would.
    TBasicListPage* MadeBasicListPage() const;
    // The signed-in user holds a node of this cloud project.
    bool UserHoldsNode() const;

    TBudgetNodeSource& Source() { return FSource; }
    // Told of every node about to leave the document's tree, before it is freed. The window's
    // own holders of node pointers (the grid's rows, the panels under the grid, the division
    // index, the structure tree, the library dock and the modeless windows) are subscribed;
    // any other window that keeps nodes of this document (find results) subscribes here.
    TNodeLeavingFanOut& NodeLeaving() { return *FNodeLeaving; }
    // Opens the rows whose nodes' expanded flags are set, in one pass.
    void restoreExpansion();
    // The user wants the division index ("分部索引"); it shows while a bill page is active.
    bool DivisionIndexShown = true;
    // The bill grid's display and tools.
    TBillGridTools& BillTools() { return *FBillTools; }
    // The extension menus of the bill grid and the resource summary.
    TExtensionMenus& Extensions() { return *FExtensions; }
    bool EnterPressed = false;
    // Set while the resource-line list replaces a line: its prices stay unscaled.
    bool ReplacingInResourceList = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The roles of the window reach its widgets and its shared state.
    friend class TStructTreePresenter;
    friend class TStructActions;
    friend class TPageTabs;
    friend class TSheetActions;
    friend class TBillGridView;
    friend class TRowActions;
    friend class TWindowDocumentEvents;
    friend class TBackgroundCalcView;
    friend class TProjectStatusBar;
    friend class TLibraryBox;

    tools::editing::TBasicReplaceHistory fBasicReplaceHistory;
    int fBasicReplaceTabIndex = 1;
    void buildLayout();
    // The window's actions and its toolbars (window_actions.cpp).
    void buildActions();
    void buildImportActions();
    void buildSortMergeActions();
    void buildBillToolLaunchers();
    void buildPanelToggles();
    void buildPageFileActions();
    // After a page file came in: the unit calculated, the page tabs rebuilt, the document marked.
    void afterPageFileChange(model::TStructNode* AUnit);
    // The pricing tools of the bill grid (bills/launchers/pricing_launchers.cpp).
    void buildPricingActions();
    // The document events of the side pages (fees, cost tables, conversions); events from the
    // calculation thread are queued to the window's thread.
    void wireSidePages(documents::TProjectFile* AFile);
    // The side pages' actions join the action list once it exists.
    void buildSidePageActions();
    // What a side page made late gets that the window gave the others at open: its actions,
    // its extension menus, plug-ins and script grid, the font size.
    void costTablePageMade(cost_tables::TCostTablePage* APage);
    void indexTablePageMade(index_tables::TIndexTablePage* APage);
    void basicListPageMade(TBasicListPage* APage);
    // Runs ABuild with the action list adding into APlace: a page made late puts its actions
    // where they stood had it been made at open.
    void buildInPlace(int APlace, const std::function<void()>& ABuild);
    // Runs AReaction once the model call under way has returned (with the others queued).
    void queue(std::function<void()> AReaction);
    // Runs AReaction with the row of ANode's id once the model call has returned, while the
    // page shown now still is; the row may be gone by then (null).
    void queueForRow(model::TObjectNode* ANode, std::function<void(model::TObjectNode*)> AReaction);
    // The window's holders let go of what they keep of a node that leaves the tree; what they
    // dropped is filled again once the model call is over.
    void nodeLeaving(const TLeavingNode& ANode);
    // The panels of the focused row filled again after the model call (once for many calls).
    void queueRowPanels();
    // The panels under and beside the grid show the row (the focused row changed, or a fill
    // that held the row events focused it).
    void showRowPanels(model::TObjectNode* ANode);
    void showFocusedRowPanels();
    void updateActions();

    std::unique_ptr<TStructTreePresenter> FStructTree;
    std::unique_ptr<TStructActions> FStructActions;
    std::unique_ptr<TPageTabs> FPageTabs;
    std::unique_ptr<TSheetActions> FSheetActions;
    std::unique_ptr<TBillGridView> FGridView;
    std::unique_ptr<TRowActions> FRowActions;
    std::unique_ptr<TWindowDocumentEvents> FWindowEvents;
    std::unique_ptr<TBackgroundCalcView> FCalcView;
    std::unique_ptr<TProjectStatusBar> FStatusBar;
    std::unique_ptr<TLibraryBox> FLibraryBox;
    TBudgetNodeSource FSource;
    std::unique_ptr<TBillGridTools> FBillTools;
    std::unique_ptr<TExtensionMenus> FExtensions;
    std::unique_ptr<TProjectDocumentEvents> FDocumentEvents;
    std::unique_ptr<TNodeLeavingFanOut> FNodeLeaving;
    bool FRowPanelsQueued = false;
    std::vector<std::function<void()>> FQueued;
    bool FQueuePosted = false;
    bool FCalcThread = false;
    bool FFiguresStale = false;
    // Set while many rows arrive at once (a paste): no trailing blank rows, no dialogs.
    bool FBulk = false;
    // Set while an undo or redo puts nodes back as they were.
    bool FReplaying = false;
    QHash<QString, int> FNotebookPages;
    TLazyStackPage* FFileInfoPage = nullptr;
    TLazyStackPage* FFeePage = nullptr;
    TLazyStackPage* FCostTablePage = nullptr;
    TLazyStackPage* FIndexTablePage = nullptr;
    TLazyStackPage* FBasicListPage = nullptr;
    // The window's read-only state at the last time the resource page's price slot was told to
    // follow the user, while the page was not made (-1: never).
    int FPriceSlotReadOnly = -1;
    bool FSidePageActionsBuilt = false;
    // Whether the window had an administrator when the side pages' actions were built: a page
    // made later shows its administrator's actions as one made then would.
    bool FSidePageActionsAdmin = false;
    // The action list's places of the pages not made when the side pages' actions were built.
    int FFeeActionsPlace = -1;
    int FCostTableActionsPlace = -1;
    int FFileInfoActionsPlace = -1;
    int FIndexTableActionsPlace = -1;
    std::vector<QPointer<QWidget>> FEscapeHidden;
};

// Fills the open routine's factory hook so that project documents open in this window;
// the program calls it once at start.
void InstallProjectWindow();

}  // namespace qv::project_window
