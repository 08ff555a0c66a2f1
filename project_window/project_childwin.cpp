#include "project_window/project_childwin.h"
#include "project_window/row_kind.h"
#include "project_window/grid_columns.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/summary/summary_page_tools.h"
#include "project_window/resources/summary/summary_totals.h"
#include "project_window/reports/report_panel.h"

#include "project_window/exports/grid_excel_export.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/details/detail_pages.h"
#include "project_window/fees/fee_page.h"
#include "project_window/info/file_info_page.h"
#include "project_window/fees/fee_scheme_dock.h"

#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "app/system/budget_error.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/frame/main_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "documents/parser/code_parser.h"
#include "documents/records/file_rule.h"
#include "documents/records/fee.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/storage/budget_clipboard.h"
#include "model/structure/budget_column.h"
#include "model/structure/joint_class.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/un_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"
#include "project_window/bills/bill_grid_tools.h"
#include "project_window/bills/cell_editing.h"
#include "project_window/events/document_events.h"
#include "project_window/bills/column_sets.h"
#include "project_window/bills/row_commands.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/calc/cale_option_dlg.h"
#include "model/nodes/ration_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/dock_layout.h"
#include "project_window/library_dock.h"
#include "project_window/node_leaving.h"
#include "project_window/window_rules.h"
#include "project_window/structure/struct_tree_delegate.h"
#include "project_window/structure/struct_tree_fill.h"
#include "project_window/resources/tender/response_material_launcher.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "cloud/coop_project_requests.h"
#include "tools/editing/resources/basic_item_source_dlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QWheelEvent>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

namespace {


constexpr int kNodeRole = kStructNodeRole;

TStructNode* structOf(QTreeWidgetItem* item) {
    TObjectNode* n = TreeItemNode(item);
    return n && n->NodeType == model::ntStruct ? static_cast<TStructNode*>(n) : nullptr;
}

bool inGuiThread(const QObject* o) { return QThread::currentThread() == o->thread(); }

// Ends an open cell editor: losing the focus commits it as the user's leaving the cell would.
void closeCellEditor(QWidget* grid) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && grid->isAncestorOf(focus) && focus->objectName() == QStringLiteral("InplaceEditor"))
        grid->setFocus();
}

}  // namespace

TProjectChildwin::TProjectChildwin(QWidget* parent) : TBaseChildwin(parent) {
    DocumentKind = 1;
    setObjectName(QStringLiteral("ProjectChildwin"));
    setWindowTitle(QStringLiteral("工程项目"));
    buildLayout();
    buildActions();
    buildSidePageActions();
    // A structure change of another window's cloud project is no change of this one.
    app::CloudStructureChanged() = false;
    FBillTools = std::make_unique<TBillGridTools>(*this);
    FBillTools->FeeTrackStatusText = [this] { return ProFile() ? FeeTrackStatusText(ProFile()->FeeTrack.get()) : QString(); };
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
    rememberRow();
    // The grid must not ask a source whose nodes are about to go.
    lstBudgetNode->SetSource(nullptr);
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
    tvStructTree = new QTreeWidget(structPanel);
    tvStructTree->setObjectName(QStringLiteral("tvStructTree"));
    tvStructTree->setHeaderHidden(true);
    tvStructTree->setColumnCount(1);
    // Totals and cloud marks are painted at the item's right edge, the caption never scrolls
    // them away.
    tvStructTree->header()->setStretchLastSection(true);
    tvStructTree->setItemDelegate(new TStructTreeDelegate(
        [this](const QModelIndex& at) { return describeStructItem(at); }, tvStructTree));
    tvStructTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    structLayout->addWidget(tvStructTree);
    pnlNrvyunInfo = new QWidget(structPanel);
    pnlNrvyunInfo->setObjectName(QStringLiteral("pnlNrvyunInfo"));
    auto* cloudLayout = new QHBoxLayout(pnlNrvyunInfo);
    cloudLayout->setContentsMargins(4, 2, 4, 2);
    cloudLayout->addWidget(new QLabel(QStringLiteral("工程版本:"), pnlNrvyunInfo));
    lblFileVer = new QLabel(pnlNrvyunInfo);
    lblFileVer->setObjectName(QStringLiteral("lblFileVer"));
    cloudLayout->addWidget(lblFileVer);
    cloudLayout->addSpacing(12);
    cloudLayout->addWidget(new QLabel(QStringLiteral("批注条数:"), pnlNrvyunInfo));
    lblCommentsCount = new QLabel(QStringLiteral("0"), pnlNrvyunInfo);
    lblCommentsCount->setObjectName(QStringLiteral("lblCommentsCount"));
    cloudLayout->addWidget(lblCommentsCount);
    cloudLayout->addStretch(1);
    pnlNrvyunInfo->hide();
    structLayout->addWidget(pnlNrvyunInfo);
    // A slow reply never stacks a second refresh: the timer waits while one runs.
    tmrRefreshNrvyunInfo = new QTimer(this);
    tmrRefreshNrvyunInfo->setObjectName(QStringLiteral("tmrRefreshNrvyunInfo"));
    tmrRefreshNrvyunInfo->setInterval(120000);
    connect(tmrRefreshNrvyunInfo, &QTimer::timeout, this, [this] {
        tmrRefreshNrvyunInfo->stop();
        RefreshCloudInfo();
        tmrRefreshNrvyunInfo->start();
    });
    tbxdckblpnlProStruct->setWidget(structPanel);
    FFrame->addDockWidget(Qt::LeftDockWidgetArea, tbxdckblpnlProStruct);

    tbxdckblpnl2 = new QDockWidget(QStringLiteral("分部索引"), FFrame);
    tbxdckblpnl2->setObjectName(QStringLiteral("tbxdckblpnl2"));
    lstReference = new QTreeWidget(tbxdckblpnl2);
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
            BasicListPage = new TBasicListPage(this, nbBudgetPage);
            page = BasicListPage;
        } else if (name == QStringLiteral("Fee")) {
            page = pgFee = new fees::TFeePage(this, nbBudgetPage);
        } else if (name == QStringLiteral("FileInfo")) {
            page = pgFileInfo = new info::TFileInfoPage(this, nbBudgetPage);
        } else if (name == QStringLiteral("CostTableList")) {
            page = pgCostTable = new cost_tables::TCostTablePage(this, nbBudgetPage);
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
        FNotebookPages.insert(name, nbBudgetPage->addWidget(page));
    }
    FFrame->setCentralWidget(central);
    DockLayout = new TDockLayout(FFrame, tbxdckblpnlProStruct, LibraryDock->tbxdckblpnlDB,
                                 ReportPanel->tbxdckblpnlReportList);
    pnlFeeList = new fees::TFeeSchemeDock(this, FFrame);
    pgFee->tbFee->addAction(pnlFeeList->ToggleAction());

    statProject = new QStatusBar(this);
    statProject->setObjectName(QStringLiteral("statProject"));
    statProject->setSizeGripEnabled(false);
    lblStatusLamp = new QLabel(statProject);
    lblStatusLamp->setObjectName(QStringLiteral("imgStatusFeeButton"));
    lblStatusLamp->setMinimumWidth(75);
    lblStatusText = new QLabel(statProject);
    lblStatusText->setObjectName(QStringLiteral("lblStatusText"));
    lblStatusTemplate = new QLabel(statProject);
    lblStatusTemplate->setObjectName(QStringLiteral("imgtemplate"));
    lblStatusTemplate->setFixedWidth(300);
    lblStatusFileStatus = new QLabel(statProject);
    lblStatusFileStatus->setObjectName(QStringLiteral("imgStatusFileStauts"));
    lblStatusFileStatus->setFixedWidth(90);
    lblStatusFileStatus->setAlignment(Qt::AlignCenter);
    lblStatusFontSize = new QLabel(statProject);
    lblStatusFontSize->setObjectName(QStringLiteral("imgStatusFontSize"));
    lblStatusFontSize->setFixedWidth(50);
    lblStatusFontSize->setAlignment(Qt::AlignCenter);
    statProject->addWidget(lblStatusLamp);
    statProject->addWidget(lblStatusText, 1);
    statProject->addPermanentWidget(lblStatusTemplate);
    statProject->addPermanentWidget(lblStatusFileStatus);
    statProject->addPermanentWidget(lblStatusFontSize);
    lblStatusFileStatus->installEventFilter(this);
    lblStatusTemplate->installEventFilter(this);
    ClientLayout()->addWidget(statProject);

    lstBudgetNode->SetSource(&FSource);
    FSource.OnNeedFlush = [this] { QTimer::singleShot(0, this, [this] { FSource.Flush(); }); };
    lstBudgetNode->OnEditing = [this](app::TBudgetTreeList*, app::TTreeListRow row, int col, bool& allow) {
        lstBudgetNodeEditing(row, col, allow);
    };
    lstBudgetNode->OnEdited = [this](app::TBudgetTreeList*, app::TTreeListRow row, int col) {
        lstBudgetNodeEdited(row, col);
    };
    lstBudgetNode->installEventFilter(this);
    lstBudgetNode->viewport()->installEventFilter(this);
    InstallResponseMaterialDoubleClick(*this);
    connect(lstBudgetNode, &app::TBudgetTreeList::ButtonClick, this, [this](app::TTreeListRow, int col) {
        if (col == 11)
            BudgetExpressionButtonClick();
    });
    connect(lstBudgetNode->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& at) {
                if (updating || FCalcThread || (FBillTools && FBillTools->Dragging))
                    return;
                TObjectNode* n = TBudgetNodeSource::NodeOf(lstBudgetNode->NodeOf(at));
                showRowPanels(n);
                // The user moving to a row finds its cell open for typing (not on a locked
                // bill, not in a read-only document).
                documents::TProjectFile* f = ProFile();
                if (n && lstBudgetNode->hasFocus() && !IsReadOnly() &&
                    !(RowKind(n) == model::saBill && f && f->FileCalcOption->LockBill))
                    QTimer::singleShot(0, this, [this, id = n->ID, sheet = ActiveSheetNode()] {
                        if (updating || !sheet || sheet != ActiveSheetNode() || !lstBudgetNode->hasFocus())
                            return;
                        TObjectNode* focused = FocusedNode();
                        const QModelIndex at = lstBudgetNode->currentIndex();
                        app::TBudgetTreeListColumn* c = lstBudgetNode->Column(at.column());
                        if (!focused || focused->ID != id || !at.isValid() || !c || c->ReadOnly() ||
                            c->Kind() == app::TColumnKind::Check)
                            return;
                        bool allow = false;
                        lstBudgetNodeEditing(lstBudgetNode->FocusedNode(), c->AbsoluteIndex, allow);
                        if (allow)
                            lstBudgetNode->edit(at);
                    });
            });
    connect(lstBudgetNode, &QTreeView::expanded, this, [this](const QModelIndex& at) {
        if (!updating)
            if (TObjectNode* n = TBudgetNodeSource::NodeOf(lstBudgetNode->NodeOf(at)))
                n->Expanded = true;
    });
    connect(lstBudgetNode, &QTreeView::collapsed, this, [this](const QModelIndex& at) {
        if (!updating)
            if (TObjectNode* n = TBudgetNodeSource::NodeOf(lstBudgetNode->NodeOf(at)))
                n->Expanded = false;
    });
    connect(tvStructTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
                if (updating || !item)
                    return;
                TStructNode* n = structOf(item);
                const bool cloud = Document() && Document()->Version().IsCloudProject;
                const bool root = n && n->Attrib == model::saRoot;
                // A true answer stays for the window's life; a false one is asked again.
                if (cloud && root && !FUserOwnsAny)
                    if (const app::TUserClass* user = app::UserClass(); user && ProFile())
                        FUserOwnsAny = UserOwnsAnyStructNode(ProFile()->StructRoot(), user->JointLoginName);
                if (!CanSelectStructNode(n, HasAdminAccount, cloud, n ? n->GetJointClass() : nullptr,
                                         root, FUserOwnsAny)) {
                    const model::TFlagGuard guard(updating, true);
                    tvStructTree->setCurrentItem(previous);
                    return;
                }
                SelectStructNode(n);
            });
    connect(tvStructTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!updating)
            if (TStructNode* n = structOf(item))
                n->Expanded = true;
    });
    connect(tvStructTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!updating)
            if (TStructNode* n = structOf(item))
                n->Expanded = false;
    });
    connect(sptbxtbstBudgetPage, &QTabBar::currentChanged, this, [this](int tab) {
        if (!updating && SelectedStructNode())
            SwitchPageByTab(SelectedStructNode(), tab);
    });
    connect(tsSheetPage, &QTabBar::currentChanged, this, [this](int tab) {
        if (updating || tab < 0)
            return;
        auto* sheet = static_cast<TSheetNode*>(tsSheetPage->tabData(tab).value<void*>());
        if (!sheet)
            return;
        rememberRow();
        LoadSheetNodeToTreeList(sheet);
        FillDivisionIndex();
        if (TStructNode* n = SelectedStructNode())
            if (model::TBudgetTabSetItem* item = n->TabSets.GetCurrentItem(); item && item->Kind == 4)
                item->SubIndex = tab;
        const model::TFlagGuard guard(updating, true);
        selectLibraryBoxEntry();
    });
    connect(tbxdckblpnlProStruct, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (updating || !ProFile())
            return;
        ProFile()->ShowProjectStructure = shown;
        if (QWidget* main = app::MainWindow())
            messages::SendMessage(main, 1230, 1);
    });
}

void TProjectChildwin::buildActions() {
    actlst1 = new app::TActionList(this);
    actlst1->setObjectName(QStringLiteral("actlst1"));
    const QString structure = QStringLiteral("1、项目结构");
    const QString rows = QStringLiteral("3、工程量项目");
    const QString sheets = QStringLiteral("--工程量项目页面");
    struct TEntry {
        const char* name;
        const char* caption;
        const QString* category;
        QKeySequence key;
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    auto editable = [this] { return !IsReadOnly(); };
    auto node = [this] { return SelectedStructNode() != nullptr; };
    auto notCloud = [this] { return !(Document() && Document()->Version().IsCloudProject); };
    const std::vector<TEntry> entries = {
        {"actStructTree_Rename", "重命名", &structure, {}, [this] { actStructTree_RenameExecute(); },
         [=] { return node() && editable(); }},
        {"actStructTree_CopyPaste", "复制并粘贴", &structure, {}, [this] { actStructTree_CopyPasteExecute(); },
         [=, this] {
             TStructNode* n = SelectedStructNode();
             return n && (n->Attrib == model::saUnit || n->Attrib == model::saPro) && editable() && notCloud();
         }},
        {"actStructTree_Save", "保存...", &structure, {}, [this] { actStructTree_SaveExecute(); }, node},
        {"actStructTree_Open", "打开...", &structure, {}, [this] { actStructTree_OpenExecute(); },
         [=] { return node() && editable() && notCloud(); }},
        {"actStructTree_ShowTemplateNode", "显示专业模板", &structure, {},
         [this] { actStructTree_ShowTemplateNodeExecute(); }, [this] { return HasAdminAccount; }},
        {"actStructTree_Manage", "项目结构设置", &structure, {}, [this] { actStructTree_ManageExecute(); },
         [] { return ProjectDialogs().Available(TProjectDialog::StructureSettings); }},
        {"actBudget_AddNode", "添加行", &rows, {}, [this] { actBudget_AddNodeExecute(); },
         [=, this] { return editable() && ActiveSheetNode(); }},
        {"actBudget_AddPart", "添加分部行", &rows, {}, [this] { actBudget_AddPartExecute(); },
         [=, this] { return editable() && divisionAllowed(false); }},
        {"actBudget_InsertPart", "插入分部", &rows, {}, [this] { actBudget_InsertPartExecute(); },
         [=, this] { return editable() && divisionAllowed(true); }},
        {"actBudget_InsNode", "插入行", &rows, QKeySequence(Qt::Key_Insert), [this] { actBudget_InsNodeExecute(); },
         [=, this] { return editable() && FocusedNode(); }},
        {"actBudget_AddSubNode", "插入子行", &rows, {}, [this] { actBudget_AddSubNodeExecute(); },
         [=, this] {
             const int k = RowKind(FocusedNode());
             return editable() && (k == model::saPart || k == model::saBill);
         }},
        {"actBudget_DelNode", "删除行", &rows, QKeySequence(Qt::CTRL | Qt::Key_Delete),
         [this] { actBudget_DelNodeExecute(); },
         [=, this] {
             TObjectNode* n = FocusedNode();
             if (!editable() || !n)
                 return false;
             return !(RowKind(n) == model::saBill && ProFile() && ProFile()->FileCalcOption->LockBill);
         }},
        {"actBudget_Undo", "撤消", &rows, QKeySequence::Undo, [this] { actBudget_UndoExecute(); },
         [this] { return ActiveSheetNode() && ActiveSheetNode()->CanUndo() && !IsReadOnly(); }},
        {"actBudget_Redo", "重做", &rows, QKeySequence::Redo, [this] { actBudget_RedoExecute(); },
         [this] { return ActiveSheetNode() && ActiveSheetNode()->CanRedo() && !IsReadOnly(); }},
        {"actBudget_Copy", "行复制", &rows, QKeySequence::Copy, [this] { actBudget_CopyExecute(); },
         [] { return true; }},
        {"actBudget_Paste", "行粘贴", &rows, QKeySequence::Paste, [this] { actBudget_PasteExecute(); },
         [=, this] {
             return editable() && ActiveSheetNode() && ProFile() && ProFile()->Clipboard()->HasFormat();
         }},
        {"actSheet_Add", "增加页面", &sheets, {}, [this] { actSheet_AddExecute(); },
         [=] { return editable() && node(); }},
        {"actSheet_Reman", "重命名...", &sheets, {}, [this] { actSheet_RemanExecute(); },
         [=, this] { return editable() && node() && ActiveSheetNode(); }},
        {"actSheet_Ins", "插入页面", &sheets, {}, [this] { actSheet_InsExecute(); },
         [=, this] { return editable() && node() && ActiveSheetNode(); }},
        {"actSheet_MoveLeft", "向左移", &sheets, {}, [this] { actSheet_MoveExecute(-1); },
         [=, this] { return editable() && node() && ActiveSheetNode() && tsSheetPage->currentIndex() > 0; }},
        {"actSheet_MoveRight", "向右移", &sheets, {}, [this] { actSheet_MoveExecute(1); },
         [=, this] {
             return editable() && node() && ActiveSheetNode() &&
                    tsSheetPage->currentIndex() < tsSheetPage->count() - 1;
         }},
        // The find-and-replace window is not built yet: its action stays disabled.
        {"actBudget_FindandReplace", "查找替换", &rows, QKeySequence(Qt::CTRL | Qt::Key_F), [] {},
         [] { return false; }},
        {"actBudget_ExporttoExcel", "导出Excel", &rows, {}, [this] { actBudget_ExporttoExcelExecute(); },
         [] { return true; }},
        {"actBudget_FastPrice", "清单快速组价", &rows, {}, [this] { actBudget_FastPriceExecute(); },
         [=, this] { return editable() && FocusedNode(); }},
        {"actBudget_Column", "列开关...", &rows, {}, [] {},
         [=] { return node() && ProjectDialogs().Available(TProjectDialog::ColumnSwitch); }},
        {"actSheet_Del", "删除页面", &sheets, {}, [this] { actSheet_DelExecute(); },
         [=, this] { return editable() && node() && ActiveSheetNode() && tsSheetPage->count() >= 2; }},
        // The editing tools of the bill grid.
        {"actBudget_BlockExchange", "块系数调整", &rows, {}, [this] { actBudget_BlockExchangeExecute(); },
         [=, this] { return editable() && FocusedNode(); }},
        // Saving into the user's own libraries stays open while read-only.
        {"actBudget_SaveDeNode", "另存到企业定额", &rows, {}, [this] { actBudget_SaveDeNodeExecute(); },
         [this] { return FocusedNode() != nullptr; }},
        {"actBudget_EditZcsbPrice", "修改主材价格", &rows, {}, [this] { actBudget_EditZcsbPriceExecute(); },
         [=, this] { return editable() && SelectedStructNode() && ActiveSheetNode(); }},
    };
    ReportPanel->RegisterActions(actlst1);
    for (const TEntry& e : entries) {
        QAction* a = actlst1->Add(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), *e.category, e.key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        actlst1->SetExecute(a->objectName(), [run = e.run](QAction*) { run(); });
        actlst1->SetUpdate(a->objectName(), [this, enabled = e.enabled](QAction* act) {
            // While the calculation thread owns the document its actions are left alone.
            if (!FCalcThread)
                act->setEnabled(Document() && enabled());
        });
    }
    if (QAction* a = actlst1->Action(QStringLiteral("actStructTree_ShowTemplateNode"))) {
        a->setCheckable(true);
        actlst1->SetUpdate(a->objectName(), [this](QAction* act) { act->setVisible(HasAdminAccount); });
    }
    for (const char* name : {"actStructTree_Rename", "actStructTree_CopyPaste", "actStructTree_Save",
                             "actStructTree_Open"})
        tbStruct->addAction(actlst1->Action(QString::fromLatin1(name)));
    tbStruct->addAction(actlst1->Action(QStringLiteral("actStructTree_Manage")));
    for (const char* name : {"actBudget_AddNode", "actBudget_AddPart", "actBudget_InsNode",
                             "actBudget_DelNode", "actBudget_Undo", "actBudget_Redo", "actBudget_Copy",
                             "actBudget_Paste", "actSheet_Add", "actBudget_FastPrice"})
        tbBudget->addAction(actlst1->Action(QString::fromLatin1(name)));
    tbBudget->addSeparator();
    for (const char* name : {"actBudget_BlockExchange", "actBudget_EditZcsbPrice", "actBudget_SaveDeNode"})
        tbBudget->addAction(actlst1->Action(QString::fromLatin1(name)));
    actlst1->SetHint(actlst1->Action(QStringLiteral("actBudget_EditZcsbPrice")), QStringLiteral("批量修改主材价格"));
    tbBudget->addSeparator();
    tbBudget->addWidget(new QLabel(QStringLiteral("定额库:"), tbBudget));
    tbxcmbxtmDefShutChar = new QComboBox(tbBudget);
    tbxcmbxtmDefShutChar->setObjectName(QStringLiteral("tbxcmbxtmDefShutChar"));
    tbxcmbxtmDefShutChar->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tbBudget->addWidget(tbxcmbxtmDefShutChar);
    connect(tbxcmbxtmDefShutChar, &QComboBox::currentIndexChanged, this,
            [this](int at) { tbxcmbxtmDefShutCharChange(at); });
    actlst1->SetAutoUpdate(true);
}

void TProjectChildwin::updateActions() { actlst1->UpdateActions(); }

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
    if (documents::TProjectFile* file = ProFile()) {
        // A stored resource set of the current version with fewer columns takes the defaults.
        model::TBudgetColumn& basic = *file->SummaryColumns;
        if (basic.ColumnVersion >= kBasicColumnVersion && basic.GetColumnCount() < kBasicColumnCount)
            basic.ColumnVersion = 0;
        UpgradeBasicColumnSet(basic);
    }
}

void TProjectChildwin::InitAfterCreate() {
    if (!Document())
        AttachFile(app::ChildDocumentFactory() ? app::ChildDocumentFactory()(1)
                                               : app::CreateFileDocument(1));
    // The column sets were upgraded when the document was bound; the resource set needs the
    // document, which exists only now.
    if (documents::TProjectFile* file = ProFile())
        UpgradeBasicColumnSet(*file->SummaryColumns);
    wireDocument();
    ReportPanel->BindEngine();
    if (documents::TProjectFile* file = ProFile())
        file->OnReportStreamToVersion = [this](documents::TReportItem* AItem, int AVersion, QIODevice* AStream) {
            ReportPanel->ProFileReportStreamToVersion(AItem, AVersion, AStream);
        };
    TBaseChildwin::InitAfterCreate();
    const model::TFlagGuard guard(updating, true);
    FUserOwnsAny = false;
    LoadProjectView();
    BindLibraryFrames();
}

void TProjectChildwin::AfterFileLoaded() {
    TBaseChildwin::AfterFileLoaded();
    BindLibraryFrames();
    // Outdated stored sets come up to the current layout with the loaded file.
    UpgradeBillColumns();
    LoadProjectView();
    RefreshCloudInfo();
    actJoint_BudgetCommentsExecute();
    documents::TProjectFile* f = ProFile();
    const app::TUserClass* user = app::UserClass();
    const model::TJointClass* root = f ? f->StructRoot()->GetJointClass() : nullptr;
    if (user && user->IsJointLoggedIn() && f->Version->IsCloudProject && root && root->NodeGUID.size() == 36)
        tmrRefreshNrvyunInfo->start();
    else
        tmrRefreshNrvyunInfo->stop();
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
    if (ro)
        closeCellEditor(lstBudgetNode);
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

// ---- document events ---------------------------------------------------------------------------

void TProjectChildwin::queue(std::function<void()> AReaction) {
    FQueued.push_back(std::move(AReaction));
    if (!FQueuePosted) {
        FQueuePosted = true;
        QTimer::singleShot(0, this, [this] { ProcessQueued(); });
    }
}

void TProjectChildwin::hideWaitWhenDocumentIdle() {
    if (!FWaitShown)
        return;
    // The wait window's titles serve the event loop while the document is still at work:
    // it stays until the document is done (its after-load or after-save hides it) or has
    // given up.
    if (const documents::TProjectFile* f = ProFile(); f && (f->Loading || f->Saving)) {
        QTimer::singleShot(0, this, [this] { hideWaitWhenDocumentIdle(); });
        return;
    }
    FWaitShown = false;
    app::HideWaitForm();
}

void TProjectChildwin::ProcessQueued() {
    FQueuePosted = false;
    std::vector<std::function<void()>> run;
    run.swap(FQueued);
    for (auto& r : run)
        r();
    FSource.Flush();
}

void TProjectChildwin::addTrailingBlank(TObjectNode* n) {
    documents::TProjectFile* file = ProFile();
    const int kind = RowKind(n);
    // An undo or redo puts back the node as it was: a blank row it never had would be a row
    // more than before.
    if (!file || FBulk || FReplaying || file->Pasteing || (kind != model::saPart && kind != model::saBill))
        return;
    TObjectNode* last = nullptr;
    for (int i = n->NodeCount() - 1; i >= 0 && !last; --i)
        if (!n->Nodes(i)->IsAnalysis())
            last = n->Nodes(i);
    if (last && RowKind(last) == model::saBlank)
        return;
    const model::TFlagGuard noUndo(file->Undoing, true);
    std::unique_ptr<TObjectNode> blank = model::CreateObjectNode(model::ntObject);
    blank->Attrib = model::saBlank;
    n->AddNode(std::move(blank));
}

void TProjectChildwin::wireDocument() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    FNodeLeaving->Attach(f);
    TProjectDocumentEvents& e = *FDocumentEvents;
    e.HasAdminRights = [this] { return HasAdminAccount; };
    e.SelectedStructNode = [this] { return SelectedStructNode(); };
    e.ReleaseViews = [this] {
        const model::TFlagGuard guard(updating, true);
        FSource.SetSheet(nullptr);
        while (tsSheetPage->count() > 0)
            tsSheetPage->removeTab(0);
        lstReference->clear();
    };
    e.ShowStructNode = [this](TObjectNode* n) { LoadStructNode(static_cast<TStructNode*>(n)); };
    e.FreshResourceView = [this] { FillBasicList(SelectedStructNode()); };
    if (const app::TClientSystem* system = app::ClientSystem())
        e.CalcLogPath = system->GetProgramDir() + QStringLiteral("/calc.log");
    e.Bind(*f);
    // Every handler runs on the GUI thread; during a background calculation events are only
    // recorded, and the window refills from the model when it ends.
    auto arrived = [this](TObjectNode* n) {
        if (!inGuiThread(this) || !n)
            return;
        if (!n->IsAnalysis()) {
            addTrailingBlank(n);
            InheritLocalCost(n);
        }
        FSource.NodeArrived(n);
        FSource.MarkChanged(n);
        if (FSource.IsShown(n))
            queue([this] { RefreshSerialNumbers(); });
        documents::TProjectFile* file = ProFile();
        // The conversion window and the template calculation open after the model call.
        if (FSource.IsShown(n) && !FBulk && file && !file->Pasteing && !file->Undoing) {
            if (n->ExData && n->ExData->ItemCount() > 0 && file->FileCalcOption->ShowExchangeDlg)
                queue([this, id = n->ID, sheet = ActiveSheetNode()] {
                    if (sheet && sheet == ActiveSheetNode())
                        ShowExchangeWindow(sheet->GetObjectByID(id));
                });
            if (n->UnData && n->UnData->GetItemCount() > 0 && file->FileCalcOption->UnData)
                queue([this, id = n->ID, sheet = ActiveSheetNode()] {
                    if (sheet && sheet == ActiveSheetNode())
                        RunTemplateCalculation(sheet->GetObjectByID(id));
                });
        }
        if (FSource.IsShown(n) && !FBulk)
            queue([this, id = n->ID, sheet = ActiveSheetNode()] {
                if (sheet != ActiveSheetNode() || !sheet)
                    return;
                if (TObjectNode* added = sheet->GetObjectByID(id))
                    FocusNode(added);
            });
    };
    f->OnAfterAddNode = arrived;
    f->OnAfterInsertNode = [this, arrived](TObjectNode*, TObjectNode* n) {
        arrived(n);
        if (n && inGuiThread(this) && FSource.IsShown(n))
            queue([this, id = n->ID, sheet = ActiveSheetNode()] {
                if (sheet && sheet == ActiveSheetNode())
                    FBillTools->NumberInsertedRow(sheet->GetObjectByID(id));
            });
        documents::TProjectFile* file = ProFile();
        // A bill with several units asks which one, once the model call has returned.
        if (n && RowKind(n) == model::saBill && !FBulk && file && !file->Pasteing &&
            n->View->GetUnits().contains(u'/'))
            queue([this, id = n->ID, sheet = ActiveSheetNode()] {
                if (sheet && sheet == ActiveSheetNode())
                    if (TObjectNode* bill = sheet->GetObjectByID(id))
                        if (ProjectDialogs().UnitChoice(bill))
                            SetModified(true);
            });
        // The bill guidance opens after an inserted bill when the options ask for it.
        if (n && RowKind(n) == model::saBill && !FBulk && file && !file->Pasteing &&
            file->FileCalcOption->BillZyDlg)
            queue([this, id = n->ID, sheet = ActiveSheetNode()] {
                if (sheet && sheet == ActiveSheetNode())
                    if (TObjectNode* bill = sheet->GetObjectByID(id))
                        if (ProjectDialogs().BillGuidance(bill, 1))
                            SetModified(true);
            });
    };
    f->OnBeforeDeleteNode = [this](TObjectNode* n, bool& allow) {
        if (!inGuiThread(this))
            return;
        // The row and what the panels show of it go when the document frees the node (a
        // vetoed deletion keeps them): see nodeLeaving.
        FBillTools->BeforeDeleteNode(n, allow);
    };
    f->OnAfterDeleteNode = [this](TObjectNode* parent) {
        if (!inGuiThread(this))
            return;
        FSource.MarkChanged(parent);
        if (FSource.IsShown(parent) || parent == ActiveSheetNode())
            queue([this] { RefreshSerialNumbers(); });
    };
    f->OnBeforeReplaceNode = [this](TObjectNode* old, TObjectNode* replacement) {
        if (!inGuiThread(this))
            return;
        convertReplacementUnits(old, replacement);
    };
    f->OnAfterReplaceNode = [this](TObjectNode* n) {
        if (!inGuiThread(this) || !n)
            return;
        if (RowKind(n) == model::saSheet) {
            if (n == ActiveSheetNode())
                LoadSheetNodeToTreeList(ActiveSheetNode());
            return;
        }
        // A row typed into a bill or a division gets its input row and its serial number at once.
        if (!n->IsAnalysis())
            addTrailingBlank(n);
        FSource.NodeArrived(n);
        FSource.MarkChanged(n);
        if (FSource.IsShown(n))
            queue([this] { RefreshSerialNumbers(); });
    };
    f->OnAfterEditedNode = [this](TObjectNode* n) {
        if (!inGuiThread(this) || !n)
            return;
        FSource.MarkChanged(n);
        if (n->NodeType == model::ntStruct)
            if (QTreeWidgetItem* item = StructItemOf(n))
                SetStructTreeNode(item, n);
    };
    f->OnAfterUndo = [this](TObjectNode*, TObjectNode*, int) {
        if (!inGuiThread(this))
            return;
        FSource.Reset();
        restoreExpansion();
    };
    wireSidePages(f);
    f->OnAfterCalcNode = [this](TObjectNode*) {
        if (inGuiThread(this) && !FCalcThread)
            FSource.MarkAllChanged();
    };
    f->OnBasicItemChanged = [this](model::TBasicItem* item, int action) {
        if (BasicListPage && inGuiThread(this) && !FCalcThread)
            BasicListPage->SummaryTools->BasicItemChanged(item, action);
    };
    f->OnRefreshNodeCell = [this](TObjectNode* n, int) {
        if (inGuiThread(this))
            FSource.MarkChanged(n);
    };
    f->OnAfterCalc = [this](void*, bool) {
        if (inGuiThread(this) && !FCalcThread)
            QTimer::singleShot(0, this, [this] {
                tvStructTree->viewport()->update();
                FBillTools->RefreshFooter();
                RefreshStatusBar();
            });
    };
    // Loading and saving show the wait window with the document's captions (not for the
    // automatic backup); it goes when the document is done, and at the latest when control
    // returns to the event loop once the document is neither loading nor saving, so no road
    // of the document can leave it up. Each caption only retitles it: showing it again for
    // every page would enable and disable every window and repaint them all.
    auto done = [this] {
        if (FWaitShown && inGuiThread(this)) {
            FWaitShown = false;
            app::HideWaitForm();
        }
    };
    auto show = [this](const QString& caption) {
        if (!inGuiThread(this))
            return;
        if (FWaitShown) {
            app::SetWaitFormTitle(caption);
            return;
        }
        FWaitShown = true;
        app::ShowWaitForm(caption, 0);
        QTimer::singleShot(0, this, [this] { hideWaitWhenDocumentIdle(); });
    };
    f->OnLoadfileing = [show](void*, const QString& caption) { show(caption); };
    f->OnSavefileing = [show](void*, const QString& caption, bool automatic) {
        if (!automatic)
            show(caption);
    };
    f->OnAfterLoad = [done](void*, const QString&, bool) { done(); };
    f->OnAfterSave = [done](void*, bool) { done(); };
    // Answered on the calling thread from a copy of the settings, never from a widget.
    const QStringList unitDecimals = app::ClientSystem() ? app::ClientSystem()->FUnitDecimals : QStringList();
    f->OnGetBillAmountPos = [unitDecimals, f](TObjectNode* n, bool& allow, int& decimals) {
        int pos = decimals;
        allow = n && n->View &&
                BillAmountDecimals(RowKind(n), n->View->GetUnits(), n->View->UnitsRate,
                                   f->FileCalcOption->RationAmountPos, unitDecimals, pos);
        if (allow)
            decimals = pos;
    };
}

void TProjectChildwin::convertReplacementUnits(TObjectNode* old, TObjectNode* n) {
    const int kind = RowKind(n);
    if (!old || !n || kind < model::saBasic || kind > model::saSB || n->Origin == model::OtTender ||
        RowKind(old) < model::saBasic || RowKind(old) > model::saSB)
        return;
    const QString oldUnits = old->View->GetUnits(), newUnits = n->View->GetUnits();
    if (oldUnits == newUnits ||
        (old->IsAnalysis() && oldUnits.isEmpty() && old->Origin == model::OtTemp && n->Origin == model::OtTemp))
        return;
    std::vector<TUnitRate> rates;
    if (const app::TClientSystem* system = app::ClientSystem())
        for (const app::TUnitExchangeRate& r : system->FUnitExchangeRates)
            rates.push_back({r.unita, r.unitb, r.rate});
    double factor = 1;
    if (ReplacementFactor(oldUnits, newUnits, rates, factor)) {
        ApplyReplacementFactor(n, factor, ReplacingInResourceList);
        return;
    }
    if (!old->IsAnalysis() && oldUnits.isEmpty())
        return;
    // No rate: the factor is asked once the model call has returned; by then the replacement
    // flag is cleared, so its value now goes with the question. The new line has no id yet:
    // it is found after the call beside the old line (which stays as replaced or is gone).
    TObjectNode* parent = old->ParentNode();
    if (!parent)
        return;
    queue([this, names = QStringList{old->View->GetName(), oldUnits, n->View->GetName(), newUnits},
           parentId = parent->ID, oldId = old->ID, oldIndex = old->IndexInParent(), sheet = ActiveSheetNode(),
           replacing = ReplacingInResourceList] {
        double answer = 1;
        if (!sheet || sheet != ActiveSheetNode() ||
            !ProjectDialogs().FactorQuestion(names[0], names[1], names[2], names[3], answer))
            return;
        TObjectNode* holder = sheet->GetObjectByID(parentId);
        TObjectNode* at = holder ? holder->Nodes(oldIndex) : nullptr;
        TObjectNode* line = at && at->ID == oldId ? holder->Nodes(oldIndex + 1) : at;
        if (line && line->View->GetUnits() == names[3]) {
            ApplyReplacementFactor(line, answer, replacing);
            FSource.MarkChanged(line);
            SetModified(true);
        }
    });
}

// ---- structure tree ----------------------------------------------------------------------------

void TProjectChildwin::FillStructTree() {
    const model::TFlagGuard guard(updating, true);
    documents::TProjectFile* f = ProFile();
    if (!f) {
        tvStructTree->clear();
        return;
    }
    project_window::FillStructTree(tvStructTree, f->TemplateMode() && f->TemplateNodeRoot() ? f->TemplateNodeRoot()
                                                                                             : f->StructRoot());
}

TStructItemDraw TProjectChildwin::describeStructItem(const QModelIndex& at) const {
    TStructItemDraw d;
    TStructNode* n = structOf(tvStructTree->itemFromIndex(at));
    documents::TProjectFile* f = ProFile();
    if (!n || !f || FCalcThread)
        return d;
    d.HasNode = true;
    d.Facts.CloudProject = f->Version->IsCloudProject;
    d.Facts.Record = n->GetJointClass();
    d.Facts.HasComments =
        FCloudCommentsLoaded && NodeHasComments(FCloudComments.get(), CloudCommentKey(d.Facts.Record));
    d.Total = StructNodeTotalText(*n, f->FileRule->HideStructTotal, d.Facts.CloudProject);
    return d;
}

QTreeWidgetItem* TProjectChildwin::StructItemOf(const TObjectNode* n) const {
    for (QTreeWidgetItemIterator it(tvStructTree); *it; ++it)
        if (structOf(*it) == n)
            return *it;
    return nullptr;
}

TStructNode* TProjectChildwin::SelectedStructNode() const { return structOf(tvStructTree->currentItem()); }

bool TProjectChildwin::SelectTreeNodeByID(int AId) {
    if (TStructNode* n = SelectedStructNode(); n && n->ID == AId)
        return false;
    // Every item from the first: one above the view's top is found as well.
    for (QTreeWidgetItemIterator it(tvStructTree); *it; ++it)
        if (TStructNode* n = structOf(*it); n && n->ID == AId) {
            tvStructTree->setCurrentItem(*it);
            return true;
        }
    return false;
}

void TProjectChildwin::LoadProjectView() {
    loadProjectView();
    showFocusedRowPanels();
}

void TProjectChildwin::loadProjectView() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    const model::TFlagGuard guard(updating, true);
    DivisionIndexShown = true;
    FillStructTree();
    tbxdckblpnlProStruct->setVisible(f->ShowProjectStructure);
    // The node to open. A cloud project: the remembered node among those the user holds a
    // power on, else the first of those. A local one: the remembered node, or the first trade
    // project when none is remembered. Failing that, the first item.
    QTreeWidgetItem* chosen = nullptr;
    QTreeWidgetItem* fallback = nullptr;
    const bool cloud = f->Version->IsCloudProject;
    for (QTreeWidgetItemIterator it(tvStructTree); *it; ++it) {
        TStructNode* n = structOf(*it);
        if (!n)
            continue;
        if (cloud) {
            const model::TJointClass* record = n->GetJointClass();
            if (!record || !record->HasPower())
                continue;
            if (!fallback)
                fallback = *it;
        } else if (!fallback && f->CurrentStructNodeid == -1 && n->Attrib == model::saPro) {
            fallback = *it;
        }
        if (!chosen && n->ID == f->CurrentStructNodeid)
            chosen = *it;
    }
    if (!chosen)
        chosen = fallback;
    if (!chosen)
        chosen = tvStructTree->topLevelItem(0);
    if (chosen) {
        for (QTreeWidgetItem* p = chosen->parent(); p; p = p->parent())
            p->setExpanded(true);
        tvStructTree->setCurrentItem(chosen);
        if (TStructNode* n = structOf(chosen)) {
            SelectStructNode(n);
            if (QWidget* main = app::MainWindow())
                messages::SendMessage(main, 1230, 2);
        }
    }
    SetFileStatusMod(f->Version->StatusMod);
    RefreshStatusBar();
    RefreshLibraryBox();
    if (app::TClientSystem* system = app::ClientSystem())
        DockLayout->Restore(system->FStructViewWidth, system->FDataBaseViewWidth);
}

void TProjectChildwin::FinalizeWindow() {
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

void TProjectChildwin::SelectStructNode(TStructNode* n) {
    if (!n)
        return;
    if (documents::TProjectFile* f = ProFile())
        if (TStructNode* old = f->CurrentStructNode(); old && old != n)
            old->SetSelected(false);
    n->SetSelected(true);
    LoadStructNode(n);
    LibraryDock->SelectGroupForUnit(n->DataBaseIndexStr);
    {
        const model::TFlagGuard guard(updating, true);
        if (structOf(tvStructTree->currentItem()) != n)
            if (QTreeWidgetItem* item = StructItemOf(n)) {
                for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
                    p->setExpanded(true);
                tvStructTree->setCurrentItem(item);
            }
    }
    showFocusedRowPanels();
    if (pgcBudgetBottom)
        pgcBudgetBottom->ShowNodeProperties(n);
    if (QWidget* main = app::MainWindow())
        messages::SendMessage(main, 1230, 2);
}

void TProjectChildwin::LoadStructNode(TStructNode* n) {
    const model::TFlagGuard guard(updating, true);
    if (documents::TProjectFile* f = ProFile())
        n->LoadSheetByLazy(f->Version->readfilever, true);
    FillReportList(n);
    BuildBudgetColumns(n);
    FillDynamicFeeList(n);
    BuildPageTabs(n);
}

// ---- page tabs ---------------------------------------------------------------------------------

void TProjectChildwin::BuildPageTabs(TStructNode* n) {
    // A node stored before it had a tab group gets the one its tab bits describe.
    if (n->TabSets.GetItemCount() == 0)
        n->TabSets.BuildFromVisiblePage(n->VisiblePage, n->CurrentSheetIndex, n->FeeListIndex,
                                        n->HasIndexTable());
    const bool saved = updating;
    updating = true;
    const int active = sptbxtbstBudgetPage->currentIndex();
    const int remembered = active >= 0 ? sptbxtbstBudgetPage->tabData(active).toList().value(1).toInt() : 0;
    const std::vector<TPageTab> tabs = PageTabsOf(n->TabSets);
    bool same = sptbxtbstBudgetPage->count() == int(tabs.size());
    for (int i = 0; same && i < int(tabs.size()); ++i)
        same = sptbxtbstBudgetPage->tabText(i) == tabs[i].Caption;
    if (!same) {
        while (sptbxtbstBudgetPage->count() > 0)
            sptbxtbstBudgetPage->removeTab(0);
        for (const TPageTab& t : tabs) {
            const int at = sptbxtbstBudgetPage->addTab(t.Caption);
            sptbxtbstBudgetPage->setTabData(at, QVariantList{t.Tag, t.GroupIndex});
        }
    } else {
        for (int i = 0; i < int(tabs.size()); ++i)
            sptbxtbstBudgetPage->setTabData(i, QVariantList{tabs[i].Tag, tabs[i].GroupIndex});
    }
    int tab = -1;
    if (n->TabSets.ItemIndex >= 0 && n->TabSets.ItemIndex < n->TabSets.GetItemCount()) {
        if (same && active >= 0)
            tab = active;
        else
            tab = ChooseActiveTab(n->TabSets, tabs, remembered);
    }
    updating = saved;
    if (tab >= 0) {
        {
            const model::TFlagGuard quiet(updating, true);
            sptbxtbstBudgetPage->setCurrentIndex(tab);
        }
        const model::TFlagGuard open(updating, false);
        SwitchPageByTab(n, tab);
    }
}

void TProjectChildwin::SwitchPageByTab(TStructNode* n, int tab) {
    if (updating || !n || tab < 0 || tab >= sptbxtbstBudgetPage->count())
        return;
    const model::TFlagGuard guard(updating, true);
    const int tag = sptbxtbstBudgetPage->tabData(tab).toList().value(0).toInt();
    model::TBudgetTabSetItem* item = n->TabSets.GetItems(tag);
    if (!item)
        return;
    nbBudgetPage->setCurrentIndex(FNotebookPages.value(NotebookPageOfKind(item->Kind), 0));
    n->TabSets.ItemIndex = tag;
    n->TabSets.LastIndex = tab;
    if (item->Kind == 4) {
        FillSheetTabs(n, item);
        FillDivisionIndex();
    } else {
        // Another page: the grid lets go of the rows.
        FSource.SetSheet(nullptr);
    }
    if (item->Kind == 8)
        FillBasicList(n);
    if (item->Kind == 2)
        pgFee->FillDynamicDataPage(pgFee->Data());
    if (item->Kind == 16)
        pgCostTable->FillCostTableList(item);
    if (item->Kind == 1)
        pgFileInfo->ShowNode(n);
    sptbxtbstBudgetPage->setCurrentIndex(tab);
    tbxdckblpnl2->setVisible(item->Kind == 4 && DivisionIndexShown);
    // The report dock comes and goes with its page, the other docks keep their widths.
    DockLayout->ShowReportDock(item->Kind == 32);
    ReportPanel->PageShown(item->Kind == 32);
}

QString TProjectChildwin::CurrentNotebookPage() const {
    QWidget* w = nbBudgetPage->currentWidget();
    return w ? w->objectName() : QString();
}

void TProjectChildwin::FillSheetTabs(TStructNode* n, model::TBudgetTabSetItem* entry) {
    fillSheetTabs(n, entry);
    showFocusedRowPanels();
}

void TProjectChildwin::fillSheetTabs(TStructNode* n, model::TBudgetTabSetItem* entry) {
    const model::TFlagGuard guard(updating, true);
    while (tsSheetPage->count() > 0)
        tsSheetPage->removeTab(0);
    documents::TProjectFile* f = ProFile();
    if (f && !n->LoadSheetByLazy(f->Version->readfilever, true)) {
        WriteErrorLog(QStringLiteral("懒加载Sheet出错-") + n->View->GetName());
        // The page that did not read stays unread (a save writes its stored bytes back as
        // they are); the user hears which one it is instead of seeing an empty page.
        QString failed;
        for (int i = 0; i < n->GetSheetCount() && failed.isEmpty(); ++i)
            if (TSheetNode* sheet = n->GetSheetNodes(i); sheet && !sheet->GetIsReLoad())
                failed = sheet->GetFullTitle();
        app::ShowWarning(QStringLiteral("“%1”的页面“%2”读取失败，无法显示。该页面的原有数据已保留，保存时不会改变。")
                             .arg(n->View->GetName(), failed));
        LoadSheetNodeToTreeList(nullptr);
        return;
    }
    for (int i = 0; i < n->GetSheetCount(); ++i) {
        TSheetNode* sheet = n->GetSheetNodes(i);
        if (!sheet || (!HasAdminAccount && sheet->GroupNo != entry->Tag))
            continue;
        const int at = tsSheetPage->addTab(sheet->GetFullTitle());
        tsSheetPage->setTabData(at, QVariant::fromValue(static_cast<void*>(sheet)));
    }
    if (tsSheetPage->count() == 0) {
        // No page of this entry: no other unit's rows stay open for editing.
        LoadSheetNodeToTreeList(nullptr);
        return;
    }
    const int tab = entry->SubIndex >= 0 && entry->SubIndex < tsSheetPage->count() ? entry->SubIndex : 0;
    tsSheetPage->setCurrentIndex(tab);
    LoadSheetNodeToTreeList(static_cast<TSheetNode*>(tsSheetPage->tabData(tab).value<void*>()));
    selectLibraryBoxEntry();
}

TSheetNode* TProjectChildwin::ActiveSheetNode() const { return FSource.Sheet(); }

namespace {
// The focused row of each page of each file, for the run: the stored page keeps no view
// record, so a file opened again in the same run shows the row of last time.
QHash<QString, QHash<int, int>>& rememberedRows() {
    static QHash<QString, QHash<int, int>> rows;
    return rows;
}
QString fileKey(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}
}  // namespace

void TProjectChildwin::rememberRow() {
    if (TSheetNode* sheet = FSource.Sheet()) {
        const QModelIndex at = lstBudgetNode->currentIndex();
        if (TObjectNode* n = TBudgetNodeSource::NodeOf(lstBudgetNode->NodeOf(at))) {
            FSheetRows.insert(sheet, n->ID);
            if (!FileName.isEmpty())
                rememberedRows()[fileKey(FileName)].insert(sheet->ID, n->ID);
        }
    }
}

void TProjectChildwin::LoadSheetNodeToTreeList(TSheetNode* sheet) {
    {
        const model::TFlagGuard guard(updating, true);
        if (FSource.Sheet() && FSource.Sheet() != sheet)
            rememberRow();
        FSource.SetSheet(sheet);
        if (!sheet)
            return;
        restoreExpansion();
        TObjectNode* focus = nullptr;
        if (auto it = FSheetRows.find(sheet); it != FSheetRows.end())
            focus = sheet->GetObjectByID(it.value());
        else if (const QHash<int, int> rows = rememberedRows().value(fileKey(FileName)); rows.contains(sheet->ID))
            focus = sheet->GetObjectByID(rows.value(sheet->ID));
        if (!focus && sheet->NodeCount() > 0)
            focus = sheet->Nodes(0);
        if (focus)
            FocusNode(focus);
        RefreshSerialNumbers();
    }
    showFocusedRowPanels();
}

void TProjectChildwin::showFocusedRowPanels() {
    // The row was focused with the row events held: its panels are filled once the fill is
    // over (an outer fill does it at its own end).
    if (!updating && !FCalcThread)
        showRowPanels(FocusedNode());
}

void TProjectChildwin::showRowPanels(TObjectNode* n) {
    LoadExchangeTree(n);
    FillFeeList(n);
    if (pgcBudgetBottom)
        pgcBudgetBottom->ShowNodeProperties(n);
    FillAmountExpressionList(n);
    LoadBillNameValues(n);
    if (n) {
        LibraryDock->ShowBillGuidance(n);
        LibraryDock->FollowGrid(n);
    }
}

void TProjectChildwin::restoreExpansion() {
    TSheetNode* sheet = FSource.Sheet();
    if (!sheet)
        return;
    const model::TFlagGuard guard(updating, true);
    // One pass over the expanded rows: the view lays out once, after the last.
    std::function<void(TObjectNode*)> walk = [&](TObjectNode* parent) {
        for (int i = 0; i < parent->NodeCount(); ++i) {
            TObjectNode* c = parent->Nodes(i);
            if (c->IsAnalysis() || !c->Expanded || !c->HasChild())
                continue;
            lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(c), true);
            walk(c);
        }
    };
    walk(sheet);
}

void TProjectChildwin::BuildBudgetColumns(TStructNode* n) {
    documents::TProjectFile* f = ProFile();
    if (!f || !n)
        return;
    model::TBudgetColumn working;
    working.Assign(*f->Columns);
    const int first = working.GetColumnCount();
    std::vector<TFeeColumnSource> fees;
    QStringList codes;
    if (auto* fee = dynamic_cast<documents::TFee*>(n->GetFee2()))
        for (int i = 0; i < fee->GetItemCount(); ++i) {
            documents::TFeeItem* item = fee->GetItems(i);
            if (!item->GetHasShowColumn())
                continue;
            fees.push_back({item->GetCode(), item->GetCaption(), item->GetWidth(), item->GetColIndex(),
                            item->GetPoint(), item->GetColor()});
            codes << item->GetCode();
        }
    AppendFeeItemColumns(working, fees);
    FFeeSlot = first;
    FFeeUnitPriceName = FeeItemColumnName(QStringLiteral("综合单价"));
    FSource.SetFeeColumns(first, codes);
    const TBandPlan plan = BuildBandedColumns(working, n->BidStr, false);
    const int unit = QFontMetrics(lstBudgetNode->font()).horizontalAdvance(QStringLiteral("测"));
    struct TColumnBatch {
        app::TBudgetTreeList* Grid;
        explicit TColumnBatch(app::TBudgetTreeList* AGrid) : Grid(AGrid) { Grid->BeginColumnUpdate(); }
        ~TColumnBatch() { Grid->EndColumnUpdate(); }
    } batch(lstBudgetNode);
    lstBudgetNode->ClearColumns();
    for (const TColumnDescriptor& d : plan.Columns) {
        app::TBudgetTreeListColumn* c = lstBudgetNode->AddColumn(ColumnKindOf(d.Class), d.Caption);
        c->AbsoluteIndex = d.Position;
        c->DataIndexOverride = d.Position;
        c->SetWidth(std::max(unit * d.WidthUnits, unit * 2));
        c->SetVisible(d.Visible);
        c->SetBand(d.Band == TBand::Left ? app::TColumnBand::Left
                                         : d.Band == TBand::Right ? app::TColumnBand::Right
                                                                  : app::TColumnBand::Middle);
        c->SetDisplayFormat(d.DisplayFormat);
        c->SetAlignment(ColumnAlignment(d.Alignment));
        c->SetReadOnly(d.ReadOnly);
        if (d.Position == 67) {
            QStringList items;
            for (const documents::TBudgetIndexItem& i : f->BudgetIndexItems)
                items << i.Name;
            c->SetPickItems(items);
        }
    }
}

app::TBudgetTreeListColumn* TProjectChildwin::ColumnById(int id) const {
    for (int i = 0; i < lstBudgetNode->ColumnCount(); ++i)
        if (lstBudgetNode->Column(i)->AbsoluteIndex == id)
            return lstBudgetNode->Column(i);
    return nullptr;
}

bool TProjectChildwin::isFeeUnitPriceColumn(int id) const {
    if (FFeeSlot < 0 || id < FFeeSlot)
        return false;
    documents::TProjectFile* f = ProFile();
    TStructNode* n = SelectedStructNode();
    auto* fee = n ? dynamic_cast<documents::TFee*>(n->GetFee2()) : nullptr;
    if (!f || !fee)
        return false;
    int k = 0;
    for (int i = 0; i < fee->GetItemCount(); ++i) {
        documents::TFeeItem* item = fee->GetItems(i);
        if (!item->GetHasShowColumn())
            continue;
        if (FFeeSlot + k == id)
            return FeeItemColumnName(item->GetCode()) == FFeeUnitPriceName;
        ++k;
    }
    return false;
}

void TProjectChildwin::FillDivisionIndex() {
    lstReference->clear();
    TSheetNode* sheet = ActiveSheetNode();
    if (!sheet)
        return;
    std::function<void(TObjectNode*, QTreeWidgetItem*)> walk = [&](TObjectNode* parent, QTreeWidgetItem* at) {
        for (int i = 0; i < parent->NodeCount(); ++i) {
            TObjectNode* c = parent->Nodes(i);
            if (c->IsAnalysis())
                break;
            if (RowKind(c) != model::saPart)
                continue;
            auto* item = at ? new QTreeWidgetItem(at) : new QTreeWidgetItem(lstReference);
            item->setText(0, c->View->GetName());
            item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(c)));
            walk(c, item);
        }
    };
    walk(sheet, nullptr);
    lstReference->expandAll();
}

// ---- rows --------------------------------------------------------------------------------------

TObjectNode* TProjectChildwin::FocusedNode() const {
    return TBudgetNodeSource::NodeOf(lstBudgetNode->FocusedNode());
}

void TProjectChildwin::FocusNode(TObjectNode* n, int id) {
    if (!n || !FSource.IsShown(n))
        return;
    for (TObjectNode* p = n->ParentNode(); p && p != FSource.Sheet(); p = p->ParentNode())
        lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(p), true);
    lstBudgetNode->SetFocusedNode(TBudgetNodeSource::RowOf(n));
    if (id >= 0)
        if (app::TBudgetTreeListColumn* c = ColumnById(id); c && c->Visible())
            lstBudgetNode->SetFocusedColumn(lstBudgetNode->VisiblePositionOf(c));
    lstBudgetNode->scrollTo(lstBudgetNode->currentIndex());
}

std::vector<TObjectNode*> TProjectChildwin::SelectedNodes() const {
    std::vector<TObjectNode*> nodes;
    for (const QModelIndex& at : lstBudgetNode->selectionModel()->selectedRows())
        if (TObjectNode* n = TBudgetNodeSource::NodeOf(lstBudgetNode->NodeOf(at)))
            nodes.push_back(n);
    if (nodes.empty())
        if (TObjectNode* n = FocusedNode())
            nodes.push_back(n);
    return nodes;
}

void TProjectChildwin::lstBudgetNodeEditing(app::TTreeListRow row, int col, bool& allow) {
    if (updating || (FBillTools && FBillTools->Dragging)) {
        allow = false;
        return;
    }
    TObjectNode* n = TBudgetNodeSource::NodeOf(row);
    documents::TProjectFile* f = ProFile();
    TEditRowFacts facts = RowFacts(n, f, SelectedStructNode(), IsReadOnly() || FCalcThread);
    model::TColumn* def = f && col >= 0 && col < f->Columns->GetColumnCount() ? f->Columns->GetColumns(col) : nullptr;
    const bool fee = FFeeSlot >= 0 && col >= FFeeSlot;
    allow = AllowCellEdit(facts, col, def, fee);
    // The division index follows the row being edited (blank rows leave it).
    if (n && RowKind(n) != model::saBlank) {
        TObjectNode* division = n;
        while (division && RowKind(division) != model::saPart)
            division = division->ParentNode();
        if (division)
            for (QTreeWidgetItemIterator it(lstReference); *it; ++it)
                if ((*it)->data(0, kNodeRole).value<void*>() == division) {
                    lstReference->setCurrentItem(*it);
                    lstReference->scrollToItem(*it);
                    break;
                }
    }
}

bool TProjectChildwin::EditCell(TObjectNode* n, int id, const QString& text) {
    bool allow = false;
    lstBudgetNodeEditing(TBudgetNodeSource::RowOf(n), id, allow);
    if (!allow)
        return false;
    FSource.SetText(TBudgetNodeSource::RowOf(n), id, text);
    lstBudgetNodeEdited(TBudgetNodeSource::RowOf(n), id);
    return true;
}

void TProjectChildwin::lstBudgetNodeEdited(app::TTreeListRow row, int id) {
    if (updating)
        return;
    TObjectNode* n = TBudgetNodeSource::NodeOf(row);
    const QString text = FSource.HasPending() ? FSource.PendingText() : QString();
    FSource.ClearPending();
    if (!n)
        return;
    TCommitResult result;
    {
        const model::TFlagGuard guard(updating, true);
        TCommitContext c;
        c.File = ProFile();
        c.Unit = SelectedStructNode();
        c.EnterPressed = EnterPressed;
        c.CodeEntry = [this](TObjectNode* r, const QString& code) { return ReplaceByCode(r, code); };
        try {
            result = CommitCell(c, n, id, text, isFeeUnitPriceColumn(id));
        } catch (const std::exception& e) {
            // A failing rule never reaches the grid: the cell shows the model's value.
            app::WriteDebugLog(QString::fromUtf8(e.what()));
            result.Revert = true;
        }
    }
    EnterPressed = false;
    afterCommit(result.Focus ? result.Focus : n, id, result);
}

void TProjectChildwin::afterCommit(TObjectNode* n, int id, const TCommitResult& r) {
    if (!r.Warning.isEmpty())
        app::ShowWarning(r.Warning);
    if (r.Changed)
        SetModified(true);
    FSource.MarkAllChanged();
    if (r.Changed && id == 5 && RowKind(n) == model::saPart)
        FillDivisionIndex();
    if (!r.SetNext || !FSource.IsShown(n))
        return;
    const TNextEdit next = NextEditColumns(n, r.NextId);
    TObjectNode* target = next.Focus ? next.Focus : n;
    int column = -1;
    if (!next.TabStops.empty()) {
        const int stop = next.TabStops.front();
        if (stop == kFeeUnitPriceId) {
            for (int i = 0; i < lstBudgetNode->ColumnCount() && column < 0; ++i)
                if (isFeeUnitPriceColumn(lstBudgetNode->Column(i)->AbsoluteIndex))
                    column = lstBudgetNode->Column(i)->AbsoluteIndex;
        } else {
            column = stop;
        }
    }
    // The next input cell is focused once the editor has closed.
    queue([this, id = target->ID, column, sheet = ActiveSheetNode()] {
        if (sheet && sheet == ActiveSheetNode())
            if (TObjectNode* t = sheet->GetObjectByID(id))
                FocusNode(t, column);
    });
}

model::TObjectNode* TProjectChildwin::ReplaceByCode(TObjectNode* row, const QString& typed) {
    documents::TProjectFile* f = ProFile();
    if (!f || !row || !row->ParentNode())
        return nullptr;
    QString code = typed.trimmed();
    const int rowKind = RowKind(row);
    if (code.endsWith(u'.') && code.size() > 1 && rowKind != model::saBlank) {
        // A code typed with a full stop is kept as typed.
        code.chop(1);
        row->View->SetCode(code);
        if (row->Origin == model::OtTemp && row->OwnData())
            row->OwnData()->SetCode(code);
        return row;
    }
    const bool oneUnit = f->FileCalcOption->OneUnitExchange;
    struct TRestore {
        documents::TFileCalcOption* o;
        bool v;
        ~TRestore() { o->OneUnitExchange = v; }
    } restore{f->FileCalcOption.get(), oneUnit};
    while (code.endsWith(u'.'))
        code.chop(1);
    if (code.isEmpty())
        return nullptr;
    const bool keepTexts = code.endsWith(u'+') && code != QStringLiteral("+");
    const QString lookup = keepTexts ? code.left(code.size() - 1) : code;
    TStructNode* unit = SelectedStructNode();
    TSheetNode* sheet = ActiveSheetNode();
    const QString pageLetter = sheet ? sheet->DefShutChar : QString();
    std::unique_ptr<TObjectNode> found;
    if (app::TShareData* data = app::ShareData()) {
        const documents::TFileTypeSet kinds{model::ftBill, model::ftRation, model::ftBasic};
        const QString letters = unit ? unit->DataBaseIndexStr : QString();
        const bool pageIsUnits = letters.split(u'\\').contains(pageLetter) || pageLetter.size() != 1;
        found = data->FindLibraryNode(lookup, kinds, letters, pageLetter, f->FileRule->BudgetDataBaseIndstr,
                                      !pageIsUnits, f->FileRule.get());
        if (!found && !lookup.contains(u'*') && !lookup.contains(u'+') && lookup.size() > 1) {
            const QString letter = lookup.left(1);
            found = data->FindLibraryNode(lookup.mid(1), kinds, QString(), letter,
                                          f->FileRule->BudgetDataBaseIndstr,
                                          !letters.split(u'\\').contains(letter), f->FileRule.get());
        }
    }
    if (documents::TCodeParser::HasOperators(lookup))
        if (app::TShareData* data = app::ShareData()) {
            // A composite code: the main norm item with its coefficients and added lines.
            documents::TCodeParser parser(data->BudgetDataBase.get());
            parser.FilterBids = unit ? unit->DataBaseIndexStr : QString();
            parser.Rule = f->FileRule.get();
            if (std::unique_ptr<TObjectNode> composite =
                    parser.Parse(lookup, pageLetter, f->FileRule->BudgetDataBaseIndstr))
                found = std::move(composite);
        }
    if (!found) {
        std::unique_ptr<TObjectNode> provisional = ProjectDialogs().ProvisionalItem(row, code, int(f->FileRule->BudgetCalcRuleStyle));
        if (provisional && f->CanAddChild(RowKind(row->ParentNode()), RowKind(provisional.get()))) {
            row->ParentNode()->InsertNodeBefore(row, std::move(provisional));
            SetModified(true);
        }
        return nullptr;
    }
    TObjectNode* node = found.get();
    const int kind = RowKind(node);
    if (keepTexts || ((rowKind == model::saBill || rowKind == model::saRation) &&
                      f->FileCalcOption->SaveNameIndUnits)) {
        node->View->Name = row->View->GetName();
        node->View->IndContent = row->View->IndContent;
        node->View->A_Wb = row->View->A_Wb;
        node->View->B_Wb = row->View->B_Wb;
        node->View->C_Wb = row->View->C_Wb;
        node->View->D_Wb = row->View->D_Wb;
        node->View->SpecName = row->View->SpecName;
        node->Remark = row->Remark;
        const int fNew = UnitsMultiplier(node->View->GetUnits());
        const int hRow = UnitsMultiplier(row->View->GetUnits());
        if (kind == model::saRation && f->FileCalcOption->OneUnitExchange) {
            f->FileCalcOption->OneUnitExchange = false;
            if (auto* ration = dynamic_cast<model::TRationNode*>(node); ration && fNew != hRow)
                ration->SetOneUnitBy(double(fNew) / double(hRow));
        }
        node->View->Units = row->View->GetUnits();
    }
    node->View->AmountExpression = row->View->AmountExpression;
    TObjectNode* parent = row->ParentNode();
    TObjectNode* grand = parent->ParentNode();
    const int parentKind = RowKind(parent);
    auto warn = [&](int p, int c) {
        app::ShowWarning(QStringLiteral("不能在当前%1节点下增加%2内容").arg(NodeKindName(p), NodeKindName(c)));
    };
    auto afterParent = [&](std::unique_ptr<TObjectNode> n) {
        if (TObjectNode* next = parent->GetNextSibling2())
            grand->InsertNodeBefore(next, std::move(n));
        else
            grand->AddNode(std::move(n));
    };
    const bool lastBlank = rowKind == model::saBlank && row->GetIsLastNode();
    if (lastBlank) {
        if (f->CanAddChild(parentKind, kind)) {
            parent->InsertNodeBefore(row, std::move(found));
        } else if (kind == model::saBill && grand && f->CanAddChild(RowKind(grand), model::saBill)) {
            afterParent(std::move(found));
        } else if (kind == model::saRation) {
            TObjectNode* prev = row->GetPrevSibling2();
            if (!f->FileCalcOption->RationLockBill && prev && f->CanAddChild(RowKind(prev), model::saRation)) {
                TObjectNode* last = prev->NodeCount() ? prev->GetLastChild2() : nullptr;
                if (last && RowKind(last) == model::saBlank)
                    prev->InsertNodeBefore(last, std::move(found));
                else
                    prev->AddNode(std::move(found));
            } else {
                std::unique_ptr<TObjectNode> bill = ProjectDialogs().RationToBill(node);
                if (!bill)
                    return nullptr;
                if (!f->CanAddChild(parentKind, RowKind(bill.get()))) {
                    warn(parentKind, RowKind(bill.get()));
                    return nullptr;
                }
                bill->View->AmountExpression = QStringLiteral("1");
                TObjectNode* billRaw = bill.get();
                bill->InsertNode(0, std::move(found));
                parent->InsertNodeBefore(row, std::move(bill));
                node = billRaw;
            }
        } else {
            warn(parentKind, kind);
            return nullptr;
        }
    } else if (f->CanAddChild(parentKind, kind)) {
        if (kind == model::saBill && grand && f->CanAddChild(RowKind(grand), model::saBill) &&
            parentKind == model::saBill)
            afterParent(std::move(found));
        else
            parent->ReplaceNode(row, std::move(found));
    } else if (kind == model::saRation) {
        std::unique_ptr<TObjectNode> bill = ProjectDialogs().RationToBill(node);
        if (!bill)
            return nullptr;
        if (!f->CanAddChild(parentKind, RowKind(bill.get()))) {
            warn(parentKind, RowKind(bill.get()));
            return nullptr;
        }
        TObjectNode* billRaw = bill.get();
        bill->View->AmountExpression = row->View->AmountExpression;
        bill->InsertNode(0, std::move(found));
        parent->ReplaceNode(row, std::move(bill));
        node = billRaw;
    } else {
        warn(parentKind, kind);
        return nullptr;
    }
    SetModified(true);
    return node;
}

TObjectNode* TProjectChildwin::rowAbove(TObjectNode* n) const {
    // The row shown above: the previous sibling's last shown descendant, else the parent.
    if (!n || (n->ParentNode() == FSource.Sheet() && n->IndexInParent() == 0))
        return nullptr;
    TObjectNode* prev = n->GetPrevSibling2();
    while (prev && prev->IsAnalysis())
        prev = prev->GetPrevSibling2();
    if (!prev)
        return n->ParentNode() == FSource.Sheet() ? nullptr : n->ParentNode();
    for (;;) {
        TObjectNode* last = nullptr;
        for (int i = prev->NodeCount() - 1; i >= 0 && !last; --i)
            if (!prev->Nodes(i)->IsAnalysis())
                last = prev->Nodes(i);
        if (!last)
            return prev;
        prev = last;
    }
}

// ---- row commands ------------------------------------------------------------------------------

void TProjectChildwin::actBudget_AddNodeExecute() {
    TSheetNode* sheet = ActiveSheetNode();
    if (!sheet || IsReadOnly())
        return;
    TObjectNode* focused = FocusedNode();
    TObjectNode* parent = focused ? focused->ParentNode() : sheet;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(
        !focused || RowKind(focused) == model::saPart ? model::ntPart : model::ntObject);
    n->Attrib = !focused || RowKind(focused) == model::saPart ? model::saPart : model::saBlank;
    TObjectNode* added = n.get();
    parent->AddNode(std::move(n));
    SetModified(true);
    ProcessQueued();
    // On an empty page the first row is a division: the code typed next is meant for a bill,
    // so the cursor goes to the input row under it.
    if (!focused && FocusedNode() == added && added->NodeCount() > 0) {
        TObjectNode* input = added->GetLastChild2();
        if (RowKind(input) == model::saBlank)
            FocusNode(input, 4);
    }
}

void TProjectChildwin::actBudget_AddPartExecute() {
    TSheetNode* sheet = ActiveSheetNode();
    if (!sheet || IsReadOnly())
        return;
    TObjectNode* focused = FocusedNode();
    TObjectNode* parent = focused ? focused->ParentNode() : sheet;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntPart);
    n->Attrib = model::saPart;
    parent->AddNode(std::move(n));
    FillDivisionIndex();
    SetModified(true);
    ProcessQueued();
}

bool TProjectChildwin::divisionAllowed(bool needsRow) const {
    TSheetNode* sheet = ActiveSheetNode();
    documents::TProjectFile* f = ProFile();
    if (!sheet || !f)
        return false;
    TObjectNode* focused = FocusedNode();
    if (!focused)
        return !needsRow;  // no focused row: a division appended to the page
    const int kind = RowKind(focused);
    if (f->FileCalcOption->PartAllowPart)
        return kind == model::saPart || kind == model::saBill;
    // Divisions only directly under the page.
    return kind == model::saPart && focused->ParentNode() == sheet;
}

void TProjectChildwin::actBudget_InsertPartExecute() {
    TObjectNode* focused = FocusedNode();
    if (!focused || IsReadOnly())
        return;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntPart);
    n->Attrib = model::saPart;
    focused->ParentNode()->InsertNodeBefore(focused, std::move(n));
    FillDivisionIndex();
    SetModified(true);
    ProcessQueued();
}

void TProjectChildwin::actBudget_InsNodeExecute() {
    TObjectNode* focused = FocusedNode();
    if (!focused || IsReadOnly())
        return;
    const bool division = RowKind(focused) == model::saPart;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(division ? model::ntPart : model::ntObject);
    n->Attrib = division ? model::saPart : model::saBlank;
    focused->ParentNode()->InsertNodeBefore(focused, std::move(n));
    SetModified(true);
    ProcessQueued();
}

void TProjectChildwin::actBudget_AddSubNodeExecute() {
    TObjectNode* focused = FocusedNode();
    if (!focused || IsReadOnly())
        return;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntObject);
    n->Attrib = model::saBlank;
    focused->AddNode(std::move(n));
    SetModified(true);
    ProcessQueued();
}

void TProjectChildwin::actBudget_DelNodeExecute() {
    documents::TProjectFile* f = ProFile();
    TSheetNode* sheet = ActiveSheetNode();
    if (!f || !sheet || IsReadOnly())
        return;
    if (sheet->GetLocalCost()) {
        app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("删除"),
                         QStringLiteral("此数据处于局部造价状态，不允许删除！"));
        return;
    }
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("删除"),
                          QStringLiteral("确定删除当前选中的行")))
        return;
    lstBudgetNode->setFocus();
    const TDeletePlan plan = PlanDelete(
        SelectedNodes(), [] { return app::ConfirmYesNo(QStringLiteral("是否保留分部下内容")); },
        [this](TObjectNode* n) { return rowAbove(n); });
    if (!plan.Error.isEmpty()) {
        app::ShowError(plan.Error);
        return;
    }
    TObjectNode* focusAfter = plan.Entries.empty() ? nullptr : rowAbove(plan.Entries.front().Node);
    const int focusId = focusAfter ? focusAfter->ID : -1;
    bool deleted = false;
    {
        const model::TFlagGuard guard(updating, true);
        model::TAutoCalcOff noCalc(f);
        const bool exchange = f->FileCalcOption->ShowExchangeDlg;
        struct TBack {
            documents::TFileCalcOption* o;
            bool v;
            ~TBack() { o->ShowExchangeDlg = v; }
        } back{f->FileCalcOption.get(), exchange};
        f->FileCalcOption->ShowExchangeDlg = false;
        deleted = ExecuteDelete(plan);
    }
    if (deleted && f->HasAutoCalc())
        if (TStructNode* unit = SelectedStructNode())
            unit->Calc();
    SetModified(true);
    if (TObjectNode* n = focusId >= 0 ? sheet->GetObjectByID(focusId) : nullptr)
        FocusNode(n);
    FillDivisionIndex();
    ProcessQueued();
}

void TProjectChildwin::actBudget_UndoExecute() {
    TSheetNode* sheet = ActiveSheetNode();
    if (!sheet || !sheet->CanUndo())
        return;
    if (QApplication::overrideCursor())
        return;  // one request at a time
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const model::TFlagGuard replaying(FReplaying, true);
        sheet->Undo();
    }
    QApplication::restoreOverrideCursor();
    FSource.Reset();
    restoreExpansion();
    if (documents::TProjectFile* f = ProFile(); f && f->HasAutoCalc() && SelectedStructNode())
        SelectedStructNode()->Calc();
    SetModified(true);
}

void TProjectChildwin::actBudget_RedoExecute() {
    TSheetNode* sheet = ActiveSheetNode();
    if (!sheet || !sheet->CanRedo())
        return;
    if (QApplication::overrideCursor())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const model::TFlagGuard replaying(FReplaying, true);
        sheet->Redo();
    }
    QApplication::restoreOverrideCursor();
    FSource.Reset();
    restoreExpansion();
    if (documents::TProjectFile* f = ProFile(); f && f->HasAutoCalc() && SelectedStructNode())
        SelectedStructNode()->Calc();
    SetModified(true);
}

void TProjectChildwin::actBudget_CopyExecute() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    model::TBudgetClipboard* clip = f->Clipboard();
    clip->ClearNodes();
    for (TObjectNode* n : TopSelected(SelectedNodes()))
        clip->AddNode(n);
    clip->CopyToClipboard();
}

void TProjectChildwin::actBudget_PasteExecute() {
    documents::TProjectFile* f = ProFile();
    TSheetNode* sheet = ActiveSheetNode();
    if (!f || !sheet || IsReadOnly())
        return;
    model::TBudgetClipboard* clip = f->Clipboard();
    if (!clip->PasteFromClipboard() || !clip->Holder()) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("行粘贴出现异常错误"));
        return;
    }
    std::vector<const TObjectNode*> nodes;
    for (int i = 0; i < clip->Holder()->NodeCount(); ++i)
        nodes.push_back(clip->Holder()->Nodes(i));
    const std::vector<TPasteStep> steps =
        PlanPaste(FocusedNode(), sheet, nodes, [f](int p, int c) { return f->CanAddChild(p, c); });
    // Many rows show the wait window (nodes counted level by level, not below norm items).
    std::function<int(const TObjectNode*)> count = [&](const TObjectNode* n) {
        int c = 1;
        if (RowKind(n) != model::saRation)
            for (int i = 0; i < n->NodeCount(); ++i)
                c += count(n->Nodes(i));
        return c;
    };
    int total = 0;
    for (const TObjectNode* n : nodes)
        total += count(n);
    const bool wait = total > 15 && !steps.empty();
    if (wait)
        app::ShowWaitForm(QStringLiteral("正在行粘贴..."), 0);
    std::vector<TObjectNode*> made;
    struct THide {
        bool on;
        ~THide() {
            if (on)
                app::HideWaitForm();
        }
    } hide{wait};
    {
        const model::TFlagGuard bulk(FBulk, true);
        const model::TFlagGuard pasting(f->Pasteing, true);
        model::TAutoCalcOff noCalc(f);
        made = ExecutePaste(steps);
    }
    bool amounts = false;
    for (TObjectNode* n : made)
        amounts = amounts || n->View->GetAmount() != 0;
    if (amounts && f->HasAutoCalc())
        if (TStructNode* unit = SelectedStructNode())
            unit->Calc();
    SetModified(true);
    FSource.MarkAllChanged();
    ProcessQueued();
}

// ---- structure actions -------------------------------------------------------------------------

void TProjectChildwin::actStructTree_ManageExecute() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    TStructNode* shown = SelectedStructNode();
    const int shownId = shown ? shown->ID : -1;
    bool changed = false;
    const bool ok = ProjectDialogs().StructureSettings(f, changed);
    if (!ok && !changed)
        return;
    FillStructTree();
    if (!SelectTreeNodeByID(shownId))
        for (TObjectNode* n = f->StructRoot(); n; n = n->GetStructNext2())
            if (n->Attrib == model::saPro && SelectTreeNodeByID(n->ID))
                break;
    SetModified(true);
}

void TProjectChildwin::actStructTree_RenameExecute() {
    TStructNode* n = SelectedStructNode();
    if (!n || IsReadOnly())
        return;
    QString name = n->View->GetName();
    if (!app::ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("输入"), name) || name.trimmed().isEmpty())
        return;
    n->View->SetName(name);
    if (QTreeWidgetItem* item = StructItemOf(n))
        item->setText(0, n->Codeid + u' ' + name);
    SetModified(true);
    if (QWidget* main = app::MainWindow())
        messages::SendMessage(main, 1230, 0);
}

void TProjectChildwin::placeCopy(TStructNode* source, TStructNode* target) {
    documents::TProjectFile* f = ProFile();
    TStructNode* copy = target->AddStructNode(source->Attrib);
    if (!copy)
        return;
    copy->Copyfrom(source, false, false, false);
    copy->Codeid = f->NewStructCodeid(copy->Attrib);
    if (!copy->TenderGUID.isEmpty())
        copy->SetTenderGUID(QUuid::createUuid().toString(QUuid::WithoutBraces));
    for (int i = 0; i < copy->GetStructCount(); ++i) {
        TStructNode* child = copy->GetStructNodes(i);
        child->Codeid = f->NewStructCodeid(child->Attrib);
        if (!child->TenderGUID.isEmpty())
            child->SetTenderGUID(QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
}

void TProjectChildwin::actStructTree_CopyPasteExecute() {
    documents::TProjectFile* f = ProFile();
    TStructNode* n = SelectedStructNode();
    if (!f || !n || IsReadOnly())
        return;
    app::ShowWaitForm(QStringLiteral("请稍候..."), 0);
    n->LoadAllSheetsByLazy();
    TStructNode* target = nullptr;
    if (n->Attrib == model::saPro) {
        app::HideWaitForm();
        target = ProjectDialogs().PasteTarget(f, n);
        if (!target)
            return;
        app::ShowWaitForm(QStringLiteral("请稍候..."), 0);
    } else {
        target = dynamic_cast<TStructNode*>(n->ParentNode());
    }
    if (target)
        placeCopy(n, target);
    app::HideWaitForm();
    FillStructTree();
    if (QTreeWidgetItem* item = StructItemOf(n)) {
        const model::TFlagGuard guard(updating, true);
        tvStructTree->setCurrentItem(item);
    }
    SetModified(true);
    if (f->HasAutoCalc())
        if (auto* parent = dynamic_cast<TStructNode*>(n->ParentNode()))
            parent->Calc();
}

void TProjectChildwin::actStructTree_SaveExecute() {
    TStructNode* n = SelectedStructNode();
    if (!n)
        return;
    const QString filter = QStringLiteral("结构节点(*.%1)|*.%2").arg(QStringLiteral("nod"), QStringLiteral("nod"));
    const QString path = app::OpenSaveHooks().AskSaveFileName
                             ? app::OpenSaveHooks().AskSaveFileName(QStringLiteral("nod"), filter,
                                                                    n->View->GetName(), QString())
                             : QFileDialog::getSaveFileName(this, QString(), n->View->GetName() + QStringLiteral(".nod"),
                                                            QStringLiteral("结构节点(*.nod)"));
    if (path.isEmpty())
        return;
    if (!n->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

bool TProjectChildwin::LoadNodeFile(const QString& path) {
    documents::TProjectFile* f = ProFile();
    TStructNode* selected = SelectedStructNode();
    if (!f || !selected)
        return false;
    documents::TVersion version;
    if (!version.LoadfromStroageFile(path)) {
        app::ShowWarning(QStringLiteral("加载文件出错，请重新选择文件进行加载操作"));
        return false;
    }
    const TNodPlacement place = PlaceNodFile(selected->Attrib, version.NodeKind, f->FileCalcOption->ProInRoot);
    if (place.Target == TNodTarget::Refused) {
        app::ShowWarning(place.Warning);
        return false;
    }
    // Read into a fresh node first: the document changes only after the whole file was read.
    auto fresh = std::make_unique<TStructNode>();
    fresh->Attrib = version.NodeKind;
    bool read = false;
    try {
        read = fresh->Loadfromfile(path);
    } catch (const std::exception& e) {
        app::WriteDebugLog(QString::fromUtf8(e.what()));
        read = false;
    }
    if (!read) {
        app::ShowWarning(QStringLiteral("加载文件出错，请重新选择文件进行加载操作"));
        return false;
    }
    TStructNode* target = place.Target == TNodTarget::UnderSelected
                              ? selected
                              : dynamic_cast<TStructNode*>(selected->ParentNode());
    if (!target)
        return false;
    placeCopy(fresh.get(), target);
    SetModified(true);
    FillStructTree();
    if (QTreeWidgetItem* item = StructItemOf(selected)) {
        const model::TFlagGuard guard(updating, true);
        tvStructTree->setCurrentItem(item);
    }
    return true;
}

void TProjectChildwin::actStructTree_OpenExecute() {
    if (!SelectedStructNode() || IsReadOnly())
        return;
    const QString filter = QStringLiteral("结构节点(*.%1)|*.%2").arg(QStringLiteral("nod"), QStringLiteral("nod"));
    const QString path = app::OpenSaveHooks().AskOpenFileName
                             ? app::OpenSaveHooks().AskOpenFileName(QStringLiteral("nod"), filter, QString())
                             : QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("结构节点(*.nod)"));
    if (!path.isEmpty())
        LoadNodeFile(path);
}

// ---- sheet actions -----------------------------------------------------------------------------

void TProjectChildwin::actSheet_AddExecute() {
    TStructNode* n = SelectedStructNode();
    model::TBudgetTabSetItem* entry = n ? n->TabSets.GetCurrentItem() : nullptr;
    if (!entry) {
        app::ShowWarning(QStringLiteral("异常出错，无法读取当前页面。"));
        return;
    }
    QString title;
    QString code = NextFreeSheetCode(n);
    if (!app::ShowInputQueryCode(QStringLiteral("增加页面"), QStringLiteral("页面名称"), title, code))
        return;
    auto sheet = std::make_unique<TSheetNode>();
    sheet->GroupNo = entry->Tag;
    sheet->SetTitle(title);
    sheet->Codeid = code;
    TSheetNode* raw = sheet.get();
    n->AddNode(std::move(sheet));
    const int at = tsSheetPage->addTab(raw->GetFullTitle());
    tsSheetPage->setTabData(at, QVariant::fromValue(static_cast<void*>(raw)));
    tsSheetPage->setCurrentIndex(at);
    SetModified(true);
}

void TProjectChildwin::actSheet_RemanExecute() {
    TSheetNode* sheet = ActiveSheetNode();
    if (!sheet)
        return;
    QString title = sheet->GetTitle();
    QString code = sheet->Codeid;
    if (!app::ShowInputQueryCode(QStringLiteral("重命名"), QStringLiteral("页面名称"), title, code))
        return;
    sheet->SetTitle(title);
    sheet->Codeid = code;
    tsSheetPage->setTabText(tsSheetPage->currentIndex(), sheet->GetFullTitle());
    SetModified(true);
}

void TProjectChildwin::actSheet_DelExecute() {
    TStructNode* n = SelectedStructNode();
    TSheetNode* sheet = ActiveSheetNode();
    if (!n || !sheet || tsSheetPage->count() < 2)
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                          QStringLiteral("是否要删除 %1 ?").arg(sheet->GetTitle())))
        return;
    if (n->IndexOf(sheet) < 0) {
        app::WriteDebugLog(QStringLiteral("E1"));
        return;
    }
    const int tab = tsSheetPage->currentIndex();
    {
        const model::TFlagGuard guard(updating, true);
        tsSheetPage->removeTab(tab);
    }
    sheet->DeleteSelf();
    const int next = tab == 0 ? 0 : tab - 1;
    tsSheetPage->setCurrentIndex(next);
    LoadSheetNodeToTreeList(static_cast<TSheetNode*>(tsSheetPage->tabData(next).value<void*>()));
    FillDivisionIndex();
    SetModified(true);
}

void TProjectChildwin::actSheet_InsExecute() {
    TStructNode* n = SelectedStructNode();
    TSheetNode* active = ActiveSheetNode();
    model::TBudgetTabSetItem* entry = n ? n->TabSets.GetCurrentItem() : nullptr;
    if (!entry || !active || n->IndexOf(active) < 0)
        return;
    QString title;
    QString code = NextFreeSheetCode(n);
    if (!app::ShowInputQueryCode(QStringLiteral("插入页面"), QStringLiteral("页面名称"), title, code))
        return;
    auto sheet = std::make_unique<TSheetNode>();
    sheet->GroupNo = entry->Tag;
    sheet->SetTitle(title);
    sheet->Codeid = code;
    TSheetNode* raw = sheet.get();
    n->InsertNodeBefore(active, std::move(sheet));
    const int at = tsSheetPage->currentIndex();
    {
        const model::TFlagGuard guard(updating, true);
        tsSheetPage->insertTab(at, raw->GetFullTitle());
        tsSheetPage->setTabData(at, QVariant::fromValue(static_cast<void*>(raw)));
    }
    // The inserted tab itself is selected.
    tsSheetPage->setCurrentIndex(at);
    LoadSheetNodeToTreeList(raw);
    SetModified(true);
}

void TProjectChildwin::actSheet_MoveExecute(int direction) {
    TStructNode* n = SelectedStructNode();
    TSheetNode* sheet = ActiveSheetNode();
    if (!n || !sheet)
        return;
    const int index = n->IndexOf(sheet);
    const int tab = tsSheetPage->currentIndex();
    const int other = index + direction;
    if (index < 0 || other < 0 || other >= n->NodeCount() || tab + direction < 0 ||
        tab + direction >= tsSheetPage->count())
        return;
    const model::TFlagGuard guard(updating, true);
    n->Move(index, other);
    tsSheetPage->moveTab(tab, tab + direction);
    tsSheetPage->setCurrentIndex(tab + direction);
    SetModified(true);
}

bool TProjectChildwin::LocateBudgetNode(TObjectNode* node) {
    documents::TProjectFile* f = ProFile();
    if (!f || !node || node->IsAnalysis() || node->BaseFile() != f)
        return false;
    auto* sheet = dynamic_cast<TSheetNode*>(node->SheetNode());
    auto* unit = dynamic_cast<TStructNode*>(node->StructNode());
    if (!sheet || !unit)
        return false;
    if (SelectedStructNode() != unit) {
        if (QTreeWidgetItem* item = StructItemOf(unit))
            tvStructTree->setCurrentItem(item);
        else
            return false;
    }
    for (int t = 0; t < sptbxtbstBudgetPage->count(); ++t) {
        const int tag = sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
        model::TBudgetTabSetItem* item = unit->TabSets.GetItems(tag);
        if (item && item->Kind == 4 && item->Tag == sheet->GroupNo) {
            if (sptbxtbstBudgetPage->currentIndex() != t || CurrentNotebookPage() != QStringLiteral("BudgetNode")) {
                const model::TFlagGuard open(updating, false);
                sptbxtbstBudgetPage->setCurrentIndex(t);
                SwitchPageByTab(unit, t);
            }
            break;
        }
    }
    for (int t = 0; t < tsSheetPage->count(); ++t)
        if (tsSheetPage->tabData(t).value<void*>() == sheet) {
            tsSheetPage->setCurrentIndex(t);
            break;
        }
    if (ActiveSheetNode() != sheet)
        return false;
    FocusNode(node);
    if (lstBudgetNode->isVisible())
        lstBudgetNode->setFocus();
    return true;
}

bool TProjectChildwin::event(QEvent* e) {
    // Libraries or settings changed: the library box takes the new group codes (the library
    // frames follow on their own).
    if (e->type() == messages::TMessageEvent::eventType() &&
        static_cast<messages::TMessageEvent*>(e)->Msg == messages::WM_REFRESH_LIBRARIES)
        RefreshLibraryBox();
    if (e->type() == messages::TMessageEvent::eventType()) {
        auto* m = static_cast<messages::TMessageEvent*>(e);
        if (m->Msg == messages::WM_LOCATE_OBJECT) {
            const auto* record = reinterpret_cast<const TLocateObjectRecord*>(m->LParam);
            if (record && record->Object && record->Kind == 0)
                m->Result = LocateBudgetNode(static_cast<TObjectNode*>(record->Object)) ? 1 : 0;
            // Cost tables and resource items are located by their own pages.
            return true;
        }
        // The library index is about to change (1238) and has changed (1233).
        if (m->Msg == messages::WM_CLEAR_LIBRARIES) {
            LibraryDock->ClearLibraries();
            return true;
        }
        if (m->Msg == messages::WM_REFRESH_LIBRARIES) {
            LibraryDock->RefreshLibraries();
            return true;
        }
    }
    return TBaseChildwin::event(e);
}

// Panels of later parts keep their place in the window's flow; each call does nothing until
// its page or panel exists.
void TProjectChildwin::FillBasicList(TStructNode* ANode) {
    if (BasicListPage && !FCalcThread)
        BasicListPage->FillBasicList(ANode);
}
void TProjectChildwin::RefreshSerialNumbers() {
    if (FBillTools)
        FBillTools->RefreshSerialNumbers();
}
void TProjectChildwin::LoadExchangeTree(TObjectNode* n) { pgcBudgetBottom->LoadExchangeTree(n); }
void TProjectChildwin::FillFeeList(TObjectNode* n) { pgcBudgetBottom->FillFeeList(n); }
void TProjectChildwin::FillAmountExpressionList(TObjectNode* n) { pgcBudgetBottom->Details->FocusedRowChanged(n); }
void TProjectChildwin::LoadBillNameValues(TObjectNode* n) { pgcBudgetBottom->LoadBillNameValues(n); }
void TProjectChildwin::FillReportList(TStructNode* ANode) { ReportPanel->FillReportList(ANode); }
void TProjectChildwin::FillDynamicFeeList(TStructNode*) { pgcBudgetBottom->BuildFeeCodeMenu(); }
void TProjectChildwin::RefreshCloudInfo() {
    documents::TProjectFile* f = ProFile();
    const app::TUserClass* user = app::UserClass();
    const model::TJointClass* root = f ? f->StructRoot()->GetJointClass() : nullptr;
    const bool shown = user && user->IsJointLoggedIn() && f->Version->IsCloudProject && root;
    pnlNrvyunInfo->setVisible(shown);
    if (!shown)
        return;
    int version = f->Version->CloudVersion;
    cloud::CoopGetProjectDynamicInfo(root->ProjectKey, version);
    lblFileVer->setText(QString::number(version));
}

void TProjectChildwin::actJoint_BudgetCommentsExecute() {
    const app::TUserClass* user = app::UserClass();
    TStructNode* n = SelectedStructNode();
    const model::TJointClass* record = n ? n->GetJointClass() : nullptr;
    if (!user || !user->IsJointLoggedIn() || !record)
        return;
    const QString text = cloud::CoopGetProjectComments(record->ProjectKey);
    FCloudComments = text.isEmpty() ? nullptr : app::ParseXml(text);
    FCloudCommentsLoaded = bool(FCloudComments);
    lblCommentsCount->setText(QString::number(cloud::CountCommentItems(FCloudComments.get())));
    tvStructTree->viewport()->update();
}
void TProjectChildwin::BindLibraryFrames() { SetupLibraryFrames(); }
void TProjectChildwin::SetupLibraryFrames() { LibraryDock->SetupLibraryFrames(); }
void TProjectChildwin::RunTemplateCalculation(TObjectNode* n) {
    if (!n)
        return;
    FocusNode(n);
    FBillTools->RunTemplate();
}

void TProjectChildwin::BudgetExpressionButtonClick() {
    TObjectNode* n = FocusedNode();
    if (IsReadOnly() || !n)
        return;
    closeCellEditor(lstBudgetNode);
    QString text = n->View->AmountExpression;
    if (!ProjectDialogs().ExpressionEditor(text, n) ||
        text.compare(n->View->AmountExpression, Qt::CaseInsensitive) == 0)
        return;
    TCommitContext c;
    c.File = ProFile();
    c.Unit = SelectedStructNode();
    const TCommitResult r = CommitCell(c, n, 11, text);
    // The document is marked modified also when a locked bill kept its expression.
    SetModified(true);
    afterCommit(n, 11, r);
}

void TProjectChildwin::actStructTree_ShowTemplateNodeExecute() {
    documents::TProjectFile* f = ProFile();
    QAction* a = actlst1->Action(QStringLiteral("actStructTree_ShowTemplateNode"));
    if (!f || !a)
        return;
    f->SetTemplateMode(a->isChecked());
    FillStructTree();
}

// ---- calculation -------------------------------------------------------------------------------

void TProjectChildwin::BeginBackgroundCalc() {
    closeCellEditor(lstBudgetNode);
    rememberRow();
    FCalcThread = true;
    // Nothing paints the document's views while the thread owns it.
    FFrame->setUpdatesEnabled(false);
    lstBudgetNode->SetSource(nullptr);
}

void TProjectChildwin::EndBackgroundCalc() {
    FCalcThread = false;
    lstBudgetNode->SetSource(&FSource);
    FFrame->setUpdatesEnabled(true);
    RefillAfterCalc();
    FillBasicList(SelectedStructNode());
}

void TProjectChildwin::RefillAfterCalc() {
    TSheetNode* sheet = FSource.Sheet();
    const model::TFlagGuard guard(updating, true);
    FSource.Reset();
    restoreExpansion();
    if (sheet) {
        TObjectNode* focus = nullptr;
        if (auto it = FSheetRows.find(sheet); it != FSheetRows.end())
            focus = sheet->GetObjectByID(it.value());
        if (focus)
            FocusNode(focus);
    }
    FillStructTree();
    if (TStructNode* n = ProFile() ? ProFile()->CurrentStructNode() : nullptr)
        if (QTreeWidgetItem* item = StructItemOf(n))
            tvStructTree->setCurrentItem(item);
    RefreshStatusBar();
    // The recalculated values of the row.
    showFocusedRowPanels();
}

// ---- status bar --------------------------------------------------------------------------------

void TProjectChildwin::RefreshStatusBar() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    const bool autoCalc = f->FileRule->HasAutoCalc;
    lblStatusLamp->setText(QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> 费用跟踪")
                               .arg(autoCalc ? QStringLiteral("lime") : QStringLiteral("yellow")));
    lblStatusLamp->setToolTip(autoCalc ? QStringLiteral("自动计算") : QStringLiteral("手动计算"));
    const QString name = TemplateStatusText(f->TemplateName);
    QFont font = lblStatusTemplate->font();
    const int size = ShrinkFontToFit(
        std::max(font.pointSize(), 1), 6,
        [&](int pt) {
            QFont ff = font;
            ff.setPointSize(pt);
            return QFontMetrics(ff).horizontalAdvance(name);
        },
        290);
    font.setPointSize(size);
    lblStatusTemplate->setFont(font);
    lblStatusTemplate->setText(name);
    lblStatusFileStatus->setText(BillLockStatusText(f->StructRoot()->IsTender, f->FileCalcOption->LockBill));
    const app::TClientSystem* system = app::ClientSystem();
    lblStatusFontSize->setText(FontSizeStatusText(system ? system->FFontSizeIndex : 0));
}

void TProjectChildwin::SetStatusText(const QString& text) {
    QFont font = lblStatusText->font();
    const int limit = int(lblStatusText->width() * 1.3);
    font.setPointSize(ShrinkFontToFit(
        std::max(statProject->font().pointSize(), 1), 6,
        [&](int pt) {
            QFont ff = font;
            ff.setPointSize(pt);
            return QFontMetrics(ff).horizontalAdvance(text);
        },
        limit));
    lblStatusText->setFont(font);
    lblStatusText->setText(text);
}

// The status bar stays empty while the window is narrower than half the screen: its panels
// would not fit.
void TProjectChildwin::resizeEvent(QResizeEvent* e) {
    TBaseChildwin::resizeEvent(e);
    const QScreen* s = screen();
    const bool narrow = s && width() < s->geometry().width() / 2;
    for (QLabel* panel : {lblStatusLamp, lblStatusText, lblStatusTemplate, lblStatusFileStatus, lblStatusFontSize})
        panel->setVisible(!narrow);
    RefreshLibraryFrames();
}

void TProjectChildwin::RefreshLibraryFrames() {
    static const QRegularExpression frameName(QStringLiteral("^dbvDataBaseView[A-E]$"));
    for (QWidget* frame : findChildren<QWidget*>(frameName))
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

void TProjectChildwin::HideOnEscape(QWidget* w) {
    if (w)
        FEscapeHidden.emplace_back(w);
}

void TProjectChildwin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        for (const QPointer<QWidget>& w : FEscapeHidden)
            if (w)
                w->hide();
    }
    TBaseChildwin::keyPressEvent(e);
}

void TProjectChildwin::selectLibraryBoxEntry() {
    const app::TShareData* data = app::ShareData();
    TSheetNode* sheet = ActiveSheetNode();
    if (!data || tbxcmbxtmDefShutChar->count() == 0)
        return;
    tbxcmbxtmDefShutChar->setCurrentIndex(
        sheet ? LibraryBoxIndex(data->FLibGroupNames, data->FLibGroupCodes, sheet->DefShutChar) : 0);
}

void TProjectChildwin::RefreshLibraryBox() {
    const model::TFlagGuard guard(updating, true);
    tbxcmbxtmDefShutChar->clear();
    if (const app::TShareData* data = app::ShareData())
        tbxcmbxtmDefShutChar->addItems(data->FLibGroupCodes);
    selectLibraryBoxEntry();
}

void TProjectChildwin::tbxcmbxtmDefShutCharChange(int at) {
    const app::TShareData* data = app::ShareData();
    TSheetNode* sheet = ActiveSheetNode();
    if (updating || IsReadOnly() || !data || !sheet || at < 0 || at >= data->FLibGroupCodes.size())
        return;
    const QString letter = data->FLibGroupCodes[at];
    if (letter.compare(sheet->DefShutChar, Qt::CaseInsensitive) != 0) {
        sheet->DefShutChar = letter;
        SetModified(true);
    }
}

void TProjectChildwin::actOther_ChangeTemplateNameExecute() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    QString name = f->TemplateName;
    if (!app::ShowInputQuery(QStringLiteral("修改模板名称"), QStringLiteral("名称："), name))
        return;
    f->TemplateName = name;
    RefreshStatusBar();
    SetModified(true);
}

void TProjectChildwin::imgStatusFileStautsClick() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    if (f->StructRoot()->IsTender) {
        if (f->FileRule->LockTenderProject &&
            !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                              QStringLiteral("注意：\n\r招标人要求内容是不能修改，\r\n一但解锁后自行修改可能会影响投标，"
                                             "请谨慎使用。 \r\n（确定清单是否能写还有一个选项为锁定清单）")))
            return;
        f->FileRule->LockTenderProject = !f->FileRule->LockTenderProject;
        f->FileCalcOption->LockBill = f->FileRule->LockTenderProject;
    } else {
        const QString question = f->FileCalcOption->LockBill ? QStringLiteral("是否要切换为清单编辑")
                                                             : QStringLiteral("是否要切换为锁清单");
        if (!app::ConfirmYesNo(question))
            return;
        f->FileCalcOption->LockBill = !f->FileCalcOption->LockBill;
    }
    RefreshStatusBar();
}

bool TProjectChildwin::eventFilter(QObject* watched, QEvent* e) {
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
    }
    return TBaseChildwin::eventFilter(watched, e);
}

// ---- program wiring ----------------------------------------------------------------------------

namespace {

app::TBaseChildwin* activeDocumentWindow() {
    return qobject_cast<app::TBaseChildwin*>(app::ActiveChildwin());
}

void installFlowActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    auto state = [](TFlowAction action) {
        app::TBaseChildwin* w = activeDocumentWindow();
        const bool doc = w && w->Document();
        return FlowActionEnabled(action, w ? w->DocumentKind : 0, doc,
                                 doc ? w->Document()->Version().StatusMod : 0,
                                 doc && w->Document()->HasAutoCalc());
    };
    a.SetExecute(QStringLiteral("actFlow_Calc"), [](QAction*) {
        if (app::TBaseChildwin* w = activeDocumentWindow())
            StartDocumentCalculation(w, true);
    });
    a.SetExecute(QStringLiteral("actFlow_F5"), [](QAction*) {
        if (app::TBaseChildwin* w = activeDocumentWindow())
            CalculateInPlace(w);
    });
    a.SetExecute(QStringLiteral("actFlow_Cale_Option"), [](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow();
        if (!w)
            return;
        bool rebuild = true;
        if (!ShowCaleOptionDlg(rebuild))
            return;
        StartDocumentCalculation(w, rebuild);
    });
    a.SetExecute(QStringLiteral("actFlow_Edit"), [](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow();
        auto* doc = w ? dynamic_cast<app::TFileDocument*>(w->Document()) : nullptr;
        if (!doc)
            return;
        const QString password = doc->File()->FileRule->EditPasswd;
        if (!password.isEmpty() && !w->EditPasswdAccepted) {
            QString answer;
            if (!app::ShowInputQueryPassword(QStringLiteral("编辑密码保护"), QStringLiteral("输入密码:"), answer) ||
                !app::PasswordMatches(password, answer))
                return;
            w->EditPasswdAccepted = true;
        }
        w->SetFileStatusMod(documents::fstEdit);
        w->UpdateChildwin();
    });
    // 检查: the checked state that printing asks for. The check window with its findings is not
    // built yet, so the check finds nothing and leaves the document checked.
    a.SetExecute(QStringLiteral("actFlow_Check"), [](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow();
        if (!w || !w->Document() || w->Document()->Version().StatusMod != documents::fstCalc)
            return;
        w->SetFileStatusMod(documents::fstCheck);
        w->UpdateChildwin();
    });
    const struct {
        const char* name;
        TFlowAction action;
    } updates[] = {{"actFlow_Edit", TFlowAction::Edit},     {"actFlow_Calc", TFlowAction::Calc},
                   {"actFlow_Cale_Option", TFlowAction::CalcOption}, {"actFlow_Check", TFlowAction::Check},
                   {"actFlow_Check_view", TFlowAction::CheckView},   {"actFlow_F5", TFlowAction::F5}};
    for (const auto& u : updates)
        a.SetUpdate(QString::fromLatin1(u.name), [state, action = u.action](QAction* act) {
            act->setEnabled(!CalculationRunning() && state(action));
        });
    // "结构" (F2): the check mark, already inverted by the trigger, shows or hides the panel.
    a.SetExecute(QStringLiteral("actPro_ShowStructTree"), [](QAction* act) {
        if (auto* p = qobject_cast<TProjectChildwin*>(activeDocumentWindow()))
            p->tbxdckblpnlProStruct->setVisible(act->isChecked());
    });
    a.SetUpdate(QStringLiteral("actPro_ShowStructTree"), [](QAction* act) {
        auto* p = qobject_cast<TProjectChildwin*>(activeDocumentWindow());
        act->setEnabled(p && p->ProFile());
        if (p && p->ProFile())
            act->setChecked(p->ProFile()->ShowProjectStructure);
    });
}

}  // namespace

void InstallProjectWindow() {
    app::ProjectWindowFactory() = [] { return new TProjectChildwin(); };
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        installFlowActions(main);
    };
}

}  // namespace qv::project_window
