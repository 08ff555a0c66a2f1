#pragma once
// The kind of a grid row's node (bill, norm item, resource line, ...), 0 for no node; the grids
// and their rules compare rows by it.

#include "model/nodes/object_node.h"

namespace qv::app {

inline int RowKind(const model::TObjectNode* n) { return n ? int(n->Attrib) % 128 : 0; }

}  // namespace qv::app
