/*
 * Decides whether dragged data may land on a tree row, where a moved row goes, and how a copied
 * bill's quantities are rewritten. Which kind may sit under which is left to the caller's canAdd;
 * the code here adds the limits that depend on the drag source, locks and tree position.
 */
#include "project_window/bills/drop_rules.h"
#include "app/grid/row_kind.h"

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

namespace qv::project_window {

using model::TObjectNode;

namespace {
// Depends on the resource kinds being numbered in one run, both ends included.
bool isResource(int k) { return k >= model::saBasic && k <= model::saSB; }
// A node counts as inside itself, so the callers refuse a drop on the dragged row as well as on
// its descendants, which would make the tree circular.
bool inside(const TObjectNode* n, const TObjectNode* root) {
    for (; n; n = n->ParentNode())
        if (n == root)
            return true;
    return false;
}
}  // namespace

// Most checks concern the target's parent, since the drop is judged as a new sibling of the
// target. A root target has no parent, hence the parent test before each canAdd call.
bool AcceptDrop(const TBillDragData& d, TObjectNode* target, const TDropFacts& facts, const TCanAdd& canAdd) {
    if (facts.ReadOnly || d.FromQuickPricing || !target)
        return false;
    TObjectNode* parent = target->ParentNode();
    const int parentKind = app::RowKind(parent);
    switch (d.Source) {
    case TDragSource::TreeNode:
        return parentKind == model::saBill || parentKind == model::saRation;
    case TDragSource::TreeEntry:
        // Entry kinds 0 and 5 are both checked as saPart; 6 to 14 are passed on as they are.
        return (d.EntryKind == 0 || (d.EntryKind >= 5 && d.EntryKind <= 14)) && parent &&
               canAdd(parentKind, d.EntryKind == 0 || d.EntryKind == 5 ? int(model::saPart) : d.EntryKind);
    case TDragSource::TreeChapter:
        return parentKind == model::saSheet || parentKind == model::saPart;
    case TDragSource::GridRow: {
        TObjectNode* dragged = d.Node;
        if (!dragged || inside(target, dragged))
            return false;
        const int kind = app::RowKind(dragged);
        if ((kind == model::saBill && facts.LockBill) || kind == model::saBlank || kind == model::saPart)
            return false;
        if (!parent || !canAdd(parentKind, kind))
            return false;
        // A resource row accepts only other resources, even if its parent could take the dragged
        // kind.
        return !(isResource(app::RowKind(target)) && !isResource(kind));
    }
    case TDragSource::ListEntry:
        if (d.EntryKind < 8 || d.EntryKind > 14 || !parent || !canAdd(parentKind, d.EntryKind))
            return false;
        // An saRation entry under an saRation parent also needs that parent to be an analysis.
        return !(d.EntryKind == model::saRation && parentKind == model::saRation && !parent->IsAnalysis());
    case TDragSource::ListBillPrice:
        return d.Node && parent && canAdd(parentKind, app::RowKind(d.Node));
    }
    return false;
}

// The order of the cases matters: equal kinds become siblings before nesting is considered. If no
// case fits, m is returned as constructed.
TRowMove PlanRowMove(TObjectNode* dragged, TObjectNode* target, const TCanAdd& canAdd) {
    TRowMove m;
    if (!dragged || !target || inside(target, dragged) || !target->ParentNode())
        return m;
    const int kind = app::RowKind(dragged), targetKind = app::RowKind(target);
    if (kind == targetKind) {
        m.Parent = target->ParentNode();
        m.Before = target;
    } else if (targetKind != model::saBlank && canAdd(targetKind, kind)) {
        m.Parent = target;
        // A trailing blank row stays last: the moved row goes in front of it.
        TObjectNode* last = target->NodeCount() ? target->GetLastChild2() : nullptr;
        m.Before = last && app::RowKind(last) == model::saBlank ? last : nullptr;
    } else if (targetKind == model::saBlank && canAdd(app::RowKind(target->ParentNode()), kind)) {
        m.Parent = target->ParentNode();
        m.Before = target;
    }
    return m;
}

// Only direct children are rewritten. One with amount 2.5 gets "2.5*Q", replacing its former
// expression, while the bill itself gets "1".
void PrepareBillPriceCopy(TObjectNode* bill) {
    if (!bill || !bill->View)
        return;
    bill->View->AmountExpression = QStringLiteral("1");
    for (int i = 0; i < bill->NodeCount(); ++i) {
        TObjectNode* c = bill->Nodes(i);
        if (app::RowKind(c) == model::saBlank || !c->View)
            continue;
        c->View->AmountExpression = rtl::FloatToStr(c->View->GetAmount()) + QStringLiteral("*Q");
    }
}

}  // namespace qv::project_window
