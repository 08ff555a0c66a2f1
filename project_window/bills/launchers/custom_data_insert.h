#pragma once
// The copies the tab "自定义" puts into the project, without the window: beside the focused
// row, in place of a resource line, or as an added or replacing analysis line of a norm item.
// A node with a tender key becomes a tender line priced, when it has no price, from the line the
// action works at; every copy keeps the item's tender and answer keys.

#include <memory>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

// A deep copy of the item; a tender line (origin tender) priced from AAt when it has no price.
std::unique_ptr<model::TObjectNode> CustomDataCopy(const model::TObjectNode& AItem, const model::TObjectNode* AAt);
// The row that receives "增加": the norm item of a resource line, the bill of a norm item or
// blank row, a bill itself; null otherwise.
model::TObjectNode* CustomAddTarget(model::TObjectNode* AFocused);
// A tender copy takes the replaced line's norm price as its budget and norm price, and as the
// fee part of that line's kind (labour, machine, else material).
void TakeTenderPrices(model::TObjectNode& ACopy, const model::TObjectNode& AFrom);

// "增加": the placed copy, null when the focused row takes none.
model::TObjectNode* AddCustomNode(model::TObjectNode* AFocused, const model::TObjectNode& AItem);
// "替换" of a resource line with a parent: the placed copy, null otherwise.
model::TObjectNode* ReplaceCustomNode(model::TObjectNode* AFocused, const model::TObjectNode& AItem);
// "增加分析材料" under the analysis tree's node; null (with ANotAllowed set) when the project
// takes no such child there.
model::TObjectNode* AddCustomAnalysisLine(model::TObjectNode* ATreeNode, const model::TObjectNode& AItem,
                                          const documents::TProjectFile& AFile, bool& ANotAllowed);
// "替换分析材料" of an analysis line with a parent; the placed copy, null otherwise.
model::TObjectNode* ReplaceCustomAnalysisLine(model::TObjectNode* ALine, const model::TObjectNode& AItem);

}  // namespace qv::project_window
