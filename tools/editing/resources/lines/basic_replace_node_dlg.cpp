/*
 * Shows the resource replacement dialog and returns the node the user chose.
 * ShowBasicReplaceNodeDlg builds the dialog, calls Init to fill the pages for the old line, runs
 * it modally and then asks Result for the node. Two pages embed a library browser, the other two
 * list summary items and tender materials; Result reads the current row of whichever page is in
 * front. The old line decides the tender bill, the located library entry and the history entry,
 * while the optional host supplies the replacement history.
 */
#include "tools/editing/resources/lines/basic_replace_node_dlg.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "model/summary/basic_item.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/resources/lines/basic_replace_node.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {

// The filter tabs of both lists: every kind, labour, material, machine.
constexpr int kKinds[] = {0, model::saRG, model::saCL, model::saJX};

// Both lists share these five columns, and FillBasicList and FillTenderList have to supply their
// texts in this order. The object behind a row is kept as a pointer under Qt::UserRole in column
// 0, where rowObject reads it.
QTreeWidget* candidateList(QWidget* AParent) {
    auto* l = new QTreeWidget(AParent);
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格型号"),
                        QStringLiteral("单位"), QStringLiteral("市场价")});
    l->setColumnWidth(0, 90);
    l->setColumnWidth(1, 180);
    l->setColumnWidth(2, 120);
    return l;
}

QTabBar* kindTabs(QWidget* AParent) {
    auto* t = new QTabBar(AParent);
    // The order has to match kKinds, because the index of the clicked tab is used directly as an
    // index into that array: the third tab, index 2, gives saCL.
    for (const char* caption : {"全部", "人工", "材料", "机械"})
        t->addTab(QString::fromUtf8(caption));
    t->setShape(QTabBar::RoundedSouth);
    return t;
}

// Adding the list and the tab bar to the layout makes them children of the page. The page has no
// parent itself until addTab takes it over.
QWidget* listPage(QTabBar* ATabs, QTreeWidget* AList) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(AList, 1);
    l->addWidget(ATabs);
    return page;
}

// T has to be the type the list was filled with, since the void pointer carries no type to check:
// TBasicItem for lstBasic, TObjectNode for lstTender. The row does not own the object, which
// belongs to the model. Without a current row the result is null, which the node builders accept.
template <class T>
T* rowObject(QTreeWidget* AList) {
    QTreeWidgetItem* row = AList->currentItem();
    return row ? static_cast<T*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Null when there is no node, when its file is not a TBaseFile or when the file has no rule;
// callers have to allow for that.
documents::TFileRule* fileRuleOf(model::TStructNode* ANode) {
    auto* file = ANode ? dynamic_cast<documents::TBaseFile*>(ANode->BaseFile()) : nullptr;
    return file ? file->FileRule.get() : nullptr;
}

}  // namespace

TBasicReplaceNodeDlg::TBasicReplaceNodeDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("材料替换"));
    setObjectName(QStringLiteral("TBasicReplaceNodeDlg"));
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    pgc1 = new QTabWidget(this);
    // The library pages embed the library browser without its add and replace controls.
    auto framePage = [](libraries::TDataBaseViewDlg*& AFrame, const char* AName) {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        // AFrame refers to the dialog's member, so one call both builds the page and stores its
        // browser.
        AFrame = new libraries::TDataBaseViewDlg(page);
        AFrame->setObjectName(QString::fromLatin1(AName));
        for (QWidget* w : std::initializer_list<QWidget*>{AFrame->edtNewSearch, AFrame->btnQueryofNewSearch,
                                                          AFrame->BtnAddInfo, AFrame->BtnRepBasic})
            w->hide();
        l->addWidget(AFrame);
        return page;
    };
    TSheetRCJ = framePage(DataBaseViewDlg1, "DataBaseViewDlg1");
    TSheetUser = framePage(DataBaseViewDlg2, "DataBaseViewDlg2");
    spt1 = kindTabs(this);
    spt2 = kindTabs(this);
    lstBasic = candidateList(this);
    lstTender = candidateList(this);
    TSheetAll = listPage(spt1, lstBasic);
    TSheetTender = listPage(spt2, lstTender);
    // The order of these calls fixes the page indexes, so it has to agree with TabRCJ, TabAll,
    // TabUser and TabTender.
    pgc1->addTab(TSheetRCJ, QStringLiteral("人材机"));
    pgc1->addTab(TSheetAll, QStringLiteral("工料机汇总"));
    pgc1->addTab(TSheetUser, QStringLiteral("企业数据"));
    pgc1->addTab(TSheetTender, QStringLiteral("招标要求材料"));
    // The library pages stay hidden until setUpFrames has found a library database.
    pgc1->setTabVisible(TabRCJ, false);
    pgc1->setTabVisible(TabUser, false);
    pgc1->setCurrentIndex(TabAll);
    layout->addWidget(pgc1, 1);

    pnl2 = new QWidget(this);
    auto* history = new QHBoxLayout(pnl2);
    history->setContentsMargins(0, 0, 0, 0);
    edtHisBasicReplace = new QLineEdit(pnl2);
    edtHisBasicReplace->setReadOnly(true);
    btnHisBasicReplace = new QPushButton(QStringLiteral("替换"), pnl2);
    btnHisBasicReplace->setEnabled(false);
    history->addWidget(new QLabel(QStringLiteral("上次换算材料："), pnl2));
    history->addWidget(edtHisBasicReplace, 1);
    history->addWidget(btnHisBasicReplace);
    layout->addWidget(pnl2);

    auto* bottom = new QHBoxLayout;
    edtKey = new QLineEdit(this);
    btnSearch = new QPushButton(QStringLiteral("查询"), this);
    btnLocate = new QPushButton(QStringLiteral("重新定位"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // Push buttons in a dialog are auto-default in Qt, so Enter in the search field would press
    // one of them as well as start the search, and could close the dialog.
    for (QPushButton* b : {btnSearch, btnLocate, btnOK, btnCancel, btnHisBasicReplace})
        b->setAutoDefault(false);
    bottom->addWidget(new QLabel(QStringLiteral("查询内容:   "), this));
    bottom->addWidget(edtKey, 1);
    bottom->addWidget(btnSearch);
    bottom->addWidget(btnLocate);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    // Connected after the tabs were added, because adding the first tab already emits
    // currentChanged and would fill a list before Init has set the node. The filter passes no key,
    // so choosing a tab also drops the last search.
    connect(spt1, &QTabBar::currentChanged, this, [this](int i) { FillBasicList(kKinds[i]); });
    connect(spt2, &QTabBar::currentChanged, this, [this](int i) { FillTenderList(kKinds[i]); });
    connect(btnSearch, &QPushButton::clicked, this, &TBasicReplaceNodeDlg::Search);
    connect(edtKey, &QLineEdit::returnPressed, this, &TBasicReplaceNodeDlg::Search);
    connect(btnLocate, &QPushButton::clicked, this, &TBasicReplaceNodeDlg::LocalObjectNode);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHisBasicReplace, &QPushButton::clicked, this, [this] {
        // Set before accept, because Result reads the flag once the dialog has closed to tell this
        // button from OK.
        FUseLastReplacement = true;
        accept();
    });
    // A double-click on a library row chooses it; the frames' own double-click needs a
    // project window and does nothing here.
    for (libraries::TDataBaseViewDlg* f : {DataBaseViewDlg1, DataBaseViewDlg2})
        connect(f->lstDBBasicList, &QTreeView::doubleClicked, this, [this, f] {
            if (f->FocusedListEntry())
                accept();
        });
    for (QTreeWidget* l : {lstBasic, lstTender})
        connect(l, &QTreeWidget::itemDoubleClicked, this, [this, l] {
            if (l->currentItem())
                accept();
        });
    // Connected at the end so that the page switches made while building the dialog do not reach
    // tabChanged.
    connect(pgc1, &QTabWidget::currentChanged, this, &TBasicReplaceNodeDlg::tabChanged);
}

void TBasicReplaceNodeDlg::Init(model::TObjectNode* AOldNode, model::TStructNode* AStructNode,
                                IBasicReplaceHost* AChildwin, bool AReplaceMode) {
    FStructNode = AStructNode;
    FOldNode = AOldNode;
    FChildwin = AChildwin;
    FReplaceMode = AReplaceMode;
    // Needed before FillTenderList, which fills nothing without a bill, and before the choice
    // whether to show the tender page.
    FBillNode = BillAboveLine(AOldNode);
    setUpFrames();
    FillBasicList(0);
    FillTenderList(0);
    FHistoryIndex = -1;
    if (FChildwin) {
        const int tab = FChildwin->FBasicReplaceTabIndex();
        if (tab >= 0 && tab < pgc1->count() && pgc1->isTabVisible(tab))
            pgc1->setCurrentIndex(tab);
    }
    documents::TFileRule* rule = fileRuleOf(FStructNode);
    FUseLastReplacement = false;
    // Adding a line replaces nothing, so the panel with the last replacement is of use in replace
    // mode alone.
    if (AReplaceMode)
        fillHistory();
    else
        pnl2->hide();
    // Entry 2 names the resource-library page, entry 3 the enterprise page (hidden unless
    // shown).
    if (documents::TCheckOrName* e = rule ? rule->GetCheckOrName(2) : nullptr; e && e->Shown && !e->Name.isEmpty())
        pgc1->setTabText(TabRCJ, e->Name);
    documents::TCheckOrName* user = rule ? rule->GetCheckOrName(3) : nullptr;
    if (user && user->Shown && !user->Name.isEmpty())
        pgc1->setTabText(TabUser, user->Name);
    // Can only hide the page, never show it: setUpFrames may have hidden it already for want of a
    // library database, and a rule entry that is shown does not bring it back.
    if (!user || !user->Shown)
        pgc1->setTabVisible(TabUser, false);
    documents::TCheckOrName* tender = rule ? rule->GetCheckOrName(4) : nullptr;
    // The tender page needs both a shown rule entry and a bill above the old line. An empty name
    // in the entry leaves the default caption.
    if (tender && tender->Shown && FBillNode) {
        if (!tender->Name.isEmpty())
            pgc1->setTabText(TabTender, tender->Name);
    } else {
        pgc1->setTabVisible(TabTender, false);
    }
    LocalObjectNode();
}

void TBasicReplaceNodeDlg::FillBasicList(int AKind, const QString& AKey) {
    // Repainting is held back while the rows are replaced. Clearing also drops the current row, so
    // an earlier choice does not survive a new filter or search.
    lstBasic->setUpdatesEnabled(false);
    lstBasic->clear();
    for (model::TBasicItem* I : BasicReplaceSummaryRows(FStructNode, AKind, AKey)) {
        auto* row = new QTreeWidgetItem(lstBasic, QStringList{I->Code, I->Name, I->SpecName, I->Units,
                                                              rtl::FloatToStr(I->NewPrice)});
        // The row keeps a plain pointer, so the summary item has to stay alive until Result has
        // read it.
        row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(I));
    }
    lstBasic->setUpdatesEnabled(true);
}

void TBasicReplaceNodeDlg::FillTenderList(int AKind, const QString& AKey) {
    if (!FBillNode)
        return;
    lstTender->setUpdatesEnabled(false);
    lstTender->clear();
    for (model::TObjectNode* m : BasicReplaceTenderRows(FStructNode, FBillNode, AKind, AKey)) {
        // View is used without a test because BasicReplaceTenderRows leaves out materials that
        // have none.
        auto* row = new QTreeWidgetItem(lstTender, QStringList{m->View->GetCode(), m->View->GetName(),
                                                               m->View->SpecName, m->View->GetUnits(),
                                                               rtl::FloatToStr(m->View->Price)});
        row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(m));
    }
    lstTender->setUpdatesEnabled(true);
}

void TBasicReplaceNodeDlg::setUpFrames() {
    // Null when the node belongs to a file that is not a project; the frames are given that null
    // as their BudgetFile.
    auto* file = FStructNode ? dynamic_cast<documents::TProjectFile*>(FStructNode->BaseFile()) : nullptr;
    // The resource libraries browse under letter C, the enterprise data under letter D, as the
    // file rule's page entries 2 and 3 name them.
    const int letters[] = {2, 3};
    int i = 0;
    for (libraries::TDataBaseViewDlg* f : {DataBaseViewDlg1, DataBaseViewDlg2}) {
        // The file, letter and kind are assigned before InitFrame so that the frame starts up with
        // them in place.
        f->BudgetFile = file;
        f->GroupLetter = letters[i++];
        f->LibraryKind = model::saBasic;
        f->InitFrame();
    }
    // Without a library database the pages have nothing to offer.
    const bool libraries = DataBaseViewDlg1->Db() != nullptr;
    // The first frame's database decides for both pages. The enterprise page may still be hidden
    // afterwards by Init, according to the file rule.
    pgc1->setTabVisible(TabRCJ, libraries);
    pgc1->setTabVisible(TabUser, libraries);
    if (libraries && pgc1->currentIndex() != TabRCJ)
        pgc1->setCurrentIndex(TabRCJ);
}

// Null for the two list pages, which is how Result tells a library choice from a list choice.
libraries::TDataBaseViewDlg* TBasicReplaceNodeDlg::frameOfTab(int AIndex) const {
    return AIndex == TabRCJ ? DataBaseViewDlg1 : AIndex == TabUser ? DataBaseViewDlg2 : nullptr;
}

void TBasicReplaceNodeDlg::Search() {
    // An empty key lists every row; the filter tabs keep their state.
    const QString key = edtKey->text();
    if (pgc1->currentIndex() == TabRCJ)
        DataBaseViewDlg1->SearchResourceLibraries(key);
    else if (pgc1->currentIndex() == TabUser)
        DataBaseViewDlg2->SearchUserResourceLibraries(key);
    else if (pgc1->currentIndex() == TabAll)
        FillBasicList(0, key);
    else if (pgc1->currentIndex() == TabTender)
        FillTenderList(0, key);
}

void TBasicReplaceNodeDlg::LocalObjectNode() {
    // When adding without an old line there is nothing to locate, so the page and the search text
    // stay as they are.
    if (!FOldNode || !FOldNode->View)
        return;
    // The page is visible only if a library database was found, so LocateNode is not called
    // without one.
    if (pgc1->isTabVisible(TabRCJ)) {
        pgc1->setCurrentIndex(TabRCJ);
        DataBaseViewDlg1->LocateNode(FOldNode);
    }
    // The window's remembered tab wins over the located page.
    if (FChildwin) {
        const int tab = FChildwin->FBasicReplaceTabIndex();
        if (tab >= 0 && tab < pgc1->count() && pgc1->isTabVisible(tab))
            pgc1->setCurrentIndex(tab);
    }
    // Only puts the name in the field; the lists keep their rows until the user starts the search.
    edtKey->setText(FOldNode->View->GetName());
}

void TBasicReplaceNodeDlg::fillHistory() {
    if (!FChildwin || !FOldNode) {
        btnHisBasicReplace->setEnabled(false);
        return;
    }
    const TBasicReplaceHistory& history = FChildwin->FBasicReplaceHistory();
    // The look-up uses the key of the line to be replaced, whereas the text shown is the key of
    // the node that took its place last time. If sand was last replaced by gravel, opening the
    // dialog on sand shows gravel.
    FHistoryIndex = history.IndexOf(BasicReplaceKey(FOldNode));
    if (FHistoryIndex >= 0)
        edtHisBasicReplace->setText(BasicReplaceKey(history.Node(FHistoryIndex)));
    btnHisBasicReplace->setEnabled(FHistoryIndex >= 0);
}

void TBasicReplaceNodeDlg::tabChanged(int AIndex) {
    if (FChildwin)
        FChildwin->SetBasicReplaceTabIndex(AIndex);
}

// Meant to be called once the dialog was accepted, with its widgets still alive. May return null
// even then, for instance when OK was pressed with no row chosen. The caller owns the node.
std::unique_ptr<model::TObjectNode> TBasicReplaceNodeDlg::Result() {
    // Returns a clone, since the history keeps its own node for later use. This path leaves before
    // RememberBasicReplacement, so the history stays as it is and FHistoryIndex remains valid.
    if (FReplaceMode && FUseLastReplacement && FChildwin && FHistoryIndex >= 0)
        return FChildwin->FBasicReplaceHistory().Node(FHistoryIndex)->Clone();
    std::unique_ptr<model::TObjectNode> node;
    if (libraries::TDataBaseViewDlg* f = frameOfTab(pgc1->currentIndex())) {
        documents::TBudgetDataBase* db = f->Db();
        // Without a database or a focused entry the node stays null, and nothing is recorded
        // below.
        if (documents::TDataIndexItem* entry = f->FocusedListEntry(); db && entry)
            node = db->SearchObjectNode(entry, true, fileRuleOf(FStructNode));
    } else if (pgc1->currentIndex() == TabAll)
        node = NodeOfSummaryItem(FStructNode, rowObject<model::TBasicItem>(lstBasic));
    else if (pgc1->currentIndex() == TabTender)
        node = NodeOfTenderMaterial(rowObject<model::TObjectNode>(lstTender), FOldNode);
    // Runs in add mode too, provided there is an old line and a host. The history clones the node,
    // so ownership still passes to the caller.
    if (node && FOldNode && FChildwin)
        RememberBasicReplacement(FChildwin->FBasicReplaceHistory(), FOldNode, node.get());
    return node;
}

// Returns null without a structure node, on cancel and when nothing was chosen, so callers cannot
// tell these cases apart. AOldNode and AChildwin may be null: the dialog then opens without a
// tender page or without a history.
std::unique_ptr<model::TObjectNode> ShowBasicReplaceNodeDlg(model::TObjectNode* AOldNode, model::TStructNode* AStructNode,
                                                            IBasicReplaceHost* AChildwin, bool AReplaceMode) {
    if (!AStructNode)
        return nullptr;
    TBasicReplaceNodeDlg dlg(app::MainWindow());
    dlg.Init(AOldNode, AStructNode, AChildwin, AReplaceMode);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    // Result has to run while dlg is in scope, because it reads the current page and row from the
    // widgets.
    return dlg.Result();
}

}  // namespace qv::tools::editing
