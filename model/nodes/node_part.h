#pragma once
// A record of a node that most nodes never fill (conversion data, linked sub-items, the own
// library record of a line without one): it is made on first use and costs one word until
// then. Every use through ->, * or get() makes it, so code that reaches it behaves as if it
// had always been there; Peek() reads without making it, for the paths that visit every node
// (a missing record reads as a fresh one). The first use may come from two threads at once
// (the calculation thread and the window reading the same line): one record wins, the other
// is dropped.

#include <atomic>
#include <cstdint>
#include <memory>

namespace qv::model {

class TObjectNode;

template <class T>
class TNodePart {
public:
    explicit TNodePart(TObjectNode* AOwner) noexcept
        : fWord(reinterpret_cast<uintptr_t>(AOwner) | Absent) {}
    ~TNodePart() {
        if (T* part = Peek())
            Destroy(part);
    }
    TNodePart(const TNodePart&) = delete;
    TNodePart& operator=(const TNodePart&) = delete;

    // The record, or nullptr while nothing has used it.
    T* Peek() const noexcept {
        const uintptr_t w = fWord.load(std::memory_order_acquire);
        return (w & Absent) ? nullptr : reinterpret_cast<T*>(w);
    }
    T* get() const {
        T* part = Peek();
        return part ? part : Make();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // The record is always there for its users (made when they reach it).
    explicit operator bool() const noexcept { return true; }
    // Frees the record (a later use makes a fresh one); only while no other thread can
    // reach the node.
    void Reset();
    // APart becomes the record (a null one: as Reset); only while no other thread can reach
    // the node.
    TNodePart& operator=(std::unique_ptr<T> APart);

private:
    static constexpr uintptr_t Absent = 1;
    T* Make() const;
    static void Destroy(T* APart);
    // The record's address, or the owner's address with the low bit set while it is absent.
    mutable std::atomic<uintptr_t> fWord;
};

class TObjData;
class TObjExData;
class TUnData;
class TAmmountExpression;
extern template class TNodePart<TObjData>;
extern template class TNodePart<TObjExData>;
extern template class TNodePart<TUnData>;
extern template class TNodePart<TAmmountExpression>;

}  // namespace qv::model
