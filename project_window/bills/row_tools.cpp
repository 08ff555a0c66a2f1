/*
 * Answers questions about bill rows from the node tree without changing it: the results are a yes
 * or no, a list, a position map or a node. PlanCut and SameCodeClosure first reduce the selection
 * to its topmost nodes, since a node carries its subtree along. RowPositions and DivisionHoldsBill
 * walk with their own stack and drop a skipped row together with what lies below it. PlanCut sorts
 * by a position map such as RowPositions builds.
 */
#include "project_window/bills/row_tools.h"
#include "app/grid/row_kind.h"

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

#include <QSet>

#include <algorithm>

namespace qv::project_window {

using model::TObjectNode;

namespace {

bool hasSelectedAncestor(const TObjectNode* n, const QSet<const TObjectNode*>& set) {
    for (const TObjectNode* p = n->ParentNode(); p; p = p->ParentNode())
        if (set.contains(p))
            return true;
    return false;
}

// Nulls and repeats drop out and the selection order stays: with A1 (a child of A), B and A
// selected in that order, the result is B, A.
std::vector<TObjectNode*> topRows(const std::vector<TObjectNode*>& selected) {
    QSet<const TObjectNode*> set;
    for (TObjectNode* n : selected)
        set.insert(n);
    std::vector<TObjectNode*> top;
    QSet<const TObjectNode*> seen;
    for (TObjectNode* n : selected)
        if (n && !hasSelectedAncestor(n, set) && !seen.contains(n)) {
            seen.insert(n);
            top.push_back(n);
        }
    return top;
}
}  // namespace

bool IsLockedBill(const TObjectNode* n, bool lockBill) { return lockBill && app::RowKind(n) == model::saBill; }

bool CanCutRow(TObjectNode* n, bool readOnly, bool lockBill, bool tenderLocked) {
    if (readOnly || !n || IsLockedBill(n, lockBill))
        return false;
    // The tender lock refuses a row when three things meet: it has a tender GUID, may not be
    // edited and is not of type ntBasic.
    return !tenderLocked || n->GetCanEdit() || n->TenderGUID.isEmpty() || n->NodeType == model::ntBasic;
}

bool CanDeleteRow(TObjectNode* n, const TDeleteFacts& f) {
    if (f.ReadOnly || !n || IsLockedBill(n, f.LockBill))
        return false;
    if (f.LockTender && !n->GetCanEdit() && !n->TenderGUID.isEmpty() && n->NodeType != model::ntBasic)
        return false;
    if (n->GetHasZanguNode() && f.UnitTenderLocked)
        return false;
    return !(f.LockBill && app::RowKind(n) == model::saPart && f.DivisionHoldsBill);
}

QHash<const TObjectNode*, int> RowPositions(const TObjectNode* page,
                                            const std::function<bool(const TObjectNode*)>& shown) {
    QHash<const TObjectNode*, int> at;
    if (!page)
        return at;
    // Children are pushed last to first so that the first is popped first. For rows A (with child
    // A1) and B the positions are A 0, A1 1, B 2.
    std::vector<const TObjectNode*> stack;
    for (int i = page->NodeCount() - 1; i >= 0; --i)
        stack.push_back(page->Nodes(i));
    int k = 0;
    while (!stack.empty()) {
        const TObjectNode* n = stack.back();
        stack.pop_back();
        // A skipped row uses up no number, so the positions have no gaps.
        if (n->IsAnalysis() || (shown && !shown(n)))
            continue;
        at.insert(n, k++);
        for (int i = n->NodeCount() - 1; i >= 0; --i)
            stack.push_back(n->Nodes(i));
    }
    return at;
}

TCutPlan PlanCut(const std::vector<TObjectNode*>& selected, const QHash<const TObjectNode*, int>& positions,
                 bool lockBill) {
    TCutPlan plan;
    // The whole selection is checked, nested rows too, before anything is planned: one locked bill
    // leaves both lists empty.
    for (TObjectNode* n : selected)
        if (IsLockedBill(n, lockBill)) {
            plan.Warning = QStringLiteral("选择行中含有锁定清单，不允许剪切！");
            return plan;
        }
    plan.Delete = topRows(selected);
    plan.Clipboard = plan.Delete;
    // A row missing from the map counts as -1 and goes before the placed ones; the stable sort
    // keeps such rows in selection order.
    std::stable_sort(plan.Clipboard.begin(), plan.Clipboard.end(), [&](TObjectNode* a, TObjectNode* b) {
        return positions.value(a, -1) < positions.value(b, -1);
    });
    return plan;
}

std::vector<TObjectNode*> SameCodeClosure(const std::vector<TObjectNode*>& start,
                                          const std::vector<TObjectNode*>& rows) {
    std::vector<TObjectNode*> list = topRows(start);
    QSet<const TObjectNode*> listed;
    QSet<QString> codes;
    for (TObjectNode* n : list) {
        listed.insert(n);
        if (n->View && !n->View->GetCode().isEmpty())
            codes.insert(n->View->GetCode());
    }
    // One pass is enough, because an added row brings a code that is already in the set. A match
    // below a listed node is added as well, so the result can hold nested rows; WithoutNested
    // takes those out.
    for (TObjectNode* n : rows) {
        if (!n || !n->View || listed.contains(n))
            continue;
        const QString code = n->View->GetCode();
        if (code.isEmpty() || !codes.contains(code))
            continue;
        list.push_back(n);
        listed.insert(n);
    }
    return list;
}

// Unlike topRows, this keeps a node that is listed twice, and the list must hold no null.
std::vector<TObjectNode*> WithoutNested(const std::vector<TObjectNode*>& list) {
    QSet<const TObjectNode*> set;
    for (TObjectNode* n : list)
        set.insert(n);
    std::vector<TObjectNode*> out;
    for (TObjectNode* n : list)
        if (!hasSelectedAncestor(n, set))
            out.push_back(n);
    return out;
}

TObjectNode* DivisionDownTarget(TObjectNode* d) {
    for (TObjectNode* p = d ? d->GetPrevSibling2() : nullptr; p; p = p->GetPrevSibling2())
        if (app::RowKind(p) == model::saPart)
            return p;
    return nullptr;
}

// On false both outputs stay as the caller left them.
bool DivisionUpPlace(TObjectNode* d, TObjectNode*& parent, TObjectNode*& before) {
    TObjectNode* p = d ? d->ParentNode() : nullptr;
    if (!p || app::RowKind(p) != model::saPart || !p->ParentNode())
        return false;
    parent = p->ParentNode();
    before = p->GetNextSibling2();
    return true;
}

// The last child alone is looked at; a blank row higher up gives null.
TObjectNode* SubDivisionBefore(TObjectNode* d) {
    TObjectNode* last = d && d->NodeCount() > 0 ? d->GetLastChild2() : nullptr;
    return last && app::RowKind(last) == model::saBlank ? last : nullptr;
}

bool DivisionHoldsBill(const TObjectNode* n, const std::function<bool(const TObjectNode*)>& shown) {
    if (app::RowKind(n) != model::saPart)
        return false;
    std::vector<const TObjectNode*> stack;
    for (int i = 0; i < n->NodeCount(); ++i)
        stack.push_back(n->Nodes(i));
    while (!stack.empty()) {
        const TObjectNode* c = stack.back();
        stack.pop_back();
        // A bill below a row left out here does not count.
        if (c->IsAnalysis() || (shown && !shown(c)))
            continue;
        if (app::RowKind(c) == model::saBill)
            return true;
        for (int i = 0; i < c->NodeCount(); ++i)
            stack.push_back(c->Nodes(i));
    }
    return false;
}

}  // namespace qv::project_window
