/*
 * Splits deleting and pasting grid rows into a planning step that leaves the tree alone and an
 * executing step that passes the plan to a TNodeEditor. Plans hold raw node pointers, so they must
 * be carried out before the tree changes in any other way. The last part serves replaced resource
 * lines whose units differ: ReplacementFactor finds the factor, and ApplyReplacementFactor writes
 * it into the new line's quantity and price.
 */
#include "project_window/bills/row_commands.h"
#include "app/grid/row_kind.h"

#include "documents/edit/node_editor.h"
#include "model/nodes/object_node.h"

#include <algorithm>
#include <unordered_set>

namespace qv::project_window {

using model::TObjectNode;

namespace {

// Starts at the parent, so a row's own presence in the set does not count against it.
bool hasSelectedAncestor(const TObjectNode* n, const std::unordered_set<const TObjectNode*>& set) {
    for (const TObjectNode* p = n->ParentNode(); p; p = p->ParentNode())
        if (set.count(p))
            return true;
    return false;
}

// A blank row counts only through what lies below it. A division holding nothing but an empty
// input row is therefore without content and is deleted without a question.
bool hasContent(const TObjectNode* n) {
    for (int i = 0; i < n->NodeCount(); ++i) {
        const TObjectNode* c = n->Nodes(i);
        if (app::RowKind(c) != model::saBlank || hasContent(c))
            return true;
    }
    return false;
}

// The path of child positions from the root, for tree order.
std::vector<int> pathOf(const TObjectNode* n) {
    // Collected from the node upwards and then reversed; the root contributes nothing. Vectors
    // compare element by element, so {0} sorts before {0, 2}, and that before {1}: a parent
    // precedes its children, as in the tree.
    std::vector<int> path;
    for (; n && n->ParentNode(); n = n->ParentNode())
        path.push_back(n->IndexInParent());
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

// Null entries are skipped and a row selected twice is returned once. The order of selection is
// lost in the sort.
std::vector<TObjectNode*> TopSelected(const std::vector<TObjectNode*>& selected) {
    const std::unordered_set<const TObjectNode*> set(selected.begin(), selected.end());
    std::vector<TObjectNode*> top;
    for (TObjectNode* n : selected)
        if (n && !hasSelectedAncestor(n, set) && std::find(top.begin(), top.end(), n) == top.end())
            top.push_back(n);
    std::stable_sort(top.begin(), top.end(),
                     [](const TObjectNode* a, const TObjectNode* b) { return pathOf(a) < pathOf(b); });
    return top;
}

TDeletePlan PlanDelete(const std::vector<TObjectNode*>& selected,
                       const std::function<bool()>& askKeep,
                       const std::function<TObjectNode*(TObjectNode*)>& rowAbove) {
    TDeletePlan plan;
    const std::unordered_set<const TObjectNode*> set(selected.begin(), selected.end());
    bool asked = false;
    for (TObjectNode* n : selected) {
        if (!n || hasSelectedAncestor(n, set))
            continue;
        TDeleteEntry entry{n, nullptr};
        if (app::RowKind(n) == model::saPart && hasContent(n)) {
            // One answer serves the whole selection. With no callback, or a refusal, Keep stays
            // false and the content goes with its divisions.
            if (!asked) {
                asked = true;
                plan.Keep = askKeep && askKeep();
            }
            // Takes the nearest division above that stays, passing over the row's own parent. With
            // sibling divisions A, B and C, and B and C selected, C's search skips B and both send
            // their content to A.
            if (plan.Keep) {
                // A division that goes itself, or lies inside one that goes, cannot take it.
                for (TObjectNode* up = rowAbove(n); up; up = rowAbove(up))
                    if (app::RowKind(up) == model::saPart && !set.count(up) && !hasSelectedAncestor(up, set) &&
                        up != n->ParentNode()) {
                        entry.Target = up;
                        break;
                    }
                // One division without a target cancels the whole delete, including entries
                // already planned. The cleared list makes ExecuteDelete return false.
                if (!entry.Target) {
                    plan.Error = QStringLiteral("无可用分部, 节点不允许删除");
                    plan.Entries.clear();
                    return plan;
                }
            }
        }
        plan.Entries.push_back(entry);
    }
    return plan;
}

bool ExecuteDelete(const TDeletePlan& plan) {
    if (plan.Entries.empty())
        return false;
    // The rows go, and kept content moves, as one undo step.
    documents::TNodeEditor editor = documents::TNodeEditor::For(plan.Entries.front().Node);
    const documents::TNodeEditor::TBatch batch(editor);
    bool any = false;
    // PlanDelete never picks a target that is deleted itself or lies inside a deleted row, so
    // removing one entry's node cannot take away a later entry's target.
    for (const TDeleteEntry& e : plan.Entries) {
        if (plan.Keep && e.Target) {
            // Before the target's trailing blank row, which stays its input row.
            const TObjectNode* blank = e.Target->NodeCount() > 0 &&
                                               app::RowKind(e.Target->GetLastChild2()) == model::saBlank
                                           ? e.Target->GetLastChild2()
                                           : nullptr;
            // The children are cloned and stay in place until Delete below, so the index runs over
            // an unchanged list. Blank rows are left behind unless something lies under them.
            for (int i = 0; i < e.Node->NodeCount(); ++i) {
                const TObjectNode* c = e.Node->Nodes(i);
                if (app::RowKind(c) == model::saBlank && !hasContent(c))
                    continue;
                editor.CloneInto(c, e.Target, blank);
            }
        }
        // Delete stands first in the expression: behind "any ||" it would be skipped after the
        // first success.
        any = editor.Delete(e.Node) || any;
    }
    return any;
}

std::vector<TPasteStep> PlanPaste(TObjectNode* focused, TObjectNode* page,
                                  const std::vector<const TObjectNode*>& nodes,
                                  const std::function<bool(int, int)>& canAdd) {
    std::vector<TPasteStep> steps;
    // A focused root has no parent and is treated like no focus at all.
    if (focused && focused->ParentNode()) {
        TObjectNode* parent = focused->ParentNode();
        TObjectNode* grand = parent->ParentNode();
        for (const TObjectNode* n : nodes) {
            // Each node is judged by itself, so one paste may spread over parent and grandparent.
            // Nodes bound for the same parent share one Before and thus keep their clipboard
            // order.
            const int kind = app::RowKind(n);
            if (canAdd(app::RowKind(parent), kind))
                steps.push_back({n, parent, focused});
            else if (grand && canAdd(app::RowKind(grand), kind))
                steps.push_back({n, grand, parent->GetNextSibling2()});
        }
        return steps;
    }
    // The first node decides for the group: if the page refuses its kind, nothing is pasted, even
    // when later nodes would fit. After that, unfit nodes are skipped singly.
    if (!page || nodes.empty() || !canAdd(app::RowKind(page), app::RowKind(nodes.front())))
        return steps;
    for (const TObjectNode* n : nodes)
        if (canAdd(app::RowKind(page), app::RowKind(n)))
            steps.push_back({n, page, nullptr});
    return steps;
}

std::vector<TObjectNode*> ExecutePaste(const std::vector<TPasteStep>& steps) {
    if (steps.empty())
        return {};
    // All places go to the editor in one Paste call. The editor is obtained through the first
    // step's parent, which is why an empty plan has to return earlier.
    std::vector<documents::TNodeEditor::TPastePlace> places;
    places.reserve(steps.size());
    for (const TPasteStep& s : steps)
        places.push_back({s.Source, s.Parent, s.Before});
    return documents::TNodeEditor::For(steps.front().Parent).Paste(places);
}

}  // namespace qv::project_window

#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "platform/rtl/rtl.h"

namespace qv::project_window {

bool ReplacementFactor(const QString& oldUnits, const QString& newUnits,
                       const std::vector<TUnitRate>& rates, double& factor) {
    // The first fitting rate in list order wins, and factor is left untouched on false. For old kg
    // and new t, a rate t to kg of 1000 gives 1000; a rate kg to t of 0.001 gives 1 / 0.001, again
    // 1000.
    for (const TUnitRate& r : rates) {
        if (r.Rate == 0)
            continue;  // a zero never divides
        if (r.From == newUnits && r.To == oldUnits) {
            factor = r.Rate;
            return true;
        }
        if (r.From == oldUnits && r.To == newUnits) {
            factor = 1 / r.Rate;
            return true;
        }
    }
    return false;
}

void ApplyReplacementFactor(TObjectNode* n, double factor, bool replacingInList) {
    if (!n || factor == 0 || model::FloatEquals(factor, 1))
        return;
    model::TObjView* v = n->View.get();
    const int kind = int(n->Attrib) % 128;
    // Written before Amount changes, so that text and number hold the same quotient. With factor
    // 1000, 500 kg at 4 becomes 0.5 t at 4000, and the product stays 2000.
    v->AmountExpression = rtl::FloatToStr(v->Amount / factor);
    v->Amount = v->Amount / factor;
    // A factor of 1000 gives a rate of 0.001, one below 1 gives 1. Lines of kind saZC or saSB
    // whose data amount is 0 keep the rate they had.
    if (!((kind == model::saZC || kind == model::saSB) && n->Data()->Amount == 0))
        v->AmountRate = factor > 1 ? 1 / factor : 1;
    if (replacingInList)
        return;
    // The view's price is used, or the data's when that is 0. For the five kinds below, the
    // matching view field replaces it, even if that field is 0.
    double price = v->Price != 0 ? v->Price : n->Data()->Price;
    switch (kind) {
    case model::saRG: price = v->Rgf; break;
    case model::saCL: price = v->Clf; break;
    case model::saJX: price = v->Jxf; break;
    case model::saZC: price = v->Zcf; break;
    case model::saSB: price = v->Sbf; break;
    default: break;
    }
    v->Price = price * factor;
}

}  // namespace qv::project_window
