/*
 * Writes running line numbers into the rows of a page and finds the highest number below a node.
 * NumberPageRows walks the tree with a stack, asks KindTakesNumber about the row's kind and either
 * sets the next number or empties the old one. MaxLineNoBelow reads those texts back.
 */
#include "project_window/bills/serial_numbers.h"

#include "documents/records/file_rule.h"
#include "model/nodes/object_node.h"

namespace qv::project_window {

using model::TObjectNode;

TNumberingOptions TNumberingOptions::Of(const documents::TFileCalcOption& o) {
    return {o.ShowPartLineNo, o.ShowBillLineNo, o.ShowRationLineNo, o.LockLineNo};
}

bool KindTakesNumber(int kind, const TNumberingOptions& o) {
    if (kind == model::saPart)
        return o.Parts;
    if (kind == model::saBill)
        return o.Bills;
    return o.Rations && (kind == model::saRation || (kind >= model::saRG && kind <= model::saSB));
}

int NumberPageRows(TObjectNode* page, const TNumberingOptions& o,
                   const std::function<bool(const TObjectNode*)>& shown) {
    // The lock is tested before the page, so a locked call returns -1 even for a null page.
    if (o.Locked)
        return -1;
    if (!page)
        return 0;
    int counter = 0;
    // An explicit stack: pages of 50 000 lines must not recurse that deep.
    std::vector<TObjectNode*> stack;
    for (int i = page->NodeCount() - 1; i >= 0; --i)
        stack.push_back(page->Nodes(i));
    while (!stack.empty()) {
        TObjectNode* n = stack.back();
        stack.pop_back();
        // A skipped row and its subtree keep the line numbers they had.
        if (n->IsAnalysis() || (shown && !shown(n)))
            continue;
        const TObjectNode* parent = n->ParentNode();
        // Attrib modulo 128 is the kind. The direct parent alone is tested, not rows further up.
        const bool underRation = parent && int(parent->Attrib) % 128 == model::saRation;
        if (!underRation && KindTakesNumber(int(n->Attrib) % 128, o))
            n->SetLineNoStr(QString::number(++counter));
        else if (!n->LineNo.isEmpty())
            n->LineNo.clear();
        for (int i = n->NodeCount() - 1; i >= 0; --i)
            stack.push_back(n->Nodes(i));
    }
    return counter;
}

int MaxLineNoBelow(const TObjectNode* node) {
    int best = 0;
    if (!node)
        return 0;
    for (int i = 0; i < node->NodeCount(); ++i) {
        const TObjectNode* c = node->Nodes(i);
        if (c->IsAnalysis())
            continue;
        // Text such as "3a" does not parse and is passed over, but the rows below it are still
        // searched.
        bool ok = false;
        const int v = c->LineNo.toInt(&ok);
        if (ok && v > best)
            best = v;
        best = std::max(best, MaxLineNoBelow(c));
    }
    return best;
}

}  // namespace qv::project_window
