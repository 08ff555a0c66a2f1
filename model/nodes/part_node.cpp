#include "model/nodes/part_node.h"

namespace qv::model {

TPartNode::TPartNode() {
    NodeType = ntPart;
    Attrib = saPart;
    Expanded = true;
}

// A division is priced by the common node calculation and sums its lines' audit changes.
void TPartNode::Calculate() {
    TObjectNode::Calculate();
    SumVsViewChanges();
    NeedCalc = false;
}

void TPartNode::Recalc() {
    TObjectNode::Recalc();
    SumVsViewChanges();
}

}  // namespace qv::model
