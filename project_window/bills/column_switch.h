#pragma once
// "列开关..." of the bill grid: the dialog works on a copy of the document's bill column set
// with the unit's shown fee items appended as columns; OK writes the fee columns back into
// their fee items and keeps the set's own columns.

#include <functional>

namespace qv::model {
class TBudgetColumn;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window {

class TProjectChildwin;

// The steps without the window: ADialog edits the working copy and answers OK. True when the
// document's set and the fee items took the edits.
bool SwitchBillColumns(documents::TProjectFile& AFile, model::TStructNode* ANode,
                       const std::function<bool(model::TBudgetColumn&)>& ADialog);

// The action: the steps above through the column switch dialog, then the grid's columns are
// rebuilt for the node, the page refilled and the document marked modified.
void actBudget_ColumnExecute(TProjectChildwin& AWindow);

}  // namespace qv::project_window
