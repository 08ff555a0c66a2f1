#pragma once
// Which resources of the project's summary an adjustment or a lock dialog sees: the current
// resource filter of the project as one predicate over a summary item.

namespace qv::model {
class TBasicItem;
}
namespace qv::documents {
struct TBasicListFilter;
class TProjectFile;
}  // namespace qv::documents

namespace qv::tools::pricing {

// True when the item passes the filter; no filter lets every item pass. Consumption is not
// looked at here (see BasicItemHasConsumption).
bool BasicItemPassesFilter(const model::TBasicItem& AItem, const documents::TBasicListFilter* AFilter);
// Consumption or audit consumption not 0: every pass of the adjustments skips the others.
bool BasicItemHasConsumption(const model::TBasicItem& AItem);
// The project's current filter (the index kept on the root); null when it names none.
const documents::TBasicListFilter* CurrentBasicListFilter(documents::TProjectFile& AFile);

}  // namespace qv::tools::pricing
