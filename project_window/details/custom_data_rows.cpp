/*
 * Walks from a structure node up through its structure ancestors, collects those with custom data
 * and turns their items into a tree of labelled rows. The rows hold plain pointers to model nodes
 * and own none of them, so they must not outlive the nodes.
 */
#include "project_window/details/custom_data_rows.h"

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <algorithm>

namespace qv::project_window::details {

namespace {
void addChildren(model::TObjectNode* data, const QString& answer, std::vector<TCustomDataRow>& out) {
    QStringList labels;  // per level
    for (int i = 0; i < data->NodeCount(); ++i) {
        model::TObjectNode* c = data->Nodes(i);
        if (c->PostionMode == model::pmtExchagnePage || !c->View)
            continue;
        // A node skipped here takes its whole subtree with it, because the recursion below runs
        // only for kept nodes.
        if (!answer.isEmpty() && c->AnswerGuid.compare(answer, Qt::CaseInsensitive) != 0)
            continue;
        const model::TObjView& v = *c->View;
        const QString label =
            rtl::Format(QStringLiteral("%s %s %s %s %g"), {v.Code, v.Name, v.SpecName, v.Units, v.Price});
        // A repeated label ends the level: what follows it was listed already.
        if (labels.contains(label))
            break;
        // Labels are noted only for kept nodes: A, B, A, C gives the rows A and B, and C is never
        // reached.
        labels << label;
        TCustomDataRow row{label, c, {}};
        if (c->NodeCount() > 0)
            addChildren(c, answer, row.Children);
        out.push_back(std::move(row));
    }
}
}  // namespace

std::vector<TCustomDataRow> CustomDataRows(model::TStructNode* node, const QString& answer) {
    std::vector<model::TStructNode*> kept;  // nearest first
    // The climb stops at the first ancestor that is not a structure node, even if there are more
    // structure nodes above it.
    for (model::TObjectNode* n = node; n;) {
        auto* s = dynamic_cast<model::TStructNode*>(n);
        if (!s)
            break;
        if (s->CustomData && s->CustomData->NodeCount() > 0)
            kept.push_back(s);
        n = s->ParentNode();
    }
    std::vector<TCustomDataRow> rows;
    if (kept.size() == 1) {
        addChildren(kept.front()->CustomData.get(), answer, rows);
        return rows;
    }
    std::reverse(kept.begin(), kept.end());
    for (model::TStructNode* s : kept) {
        TCustomDataRow heading{s->View ? s->View->Name : QString(), nullptr, {}};
        addChildren(s->CustomData.get(), answer, heading.Children);
        rows.push_back(std::move(heading));
    }
    return rows;
}

}  // namespace qv::project_window::details
