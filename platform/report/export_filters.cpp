/*
 * Keeps export filters in registration order and looks them up by kind.
 */
#include "platform/report/export_filters.h"

#include <algorithm>

namespace qv::rpt {

void TExportFilters::Register(TExportFilter filter) { filters_.push_back(std::move(filter)); }

void TExportFilters::Unregister(TExportKind kind) {
    filters_.erase(std::remove_if(filters_.begin(), filters_.end(),
                                  [kind](const TExportFilter& f) { return f.Kind == kind; }),
                   filters_.end());
}

// DotMatrix gives null even when registered. The pointer aims into filters_, so a later Register
// or Unregister can leave it dangling.
const TExportFilter* TExportFilters::Find(TExportKind kind) const {
    for (const TExportFilter& f : filters_)
        if (f.Kind != TExportKind::DotMatrix && f.Kind == kind) return &f;
    return nullptr;
}

}  // namespace qv::rpt
