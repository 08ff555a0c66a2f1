#pragma once
// The grid's column kind and alignment of a planned column, shared by the grids that build
// their columns from a column set.

#include "app/grid/budget_tree_list.h"
#include "project_window/bills/column_sets.h"

namespace qv::project_window {

app::TColumnKind ColumnKindOf(TColumnClass AClass);
Qt::Alignment ColumnAlignment(model::TAlignment AAlignment);

}  // namespace qv::project_window
