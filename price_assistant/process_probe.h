#pragma once
// Whether a program of the same user runs: the /proc entries of this user whose executable
// file is named like the image, letter case ignored.

#include <QString>

namespace qv::kalvex {

bool IsProcessRunning(const QString& AImageName);

}  // namespace qv::kalvex
