#pragma once
// The report library loaded once per process: every window that needs an engine holds the
// same loaded library, so that one window closing cannot unload it under another's engine.

#include <QString>
#include <memory>

namespace qv::report {
class TReportLibrary;
}

namespace qv::reports {

// The library at APath (a full path), loaded on first use and unloaded when the last holder
// lets go; null when it does not load.
std::shared_ptr<report::TReportLibrary> SharedReportLibrary(const QString& APath);

}  // namespace qv::reports
