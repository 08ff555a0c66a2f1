#pragma once
// The children of a node, owned, in order. Most nodes of a large project are leaves (resource
// lines): the list is one word, null until the first child comes, then the address of one
// block that holds the count, the room and the children. Its uses are those of the
// std::vector it stands for (indices, iterators as pointers to the owning pointers).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qv::model {

class TObjectNode;

class TNodeChildren {
public:
    using TChild = std::unique_ptr<TObjectNode>;
    using iterator = TChild*;
    using const_iterator = const TChild*;

    TNodeChildren() noexcept = default;
    ~TNodeChildren();
    TNodeChildren(const TNodeChildren&) = delete;
    TNodeChildren& operator=(const TNodeChildren&) = delete;

    size_t size() const noexcept { return fBlock ? fBlock->Size : 0; }
    bool empty() const noexcept { return size() == 0; }
    TChild& operator[](size_t AIndex) noexcept { return Items()[AIndex]; }
    const TChild& operator[](size_t AIndex) const noexcept { return Items()[AIndex]; }
    TChild& back() noexcept { return Items()[size() - 1]; }
    iterator begin() noexcept { return fBlock ? Items() : nullptr; }
    iterator end() noexcept { return fBlock ? Items() + fBlock->Size : nullptr; }
    const_iterator begin() const noexcept { return fBlock ? Items() : nullptr; }
    const_iterator end() const noexcept { return fBlock ? Items() + fBlock->Size : nullptr; }

    void push_back(TChild&& AChild);
    // Before APosition (end() appends).
    void insert(const_iterator APosition, TChild&& AChild);
    // The child at APosition is freed; the ones after it move up.
    void erase(const_iterator APosition);
    // The children are freed first to last; the room stays for new ones.
    void clear() noexcept;

private:
    struct TBlock {
        uint32_t Size;
        uint32_t Capacity;
    };
    TChild* Items() const noexcept { return reinterpret_cast<TChild*>(fBlock + 1); }
    // Room for at least one more child.
    void Grow();

    TBlock* fBlock = nullptr;
};

}  // namespace qv::model
