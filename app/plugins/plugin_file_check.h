#pragma once
// Where a plug-in's file may come from: a relative path without "..", resolving (links
// followed) to a regular file inside the tools folder; the file and the folder owned by the
// user or root and writable by nobody else. Anything else is refused before it is loaded or
// started.

#include <QString>

namespace qv::app {

// The resolved path of the file, or empty with the reason (for the log) in AReason.
QString CheckPluginFile(const QString& AToolDir, const QString& ADll, QString* AReason);

}  // namespace qv::app
