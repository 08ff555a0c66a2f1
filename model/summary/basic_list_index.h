#pragma once
// The two indexes a resource summary keeps over its lines: key text -> the lines filed under
// it (in filing order), and identity hash -> the lines noted under it. Both are flat tables
// probed in place: they are asked for every registered line at every level of the
// structure, so a lookup must not chase a separate allocation per entry.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv::model {

// A hash of a text's UTF-16 code units: equal texts hash alike, whatever their storage.
size_t KeyTextHash(QStringView AText);

// Key text -> line indexes in the order they were filed (the last is the most recent).
class TSummaryKeyIndex {
public:
    // The indexes of one key; one index (nearly every key) is held without allocating.
    class TLines {
    public:
        int size() const { return fCount; }
        bool empty() const { return fCount == 0; }
        const int* begin() const { return fCount == 1 ? &fOne : fMore.data(); }
        const int* end() const { return begin() + fCount; }
        int back() const { return begin()[fCount - 1]; }

    private:
        friend class TSummaryKeyIndex;
        int* Data() { return fCount == 1 ? &fOne : fMore.data(); }
        void Append(int AIndex);
        bool EraseFirst(int AIndex);
        int fCount = 0;
        int fOne = -1;
        std::vector<int> fMore;  // all the indexes once there are two or more
    };

    TSummaryKeyIndex() = default;
    // An index is not copied: its lines are found by pointer for as long as it is unchanged.
    TSummaryKeyIndex(const TSummaryKeyIndex&) = delete;
    TSummaryKeyIndex& operator=(const TSummaryKeyIndex&) = delete;

    // nullptr for a key without lines. AHash must be KeyTextHash(AKey).
    const TLines* Find(const QString& AKey, size_t AHash) const;
    // The same without a hash at hand. A key text in the storage of an entry's own key (nodes
    // share their line's key) is found without hashing: the entry it was found at last is
    // tried first. AHash is used when it holds the hash and given the hash when one was
    // worked out or found with the entry.
    const TLines* Find(const QString& AKey, std::optional<size_t>& AHash) const;
    const TLines* Find(const QString& AKey) const {
        std::optional<size_t> hash;
        return Find(AKey, hash);
    }
    void Add(const QString& AKey, int AIndex);
    // The first occurrence of AIndex under the key; a key left without lines goes.
    void Remove(const QString& AKey, int AIndex);
    void Clear();
    bool IsEmpty() const { return fEntries.empty(); }
    // Changes with every change of the index and is never the same for two indexes: a
    // TLines pointer found at one generation stays valid, with the same lines, while the
    // generation stays.
    uint64_t Generation() const { return fGeneration; }
    // Every stored index, for renumbering after an insertion or a deletion.
    template <class F>
    void ForEachIndex(F&& AStep) {
        Changed();
        for (TEntry& e : fEntries)
            for (int* i = e.Lines.Data(), *end = i + e.Lines.fCount; i != end; ++i)
                AStep(*i);
    }

private:
    struct TEntry {
        QString Key;  // holds the text, so a pointer equal to its data means an equal text
        size_t Hash = 0;
        TLines Lines;
    };
    struct TSlot {
        uint32_t Tag = 0;
        int32_t Entry = -1;  // -1: empty
    };
    // The slot holding the key, or the empty slot where it would go.
    size_t SlotOf(const QString& AKey, size_t AHash) const;
    // The entry AKey was last found at (AAt, this thread's hint for AKey's storage) when that
    // entry still holds AKey's very storage; nullptr otherwise.
    const TLines* Remembered(const void* AAt, const QString& AKey) const;
    // The probe, leaving the hint at AAt when the entry holds AKey's storage.
    const TLines* FindAndRemember(void* AAt, const QString& AKey, size_t AHash) const;
    void Grow();
    void EraseSlot(size_t ASlot);
    void Changed();
    uint64_t fGeneration = 0;
    std::vector<TEntry> fEntries;
    std::vector<TSlot> fSlots;  // a power of two, at most half full
};

// Identity hash -> line indexes. Indexes are noted in increasing order from 0, each once;
// Clear starts again.
class TSummaryIdentityIndex {
public:
    void Clear();
    // The number of indexes noted so far (the next index to note).
    int Count() const { return int(fNext.size()); }
    // False (nothing noted) unless AIndex is Count().
    bool Add(size_t AHash, int AIndex);
    template <class F>
    void ForEach(size_t AHash, F&& AVisit) const {
        if (fSlots.empty())
            return;
        const size_t mask = fSlots.size() - 1;
        for (size_t s = Home(AHash) & mask;; s = (s + 1) & mask) {
            const TSlot& slot = fSlots[s];
            if (slot.Head < 0)
                return;
            if (slot.Hash == AHash) {
                for (int i = slot.Head; i >= 0; i = fNext[size_t(i)])
                    AVisit(i);
                return;
            }
        }
    }

private:
    struct TSlot {
        size_t Hash = 0;
        int32_t Head = -1;  // the most recently noted index of the hash; -1: empty
    };
    static size_t Home(size_t AHash) { return AHash ^ (AHash >> 32); }
    void Grow();
    std::vector<TSlot> fSlots;  // a power of two, at most half full
    std::vector<int32_t> fNext;  // per noted index: the one noted before it under its hash
    size_t fUsed = 0;
};

}  // namespace qv::model
