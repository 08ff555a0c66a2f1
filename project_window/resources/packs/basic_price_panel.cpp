#include "project_window/resources/packs/basic_price_panel.h"

#include "project_window/resources/zuvk/zuvk_client_link.h"

#include "app/grid/budget_tree_list.h"
#include "project_window/cloud/nrv_search_sheet.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/system/skin_source.h"
#include "documents/records/price_pack.h"
#include "model/summary/basic_item.h"
#include "model/core/model_document.h"
#include "model/nodes/price_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/bills/row_commands.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/pack_batch_import.h"
#include "project_window/resources/packs/price_pack_search.h"
#include "tools/pricing/packs/add_self_price_rule_dlg.h"
#include "tools/pricing/packs/batch_import_price_dlg.h"
#include "tools/pricing/packs/edit_price_pack_dlg.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::project_window {

using tools::pricing::EnsurePackEntries;
using tools::pricing::FixedPriceKindCount;
using tools::pricing::PriceKindCaptions;
using tools::pricing::PriceRulePath;
using tools::pricing::TListedPricePack;
using tools::pricing::TPricePackGroup;

using model::TBasicItem;
using model::TPriceNode;

namespace {

// Selected or focused cells take the theme's selection colours; ABold also marks a cell that
// is both.
app::TBudgetTreeList::TTLCustomDrawCell selectionPainter(bool ABold) {
    return [ABold](app::TBudgetTreeList* grid, QPainter*, QStyleOptionViewItem& o, app::TTreeListRow row,
                   const app::TBudgetTreeListColumn*) {
        const bool selected = o.state & QStyle::State_Selected;
        const bool focused = row == grid->FocusedNode();
        if (!selected && !focused)
            return false;
        if (ABold && selected && focused)
            o.font.setBold(true);
        if (app::SkinSource()) {
            const QColor font = app::TColorToQColor(app::GetThemeColor(11));
            const QColor back = app::TColorToQColor(app::GetThemeColor(12));
            o.backgroundBrush = back;
            o.palette.setColor(QPalette::Highlight, back);
            o.palette.setColor(QPalette::Text, font);
            o.palette.setColor(QPalette::HighlightedText, font);
        }
        return false;
    };
}

QAction* namedAction(QObject* AOwner, const char* AName, const char* ACaption) {
    auto* a = new QAction(QString::fromUtf8(ACaption), AOwner);
    a->setObjectName(QString::fromLatin1(AName));
    return a;
}

std::vector<TUnitRate> unitRates() {
    std::vector<TUnitRate> rates;
    if (const app::TClientSystem* system = app::ClientSystem())
        for (const app::TUnitExchangeRate& r : system->FUnitExchangeRates)
            rates.push_back({r.unita, r.unitb, r.rate});
    return rates;
}

}  // namespace

void FollowPriceSheetTabs(QTabWidget* pages) {
    int pack = -1;
    int assistant = -1;
    bool cloud = false;
    for (int i = 0; i < pages->count(); ++i) {
        const QString name = pages->widget(i)->objectName();
        if (name == u"tsPricePack")
            pack = i;
        else if (name == u"tsZuvkClient")
            assistant = i;
        else if (name == u"tsNrvSearch" && pages->isTabVisible(i))
            cloud = true;
    }
    if (assistant >= 0)
        pages->setTabVisible(assistant, cloud);
    // A sheet whose tab is hidden is not shown at all: the pack sheet keeps its tab, and the
    // row of tabs goes while it is the only one.
    if (pack >= 0) {
        pages->setTabVisible(pack, true);
        if (!cloud)
            pages->setCurrentIndex(pack);
    }
    int tabs = 0;
    for (int i = 0; i < pages->count(); ++i)
        tabs += pages->isTabVisible(i) ? 1 : 0;
    pages->tabBar()->setVisible(tabs > 1);
}

void TBasicPricePanel::FollowSheetTabs(bool AOpening) {
    FollowPriceSheetTabs(pgc1);
    if (AOpening && Zuvk && pgc1->isTabVisible(pgc1->indexOf(Zuvk->tsZuvkClient)))
        pgc1->setCurrentWidget(Zuvk->tsZuvkClient);
}

TBasicPricePanel::TBasicPricePanel(TProjectChildwin* AWindow, TBasicListPage* APage, const TZuvkActions& AZuvk,
                                   const cloud_panels::TNrvUploadActions& ANrv, QWidget* AParent)
    : QWidget(AParent), FWindow(AWindow), FPage(APage) {
    setObjectName(QStringLiteral("tbxdckblpnlBasicfx"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    layout->addWidget(pgc1);
    tsPricePack = new QWidget(pgc1);
    tsPricePack->setObjectName(QStringLiteral("tsPricePack"));
    pgc1->addTab(tsPricePack, QStringLiteral("信息价格包"));
    Zuvk = new TZuvkClientLink(AWindow, APage, pgc1, AZuvk);
    pgc1->insertTab(1, Zuvk->tsZuvkClient, QStringLiteral("Ostrel助手"));
    pgc1->setCurrentIndex(1);
    connect(pgc1, &QTabWidget::currentChanged, Zuvk, [this] { Zuvk->pgc1Change(); });
    buildSheet();
    if (FWindow && FPage)
        tsNrvSearch = new cloud_panels::TNrvSearchSheet(*FWindow, *FPage, pgc1, ANrv);
    // The rules of the price-pack folder, read when the window is made; the fixed kinds are
    // there also without a rules file.
    if (const app::TClientSystem* system = app::ClientSystem()) {
        const QString path = PriceRulePath(system->GetPricePackDir());
        if (QFileInfo::exists(path))
            LoadPriceRules(path);
    }
    BuildPriceKindTree();
    FollowSheetTabs(true);
    UpdateActions();
}

TBasicPricePanel::~TBasicPricePanel() {
    lstPriceNode->SetSource(nullptr);
    lstPricePack->SetSource(nullptr);
}

void TBasicPricePanel::buildSheet() {
    auto* split = new QSplitter(Qt::Horizontal, tsPricePack);
    auto* sheetLayout = new QVBoxLayout(tsPricePack);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(split);

    // The packs with their buttons.
    auto* packs = new QWidget(split);
    auto* pv = new QVBoxLayout(packs);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(2);
    lstPricePack = new app::TBudgetTreeList(packs);
    lstPricePack->setObjectName(QStringLiteral("lstPricePack"));
    lstPricePack->SetEditable(false);
    lstPricePack->AddColumn(app::TColumnKind::Text, QStringLiteral("信息价格包"))
        ->SetWidth(fontMetrics().horizontalAdvance(QStringLiteral("2024年12月信息价")) + 40);
    lstPricePack->SetSource(&FPackRows);
    lstPricePack->OnCustomDrawCell = selectionPainter(true);
    pv->addWidget(lstPricePack, 1);
    auto* buttons = new QHBoxLayout;
    actBasicList_LoadPricePack = namedAction(this, "actBasicList_LoadPricePack", "刷新信息价格包");
    btnBasicList_LoadPricePack = new QPushButton(actBasicList_LoadPricePack->text(), packs);
    btnBasicList_LoadPricePack->setObjectName(QStringLiteral("btnBasicList_LoadPricePack"));
    btnBtnPricePack = new QPushButton(QStringLiteral("信息价格包..."), packs);
    btnBtnPricePack->setObjectName(QStringLiteral("btnBtnPricePack"));
    btnEditPriceRule = new QPushButton(QStringLiteral("自定义价格"), packs);
    btnEditPriceRule->setObjectName(QStringLiteral("btnEditPriceRule"));
    for (QPushButton* b : {btnBasicList_LoadPricePack, btnBtnPricePack, btnEditPriceRule})
        buttons->addWidget(b);
    pv->addLayout(buttons);

    tvpriceselect = new QTreeWidget(split);
    tvpriceselect->setObjectName(QStringLiteral("tvpriceselect"));
    tvpriceselect->setHeaderHidden(true);
    tvpriceselect->setRootIsDecorated(false);
    tvpriceselect->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("12月份价")) + 40);

    // The search and its results.
    auto* results = new QWidget(split);
    auto* rv = new QVBoxLayout(results);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    tbPricePack = new QToolBar(results);
    tbPricePack->setObjectName(QStringLiteral("tbPricePack"));
    actPricePack_batchImportPrice = namedAction(this, "actPricePack_batchImportPrice", "批量载价");
    actPricePack_batchImportPrice->setToolTip(QStringLiteral("批量导价"));
    actBasicList_btachImportPrice = namedAction(this, "actBasicList_btachImportPrice", "批量载价");
    actBasicList_btachImportPrice->setVisible(false);
    actPricePack_PrveBasicItem = namedAction(this, "actPricePack_PrveBasicItem", "上条");
    actPricePack_PrveBasicItem->setToolTip(QStringLiteral("上一个材料"));
    actPricePack_NextBasicItem = namedAction(this, "actPricePack_NextBasicItem", "下条");
    actPricePack_NextBasicItem->setToolTip(QStringLiteral("下一个材料"));
    actBasicList_LoadPriceByBasicItem = namedAction(this, "actBasicList_LoadPriceByBasicItem", "查找");
    actBasicList_LoadPriceByBasicItem->setToolTip(QStringLiteral("查找价格"));
    tbPricePack->addAction(actPricePack_batchImportPrice);
    tbPricePack->addAction(actPricePack_PrveBasicItem);
    tbPricePack->addAction(actPricePack_NextBasicItem);
    tbPricePack->addSeparator();
    tbPricePack->addWidget(new QLabel(QStringLiteral("查找条件："), tbPricePack));
    tbxdtmPricesearchkey = new QLineEdit(tbPricePack);
    tbxdtmPricesearchkey->setObjectName(QStringLiteral("tbxdtmPricesearchkey"));
    tbxdtmPricesearchkey->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("水泥 32.5")) + 40);
    tbxdtmPricesearchkey->setMaximumWidth(240);
    tbPricePack->addWidget(tbxdtmPricesearchkey);
    tbPricePack->addAction(actBasicList_LoadPriceByBasicItem);
    rv->addWidget(tbPricePack);
    auto* options = new QHBoxLayout;
    options->setContentsMargins(4, 2, 4, 2);
    rbPriceSimpleName = new QRadioButton(QStringLiteral("按简称和名称及规格型号"), results);
    rbPriceSimpleName->setObjectName(QStringLiteral("rbPriceSimpleName"));
    rbPriceSimpleName->setChecked(true);
    rbPriceCode = new QRadioButton(QStringLiteral("按编号"), results);
    rbPriceCode->setObjectName(QStringLiteral("rbPriceCode"));
    chkLikeSearch = new QCheckBox(QStringLiteral("模糊查找"), results);
    chkLikeSearch->setObjectName(QStringLiteral("chkLikeSearch"));
    tbxchckbxAutofind = new QCheckBox(QStringLiteral("自动查找"), results);
    tbxchckbxAutofind->setObjectName(QStringLiteral("tbxchckbxAutofind"));
    for (QWidget* w : std::initializer_list<QWidget*>{rbPriceSimpleName, rbPriceCode, chkLikeSearch, tbxchckbxAutofind})
        options->addWidget(w);
    options->addStretch(1);
    rv->addLayout(options);
    lstPriceNode = new app::TBudgetTreeList(results);
    lstPriceNode->setObjectName(QStringLiteral("lstPriceNode"));
    lstPriceNode->SetEditable(false);
    lstPriceNode->setRootIsDecorated(false);
    lstPriceNode->setUniformRowHeights(true);
    const int unit = fontMetrics().horizontalAdvance(QStringLiteral("测"));
    const struct {
        const char* caption;
        int width;
        bool number;
    } columns[] = {{"序号", 3, true},  {"编号", 6, false}, {"名称", 10, false}, {"简称", 6, false}, {"规格型号", 8, false},
                   {"单位", 3, false}, {"价格", 5, true},  {"产地", 6, false},  {"备注", 8, false}};
    for (const auto& c : columns) {
        app::TBudgetTreeListColumn* col = lstPriceNode->AddColumn(
            c.number ? app::TColumnKind::Number : app::TColumnKind::Text, QString::fromUtf8(c.caption));
        col->SetWidth(unit * (c.width + 1));
    }
    lstPriceNode->Column(6)->SetDisplayFormat(QStringLiteral("#.###"));
    lstPriceNode->SetSource(&FNodeRows);
    lstPriceNode->OnCustomDrawCell = selectionPainter(false);
    rv->addWidget(lstPriceNode, 1);
    split->setStretchFactor(2, 1);
    split->setSizes({tvpriceselect->minimumWidth() * 2, tvpriceselect->minimumWidth(), 1000});

    connect(actBasicList_LoadPricePack, &QAction::triggered, this, [this] { actBasicList_LoadPricePackExecute(); });
    connect(btnBtnPricePack, &QPushButton::clicked, this, [this] { btnBtnPricePackClick(); });
    connect(btnEditPriceRule, &QPushButton::clicked, this, [this] { btnEditPriceRuleClick(); });
    connect(actPricePack_batchImportPrice, &QAction::triggered, this, [this] {
        UpdateActions();
        if (actPricePack_batchImportPrice->isEnabled())
            batchImportPrice(FocusedPack(), PriceKind());
    });
    connect(actBasicList_btachImportPrice, &QAction::triggered, this, [this] {
        UpdateActions();
        if (actBasicList_btachImportPrice->isEnabled())
            batchImportPrice(nullptr, 3);
    });
    connect(btnBasicList_LoadPricePack, &QPushButton::clicked, actBasicList_LoadPricePack, &QAction::trigger);
    connect(actBasicList_LoadPriceByBasicItem, &QAction::triggered, this,
            [this] { actBasicList_LoadPriceByBasicItemExecute(); });
    connect(actPricePack_NextBasicItem, &QAction::triggered, this, [this] { actPricePack_NextBasicItemExecute(); });
    connect(actPricePack_PrveBasicItem, &QAction::triggered, this, [this] { actPricePack_PrveBasicItemExecute(); });
    connect(lstPricePack->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (FUpdating)
            return;
        // lstPricePackChangeNode
        clearPriceNodes();
        if (FocusedPack())
            actBasicList_LoadPriceByBasicItemExecute();
        UpdateActions();
    });
    connect(tvpriceselect, &QTreeWidget::currentItemChanged, this, [this] {
        if (!FUpdating && FocusedPack())
            actBasicList_LoadPriceByBasicItemExecute();
    });
    connect(rbPriceSimpleName, &QRadioButton::clicked, this, [this] {
        if (TBasicItem* item = focusedItem()) {
            setSearchKey(PriceSearchKey(*item, TPriceSearchMode::ByName, false));
            actBasicList_LoadPriceByBasicItemExecute();
        }
    });
    connect(rbPriceCode, &QRadioButton::clicked, this, [this] {
        if (TBasicItem* item = focusedItem()) {
            setSearchKey(PriceSearchKey(*item, TPriceSearchMode::ByCode, false));
            actBasicList_LoadPriceByBasicItemExecute();
        }
    });
    connect(chkLikeSearch, &QCheckBox::clicked, this, [this] {
        if (FocusedPack())
            actBasicList_LoadPriceByBasicItemExecute();
    });
    connect(tbxdtmPricesearchkey, &QLineEdit::editingFinished, this, [this] { tbxdtmPricesearchkeyAcceptText(); });
    connect(lstPriceNode, &QAbstractItemView::doubleClicked, this, [this] { lstPriceNodeDblClick(); });
}

// ---- rules and kinds -----------------------------------------------------------------------

void TBasicPricePanel::FreePriceRules() { FRules.clear(); }

void TBasicPricePanel::LoadPriceRules(const QString& APath) {
    FreePriceRules();
    QString error;
    FRules = tools::pricing::LoadPriceRules(APath, &error);
    if (!error.isEmpty())
        FWindow->WriteErrorLog(error);
}

void TBasicPricePanel::PriceRulesChanged(int ADialogResult) {
    const app::TClientSystem* system = app::ClientSystem();
    if (ADialogResult <= 0 || !system)
        return;
    const QString path = PriceRulePath(system->GetPricePackDir());
    if (!QFileInfo::exists(path))
        return;
    LoadPriceRules(path);
    BuildPriceKindTree();
}

void TBasicPricePanel::BuildPriceKindTree() {
    const model::TFlagGuard guard(FUpdating, true);
    tvpriceselect->clear();
    const QStringList captions = PriceKindCaptions(FRules);
    for (int i = 0; i < captions.size(); ++i) {
        auto* node = new QTreeWidgetItem(tvpriceselect, {captions[i]});
        // Rule nodes name their rule by its place in the array the tree is built from.
        node->setData(0, Qt::UserRole, i >= FixedPriceKindCount ? i - FixedPriceKindCount : -1);
    }
    if (QTreeWidgetItem* first = tvpriceselect->topLevelItem(0)) {
        tvpriceselect->scrollToItem(first);
        tvpriceselect->setCurrentItem(first);
    }
}

int TBasicPricePanel::PriceKind() const {
    QTreeWidgetItem* at = tvpriceselect->currentItem();
    return at ? tvpriceselect->indexOfTopLevelItem(at) + 1 : 0;
}

// ---- packs ---------------------------------------------------------------------------------

void TBasicPricePanel::ClearPricePackList() {
    const model::TFlagGuard guard(FUpdating, true);
    clearPriceNodes();
    FPackRows.BeginUpdate();
    FPackRows.Clear();
    FPackRows.EndUpdate();
    FPacks.Clear();
}

void TBasicPricePanel::FillPricePackList(const QString& AOwnDir, const QString& AAreaDir) {
    const model::TFlagGuard guard(FUpdating, true);
    ClearPricePackList();
    const app::TClientSystem* system = app::ClientSystem();
    FPacks.Fill(AOwnDir, AAreaDir, system ? system->FPricePackAreaName : QString());
    FPackRows.BeginUpdate();
    std::vector<app::TTreeListRow> expand;
    for (const TPricePackGroup& g : FPacks.Groups()) {
        const app::TTreeListRow group = FPackRows.Add(0, {g.Caption});
        for (const TListedPricePack& p : g.Packs)
            FPackRows.Add(group, {p.Pack->Name}, p.Pack.get());
        if (g.Expanded)
            expand.push_back(group);
    }
    FPackRows.EndUpdate();
    for (app::TTreeListRow r : expand)
        lstPricePack->ExpandNode(r);
    UpdateActions();
}

documents::TPricePack* TBasicPricePanel::FocusedPack() const {
    return static_cast<documents::TPricePack*>(FPackRows.Data(lstPricePack->FocusedNode()));
}

bool TBasicPricePanel::FocusPack(const QString& AName) {
    for (int g = 0; g < FPackRows.RowCount(0); ++g) {
        const app::TTreeListRow group = FPackRows.Row(0, g);
        for (int i = 0; i < FPackRows.RowCount(group); ++i) {
            const app::TTreeListRow row = FPackRows.Row(group, i);
            auto* pack = static_cast<documents::TPricePack*>(FPackRows.Data(row));
            if (pack && pack->Name == AName) {
                lstPricePack->ExpandNode(group);
                lstPricePack->SetFocusedNode(row);
                return true;
            }
        }
    }
    return false;
}

void TBasicPricePanel::actBasicList_LoadPricePackExecute() {
    const app::TClientSystem* system = app::ClientSystem();
    if (system)
        FillPricePackList(system->GetMyPricePackDir(), system->GetPricePackDir());
}

void TBasicPricePanel::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // The packs are listed the first time the panel shows.
    if (FPacks.IsEmpty())
        actBasicList_LoadPricePackExecute();
}

// ---- search --------------------------------------------------------------------------------

double TBasicPricePanel::GetPeriodPrice(const TPriceNode& ANode) const {
    return tools::pricing::GetPeriodPrice(ANode, PriceKind(), FRules);
}

void TBasicPricePanel::clearPriceNodes() {
    FNodeRows.BeginUpdate();
    FNodeRows.Clear();
    FNodeRows.EndUpdate();
    FFound.clear();
}

void TBasicPricePanel::SearchPricePack() {
    const model::TFlagGuard guard(FUpdating, true);
    FNodeRows.BeginUpdate();
    FNodeRows.Clear();
    FFound.clear();
    TPriceSearchResult found;
    if (documents::TPricePack* pack = FocusedPack()) {
        TListedPricePack* listed = FPacks.Find(pack);
        QString error;
        if (listed && EnsurePackEntries(*listed, &error)) {
            TPriceSearch s;
            s.Key = tbxdtmPricesearchkey->text();
            s.Mode = rbPriceCode->isChecked() ? TPriceSearchMode::ByCode : TPriceSearchMode::ByName;
            s.Like = chkLikeSearch->isChecked();
            s.Kind = PriceKind();
            found = project_window::SearchPricePack(*pack, s, FRules);
        } else if (!error.isEmpty()) {
            FWindow->WriteErrorLog(error);
        }
    }
    FFound = found.Rows;
    for (int i = 0; i < int(FFound.size()); ++i)
        FNodeRows.Add(0, FillPriceNodeRow(*FFound[size_t(i)], i + 1, GetPeriodPrice(*FFound[size_t(i)])),
                      FFound[size_t(i)]);
    FNodeRows.EndUpdate();
    if (found.HasExactHits)
        lstPriceNode->SetFocusedNode(FNodeRows.Row(0, 0));
}

TPriceNode* TBasicPricePanel::PriceNodeOfRow(int ARow) const {
    return ARow >= 0 && ARow < int(FFound.size()) ? FFound[size_t(ARow)] : nullptr;
}

void TBasicPricePanel::FocusPriceNode(int ARow) {
    if (ARow >= 0 && ARow < int(FFound.size()))
        lstPriceNode->SetFocusedNode(FNodeRows.Row(0, ARow));
}

void TBasicPricePanel::actBasicList_LoadPriceByBasicItemExecute() {
    clearPriceNodes();
    if (focusedItem())
        SearchPricePack();
}

void TBasicPricePanel::setSearchKey(const QString& AKey) {
    FSearchKey = AKey;
    tbxdtmPricesearchkey->setText(AKey);
}

void TBasicPricePanel::tbxdtmPricesearchkeyAcceptText() {
    // Only a changed key searches again (compared with letter case).
    const QString text = tbxdtmPricesearchkey->text();
    if (text == FSearchKey)
        return;
    FSearchKey = text;
    actBasicList_LoadPriceByBasicItemExecute();
}

void TBasicPricePanel::fillKeyFromItem(const TBasicItem& AItem, bool AForRowChange) {
    if (rbPriceSimpleName->isChecked())
        setSearchKey(PriceSearchKey(AItem, TPriceSearchMode::ByName, AForRowChange));
    else if (rbPriceCode->isChecked())
        setSearchKey(PriceSearchKey(AItem, TPriceSearchMode::ByCode, AForRowChange));
}

TBasicItem* TBasicPricePanel::focusedItem() const { return FPage->FocusedItem(); }

void TBasicPricePanel::lstBasicListChangeNode() {
    UpdateActions();
    if (FUpdating || isHidden())
        return;
    TBasicItem* item = focusedItem();
    if (!item)
        return;
    fillKeyFromItem(*item, true);
    if (tbxchckbxAutofind->isChecked() && FocusedPack())
        actBasicList_LoadPriceByBasicItemExecute();
    Zuvk->PushCurrentResourceToZuvk();
}

void TBasicPricePanel::tbxvsbltytgltm4Click() {
    TBasicItem* item = focusedItem();
    if (isHidden() || !item)
        return;
    fillKeyFromItem(*item, false);
    if (FocusedPack())
        actBasicList_LoadPriceByBasicItemExecute();
    Zuvk->pgc1Change();
}

// ---- take-over and moving on --------------------------------------------------------------

void TBasicPricePanel::lstPriceNodeDblClick() {
    if (FWindow->IsReadOnly())
        return;
    TBasicItem* item = focusedItem();
    const app::TTreeListRow row = lstPriceNode->FocusedNode();
    auto* entry = static_cast<TPriceNode*>(FNodeRows.Data(row));
    if (!item || !entry)
        return;
    const double price = rtl::StrToFloatDef(FNodeRows.Text(row, 6), 0);
    TBasicEditContext c;
    c.File = FWindow->ProFile();
    c.Unit = FWindow->SelectedStructNode();
    QString source;
    if (documents::TPricePack* pack = FocusedPack())
        source = pack->Name + u'-' + (tvpriceselect->currentItem() ? tvpriceselect->currentItem()->text(0) : QString());
    const int basicRow = FPage->RowOfItem(item);
    TPackPriceResult r;
    {
        const model::TFlagGuard guard(FUpdating, true);
        r = TakePackPrice(c, item, entry, price, unitRates(),
                          [](TBasicItem* AItem, TPriceNode* AEntry, double APrice) {
                              return tools::editing::ShowExchangeTenderDlgForPrice(AItem, AEntry, APrice);
                          },
                          source);
    }
    if (!r.Error.isEmpty()) {
        app::ShowError(r.Error);
        return;
    }
    if (!r.Changed)
        return;
    FWindow->SetModified(true);
    {
        // A new price may merge the line with another of the same resource: the page is read
        // again and keeps its focused row.
        const model::TFlagGuard guard(FUpdating, true);
        FPage->FillBasicList(c.Unit);
    }
    if (!source.isEmpty() && basicRow >= 0 && basicRow < FPage->RowCount())
        FPage->lstBasicList->Source()->SetText(FPage->lstBasicList->Source()->Row(0, basicRow), 35, source);
    UpdateActions();
    if (actPricePack_NextBasicItem->isEnabled())
        actPricePack_NextBasicItemExecute();
}

bool TBasicPricePanel::moveBasicItem(int AStep) {
    const int at = FPage->RowOfItem(focusedItem());
    const int to = at + AStep;
    if (at < 0 || to < 0 || to >= FPage->RowCount())
        return false;
    {
        const model::TFlagGuard guard(FUpdating, true);
        FPage->lstBasicList->SetFocusedNode(FPage->lstBasicList->Source()->Row(0, to));
    }
    if (TBasicItem* item = focusedItem(); item && !isHidden())
        fillKeyFromItem(*item, true);
    actBasicList_LoadPriceByBasicItemExecute();
    UpdateActions();
    return true;
}

void TBasicPricePanel::actPricePack_NextBasicItemExecute() {
    UpdateActions();
    if (actPricePack_NextBasicItem->isEnabled())
        moveBasicItem(1);
}

void TBasicPricePanel::actPricePack_PrveBasicItemExecute() {
    UpdateActions();
    if (actPricePack_PrveBasicItem->isEnabled())
        moveBasicItem(-1);
}

void TBasicPricePanel::UpdateActions() {
    Zuvk->UpdateActions();
    const int at = FPage->RowOfItem(focusedItem());
    actPricePack_NextBasicItem->setEnabled(at >= 0 && at < FPage->RowCount() - 1);
    actPricePack_PrveBasicItem->setEnabled(at > 0);
    actBasicList_LoadPriceByBasicItem->setEnabled(FocusedPack() != nullptr);
    actPricePack_batchImportPrice->setEnabled(FocusedPack() != nullptr && tvpriceselect->currentItem() != nullptr);
    actBasicList_btachImportPrice->setEnabled(!FWindow->IsReadOnly());
}

// ---- the pack editor, the rule editor and batch import ------------------------------------

void TBasicPricePanel::btnBtnPricePackClick() {
    // The editor rewrites pack files: the panel lets go of its packs first and reads them again.
    ClearPricePackList();
    tools::pricing::ShowEditPricePackDlg(window());
    actBasicList_LoadPricePackExecute();
}

void TBasicPricePanel::btnEditPriceRuleClick() {
    if (const app::TClientSystem* system = app::ClientSystem())
        PriceRulesChanged(tools::pricing::EditPriceRules(system->GetPricePackDir(), window()));
}

bool TBasicPricePanel::batchImportPrice(documents::TPricePack* APack, int AKind) {
    documents::TProjectFile* file = FWindow->ProFile();
    if (!file)
        return false;
    TBatchImportRequest request;
    for (int i = 0; i < FPage->RowCount(); ++i)
        if (TBasicItem* item = FPage->ItemOfRow(i))
            request.Items.push_back(item);
    request.Pack = APack;
    request.Kind = AKind;
    request.Rules = &FRules;
    model::TStructNode* unit = FWindow->SelectedStructNode();
    const TBatchImportResult r = BatchImportPrices(*file, unit, request, [this](const TBatchImportRequest& ARequest) {
        return tools::pricing::RunBatchImportPrice(ARequest.Items, ARequest.Pack, ARequest.Kind, *ARequest.Rules,
                                                   window());
    });
    if (!r.Warning.isEmpty()) {
        app::ShowWarning(r.Warning);
        return false;
    }
    if (!r.Changed)
        return false;
    FWindow->SetModified(true);
    {
        const model::TFlagGuard guard(FUpdating, true);
        FPage->FillBasicList(unit);
    }
    UpdateActions();
    return true;
}

}  // namespace qv::project_window
