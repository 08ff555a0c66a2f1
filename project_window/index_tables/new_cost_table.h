#pragma once
// "新建计算表" as the index-table page opens it for "增加统计表" and "编辑统计表".

#include <memory>

namespace qv::documents {
class TCostTable;
}

namespace qv::project_window::index_tables {

// Whether the dialog is there; "增加统计表" and "编辑统计表" stay disabled without it.
bool NewCostTableAvailable();
// A new statistics table, or null on Cancel; AAdmin shows the administrator fields.
std::unique_ptr<documents::TCostTable> NewCostTable(bool AAdmin);
// The same dialog over ATable; true on OK.
bool EditCostTable(documents::TCostTable& ATable, bool AAdmin);

}  // namespace qv::project_window::index_tables
