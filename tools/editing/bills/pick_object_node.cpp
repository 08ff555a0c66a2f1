/*
 * Supports picking nodes by key. PickRows lists what a page offers, AssignPickKey and
 * AssignPageKey give a key to nodes without one, and PickKeyText and PickKeysToNodes convert
 * between nodes and a key text. Keys must be assigned before the text is made, since a node with
 * an empty Codeid adds an empty piece that is dropped on reading.
 */
#include "tools/editing/bills/pick_object_node.h"

#include "model/nodes/node_services.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "tools/editing/dialog_helpers.h"

#include <algorithm>

namespace qv::tools::editing {

using model::TObjectNode;

// One memory serves the whole run, and changes through the reference are seen by later callers.
TPickMemory& PickMemory() {
    static TPickMemory memory;
    return memory;
}

QString PickNodeText(TObjectNode* n) {
    // The single arg call with four texts replaces all places at once, so a "%1" inside a name is
    // not taken for a placeholder.
    return QStringLiteral("%1 %2 %3 %4").arg(n->LineNo, n->View->GetCode(), n->View->GetName(), n->View->GetUnits());
}

QString PickKeyText(const std::vector<TObjectNode*>& nodes) {
    QStringList keys;
    for (TObjectNode* n : nodes)
        keys << n->Codeid;
    const QString text = keys.join(QLatin1Char('\\'));
    // Two keys P1 and P2 give "(P1\P2)", while one alone stays "P1" without brackets.
    return text.contains(QLatin1Char('\\')) ? QStringLiteral("(") + text + QStringLiteral(")") : text;
}

// Brackets are skipped wherever they stand, and keys that match no node in the unit are left out,
// so the result can be shorter than the text.
std::vector<TObjectNode*> PickKeysToNodes(model::TStructNode* unit, const QString& text) {
    std::vector<TObjectNode*> out;
    QString key;
    auto flush = [&] {
        if (!key.isEmpty())
            if (TObjectNode* n = model::GetObjectByCodeid(unit, key))
                out.push_back(n);
        key.clear();
    };
    for (QChar c : text) {
        if (c == QLatin1Char('(') || c == QLatin1Char(')'))
            continue;
        if (c == QLatin1Char('\\'))
            flush();
        else
            key += c;
    }
    // The last key has no separator after it and needs its own flush.
    flush();
    return out;
}

// A picked page is related to every node. Otherwise the relation runs both ways, covering
// ancestors and descendants of a picked node.
bool IsPickedOrRelated(const std::vector<TObjectNode*>& picked, TObjectNode* page, TObjectNode* n) {
    return std::any_of(picked.begin(), picked.end(), [&](TObjectNode* p) {
        return p == page || p == n || IsAncestorNode(p, n) || IsAncestorNode(n, p);
    });
}

// True means a key was given just now; a node that already had one returns false and keeps it.
bool AssignPickKey(model::TStructNode* unit, TObjectNode* n) {
    if (!n || !n->Codeid.isEmpty())
        return false;
    unit->AssignCodeidObj(n);
    return !n->Codeid.isEmpty();
}

bool AssignPageKey(model::TStructNode* unit, TObjectNode* page) {
    if (!page || !page->Codeid.isEmpty())
        return false;
    // Takes the lowest free number: with P1 and P3 in use the page gets P2.
    for (int i = 1;; ++i) {
        const QString key = QStringLiteral("P%1").arg(i);
        if (!model::ContainsCodeid(unit, key)) {
            page->Codeid = key;
            return true;
        }
    }
}

namespace {
bool taken(const TObjectNode* n, int filter) {
    if (filter == 2)
        return n->Attrib == model::saPart || n->Attrib == model::saBill;
    if (filter == 1)
        return n->Attrib == model::saPart;
    return true;
}

void addRows(TObjectNode* parent, int filter, int depth, std::vector<TPickRow>& rows) {
    for (int i = 0; i < parent->NodeCount(); ++i) {
        TObjectNode* n = parent->Nodes(i);
        // The range test relies on the order of the enum values from saBasic to saSB. Such lines
        // are listed directly under the page but not deeper.
        if (n->IsAnalysis() || (n->Attrib >= model::saBasic && n->Attrib <= model::saSB && depth > 0))
            continue;
        // A node refused by the filter takes its whole subtree with it, as the recursion below is
        // not reached.
        if (!taken(n, filter))
            continue;
        // The parent is added before its children, so rows come in tree order with depth as the
        // indent level.
        rows.push_back({n, depth});
        if (n->HasChild() && n->PostionMode == model::pmtSheetPage)
            addRows(n, filter, depth + 1, rows);
    }
}
}  // namespace

std::vector<TPickRow> PickRows(TObjectNode* page, int filter) {
    std::vector<TPickRow> rows;
    if (page)
        addRows(page, filter, 0, rows);
    return rows;
}

}  // namespace qv::tools::editing
