/*
 * Works out which rows are open as a set of nodes and, in a separate step, writes that set into
 * the nodes' Expanded flags. ExpandLevelSet decides by depth below the page and ExpandToLevel by
 * row kind; both only read the tree, through the same pre-order walk. StoreExpansion takes that
 * walk too, so it should get the filter the set was built with.
 */
#include "project_window/bills/grid_expansion.h"
#include "app/grid/row_kind.h"

#include "model/nodes/object_node.h"

#include <vector>

namespace qv::project_window {

using model::TObjectNode;

namespace {


// An empty filter admits every node that is no analysis line.
bool shown(const TObjectNode* n, const TRowFilter& f) { return !n->IsAnalysis() && (!f || f(n)); }

// Calls AVisit in pre-order with the depth below the page; AVisit returns false to skip the
// node's subtree.
template <typename F>
void walkRows(const TObjectNode* page, const TRowFilter& f, F visit) {
    struct TAt {
        const TObjectNode* Node;
        int Depth;
    };
    // An explicit stack replaces recursion. Children are pushed last to first, so the first child
    // is popped first and rows come in display order.
    std::vector<TAt> stack;
    for (int i = page->NodeCount() - 1; i >= 0; --i)
        stack.push_back({page->Nodes(i), 0});
    while (!stack.empty()) {
        const TAt at = stack.back();
        stack.pop_back();
        if (!shown(at.Node, f) || !visit(at.Node, at.Depth))
            continue;
        for (int i = at.Node->NodeCount() - 1; i >= 0; --i)
            stack.push_back({at.Node->Nodes(i), at.Depth + 1});
    }
}

// With AAbove at saBlank, a node whose sub-rows are all blank rows counts as having none.
bool hasRows(const TObjectNode* n, const TRowFilter& f, int AAbove = -1) {
    for (int i = 0; i < n->NodeCount(); ++i)
        if (shown(n->Nodes(i), f) && app::RowKind(n->Nodes(i)) > AAbove)
            return true;
    return false;
}

}  // namespace

TExpandedSet ExpandLevelSet(const TObjectNode* page, int level, const TRowFilter& f) {
    TExpandedSet set;
    if (!page || level == 1)
        return set;
    // Level 0 passes both depth tests. With level 3 and a chain A, B, C below the page, A (depth
    // 0) and B (1) can open; C (2) ends its branch.
    walkRows(page, f, [&](const TObjectNode* n, int depth) {
        if (level == 2 && depth > 0)
            return false;
        if (level == 3 && depth > 1)
            return false;
        if (hasRows(n, f))
            set.insert(n);
        return true;
    });
    return set;
}

TExpandedSet ExpandToLevel(const TObjectNode* page, int level, const TRowFilter& f) {
    TExpandedSet set;
    if (!page)
        return set;
    walkRows(page, f, [&](const TObjectNode* n, int) {
        const int kind = app::RowKind(n);
        if (kind < level) {
            if (hasRows(n, f, model::saBlank))
                set.insert(n);
            return true;
        }
        if (level == model::saPart && kind == model::saPart) {
            bool holdsDivision = false;
            for (int i = 0; i < n->NodeCount() && !holdsDivision; ++i)
                holdsDivision = shown(n->Nodes(i), f) && app::RowKind(n->Nodes(i)) == model::saPart;
            if (holdsDivision)
                set.insert(n);
            return holdsDivision;  // a folded division's rows stay folded
        }
        // The row stays shut, but its descendants are still judged, so they have their state when
        // the user opens it.
        return true;
    });
    return set;
}

void StoreExpansion(TObjectNode* page, const TExpandedSet& set, const TRowFilter& f) {
    if (!page)
        return;
    walkRows(page, f, [&](const TObjectNode* n, int) {
        // Rows outside the set are closed. Nodes the filter hides are not visited, nor is anything
        // below them, so their flags keep their value.
        const_cast<TObjectNode*>(n)->Expanded = set.contains(n);
        return true;
    });
}

}  // namespace qv::project_window
