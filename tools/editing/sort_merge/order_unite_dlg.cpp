/*
 * Shows a page's lines as a tree in which they can be sorted and merged, and writes the result to
 * the page only when the dialog is accepted. The tree is only a view: the steps run in fLogic on
 * its working copy, and the tree is then rebuilt from that copy. The checked divisions live in
 * fLogic.Checked under their line pointers, so they outlast the tree items, which are thrown away
 * at each rebuild. While code fills or checks rows itself, fFilling keeps the item handler from
 * treating those changes as clicks.
 */
#include "tools/editing/sort_merge/order_unite_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {
// The order must match the header labels set in the constructor: colLineNo is 0 and takes the
// first label, colPrice is 6 and takes the seventh.
enum TColumn { colLineNo = 0, colSelect, colCode, colName, colUnits, colAmount, colPrice };
}

TOrderUniteDlg::TOrderUniteDlg(model::TSheetNode* APage, documents::TProjectFile* AFile, QWidget* AParent)
    : TBaseDlg(AParent), fLogic(APage, AFile) {
    setWindowTitle(QStringLiteral("排序合并"));
    setObjectName(QStringLiteral("TOrderUniteDlg"));
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);

    lstBudgetNode = new QTreeWidget(this);
    lstBudgetNode->setObjectName(QStringLiteral("lstBudgetNode"));
    lstBudgetNode->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("选取"), QStringLiteral("编号"),
                                    QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("工程量"),
                                    QStringLiteral("单价")});
    lstBudgetNode->setColumnWidth(colLineNo, 70);
    lstBudgetNode->setColumnWidth(colSelect, 50);
    lstBudgetNode->setColumnWidth(colCode, 130);
    lstBudgetNode->setColumnWidth(colName, 260);
    // With this policy Qt builds the context menu from the actions added to the tree, so no menu
    // code is needed.
    lstBudgetNode->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(lstBudgetNode, 1);

    act_BillOrder = new QAction(QStringLiteral("清单排序"), this);
    // This action has no button below; it is reached through the tree's context menu.
    act_BillUite = new QAction(QStringLiteral("合并清单"), this);
    act_BillUite->setToolTip(QStringLiteral("合并条件: 前9位编码+清单名称+清单单位+清单特征+清单的综合单价"));
    act_BillUite->setStatusTip(act_BillUite->toolTip());
    act_RationOrder = new QAction(QStringLiteral("定额排序"), this);
    act_RationUnite = new QAction(QStringLiteral("合并定额"), this);
    act_SelectAll = new QAction(QStringLiteral("全选"), this);
    act_CancelSelectAdd = new QAction(QStringLiteral("取消全选"), this);
    for (QAction* a : {act_BillOrder, act_BillUite, act_RationOrder, act_RationUnite, act_SelectAll, act_CancelSelectAdd})
        lstBudgetNode->addAction(a);
    act_BillOrder->setObjectName(QStringLiteral("act_BillOrder"));
    act_BillUite->setObjectName(QStringLiteral("act_BillUite"));
    act_RationOrder->setObjectName(QStringLiteral("act_RationOrder"));
    act_RationUnite->setObjectName(QStringLiteral("act_RationUnite"));

    auto* options = new QHBoxLayout;
    chkInnerPart = new QCheckBox(QStringLiteral("分部内合并、排序。"), this);
    // The starting states here and below equal the defaults of TOrderUniteOptions. From then on
    // the controls decide, because takeOptions overwrites the options before each step.
    chkInnerPart->setChecked(true);
    options->addWidget(chkInnerPart);
    auto* order = new QGroupBox(QStringLiteral("排序"), this);
    auto* ol = new QHBoxLayout(order);
    // Radio buttons with the same parent exclude each other, so reading rbSortByCode alone is
    // enough to know the chosen order.
    rbSortByCode = new QRadioButton(QStringLiteral("按编号"), order);
    rbSortByid = new QRadioButton(QStringLiteral("按排序号"), order);
    rbSortByCode->setChecked(true);
    ol->addWidget(rbSortByCode);
    ol->addWidget(rbSortByid);
    options->addWidget(order);
    chkSelected = new QCheckBox(QStringLiteral("仅限选取的分部"), this);
    options->addWidget(chkSelected);
    options->addStretch(1);
    layout->addLayout(options);

    auto* buttons = new QHBoxLayout;
    btnBillOrder = new QPushButton(act_BillOrder->text(), this);
    btnRationOrder = new QPushButton(act_RationOrder->text(), this);
    btnRationUnite = new QPushButton(act_RationUnite->text(), this);
    buttons->addWidget(btnBillOrder);
    buttons->addWidget(btnRationOrder);
    buttons->addWidget(btnRationUnite);
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // The buttons only trigger the actions, so a button and its menu entry run the same code.
    connect(btnBillOrder, &QPushButton::clicked, act_BillOrder, &QAction::trigger);
    connect(btnRationOrder, &QPushButton::clicked, act_RationOrder, &QAction::trigger);
    connect(btnRationUnite, &QPushButton::clicked, act_RationUnite, &QAction::trigger);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The options are read first because the step works by them, and the tree is refilled last
    // because the step may have moved or removed lines. The slots below hold a copy of this local
    // lambda, as they run long after the constructor has returned.
    auto run = [this](const std::function<void()>& AStep) {
        takeOptions();
        AStep();
        FillGrid();
    };
    connect(act_BillOrder, &QAction::triggered, this, [=, this] { run([this] { fLogic.BillOrder(); }); });
    connect(act_RationOrder, &QAction::triggered, this, [=, this] { run([this] { fLogic.RationOrder(); }); });
    connect(act_RationUnite, &QAction::triggered, this, [=, this] { run([this] { fLogic.MergeRations(); }); });
    connect(act_BillUite, &QAction::triggered, this, [=, this] { run([this] { fLogic.MergeBills(); }); });
    connect(act_SelectAll, &QAction::triggered, this, [this] { setAllChecked(true); });
    connect(act_CancelSelectAdd, &QAction::triggered, this, [this] { setAllChecked(false); });
    // Only a division's "选取" means something: the check is kept by the logic.
    connect(lstBudgetNode, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem, int AColumn) {
        // Setting a text or a check state from code raises itemChanged too; without the flag, a
        // refill would edit the checked set while reading it.
        if (fFilling || AColumn != colSelect)
            return;
        const auto* n = static_cast<const TObjectNode*>(AItem->data(colCode, Qt::UserRole).value<void*>());
        if (!n)
            return;
        if (AItem->checkState(colSelect) == Qt::Checked)
            fLogic.Checked.insert(n);
        else
            fLogic.Checked.remove(n);
    });
    ApplyFontSize(true);
    FillGrid();
    lstBudgetNode->scrollToTop();
}

TOrderUniteDlg::~TOrderUniteDlg() = default;

void TOrderUniteDlg::takeOptions() {
    fLogic.Options.InnerPart = chkInnerPart->isChecked();
    fLogic.Options.ByCode = rbSortByCode->isChecked();
    fLogic.Options.OnlySelected = chkSelected->isChecked();
}

// Changes the check box and the set together, since the item handler is muted meanwhile. Rows
// other than divisions are left alone.
void TOrderUniteDlg::setAllChecked(bool AChecked) {
    fFilling = true;
    for (auto it = fRows.cbegin(); it != fRows.cend(); ++it)
        if (it.key()->Attrib == model::saPart) {
            it.value()->setCheckState(colSelect, AChecked ? Qt::Checked : Qt::Unchecked);
            if (AChecked)
                fLogic.Checked.insert(it.key());
            else
                fLogic.Checked.remove(it.key());
        }
    fFilling = false;
}

// Gives null for a line that has no row. The item is valid only until the next FillGrid.
QTreeWidgetItem* TOrderUniteDlg::RowOf(const TObjectNode* ALine) const { return fRows.value(ALine); }

void TOrderUniteDlg::FillGrid() {
    fFilling = true;
    // Clearing the tree deletes its items, so the map that points to them has to be emptied with
    // it.
    lstBudgetNode->clear();
    fRows.clear();
    // Lines deleted by a merge leave the checked set.
    QSet<const TObjectNode*> checked;
    // Adds the children of one line below its item and calls itself for each of them, so rows come
    // in tree order. A null item means top level.
    std::function<void(TObjectNode*, QTreeWidgetItem*)> add = [&](TObjectNode* AParent, QTreeWidgetItem* AItem) {
        for (int i = 0; i < AParent->NodeCount(); ++i) {
            TObjectNode* n = AParent->Nodes(i);
            // The first analysis child ends the whole level, not just its own row: for children A,
            // B, analysis, C only A and B are shown.
            if (n->IsAnalysis())
                break;
            auto* item = AItem ? new QTreeWidgetItem(AItem) : new QTreeWidgetItem(lstBudgetNode);
            item->setData(colCode, Qt::UserRole, QVariant::fromValue(static_cast<void*>(n)));
            item->setText(colLineNo, n->LineNo);
            item->setText(colCode, n->View->GetCode());
            item->setText(colName, n->View->GetName());
            item->setText(colUnits, n->View->GetUnits());
            if (n->Attrib != model::saBlank) {
                item->setText(colAmount, rtl::FloatToStr(n->View->GetAmount()));
                item->setText(colPrice, rtl::FormatFloat(QStringLiteral("#.###"), n->View->Price));
            }
            if (n->Attrib == model::saPart) {
                // The new item takes its check from the set, which is how checks survive a
                // rebuild.
                const bool on = fLogic.Checked.contains(n);
                if (on)
                    checked.insert(n);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // An item shows a check box only once it has a check state, so other kinds of line
                // get none.
                item->setCheckState(colSelect, on ? Qt::Checked : Qt::Unchecked);
            }
            fRows.insert(n, item);
            add(n, item);
            item->setExpanded(n->Expanded);
        }
    };
    // The sheet is the root of the walk and gets no row itself.
    add(fLogic.WorkSheet(), nullptr);
    // Replaced only after the walk, which still reads the old set. With P1 and P2 checked and P2
    // merged away, only P1 is met and kept.
    fLogic.Checked = checked;
    fFilling = false;
}

// True means the page was given the result; a null page or a cancelled dialog gives false and
// Apply is not called.
bool ShowOrderUniteDlg(model::TSheetNode* APage, documents::TProjectFile* AFile) {
    if (!APage)
        return false;
    TOrderUniteDlg dlg(APage, AFile);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // Must run while dlg exists, because its logic owns the working copy that is applied.
    dlg.Logic().Apply();
    return true;
}

}  // namespace qv::tools::editing
