#pragma once
// A compound file made from what the collaboration server sends: built at a temporary name
// beside the target and renamed over it only when complete, so that a failed or cut download
// leaves an earlier file at the target as it was.

#include <QString>
#include <functional>

namespace qv::cfb {
class Storage;
}

namespace qv::cloud {

// A temporary name beside target: ".<name>.<random>.tmp" in the same folder.
QString TemporaryNameBeside(const QString& target);

// Creates the temporary file, lets fill write its root, commits and renames it over target.
// False when the file could not be created (created false), fill failed, or the commit or
// rename failed; the temporary file is gone then.
bool BuildCompoundFileBeside(const QString& target, const std::function<bool(cfb::Storage* root)>& fill,
                             bool* created = nullptr);

}  // namespace qv::cloud
