/*
 * Edits a resource library in one window: tabs for the pages, a tree of the current page's rows,
 * and below it the focused row's analysis lines and machine shift costs. The document tree holds
 * the data; FRows and FAnalysis are row lists over its nodes and are refilled from it when its
 * structure changes. Control runs from a tab to ShowSheet, which fills FRows, and on to
 * focusChanged, which fills the details. The updating flag silences tab and focus signals while
 * the code itself changes the widgets. Columns have to be built before the tabs, whose rebuild
 * already fills rows.
 */
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/import/dialogs/user_data_import_dlg.h"

#include "documents/files/basic_file.h"

#include "libraries/import/dialogs/intermediate_import_dlg.h"
#include "libraries/import/dialogs/load_rcj_from_excel_dlg.h"
#include "app/settings/set_column_dlg.h"
#include "app/find/find_and_replace_dlg.h"
#include "app/windows/base_dlg.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "documents/files/version.h"
#include "libraries/windows/basic_library.h"
#include "libraries/tools/machine_shift.h"
#include "libraries/windows/tools/basic_library_tools.h"
#include "libraries/windows/tools/machine_shift_panel.h"
#include "libraries/windows/tools/script_node_tool.h"
#include "libraries/windows/bill_library.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/reference_libraries.h"
#include "reports/dialogs/report_dlg.h"
#include "model/storage/budget_clipboard.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include "platform/messages/messages.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::libraries {

using app::TTreeListRow;
using model::TObjectNode;

// The row callbacks are set before buildLayout, which hands the row lists to the views. A node not
// yet in FNumbers is shown with number 0.
TBasicDataChildwin::TBasicDataChildwin(QWidget* parent)
    : TLibraryChildwin(4, parent),
      FRows(std::make_unique<TNodeRows>()),
      FAnalysis(std::make_unique<TNodeRows>()) {
    setObjectName(QStringLiteral("BasicDataChildwin"));
    setWindowTitle(QStringLiteral("工料机编辑"));
    FRows->Fill = [this](TObjectNode* n) { return BasicRowTexts(n, FNumbers.value(n, 0)); };
    FRows->Apply = [](TObjectNode* n, int c, const QString& t) { return ApplyBasicEdit(n, c, t); };
    // Analysis lines and nodes of pmtExchagnePage get no row in the tree; ShowSheet asks this same
    // test for the page's direct children.
    FRows->ShowChild = [](TObjectNode* n) { return !n->IsAnalysis() && n->PostionMode != model::pmtExchagnePage; };
    FAnalysis->Fill = [](TObjectNode* n) { return AnalysisRowTexts(n, n->IndexInParent()); };
    FRows->OnStored = [this] { SetModified(true); };
    FAnalysis->OnStored = [this] { SetModified(true); };
    buildLayout();
    buildActions();
}

// The row lists are members and go before the child widgets, which Qt deletes in the base
// destructor. Without the detaching, the views would still point at freed row lists while they are
// destroyed.
TBasicDataChildwin::~TBasicDataChildwin() {
    lstBasicList->SetSource(nullptr);
    lstBasicfx->SetSource(nullptr);
}

void TBasicDataChildwin::buildLayout() {
    auto* box = new QWidget(pnlBaseClient);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    spbtsSheet = new QTabBar(box);
    spbtsSheet->setObjectName(QStringLiteral("spbtsSheet"));
    spbtsSheet->setExpanding(false);
    layout->addWidget(spbtsSheet);
    auto* split = new QSplitter(Qt::Vertical, box);
    lstBasicList = new app::TBudgetTreeList(split);
    lstBasicList->setObjectName(QStringLiteral("lstBasicList"));
    lstBasicList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstBasicList->SetSource(FRows.get());
    trackExpansion(lstBasicList, *FRows);
    InstallRowColours(lstBasicList, *FRows, [this] { return IsReadOnly(); });
    pgcDetail = new QTabWidget(split);
    pgcDetail->setObjectName(QStringLiteral("pgcDetail"));
    lstBasicfx = new app::TBudgetTreeList;
    lstBasicfx->setObjectName(QStringLiteral("lstBasicfx"));
    const int widths[] = {3, 4, 7, 18, 5, 8, 4, 6, 6, 7};
    addFixedColumns(lstBasicfx, AnalysisCaptions(), widths, [](int i) { return i >= 7; });
    lstBasicfx->SetSource(FAnalysis.get());
    // Only "编号" (2) and "用量" (9) of an analysis line are typed into.
    InstallRowColours(lstBasicfx, *FAnalysis, [this] { return IsReadOnly(); },
                      [](int column) { return column != 2 && column != 9; });
    pgcDetail->addTab(lstBasicfx, QStringLiteral("材料分析"));
    // The panel gets no pointer to the window here but three functions. File answers null when the
    // document is no TBasicFile.
    TJxDetailPanel::TSite jxSite;
    jxSite.File = [this] { return dynamic_cast<documents::TBasicFile*>(File()); };
    jxSite.ReadOnly = [this] { return IsReadOnly(); };
    jxSite.Modified = [this] { SetModified(true); };
    JxPanel = new TJxDetailPanel(std::move(jxSite));
    pgcDetail->addTab(JxPanel, QStringLiteral("机械台班费用计算"));
    mmoDebug = new QPlainTextEdit;
    mmoDebug->setObjectName(QStringLiteral("mmoDebug"));
    pgcDetail->addTab(mmoDebug, QStringLiteral("调试窗口"));
    // Tabs count from 0, so this hides the debug page, the third one added above. Another tab
    // placed before it would shift the index.
    pgcDetail->setTabVisible(2, false);
    pgcDetail->setCurrentIndex(0);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    ClientLayout()->addWidget(box);

    // Adding and removing tabs can fire this signal too. Without the test of updating,
    // RebuildSheetTabs would fill the rows anew while its tabs are half built.
    connect(spbtsSheet, &QTabBar::currentChanged, this, [this] {
        if (!updating && Document())
            ShowSheet(CurrentPage());
    });
    // aCol is a column of the view; columnId turns it into the column number that
    // BasicCellEditable expects.
    lstBasicList->OnEditing = [this](app::TBudgetTreeList*, TTreeListRow row, int aCol, bool& allow) {
        allow = BasicCellEditable(FRows->NodeOf(row), columnId(lstBasicList, aCol), IsReadOnly());
    };
    connect(lstBasicList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { focusChanged(); });
    // Text typed into column 2 is taken as a code and replaces the whole line, while column 9
    // changes the amount of the line that is there.
    bindCompositionEdits(
        lstBasicfx, *FAnalysis, 2, 9, [this](TObjectNode* n, const QString& t) { ReplaceAnalysisByCode(n, t); },
        [](TObjectNode* n, const QString& t) { return ApplyAnalysisAmount(n, t); });
}

// One function object for the whole program, returned by reference so that it can be assigned from
// outside. It starts empty, so callers test it before the call.
TBasicDataChildwin::TBatchPriceTool& TBasicDataChildwin::BatchPriceTool() {
    static TBatchPriceTool tool;
    return tool;
}

// Hands the tool two node lists, the page's rows and the selected ones, together with a writer.
// Returns true when the tool finished and reported a change; the modified mark and the message
// follow in that case alone.
bool TBasicDataChildwin::actBasic_BatchSetPriceExecute() {
    auto* file = dynamic_cast<documents::TBasicFile*>(File());
    if (!file || IsReadOnly() || !BatchPriceTool())
        return false;
    // Done before the rows are gathered, so a value still being typed counts and cannot overwrite
    // the tool's result afterwards.
    commitEditor(lstBasicList);
    std::vector<TObjectNode*> all, selected;
    for (app::TTreeListRow r : FRows->AllRows())
        if (TObjectNode* n = FRows->NodeOf(r))
            all.push_back(n);
    for (const QModelIndex& at : lstBasicList->selectionModel()->selectedRows())
        if (TObjectNode* n = FRows->NodeOf(lstBasicList->NodeOf(at)))
            selected.push_back(n);
    bool changed = false;
    // Applies the same edit rules as typing in the grid and refills the row at once, because the
    // edit goes to the node and not to the view. False tells the tool that ApplyBasicEdit did not
    // take the text.
    const auto write = [this](TObjectNode* n, int column, const QString& text) {
        if (!ApplyBasicEdit(n, column, text))
            return false;
        if (const app::TTreeListRow r = FRows->FindRow(n))
            FRows->Refill(r);
        return true;
    };
    bool done = false;
    {
        TFlagGuard guard(updating, true);
        done = BatchPriceTool()(file, all, selected, write, changed);
    }
    if (!done || !changed)
        return false;
    SetModified(true);
    app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("设置完成"));
    return true;
}

// Both editions share the merge step and differ in the dialog. The tabs are rebuilt after the
// dialog reports success, which also moves the view to the first page.
void TBasicDataChildwin::importUserData(bool edition2007) {
    auto merge = [this](const model::TStructRoot& imported) {
        // The import's pages follow the library's own: copies of them are appended.
        TFlagGuard guard(updating, true);
        for (int i = 0; i < imported.NodeCount(); ++i)
            Root()->AddNode(imported.Nodes(i)->Clone());
    };
    if (!(edition2007 ? ShowImportBasic07Dialog(merge, this) : ShowImportBasic03Dialog(merge, this)))
        return;
    RebuildSheetTabs();
    SetModified(true);
}

// Builds the context menus of the tree, the page tabs, the analysis list and the cost panel. An
// action pairs a handler with a test for being enabled, where it needs one. Some handlers use the
// focused node or the current page without checking it again, so their test must not be loosened
// alone.
void TBasicDataChildwin::buildActions() {
    auto writable = [this] { return !IsReadOnly(); };
    auto focused = [this] { return !IsReadOnly() && FocusedNode() && CurrentPage(); };
    auto add = [this](model::TAttrib k) { return [this, k] { AddItem(k); }; };
    // The handlers capture this pointer, so the object must live as long as the actions.
    auto* tools = new TBasicLibraryTools(*this);
    auto itemFocused = [this] { return !IsReadOnly() && FocusedNode(); };
    auto* jxMenu = new QMenu(QStringLiteral("机械台班固定费用"), this);
    jxMenu->addAction(makeAction(QStringLiteral("actBasic_BatcUpdateJxDetail"), QStringLiteral("批量修改基本数据"),
                                 itemFocused, [tools] { tools->BatchUpdateJxDetail(); }));
    jxMenu->addSeparator();
    jxMenu->addAction(makeAction(QStringLiteral("actBasic_AddJxDetial"), QStringLiteral("创建机械台班费用计算"),
                                 itemFocused, [tools] { tools->AddJxDetail(); }));
    jxMenu->addAction(makeAction(QStringLiteral("actBasic_DelJxDetial"), QStringLiteral("删除机械台班费用计算"),
                                 itemFocused, [tools] { tools->DelJxDetail(); }));
    // The enabled states are brought up to date as the submenu opens, since they depend on the row
    // focused then.
    connect(jxMenu, &QMenu::aboutToShow, this, &TBasicDataChildwin::UpdateActions);
    auto* jxCalc = makeAction(QStringLiteral("actJxDetail_Calc"), QStringLiteral("计算费用"),
                              [this] { return !IsReadOnly() && JxDetailOf(FocusedNode()); },
                              [tools] { tools->CalcJxDetail(); });
    // The button triggers the action rather than the tool, so a disabled action makes the button
    // do nothing.
    connect(JxPanel->btnCalc, &QPushButton::clicked, jxCalc, &QAction::trigger);
    makeMenu(JxPanel->lstJxDetail, {jxCalc});
    auto* scriptMenu = new QMenu(QStringLiteral("脚本设置"), this);
    scriptMenu->addAction(makeAction(
        QStringLiteral("actBasic_SetScriptCalc"), QStringLiteral("设置(取消)脚本计算"),
        [this] {
            // The test takes attributes as a range, so the order of the enum from saBasic to saSB
            // matters.
            TObjectNode* n = FocusedNode();
            return !IsReadOnly() && n && n->Attrib >= model::saBasic && n->Attrib <= model::saSB;
        },
        [this] {
            TObjectNode* n = FocusedNode();
            // A switch with two ends: cat_Script goes to cat_Base, and whatever other value the
            // node had becomes cat_Script.
            n->CalcType = n->CalcType == model::cat_Script ? model::cat_Base : model::cat_Script;
            if (TTreeListRow r = FRows->FindRow(n))
                FRows->Refill(r);
            SetModified(true);
        }));
    scriptMenu->addAction(makeAction(
        QStringLiteral("actBasic_EditCalcScript"), QStringLiteral("编辑脚本..."),
        [this] {
            return !IsReadOnly() && FocusedNode() && FocusedNode()->HasScriptCalc() &&
                   bool(ScriptNodeTool().EditScriptNode);
        },
        [this] {
            TObjectNode* n = FocusedNode();
            if (!ScriptNodeTool().EditScriptNode(n))
                return;
            if (TTreeListRow r = FRows->FindRow(n))
                FRows->Refill(r);
            SetModified(true);
        }));
    connect(scriptMenu, &QMenu::aboutToShow, this, &TBasicDataChildwin::UpdateActions);
    auto* sortMenu = new QMenu(QStringLiteral("排序"), this);
    sortMenu->addAction(makeAction(QStringLiteral("actBasic_SortByCode"), QStringLiteral("按编辑排序"), writable,
                                   [tools] { tools->SortByCode(); }));
    sortMenu->addAction(makeAction(QStringLiteral("actBasic_SortByName"), QStringLiteral("按名称排序"), writable,
                                   [tools] { tools->SortByName(); }));
    connect(sortMenu, &QMenu::aboutToShow, this, &TBasicDataChildwin::UpdateActions);
    auto* importMenu = new QMenu(QStringLiteral("导入导出"), this);
    importMenu->addAction(makeAction(QStringLiteral("actBasic_ImportData"), QStringLiteral("从Access导入数据..."), writable, [this] {
        importIntermediate(TIntermediateKind::Resource, [this] { RebuildSheetTabs(); });
    }));
    importMenu->addAction(makeAction(QStringLiteral("actBasic_ImportDataByExcel"), QStringLiteral("从Excel导入数据..."), writable, [this] {
        bool done = false;
        {
            // The guard ends before RebuildSheetTabs, whose last step needs focusChanged to run.
            TFlagGuard guard(updating, true);
            done = ImportBasicFromExcel(File(), this);
        }
        if (done) {
            RebuildSheetTabs();
            SetModified(true);
        }
    }));
    importMenu->addAction(makeAction(QStringLiteral("actBasic_ImportDataFrom03File"), QStringLiteral("导入03用户数据..."),
                                     writable, [this] { importUserData(false); }));
    importMenu->addAction(makeAction(QStringLiteral("actBasic_ImportDataFrom07File"), QStringLiteral("导入07用户数据..."),
                                     writable, [this] { importUserData(true); }));
    connect(importMenu, &QMenu::aboutToShow, this, &TBasicDataChildwin::UpdateActions);
    auto ins = [this](model::TAttrib k) { return [this, k] { InsertItem(k); }; };
    QList<QAction*> menu = {
        makeAction(QStringLiteral("act_AddRG"), QStringLiteral("增加人工"), writable, add(model::saRG)),
        makeAction(QStringLiteral("act_AddCL"), QStringLiteral("增加材料"), writable, add(model::saCL)),
        makeAction(QStringLiteral("act_AddJX"), QStringLiteral("增加机械"), writable, add(model::saJX)),
        makeAction(QStringLiteral("act_AddZC"), QStringLiteral("增加主材"), writable, add(model::saZC)),
        makeAction(QStringLiteral("act_InsRG"), QStringLiteral("插入人工"), focused, ins(model::saRG)),
        makeAction(QStringLiteral("act_InsCL"), QStringLiteral("插入材料"), focused, ins(model::saCL)),
        makeAction(QStringLiteral("act_InsJX"), QStringLiteral("插入机械"), focused, ins(model::saJX)),
        makeAction(QStringLiteral("act_InsZC"), QStringLiteral("插入主材"), focused, ins(model::saZC)),
        nullptr,
        makeAction(QStringLiteral("actBasic_Add"), QStringLiteral("增加行"), writable, add(model::saBlank)),
        makeAction(QStringLiteral("actBasic_Insert"), QStringLiteral("插入行"), focused, ins(model::saBlank)),
        makeAction(QStringLiteral("actBasic_Delete"), QStringLiteral("删除行"), focused, [this] {
            if (app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("询问"), QStringLiteral("确定删除?")))
                DeleteSelected();
        }),
        makeAction(QStringLiteral("actBasic_InsertPart"), QStringLiteral("插入分部"),
                   [this] { return !IsReadOnly() && FocusedNode() && FocusedNode()->ParentNode() == CurrentPage(); },
                   [this] { AddPart(true); }),
        makeAction(QStringLiteral("actBasic_AddPart"), QStringLiteral("增加分部"), writable, [this] { AddPart(false); }),
        makeAction(QStringLiteral("actBasic_FindAndReplace"), QStringLiteral("查找替换"), nullptr, [this] {
            // One find window serves every document window; a second opening would take it
            // from the document it searches now.
            if (app::IsFindAndReplaceShowing()) {
                app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("警告"),
                                 QStringLiteral("查找已打开，不能重复打开。"));
                return;
            }
            app::ShowFindAndReplaceDlg(Root(), {}, this);
        }),
        nullptr,
        makeAction(QStringLiteral("actBasic_RowCopy"), QStringLiteral("行复制"), nullptr, [this] { CopySelected(); }),
        makeAction(QStringLiteral("actBasic_RowPast"), QStringLiteral("行粘贴"), [this] {
            model::TBudgetClipboard* clip = ModelDocument() ? ModelDocument()->Clipboard() : nullptr;
            return !IsReadOnly() && CurrentPage() && clip && clip->HasFormat();
        }, [this] { PasteRows(); }),
        makeAction(QStringLiteral("actBasic_RowCut"), QStringLiteral("行剪切"), writable, [this] { CutSelected(); }),
        nullptr,
        scriptMenu->menuAction(),
        jxMenu->menuAction(),
        importMenu->menuAction(),
        nullptr,
        makeAction(QStringLiteral("actBaic_UpdateRationFile"), QStringLiteral("更新定额库..."),
                   [this] { return FocusedNode() != nullptr; }, [tools] { tools->UpdateRationFile(); }),
        sortMenu->menuAction(),
        // Resource libraries are data tables to the column switch.
        makeAction(QStringLiteral("actBasic_ColumnOff"), QStringLiteral("列开关..."),
                   [this] { return !IsReadOnly() && Document() && Document()->ColumnSet(); }, [this] {
                       if (app::ShowSetColumn(*Document()->ColumnSet(), true)) {
                           ReloadColumns();
                           SetModified(true);
                       }
                   }),
        makeAction(QStringLiteral("actBasic_Print"), QStringLiteral("打印输出..."), nullptr, [this] {
            if (File() && reports::ShowReportDlg(File()->ReportList.get(), Root(), this))
                SetModified(true);
        }),
        makeAction(QStringLiteral("actBasic_LoadBasicformFile"), QStringLiteral("材料库合并"), writable,
                   [tools] { tools->LoadBasicFromFile(); }),
        nullptr,
        makeAction(QStringLiteral("act_DelSpecInName"), QStringLiteral("清除重复规格"), writable,
                   [tools] { tools->DelSpecInName(); }),
        makeAction(QStringLiteral("actBasic_CopyColumn"), QStringLiteral("列对列拷贝..."), writable,
                   [tools] { tools->CopyColumn(); }),
        makeAction(QStringLiteral("actBasic_BatchSetPrice"), QStringLiteral("批量设置价格"),
                   [this] { return !IsReadOnly() && bool(BatchPriceTool()) && FRows->RowCount(0) > 0; },
                   [this] { actBasic_BatchSetPriceExecute(); }),
        makeAction(QStringLiteral("actBasic_BatchSetXZ"), QStringLiteral("批量设置选择"), writable,
                   [tools] { tools->BatchSetXZ(); }),
    };
    makeMenu(lstBasicList, menu);
    auto page = [this] { return !IsReadOnly() && CurrentPage(); };
    makeMenu(spbtsSheet, {
        makeAction(QStringLiteral("actSheet_Add"), QStringLiteral("增加页面"), writable, [this] {
            QString t;
            if (app::ShowInputQuery(QStringLiteral("增加页面"), QStringLiteral("页面名称"), t))
                AddPage(t, false);
        }),
        makeAction(QStringLiteral("actSheet_Ins"), QStringLiteral("插入页面"), page, [this] {
            QString t;
            if (app::ShowInputQuery(QStringLiteral("增加页面"), QStringLiteral("页面名称"), t))
                AddPage(t, true);
        }),
        makeAction(QStringLiteral("actSheet_Del"), QStringLiteral("删除页面"), page, [this] { DeleteCurrentPage(); }),
        makeAction(QStringLiteral("actSheet_ReName"), QStringLiteral("重命名..."), page, [this] {
            QString t = CurrentPage()->GetTitle();
            if (!app::ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("页面名称"), t))
                return;
            CurrentPage()->SetTitleStr(t);
            // The tab text is set in place, since RebuildSheetTabs would jump to the first page.
            spbtsSheet->setTabText(spbtsSheet->currentIndex(), t);
            SetModified(true);
        }),
    });
    auto fx = [this] { return !IsReadOnly() && FocusedNode(); };
    // Inserting and deleting also need a focused analysis line, while adding needs the item alone.
    auto fxRow = [this] { return !IsReadOnly() && FocusedNode() && FAnalysis->NodeOf(lstBasicfx->FocusedNode()); };
    makeMenu(lstBasicfx, {
        makeAction(QStringLiteral("actAdd_fx"), QStringLiteral("增加分析"), fx, [this] { AddAnalysis(false); }),
        makeAction(QStringLiteral("actInsert_fx"), QStringLiteral("插入分析"), fxRow, [this] { AddAnalysis(true); }),
        makeAction(QStringLiteral("actDelete_fx"), QStringLiteral("删除分析"), fxRow, [this] {
            if (app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("删除"), QStringLiteral("确定删除?")))
                DeleteAnalysis();
        }),
    });
}

void TBasicDataChildwin::InitColumnSets(model::TBudgetColumn& columns) { DefineBasicColumns(columns); }

void TBasicDataChildwin::BeforeSaveFile() {
    TLibraryChildwin::BeforeSaveFile();
    // The column order goes with the document: each shown column's place.
    model::TBudgetColumn* set = Document() ? Document()->ColumnSet() : nullptr;
    // Columns without a visible position keep their old place. A column with AbsoluteIndex 5 at
    // visible position 2 sets fColIndex of entry 5 to 2. Without a column set the loop does not
    // run.
    for (int i = 0; set && i < lstBasicList->ColumnCount(); ++i) {
        app::TBudgetTreeListColumn* c = lstBasicList->Column(i);
        const int position = lstBasicList->VisiblePositionOf(c);
        if (position >= 0 && c->AbsoluteIndex >= 0 && c->AbsoluteIndex < set->GetColumnCount())
            set->GetColumns(c->AbsoluteIndex)->fColIndex = position;
    }
}

void TBasicDataChildwin::buildColumns() {
    buildColumnsOf(lstBasicList);
}

// Columns come before the tabs, because RebuildSheetTabs ends in ShowSheet and fills the rows.
void TBasicDataChildwin::InitAfterCreate() {
    TLibraryChildwin::InitAfterCreate();
    buildColumns();
    RebuildSheetTabs();
}

// A loaded file brings its own column set and pages, so both are built again. A window without a
// file gets status 0.
void TBasicDataChildwin::AfterFileLoaded() {
    TLibraryChildwin::AfterFileLoaded();
    buildColumns();
    RebuildSheetTabs();
    SetFileStatusMod(File() ? File()->Version->StatusMod : 0);
    JxPanel->LoadLibraryFields();
}

// Unlike a rebuild of the tabs, this stays on the current page, though the focus returns to its
// first row.
void TBasicDataChildwin::ReloadColumns() {
    buildColumns();
    ShowSheet(CurrentPage());
}

// A tab's data holds the index of its page in the root, which differs from the tab number when a
// root node is no sheet: with sheet, other, sheet the second tab carries 2. The index is checked
// against the root again, as the tree may have changed since the tabs were built.
model::TSheetNode* TBasicDataChildwin::CurrentPage() const {
    const int tab = spbtsSheet->currentIndex();
    model::TStructRoot* root = Root();
    if (tab < 0 || !root)
        return nullptr;
    const int index = spbtsSheet->tabData(tab).toInt();
    return index >= 0 && index < root->NodeCount() ? dynamic_cast<model::TSheetNode*>(root->Nodes(index)) : nullptr;
}

// A locate message is taken as handled even when its record is missing or of another kind; Result
// is then left untouched. Other events go to the base class.
bool TBasicDataChildwin::event(QEvent* e) {
    if (e->type() == messages::TMessageEvent::eventType()) {
        auto* m = static_cast<messages::TMessageEvent*>(e);
        if (m->Msg == messages::WM_LOCATE_OBJECT) {
            // The find window reads the answer: a row that could not be shown is no hit.
            if (const auto* r = reinterpret_cast<const TLocateRecord*>(m->LParam); r && r->Kind == 0)
                m->Result = LocateNode(static_cast<TObjectNode*>(r->Object)) ? 1 : 0;
            return true;
        }
    }
    return TLibraryChildwin::event(e);
}

// Brings the node's page to the front, then looks for its row. False for a node outside this
// library or one that has no row, such as an analysis line.
bool TBasicDataChildwin::LocateNode(TObjectNode* node) {
    if (!node)
        return false;
    TObjectNode* page = node->SheetNode();
    model::TStructRoot* root = Root();
    const int index = page && root ? root->IndexOf(page) : -1;
    if (index < 0)
        return false;
    if (page != CurrentPage())
        for (int tab = 0; tab < spbtsSheet->count(); ++tab)
            if (spbtsSheet->tabData(tab).toInt() == index)
                spbtsSheet->setCurrentIndex(tab);  // shows the page
    lstBasicList->clearSelection();
    // Looked up after the page switch, which rebuilds the rows and makes earlier handles useless.
    const TTreeListRow row = FRows->FindRow(node);
    if (!row)
        return false;
    revealRow(lstBasicList, *FRows, row);
    return true;
}

TObjectNode* TBasicDataChildwin::FocusedNode() const { return FRows->NodeOf(lstBasicList->FocusedNode()); }

// Returns to the first page, so callers that want another one choose it afterwards. The tab
// changes are made under the guard and ShowSheet runs once at the end, also with no tab left, when
// it empties the list.
void TBasicDataChildwin::RebuildSheetTabs() {
    {
        TFlagGuard guard(updating, true);
        while (spbtsSheet->count() > 0)
            spbtsSheet->removeTab(0);
        model::TStructRoot* root = Root();
        for (int i = 0; root && i < root->NodeCount(); ++i)
            if (auto* page = dynamic_cast<model::TSheetNode*>(root->Nodes(i))) {
                const int tab = spbtsSheet->addTab(page->GetTitle());
                spbtsSheet->setTabData(tab, i);
            }
        if (spbtsSheet->count() > 0)
            spbtsSheet->setCurrentIndex(0);
    }
    ShowSheet(CurrentPage());
}

// Numbers the rows from 1 in the order AllRows gives them. The map keeps the numbers for Fill,
// which needs them when a single row is refilled.
void TBasicDataChildwin::renumber() {
    FNumbers.clear();
    int n = 0;
    const QList<TTreeListRow> rows = FRows->AllRows();
    for (TTreeListRow r : rows)
        FNumbers.insert(FRows->NodeOf(r), ++n);
    // A second pass, since the rows were filled before their new numbers were known. The call
    // names the base class, so that no override in TNodeRows runs: a number is display text and
    // not an edit.
    for (TTreeListRow r : rows)
        FRows->app::TTreeListRows::SetText(r, kcNumber, QString::number(FNumbers.value(FRows->NodeOf(r))));
}

// Fills the tree with one page; null empties it. The filling runs under the guard, so the detail
// tabs are not refreshed for rows that come and go, and focusChanged follows once when the guard
// has ended.
void TBasicDataChildwin::ShowSheet(model::TSheetNode* page) {
    {
        TFlagGuard guard(updating, true);
        FRows->BeginUpdate();
        FRows->ClearRows();
        for (int i = 0; page && i < page->NodeCount(); ++i)
            if (FRows->ShowChild(page->Nodes(i)))
                FRows->AddNode(0, page->Nodes(i), page->Nodes(i)->Attrib == model::saPart);
        renumber();
        FRows->EndUpdate();
        for (TTreeListRow r : FRows->AllRows())
            if (FRows->NodeOf(r)->Attrib == model::saPart)
                lstBasicList->ExpandNode(r, FRows->NodeOf(r)->Expanded);
        if (FRows->RowCount(0) > 0)
            lstBasicList->SetFocusedNode(FRows->Row(0, 0));
    }
    // Must stand outside the block: with updating still set by the guard it would return at once.
    focusChanged();
}

// Analysis lines are shown for attributes from saBasic to saSB; for others the list is emptied.
// The cost panel gets the node in either case, null included.
void TBasicDataChildwin::focusChanged() {
    if (updating)
        return;
    TObjectNode* n = FocusedNode();
    showAnalysis(n && n->Attrib >= model::saBasic && n->Attrib <= model::saSB ? n : nullptr);
    JxPanel->ShowJxDetail(n);
}

// Null leaves the list empty. Children that are no analysis lines are left out, so a row's
// position here need not be the child's index in its parent.
void TBasicDataChildwin::showAnalysis(TObjectNode* item) {
    TFlagGuard guard(updating, true);
    FAnalysis->BeginUpdate();
    FAnalysis->ClearRows();
    for (int i = 0; item && i < item->NodeCount(); ++i)
        if (item->Nodes(i)->IsAnalysis())
            FAnalysis->AddNode(0, item->Nodes(i), false);
    FAnalysis->EndUpdate();
}

// The page is filled anew first, so the row must be searched by node; row handles from before no
// longer count.
void TBasicDataChildwin::showRowOf(TObjectNode* node) {
    ShowSheet(CurrentPage());
    if (TTreeListRow row = FRows->FindRow(node))
        revealRow(lstBasicList, *FRows, row);
}

// The null in the middle means no row to insert before, so the new row goes to the end of the
// parent chosen by BasicAddParent.
TObjectNode* TBasicDataChildwin::AddItem(model::TAttrib kind) {
    return placeNewRow(BasicAddParent(FocusedNode(), CurrentPage()), nullptr, NewLibraryNode(kind, model::ntBasic));
}

TObjectNode* TBasicDataChildwin::InsertItem(model::TAttrib kind) {
    TObjectNode* focused = FocusedNode();
    return placeNewRow(focused ? focused->ParentNode() : nullptr, focused, NewLibraryNode(kind, model::ntBasic));
}

TObjectNode* TBasicDataChildwin::AddPart(bool insert) {
    model::TSheetNode* page = CurrentPage();
    TObjectNode* focused = FocusedNode();
    // Inserted before the focused row only when that row lies on the page itself.
    return placeNewRow(page, insert && focused && focused->ParentNode() == page ? focused : nullptr,
                       NewLibraryNode(model::saPart));
}

// Returns how many nodes were really deleted. The open editor is closed first, so that it cannot
// write into a node that is gone.
int TBasicDataChildwin::DeleteSelected() {
    commitEditor(lstBasicList);
    const QList<TObjectNode*> nodes = topSelectedNodes(lstBasicList, *FRows);
    int deleted = 0;
    for (TObjectNode* n : nodes) {
        // The row is looked up while the node exists, and removed when the node agrees to be
        // deleted.
        const TTreeListRow row = FRows->FindRow(n);
        if (n->DeleteSelf()) {
            FRows->RemoveRow(row);
            ++deleted;
        }
    }
    if (deleted)
        SetModified(true);
    ShowSheet(CurrentPage());
    return deleted;
}

void TBasicDataChildwin::CopySelected() { copyNodes(topSelectedNodes(lstBasicList, *FRows)); }

// Nothing is deleted when the copy fails, so rows cannot be lost between the two steps.
void TBasicDataChildwin::CutSelected() {
    commitEditor(lstBasicList);
    const QList<TObjectNode*> nodes = topSelectedNodes(lstBasicList, *FRows);
    if (!copyNodes(nodes))
        return;
    for (TObjectNode* n : nodes) {
        const TTreeListRow row = FRows->FindRow(n);
        if (n->DeleteSelf())
            FRows->RemoveRow(row);
    }
    ShowSheet(CurrentPage());
    SetModified(true);
}

void TBasicDataChildwin::PasteRows() {
    TObjectNode* focused = FocusedNode();
    if (pasteBefore(focused, CurrentPage()))
        showRowOf(focused);
}

model::TSheetNode* TBasicDataChildwin::AddPage(const QString& title, bool insert) {
    model::TStructRoot* root = Root();
    std::unique_ptr<TObjectNode> node = NewLibraryNode(model::saSheet);
    // Taken before the node is moved into the root. The static cast relies on NewLibraryNode
    // making a TSheetNode for saSheet.
    auto* page = static_cast<model::TSheetNode*>(node.get());
    page->SetTitle(title);
    // The count before adding is the index an appended page will have: with three pages it gets 3.
    // An inserted page takes the index of the current one and pushes that back.
    int index = root->NodeCount();
    if (insert && CurrentPage()) {
        index = root->IndexOf(CurrentPage());
        root->InsertNode(index, std::move(node));
    } else {
        root->AddNode(std::move(node));
    }
    RebuildSheetTabs();
    {
        TFlagGuard guard(updating, true);
        spbtsSheet->setCurrentIndex(index);
    }
    ShowSheet(CurrentPage());
    SetModified(true);
    return page;
}

// The last remaining root node cannot be deleted, and the user is asked before another page is.
bool TBasicDataChildwin::DeleteCurrentPage() {
    model::TStructRoot* root = Root();
    if (root->NodeCount() <= 1) {
        app::ShowWarning(QStringLiteral("不能删除。"));
        return false;
    }
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("确定要删除?")))
        return false;
    const int tab = spbtsSheet->currentIndex();
    const int index = root->IndexOf(CurrentPage());
    // The rows point at nodes of the page, so they are cleared before the page is destroyed.
    FRows->ClearRows();
    FAnalysis->ClearRows();
    if (index < 0 || !root->DeleteNode(index))
        return false;
    RebuildSheetTabs();
    {
        TFlagGuard guard(updating, true);
        // Goes to the left neighbour: after deleting tab 2 it is tab 1, after tab 0 the new tab 0.
        spbtsSheet->setCurrentIndex(tab > 0 ? tab - 1 : 0);
    }
    ShowSheet(CurrentPage());
    SetModified(true);
    return true;
}

// Inserting without a focused analysis line falls back to AddfxNode, the same as adding.
TObjectNode* TBasicDataChildwin::AddAnalysis(bool insert) {
    TObjectNode* item = FocusedNode();
    if (!item)
        return nullptr;
    std::unique_ptr<TObjectNode> line = NewLibraryNode(model::saBlank, model::ntBasic);
    // Kept for the focus and the result, as line is empty after the move.
    TObjectNode* raw = line.get();
    TObjectNode* before = FAnalysis->NodeOf(lstBasicfx->FocusedNode());
    if (insert && before)
        item->InsertfxNode(before->IndexInParent(), std::move(line));
    else
        item->AddfxNode(std::move(line));
    showAnalysis(item);
    if (TTreeListRow row = FAnalysis->FindRow(raw))
        lstBasicfx->SetFocusedNode(row);
    SetModified(true);
    return raw;
}

bool TBasicDataChildwin::DeleteAnalysis() {
    TObjectNode* item = FocusedNode();
    TObjectNode* line = FAnalysis->NodeOf(lstBasicfx->FocusedNode());
    if (!item || !line || !line->ParentNode())
        return false;
    // Cleared first, because the list still refers to the line about to go; the line pointer was
    // fetched above for that reason.
    FAnalysis->ClearRows();
    const bool ok = line->ParentNode()->DeleteNode(line->IndexInParent());
    showAnalysis(item);
    if (ok)
        SetModified(true);
    return ok;
}

// Replaces a line by a clone of the library item with that code and returns true when that worked.
// The line must be one shown now. After success it has left the item, so callers must not go on
// using the pointer.
bool TBasicDataChildwin::ReplaceAnalysisByCode(TObjectNode* line, const QString& code) {
    TObjectNode* item = FocusedNode();
    if (!FAnalysis->FindRow(line) || !line->ParentNode() || !item)
        return false;
    TObjectNode* found = FindNodeByCode(Root(), code, false);
    if (!found) {
        const QString text = QStringLiteral("查无 %1  的材料").arg(code);
        WriteErrorLog(text);
        app::ShowWarning(text);
        // Puts the stored code back into the cell in place of the text typed.
        FAnalysis->Refill(FAnalysis->FindRow(line));
        return false;
    }
    if (!line->ParentNode()->ReplacefxNode(line, found->Clone()))
        return false;
    // The analysis list is rebuilt, since its row still refers to the replaced line.
    showAnalysis(item);
    SetModified(true);
    return true;
}

}  // namespace qv::libraries
