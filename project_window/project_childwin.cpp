#include "project_window/fees/fee_track_action.h"
#include "project_window/project_childwin.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/cloud/bill_price_panel.h"
#include "project_window/cloud/cloud_comments_panel.h"
#include "project_window/cloud/nrv_search_sheet.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/cloud/smart_pricing_panel.h"
#include "app/find/find_and_replace_dlg.h"
#include "app/grid/tree_widget.h"
#include "app/windows/base_dlg.h"
#include "app/system/user_class.h"

#include "app/settings/setting_actions.h"
#include "project_window/extensions/macro_menus.h"
#include "project_window/resources/locate_basic_item.h"

#include "project_window/calc/background_calc_view.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/details/detail_pages.h"
#include "project_window/events/document_events.h"
#include "project_window/events/window_document_events.h"
#include "project_window/exports/grid_excel_export.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/bills/grid_popups.h"
#include "project_window/fees/fee_page.h"
#include "project_window/fees/fee_scheme_dock.h"
#include "project_window/info/file_info_page.h"
#include "project_window/pages/bill_grid_view.h"
#include "project_window/pages/code_entry.h"
#include "project_window/pages/lazy_stack_page.h"
#include "project_window/pages/library_box.h"
#include "project_window/pages/page_tabs.h"
#include "project_window/pages/row_actions.h"
#include "project_window/pages/sheet_actions.h"
#include "project_window/reports/report_panel.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/price_panel_slot.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"
#include "project_window/resources/summary/summary_totals.h"
#include "project_window/status_bar.h"
#include "project_window/structure/struct_actions.h"
#include "project_window/structure/struct_tree_presenter.h"

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/windows/child_document.h"
#include "app/windows/pending_layout.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/structure/budget_column.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/messages/messages.h"
#include "project_window/bills/bill_grid_tools.h"
#include "project_window/bills/launchers/guidance_launchers.h"
#include "project_window/bills/column_sets.h"
#include "project_window/dock_layout.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "project_window/library_dock.h"
#include "project_window/node_leaving.h"
#include "project_window/window_rules.h"
#include "tools/editing/resources/summary/basic_item_source_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

namespace {
// A signed-in user of kind 1 or 2 gets the smart-pricing page.
bool smartPricingUser() {
    const app::TUserClass* user = app::UserClass();
    return user && user->IsJointLoggedIn() && (user->FUserKind == 1 || user->FUserKind == 2);
}
}  // namespace

TProjectChildwin::TProjectChildwin(QWidget* parent) : TBaseChildwin(parent) {
    FStructTree = std::make_unique<TStructTreePresenter>(*this);
    FStructActions = std::make_unique<TStructActions>(*this);
    FPageTabs = std::make_unique<TPageTabs>(*this);
    FSheetActions = std::make_unique<TSheetActions>(*this);
    FGridView = std::make_unique<TBillGridView>(*this);
    FRowActions = std::make_unique<TRowActions>(*this);
    FWindowEvents = std::make_unique<TWindowDocumentEvents>(*this);
    FCalcView = std::make_unique<TBackgroundCalcView>(*this);
    FStatusBar = std::make_unique<TProjectStatusBar>(*this);
    FLibraryBox = std::make_unique<TLibraryBox>(*this);
    DocumentKind = 1;
    setObjectName(QStringLiteral("ProjectChildwin"));
    setWindowTitle(QStringLiteral("工程项目"));
    buildLayout();
    // Wheels over the structure tree and the report list (once made) also reach the report
    // preview.
    tvStructTree->viewport()->installEventFilter(this);
    buildActions();
    buildSidePageActions();
    FBillTools = std::make_unique<TBillGridTools>(*this);
    FBillTools->FeeTrackStatusText = [this] { return ProFile() ? FeeTrackStatusText(ProFile()->FeeTrack.get()) : QString(); };
    // A click into a row's "取费号" cell pops up the fee-code menu (the pop-up's "修改取费号") at
    // the mouse; its entries set the code of the selected rows.
    FBillTools->FeeCodeMenu = [this](TObjectNode*, const QPoint& AAt) {
        if (!pgcBudgetBottom)
            return;
        if (pgcBudgetBottom->tbxsbmntmFeeCode->isEmpty())
            pgcBudgetBottom->BuildFeeCodeMenu();
        if (!pgcBudgetBottom->tbxsbmntmFeeCode->isEmpty())
            pgcBudgetBottom->tbxsbmntmFeeCode->popup(AAt);
    };
    buildImportActions();
    FExtensions = std::make_unique<TExtensionMenus>(*this);
    buildSortMergeActions();
    buildBillToolLaunchers();
    InstallGuidanceLaunchers(*this);
    buildPanelToggles();
    buildPageFileActions();
    buildPricingActions();
    InstallFeeTrackAction(*this);
    BuildGridPopups(*this);
    FDocumentEvents = std::make_unique<TProjectDocumentEvents>();
    FNodeLeaving = std::make_unique<TNodeLeavingFanOut>(this);
    FNodeLeaving->Subscribe([this](const TLeavingNode& n) { nodeLeaving(n); });
}

TProjectChildwin::~TProjectChildwin() {
    FNodeLeaving->Attach(nullptr);
    // The engine lets go of the callback and its preview before the panels go.
    if (ReportPanel)
        ReportPanel->ReleaseEngine();
    if (documents::TProjectFile* f = ProFile()) {
        f->OnReportStreamToVersion = nullptr;
        FDocumentEvents->Unbind(*f);
    }
    FPageTabs->RememberRow();
    // The grid must not ask a source whose nodes are about to go.
    lstBudgetNode->SetSource(nullptr);
    // The widgets go after the window's parts: what they signal while they go reaches no part.
    for (QObject* sender : std::initializer_list<QObject*>{tvStructTree, tbxdckblpnlProStruct, sptbxtbstBudgetPage,
                                                           tsSheetPage, lstBudgetNode, lstBudgetNode->selectionModel(),
                                                           tbxcmbxtmDefShutChar})
        sender->disconnect(this);
}

documents::TProjectFile* TProjectChildwin::ProFile() const {
    auto* doc = dynamic_cast<app::TFileDocument*>(Document());
    return doc ? dynamic_cast<documents::TProjectFile*>(doc->File()) : nullptr;
}

// ---- layout ------------------------------------------------------------------------------------

void TProjectChildwin::buildLayout() {
    FFrame = new QMainWindow(pnlBaseClient);
    FFrame->setObjectName(QStringLiteral("ProjectFrame"));
    FFrame->setWindowFlags(Qt::Widget);
    ClientLayout()->addWidget(FFrame);

    tbxdckblpnlProStruct = new QDockWidget(QStringLiteral("项目结构"), FFrame);
    tbxdckblpnlProStruct->setObjectName(QStringLiteral("tbxdckblpnlProStruct"));
    tbxdckblpnlProStruct->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* structPanel = new QWidget(tbxdckblpnlProStruct);
    auto* structLayout = new QVBoxLayout(structPanel);
    structLayout->setContentsMargins(0, 0, 0, 0);
    tbStruct = new QToolBar(QStringLiteral("结构"), structPanel);
    tbStruct->setObjectName(QStringLiteral("tbStruct"));
    structLayout->addWidget(tbStruct);
    tvStructTree = new app::TTreeWidget(structPanel);
    tvStructTree->setObjectName(QStringLiteral("tvStructTree"));
    tvStructTree->setHeaderHidden(true);
    tvStructTree->setColumnCount(1);
    // Totals and cloud marks are painted at the item's right edge, the caption never scrolls
    // them away.
    tvStructTree->header()->setStretchLastSection(true);
    tvStructTree->setItemDelegate(new TStructTreeDelegate(
        [this](const QModelIndex& at) { return FStructTree->Describe(at); }, tvStructTree));
    tvStructTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    structLayout->addWidget(tvStructTree);
    structLayout->addWidget(FStructTree->BuildCloudPanel(structPanel));
    tbxdckblpnlProStruct->setWidget(structPanel);
    FFrame->addDockWidget(Qt::LeftDockWidgetArea, tbxdckblpnlProStruct);

    tbxdckblpnl2 = new QDockWidget(QStringLiteral("分部索引"), FFrame);
    tbxdckblpnl2->setObjectName(QStringLiteral("tbxdckblpnl2"));
    lstReference = new app::TTreeWidget(tbxdckblpnl2);
    lstReference->setObjectName(QStringLiteral("lstReference"));
    lstReference->setHeaderHidden(true);
    tbxdckblpnl2->setWidget(lstReference);
    FFrame->addDockWidget(Qt::LeftDockWidgetArea, tbxdckblpnl2);
    FFrame->resizeDocks({tbxdckblpnlProStruct}, {260}, Qt::Horizontal);
    LibraryDock = new TLibraryDock(*this);

    auto* central = new QWidget(FFrame);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sptbxtbstBudgetPage = new QTabBar(central);
    sptbxtbstBudgetPage->setObjectName(QStringLiteral("sptbxtbstBudgetPage"));
    sptbxtbstBudgetPage->setExpanding(false);
    layout->addWidget(sptbxtbstBudgetPage);
    nbBudgetPage = new QStackedWidget(central);
    nbBudgetPage->setObjectName(QStringLiteral("nbBudgetPage"));
    layout->addWidget(nbBudgetPage, 1);
    const struct {
        const char* name;
        const char* caption;
    } pages[] = {{"FileInfo", "工程信息"},   {"Fee", "取费设置"},      {"BudgetNode", ""},
                 {"BasicList", "工料机汇总"}, {"CostTableList", "费用列表"}, {"Report", "报表打印"},
                 {"IndexTable", "经济指标"}};
    for (const auto& p : pages) {
        QWidget* page = nullptr;
        const QString name = QString::fromUtf8(p.name);
        if (name == QStringLiteral("BudgetNode")) {
            page = new QWidget(nbBudgetPage);
            auto* v = new QVBoxLayout(page);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(0);
            tbBudget = new QToolBar(page);
            tbBudget->setObjectName(QStringLiteral("tbBudget"));
            v->addWidget(tbBudget);
            lstBudgetNode = new app::TBudgetTreeList(page);
            lstBudgetNode->setObjectName(QStringLiteral("lstBudgetNode"));
            lstBudgetNode->setSelectionMode(QAbstractItemView::ExtendedSelection);
            lstBudgetNode->setUniformRowHeights(true);
            // The detail pages of the focused row sit under the grid.
            auto* split = new QSplitter(Qt::Vertical, page);
            split->addWidget(lstBudgetNode);
            pgcBudgetBottom = new fees::TBudgetBottomPages(this, split);
            split->addWidget(pgcBudgetBottom);
            split->setStretchFactor(0, 3);
            split->setStretchFactor(1, 1);
            v->addWidget(split, 1);
            tsSheetPage = new QTabBar(page);
            tsSheetPage->setObjectName(QStringLiteral("tsSheetPage"));
            tsSheetPage->setShape(QTabBar::RoundedSouth);
            tsSheetPage->setExpanding(false);
            tsSheetPage->setDrawBase(false);
            // The strip keeps its row while it has no tabs yet, so the grid never takes it.
            tsSheetPage->setMinimumHeight(tsSheetPage->fontMetrics().height() + 12);
            tsSheetPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            v->addWidget(tsSheetPage);
        } else if (name == QStringLiteral("BasicList")) {
            FBasicListPage = new TLazyStackPage(
                nbBudgetPage, name, [this](QStackedWidget* AStack) { return new TBasicListPage(this, AStack); },
                [this](QWidget* APage) { basicListPageMade(static_cast<TBasicListPage*>(APage)); });
            page = FBasicListPage->Place();
        } else if (name == QStringLiteral("Fee")) {
            FFeePage = new TLazyStackPage(
                nbBudgetPage, name, [this](QStackedWidget* AStack) { return new fees::TFeePage(this, AStack); },
                [this](QWidget* APage) {
                    auto* fee = static_cast<fees::TFeePage*>(APage);
                    if (pnlFeeList)
                        fee->tbFee->addAction(pnlFeeList->ToggleAction());
                    if (FSidePageActionsBuilt)
                        buildInPlace(FFeeActionsPlace, [fee] { fee->BuildActions(); });
                    app::ApplyFontSizeTo(fee, true);
                });
            page = FFeePage->Place();
        } else if (name == QStringLiteral("FileInfo")) {
            FFileInfoPage = new TLazyStackPage(
                nbBudgetPage, name, [this](QStackedWidget* AStack) { return new info::TFileInfoPage(this, AStack); },
                [this](QWidget* APage) {
                    auto* info = static_cast<info::TFileInfoPage*>(APage);
                    if (FSidePageActionsBuilt)
                        buildInPlace(FFileInfoActionsPlace, [info] { info->BuildActions(); });
                    // The window gave its grids the configured font size at open.
                    app::ApplyFontSizeTo(info, true);
                });
            page = FFileInfoPage->Place();
        } else if (name == QStringLiteral("CostTableList")) {
            FCostTablePage = new TLazyStackPage(
                nbBudgetPage, name,
                [this](QStackedWidget* AStack) { return new cost_tables::TCostTablePage(this, AStack); },
                [this](QWidget* APage) { costTablePageMade(static_cast<cost_tables::TCostTablePage*>(APage)); });
            page = FCostTablePage->Place();
        } else if (name == QStringLiteral("IndexTable")) {
            FIndexTablePage = new TLazyStackPage(
                nbBudgetPage, name,
                [this](QStackedWidget* AStack) { return new index_tables::TIndexTablePage(this, AStack); },
                [this](QWidget* APage) { indexTablePageMade(static_cast<index_tables::TIndexTablePage*>(APage)); });
            page = FIndexTablePage->Place();
        } else if (name == QStringLiteral("Report")) {
            ReportPanel = new TReportPanel(this, FFrame, nbBudgetPage);
            page = ReportPanel->pgReport;
        } else {
            // The pages of later parts keep their place in the notebook.
            auto* label = new QLabel(QString::fromUtf8(p.caption), nbBudgetPage);
            label->setAlignment(Qt::AlignCenter);
            page = label;
        }
        page->setObjectName(name);
        const int at = nbBudgetPage->indexOf(page);  // a lazy page's stand-in is in already
        FNotebookPages.insert(name, at >= 0 ? at : nbBudgetPage->addWidget(page));
    }
    FFrame->setCentralWidget(central);
    DockLayout = new TDockLayout(FFrame, tbxdckblpnlProStruct, LibraryDock->tbxdckblpnlDB,
                                 ReportPanel->tbxdckblpnlReportList);
    pnlFeeList = new fees::TFeeSchemeDock(this, FFrame);
    // The fee page, once made, carries the scheme dock's toggle.
    if (fees::TFeePage* fee = MadeFeePage())
        fee->tbFee->addAction(pnlFeeList->ToggleAction());

    FStatusBar->Build();

    // The sections' signals, in the order the grid, the tree and the tabs were built.
    FGridView->Connect();
    FStructTree->Connect();
    FPageTabs->Connect();
}

void TProjectChildwin::updateActions() { actlst1->UpdateActions(); }

fees::TFeePage* TProjectChildwin::pgFee() { return static_cast<fees::TFeePage*>(FFeePage->Page()); }

fees::TFeePage* TProjectChildwin::MadeFeePage() const {
    return FFeePage ? static_cast<fees::TFeePage*>(FFeePage->MadePage()) : nullptr;
}

cost_tables::TCostTablePage* TProjectChildwin::pgCostTable() {
    return static_cast<cost_tables::TCostTablePage*>(FCostTablePage->Page());
}

cost_tables::TCostTablePage* TProjectChildwin::MadeCostTablePage() const {
    return FCostTablePage ? static_cast<cost_tables::TCostTablePage*>(FCostTablePage->MadePage()) : nullptr;
}

index_tables::TIndexTablePage* TProjectChildwin::pgIndexTable() {
    return static_cast<index_tables::TIndexTablePage*>(FIndexTablePage->Page());
}

index_tables::TIndexTablePage* TProjectChildwin::MadeIndexTablePage() const {
    return FIndexTablePage ? static_cast<index_tables::TIndexTablePage*>(FIndexTablePage->MadePage()) : nullptr;
}

info::TFileInfoPage* TProjectChildwin::pgFileInfo() {
    return static_cast<info::TFileInfoPage*>(FFileInfoPage->Page());
}

info::TFileInfoPage* TProjectChildwin::MadeFileInfoPage() const {
    return FFileInfoPage ? static_cast<info::TFileInfoPage*>(FFileInfoPage->MadePage()) : nullptr;
}

void TProjectChildwin::actBudget_FastPriceExecute() { LibraryDock->ShowFastPrice(FocusedNode()); }

void TProjectChildwin::actBudget_ExporttoExcelExecute() {
    model::TSheetNode* page = ActiveSheetNode();
    ExportBillGridToExcel(*lstBudgetNode, page != nullptr, page ? page->GetCodeid() : QString(),
                          page ? page->View->GetName() : QString(), ExportFolderOf(GetFileName()));
}

// ---- slots -------------------------------------------------------------------------------------

void TProjectChildwin::InitColumnSets(model::TBudgetColumn& AColumns) {
    TBaseChildwin::InitColumnSets(AColumns);
    UpgradeBillColumnSet(AColumns);
    // A stored set of the current version that lacks columns is the open routine's to replace.
    if (documents::TProjectFile* file = ProFile())
        UpgradeBasicColumnSet(*file->SummaryColumns);
}

void TProjectChildwin::InitAfterCreate() {
    if (!Document())
        AttachFile(app::ChildDocumentFactory() ? app::ChildDocumentFactory()(1)
                                               : app::CreateFileDocument(1));
    // The column sets were upgraded when the document was bound; the resource set needs the
    // document, which exists only now.
    if (documents::TProjectFile* file = ProFile()) {
        UpgradeBasicColumnSet(*file->SummaryColumns);
        FWindowEvents->Wire(*file);
        // Structure edits count from the window's creation; another window's stay its own.
        file->CloudStructureChanged = false;
    }
    ReportPanel->BindEngine();
    if (documents::TProjectFile* file = ProFile())
        file->OnReportStreamToVersion = [this](documents::TReportItem* AItem, int AVersion, QIODevice* AStream) {
            ReportPanel->ProFileReportStreamToVersion(AItem, AVersion, AStream);
        };
    TBaseChildwin::InitAfterCreate();
    const model::TFlagGuard guard(updating, true);
    FStructTree->ForgetOwnership();
    LoadProjectView();
    BindLibraryFrames();
    FExtensions->BuildBasicListMacroMenu();
    // Cloud: the smart-pricing page for users of kind 1 or 2, its sources filled.
    if (!SmartPricing && pgcBudgetBottom) {
        SmartPricing = new cloud_panels::TSmartPricingPanel(*this, pgcBudgetBottom);
        SmartPricing->Attach();
    }
    if (!CommentsPanel) {
        CommentsPanel = new cloud_panels::TCloudCommentsPanel(*this);
        CommentsPanel->Attach();
    }
    if (!BillPricePanel && LibraryDock) {
        BillPricePanel = new cloud_panels::TBillPricePanel(*this, LibraryDock->sbxpgcDB);
        BillPricePanel->Attach();
    }
    ShowSmartPricingTab(smartPricingUser());
}

void TProjectChildwin::ShowSmartPricingTab(bool AShow) {
    if (SmartPricing)
        SmartPricing->ShowSmartPricingTab(AShow);
    // The sign-in also decides the bill-price library's actions.
    if (BillPricePanel)
        BillPricePanel->updateActions();
    if (TBasicListPage* page = MadeBasicListPage())
        page->PriceSlot->FollowUser();
    else
        FPriceSlotReadOnly = IsReadOnly() ? 1 : 0;
}

void TProjectChildwin::AfterFileLoaded() {
    TBaseChildwin::AfterFileLoaded();
    BindLibraryFrames();
    // Outdated stored sets come up to the current layout with the loaded file.
    UpgradeBillColumns();
    LoadProjectView();
    RefreshCloudInfo();
    actJoint_BudgetCommentsExecute();
    FStructTree->FollowCloudVersion();
    FExtensions->BuildBasicListMacroMenu();
    // The loaded project decides whether it is a cloud project with the smart-pricing page;
    // its template names the specialties of the bill-price library.
    ShowSmartPricingTab(smartPricingUser());
    if (BillPricePanel)
        BillPricePanel->FillSpecialtyTypes();
}

void TProjectChildwin::UpgradeBillColumns() {
    if (!Document() || !Document()->ColumnSet())
        return;
    model::TBudgetColumn copy;
    copy.Assign(*Document()->ColumnSet());
    InitColumnSets(copy);
    Document()->ColumnSet()->Assign(copy);
}

void TProjectChildwin::ReplaceSecondColumnSet(const model::TBudgetColumn& AColumns) {
    if (documents::TProjectFile* f = ProFile(); f && f->SummaryColumns)
        f->SummaryColumns->Assign(AColumns);
}

void TProjectChildwin::ReloadColumns() {
    if (TStructNode* n = SelectedStructNode()) {
        BuildBudgetColumns(n);
        FSource.Reset();
        restoreExpansion();
    }
}

void TProjectChildwin::SetFileStatusMod(int AMode) {
    TBaseChildwin::SetFileStatusMod(AMode);
    const bool ro = IsReadOnly();
    lstBudgetNode->SetEditable(!ro);
    tools::editing::SetResourceSourceReadOnly(ro);
    if (ro)
        CloseCellEditor(lstBudgetNode);
    // A read-only document shows its editors in the info-tip colour.
    for (QWidget* editor : {static_cast<QWidget*>(lstBudgetNode), static_cast<QWidget*>(tvStructTree)}) {
        QPalette pal = editor->palette();
        pal.setColor(QPalette::Base, ro ? QColor(255, 255, 225) : QApplication::palette().color(QPalette::Base));
        editor->setPalette(pal);
    }
    if (auto* source = tools::editing::ExistingBasicItemProSourceDlg(); source && source->Serves(this))
        source->SetReadOnlyLook(ro);
    RefreshStatusBar();
}

bool TProjectChildwin::IsReadOnly() const {
    const bool base = TBaseChildwin::IsReadOnly();
    const bool cloud = Document() && Document()->Version().IsCloudProject;
    TStructNode* n = SelectedStructNode();
    return ProjectReadOnly(base, cloud, n ? n->GetJointClass() : nullptr);
}

void TProjectChildwin::UpdateChildwin() {
    TBaseChildwin::UpdateChildwin();
    if (!FCalcThread)
        lstBudgetNode->viewport()->update();
    RefreshStatusBar();
}

void TProjectChildwin::ShowAdminTools() {
    TBaseChildwin::ShowAdminTools();
    if (pgcBudgetBottom)
        pgcBudgetBottom->ShowDebugPage();
    if (TStructNode* n = SelectedStructNode())
        if (model::TBudgetTabSetItem* item = n->TabSets.GetCurrentItem(); item && item->Kind == 4) {
            FillSheetTabs(n, item);
            FillDivisionIndex();
        }
    updateActions();
}

// ---- queued reactions --------------------------------------------------------------------------

void TProjectChildwin::queue(std::function<void()> AReaction) {
    FQueued.push_back(std::move(AReaction));
    if (!FQueuePosted) {
        FQueuePosted = true;
        QTimer::singleShot(0, this, [this] { ProcessQueued(); });
    }
}

void TProjectChildwin::queueForRow(TObjectNode* ANode, std::function<void(TObjectNode*)> AReaction) {
    queue([this, id = ANode->ID, sheet = ActiveSheetNode(), reaction = std::move(AReaction)] {
        if (sheet && sheet == ActiveSheetNode())
            reaction(sheet->GetObjectByID(id));
    });
}

void TProjectChildwin::ProcessQueued() {
    FQueuePosted = false;
    std::vector<std::function<void()>> run;
    run.swap(FQueued);
    for (auto& r : run)
        r();
    FSource.Flush();
}

void TProjectChildwin::FinalizeWindow() {
    // The closing was allowed: the price assistant lets go of this window.
    if (TBasicPricePanel* panel = MadeBasicListPage() ? MadeBasicListPage()->MadePricePanel() : nullptr)
        panel->Zuvk->FormCloseQueryStep();
    app::TClientSystem* system = app::ClientSystem();
    if (!system)
        return;
    // The structure dock's width is kept for the run; the library dock's goes into the
    // settings file when it changed.
    system->FStructViewWidth = DockLayout->StructWidth();
    const int library = DockLayout->LibraryWidth();
    if (library == system->FDataBaseViewWidth)
        return;
    system->FDataBaseViewWidth = library;
    system->SaveSettingOrReport();
}

// ---- the sections' interface ------------------------------------------------------------------

void TProjectChildwin::LoadProjectView() {
    FStructTree->LoadProjectView();
    showFocusedRowPanels();
}
void TProjectChildwin::FillStructTree() { FStructTree->Fill(); }
TStructNode* TProjectChildwin::SelectedStructNode() const { return FStructTree->Selected(); }
void TProjectChildwin::SelectStructNode(TStructNode* ANode) { FStructTree->Select(ANode); }
void TProjectChildwin::LoadStructNode(TStructNode* ANode) { FStructTree->LoadNode(ANode); }
bool TProjectChildwin::SelectTreeNodeByID(int AId) { return FStructTree->SelectById(AId); }
QTreeWidgetItem* TProjectChildwin::StructItemOf(const TObjectNode* ANode) const { return FStructTree->ItemOf(ANode); }
bool TProjectChildwin::UserHoldsNode() const { return FStructTree->UserOwnsAny(); }
void TProjectChildwin::RefreshCloudInfo() { FStructTree->RefreshCloudInfo(); }
void TProjectChildwin::actJoint_BudgetCommentsExecute() { FStructTree->LoadComments(); }

void TProjectChildwin::BuildPageTabs(TStructNode* ANode) { FPageTabs->Build(ANode); }
void TProjectChildwin::SwitchPageByTab(TStructNode* ANode, int ATab) { FPageTabs->Switch(ANode, ATab); }
void TProjectChildwin::FillSheetTabs(TStructNode* ANode, model::TBudgetTabSetItem* AEntry) {
    FPageTabs->FillSheetTabs(ANode, AEntry);
    showFocusedRowPanels();
}
TSheetNode* TProjectChildwin::ActiveSheetNode() const { return FSource.Sheet(); }
void TProjectChildwin::LoadSheetNodeToTreeList(TSheetNode* ASheet) { FPageTabs->LoadSheet(ASheet); }
QString TProjectChildwin::CurrentNotebookPage() const { return FPageTabs->CurrentNotebookPage(); }
bool TProjectChildwin::LocateBudgetNode(TObjectNode* ANode) { return FPageTabs->Locate(ANode); }

void TProjectChildwin::BuildBudgetColumns(TStructNode* ANode) { FGridView->BuildColumns(ANode); }
void TProjectChildwin::FillDivisionIndex() { FGridView->FillDivisionIndex(); }
void TProjectChildwin::restoreExpansion() { FGridView->RestoreExpansion(); }
TObjectNode* TProjectChildwin::FocusedNode() const { return FGridView->Focused(); }
void TProjectChildwin::FocusNode(TObjectNode* ANode, int AColumnId) { FGridView->Focus(ANode, AColumnId); }
std::vector<TObjectNode*> TProjectChildwin::SelectedNodes() const { return FGridView->Selected(); }
app::TBudgetTreeListColumn* TProjectChildwin::ColumnById(int AId) const { return FGridView->ColumnById(AId); }
bool TProjectChildwin::EditCell(TObjectNode* ANode, int AId, const QString& AText) {
    return FGridView->EditCell(ANode, AId, AText);
}
void TProjectChildwin::BudgetExpressionButtonClick() { FGridView->ExpressionButtonClick(); }
void TProjectChildwin::showRowPanels(TObjectNode* ANode) { FGridView->ShowRowPanels(ANode); }
void TProjectChildwin::showFocusedRowPanels() { FGridView->ShowFocusedRowPanels(); }
TObjectNode* TProjectChildwin::ReplaceByCode(TObjectNode* ARow, const QString& ACode) {
    return ReplaceRowByCode(*this, ARow, ACode);
}

void TProjectChildwin::actBudget_AddNodeExecute() { FRowActions->AddNode(); }
void TProjectChildwin::actBudget_AddPartExecute() { FRowActions->AddPart(); }
void TProjectChildwin::actBudget_InsNodeExecute() { FRowActions->InsNode(); }
void TProjectChildwin::actBudget_InsertPartExecute() { FRowActions->InsertPart(); }
void TProjectChildwin::actBudget_AddSubNodeExecute() { FRowActions->AddSubNode(); }
void TProjectChildwin::actBudget_DelNodeExecute() { FRowActions->DelNode(); }
void TProjectChildwin::actBudget_UndoExecute() { FRowActions->Undo(); }
void TProjectChildwin::actBudget_RedoExecute() { FRowActions->Redo(); }
void TProjectChildwin::actBudget_CopyExecute() { FRowActions->Copy(); }
void TProjectChildwin::actBudget_PasteExecute() { FRowActions->Paste(); }

void TProjectChildwin::actStructTree_RenameExecute() { FStructActions->Rename(); }
void TProjectChildwin::actStructTree_ManageExecute() { FStructActions->Manage(); }
void TProjectChildwin::actStructTree_CopyPasteExecute() { FStructActions->CopyPaste(); }
void TProjectChildwin::actStructTree_SaveExecute() { FStructActions->Save(); }
void TProjectChildwin::actStructTree_OpenExecute() { FStructActions->Open(); }
bool TProjectChildwin::LoadNodeFile(const QString& APath) { return FStructActions->LoadNodeFile(APath); }
void TProjectChildwin::actStructTree_ShowTemplateNodeExecute() { FStructActions->ShowTemplateNode(); }

void TProjectChildwin::actSheet_AddExecute() { FSheetActions->Add(); }
void TProjectChildwin::actSheet_RemanExecute() { FSheetActions->Rename(); }
void TProjectChildwin::actSheet_DelExecute() { FSheetActions->Delete(); }
void TProjectChildwin::actSheet_InsExecute() { FSheetActions->Insert(); }
void TProjectChildwin::actSheet_MoveExecute(int ADirection) { FSheetActions->Move(ADirection); }

void TProjectChildwin::BeginBackgroundCalc() { FCalcView->Begin(); }
void TProjectChildwin::EndBackgroundCalc() { FCalcView->End(); }
void TProjectChildwin::RefillAfterCalc() { FCalcView->Refill(); }

void TProjectChildwin::RefreshStatusBar() { FStatusBar->Refresh(); }
void TProjectChildwin::SetStatusText(const QString& AText) { FStatusBar->SetText(AText); }

void TProjectChildwin::MarkFiguresStale(bool AStale) {
    if (FFiguresStale == AStale)
        return;
    FFiguresStale = AStale;
    RefreshStatusBar();
}
void TProjectChildwin::imgStatusFileStautsClick() { FStatusBar->ToggleLock(); }

void TProjectChildwin::imgStatusFontSizeClick() {
    app::RunAppSettings();
    FStatusBar->Refresh();
}
void TProjectChildwin::actOther_ChangeTemplateNameExecute() { FStatusBar->ChangeTemplateName(); }
void TProjectChildwin::RefreshLibraryBox() { FLibraryBox->Refresh(); }
void TProjectChildwin::tbxcmbxtmDefShutCharChange(int AIndex) { FLibraryBox->Change(AIndex); }

bool TProjectChildwin::event(QEvent* e) {
    if (e->type() == messages::TMessageEvent::eventType()) {
        auto* m = static_cast<messages::TMessageEvent*>(e);
        if (m->Msg == messages::WM_LOCATE_OBJECT) {
            const auto* record = reinterpret_cast<const TLocateObjectRecord*>(m->LParam);
            if (record && record->Object && record->Kind == 0)
                m->Result = LocateBudgetNode(static_cast<TObjectNode*>(record->Object)) ? 1 : 0;
            // A cost table: its page becomes the current one.
            if (record && record->Object && record->Kind == 1) {
                ActivateCostTablePage(static_cast<documents::TCostTable*>(record->Object));
                m->Result = 1;
            }
            // A resource item: the resource page of the unit that holds it, on its row.
            if (record && record->Object && record->Kind == 2)
                m->Result = LocateBasicItem(*this, static_cast<model::TBasicItem*>(record->Object)) ? 1 : 0;
            return true;
        }
        // The library index is about to change (1238) and has changed (1233).
        if (m->Msg == messages::WM_CLEAR_LIBRARIES) {
            LibraryDock->ClearLibraries();
            return true;
        }
        // Libraries or settings changed: the library box takes the new group codes, the
        // library frames follow.
        if (m->Msg == messages::WM_REFRESH_LIBRARIES) {
            RefreshLibraryBox();
            LibraryDock->RefreshLibraries();
            return true;
        }
    }
    return TBaseChildwin::event(e);
}

// Panels of later parts keep their place in the window's flow; each call does nothing until
// its page or panel exists.
void TProjectChildwin::FillBasicList(TStructNode* ANode) {
    // A fill makes the resource page: its rows, focus and commands follow from here as they
    // did on a page made at open.
    if (!FCalcThread)
        BasicListPage()->FillBasicList(ANode);
}
void TProjectChildwin::RefreshSerialNumbers() {
    if (FBillTools)
        FBillTools->RefreshSerialNumbers();
}
void TProjectChildwin::RenumberRows() {
    if (FBillTools)
        FBillTools->RenumberAllPages();
}
void TProjectChildwin::RecalcAmountExpressions(int AKind) {
    if (FBillTools)
        FBillTools->RecalcAmountExpressions(AKind);
}
void TProjectChildwin::LoadExchangeTree(TObjectNode* n) { pgcBudgetBottom->LoadExchangeTree(n); }
void TProjectChildwin::FillFeeList(TObjectNode* n) { pgcBudgetBottom->FillFeeList(n); }
void TProjectChildwin::FillAmountExpressionList(TObjectNode* n) { pgcBudgetBottom->Details->FocusedRowChanged(n); }
void TProjectChildwin::LoadBillNameValues(TObjectNode* n) { pgcBudgetBottom->LoadBillNameValues(n); }
void TProjectChildwin::FillReportList(TStructNode* ANode) { ReportPanel->FillReportList(ANode); }
void TProjectChildwin::FillDynamicFeeList(TStructNode*) { pgcBudgetBottom->BuildFeeCodeMenu(); }
void TProjectChildwin::BindLibraryFrames() { SetupLibraryFrames(); }
void TProjectChildwin::SetupLibraryFrames() {
    LibraryDock->SetupLibraryFrames();
    ApplyPanelToggles();
}
void TProjectChildwin::RunTemplateCalculation(TObjectNode* n) {
    if (!n)
        return;
    FocusNode(n);
    FBillTools->RunTemplate();
}


// The status bar stays empty while the window is narrower than half the screen: its panels
// would not fit.
void TProjectChildwin::resizeEvent(QResizeEvent* e) {
    TBaseChildwin::resizeEvent(e);
    FStatusBar->FitToWidth();
    RefreshLibraryFrames();
}

void TProjectChildwin::RefreshLibraryFrames() {
    // The dock's frames made so far, as it keeps them: a search of the window's thousands of
    // widgets by name took longer than the rest of a resize.
    for (int i = 0; LibraryDock && i < int(TLibraryFrames::size()); ++i)
        if (QWidget* frame = LibraryDock->MadeFrame(i))
            for (QWidget* inner : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                inner->update();
    for (int i = 0; i < nbBudgetPage->count(); ++i)
        if (QLayout* l = nbBudgetPage->widget(i)->layout())
            l->invalidate();
    if (FFrame->layout())
        FFrame->layout()->invalidate();
}

void TProjectChildwin::RelayoutWindow() {
    TBaseChildwin::RelayoutWindow();
    {
        // One repaint at the end in place of one per panel.
        const bool was = updatesEnabled();
        setUpdatesEnabled(false);
        RefreshLibraryFrames();
        if (layout())
            layout()->activate();
        setUpdatesEnabled(was);
    }
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
    update();
}

void TProjectChildwin::LayOutAhead(const QSize& ASize) {
    // The docks stay out of it: a dock column keeps the heights of its first layout, and which
    // docks show then depends on the page that the file opens on.
    QList<QDockWidget*> shown;
    for (QDockWidget* d : FFrame->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (!d->isHidden()) {
            shown.append(d);
            d->hide();
        }
    TBaseChildwin::LayOutAhead(ASize);
    for (QDockWidget* d : shown)
        d->show();
}

void TProjectChildwin::LayOutShown() {
    if (!isVisible())
        return;
    // The frame's first layout pass, then the dock widths that wait for it, then the rest.
    app::RunPendingLayouts();
    DockLayout->ApplyPendingShow();
    TBaseChildwin::LayOutShown();
}

void TProjectChildwin::ReportListMade(QTreeWidget* AList) { AList->viewport()->installEventFilter(this); }

void TProjectChildwin::HideOnEscape(QWidget* w) {
    if (w)
        FEscapeHidden.emplace_back(w);
}

void TProjectChildwin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // The program's one find-and-replace and resource-source windows, whichever window
        // they serve, then the windows this one registered (import, quick group price).
        app::HideFindAndReplaceDlg();
        tools::editing::HideBasicItemProSourceDlg();
        for (const QPointer<QWidget>& w : FEscapeHidden)
            if (w)
                w->hide();
    }
    TBaseChildwin::keyPressEvent(e);
}

bool TProjectChildwin::eventFilter(QObject* watched, QEvent* e) {
    // Filters sit on the viewports only: a wheel the view takes stops there, so each turn is
    // forwarded once, and one over the preview itself is never sent again.
    if (e->type() == QEvent::Wheel && ReportPanel &&
        (watched == lstBudgetNode->viewport() || watched == tvStructTree->viewport() ||
         (ReportPanel->MadeList() && watched == ReportPanel->MadeList()->viewport())))
        ReportPanel->ForwardWheel(*static_cast<QWheelEvent*>(e));
    if (watched == lstBudgetNode->viewport() && e->type() == QEvent::Wheel) {
        // One line per notch of the wheel.
        const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
        if (notches != 0) {
            QScrollBar* bar = lstBudgetNode->verticalScrollBar();
            bar->setValue(bar->value() - notches * bar->singleStep());
            return true;
        }
    }
    if (watched == lstBudgetNode && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        EnterPressed = key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (watched == lblStatusFileStatus && e->type() == QEvent::MouseButtonRelease) {
        imgStatusFileStautsClick();
        return true;
    } else if (watched == lblStatusTemplate && e->type() == QEvent::MouseButtonRelease) {
        actOther_ChangeTemplateNameExecute();
        return true;
    } else if (watched == lblStatusFontSize && e->type() == QEvent::MouseButtonRelease) {
        imgStatusFontSizeClick();
        return true;
    }
    return TBaseChildwin::eventFilter(watched, e);
}

}  // namespace qv::project_window
