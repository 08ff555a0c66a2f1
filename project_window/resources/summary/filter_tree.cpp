/*
 * Derives the filter tree's parents from the flat filter array and corrects the current index when
 * a filter is removed, working with array positions alone.
 */
#include "project_window/resources/summary/filter_tree.h"

#include "documents/files/project_file.h"

namespace qv::project_window {

std::vector<int> BasicFilterTreeParents(const std::vector<documents::TBasicListFilter>& AFilters) {
    std::vector<int> parents(AFilters.size(), -1);
    int group = -1;
    // IsPart values of no, yes, no, no, yes, no give the parents -1, -1, 1, 1, -1, 4.
    for (size_t i = 0; i < AFilters.size(); ++i) {
        if (AFilters[i].IsPart)
            group = int(i);
        else
            parents[i] = group;
    }
    return parents;
}

bool DeleteBasicListFilter(std::vector<documents::TBasicListFilter>& AFilters, int AIndex, int& ACurrent) {
    if (AIndex < 0 || AIndex >= int(AFilters.size()))
        return false;
    AFilters.erase(AFilters.begin() + AIndex);
    // With ACurrent at 3, removing filter 1 gives 2, removing filter 3 gives 0 and removing filter
    // 5 leaves 3.
    if (ACurrent == AIndex)
        ACurrent = 0;
    else if (ACurrent > AIndex)
        --ACurrent;
    return true;
}

}  // namespace qv::project_window
