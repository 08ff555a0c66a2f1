#include "model/nodes/node_children.h"

#include "model/nodes/object_node.h"

#include <new>
#include <utility>

namespace qv::model {

static_assert(sizeof(TNodeChildren) == sizeof(void*));

TNodeChildren::~TNodeChildren() {
    clear();
    ::operator delete(fBlock);
}

void TNodeChildren::Grow() {
    const uint32_t size = fBlock ? fBlock->Size : 0;
    // Even counts fill the allocator's 16-byte granules with the 8-byte head.
    const uint32_t capacity = size < 2 ? 2 : size * 2;
    auto* block = static_cast<TBlock*>(
        ::operator new(sizeof(TBlock) + size_t(capacity) * sizeof(TChild)));
    block->Size = size;
    block->Capacity = capacity;
    auto* items = reinterpret_cast<TChild*>(block + 1);
    for (uint32_t i = 0; i < size; ++i) {
        new (items + i) TChild(std::move(Items()[i]));
        Items()[i].~TChild();
    }
    ::operator delete(fBlock);
    fBlock = block;
}

void TNodeChildren::push_back(TChild&& AChild) {
    if (!fBlock || fBlock->Size == fBlock->Capacity)
        Grow();
    new (Items() + fBlock->Size) TChild(std::move(AChild));
    ++fBlock->Size;
}

void TNodeChildren::insert(const_iterator APosition, TChild&& AChild) {
    const size_t at = fBlock ? size_t(APosition - Items()) : 0;
    if (!fBlock || fBlock->Size == fBlock->Capacity)
        Grow();
    TChild* items = Items();
    const size_t size = fBlock->Size;
    if (at == size) {
        new (items + size) TChild(std::move(AChild));
    } else {
        new (items + size) TChild(std::move(items[size - 1]));
        for (size_t i = size - 1; i > at; --i)
            items[i] = std::move(items[i - 1]);
        items[at] = std::move(AChild);
    }
    ++fBlock->Size;
}

void TNodeChildren::erase(const_iterator APosition) {
    TChild* items = Items();
    const size_t at = size_t(APosition - items);
    const size_t size = fBlock->Size;
    for (size_t i = at; i + 1 < size; ++i)
        items[i] = std::move(items[i + 1]);
    items[size - 1].~TChild();
    --fBlock->Size;
}

void TNodeChildren::clear() noexcept {
    if (!fBlock)
        return;
    TChild* items = Items();
    for (uint32_t i = 0; i < fBlock->Size; ++i)
        items[i].~TChild();
    fBlock->Size = 0;
}

}  // namespace qv::model
