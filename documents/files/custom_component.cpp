/*
 * Interface queries end in the virtual GetInterface chain: derived classes test their own
 * identifiers, then ask their base, and a final false becomes E_NOINTERFACE with *obj null.
 */
#include "documents/files/custom_component.h"

namespace qv::documents {

TCustomComponent::~TCustomComponent() = default;

HResult TCustomComponent::QueryInterface(const TGUID& iid, void** obj) {
    if (!obj)
        return model::E_NOINTERFACE;
    *obj = nullptr;
    return GetInterface(iid, obj) ? model::S_OK : model::E_NOINTERFACE;
}

bool TCustomComponent::GetInterface(const TGUID& iid, void** obj) {
    if (iid == model::IInterface::IID) {
        *obj = static_cast<model::IInterface*>(this);
        return true;
    }
    return false;
}

}  // namespace qv::documents
