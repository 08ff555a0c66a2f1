#pragma once
// The preview tree of the three resource adjustments: one row per structure node, nested as
// in the project, with its total before and, after a run, after and the difference.

class QTreeWidget;

namespace qv::model {
class TStructNode;
}

namespace qv::tools::pricing {

// Fills the tree from the root; the sum of the trade projects' totals when ATradeSum is given.
void FillPreviewTree(QTreeWidget* ATree, model::TStructNode* ARoot, double* ATradeSum = nullptr);
// Each row gets the total of the node at its place under ARoot (which may be another copy of
// the same project) and the difference to its total before, "0.##".
void ShowPreviewAfter(QTreeWidget* ATree, model::TStructNode* ARoot);

enum TPreviewColumn { pcInd, pcCode, pcName, pcTrade, pcBefore, pcAfter, pcDelta };

}  // namespace qv::tools::pricing
