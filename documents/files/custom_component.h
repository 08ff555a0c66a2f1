#pragma once
// The base of the documents: a component that answers interface queries and keeps an
// interface reference count. The count is raised and lowered by the holders of interfaces
// (scripts, plug-ins, tender libraries) but never frees the component: its owner (the
// document window, or the code that created it) does.

#include "model/interfaces/model_interfaces.h"

#include <atomic>

namespace qv::documents {

using model::HResult;
using model::TGUID;

class TCustomComponent : public virtual model::IInterface {
public:
    TCustomComponent() = default;
    virtual ~TCustomComponent();
    TCustomComponent(const TCustomComponent&) = delete;
    TCustomComponent& operator=(const TCustomComponent&) = delete;

    HResult QueryInterface(const TGUID& iid, void** obj) override;
    // Interface holders may live on the calculation thread, hence the atomic counter.
    int32_t AddRef() override { return ++fRefCount; }
    int32_t Release() override { return --fRefCount; }
    int32_t RefCount() const { return fRefCount.load(); }

protected:
    // Sets *obj to the interface iid when this class implements it; a derived class answers
    // its own interfaces and otherwise asks its base.
    virtual bool GetInterface(const TGUID& iid, void** obj);

private:
    std::atomic<int32_t> fRefCount{0};
};

}  // namespace qv::documents
