#pragma once
// The collections of the bill grid's batch tools, without a window: which children a
// clearing may touch, the rations and bills a clearing collects from the selection, the
// nodes whose provisional flag flips, the rations whose template items are placed again, and
// the generated lines of a unit.

#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

// Blank rows always; in a tender project whose tender lock is off, provisional rows too.
bool IsProtectedRow(const model::TObjectNode* ANode, bool ATenderProject, bool ATenderFileLocked);

// "清空清单下定额": every child row of every selected bill.
std::vector<model::TObjectNode*> BillChildren(const std::vector<model::TObjectNode*>& ASelected);
// "清空定额工程量": the selected norm items and every norm item below a selected bill or
// division, each once, in the order met.
std::vector<model::TObjectNode*> RationsOf(const std::vector<model::TObjectNode*>& ASelected);
// "清空清单工程量": the selected bills.
std::vector<model::TObjectNode*> BillsOf(const std::vector<model::TObjectNode*>& ASelected);
// "设置/取消暂估价": with one selected row the focused row, else every selected row.
std::vector<model::TObjectNode*> ProvisionalTargets(const std::vector<model::TObjectNode*>& ASelected,
                                                    model::TObjectNode* AFocused);
// "批量选取模板位置": the selected norm items with a selected template item.
std::vector<model::TObjectNode*> TemplateRations(const std::vector<model::TObjectNode*>& ASelected);
// Lines a template item generated (link number 0 or more), pre-order without analysis lines.
std::vector<model::TObjectNode*> GeneratedLines(model::TObjectNode* ARoot);
// Every norm item of the unit (pre-order, no analysis lines) with a selected template item.
std::vector<model::TObjectNode*> TemplateHolders(model::TObjectNode* ARoot);

}  // namespace qv::project_window
