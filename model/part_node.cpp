#include "model/part_node.h"

namespace qv::model {

TPartNode::TPartNode() {
    NodeType = ntPart;
    Attrib = saPart;
    Expanded = true;
}

// A division is priced by the common node calculation; it has nothing of its own to add.
void TPartNode::Calculate() {
    TObjectNode::Calculate();
    NeedCalc = false;
}

void TPartNode::Recalc() { TObjectNode::Recalc(); }

}  // namespace qv::model
