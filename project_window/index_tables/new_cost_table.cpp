/*
 * Forwards creating and editing a cost table to the dialogs of the pricing tools and reports them
 * as available without any check at run time.
 */
#include "project_window/index_tables/new_cost_table.h"

#include "documents/cost_tables/cost_table.h"
#include "tools/pricing/fees/new_cost_table_dlg.h"

namespace qv::project_window::index_tables {

bool NewCostTableAvailable() { return true; }

std::unique_ptr<documents::TCostTable> NewCostTable(bool AAdmin) { return tools::pricing::ShowNewCostTableDlg(AAdmin); }

bool EditCostTable(documents::TCostTable& ATable, bool AAdmin) {
    return tools::pricing::EditCostTableProperties(ATable, AAdmin);
}

}  // namespace qv::project_window::index_tables
