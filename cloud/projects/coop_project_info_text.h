#pragma once
// The short description of a project's pricing rules that goes with an upload: eleven
// numbers joined by "*".

#include <QString>

namespace qv::documents {
class TProjectFile;
}

namespace qv::cloud {

QString BuildProjectInfo(const documents::TProjectFile& project);

}  // namespace qv::cloud
