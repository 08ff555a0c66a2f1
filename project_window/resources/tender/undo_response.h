#pragma once
// "撤消响应材料" without its widgets: the lines that answer tender materials go back to what
// they were before the response, through the model's exchange operations, deletions and
// replacements. The undo lists of the pages it touched are emptied afterwards, so that no undo
// step acts on a line that is gone.

#include <memory>
#include <vector>

namespace qv::model {
class TBasicItem;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

// The items of tender origin among the rows.
std::vector<model::TBasicItem*> TenderResponseItems(const std::vector<model::TBasicItem*>& ARows);
// A copy of the line that no longer answers the tender: origin file, no tender material type,
// no resource key (the summary files it anew).
std::unique_ptr<model::TObjectNode> DetachedResponseCopy(const model::TObjectNode* ALine);
// Takes back the response of every line of the node's subtree that refers to one of the items;
// true when any line was handled.
bool UndoTenderResponse(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& AItems);

}  // namespace qv::project_window
