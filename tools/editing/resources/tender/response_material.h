#pragma once
// "响应材料" without its widgets: the tender materials that answer a bill, all of them on
// request, and the line a chosen material gives.

#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// The node's tender materials (the whole project's when it has none of its own), walked in
// pre-order over the whole subtree: those whose answer GUID is the bill's tender GUID, or every
// one with AAll.
std::vector<model::TObjectNode*> ResponseMaterialRows(model::TStructNode* ANode, const model::TObjectNode* ABill,
                                                      bool AAll);
// A copy of the material, of tender origin, with its tender and answer GUIDs; null without one.
std::unique_ptr<model::TObjectNode> ResponseMaterialCopy(const model::TObjectNode* AMaterial);

}  // namespace qv::tools::editing
