#include "project_window/bills/batch_tools.h"
#include "app/grid/row_kind.h"

#include "model/nodes/object_node.h"
#include "model/content/un_data.h"

#include <QSet>

namespace qv::project_window {

using model::TObjectNode;

namespace {

template <typename F>
void preorder(TObjectNode* root, F visit) {
    std::vector<TObjectNode*> stack;
    for (int i = root->NodeCount() - 1; i >= 0; --i)
        stack.push_back(root->Nodes(i));
    while (!stack.empty()) {
        TObjectNode* n = stack.back();
        stack.pop_back();
        if (n->IsAnalysis())
            continue;
        visit(n);
        for (int i = n->NodeCount() - 1; i >= 0; --i)
            stack.push_back(n->Nodes(i));
    }
}
}  // namespace

bool IsProtectedRow(const TObjectNode* n, bool tenderProject, bool tenderLocked) {
    return app::RowKind(n) == model::saBlank || (tenderProject && !tenderLocked && n->GetHasZanguNode());
}

std::vector<TObjectNode*> BillChildren(const std::vector<TObjectNode*>& selected) {
    std::vector<TObjectNode*> out;
    QSet<const TObjectNode*> seen;
    for (TObjectNode* b : selected)
        if (app::RowKind(b) == model::saBill)
            for (int i = 0; i < b->NodeCount(); ++i)
                if (TObjectNode* c = b->Nodes(i); !c->IsAnalysis() && !seen.contains(c)) {
                    seen.insert(c);
                    out.push_back(c);
                }
    return out;
}

std::vector<TObjectNode*> RationsOf(const std::vector<TObjectNode*>& selected) {
    std::vector<TObjectNode*> out;
    QSet<const TObjectNode*> seen;
    auto take = [&](TObjectNode* n) {
        if (app::RowKind(n) == model::saRation && !n->IsAnalysis() && !seen.contains(n)) {
            seen.insert(n);
            out.push_back(n);
        }
    };
    for (TObjectNode* n : selected) {
        const int k = app::RowKind(n);
        if (k == model::saRation)
            take(n);
        else if (k == model::saBill || k == model::saPart)
            preorder(n, take);
    }
    return out;
}

std::vector<TObjectNode*> BillsOf(const std::vector<TObjectNode*>& selected) {
    std::vector<TObjectNode*> out;
    for (TObjectNode* n : selected)
        if (app::RowKind(n) == model::saBill)
            out.push_back(n);
    return out;
}

std::vector<TObjectNode*> ProvisionalTargets(const std::vector<TObjectNode*>& selected, TObjectNode* focused) {
    if (selected.size() <= 1)
        return focused ? std::vector<TObjectNode*>{focused} : selected;
    return selected;
}

std::vector<TObjectNode*> TemplateRations(const std::vector<TObjectNode*>& selected) {
    std::vector<TObjectNode*> out;
    for (TObjectNode* n : selected)
        if (app::RowKind(n) == model::saRation && n->UnData && n->UnData->GetHasSelected())
            out.push_back(n);
    return out;
}

std::vector<TObjectNode*> GeneratedLines(TObjectNode* root) {
    std::vector<TObjectNode*> out;
    if (root)
        preorder(root, [&](TObjectNode* n) {
            if (n->Unid >= 0)
                out.push_back(n);
        });
    return out;
}

std::vector<TObjectNode*> TemplateHolders(TObjectNode* root) {
    std::vector<TObjectNode*> out;
    if (root)
        preorder(root, [&](TObjectNode* n) {
            if (n->UnData && n->UnData->GetHasSelected())
                out.push_back(n);
        });
    return out;
}

}  // namespace qv::project_window
