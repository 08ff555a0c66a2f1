#include "exchange/edition2007/edition2007_source.h"

namespace qv::exchange {

namespace {
TEdition2007SourceFactory& factory() {
    static TEdition2007SourceFactory f;
    return f;
}
}  // namespace

void RegisterEdition2007Source(TEdition2007SourceFactory AFactory) { factory() = std::move(AFactory); }

std::unique_ptr<TEdition2007Source> CreateEdition2007Source() {
    return factory() ? factory()() : nullptr;
}

bool HasEdition2007Source() { return bool(factory()); }

}  // namespace qv::exchange
