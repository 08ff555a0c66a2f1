/*
 * Lets the user pick an already priced bill whose norm items the target bill takes over, and edits
 * the four conditions that decide which bills match. ShowBillSetThePriceDlg tries the automatic
 * take-over first and opens the list only when that declines. The list rows carry raw node
 * pointers, so the project's nodes must outlive the dialog. The chosen bill is taken over before
 * the dialog is accepted, and the unit is recalculated after it has closed.
 */
#include "tools/editing/pricing/bill_set_the_price_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {
// The six texts follow the header labels one for one, so a column moved here must move there too.
// The price uses the same "0.##" pattern by which the candidates are told apart.
QStringList cellsOf(TObjectNode* n) {
    const model::TObjView& v = *n->View;
    return {v.GetCode(), v.GetName(), v.GetUnits(), v.AmountExpression,
            rtl::FormatFloat(QStringLiteral("0.##"), v.GetOsPrice()), QString(v.IndContent)};
}
}  // namespace

TBillSetThePriceDlg::TBillSetThePriceDlg(TObjectNode* ATarget, documents::TProjectFile* AFile,
                                         const QStringList& AConditions, QWidget* AParent)
    : TBaseDlg(AParent), fTarget(ATarget), fFile(AFile) {
    setObjectName(QStringLiteral("TBillSetThePriceDlg"));
    setWindowTitle(QStringLiteral("快速引用组价"));
    auto* layout = new QVBoxLayout(this);
    lstBill = new QTreeWidget(this);
    lstBill->setObjectName(QStringLiteral("lstBill"));
    lstBill->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"),
                              QStringLiteral("工程量"), QStringLiteral("单价"), QStringLiteral("规格型号")});
    lstBill->setColumnHidden(5, true);
    lstBill->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstBill->setMinimumSize(620, 320);
    lstBill->setColumnWidth(0, 150);
    layout->addWidget(lstBill, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnYes = new QPushButton(QStringLiteral("确定"), this);
    btnYes->setDefault(true);
    row->addWidget(btnYes);
    layout->addLayout(row);
    for (TObjectNode* bill : QuickPriceCandidates(AFile, ATarget, AConditions)) {
        auto* top = new QTreeWidgetItem(lstBill, cellsOf(bill));
        // The type has to agree on both sides, void* in and void* out, for TakeOver and ItemOf to
        // get the node back.
        top->setData(0, Qt::UserRole, QVariant::fromValue<void*>(bill));
        for (int i = 0; i < bill->NodeCount(); ++i) {
            TObjectNode* r = bill->Nodes(i);
            // Filters the display alone: TakeOver hands over the whole bill, not the rows shown
            // under it.
            if (r->Attrib == model::saRation && !r->IsAnalysis()) {
                auto* child = new QTreeWidgetItem(top, cellsOf(r));
                child->setData(0, Qt::UserRole, QVariant::fromValue<void*>(r));
            }
        }
    }
    lstBill->expandAll();
    connect(btnYes, &QPushButton::clicked, this, [this] { TakeOver(); });
    connect(lstBill, &QTreeWidget::itemDoubleClicked, this, [this] { TakeOver(); });
    ApplyFontSize(true);
}

void TBillSetThePriceDlg::TakeOver() {
    QTreeWidgetItem* item = lstBill->currentItem();
    if (!item)
        return;
    // The tree is two levels deep, so one step up from a norm item reaches its bill.
    if (item->parent())
        item = item->parent();
    auto* chosen = static_cast<TObjectNode*>(item->data(0, Qt::UserRole).value<void*>());
    TakeOverBillPrice(fFile, fTarget, chosen);
    accept();
}

// Walks bills and norm items alike; null also for a matching bill that gave way to another at the
// same shown price.
QTreeWidgetItem* TBillSetThePriceDlg::ItemOf(const TObjectNode* ANode) const {
    for (QTreeWidgetItemIterator it(lstBill); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).value<void*>() == ANode)
            return *it;
    return nullptr;
}

bool ShowBillSetThePriceDlg(model::TStructNode* AUnit, TObjectNode* ATarget, documents::TProjectFile* AFile,
                            const QStringList& AConditions, QWidget* AParent) {
    if (!ATarget || !AFile)
        return false;
    // The automatic take-over changed the bill: the caller marks the document.
    if (TryAutoBillSetThePrice(AFile, AUnit, ATarget, AConditions))
        return true;
    TBillSetThePriceDlg dlg(ATarget, AFile, AConditions, AParent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // Only the dialog path gets here; the automatic one has recalculated the unit itself and
    // returned above.
    if (AUnit)
        AUnit->Calc();
    return true;
}

TMatchingConditionsDlg::TMatchingConditionsDlg(const QStringList& AConditions, QWidget* AParent) : TBaseDlg(AParent) {
    setObjectName(QStringLiteral("TMatchingConditionsDlg"));
    setWindowTitle(QStringLiteral("设置匹配条件"));
    auto* layout = new QVBoxLayout(this);
    chkCode = new QCheckBox(QStringLiteral("编号"), this);
    chkName = new QCheckBox(QStringLiteral("名称"), this);
    chkSpecName = new QCheckBox(QStringLiteral("项目特征"), this);
    chkUnits = new QCheckBox(QStringLiteral("单位"), this);
    // The array index is the TMatchingCondition value, so the order has to stay code, name,
    // features, units. With an empty condition list all four boxes start ticked, since a missing
    // entry counts as true.
    QCheckBox* boxes[mcCount] = {chkCode, chkName, chkSpecName, chkUnits};
    for (int i = 0; i < mcCount; ++i) {
        boxes[i]->setChecked(MatchingConditionOn(AConditions, i));
        layout->addWidget(boxes[i]);
    }
    btnYes = new QPushButton(QStringLiteral("确定"), this);
    btnYes->setDefault(true);
    layout->addWidget(btnYes, 0, Qt::AlignRight);
    setMinimumWidth(240);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    ApplyFontSize(true);
}

bool ShowMatchingConditionsDlg(QStringList& AConditions, QWidget* AParent) {
    TMatchingConditionsDlg dlg(AConditions, AParent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // Same order as in the constructor, or a state would land in another condition's entry. Cancel
    // has returned above, so it leaves the caller's list as it was.
    const QCheckBox* boxes[mcCount] = {dlg.chkCode, dlg.chkName, dlg.chkSpecName, dlg.chkUnits};
    for (int i = 0; i < mcCount; ++i)
        SetMatchingCondition(AConditions, i, boxes[i]->isChecked());
    return true;
}

}  // namespace qv::tools::editing
