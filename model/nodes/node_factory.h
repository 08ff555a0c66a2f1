#pragma once
// The node factory: every reader of child lists, JSON and clipboard data creates its nodes
// through CreateNodeOfKind. It is a registry keyed by the node-class code (TNodeType); the
// node classes register themselves with it, and the fallback creator serves every code that
// has no class of its own.

#include "model/core/model_types.h"

#include <functional>
#include <memory>

namespace qv::model {

class TBudgetStroage;

using TNodeCreator = std::function<std::unique_ptr<TBudgetStroage>()>;

// Registers (or, with an empty creator, removes) the class of one node-class code; gives
// back the creator it replaced.
TNodeCreator RegisterNodeClass(int Kind, TNodeCreator creator);
// The creator of every code without a class of its own; an empty creator removes it. Gives
// back the creator it replaced.
TNodeCreator RegisterFallbackNodeClass(TNodeCreator creator);

// A new, unattached node of the class registered for Kind, else of the fallback class;
// nullptr when neither is registered.
std::unique_ptr<TBudgetStroage> CreateNodeOfKind(int Kind);

template <class T>
std::unique_ptr<T> CreateNodeOfKindAs(int Kind) {
    std::unique_ptr<TBudgetStroage> node = CreateNodeOfKind(Kind);
    T* typed = dynamic_cast<T*>(node.get());
    if (!typed)
        return nullptr;
    node.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace qv::model
