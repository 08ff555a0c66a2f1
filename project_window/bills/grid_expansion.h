#pragma once
// Which rows of the bill grid are expanded after a fold command, as the set of nodes whose
// rows are open; the window stores it in the nodes' expanded flags and lays the grid out once.

#include <QSet>

#include <functional>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

using TExpandedSet = QSet<const model::TObjectNode*>;
// Whether a node is a row of the page (analysis lines and rows outside a local cost are not).
using TRowFilter = std::function<bool(const model::TObjectNode*)>;

// "全部展开" (0), "展开一层" (1), "展开二层" (2), "展开三层" (3): every row with sub-rows; none;
// the top rows; the top rows and their sub-rows.
TExpandedSet ExpandLevelSet(const model::TObjectNode* APage, int ALevel, const TRowFilter& AShown = {});

// "展开到": pre-order over every row, collapsed ones included. A row whose kind is below
// ALevel opens when it has a sub-row above a blank row; one at or above ALevel stays shut,
// except that for divisions (ALevel saPart) a division opens when it holds a division.
TExpandedSet ExpandToLevel(const model::TObjectNode* APage, int ALevel, const TRowFilter& AShown = {});

// Stores the set in the expanded flags of the page's rows.
void StoreExpansion(model::TObjectNode* APage, const TExpandedSet& ASet, const TRowFilter& AShown = {});

}  // namespace qv::project_window
