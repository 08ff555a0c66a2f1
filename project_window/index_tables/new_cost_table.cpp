#include "project_window/index_tables/new_cost_table.h"

#include "documents/cost_tables/cost_table.h"

namespace qv::project_window::index_tables {

bool NewCostTableAvailable() { return false; }
std::unique_ptr<documents::TCostTable> NewCostTable(bool) { return nullptr; }
bool EditCostTable(documents::TCostTable&, bool) { return false; }

}  // namespace qv::project_window::index_tables
