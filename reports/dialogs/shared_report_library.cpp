/*
 * Remembers the last loaded library weakly, together with its path, and loads afresh when it has
 * expired or another path is asked for.
 */
#include "reports/dialogs/shared_report_library.h"

#include "report_engine/loader/report_library.h"

namespace qv::reports {

std::shared_ptr<report::TReportLibrary> SharedReportLibrary(const QString& APath) {
    static std::weak_ptr<report::TReportLibrary> shared;
    static QString sharedPath;
    if (std::shared_ptr<report::TReportLibrary> held = shared.lock(); held && sharedPath == APath)
        return held;
    // Loaded by its full path, never through the search path.
    auto library = std::make_shared<report::TReportLibrary>();
    if (APath.isEmpty() || !library->Load(APath))
        return nullptr;
    // Reached only after a successful load, so a failed path leaves the remembered library in
    // place.
    shared = library;
    sharedPath = APath;
    return library;
}

}  // namespace qv::reports
