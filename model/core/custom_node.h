#pragma once
// The root of the model's classes: interface plumbing without reference counting.

#include "model/interfaces/model_interfaces.h"

namespace qv::model {

// Told the address of every model object a script can hold as the object is freed, so
// that a running script refuses the references it kept to it. Set once by the script
// binding; without it (and without a running script) a freed object costs a null test.
using TFreedHook = void (*)(void* AObject);
extern TFreedHook gFreedHook;
inline void NotifyFreed(void* AObject) {
    if (gFreedHook)
        gFreedHook(AObject);
}

class TCustomNode : public virtual ICustomNode {
public:
    TCustomNode() = default;
    virtual ~TCustomNode();
    TCustomNode(const TCustomNode&) = delete;
    TCustomNode& operator=(const TCustomNode&) = delete;

    HResult QueryInterface(const TGUID& iid, void** obj) override;
    // Interface references never keep a model object alive nor free it: its owner does.
    int32_t AddRef() override { return -1; }
    int32_t Release() override { return -1; }

protected:
    // Sets *obj to the interface iid when this class implements it. A class that implements
    // further interfaces answers its own and otherwise asks its base.
    virtual bool GetInterface(const TGUID& iid, void** obj);
};

// The model object behind an interface reference; nullptr for nullptr and for an interface
// that some other code implements (a foreign implementation counts as absent).
TCustomNode* GetImplementingObject(IInterface* AInterface);

template <class T>
T* GetImplementingObjectAs(IInterface* AInterface) {
    return dynamic_cast<T*>(GetImplementingObject(AInterface));
}

}  // namespace qv::model
