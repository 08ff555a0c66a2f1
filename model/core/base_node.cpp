/*
 * Answers a query for IBaseNode itself and passes every other interface id to TCustomNode.
 */
#include "model/core/base_node.h"

namespace qv::model {

bool TBaseNode::GetInterface(const TGUID& iid, void** obj) {
    // The cast picks the IBaseNode part of the object, whose address can differ from this.
    if (iid == IBaseNode::IID) {
        *obj = static_cast<IBaseNode*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

}  // namespace qv::model
