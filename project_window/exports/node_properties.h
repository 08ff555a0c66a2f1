#pragma once
// The debug memo's listing of every field of a node (administrator mode): boxed sections of
// the node, its view, its library record and its audit view, then the time of the listing.

#include <QStringList>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

void ListNodeProperties(qv::model::TObjectNode* node, QStringList& lines);

}  // namespace qv::project_window
