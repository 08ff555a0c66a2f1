/*
 * Runs a modal picker of nodes: tabs choose a page, a tree shows that page's rows and a list holds
 * the picks. Tabs, rows and list entries carry raw node pointers, so the list itself is the store
 * of the picks and Picked() reads it back. PickObjectNodes fills the list from the incoming key
 * text, runs the dialog and on OK turns the list into key text again. That text is built from node
 * keys, so picking a node without a key assigns one first, and FKeysAssigned tells the caller
 * about it. The tab and filter choices are kept in PickMemory() for the next opening.
 */
#include "tools/editing/bills/pick_object_node_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tools/editing/bills/pick_object_node.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {
// Data role of the node pointer in tree rows and list entries; roles from Qt::UserRole up are free
// for application use.
constexpr int kNodeRole = Qt::UserRole + 1;
// The pointers are stored as void*, so the type must be asked for as void* again; a variant
// without one gives null.
TObjectNode* nodeOf(const QVariant& v) { return static_cast<TObjectNode*>(v.value<void*>()); }
}  // namespace

TPickObjectNodeDlg::TPickObjectNodeDlg(model::TStructNode* unit, bool single, QWidget* AParent)
    : TBaseDlg(AParent), FStructNode(unit), FSingleSelect(single) {
    setWindowTitle(QStringLiteral("拾取节点项目"));
    setObjectName(QStringLiteral("TPickObjectNodeDlg"));
    resize(860, 520);
    auto* layout = new QVBoxLayout(this);
    tsSheet = new QTabBar(this);
    tsSheet->setExpanding(false);
    layout->addWidget(tsSheet);
    auto* filters = new QHBoxLayout;
    rbAll = new QRadioButton(QStringLiteral("全部"), this);
    rbPart = new QRadioButton(QStringLiteral("分部"), this);
    rbBill = new QRadioButton(QStringLiteral("分部与清单"), this);
    filters->addWidget(rbAll);
    filters->addWidget(rbPart);
    filters->addWidget(rbBill);
    filters->addStretch(1);
    layout->addLayout(filters);
    auto* split = new QSplitter(Qt::Horizontal, this);
    lstBudgetList = new QTreeWidget(split);
    lstBudgetList->setObjectName(QStringLiteral("lstBudgetList"));
    lstBudgetList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                    QStringLiteral("项目特征"), QStringLiteral("单位")});
    lstBudgetList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstBudgetList->setColumnWidth(0, 90);
    lstBudgetList->setColumnWidth(1, 140);
    lstBudgetList->setColumnWidth(2, 200);
    lstSelected = new QListWidget(split);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    BtnSelected = new QPushButton(QStringLiteral("选取页面"), this);
    btnBatchChoice = new QPushButton(QStringLiteral("选取"), this);
    BtnDel = new QPushButton(QStringLiteral("去除"), this);
    BtnClear = new QPushButton(QStringLiteral("清空"), this);
    BtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    for (QPushButton* b : {BtnSelected, btnBatchChoice, BtnDel, BtnClear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnSelected, &QPushButton::clicked, this, &TPickObjectNodeDlg::actSelectedSheetExecute);
    connect(btnBatchChoice, &QPushButton::clicked, this, &TPickObjectNodeDlg::actSelectedExecute);
    connect(lstBudgetList, &QTreeWidget::itemDoubleClicked, this, &TPickObjectNodeDlg::actSelectedExecute);
    connect(BtnDel, &QPushButton::clicked, this, &TPickObjectNodeDlg::actDelExecute);
    connect(lstSelected, &QListWidget::itemDoubleClicked, this, &TPickObjectNodeDlg::actDelExecute);
    connect(BtnClear, &QPushButton::clicked, this, &TPickObjectNodeDlg::actClearExecute);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstBudgetList, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(lstSelected, &QListWidget::currentItemChanged, this, [this] { updateButtons(); });
    // The page changes by user action or by the constructor; FUpdating keeps the constructor's own
    // tab changes from being remembered as a choice.
    connect(tsSheet, &QTabBar::currentChanged, this, [this](int index) {
        if (FUpdating)
            return;
        PickMemory().LastPickSheetIndex = index;
        FillPickRows();
    });
    // clicked is emitted for a user's click but not for setChecked, so presetting a button further
    // down neither writes the memory nor fills the tree early.
    const std::pair<QRadioButton*, int> filtersByIndex[] = {{rbAll, 0}, {rbPart, 1}, {rbBill, 2}};
    for (auto [button, index] : filtersByIndex)
        connect(button, &QRadioButton::clicked, this, [this, index = index] {
            PickMemory().LastPickFilter = index;
            FillPickRows();
        });

    ApplyFontSize(true);
    {
        // QTabBar makes the first added tab current and signals it. Without the flag that signal
        // would overwrite LastPickSheetIndex with 0 before it is read below.
        FUpdating = true;
        for (int i = 0; unit && i < unit->GetSheetCount(); ++i) {
            model::TSheetNode* page = unit->GetSheetNodes(i);
            const int t = tsSheet->addTab(QStringLiteral("%1\\%2").arg(page->Codeid, page->View->GetName()));
            tsSheet->setTabData(t, QVariant::fromValue(static_cast<void*>(page)));
        }
        // The remembered tab wins if this unit has that many pages, else the unit's current page,
        // else the tab bar keeps its own choice. With a remembered index of 1 and a single tab, 1
        // < 1 fails and CurrentSheetIndex is tried.
        const TPickMemory& m = PickMemory();
        if (m.LastPickSheetIndex < tsSheet->count())
            tsSheet->setCurrentIndex(m.LastPickSheetIndex);
        else if (unit && unit->CurrentSheetIndex >= 0 && unit->CurrentSheetIndex < tsSheet->count())
            tsSheet->setCurrentIndex(unit->CurrentSheetIndex);
        FUpdating = false;
    }
    (PickMemory().LastPickFilter == 0 ? rbAll : PickMemory().LastPickFilter == 1 ? rbPart : rbBill)->setChecked(true);
    // Must follow the setChecked above, because the filter is read from the buttons and not from
    // PickMemory().
    FillPickRows();
    updateButtons();
}

// Null when no tab is current, as with a unit that has no pages; callers have to expect that.
TObjectNode* TPickObjectNodeDlg::ActivePage() const {
    const int i = tsSheet->currentIndex();
    return i >= 0 ? nodeOf(tsSheet->tabData(i)) : nullptr;
}

// Rebuilds the tree from PickRows for the active page and the checked filter. The old items are
// destroyed, so no QTreeWidgetItem pointer may be kept across a call. The picked list is not
// touched, which lets picks from several pages add up.
void TPickObjectNodeDlg::FillPickRows() {
    FUpdating = true;
    lstBudgetList->setUpdatesEnabled(false);
    lstBudgetList->clear();
    const int filter = rbAll->isChecked() ? 0 : rbPart->isChecked() ? 1 : 2;
    std::vector<QTreeWidgetItem*> parents;
    for (const TPickRow& r : PickRows(ActivePage(), filter)) {
        // parents holds the chain of items above the current row, one per depth. For depths 0, 1,
        // 1 the third row cuts the chain back to one entry, dropping its sibling, and hangs under
        // the depth 0 item. This needs parents before children and a depth that grows by at most
        // one per row.
        parents.resize(r.Depth);
        model::TObjView* v = r.Node->View.get();
        const QStringList cells = {r.Node->LineNo, v->GetCode(), v->GetName(), v->IndContent, v->GetUnits()};
        auto* item = r.Depth == 0 ? new QTreeWidgetItem(lstBudgetList, cells) : new QTreeWidgetItem(parents.back(), cells);
        item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(r.Node)));
        parents.push_back(item);
    }
    // A second pass over the finished tree, so that the expansion is set when each item already
    // has its children.
    for (QTreeWidgetItemIterator it(lstBudgetList); *it; ++it)
        (*it)->setExpanded(nodeOf((*it)->data(0, kNodeRole))->Expanded);
    lstBudgetList->setUpdatesEnabled(true);
    FUpdating = false;
    // The index counts top-level rows only. A page with too few of them gets no current row from
    // here.
    if (lstBudgetList->topLevelItemCount() > PickMemory().LastPickRowIndex) {
        QTreeWidgetItem* first = lstBudgetList->topLevelItem(PickMemory().LastPickRowIndex);
        lstBudgetList->setCurrentItem(first);
        lstBudgetList->scrollToItem(first);
    }
}

// Adds without any test for duplicates or relatives; the two pick actions test before they call
// this. Passing lstSelected as parent already inserts the item and gives the list ownership of it,
// but the node stays owned elsewhere.
void TPickObjectNodeDlg::AddPicked(TObjectNode* n) {
    auto* item = new QListWidgetItem(PickNodeText(n), lstSelected);
    item->setData(kNodeRole, QVariant::fromValue(static_cast<void*>(n)));
    updateButtons();
}

// In list order, which is also the order of the keys in KeyText().
std::vector<TObjectNode*> TPickObjectNodeDlg::Picked() const {
    std::vector<TObjectNode*> out;
    for (int i = 0; i < lstSelected->count(); ++i)
        out.push_back(nodeOf(lstSelected->item(i)->data(kNodeRole)));
    return out;
}

// Appends to the list and does not clear it first, so it is meant for a freshly built dialog.
void TPickObjectNodeDlg::ReadKeyText(const QString& text) {
    for (TObjectNode* n : PickKeysToNodes(FStructNode, text))
        AddPicked(n);
}

QString TPickObjectNodeDlg::KeyText() const { return PickKeyText(Picked()); }

// Takes the selected rows into the list, giving each a key where it has none.
void TPickObjectNodeDlg::actSelectedExecute() {
    // Rows in the order they stand in the grid, as the selection shows them.
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(lstBudgetList); *it; ++it)
        if ((*it)->isSelected())
            rows.push_back(*it);
    // The current row can be unselected, for instance after a Ctrl click; it then stands in for
    // the selection.
    if (rows.empty() && lstBudgetList->currentItem())
        rows.push_back(lstBudgetList->currentItem());
    for (QTreeWidgetItem* row : rows) {
        TObjectNode* n = nodeOf(row->data(0, kNodeRole));
        if (!n)
            continue;
        // In single mode each row replaces the pick before it, and the clearing comes first so
        // that the old pick does not count as a relative of the new one.
        if (FSingleSelect)
            lstSelected->clear();
        // Picked() is read anew for each row, so rows added in this same run count too. With a
        // parent and its child selected, the parent is added and the loop ends at the child.
        if (IsPickedOrRelated(Picked(), ActivePage(), n))
            break;
        // Before AddPicked, so that the entry is made from a node that already has its key. The
        // flag is never taken back, even if the pick is removed later.
        if (AssignPickKey(FStructNode, n))
            FKeysAssigned = true;
        AddPicked(n);
    }
}

void TPickObjectNodeDlg::actSelectedSheetExecute() {
    TObjectNode* page = ActivePage();
    if (!page)
        return;
    // A page is refused when it is picked already or when a picked node lies on it, since the page
    // would cover that node.
    for (TObjectNode* p : Picked())
        if (p == page || p->SheetNode() == page)
            return;
    if (AssignPageKey(FStructNode, page))
        FKeysAssigned = true;
    AddPicked(page);
}

// Deleting a QListWidgetItem also takes it out of its list. The node is untouched and keeps a key
// it was given.
void TPickObjectNodeDlg::actDelExecute() {
    if (QListWidgetItem* item = lstSelected->currentItem())
        delete item;
    updateButtons();
}

void TPickObjectNodeDlg::actClearExecute() {
    lstSelected->clear();
    updateButtons();
}

// BtnClear depends on the count, which can change while the current item does not, so code that
// changes the list calls this itself besides the signals.
void TPickObjectNodeDlg::updateButtons() {
    btnBatchChoice->setEnabled(lstBudgetList->currentItem() != nullptr);
    BtnSelected->setEnabled(tsSheet->currentIndex() >= 0);
    BtnDel->setEnabled(lstSelected->currentItem() != nullptr);
    BtnClear->setEnabled(lstSelected->count() > 0);
}

// Returns true only on OK; text is left as it was on cancel or with a null unit. Keys assigned in
// the dialog outlast a cancel, so the file is marked modified in either case.
bool PickObjectNodes(model::TStructNode* unit, QString& text, bool single) {
    if (!unit)
        return false;
    TPickObjectNodeDlg dlg(unit, single, app::MainWindow());
    dlg.ReadKeyText(text);
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    // A key given to a line stays, so its document has changed.
    if (dlg.KeysAssigned())
        if (auto* file = dynamic_cast<documents::TBaseFile*>(unit->BaseFile()))
            file->SetModified(true);
    if (ok)
        text = dlg.KeyText();
    return ok;
}

bool ShowPickObjectNodeDlg(model::TStructNode* unit, QString& text) { return PickObjectNodes(unit, text, false); }

bool ShowPickSingleObjectNodeDlg(model::TStructNode* unit, QString& text) { return PickObjectNodes(unit, text, true); }

}  // namespace qv::tools::editing
