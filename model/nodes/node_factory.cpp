#include "model/nodes/node_factory.h"

#include "model/storage/budget_stroage.h"

#include <QHash>
#include <mutex>
#include <shared_mutex>

namespace qv::model {

namespace {
// Classes register at start; readers on the calculation thread create nodes meanwhile.
struct TRegistry {
    std::shared_mutex lock;
    QHash<int, TNodeCreator> creators;
    TNodeCreator fallback;
};

TRegistry& registry() {
    static TRegistry r;
    return r;
}
}  // namespace

TNodeCreator RegisterNodeClass(int Kind, TNodeCreator creator) {
    TRegistry& r = registry();
    std::unique_lock guard(r.lock);
    TNodeCreator previous = r.creators.take(Kind);
    if (creator)
        r.creators.insert(Kind, std::move(creator));
    return previous;
}

TNodeCreator RegisterFallbackNodeClass(TNodeCreator creator) {
    TRegistry& r = registry();
    std::unique_lock guard(r.lock);
    std::swap(r.fallback, creator);
    return creator;
}

std::unique_ptr<TBudgetStroage> CreateNodeOfKind(int Kind) {
    TNodeCreator creator;
    {
        TRegistry& r = registry();
        std::shared_lock guard(r.lock);
        const auto it = r.creators.constFind(Kind);
        creator = it != r.creators.constEnd() ? it.value() : r.fallback;
    }
    return creator ? creator() : nullptr;
}

}  // namespace qv::model
