/*
 * Collects the tender material lines that answer a bill and makes copies of such lines. The rows
 * point at the nodes in the tree, while a copy belongs to the caller.
 */
#include "tools/editing/resources/tender/response_material.h"

#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "tools/editing/resources/tender/tender_response.h"

namespace qv::tools::editing {

using model::TObjectNode;

std::vector<TObjectNode*> ResponseMaterialRows(model::TStructNode* ANode, const TObjectNode* ABill, bool AAll) {
    std::vector<TObjectNode*> rows;
    TObjectNode* materials = TenderMaterialsOf(ANode);
    // A null bill is allowed only with AAll, which is what makes the dereference in the walk
    // valid.
    if (!materials || (!ABill && !AAll))
        return rows;
    auto walk = [&](auto&& self, TObjectNode* AParent) -> void {
        for (int i = 0; i < AParent->NodeCount(); ++i) {
            TObjectNode* m = AParent->Nodes(i);
            if (AAll || m->AnswerGuid == ABill->TenderGUID)
                rows.push_back(m);
            // Children are visited whether or not their parent matched, so rows come out in
            // pre-order. The lambda receives itself as an argument in order to recurse.
            self(self, m);
        }
    };
    walk(walk, materials);
    return rows;
}

std::unique_ptr<TObjectNode> ResponseMaterialCopy(const TObjectNode* AMaterial) {
    if (!AMaterial)
        return nullptr;
    std::unique_ptr<TObjectNode> copy = AMaterial->Clone();
    copy->Origin = model::OtTender;
    // Both GUIDs are set from the source explicitly, so the link to the bill does not depend on
    // what Clone carries over.
    copy->TenderGUID = AMaterial->TenderGUID;
    copy->AnswerGuid = AMaterial->AnswerGuid;
    // The summary files the new line by its identity and tender GUID.
    copy->GLJGUID.clear();
    return copy;
}

}  // namespace qv::tools::editing
