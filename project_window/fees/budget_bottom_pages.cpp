/*
 * Runs the tabs below the bill grid: the resource lines and base prices of a row, its fee items,
 * its bill features and a debug text. The window passes in a node; fee and feature data are first
 * kept in members and marked stale, so a page that is made or shown later is filled from them.
 * Fills hold FWindow->updating, which the edit handlers test to tell a fill from typing. An edit
 * goes into the model, the unit is recalculated if the project does so automatically, and the rows
 * are rebuilt from the model. Rows hold plain node pointers, so NodeLeaving must run before a node
 * goes.
 */
#include "project_window/fees/budget_bottom_pages.h"

#include "app/grid/tree_widget.h"
#include "app/system/client_system.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/file_rule.h"
#include "documents/files/material_notation.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/core/name_values.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "project_window/exports/node_properties.h"
#include "project_window/fees/exchange_rules.h"
#include "project_window/fees/fee_code_popup.h"
#include "project_window/fees/fee_page.h"
#include "project_window/fees/fee_rules.h"
#include "project_window/details/detail_pages.h"
#include "project_window/details/feature_store.h"
#include "documents/records/bill_features.h"
#include "project_window/node_leaving.h"
#include "project_window/pages/lazy_tab_page.h"
#include "model/core/model_document.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/bill_resources.h"
#include "project_window/resources/lines/line_look.h"
#include "project_window/resources/lines/resource_line_actions.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"
#include "app/grid/budget_tree_list.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::fees {

using model::TObjectNode;

namespace {
// The blank last line of the resource grid has no record stored; its null result is what makes the
// edit handler treat typed text as a new line.
TObjectNode* nodeOf(QTreeWidgetItem* item) { return RecordOf<TObjectNode>(item); }
// The row of an index, a mix material's own lines being child rows.
QTreeWidgetItem* rowAt(QTreeWidget* list, const QModelIndex& at) {
    // Handles two levels, which is as deep as ShowNodeDetail builds the grid. Row 1 under parent
    // row 3 is the second own line of the fourth resource. An index beyond the rows gives null.
    if (!at.parent().isValid())
        return list->topLevelItem(at.row());
    QTreeWidgetItem* parent = list->topLevelItem(at.parent().row());
    return parent ? parent->child(at.row()) : nullptr;
}
// Common setup of the lists. With ActionsContextMenu a list's pop-up consists of the actions added
// to it, so adding an action is enough to get it into the menu.
QTreeWidget* grid(QWidget* parent, const char* name, const QStringList& captions) {
    auto* g = new app::TTreeWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setRootIsDecorated(false);
    g->setHeaderLabels(captions);
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    return g;
}
// Looks at the node itself, its parent and its grandparent, and no further. A resource line under
// a norm under a bill finds the bill on the third step; null gives null.
TObjectNode* billOf(TObjectNode* n) {
    for (int i = 0; n && i < 3; ++i, n = n->ParentNode())
        if (n->Attrib == model::saBill)
            return n;
    return nullptr;
}
}  // namespace

// FFeeRows starts as an empty vector, so FeeListItems and the fills can dereference it before a
// node was ever shown.
TBudgetBottomPages::TBudgetBottomPages(TProjectChildwin* w, QWidget* parent)
    : QTabWidget(parent), FWindow(w), FFeeRows(std::make_unique<std::vector<TFeeRow>>()) {
    setObjectName(QStringLiteral("pgcBudgetBottom"));
    setTabPosition(QTabWidget::South);
    // ---- 人材机明细
    auto* exchange = new QSplitter(Qt::Horizontal, this);
    exchange->setObjectName(QStringLiteral("tsExChange"));
    tvExchangeTree = new app::TTreeWidget(exchange);
    tvExchangeTree->setObjectName(QStringLiteral("tvExchangeTree"));
    tvExchangeTree->setHeaderHidden(true);
    lstBudgetExChange = grid(exchange, "lstBudgetExChange",
                             {QStringLiteral("类型"), QStringLiteral("编号"), QStringLiteral("名称"),
                              QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("定额价"),
                              QStringLiteral("实际价"), QStringLiteral("消耗量"), QStringLiteral("调整为"),
                              QStringLiteral("系数"), QStringLiteral("分类"), QStringLiteral("数量"),
                              QStringLiteral("合价")});
    lstBudgetExChange->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstBudgetBaseFee = grid(exchange, "lstBudgetBaseFee",
                            {QStringLiteral("费用名称"), QStringLiteral("费用"), QStringLiteral("调整后费用"),
                             QStringLiteral("系数")});
    exchange->setStretchFactor(0, 1);
    exchange->setStretchFactor(1, 5);
    exchange->setStretchFactor(2, 2);
    addTab(exchange, QStringLiteral("人材机明细"));
    auto* look = new TSideGridDelegate(lstBudgetExChange);
    // Evaluated per cell, so a change of focus or of the read-only state counts without a refill.
    // The last row means the blank one: of six top-level rows it is row 5, and an own line of a
    // mix material never counts as last.
    look->CanEdit = [this](const QModelIndex& at) {
        TObjectNode* focused = FWindow->FocusedNode();
        TExchangeEditContext c;
        c.ReadOnly = FWindow->IsReadOnly();
        c.FocusedRowIsBlankOrMissing = !focused || focused->Attrib == model::saBlank;
        c.TreeNodeIsBill = TreeNode() && TreeNode()->Attrib == model::saBill;
        c.IsLastRow = !at.parent().isValid() && at.row() == lstBudgetExChange->topLevelItemCount() - 1;
        return ExchangeCellEditable(c, nodeOf(rowAt(lstBudgetExChange, at)), at.column());
    };
    look->Look = [this](const QModelIndex& at, bool selected) {
        return lines::ResourceLineLook(nodeOf(rowAt(lstBudgetExChange, at)), at.column(), FWindow->IsReadOnly(), selected);
    };
    lstBudgetExChange->setItemDelegate(look);
    auto* baseLook = new TSideGridDelegate(lstBudgetBaseFee);
    // The caption column stays fixed, and a bill has no base prices of its own to edit.
    baseLook->CanEdit = [this](const QModelIndex& at) {
        return at.column() > 0 && !FWindow->IsReadOnly() && TreeNode() && TreeNode()->Attrib != model::saBill;
    };
    baseLook->Look = [this](const QModelIndex& at, bool selected) {
        TCellLook l;
        if (FWindow->IsReadOnly() && !selected)
            l.Background = InfoBackground();
        QTreeWidgetItem* row = lstBudgetBaseFee->topLevelItem(at.row());
        // In the first four rows the adjusted fee turns red and bold when the rate beside it is
        // not the text "1": a rate of 1.2 marks the cell, a rate of 1 leaves it plain.
        if (at.column() == 2 && at.row() <= 3 && row && row->text(3) != QStringLiteral("1")) {
            l.Font = Qt::red;
            l.Bold = true;
        }
        // FillBasePricePanel writes "0" where a number formats to nothing. The zero stays in the
        // cell as its value but is not drawn.
        l.HideText = at.data().toString() == QStringLiteral("0");
        return l;
    };
    lstBudgetBaseFee->setItemDelegate(baseLook);
    // ---- 查看单价构成: made when its tab is first chosen or the list is asked for
    FFeePage = new TLazyTabPage(this, count(), QStringLiteral("查看单价构成"), QStringLiteral("lstFee"),
                                [this](QTabWidget* tabs) { return makeFeeList(tabs); });
    // ---- 项目特征: made when its tab is first chosen or asked for
    FFeaturesPage = new TLazyTabPage(this, count(), QStringLiteral("项目特征"), QStringLiteral("tsBillIndStr"),
                                     [this](QTabWidget* tabs) { return makeFeatures(tabs); });
    // ---- 调试窗口: a node's every field, for template administrators only
    // Made when it is first shown or written: few users ever see it, and its fixed-pitch font
    // is loaded only then.
    FDebugPage = new TLazyTabPage(this, count(), QStringLiteral("调试窗口"), QStringLiteral("mmoDebug"),
                                  [](QTabWidget* tabs) {
                                      auto* memo = new QPlainTextEdit(tabs);
                                      memo->setReadOnly(true);
                                      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
                                      memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
                                      return memo;
                                  });
    // Stays hidden until ShowDebugPage. The index is looked up through the placeholder each time
    // rather than remembered, so it holds when tabs move.
    setTabVisible(indexOf(FDebugPage->Place()), false);
    tbxsbmntmFeeCode = new QMenu(QStringLiteral("修改取费号"), this);
    tbxsbmntmFeeCode->setObjectName(QStringLiteral("tbxsbmntmFeeCode"));

    connect(tvExchangeTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // While a fill runs, LoadExchangeTree selects the root itself and then calls
        // ShowNodeDetail once; reacting here too would fill the lines twice.
        if (!FWindow->updating)
            ShowNodeDetail(nodeOf(item));
    });
    connect(lstBudgetExChange, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstBudgetExChangeEdited(item, col); });
    // Not held back during fills; ShowNodeProperties returns at once for a null node or while the
    // debug tab is hidden.
    connect(lstBudgetExChange, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ShowNodeProperties(nodeOf(item)); });
    connect(lstBudgetBaseFee, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstBudgetBaseFeeEdited(item, col); });
    connect(tbxsbmntmFeeCode, &QMenu::triggered, this, [this](QAction* a) { FeeCodeMenuItemClick(a); });
    // What a hidden page waits to show comes in as its tab is chosen.
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (FFeePage->IsCurrent())
            flushFeeRows();
        if (FFeaturesPage->IsCurrent())
            flushFeatures();
    });
    // makeFeeList and makeFeatures call into Details, so neither lazy page may be asked for before
    // this line has run.
    Details = new details::TDetailPages(FWindow, this);
}

TBudgetBottomPages::~TBudgetBottomPages() = default;

QTreeWidget* TBudgetBottomPages::makeFeeList(QTabWidget* tabs) {
    // The member is set before showFeeRows below, which does nothing while it is null.
    FFee = grid(tabs, "lstFee",
                {QStringLiteral("序号"), QStringLiteral("特费"), QStringLiteral("变量"), QStringLiteral("名称"),
                 QStringLiteral("表达式"), QStringLiteral("费率"), QStringLiteral("值"), QStringLiteral("适用行"),
                 QStringLiteral("合计项"), QStringLiteral("小数位"), QStringLiteral("列宽"), QStringLiteral("显示列"),
                 QStringLiteral("说明"), QStringLiteral("别名"), QStringLiteral("显示"), QStringLiteral("排序号"),
                 QStringLiteral("费率值，用于修改时比较"), QStringLiteral("送审费率"), QStringLiteral("送审值")});
    // Replaces the triggers that grid() set, so Qt does not open an editor by itself on a double
    // click or a key, although the rows carry the editable flag.
    FFee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Leaves columns 0 to 6 and 12 in view. The hidden cells are filled all the same, and
    // showFeeRows brings 17 and 18 back when the values come with audit figures.
    for (int c : {7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18})
        FFee->setColumnHidden(c, true);
    // The own-fee edits: typed cells, the popup commands.
    Details->FeeListMade(FFee);
    // The window gave its lists the configured font size at open.
    app::ApplyFontSizeTo(FFee, true);
    // Shows what the last FillFeeList kept, which may be from long before the tab was first
    // chosen.
    showFeeRows();
    return FFee;
}

QWidget* TBudgetBottomPages::makeFeatures(QTabWidget* tabs) {
    auto* features = new QSplitter(Qt::Horizontal, tabs);
    features->setObjectName(QStringLiteral("tsBillIndStr"));
    FFeatureList = grid(features, "lstBillNameValues",
                             {QStringLiteral("序号"), QStringLiteral("特征名称"), QStringLiteral("特征值"),
                              QStringLiteral("选取")});
    auto* right = new QWidget(features);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    auto* btnName = new QPushButton(QStringLiteral("生成名称:特征值"), right);
    auto* btnValue = new QPushButton(QStringLiteral("生成特征值"), right);
    FFeatureOption = new QCheckBox(QStringLiteral("默认生成特征值"), right);
    FFeatureOption->setObjectName(QStringLiteral("chkBillIndOnlyValue"));
    buttons->addWidget(btnName);
    buttons->addWidget(btnValue);
    buttons->addWidget(FFeatureOption);
    buttons->addStretch();
    rv->addLayout(buttons);
    FFeatureMemo = new QPlainTextEdit(right);
    FFeatureMemo->setObjectName(QStringLiteral("mmoBillIndStrValue"));
    rv->addWidget(FFeatureMemo, 1);
    auto* featureLook = new TSideGridDelegate(FFeatureList);
    // Column 0 is the running number. Column 3 is a check box, toggled through the item's check
    // state and not through an editor, so it is refused here.
    featureLook->CanEdit = [this](const QModelIndex& at) {
        return at.column() > 0 && at.column() != 3 && !FWindow->IsReadOnly() && FeatureBill();
    };
    // The value column offers the pair's candidates and the library's values for its name.
    featureLook->PickList = [this](const QModelIndex& at) {
        // The pair is found through the index that showFeatures stored in the row. Without a bill
        // or a pair, or in another column than the value, the list stays empty.
        auto* bill = dynamic_cast<model::TBillNode*>(FeatureBill());
        QTreeWidgetItem* row = FFeatureList->topLevelItem(at.row());
        model::TNameValues* p = bill && row ? bill->Inds.Items(row->data(0, Qt::UserRole).toInt()) : nullptr;
        if (at.column() != 2 || !p)
            return QStringList();
        QStringList own;
        for (int i = 0; i < p->Values.Count(); ++i)
            own << p->Values.Strings(i);
        // An empty path means there is no library, and the pair's own candidates are offered
        // alone.
        const QString file = featureLibraryFile();
        return documents::FeaturePickList(own, file.isEmpty() ? QStringList() : documents::ReadFeatureValueLibrary(file, p->name));
    };
    FFeatureList->setItemDelegate(featureLook);
    connect(FFeatureList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int col) { lstBillNameValuesEdited(item, col); });
    connect(btnName, &QPushButton::clicked, this, [this] { actBillInd_CreateNameValueExecute(); });
    connect(btnValue, &QPushButton::clicked, this, [this] { actBillInd_CreateValueExecute(); });
    connect(FFeatureOption, &QCheckBox::toggled, this, [this](bool on) {
        // The box keeps its state until a fill with a project sets it.
        FFeatures.Option = on;
        FFeatures.OptionKnown = true;
        // showFeatures ticks the box under the updating guard. Then the state is just remembered;
        // a click of the user also goes into the project's option.
        if (documents::TProjectFile* f = FWindow->ProFile(); f && !FWindow->updating)
            f->FileCalcOption->BillIndOnlyValue = on;
    });
    // A pause in typing ends a typing pass as well.
    auto* typingPause = new QTimer(this);
    // Starting a running timer again restarts it, so the text is written 1.5 seconds after the
    // last change: with keys at 0, 1 and 2 seconds the commit comes at 3.5.
    typingPause->setSingleShot(true);
    typingPause->setInterval(1500);
    connect(typingPause, &QTimer::timeout, this, [this] { CommitFeatureText(); });
    connect(FFeatureMemo, &QPlainTextEdit::textChanged, this, [this, typingPause] {
        // Text set by a fill is not typing and must not be written back to a bill.
        if (FWindow->updating)
            return;
        FFeatureTyped = true;
        typingPause->start();
    });
    // One typing pass is one change of the bill: written when the memo is left.
    FFeatureMemo->installEventFilter(this);
    // The row-name button, the value pick, Enter in the memo; the commands on the list.
    Details->FeaturesMade(FFeatureList, FFeatureMemo, FFeatureOption);
    // Catches up on the actions that BuildActions registered while there was no list to add them
    // to.
    for (QAction* a : FFeatureActions)
        FFeatureList->addAction(a);
    // The window gave its lists the configured font size at open.
    app::ApplyFontSizeTo(features, true);
    // Comes last because showFeatures writes to the list, the memo and the check box, which all
    // exist by now.
    showFeatures();
    return features;
}

// This getter and the two below make the page if need be and then bring in waiting data, so a
// caller gets a widget that shows the current bill. If the page is made just now, makeFeatures has
// filled it already and the flush does nothing.
QTreeWidget* TBudgetBottomPages::lstBillNameValues() {
    FFeaturesPage->Page();
    flushFeatures();
    return FFeatureList;
}

QPlainTextEdit* TBudgetBottomPages::mmoBillIndStrValue() {
    FFeaturesPage->Page();
    flushFeatures();
    return FFeatureMemo;
}

QCheckBox* TBudgetBottomPages::chkBillIndOnlyValue() {
    FFeaturesPage->Page();
    flushFeatures();
    return FFeatureOption;
}

// Without a list there is nothing to do: the stale data stay in FFeatures, and makeFeatures shows
// them when the page is made.
void TBudgetBottomPages::flushFeatures() {
    if (FFeatureList && FFeaturesStale)
        showFeatures();
}

// Works like flushFeatures, for the fee rows. Since the fill clears the stale flag, calling this
// repeatedly costs nothing.
void TBudgetBottomPages::flushFeeRows() {
    if (FFee && FFeeStale)
        showFeeRows();
}

int TBudgetBottomPages::FeatureTabIndex() const { return indexOf(FFeaturesPage->Place()); }

// An action is always remembered, and it is added at once if the list exists. Otherwise
// makeFeatures adds it, so callers need not know whether the page was made.
void TBudgetBottomPages::AddFeatureAction(QAction* AAction) {
    FFeatureActions.push_back(AAction);
    if (FFeatureList)
        FFeatureList->addAction(AAction);
}

int TBudgetBottomPages::FeeTabIndex() const { return indexOf(FFeePage->Place()); }

QTreeWidget* TBudgetBottomPages::lstFee() {
    FFeePage->Page();
    flushFeeRows();
    return FFee;
}

// Read from the kept rows and not from the widget, so asking does not make the page. The order is
// that of the list, and an entry can be null, since a row need not have an item.
std::vector<documents::TFeeItem*> TBudgetBottomPages::FeeListItems() const {
    std::vector<documents::TFeeItem*> items;
    for (const TFeeRow& r : *FFeeRows)
        items.push_back(r.Item);
    return items;
}

// The cast relies on the page function in the constructor returning a QPlainTextEdit; the two have
// to change together.
QPlainTextEdit* TBudgetBottomPages::mmoDebug() { return static_cast<QPlainTextEdit*>(FDebugPage->Page()); }

void TBudgetBottomPages::ShowDebugPage() { setTabVisible(indexOf(FDebugPage->Place()), true); }

// The visibility test comes before mmoDebug(), which would make the page and load its font for
// users who never see the tab.
void TBudgetBottomPages::ShowNodeProperties(TObjectNode* ANode) {
    if (!ANode || !isTabVisible(indexOf(FDebugPage->Place())))
        return;
    QStringList lines;
    ListNodeProperties(ANode, lines);
    mmoDebug()->setPlainText(lines.join(u'\n'));
}

void TBudgetBottomPages::BuildActions() {
    // These small conditions are copied into the actions' enabling functions and are evaluated
    // when an action's state is asked for, not now.
    auto edit = [this] { return !FWindow->IsReadOnly(); };
    auto notBill = [this] { return FWindow->FocusedNode() && FWindow->FocusedNode()->Attrib != model::saBill; };
    const QString exchange = QStringLiteral("4、定额换算");
    // With needsMode, for undo, the line must carry some change. Without it, for deletion, it must
    // be unchanged, exchanged or new, so a line already marked emtDelete is refused. A parent is
    // required because ExDelete and ExUndo are called on it.
    auto lineOk = [this](bool needsMode) {
        TObjectNode* l = FocusedLine();
        if (!l || !l->ParentNode() || l->Origin == 3)
            return false;
        const model::TExchangeModeType m = l->ExchangeMode;
        return needsMode ? m != model::emtNone
                         : (m == model::emtNone || m == model::emtExchange || m == model::emtNew);
    };
    // Made here and not in the constructor, which is why LoadExchangeTree and NodeLeaving test
    // LineActions for null.
    LineActions = new lines::TResourceLineActions(FWindow, this);
    AddSidePageAction(FWindow, lstBudgetExChange, QStringLiteral("actExchange_Del"), QStringLiteral("删除工料机"), exchange,
                      [this] { actExchange_DelExecute(); }, [=] { return edit() && lineOk(false) && notBill(); });
    AddSidePageAction(FWindow, lstBudgetExChange, QStringLiteral("actExChange_Undo"), QStringLiteral("撤消"), exchange,
                      [this] { actExChange_UndoExecute(); }, [=] { return edit() && lineOk(true) && notBill(); });
    AddSidePageAction(FWindow, lstBudgetExChange, QStringLiteral("actExChange_UndoAll"), QStringLiteral("全部撤消"),
                      exchange, [this] { actExChange_UndoAllExecute(); },
                      [=, this] { return edit() && TreeNode() && TreeNode()->GetHasExchange() && notBill(); });
    const QString rows = QStringLiteral("3、工程量项目");
    QAction* conv = AddSidePageAction(FWindow, FWindow->lstBudgetNode, QStringLiteral("actBudget_Exchange"),
                                      QStringLiteral("定额换算"), rows, [this] { actBudget_ExchangeExecute(); },
                                      [=, this] {
                                          return edit() && FWindow->FocusedNode() &&
                                                 FWindow->FocusedNode()->Attrib == model::saRation;
                                      });
    QAction* undo = AddSidePageAction(FWindow, FWindow->lstBudgetNode, QStringLiteral("actBudget_UndoExChange"),
                                      QStringLiteral("撤消换算"), rows, [this] { actBudget_UndoExChangeExecute(); },
                                      [=, this] { return edit() && !FWindow->SelectedNodes().empty(); });
    Q_UNUSED(conv);
    Q_UNUSED(undo);
    FWindow->lstBudgetNode->addAction(tbxsbmntmFeeCode->menuAction());
    // The actions appear in the pop-up just under this policy. A policy that someone else has
    // already set is left alone.
    if (FWindow->lstBudgetNode->contextMenuPolicy() == Qt::DefaultContextMenu)
        FWindow->lstBudgetNode->setContextMenuPolicy(Qt::ActionsContextMenu);
    const QString features = QStringLiteral("--清单特征");
    auto bill = [=, this] { return edit() && FeatureBill(); };
    // On the feature list once it is made; a list not made yet has no focused row.
    AddFeatureAction(AddSidePageAction(FWindow, nullptr, QStringLiteral("actBillInd_Add"), QStringLiteral("增加清单特征"),
                                       features, [this] { actBillInd_AddExecute(); }, bill));
    AddFeatureAction(AddSidePageAction(FWindow, nullptr, QStringLiteral("actBillInd_Del"), QStringLiteral("删除特征"),
                                       features, [this] { actBillInd_DelExecute(); },
                                       // A refill leaves no focused row; one waiting is as good as done.
                                       [=, this] {
                                           return bill() && FFeatureList && !FFeaturesStale && FFeatureList->currentItem();
                                       }));
    AddFeatureAction(AddSidePageAction(FWindow, nullptr, QStringLiteral("actBillInd_CreateNameValue"),
                                       QStringLiteral("生成名称:特征值"), features,
                                       [this] { actBillInd_CreateNameValueExecute(); }, bill));
    AddFeatureAction(AddSidePageAction(FWindow, nullptr, QStringLiteral("actBillInd_CreateValue"),
                                       QStringLiteral("生成特征值"), features, [this] { actBillInd_CreateValueExecute(); },
                                       bill));
    Details->BuildActions();
}

// Without a project nothing is calculated automatically.
bool TBudgetBottomPages::autoCalc() const {
    documents::TProjectFile* f = FWindow->ProFile();
    return f && f->HasAutoCalc();
}

// The node whose lines the grid shows: the focused row itself, or a mix material picked below it
// in the tree. Line edits go to this node, not to the window's focused one.
TObjectNode* TBudgetBottomPages::TreeNode() const { return nodeOf(tvExchangeTree->currentItem()); }
TObjectNode* TBudgetBottomPages::FocusedLine() const { return nodeOf(lstBudgetExChange->currentItem()); }

// ---- nodes leaving the tree ---------------------------------------------------------------------------

namespace {
// Whether a row of the list (or a child row of a mix material) shows a node the leaving one takes.
bool listTakes(QTreeWidget* list, const TLeavingNode& leaving) {
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if (leaving.Takes(RecordData(*it)))
            return true;
    return false;
}
}  // namespace

// Takes out of the pages what points at a node that is about to go and tells the caller how much
// to fill again: All when the analysis tree was affected, Lines when just the line lists were,
// None when nothing was.
TBudgetBottomPages::TDropped TBudgetBottomPages::NodeLeaving(const TLeavingNode& leaving) {
    const model::TFlagGuard guard(FWindow->updating, true);
    Details->NodeLeaving(leaving);
    QTreeWidgetItem* root = tvExchangeTree->topLevelItem(0);
    // The analysis tree's root is the row the pages were filled for: the unit-price lines,
    // the fee items of its own fee and the feature rows belong to it as well.
    if ((root && leaving.Takes(RecordData(root))) || listTakes(tvExchangeTree, leaving)) {
        tvExchangeTree->clear();
        lstBudgetExChange->clear();
        lstBudgetBaseFee->clear();
        // The kept rows are emptied even if their widgets were never made; a page made later would
        // otherwise be filled from items that are gone.
        FFeeRows->clear();
        if (FFee)
            FFee->clear();
        FFeatures.Rows.clear();
        if (FFeatureList)
            FFeatureList->clear();
        if (QTreeWidget* audit = LineActions ? LineActions->MadeAuditList() : nullptr)
            audit->clear();
        return TDropped::All;
    }
    // The audit list exists only once it was made, so null is a normal case here.
    QTreeWidget* auditList = LineActions ? LineActions->MadeAuditList() : nullptr;
    const bool lines = listTakes(lstBudgetExChange, leaving);
    const bool audit = auditList && listTakes(auditList, leaving);
    if (!lines && !audit)
        return TDropped::None;
    // One hit empties both line lists, so that they do not show different states until they are
    // filled again.
    lstBudgetExChange->clear();
    if (auditList)
        auditList->clear();
    return TDropped::Lines;
}

// ---- filling -------------------------------------------------------------------------------------

void TBudgetBottomPages::LoadExchangeTree(TObjectNode* n) {
    {
        // The block ends the guard before ShowNodeDetail below. While it holds, selecting the root
        // does not fill the lines through the selection signal, so they are filled once.
        const model::TFlagGuard guard(FWindow->updating, true);
        tvExchangeTree->clear();
        if (n && n->View) {
            auto* root = new QTreeWidgetItem(tvExchangeTree, {n->View->GetTreeName()});
            SetRecordData(root, n);
            std::function<void(TObjectNode*, QTreeWidgetItem*)> add = [&](TObjectNode* p, QTreeWidgetItem* at) {
                for (int i = 0; i < p->NodeCount(); ++i) {
                    TObjectNode* c = p->Nodes(i);
                    // Takes a child only if it has lines of its own and is flagged HasSplic; what
                    // lies below a skipped child is not visited. A norm with five lines, one of
                    // them a mix of three, gives the root and one entry under it.
                    if (c->NodeCount() == 0 || !c->HasSplic || c->Attrib == model::saBill)
                        continue;
                    auto* item = new QTreeWidgetItem(at, {c->View->GetTreeName()});
                    SetRecordData(item, c);
                    item->setForeground(0, lines::LineModeColor(c));
                    add(c, item);
                }
            };
            // Only a norm is opened up; for a bill or another row the tree consists of its root.
            if (n->Attrib == model::saRation)
                add(n, root);
            tvExchangeTree->expandItem(root);
            tvExchangeTree->setCurrentItem(root);
        }
    }
    // Also called with null, which leaves the grid empty instead of showing the lines of the
    // previous row.
    ShowNodeDetail(n);
    if (LineActions)
        LineActions->FollowFocusedRow(n);
}

void TBudgetBottomPages::ShowNodeDetail(TObjectNode* n) {
    {
        const model::TFlagGuard guard(FWindow->updating, true);
        lstBudgetExChange->clear();
        // Noted while filling, because the grid needs its expand arrows only if a mix material
        // brought child rows.
        bool mixed = false;
        // A bill lists the resources it consumes, read-only.
        if (n && n->Attrib == model::saBill)
            for (const TBillResourceRow& r : BillResourceRows(model::SummaryOf(FWindow->SelectedStructNode()), n)) {
                // A new item lacks ItemIsEditable by default, and leaving it so is what makes
                // these rows read-only.
                auto* row = new QTreeWidgetItem(lstBudgetExChange, r.Cells);
                SetRecordData(row, r.Line);
            }
        if (n && n->Attrib != model::saBill)
            for (TObjectNode* line : ExchangeLines(n)) {
                auto* row = new QTreeWidgetItem(lstBudgetExChange, ExchangeLineCells(line));
                SetRecordData(row, line);
                // The flag opens the whole row to editing; the delegate's CanEdit then decides for
                // the single cell.
                row->setFlags(row->flags() | Qt::ItemIsEditable);
                if (lines::LineStruckOut(line)) {
                    QFont f = row->font(0);
                    // An item keeps its font per column, so the strike-out is set on every column
                    // of the grid.
                    f.setStrikeOut(true);
                    for (int c = 0; c < ExchangeGridColumns; ++c)
                        row->setFont(c, f);
                }
                // A mix material shows its own lines below it, opened as it was left.
                if (line->NodeType == model::ntBasic && line->HasSplic && line->NodeCount() > 0) {
                    // Goes one level down and no further, in line with rowAt and with the child
                    // rows that the edit handler receives.
                    for (TObjectNode* own : ExchangeLines(line)) {
                        auto* child = new QTreeWidgetItem(row, ExchangeLineCells(own));
                        SetRecordData(child, own);
                        child->setFlags(child->flags() | Qt::ItemIsEditable);
                    }
                    row->setExpanded(line->Expanded);
                    mixed = true;
                }
            }
        lstBudgetExChange->setRootIsDecorated(mixed);
        if (n && n->Attrib != model::saBill) {
            // The line for typing a new resource. It has no record and must be the last row:
            // CanEdit takes the last row for it, and typeNewLine derives the new line's position
            // from it.
            auto* blank = new QTreeWidgetItem(lstBudgetExChange);
            blank->setFlags(blank->flags() | Qt::ItemIsEditable);
        }
    }
    FillBasePricePanel(n);
}

void TBudgetBottomPages::FillBasePricePanel(TObjectNode* n) {
    const model::TFlagGuard guard(FWindow->updating, true);
    // Cleared and built again under the guard, so that setting the cells does not count as an edit
    // of base prices.
    lstBudgetBaseFee->clear();
    for (const TBasePriceRow& r : BasePriceRows_(n)) {
        auto* row = new QTreeWidgetItem(lstBudgetBaseFee, {r.Caption, rtl::FormatFloat(QStringLiteral("#.####"), r.Norm),
                                                          rtl::FormatFloat(QStringLiteral("#.####"), r.Adjusted), r.Rate});
        // The "#" format can give an empty text for a zero. A "0" is put in for columns 1 and 2,
        // which the look above then hides.
        for (int c = 1; c <= 2; ++c)
            if (row->text(c).isEmpty())
                row->setText(c, QStringLiteral("0"));
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
}

void TBudgetBottomPages::FillFeeList(TObjectNode* n) {
    model::TStructNode* unit = FWindow->SelectedStructNode();
    // Starts with the unit's fee. A node that has a fee of its own shows its effective fee
    // instead, and if that is not a TFee the unit's stays.
    auto* fee = unit ? dynamic_cast<documents::TFee*>(unit->GetFee2()) : nullptr;
    if (n && n->Fee)
        if (auto* own = dynamic_cast<documents::TFee*>(n->GetEffectiveFee()))
            fee = own;
    std::vector<TFeeRow> rows = FeeItemRows(fee, true);
    bool audit = false;
    // Writes the node's values into the rows and reports through audit whether the two audit
    // columns are to be shown.
    FillFeeItemValues(n, unit ? dynamic_cast<documents::TDynamicData*>(unit->GetDynamicData()) : nullptr, rows, audit);
    // The rows are kept: a list not made yet shows them when it is made.
    *FFeeRows = std::move(rows);
    FFeeAudit = audit;
    // A hidden list is filled when it shows or is asked for.
    FFeeStale = true;
    if (FFeePage->IsCurrent())
        flushFeeRows();
}

void TBudgetBottomPages::showFeeRows() {
    if (!FFee)
        return;
    // Cleared before the fill, so a flush that comes later finds nothing waiting.
    FFeeStale = false;
    const model::TFlagGuard guard(FWindow->updating, true);
    FFee->clear();
    FFee->setColumnHidden(17, !FFeeAudit);
    FFee->setColumnHidden(18, !FFeeAudit);
    for (const TFeeRow& r : *FFeeRows) {
        auto* row = new QTreeWidgetItem(FFee, r.Cells);
        SetRecordData(row, r.Item);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        // The row of the composite unit price stands out in theme colours. A row without an item
        // has no code to test.
        if (r.Item && r.Item->GetCode() == QStringLiteral("综合单价"))
            for (int c = 0; c < FeeGridColumns; ++c) {
                row->setBackground(c, ThemeColor(20));
                row->setForeground(c, ThemeColor(21));
            }
    }
}

void TBudgetBottomPages::LoadBillNameValues(TObjectNode* n) {
    // Must come first: the memo still holds the previous bill's text and FFeatureBillId still
    // names that bill. After the ID changes below, the text would go to the wrong bill.
    CommitFeatureText();
    // Kept as what the page shows: a page not made yet shows it once made.
    FFeatures.Text.clear();
    FFeatures.Rows.clear();
    // Without a project the option keeps its last known state.
    if (documents::TProjectFile* f = FWindow->ProFile()) {
        FFeatures.OptionKnown = true;
        FFeatures.Option = f->FileCalcOption->BillIndOnlyValue;
    }
    // The node may be a norm or a line below the bill; its bill is what is shown. Anything without
    // a bill close above it empties the page.
    auto* b = dynamic_cast<model::TBillNode*>(billOf(n));
    // The ID is kept instead of a pointer, so a later commit can look the bill up and notice that
    // it is gone. -1 stands for no bill.
    FFeatureBillId = b ? b->ID : -1;
    if (b) {
        FFeatures.Text = b->View->IndContent;
        for (int i = 0; i < b->Inds.ItemCount(); ++i) {
            model::TNameValues* p = b->Inds.Items(i);
            // Copies of the texts, so the page can be filled later without touching the bill's
            // pairs.
            FFeatures.Rows.push_back({p->name, p->ResultValue, p->Selected});
        }
    }
    // A hidden page is filled when it shows or is asked for.
    FFeaturesStale = true;
    if (FFeaturesPage->IsCurrent())
        flushFeatures();
    if (b)
        FFeatureTyped = false;
}

void TBudgetBottomPages::showFeatures() {
    if (!FFeatureList)
        return;
    FFeaturesStale = false;
    // Ticking the box, setting the memo and adding check states all send change signals, which the
    // handlers must not take for input.
    const model::TFlagGuard guard(FWindow->updating, true);
    FFeatureList->clear();
    FFeatureMemo->clear();
    if (FFeatures.OptionKnown)
        FFeatureOption->setChecked(FFeatures.Option);
    // With no bill the page stays as just cleared, with the option box still set.
    if (FFeatureBillId < 0)
        return;
    FFeatureMemo->setPlainText(FFeatures.Text);
    for (int i = 0; i < int(FFeatures.Rows.size()); ++i) {
        const TFeatureRow& p = FFeatures.Rows[size_t(i)];
        auto* row = new QTreeWidgetItem(FFeatureList, {QString::number(i + 1), p.Name, p.Value, QString()});
        row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        row->setCheckState(3, p.Selected ? Qt::Checked : Qt::Unchecked);
        // The index of the pair in the bill's Inds, which the handlers read back. The third
        // feature shows 3 and stores 2; this holds because LoadBillNameValues copied the pairs in
        // their order.
        row->setData(0, Qt::UserRole, i);
    }
}

// ---- conversions ----------------------------------------------------------------------------------

void TBudgetBottomPages::recalcUnit() {
    // Does nothing if the project does not calculate automatically or no unit is selected; the
    // edited values then stay uncalculated for now.
    if (autoCalc())
        if (model::TStructNode* unit = FWindow->SelectedStructNode())
            unit->Calc();
}

// Refilling replaces the grid's row items. Callers therefore remember a row index before this call
// and select by index afterwards. The parameter counts just when the tree has no current node.
void TBudgetBottomPages::afterLineChange(TObjectNode* n) {
    FWindow->SetModified(true);
    ShowNodeDetail(TreeNode() ? TreeNode() : n);
}

void TBudgetBottomPages::lstBudgetExChangeEdited(QTreeWidgetItem* row, int col) {
    // Fills write cells too; without this test each refill would be committed as an edit.
    if (FWindow->updating)
        return;
    TObjectNode* line = nodeOf(row);
    const QString text = row->text(col);
    if (!line) {
        typeNewLine(col, text);
        return;
    }
    documents::TProjectFile* f = FWindow->ProFile();
    TExchangeCommitContext ctx;
    ctx.AppendMaterialName = f && f->FileRule->IsChangeNameByExchange;
    // Finds the summary entry of a line by its GUID. If the file rule keeps one price per
    // resource, the project root's summary is searched, otherwise that of the selected unit. Null
    // means there is none.
    ctx.SummaryItem = [this, f](TObjectNode* l) -> model::TBasicItem* {
        model::TStructNode* unit = FWindow->SelectedStructNode();
        if (!f || !unit)
            return nullptr;
        model::TStructNode* owner = f->FileRule->SameBasicSamePrice ? f->StructRoot() : unit;
        auto* list = owner ? model::SummaryOf(owner) : nullptr;
        return list ? list->GetItemByGUID(l->GLJGUID) : nullptr;
    };
    // An own line of a mix material is no top-level row and gives -1. The focus step at the end
    // then finds no row and changes nothing, unless the commit names a row itself.
    const int index = lstBudgetExChange->indexOfTopLevelItem(row);
    const TExchangeCommit r = CommitExchangeCell(line, index, col, text, ctx);
    if (!r.Warning.isEmpty()) {
        // The refill after the message replaces the refused text with the model's value.
        app::ShowWarning(r.Warning);
        ShowNodeDetail(TreeNode());
        return;
    }
    if (!r.Changed) {
        // Nothing changed, but the typed text may differ from how the value is written, so the
        // cell is set from the model. The guard keeps that from calling this handler again.
        const model::TFlagGuard guard(FWindow->updating, true);
        const QStringList cells = ExchangeLineCells(line);
        row->setText(col, cells.value(col));
        return;
    }
    TObjectNode* shown = TreeNode();
    recalcUnit();
    afterLineChange(shown);
    // The commit can name another row to go to; otherwise the focus stays in the edited row and
    // column.
    const int focus = r.FocusIndex >= 0 ? r.FocusIndex : index;
    if (QTreeWidgetItem* at = lstBudgetExChange->topLevelItem(focus))
        lstBudgetExChange->setCurrentItem(at, col);
}

void TBudgetBottomPages::typeNewLine(int col, const QString& text) {
    TObjectNode* holder = TreeNode();
    documents::TProjectFile* f = FWindow->ProFile();
    // A new line starts from its code, name, specification or unit, columns 1 to 4. Blank text or
    // another column creates nothing.
    if (text.trimmed().isEmpty() || !holder || !f || col < 1 || col > 4)
        return;
    std::unique_ptr<TObjectNode> hit;
    // Only a typed code is looked up in the library. Text in the other columns, or a code without
    // a match, becomes a line made from the text.
    if (col == 1)
        if (app::TShareData* data = app::ShareData()) {
            model::TStructNode* unit = FWindow->SelectedStructNode();
            const documents::TFileTypeSet kinds{model::ftRation, model::ftBasic};
            hit = data->FindLibraryNode(text, kinds, unit ? unit->DataBaseIndexStr : QString(), QStringLiteral("全部"),
                                        f->FileRule->BudgetDataBaseIndstr, false, f->FileRule.get());
        }
    // Read before hit is moved into NewExchangeLine, after which it would be null in every case.
    const bool fromLibrary = hit != nullptr;
    std::unique_ptr<TObjectNode> line = NewExchangeLine(std::move(hit), col, text);
    // If the holder may not contain this kind of line, the refill wipes the typed text, and the
    // line is freed when the function returns.
    if (!f->CanAddChild(holder->Attrib, line->Attrib)) {
        ShowNodeDetail(holder);
        return;
    }
    // The index of the blank row, which the new line takes after the refill. With five lines and
    // the blank one the count is 6, so the new line is expected at 5.
    const int at = lstBudgetExChange->topLevelItemCount() - 1;
    // The holder takes over ownership; the mode marks the line as added, so that it can be undone.
    holder->ExAdd(std::move(line), model::emtNew);
    recalcUnit();
    afterLineChange(holder);
    // A line from the library comes with its data, so the cursor goes to the consumption, column
    // 7. A typed one stays in the column just filled.
    if (QTreeWidgetItem* row = lstBudgetExChange->topLevelItem(at))
        lstBudgetExChange->setCurrentItem(row, fromLibrary ? 7 : col);
}

void TBudgetBottomPages::lstBudgetBaseFeeEdited(QTreeWidgetItem* row, int col) {
    TObjectNode* n = TreeNode();
    if (FWindow->updating || !n)
        return;
    // A refused value is overwritten by filling the panel again from the node.
    if (!CommitBasePriceCell(n, lstBudgetBaseFee->indexOfTopLevelItem(row), col, row->text(col))) {
        FillBasePricePanel(n);
        return;
    }
    if (n->Origin == model::OtTemp && autoCalc())
        n->Calc();
    FWindow->SetModified(true);
    FillBasePricePanel(n);
}

void TBudgetBottomPages::actExchange_DelExecute() {
    QList<QTreeWidgetItem*> rows = lstBudgetExChange->selectedItems();
    TObjectNode* holder = TreeNode();
    if (!holder || FWindow->IsReadOnly() || !FocusedLine() || !app::ConfirmYesNo(QStringLiteral("是否删除选中的工料机?")))
        return;
    // Taken before the deletion because the refill replaces the rows. Afterwards the row now at
    // this place is selected, if there is one.
    const int index = lstBudgetExChange->indexOfTopLevelItem(lstBudgetExChange->currentItem());
    std::vector<TObjectNode*> lines;
    // The blank row can be selected along with others; it has no node and is left out.
    for (QTreeWidgetItem* r : rows)
        if (TObjectNode* l = nodeOf(r))
            lines.push_back(l);
    // With no usable line in the selection, the focused line is deleted.
    if (lines.empty())
        lines.push_back(FocusedLine());
    documents::TProjectFile* f = FWindow->ProFile();
    {
        // Many lines: one recalculation afterwards, the option restored on every path.
        const TAutoCalcSuspend suspend(*f, lines.size() > 1);
        for (TObjectNode* l : lines)
            if (TObjectNode* p = l->ParentNode())
                p->ExDelete(l, model::emtDelete);
    }
    // Has to stand after the block: recalcUnit asks the very option that is suspended inside it
    // and would do nothing there. A single line is deleted with the option untouched and needs no
    // extra run.
    if (lines.size() > 1)
        recalcUnit();
    afterLineChange(holder);
    if (QTreeWidgetItem* r = lstBudgetExChange->topLevelItem(index))
        lstBudgetExChange->setCurrentItem(r);
}

void TBudgetBottomPages::actExChange_UndoExecute() {
    TObjectNode* line = FocusedLine();
    TObjectNode* holder = TreeNode();
    if (!line || !line->ParentNode() || FWindow->IsReadOnly())
        return;
    const int index = lstBudgetExChange->indexOfTopLevelItem(lstBudgetExChange->currentItem());
    // The undo goes through the line's own parent, which for an own line of a mix material can
    // differ from the node shown in the tree.
    line->ParentNode()->ExUndo(line);
    recalcUnit();
    afterLineChange(holder);
    if (QTreeWidgetItem* r = lstBudgetExChange->topLevelItem(index))
        lstBudgetExChange->setCurrentItem(r);
}

void TBudgetBottomPages::actExChange_UndoAllExecute() {
    TObjectNode* holder = TreeNode();
    if (!holder || FWindow->IsReadOnly())
        return;
    holder->ExUndoAll();
    recalcUnit();
    afterLineChange(holder);
}

void TBudgetBottomPages::actBudget_ExchangeExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    TObjectNode* n = FWindow->FocusedNode();
    if (!f || !n || n->Attrib != model::saRation || FWindow->IsReadOnly())
        return;
    // The mortar follow-up reads the project's conversion code list.
    if (!RunRationExchange(*f, n, [this](TObjectNode* r, QStringList& lines) {
            return FWindow->ShowExchangeCalcDlg(r, lines);
        }, documents::MortarConversionCodes(f)))
        return;
    // Reached only when the conversion went through; a false result leaves the project unmodified
    // and the pages as they are. The lines are loaded last, so that they show the calculated
    // values.
    FWindow->RefillAfterCalc();
    FWindow->SetModified(true);
    LoadExchangeTree(n);
}

void TBudgetBottomPages::actBudget_UndoExChangeExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    // A copy taken before the question is asked, so the undo works on the rows that were selected
    // at the click.
    const std::vector<TObjectNode*> selected = FWindow->SelectedNodes();
    if (!f || FWindow->IsReadOnly() || selected.empty() ||
        !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("撤消定额"), QStringLiteral("确定撤消选中的定额")))
        return;
    if (!UndoAllConversions(*f, selected, FWindow->SelectedStructNode()))
        return;
    FWindow->SetModified(true);
    LoadExchangeTree(FWindow->FocusedNode());
}

void TBudgetBottomPages::ProFileAfterExchange(TObjectNode* n, int type) {
    if (!TreeNode())
        return;
    // Type 6 with a node rebuilds the analysis tree from its current node; other changes refill
    // just the lines and base prices, and the tree keeps its selection.
    if (type == 6 && n) {
        LoadExchangeTree(TreeNode());
        return;
    }
    ShowNodeDetail(TreeNode());
}

// ---- fee codes --------------------------------------------------------------------------------------

void TBudgetBottomPages::BuildFeeCodeMenu() {
    tbxsbmntmFeeCode->clear();
    model::TStructNode* unit = FWindow->SelectedStructNode();
    auto* data = unit ? dynamic_cast<documents::TDynamicData*>(unit->GetDynamicData()) : nullptr;
    for (const QString& caption : FeeCodeMenuCaptions(data)) {
        // An empty caption stands for a separator.
        if (caption.isEmpty()) {
            tbxsbmntmFeeCode->addSeparator();
            continue;
        }
        QAction* a = tbxsbmntmFeeCode->addAction(caption);
        // The caption gains "&" escapes in menus: the code travels in the action's data.
        a->setData(caption == QStringLiteral("清空") ? QString() : FeeCodeOfCaption(caption));
        // Clearing has a flag of its own, so the click handler need not conclude it from an empty
        // code.
        a->setProperty("clear", caption == QStringLiteral("清空"));
    }
}

void TBudgetBottomPages::FeeCodeMenuItemClick(QAction* item) {
    if (!item || !FWindow->FocusedNode())
        return;
    if (FWindow->IsReadOnly()) {
        app::ShowWarning(QStringLiteral("文件只读，不能修改。"));
        return;
    }
    model::TStructNode* unit = FWindow->SelectedStructNode();
    if (!unit)
        return;
    // Read once: refilling the fee page after the pop-up rebuilds the menu and its items.
    const bool clear = item->property("clear").toBool();
    const QString menuCode = item->data().toString();
    bool changed = false;
    for (TObjectNode* n : FWindow->SelectedNodes()) {
        if (!n || n->Attrib == model::saBlank)
            continue;
        if (clear) {
            // A node that has no code is left alone, so clearing it neither recalculates nor marks
            // anything.
            if (!n->FeeCode.isEmpty()) {
                n->SetFeeCode(QString());
                if (autoCalc())
                    n->Calc();
                FWindow->Source().MarkChanged(n);
                changed = true;
            }
            continue;
        }
        // A fresh copy for this node: what the pop-up makes of the code does not carry over to the
        // next one.
        QString code = menuCode;
        // "取费定额设置" first when the file rule asks for it; a cancel ends the whole click.
        const TFeeCodePopupResult popup = RunFeeCodePopup(*FWindow, unit, code);
        if (!popup.Go)
            return;
        bool dataCalculated = false;
        if (popup.DataChanged) {
            auto* data = dynamic_cast<documents::TDynamicData*>(unit->GetDynamicData());
            // Refreshes the fee page only if it was made; the click should not create it.
            if (fees::TFeePage* fee = FWindow->MadeFeePage())
                fee->FillDynamicDataPage(data);
            if (data && autoCalc()) {
                data->Calculate();
                dataCalculated = true;
            }
            changed = true;
        }
        // Codes are compared without regard to case, so "a1" over "A1" is no change. Where the
        // dynamic data were calculated just before, the node's own calculation is left out and the
        // unit's run at the end takes its place.
        if (n->FeeCode.compare(code, Qt::CaseInsensitive) != 0) {
            n->SetFeeCode(code);
            if (autoCalc() && !dataCalculated)
                n->Calc();
            FWindow->Source().MarkChanged(n);
            changed = true;
        }
    }
    if (!changed)
        return;
    // One run for the whole selection, after the last node has its code.
    if (autoCalc())
        unit->Calc();
    FWindow->SetModified(true);
}

// ---- features ---------------------------------------------------------------------------------------

bool TBudgetBottomPages::eventFilter(QObject* watched, QEvent* e) {
    // Leaving the memo ends a typing pass without waiting for the timer. The event still goes on
    // to the base class.
    if (watched == FFeatureMemo && FFeatureMemo && e->type() == QEvent::FocusOut)
        CommitFeatureText();
    return QTabWidget::eventFilter(watched, e);
}

QString TBudgetBottomPages::featureLibraryFile() const {
    // No client system or no directory gives an empty path, which callers test before reading or
    // saving.
    const QString dir = app::ClientSystem() ? app::ClientSystem()->GetEnterpriseQuotaDir() : QString();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("项目特征.txt"));
}

void TBudgetBottomPages::lstBillNameValuesEdited(QTreeWidgetItem* row, int col) {
    auto* bill = dynamic_cast<model::TBillNode*>(billOf(FWindow->FocusedNode()));
    if (FWindow->updating || !bill)
        return;
    // The stored index leads to the pair. A null result means the row no longer has one, and the
    // edit is dropped.
    model::TNameValues* p = bill->Inds.Items(row->data(0, Qt::UserRole).toInt());
    if (!p)
        return;
    bool changed = false;
    if (col == 1 && p->name.compare(row->text(1), Qt::CaseInsensitive) != 0) {
        p->name = row->text(1);
        changed = true;
    } else if (col == 2 && p->ResultValue.compare(row->text(2), Qt::CaseInsensitive) != 0) {
        p->ResultValue = row->text(2);
        // A typed value is also added to the pair's candidates and, if there is a library path,
        // saved with the pair, which are the two sources PickList draws on.
        details::AddTypedFeatureValue(*p, p->ResultValue);
        if (!featureLibraryFile().isEmpty())
            details::SaveFeatureValuesToFile(featureLibraryFile(), *p);
        changed = true;
    } else if (col == 3 && p->Selected != (row->checkState(3) == Qt::Checked)) {
        p->Selected = row->checkState(3) == Qt::Checked;
        changed = true;
    }
    if (changed)
        FWindow->SetModified(true);
    // The bill's text is built again after an edit in any column, since name, value and tick can
    // each change it.
    actBillInd_CreateNameValueExecute();
}

void TBudgetBottomPages::actBillInd_AddExecute() {
    auto* bill = dynamic_cast<model::TBillNode*>(billOf(FWindow->FocusedNode()));
    if (!bill || FWindow->IsReadOnly())
        return;
    bill->Inds.AddNameValues(std::make_unique<model::TNameValues>());
    // Reloading gives the new, still empty pair its row and index. Any text still waiting in the
    // memo is committed first.
    LoadBillNameValues(bill);
    FWindow->SetModified(true);
}

void TBudgetBottomPages::actBillInd_DelExecute() {
    auto* bill = dynamic_cast<model::TBillNode*>(billOf(FWindow->FocusedNode()));
    // Without a list no row can be focused, so the page is not made just to find that out. The
    // getter brings in waiting rows first, so the index read below belongs to the current bill.
    QTreeWidgetItem* row = FFeatureList ? lstBillNameValues()->currentItem() : nullptr;
    if (!bill || !row || FWindow->IsReadOnly() || !app::ConfirmYesNo(QStringLiteral("删除特征项目")))
        return;
    // Deletion shifts the pairs behind it: after removing index 1 of three, the old 2 is 1. The
    // reload must follow so that the rows store the new indices.
    bill->Inds.DeleteNameValues(row->data(0, Qt::UserRole).toInt());
    LoadBillNameValues(bill);
    FWindow->SetModified(true);
}

void TBudgetBottomPages::actBillInd_CreateNameValueExecute() {
    auto* bill = dynamic_cast<model::TBillNode*>(billOf(FWindow->FocusedNode()));
    documents::TProjectFile* f = FWindow->ProFile();
    if (!bill || !f)
        return;
    const QStringList lines = documents::FeatureTextLines(bill->Inds, f->FileCalcOption->BillIndOnlyValue);
    {
        // Keeps the memo's change signal from starting the typing timer; the text is committed
        // directly below.
        const model::TFlagGuard guard(FWindow->updating, true);
        mmoBillIndStrValue()->setPlainText(lines.join(u'\n'));
    }
    // The guard also kept this flag from being set, and without it CommitFeatureText would return
    // at once.
    FFeatureTyped = true;
    CommitFeatureText();
}

void TBudgetBottomPages::actBillInd_CreateValueExecute() {
    auto* bill = dynamic_cast<model::TBillNode*>(billOf(FWindow->FocusedNode()));
    if (!bill || FWindow->IsReadOnly())
        return;
    // The opposite way to the function above: the memo's lines are read back into the pairs'
    // values, and the reload then shows them in the list.
    documents::FeatureValuesFromText(bill->Inds, mmoBillIndStrValue()->toPlainText().split(u'\n'));
    LoadBillNameValues(bill);
    FWindow->SetModified(true);
}

void TBudgetBottomPages::CommitFeatureText() {
    if (!FFeatureTyped || !FFeatureMemo)
        return;
    // Cleared before the checks, so text that may not be written, as in a read-only project, is
    // not tried again at the next event.
    FFeatureTyped = false;
    documents::TProjectFile* f = FWindow->ProFile();
    // The text belongs to the bill it was loaded for, which the focus may have left.
    model::TSheetNode* sheet = FWindow->ActiveSheetNode();
    // Looked up by ID on the active page. A bill deleted since gives null here instead of a
    // dangling pointer.
    TObjectNode* bill = sheet && FFeatureBillId >= 0 ? sheet->GetObjectByID(FFeatureBillId) : nullptr;
    if (!bill || bill->Attrib != model::saBill || !f || f->FileCalcOption->LockBill || FWindow->IsReadOnly())
        return;
    const QString text = FFeatureMemo->toPlainText();
    // Leaving the memo without a real change must not mark the project as modified.
    if (bill->View->IndContent == text)
        return;
    bill->View->SetIndContent(text);
    FWindow->Source().MarkChanged(bill);
    FWindow->SetModified(true);
}

}  // namespace qv::project_window::fees

namespace qv::project_window::fees {
// The commands follow the focused row, whereas CommitFeatureText goes by the ID of the bill that
// was loaded.
model::TObjectNode* TBudgetBottomPages::FeatureBill() const { return billOf(FWindow->FocusedNode()); }
}  // namespace qv::project_window::fees
