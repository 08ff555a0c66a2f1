#pragma once
// A division (分部): a node that groups the lines of a page.

#include "model/nodes/object_node.h"

namespace qv::model {

class TPartNode : public TObjectNode, public virtual IPartNode {
public:
    TPartNode();

    bool NeedCalc = false;  // not stored

    void Calculate() override;
    void Recalc() override;
};

}  // namespace qv::model
