#pragma once
// What the project window's shared-disk commands (report templates, cost tables) need before
// they open the save dialog or the browser: a signed-in user and the node's two cloud texts.

#include <QString>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::cloud {

// Shows the login dialog when nobody is signed in; true when somebody is afterwards.
bool EnsureCoopSignedIn();

// The project id and space of the node's collaboration record when the document is a cloud
// project and the node has a record; otherwise both empty.
void NodeShareIds(const documents::TProjectFile* file, const model::TStructNode* node, QString& projectId,
                  QString& owner);

}  // namespace qv::cloud
