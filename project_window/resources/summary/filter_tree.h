#pragma once
// The project's resource-summary filters as the filter tree shows them, and the removal of a
// filter, without a window.

#include <vector>

namespace qv::documents {
struct TBasicListFilter;
}

namespace qv::project_window {

// The parent of each filter in the tree, by array position: -1 for a top-level filter. A
// group filter ("是分部") is top-level and the parent of the non-group filters after it;
// filters before the first group are top-level.
std::vector<int> BasicFilterTreeParents(const std::vector<documents::TBasicListFilter>& AFilters);

// Removes the filter at AIndex, the others keeping their order. ACurrent, the project's
// current-filter index, keeps naming the filter it named: one less when an earlier filter
// goes, 0 (the first filter) when the current one goes. False, nothing changed, for an
// index outside the array.
bool DeleteBasicListFilter(std::vector<documents::TBasicListFilter>& AFilters, int AIndex, int& ACurrent);

}  // namespace qv::project_window
