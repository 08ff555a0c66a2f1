#pragma once
// The plug-ins delivered with the program (their libraries and descriptors in the folder
// "工具" beside the executable) brought into the user's tools folder, where the plug-in list
// reads them, so that a fresh start offers them without a hand-written descriptor.

#include <QString>

namespace qv::app {

// Copies every file of AShippedDir into AToolDir that is missing there or differs from the
// delivered one; files of the user's own stay. The number of files copied; nothing happens
// when the shipped folder is missing or is the tools folder itself.
int InstallShippedPlugins(const QString& AShippedDir, const QString& AToolDir);

}  // namespace qv::app
