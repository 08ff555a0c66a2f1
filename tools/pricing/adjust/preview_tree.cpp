/*
 * Shows a project's structure as a tree with costs before and after an adjustment. FillPreviewTree
 * must run first: it creates the rows and stores each node's unrounded total on its item.
 * ShowPreviewAfter then walks those rows alongside a structure, pairing them by child position,
 * and fills in the new total and the difference.
 */
#include "tools/pricing/adjust/preview_tree.h"

#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QTreeWidget>

#include <functional>

namespace qv::tools::pricing {

namespace {

constexpr int kBeforeRole = Qt::UserRole + 1;

}  // namespace

void FillPreviewTree(QTreeWidget* ATree, model::TStructNode* ARoot, double* ATradeSum) {
    ATree->clear();
    // The headers are set once; clear() keeps them, so a refill skips this.
    if (ATree->columnCount() < 7)
        ATree->setHeaderLabels({QStringLiteral("特征"), QStringLiteral("代码"), QStringLiteral("名称"),
                                QStringLiteral("专业类型"), QStringLiteral("调整前造价（元）"),
                                QStringLiteral("调整后造价（元）"), QStringLiteral("调整额（元）")});
    if (ATradeSum)
        *ATradeSum = 0;
    std::function<void(model::TStructNode*, QTreeWidgetItem*)> add = [&](model::TStructNode* n, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ATree);
        const double total = n->GetTotalCost();
        item->setText(pcInd, n->View ? n->View->GetIndStr() : QString());
        item->setText(pcCode, n->Codeid);
        item->setText(pcName, n->View ? n->View->Name : QString());
        item->setText(pcBefore, rtl::FloatToStr(total));
        item->setData(0, kBeforeRole, total);
        // Only saPro nodes count towards the sum, since adding the totals of other levels as well
        // would mix nested amounts.
        if (ATradeSum && n->Attrib == model::saPro)
            *ATradeSum += total;
        for (int i = 0; i < n->GetStructCount(); ++i)
            add(n->GetStructNodes(i), item);
    };
    if (ARoot)
        add(ARoot, nullptr);
    ATree->expandAll();
}

void ShowPreviewAfter(QTreeWidget* ATree, model::TStructNode* ARoot) {
    std::function<void(QTreeWidgetItem*, model::TStructNode*)> show = [&](QTreeWidgetItem* item, model::TStructNode* n) {
        const double after = n ? n->GetTotalCost() : 0;
        item->setText(pcAfter, rtl::FormatFloat(QStringLiteral("0.##"), after));
        item->setText(pcDelta, rtl::FormatFloat(QStringLiteral("0.##"), after - item->data(0, kBeforeRole).toDouble()));
        // A row without a node at its place is passed null and counts as 0 afterwards: a total of
        // 1200 before shows "0" and "-1200". Nodes beyond the existing rows are not shown.
        for (int i = 0; i < item->childCount(); ++i)
            show(item->child(i), n && i < n->GetStructCount() ? n->GetStructNodes(i) : nullptr);
    };
    if (ATree->topLevelItemCount() > 0)
        show(ATree->topLevelItem(0), ARoot);
}

}  // namespace qv::tools::pricing
