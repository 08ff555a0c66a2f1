/*
 * Lists price packs, shows one pack's entries in a grid with a category tree and a chart, and
 * carries out the commands on packs and rows. Focusing a pack row loads the pack through FEditor,
 * and ShowPackPrices rebuilds the grid from its nodes. Cell edits go into the node first, and the
 * row is then filled from it. Rows hold bare addresses of packs and nodes, so they must go before
 * what they point to. FShown is the pack behind the grid and can differ from the focused one.
 */
#include "tools/pricing/packs/edit_price_pack_dlg.h"

#include "app/start/my_external.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/progress_form.h"
#include "model/core/budget_utils.h"
#include "platform/inet/price_pack_download.h"
#include "app/windows/message_boxes.h"
#include "documents/records/price_pack.h"
#include "model/content/obj_view.h"
#include "model/nodes/price_node.h"
#include "tools/pricing/packs/calc_price_weighted_dlg.h"
#include "tools/pricing/packs/external_snapshot.h"
#include "tools/pricing/packs/merger_pack_dlg.h"
#include "tools/pricing/packs/pack_chart_view.h"
#include "tools/pricing/packs/pack_rows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace qv::tools::pricing {

using model::TObjectNode;

namespace {

// Tree items carry addresses as integers: NodeRole an entry node in the grid and the category
// tree, PackRole a pack in the pack list. The items own neither.
constexpr int NodeRole = Qt::UserRole + 1;
constexpr int PackRole = Qt::UserRole + 2;

QAction* namedAction(QWidget* AOwner, const char* AName, const QString& ACaption) {
    auto* a = new QAction(ACaption, AOwner);
    a->setObjectName(QString::fromLatin1(AName));
    AOwner->addAction(a);
    return a;
}

// Gives null for a null item and also for an item that never got a node, such as the root of the
// category tree, because an unset value reads as 0.
TObjectNode* nodeOf(const QTreeWidgetItem* AItem) {
    return AItem ? reinterpret_cast<TObjectNode*>(AItem->data(0, NodeRole).value<quintptr>()) : nullptr;
}

const QString PackFilter = QStringLiteral("信息价格包(*.%1)").arg(PackExtension);

// The shared open or save dialog for pack files; empty on Cancel.
QString choosePackFile(QWidget* AParent, bool ASave, const QString& APreset) {
    QFileDialog dlg(AParent);
    dlg.setNameFilter(PackFilter);
    dlg.setDefaultSuffix(PackExtension);
    dlg.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // savePackTo asks about an existing file itself, so the file dialog must not ask as well.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!APreset.isEmpty())
        dlg.selectFile(APreset);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return {};
    // value(0) yields an empty string when the list is empty, which callers treat like Cancel.
    return dlg.selectedFiles().value(0);
}

}  // namespace

TEditPricePackDlg::TEditPricePackDlg(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
                                     const QString& ASearchKeyFile, QWidget* AParent)
    : app::TBaseDlg(AParent),
      FEditor(std::make_unique<TPackEditor>(AOwnDir, AAreaDir, APreferredArea)),
      FSearchKeyFile(ASearchKeyFile),
      FPreferredArea(APreferredArea) {
    setObjectName(QStringLiteral("EditPricePackDlg"));
    setWindowTitle(QStringLiteral("信息价格包"));
    resize(1200, 720);
    // The widgets must exist before the packs are listed, since ListPricePacks fills lstPack and
    // clears the grid and the chart.
    buildWindow();
    ListPricePacks();
    QFile keys(FSearchKeyFile);
    if (!FSearchKeyFile.isEmpty() && keys.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&keys);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.isEmpty())
                cbbsearch->addItem(line);
        }
    }
    // The first item added to an empty combo box becomes its text. Clearing it lets the search box
    // start blank while the old keys stay in the list.
    cbbsearch->setCurrentText(QString());
    UpdateActions();
}

TEditPricePackDlg::~TEditPricePackDlg() = default;

// Creates widgets and actions first and connects their signals afterwards, so setting up the form
// runs no handler. actPack_downloadpack and actPack_UpdatePack are only created here; SetPricePage
// connects them, because both need the web page.
void TEditPricePackDlg::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    sbxpgc1 = new QTabWidget(this);
    sbxpgc1->setObjectName(QStringLiteral("sbxpgc1"));
    layout->addWidget(sbxpgc1);
    auto* sheet = new QWidget(sbxpgc1);
    sbxpgc1->addTab(sheet, QStringLiteral("信息价格包"));
    auto* sheetLayout = new QVBoxLayout(sheet);

    actPack_New = namedAction(this, "actPack_New", QStringLiteral("新建我的价格包"));
    actPack_Del = namedAction(this, "actPack_Del", QStringLiteral("删除价格包"));
    actPack_Open = namedAction(this, "actPack_Open", QStringLiteral("打开信息价格包"));
    actPack_Saveto = namedAction(this, "actPack_Saveto", QStringLiteral("价格包另存为..."));
    actPack_SavetoUserPack = namedAction(this, "actPack_SavetoUserPack", QStringLiteral("另存为我的价格包..."));
    actPack_ReName = namedAction(this, "actPack_ReName", QStringLiteral("价格包重命名"));
    actPack_CreateByPack = namedAction(this, "actPack_CreateByPack", QStringLiteral("作为模板创建我的价格包"));
    actPack_MergerPack = namedAction(this, "actPack_MergerPack", QStringLiteral("统计生成跨年价格包"));
    actPack_downloadpack = namedAction(this, "actPack_downloadpack", QStringLiteral("下载价格包"));
    actPack_UpdatePack = namedAction(this, "actPack_UpdatePack", QStringLiteral("更新价格包"));
    actPrice_Add = namedAction(this, "actPrice_Add", QStringLiteral("增加价格"));
    actPrice_Ins = namedAction(this, "actPrice_Ins", QStringLiteral("插入价格"));
    actPrice_Del = namedAction(this, "actPrice_Del", QStringLiteral("删除"));
    actPrice_AddClass = namedAction(this, "actPrice_AddClass", QStringLiteral("增加分类"));
    actPrice_InsertPack = namedAction(this, "actPrice_InsertPack", QStringLiteral("插入分类"));
    actPrice_Save = namedAction(this, "actPrice_Save", QStringLiteral("保存价格"));
    actPrice_CalcPrice = namedAction(this, "actPrice_CalcPrice", QStringLiteral("价格加权..."));
    actPrice_search = namedAction(this, "actPrice_search", QStringLiteral("查询"));
    actPrice_ShowAll = namedAction(this, "actPrice_ShowAll", QStringLiteral("显示全部"));
    actPrice_CopyRow = namedAction(this, "actPrice_CopyRow", QStringLiteral("行复制"));
    actPrice_PasteRow = namedAction(this, "actPrice_PasteRow", QStringLiteral("行粘贴"));

    tbPack = new QToolBar(sheet);
    tbPack->setObjectName(QStringLiteral("tbPack"));
    for (QAction* a : {actPack_New, actPack_Open, actPack_Del, actPack_ReName, actPack_Saveto,
                       actPack_SavetoUserPack, actPack_CreateByPack, actPack_MergerPack})
        tbPack->addAction(a);
    sheetLayout->addWidget(tbPack);
    // The row actions on a bar of their own, so that neither bar hides items.
    auto* tbPrice = new QToolBar(sheet);
    tbPrice->setObjectName(QStringLiteral("tbPrice"));
    for (QAction* a : {actPrice_Add, actPrice_Ins, actPrice_AddClass, actPrice_InsertPack, actPrice_Del,
                       actPrice_CopyRow, actPrice_PasteRow, actPrice_CalcPrice, actPrice_Save})
        tbPrice->addAction(a);
    sheetLayout->addWidget(tbPrice);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查询内容:"), sheet));
    cbbsearch = new QComboBox(sheet);
    cbbsearch->setObjectName(QStringLiteral("cbbsearch"));
    cbbsearch->setEditable(true);
    // Return must not add the text by itself. actPrice_searchExecute inserts new keys, on top and
    // without duplicates.
    cbbsearch->setInsertPolicy(QComboBox::NoInsert);
    cbbsearch->setMinimumWidth(220);
    searchRow->addWidget(cbbsearch);
    auto* searchBar = new QToolBar(sheet);
    searchBar->addAction(actPrice_search);
    searchBar->addAction(actPrice_ShowAll);
    searchRow->addWidget(searchBar);
    searchRow->addStretch(1);
    sheetLayout->addLayout(searchRow);

    auto* split = new QSplitter(Qt::Horizontal, sheet);
    sheetLayout->addWidget(split, 1);
    auto* left = new QSplitter(Qt::Vertical, split);
    lstPack = new QTreeWidget(left);
    lstPack->setObjectName(QStringLiteral("lstPack"));
    lstPack->setHeaderLabels({QStringLiteral("价格包名称")});
    lstPack->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvclass = new QTreeWidget(left);
    tvclass->setObjectName(QStringLiteral("tvclass"));
    tvclass->setHeaderHidden(true);
    auto* right = new QSplitter(Qt::Vertical, split);
    lstPrice = new QTreeWidget(right);
    lstPrice->setObjectName(QStringLiteral("lstPrice"));
    lstPrice->setHeaderLabels(PackColumnCaptions());
    lstPrice->setColumnHidden(pcFastCode, true);
    lstPrice->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view never starts an editor on its own. lstPriceDblClick does so, after asking
    // PackCellEditable about the cell.
    lstPrice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPrice->setUniformRowHeights(true);
    lstPrice->header()->resizeSection(pcName, 160);
    chtprice = new TPackChartView(right);
    // Twelve month labels and the value axis need room below the grid.
    chtprice->setMinimumHeight(260);
    right->setStretchFactor(0, 1);
    right->setSizes({340, 300});
    split->setStretchFactor(1, 1);
    split->setSizes({240, 960});
    tbxvsbltytgltmchtPrice = namedAction(this, "tbxvsbltytgltmchtPrice", QStringLiteral("图表显示/隐藏"));
    tbxvsbltytgltmchtPrice->setCheckable(true);
    tbxvsbltytgltmchtPrice->setChecked(true);
    tbPrice->addSeparator();
    tbPrice->addAction(tbxvsbltytgltmchtPrice);
    // lstPriceChangeNode skips drawing while the chart is hidden, so the focused row has to be
    // drawn when it comes back.
    connect(tbxvsbltytgltmchtPrice, &QAction::toggled, this, [this](bool AOn) {
        chtprice->setVisible(AOn);
        if (AOn)
            lstPriceChangeNode();
    });

    connect(lstPack, &QTreeWidget::currentItemChanged, this, [this] { lstPackChangeNode(); });
    connect(lstPrice, &QTreeWidget::currentItemChanged, this, [this] {
        UpdateActions();
        lstPriceChangeNode();
    });
    // itemChanged also fires when code sets a cell's text, not just after typing. Code that
    // refills a row already in the grid has to block the signals of lstPrice, or lstPriceEdited
    // runs for each cell it sets.
    connect(lstPrice, &QTreeWidget::itemChanged, this, &TEditPricePackDlg::lstPriceEdited);
    connect(lstPrice, &QTreeWidget::itemDoubleClicked, this, &TEditPricePackDlg::lstPriceDblClick);
    connect(tvclass, &QTreeWidget::currentItemChanged, this, [this] { tvclassChange(); });
    connect(cbbsearch->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // The action's state is brought up to date first, since Return can be pressed with no pack
        // focused.
        UpdateActions();
        if (actPrice_search->isEnabled())
            actPrice_search->trigger();
    });

    connect(actPack_New, &QAction::triggered, this, [this] { actPack_NewExecute(); });
    connect(actPack_Del, &QAction::triggered, this, [this] { actPack_DelExecute(); });
    connect(actPack_Open, &QAction::triggered, this, [this] { actPack_OpenExecute(); });
    connect(actPack_Saveto, &QAction::triggered, this, [this] { actPack_SavetoExecute(); });
    connect(actPack_SavetoUserPack, &QAction::triggered, this, [this] { actPack_SavetoUserPackExecute(); });
    connect(actPack_ReName, &QAction::triggered, this, [this] { actPack_ReNameExecute(); });
    connect(actPack_CreateByPack, &QAction::triggered, this, [this] { actPack_CreateByPackExecute(); });
    connect(actPrice_Add, &QAction::triggered, this, [this] { addEntry(false, false); });
    connect(actPrice_Ins, &QAction::triggered, this, [this] { addEntry(false, true); });
    connect(actPrice_AddClass, &QAction::triggered, this, [this] { addEntry(true, false); });
    connect(actPrice_InsertPack, &QAction::triggered, this, [this] { addEntry(true, true); });
    connect(actPrice_Del, &QAction::triggered, this, [this] { actPrice_DelExecute(); });
    connect(actPrice_Save, &QAction::triggered, this, [this] { actPrice_SaveExecute(); });
    connect(actPrice_CalcPrice, &QAction::triggered, this, [this] { actPrice_CalcPriceExecute(); });
    connect(actPrice_search, &QAction::triggered, this, [this] { actPrice_searchExecute(); });
    connect(actPrice_ShowAll, &QAction::triggered, this, [this] { showFocusedPack(); });
    connect(actPrice_CopyRow, &QAction::triggered, this, [this] { actPrice_CopyRowExecute(); });
    connect(actPrice_PasteRow, &QAction::triggered, this, [this] { actPrice_PasteRowExecute(); });
    connect(actPack_MergerPack, &QAction::triggered, this, [this] {
        if (RunMergePackDialog(FEditor->OwnDir(), FEditor->AreaDir(), FPreferredArea, this))
            ListPricePacks();
    });
}

// ---- pack list -----------------------------------------------------------------------------

QTreeWidgetItem* TEditPricePackDlg::addPackRow(QTreeWidgetItem* AParent, TListedPricePack* APack) {
    auto* row = new QTreeWidgetItem(AParent, {APack->Pack->Name});
    // The address is that of the pack object, not of its list entry, so it still fits when the
    // entry moves inside its container. FocusedPack() turns it back into the entry.
    row->setData(0, PackRole, QVariant::fromValue(quintptr(APack->Pack.get())));
    if (APack->Pack->Published)
        row->setToolTip(0, QStringLiteral("信息价格包"));
    return row;
}

// Rebuilds the pack list from the editor. The grid, the chart and the old pack rows are emptied
// before the editor lists again, as they point into the packs it held until then. Blocked signals
// keep lstPackChangeNode from running halfway through. Afterwards no pack is focused, and
// UpdateActions disables what needs one.
void TEditPricePackDlg::ListPricePacks() {
    const QSignalBlocker block(lstPack);
    clearPrices();
    lstPack->clear();
    FEditor->ListPricePacks();
    for (TPricePackGroup& g : FEditor->Packs().Groups()) {
        auto* group = new QTreeWidgetItem(lstPack, {g.Caption});
        for (TListedPricePack& p : g.Packs)
            addPackRow(group, &p);
        group->setExpanded(g.Expanded);
    }
    UpdateActions();
}

// Searches both levels, groups and then their packs, by address and not by name, so two packs with
// the same name are told apart. Null means the pack has no row.
QTreeWidgetItem* TEditPricePackDlg::rowOfPack(const documents::TPricePack* APack) const {
    for (int i = 0; i < lstPack->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = lstPack->topLevelItem(i);
        for (int j = 0; j < g->childCount(); ++j)
            if (g->child(j)->data(0, PackRole).value<quintptr>() == quintptr(APack))
                return g->child(j);
    }
    return nullptr;
}

// A group row has no parent and gives null, as does a list without a current row. Handlers
// therefore test the result before they use it.
TListedPricePack* TEditPricePackDlg::FocusedPack() const {
    QTreeWidgetItem* at = lstPack->currentItem();
    if (!at || !at->parent())
        return nullptr;
    auto* pack = reinterpret_cast<const documents::TPricePack*>(at->data(0, PackRole).value<quintptr>());
    return FEditor->Packs().Find(pack);
}

// The first row with this name wins when several groups contain it. Making the row current fires
// currentItemChanged, which loads and shows the pack.
bool TEditPricePackDlg::FocusPack(const QString& AName) {
    for (int i = 0; i < lstPack->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = lstPack->topLevelItem(i);
        for (int j = 0; j < g->childCount(); ++j)
            if (g->child(j)->text(0) == AName) {
                lstPack->setCurrentItem(g->child(j));
                return true;
            }
    }
    return false;
}

void TEditPricePackDlg::lstPackChangeNode() {
    showFocusedPack();
    UpdateActions();
}

// With no pack focused, or after a failed load, the grid keeps its old rows and FShown its old
// pack. That is why addEntry and actPrice_CalcPriceExecute compare FShown with the focused pack
// before they work on nodes.
void TEditPricePackDlg::showFocusedPack() {
    TListedPricePack* pack = FocusedPack();
    if (!pack)
        return;
    QString error;
    if (!FEditor->EnsureLoaded(*pack, &error)) {
        app::ShowError(error);
        return;
    }
    FShown = pack->Pack.get();
    ShowPackPrices(PackRows(pack->Pack->GetRoot2()));
    // The pack sheet is the last tab: index 0 while it is alone, index 1 once SetPricePage has put
    // the web page in front of it.
    sbxpgc1->setCurrentIndex(sbxpgc1->count() - 1);
}

// Has to run before the shown pack or its nodes are destroyed. The grid's signals are blocked, so
// no handler would empty the chart, and it is cleared here by hand.
void TEditPricePackDlg::clearPrices() {
    const QSignalBlocker block(lstPrice);
    lstPrice->clear();
    tvclass->clear();
    chtprice->Clear();
    FShown = nullptr;
}

// ---- price grid ----------------------------------------------------------------------------

void TEditPricePackDlg::FillPriceRow(QTreeWidgetItem* AItem, TObjectNode* ANode) {
    // PackCellText is given the node's position among its siblings, so a node should be in its
    // parent before its row is filled. A node without a parent counts as position 0.
    const int index = ANode->ParentNode() ? ANode->ParentNode()->IndexOf(ANode) : 0;
    for (int c = 0; c < PackColumnCount; ++c)
        AItem->setText(c, PackCellText(*ANode, c, index));
    AItem->setData(0, NodeRole, QVariant::fromValue(quintptr(ANode)));
    for (int c = pcSupplyPrice; c < pcRemark; ++c)
        AItem->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (IsPackCategory(ANode))
        for (int c = 0; c < PackColumnCount; ++c)
            AItem->setForeground(c, QColor(0, 0, 160));
}

void TEditPricePackDlg::ShowPackPrices(const std::vector<TPackRow>& ARows) {
    // A call that arrives while a fill is running is dropped, not queued. lstPriceEdited ignores
    // changes as long as the flag is set, too.
    if (FFilling)
        return;
    FFilling = true;
    const QSignalBlocker block(lstPrice);
    const QSignalBlocker blockTree(tvclass);
    const documents::TPricePack* shown = FShown;
    lstPrice->clear();
    tvclass->clear();
    FShown = shown;
    // This root carries no node, so choosing it makes tvclassChange do nothing.
    auto* root = new QTreeWidgetItem(tvclass, {QStringLiteral("分类")});
    QList<QTreeWidgetItem*> tops;
    QTreeWidgetItem* category = nullptr;
    // A large pack takes a while: the wait window counts the top rows in fifths.
    const int topCount = int(std::count_if(ARows.begin(), ARows.end(), [](const TPackRow& r) { return r.Level == 0; }));
    app::ShowWaitForm(QStringLiteral("加载价格包:") + (shown ? shown->Name : QString()), 5);
    // The destructor closes the wait window when the method ends, also when an exception leaves
    // it.
    struct THide {
        ~THide() { app::HideWaitForm(); }
    } hide;
    int top = 0;
    for (const TPackRow& r : ARows) {
        // Rows are built outside the tree and added in one go after the loop, which spares the
        // view an update for each. expandAll has to follow that step, as it can only open rows
        // that are already in the tree.
        auto* item = new QTreeWidgetItem;
        FillPriceRow(item, r.Node);
        if (r.Level == 0) {
            // Only a top row that lands on a multiple of 20 percent moves the bar. With 10 top
            // rows, top = 2 gives 20 percent and position 1, while top = 1 gives 10 percent and is
            // skipped. topCount cannot be 0 here, since the current row was counted in it.
            if (const int percent = int(std::ceil(double(top) / topCount * 100)); percent % 20 == 0)
                app::SetWaitFormPosition(int(std::ceil(double(top) / topCount * 5)));
            ++top;
            tops << item;
            // The deeper rows that follow belong to this category. After a top row that is a plain
            // price there is no category, and a deeper row is then discarded in the last branch.
            category = IsPackCategory(r.Node) ? item : nullptr;
            if (category) {
                auto* t = new QTreeWidgetItem(root, {r.Node->View ? r.Node->View->GetName() : QString()});
                t->setData(0, NodeRole, QVariant::fromValue(quintptr(r.Node)));
            }
        } else if (category) {
            // Every level below 0 hangs directly under the category, so the grid is two levels
            // deep at most. Handlers rely on this when they test parent() to tell top rows from
            // children.
            category->addChild(item);
        } else {
            delete item;
        }
    }
    lstPrice->addTopLevelItems(tops);
    lstPrice->expandAll();
    tvclass->expandAll();
    tvclass->setCurrentItem(root);
    FFilling = false;
}

// The iterator walks depth first and counts child rows too, whether their category is expanded or
// not.
int TEditPricePackDlg::PriceRowCount() const {
    int n = 0;
    for (QTreeWidgetItemIterator it(lstPrice); *it; ++it)
        ++n;
    return n;
}

// ARow counts from 0 in the same depth-first order as PriceRowCount. With a category of two prices
// followed by a single price, row 0 is the category, row 2 its second price and row 3 the single
// one. A number outside the grid gives null.
TObjectNode* TEditPricePackDlg::NodeOfRow(int ARow) const {
    int n = 0;
    for (QTreeWidgetItemIterator it(lstPrice); *it; ++it)
        if (n++ == ARow)
            return nodeOf(*it);
    return nullptr;
}

TObjectNode* TEditPricePackDlg::FocusedNode() const { return nodeOf(lstPrice->currentItem()); }

// Opens an in-place editor if PackCellEditable allows it for this node, column and kind of pack.
// Tree items are not editable by default, so the flag is set just for editItem, which needs it,
// and is taken away once the editor is open.
void TEditPricePackDlg::lstPriceDblClick(QTreeWidgetItem* AItem, int AColumn) {
    TListedPricePack* pack = FocusedPack();
    TObjectNode* node = nodeOf(AItem);
    if (pack && node && PackCellEditable(*node, AColumn, pack->Pack->Published)) {
        AItem->setFlags(AItem->flags() | Qt::ItemIsEditable);
        lstPrice->editItem(AItem, AColumn);
        AItem->setFlags(AItem->flags() & ~Qt::ItemIsEditable);
    }
}

// Carries a changed cell text into the node. Only when SetPackCell returns true does the pack
// count as modified; the row is filled from the node again in either case. Rows without a node and
// published packs are turned away by the first test.
void TEditPricePackDlg::lstPriceEdited(QTreeWidgetItem* AItem, int AColumn) {
    TListedPricePack* pack = FocusedPack();
    TObjectNode* node = nodeOf(AItem);
    if (FFilling || !pack || !node || pack->Pack->Published)
        return;
    const QString text = AItem->text(AColumn);
    if (SetPackCell(*node, AColumn, text)) {
        markModified();
        // The month columns run from pcMonth1 to pcMonth1 + 11. A change in another column does
        // not redraw the chart.
        if (AColumn >= pcMonth1 && AColumn < pcMonth1 + 12)
            lstPriceChangeNode();
    }
    // The cell shows what is stored: a text that is no number gives the old value back.
    const QSignalBlocker block(lstPrice);
    // This sets every cell of a row that is already in the grid. Without the blocker above, each
    // of them would call this method again.
    FillPriceRow(AItem, node);
    // A category's name also stands in tvclass and has to follow the edit. Its entry there is
    // found by the node, since two categories may share a name.
    if (AItem->parent() == nullptr && IsPackCategory(node))
        for (int i = 0; i < tvclass->topLevelItemCount(); ++i)
            for (int j = 0; j < tvclass->topLevelItem(i)->childCount(); ++j)
                if (nodeOf(tvclass->topLevelItem(i)->child(j)) == node)
                    tvclass->topLevelItem(i)->child(j)->setText(0, node->View->GetName());
}

// Leads from a category to its row in the grid. Categories with an entry in tvclass are top rows,
// so children need not be searched. The signals of lstPrice are not blocked, so the move also
// updates the actions and the chart.
void TEditPricePackDlg::tvclassChange() {
    TObjectNode* category = nodeOf(tvclass->currentItem());
    if (!category)
        return;
    for (int i = 0; i < lstPrice->topLevelItemCount(); ++i)
        if (nodeOf(lstPrice->topLevelItem(i)) == category) {
            lstPrice->clearSelection();
            lstPrice->setCurrentItem(lstPrice->topLevelItem(i));
            lstPrice->topLevelItem(i)->setSelected(true);
            return;
        }
}

void TEditPricePackDlg::lstPriceChangeNode() {
    // A hidden chart is drawn when it is shown again.
    if (!tbxvsbltytgltmchtPrice->isChecked())
        return;
    if (TObjectNode* node = FocusedNode())
        chtprice->Show(PackChart(*node));
    else
        chtprice->Clear();
}

// Adds the web page and connects the two commands that depend on it. A second call does nothing,
// which keeps the actions from being connected twice. Everything is connected before Open(), so a
// command from the page finds its handler.
void TEditPricePackDlg::SetPricePage(const QUrl& APage, TExternalHost AHost, TPackEditor::TPackFetch AFetch) {
    if (FContainer)
        return;
    FFetch = std::move(AFetch);
    auto* view = new QWebEngineView(sbxpgc1);
    view->setObjectName(QStringLiteral("wbprice"));
    sbxpgc1->insertTab(0, view, QStringLiteral("价格下载更新"));
    FContainer = new TExternalContainer(view, APage, std::move(AHost), this);
    // The list of entries comes from the page through a callback, so RunPackCommand starts only
    // when that text has arrived, not at the moment the action is triggered.
    const auto readAndRun = [this](TPackCommand ACommand) {
        FContainer->ReadShareText([this, ACommand](const QString& AText) { RunPackCommand(ACommand, AText); });
    };
    connect(actPack_downloadpack, &QAction::triggered, this, [readAndRun] { readAndRun(TPackCommand::Download); });
    connect(actPack_UpdatePack, &QAction::triggered, this, [readAndRun] { readAndRun(TPackCommand::Update); });
    // A request made inside the page triggers the same two actions, so both ways read the entry
    // list from the page anew.
    connect(FContainer, &TExternalContainer::PackCommandRequested, this, [this](TPackCommand ACommand) {
        (ACommand == TPackCommand::Download ? actPack_downloadpack : actPack_UpdatePack)->trigger();
    });
    if (FContainer->Open())
        sbxpgc1->setCurrentIndex(0);
}

// AEntries is a list separated by |, and empty parts drop out: a||b leaves two entries. With none
// left the command ends before a wait window appears. SetPricePage must have run before, since
// FFetch and FContainer are set there.
void TEditPricePackDlg::RunPackCommand(TPackCommand ACommand, const QString& AEntries) {
    QStringList entries;
    model::SplitString(AEntries, entries, QStringLiteral("|"));
    entries.removeAll(QString());
    if (entries.isEmpty())
        return;
    const bool download = ACommand == TPackCommand::Download;
    const QString title = download ? QStringLiteral("下载信息价格包") : QStringLiteral("更新信息价格包");
    app::ShowWaitForm(title + QStringLiteral("..."), 0);
    // Puts the progress into the window title: the second of five downloads shows 下载信息价格包(2/5)...
    const auto step = [&title](int AEntry, int ACount) {
        app::SetWaitFormTitle(QStringLiteral("%1(%2/%3)...").arg(title).arg(AEntry).arg(ACount));
    };
    const auto log = [](const QString& ALine) { app::WriteDebugLog(ALine); };
    const int failed = download ? FEditor->DownloadPacks(entries, FFetch, log, step)
                                : FEditor->UpdatePacks(entries, FFetch, log, step);
    app::HideWaitForm();
    if (failed > 0)
        app::ShowWarning(download ? QStringLiteral("下载出现过错误，具体内容请查看调试信息")
                                  : QStringLiteral("更新出现过错误，具体内容请查看调试信息"));
    // The list is built again even when some entries failed, since others may have gone through.
    ListPricePacks();
    // The page's snapshot lists the packs as they are now.
    FContainer->RefreshSnapshot();
}

// Flags the focused pack for saving. UpdateActions then puts the star on the save action, which
// follows pack->Modified.
void TEditPricePackDlg::markModified() {
    if (TListedPricePack* pack = FocusedPack())
        FEditor->SetPackModified(*pack);
    UpdateActions();
}

// Adds one row for a node that already has its place in the pack: at top level when AParent is
// null, at the end when ABefore is null, otherwise just before ABefore. Signals are blocked
// although the current row changes, so the caller has to update the actions; addEntry does so
// through markModified.
QTreeWidgetItem* TEditPricePackDlg::newRowFor(TObjectNode* ANode, QTreeWidgetItem* AParent, QTreeWidgetItem* ABefore) {
    const QSignalBlocker block(lstPrice);
    auto* item = new QTreeWidgetItem;
    FillPriceRow(item, ANode);
    if (AParent) {
        const int at = ABefore ? AParent->indexOfChild(ABefore) : AParent->childCount();
        AParent->insertChild(at, item);
        AParent->setExpanded(true);
    } else {
        const int at = ABefore ? lstPrice->indexOfTopLevelItem(ABefore) : lstPrice->topLevelItemCount();
        lstPrice->insertTopLevelItem(at, item);
    }
    lstPrice->clearSelection();
    lstPrice->setCurrentItem(item);
    return item;
}

// Three places are possible: before the focused row with AInsert, at the end of a focused
// top-level category for a plain price, and otherwise at the end of the root. Adding a price while
// a child row is focused thus appends it to the root, not to that child's category. The node goes
// into the pack before its row is made, because FillPriceRow reads its position there.
void TEditPricePackDlg::addEntry(bool ACategory, bool AInsert) {
    UpdateActions();
    TListedPricePack* pack = FocusedPack();
    // The grid must belong to the focused pack, or the focused row would lead to a node of a
    // different one.
    if (!pack || pack->Pack->Published || FShown != pack->Pack.get())
        return;
    model::TPriceNode* root = pack->Pack->RootNode();
    QTreeWidgetItem* focused = lstPrice->currentItem();
    TObjectNode* at = nodeOf(focused);
    std::unique_ptr<TObjectNode> made = NewPackEntry(ACategory);
    // Kept for the later lookups, since made is empty after the move and the pack's tree then owns
    // the node.
    TObjectNode* node = made.get();
    if (AInsert) {
        // Categories are inserted at top level only, so a child row cannot be the place for one.
        // On this return made frees the unused node.
        if (!at || (ACategory && focused->parent()))
            return;
        at->ParentNode()->InsertNodeBefore(at, std::move(made));
        newRowFor(node, focused->parent(), focused);
    } else if (!ACategory && at && IsPackCategory(at) && !focused->parent()) {
        at->AddNode(std::move(made));
        newRowFor(node, focused, nullptr);
    } else {
        root->AddNode(std::move(made));
        newRowFor(node, nullptr, nullptr);
    }
    if (ACategory) {
        // A new category gets its place in the category tree.
        ShowPackPrices(PackRows(root));
        // The redraw replaced all rows, including the one newRowFor had just added, so the new
        // category is found again by its node.
        for (QTreeWidgetItemIterator it(lstPrice); *it; ++it)
            if (nodeOf(*it) == node)
                lstPrice->setCurrentItem(*it);
    }
    markModified();
}

void TEditPricePackDlg::actPrice_DelExecute() {
    TListedPricePack* pack = FocusedPack();
    if (!pack || !app::ConfirmYesNo(QStringLiteral("删除选中行?")))
        return;
    QList<QTreeWidgetItem*> rows = lstPrice->selectedItems();
    // With nothing selected, the current row is deleted instead.
    if (rows.isEmpty() && lstPrice->currentItem())
        rows << lstPrice->currentItem();
    // Children before their category, so that no row outlives its node.
    std::vector<std::pair<QTreeWidgetItem*, TObjectNode*>> doomed;
    for (QTreeWidgetItemIterator it(lstPrice); *it; ++it)
        if (rows.contains(*it))
            doomed.push_back({*it, nodeOf(*it)});
    const QSignalBlocker block(lstPrice);
    // Going backwards reaches a child before its category, so the walk over parent() meets only
    // items that still exist. If a category and two of its prices are selected, both prices are
    // skipped and go when the category itself is deleted.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        bool insideDoomed = false;
        for (QTreeWidgetItem* p = it->first->parent(); p; p = p->parent())
            insideDoomed = insideDoomed || rows.contains(p);
        if (insideDoomed)
            continue;  // goes with its category
        TObjectNode* node = it->second;
        // The row goes first and the node after it, so no row is left holding the address of a
        // deleted node.
        delete it->first;
        if (node && node->ParentNode())
            node->ParentNode()->DeleteChild(node);
    }
    // The remaining rows are rebuilt because the positions given to PackCellText have changed.
    // This shows the whole pack, so rows that a search had left out come back.
    ShowPackPrices(PackRows(pack->Pack->GetRoot2()));
    markModified();
}

void TEditPricePackDlg::actPrice_SaveExecute() {
    TListedPricePack* pack = FocusedPack();
    QString error;
    if (pack && !FEditor->SavePack(*pack, &error))
        app::ShowError(error);
    UpdateActions();
}

void TEditPricePackDlg::actPrice_CalcPriceExecute() {
    TListedPricePack* pack = FocusedPack();
    if (!pack || pack->Pack->Published || FShown != pack->Pack.get())
        return;
    std::vector<model::TPriceNode*> selected, all;
    const QList<QTreeWidgetItem*> chosen = lstPrice->selectedItems();
    // Both lists are gathered from the rows in the grid. After a search, 全部行 therefore means the
    // rows found and not the whole pack. Categories, and nodes that are no TPriceNode, are left
    // out.
    for (QTreeWidgetItemIterator it(lstPrice); *it; ++it) {
        TObjectNode* n = nodeOf(*it);
        auto* p = IsPackCategory(n) ? nullptr : dynamic_cast<model::TPriceNode*>(n);
        if (!p)
            continue;
        all.push_back(p);
        if (chosen.contains(*it))
            selected.push_back(p);
    }
    // False means the dialog was cancelled or no price was written, so the pack is neither redrawn
    // nor marked as modified.
    if (!RunCalcPriceWeightedDlg(this, selected, all))
        return;
    ShowPackPrices(PackRows(pack->Pack->GetRoot2()));
    markModified();
}

void TEditPricePackDlg::actPrice_CopyRowExecute() {
    const QList<QTreeWidgetItem*> chosen = lstPrice->selectedItems();
    std::vector<const TObjectNode*> nodes;
    // Walking the grid gives the nodes in the order shown, whatever order the rows were selected
    // in.
    for (QTreeWidgetItemIterator it(lstPrice); *it; ++it)
        if (chosen.contains(*it))
            nodes.push_back(nodeOf(*it));
    FEditor->CopyRows(nodes);
    UpdateActions();
}

void TEditPricePackDlg::actPrice_PasteRowExecute() {
    TListedPricePack* pack = FocusedPack();
    if (!pack || pack->Pack->Published)
        return;
    QString error;
    if (!FEditor->EnsureLoaded(*pack, &error)) {
        app::ShowError(error);
        return;
    }
    // An empty result means nothing was pasted, and the grid stays as it is.
    if (FEditor->PasteRows(*pack).empty())
        return;
    // Set before the redraw, because ShowPackPrices takes the title of its wait window from
    // FShown.
    FShown = pack->Pack.get();
    ShowPackPrices(PackRows(pack->Pack->GetRoot2()));
    UpdateActions();
}

// Replaces the grid's rows with those SearchPackRows finds for the key. The full list returns with
// actPrice_ShowAll, and also after commands that redraw from PackRows, such as deleting or
// pasting.
void TEditPricePackDlg::actPrice_searchExecute() {
    TListedPricePack* pack = FocusedPack();
    if (!pack)
        return;
    QString error;
    if (!FEditor->EnsureLoaded(*pack, &error)) {
        app::ShowError(error);
        return;
    }
    const QString key = cbbsearch->currentText();
    FShown = pack->Pack.get();
    ShowPackPrices(SearchPackRows(pack->Pack->GetRoot2(), key));
    // The comparison is exact and respects case, so abc and ABC are kept as two keys, while an
    // empty key is not kept. New keys go on top, and the file is written only when one was added.
    if (!key.isEmpty() && cbbsearch->findText(key, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        cbbsearch->insertItem(0, key);
        cbbsearch->setCurrentText(key);
        saveSearchKeys();
    }
}

// Rewrites the whole file with one key per line in list order, which the constructor reads back
// the same way. An empty path switches storing off. A file that cannot be opened is passed over
// without a message, and the keys then last only as long as the window.
void TEditPricePackDlg::saveSearchKeys() {
    if (FSearchKeyFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(FSearchKeyFile).absolutePath());
    QFile keys(FSearchKeyFile);
    if (!keys.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&keys);
    for (int i = 0; i < cbbsearch->count(); ++i)
        out << cbbsearch->itemText(i) << '\n';
}

// ---- pack actions --------------------------------------------------------------------------

void TEditPricePackDlg::actPack_NewExecute() {
    QString name;
    if (!app::ShowInputQuery(QStringLiteral("新建价格包"), QStringLiteral("名称:"), name))
        return;
    QString error;
    const QString target = FEditor->OwnPackPath(name, &error);
    // An empty path means the name gives no usable target; the reason is in error.
    if (target.isEmpty()) {
        app::ShowError(error);
        return;
    }
    if (QFileInfo::exists(target) &&
        !app::ConfirmYesNo(QStringLiteral("文件 %1 已存在，是否要覆盖").arg(QDir::toNativeSeparators(target))))
        return;
    QDir().mkpath(FEditor->OwnDir());
    TListedPricePack* pack = FEditor->CreateOwnPack(name, target, nullptr, &error);
    if (!pack) {
        app::ShowError(error);
        return;
    }
    QTreeWidgetItem* row = rowOfPack(pack->Pack.get());
    if (!row) {
        // An empty list has no group row yet, so the group for own packs is made first. The new
        // row needs an item at index 0 to hang under.
        if (lstPack->topLevelItemCount() == 0)
            new QTreeWidgetItem(lstPack, {QStringLiteral("我的价格包")});
        row = addPackRow(lstPack->topLevelItem(0), pack);
        lstPack->topLevelItem(0)->setExpanded(true);
    }
    // Making the row current is enough to show the new pack, as the signal calls
    // lstPackChangeNode.
    lstPack->setCurrentItem(row);
}

void TEditPricePackDlg::actPack_CreateByPackExecute() {
    TListedPricePack* from = FocusedPack();
    if (!from)
        return;
    QString name;
    if (!app::ShowInputQuery(QStringLiteral("新建价格包"), QStringLiteral("名称:"), name))
        return;
    QString error;
    const QString target = FEditor->OwnPackPath(name, &error);
    if (target.isEmpty()) {
        app::ShowError(error);
        return;
    }
    if (QFileInfo::exists(target) &&
        !app::ConfirmYesNo(QStringLiteral("文件 %1 已存在，是否要覆盖").arg(QDir::toNativeSeparators(target))))
        return;
    // The entries of the source pack are the template, so they have to be loaded before the new
    // pack is created from GetRoot2().
    if (!FEditor->EnsureLoaded(*from, &error)) {
        app::ShowError(error);
        return;
    }
    QDir().mkpath(FEditor->OwnDir());
    const bool wasShown = FShown == from->Pack.get();
    const documents::TPricePack* old = nullptr;
    // The target file may belong to a pack that is already listed. QFileInfo compares files and
    // not path strings, so a different spelling of the same path still matches.
    for (TPricePackGroup& g : FEditor->Packs().Groups())
        for (TListedPricePack& p : g.Packs)
            if (QFileInfo(p.Pack->FileName) == QFileInfo(target))
                old = p.Pack.get();
    // The row has to be found before CreateOwnPack runs, because the address in old may not be
    // valid afterwards.
    QTreeWidgetItem* oldRow = old ? rowOfPack(old) : nullptr;
    if (old == from->Pack.get() || wasShown)
        clearPrices();
    TListedPricePack* pack = FEditor->CreateOwnPack(name, target, from->Pack->GetRoot2(), &error);
    if (!pack) {
        app::ShowError(error);
        return;
    }
    QTreeWidgetItem* row = oldRow;
    if (row) {
        // The row of the overwritten pack is used again. It needs the new address, since
        // FocusedPack and rowOfPack find packs by it.
        row->setData(0, PackRole, QVariant::fromValue(quintptr(pack->Pack.get())));
        row->setText(0, pack->Pack->Name);
    } else {
        if (lstPack->topLevelItemCount() == 0)
            new QTreeWidgetItem(lstPack, {QStringLiteral("我的价格包")});
        row = addPackRow(lstPack->topLevelItem(0), pack);
    }
    // Making a row current that already is current fires no signal, so in that case the pack is
    // shown by a direct call.
    if (lstPack->currentItem() == row)
        showFocusedPack();
    else
        lstPack->setCurrentItem(row);
}

void TEditPricePackDlg::actPack_OpenExecute() {
    const QString file = choosePackFile(this, false, QString());
    if (file.isEmpty())
        return;
    QString error;
    TListedPricePack* pack = FEditor->OpenPackFile(file, &error);
    if (!pack) {
        // No pack and no error text ends the command without a message.
        if (!error.isEmpty())
            app::ShowError(error);
        return;
    }
    // The row goes under the group the editor laid the pack into.
    int group = 0;
    std::vector<TPricePackGroup>& groups = FEditor->Packs().Groups();
    for (int i = 0; i < int(groups.size()); ++i)
        for (TListedPricePack& p : groups[size_t(i)].Packs)
            if (&p == pack)
                group = i;
    // Group rows are matched to the editor's groups by index, so missing ones are added in order.
    // If the pack lies in group 2 and only one group row exists, the captions of groups 1 and 2
    // are added.
    while (lstPack->topLevelItemCount() <= group)
        new QTreeWidgetItem(lstPack, {groups[size_t(lstPack->topLevelItemCount())].Caption});
    QTreeWidgetItem* row = addPackRow(lstPack->topLevelItem(group), pack);
    lstPack->topLevelItem(group)->setExpanded(true);
    lstPack->setCurrentItem(row);
}

void TEditPricePackDlg::actPack_DelExecute() {
    TListedPricePack* pack = FocusedPack();
    if (!pack || !app::ConfirmYesNo(QStringLiteral("删除信息价格包 ") + pack->Pack->Name))
        return;
    // The address and the row are taken while the pack still exists. After DeletePack the entry in
    // pack must not be used any more.
    const documents::TPricePack* doomed = pack->Pack.get();
    QTreeWidgetItem* row = rowOfPack(doomed);
    {
        // The order matters: first the grid rows, then the pack's row, then the pack whose nodes
        // the grid rows point to. Signals stay off because deleting the current row makes another
        // one current, and its handler would run in the middle of this.
        const QSignalBlocker block(lstPack);
        if (FShown == doomed)
            clearPrices();
        delete row;
        FEditor->DeletePack(doomed);
    }
    // Called by hand, since the blocked signal did not report the new current row. If that is a
    // pack it is loaded and shown.
    lstPackChangeNode();
}

void TEditPricePackDlg::actPack_ReNameExecute() {
    TListedPricePack* pack = FocusedPack();
    if (!pack)
        return;
    QString name = pack->Pack->Name;
    if (!app::ShowInputQuery(QStringLiteral("提示"), QStringLiteral("请输入价格包的名称:"), name))
        return;
    QString error;
    if (!FEditor->RenamePack(*pack, name, &error)) {
        // A failed rename without an error text leaves the old name and shows no message.
        if (!error.isEmpty())
            app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), error);
        return;
    }
    if (QTreeWidgetItem* row = rowOfPack(pack->Pack.get()))
        row->setText(0, name);
}

void TEditPricePackDlg::actPack_SavetoExecute() {
    savePackTo([this](TListedPricePack& pack, const QString& target, QString* error) {
        return FEditor->SavePackFileAs(pack, target, error);
    });
}

void TEditPricePackDlg::actPack_SavetoUserPackExecute() {
    savePackTo([this](TListedPricePack& pack, const QString& target, QString* error) {
        return FEditor->SaveAsUserPack(pack, target, error);
    });
}

// Both "save as" commands: a file chosen for the focused pack, an existing one only replaced
// on the user's yes.
void TEditPricePackDlg::savePackTo(
    const std::function<bool(TListedPricePack&, const QString&, QString*)>& save) {
    TListedPricePack* pack = FocusedPack();
    if (!pack)
        return;
    const QString target = choosePackFile(this, true, pack->Pack->Name);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target) && !app::ConfirmYesNo(QStringLiteral("价格包已存在,是否覆盖?")))
        return;
    QString error;
    if (save(*pack, target, &error))
        app::ShowInfo(QStringLiteral("保存成功."));
    else
        app::ShowError(error);
}

// ---- state ---------------------------------------------------------------------------------

void TEditPricePackDlg::UpdateActions() {
    // All states are derived from the focused pack and the current grid row, so this has to run
    // after either changes and after Modified changes. own excludes published packs: they can be
    // searched, saved elsewhere or used as a template, but nothing can be added to them, pasted
    // into them or reweighted.
    TListedPricePack* pack = FocusedPack();
    const bool own = pack && !pack->Pack->Published;
    QTreeWidgetItem* focused = lstPrice->currentItem();
    const bool hasNode = nodeOf(focused) != nullptr;
    for (QAction* a : {actPack_Del, actPack_Saveto, actPack_SavetoUserPack, actPack_ReName, actPack_CreateByPack,
                       actPrice_search, actPrice_ShowAll, actPrice_Save})
        a->setEnabled(pack != nullptr);
    for (QAction* a : {actPrice_Add, actPrice_AddClass, actPrice_CalcPrice, actPrice_PasteRow})
        a->setEnabled(own);
    actPrice_Ins->setEnabled(own && hasNode);
    // hasNode comes before parent() in the test, which guarantees that focused is not null there.
    // The limit to top rows is the same one addEntry applies to an inserted category.
    actPrice_InsertPack->setEnabled(own && hasNode && !focused->parent());
    actPrice_Del->setEnabled(hasNode);
    actPrice_Save->setText(pack && pack->Modified ? QStringLiteral("保存价格*") : QStringLiteral("保存价格"));
}

// accept(), reject() and the window's close button all arrive here, so leaving by cancelling saves
// as well.
void TEditPricePackDlg::done(int r) {
    // Closing writes every changed pack without a question.
    FEditor->SaveModifiedPacks();
    app::TBaseDlg::done(r);
}

void TEditPricePackDlg::keyPressEvent(QKeyEvent* AEvent) {
    // Escape goes through reject() and so through done(); it closes the window but does not take
    // edits back.
    if (AEvent->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    app::TBaseDlg::keyPressEvent(AEvent);
}

void ShowEditPricePackDlg(QWidget* AParent) {
    // The folders, the preferred area and the service address all come from this object, so
    // without it no window opens.
    const app::TClientSystem* system = app::ClientSystem();
    if (!system)
        return;
    // The page "价格下载更新" answers from the program's page-script object, which outlives the
    // dialog; its pack commands download through the price service's address.
    app::TMyExternal external;
    // Declared after external and therefore destroyed before it.
    TEditPricePackDlg dlg(system->GetMyPricePackDir(), system->GetPricePackDir(), system->FPricePackAreaName,
                          QDir(system->GetEnterpriseQuotaDir()).filePath(QStringLiteral("SearchKey.txt")), AParent);
    const QString packUrl = system->FPricePackUrl;
    // Set before the window runs, so the page tab is there from the start. packUrl is copied into
    // the callback, which is called later, when a pack is downloaded or updated.
    dlg.SetPricePage(QUrl::fromLocalFile(QDir(system->GetHomeDir()).filePath(QStringLiteral("netprice.html"))),
                     ExternalHostOf(external), [packUrl](const QString& AGuid, QString* AXml) {
                         return inet::DownloadPricePack(packUrl, AGuid, AXml);
                     });
    app::ExecDialog(&dlg);
    // However the window went, changed packs are written.
    dlg.Editor().SaveModifiedPacks();
}

}  // namespace qv::tools::pricing
