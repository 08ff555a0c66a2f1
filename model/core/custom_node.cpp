#include "model/core/custom_node.h"

namespace qv::model {

TFreedHook gFreedHook = nullptr;

TCustomNode::~TCustomNode() {
    NotifyFreed(this);
}

HResult TCustomNode::QueryInterface(const TGUID& iid, void** obj) {
    if (!obj)
        return E_NOINTERFACE;
    *obj = nullptr;
    return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TCustomNode::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ICustomNode::IID) {
        *obj = static_cast<ICustomNode*>(this);
        return true;
    }
    if (iid == IInterface::IID) {
        *obj = static_cast<IInterface*>(this);
        return true;
    }
    return false;
}

TCustomNode* GetImplementingObject(IInterface* AInterface) {
    // Every model object derives from TCustomNode; an interface implemented elsewhere does
    // not, and the cast gives nullptr for it.
    return AInterface ? dynamic_cast<TCustomNode*>(AInterface) : nullptr;
}

}  // namespace qv::model
