#include "model/summary/basic_list_index.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace qv::model {

namespace {

quint64 Mix(quint64 AHash, quint64 AWord) {
    AHash = (AHash ^ AWord) * 0x9E3779B97F4A7C15ull;
    return AHash ^ (AHash >> 29);
}

quint64 Finish(quint64 AHash) {
    AHash ^= AHash >> 33;
    AHash *= 0xFF51AFD7ED558CCDull;
    AHash ^= AHash >> 33;
    return AHash;
}

}  // namespace

size_t KeyTextHash(QStringView AText) {
    // Two words a round in two lanes: key texts (38 code units) take five rounds.
    const auto* p = reinterpret_cast<const unsigned char*>(AText.utf16());
    size_t n = size_t(AText.size()) * sizeof(char16_t);
    quint64 a = 0xCBF29CE484222325ull ^ n, b = 0x84222325CBF29CE4ull;
    for (; n >= 16; n -= 16, p += 16) {
        quint64 w0, w1;
        std::memcpy(&w0, p, 8);
        std::memcpy(&w1, p + 8, 8);
        a = Mix(a, w0);
        b = Mix(b, w1);
    }
    if (n >= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        a = Mix(a, w);
        n -= 8;
        p += 8;
    }
    if (n) {
        quint64 w = 0;
        std::memcpy(&w, p, n);
        b = Mix(b, w);
    }
    return size_t(Finish(a ^ (b << 23 | b >> 41)));
}

// ---- key index ----------------------------------------------------------------------------------

void TSummaryKeyIndex::TLines::Append(int AIndex) {
    if (fCount == 0) {
        fOne = AIndex;
    } else {
        if (fCount == 1)
            fMore.assign(1, fOne);
        fMore.push_back(AIndex);
    }
    ++fCount;
}

bool TSummaryKeyIndex::TLines::EraseFirst(int AIndex) {
    if (fCount == 1) {
        if (fOne != AIndex)
            return false;
        fCount = 0;
        return true;
    }
    auto pos = std::find(fMore.begin(), fMore.end(), AIndex);
    if (pos == fMore.end())
        return false;
    fMore.erase(pos);
    if (--fCount == 1) {
        fOne = fMore.front();
        fMore.clear();
    }
    return true;
}

namespace {
uint32_t TagOf(size_t AHash) { return uint32_t(AHash >> 32) | 1u; }
}  // namespace

size_t TSummaryKeyIndex::SlotOf(const QString& AKey, size_t AHash) const {
    const size_t mask = fSlots.size() - 1;
    const uint32_t tag = TagOf(AHash);
    for (size_t s = AHash & mask;; s = (s + 1) & mask) {
        const TSlot& slot = fSlots[s];
        if (slot.Entry < 0)
            return s;
        if (slot.Tag != tag)
            continue;
        const TEntry& e = fEntries[size_t(slot.Entry)];
        // The entry holds its text: the same data is the same text without reading it.
        if (e.Hash == AHash && e.Key.size() == AKey.size() &&
            (e.Key.constData() == AKey.constData() || e.Key == AKey))
            return s;
    }
}

namespace {
// Where a key text was found last, by its storage. Per thread (the calculation thread looks
// keys up too) and for any index: a hint that is checked against the entry before use.
struct TFoundAt {
    const void* Index = nullptr;
    const QChar* Data = nullptr;
    int32_t Entry = -1;
};
TFoundAt& FoundAtSlot(const void* AIndex, const QChar* AData) {
    thread_local std::array<TFoundAt, 512> found;
    // The index takes part: a unit's summary and the enclosing ones hold the same key texts.
    const quint64 mixed =
        (quint64(reinterpret_cast<quintptr>(AData)) ^ (quint64(reinterpret_cast<quintptr>(AIndex)) >> 3)) *
        0x9E3779B97F4A7C15ull;
    return found[size_t(mixed >> 55)];
}
}  // namespace

inline const TSummaryKeyIndex::TLines* TSummaryKeyIndex::Remembered(const void* AAt,
                                                                    const QString& AKey) const {
    const TFoundAt& at = *static_cast<const TFoundAt*>(AAt);
    if (at.Index != this || at.Data != AKey.constData() || at.Entry < 0 ||
        size_t(at.Entry) >= fEntries.size())
        return nullptr;
    // The entry holds its text: the same storage and length is the same text, whatever was
    // erased, moved or added since the hint was left.
    const TEntry& e = fEntries[size_t(at.Entry)];
    return e.Key.constData() == AKey.constData() && e.Key.size() == AKey.size() ? &e.Lines : nullptr;
}

inline const TSummaryKeyIndex::TLines* TSummaryKeyIndex::FindAndRemember(void* AAt, const QString& AKey,
                                                                         size_t AHash) const {
    const TSlot& slot = fSlots[SlotOf(AKey, AHash)];
    if (slot.Entry < 0)
        return nullptr;
    const TEntry& e = fEntries[size_t(slot.Entry)];
    if (e.Key.constData() == AKey.constData())
        *static_cast<TFoundAt*>(AAt) = TFoundAt{this, AKey.constData(), slot.Entry};
    return &e.Lines;
}

const TSummaryKeyIndex::TLines* TSummaryKeyIndex::Find(const QString& AKey, size_t AHash) const {
    // With the hash at hand one probe costs what checking a hint would.
    if (fEntries.empty())
        return nullptr;
    const TSlot& slot = fSlots[SlotOf(AKey, AHash)];
    return slot.Entry < 0 ? nullptr : &fEntries[size_t(slot.Entry)].Lines;
}

const TSummaryKeyIndex::TLines* TSummaryKeyIndex::Find(const QString& AKey,
                                                       std::optional<size_t>& AHash) const {
    if (fEntries.empty())
        return nullptr;
    TFoundAt& at = FoundAtSlot(this, AKey.constData());
    if (const TLines* lines = Remembered(&at, AKey)) {
        // The entry keeps the hash of its text, which is AKey's: the enclosing summaries
        // look the same key up by it.
        if (!AHash)
            AHash = fEntries[size_t(at.Entry)].Hash;
        return lines;
    }
    if (!AHash)
        AHash = KeyTextHash(AKey);
    return FindAndRemember(&at, AKey, *AHash);
}

void TSummaryKeyIndex::Grow() {
    const size_t size = fSlots.empty() ? 16 : fSlots.size() * 2;
    fSlots.assign(size, TSlot{});
    const size_t mask = size - 1;
    for (size_t i = 0; i < fEntries.size(); ++i) {
        size_t s = fEntries[i].Hash & mask;
        while (fSlots[s].Entry >= 0)
            s = (s + 1) & mask;
        fSlots[s] = TSlot{TagOf(fEntries[i].Hash), int32_t(i)};
    }
}

void TSummaryKeyIndex::Changed() {
    // One count for every index of the process, so that no two ever share a generation.
    static std::atomic<uint64_t> counter{0};
    fGeneration = counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TSummaryKeyIndex::Add(const QString& AKey, int AIndex) {
    Changed();
    if ((fEntries.size() + 1) * 2 > fSlots.size())
        Grow();
    const size_t hash = KeyTextHash(AKey);
    const size_t s = SlotOf(AKey, hash);
    if (fSlots[s].Entry < 0) {
        fSlots[s] = TSlot{TagOf(hash), int32_t(fEntries.size())};
        fEntries.push_back(TEntry{AKey, hash, {}});
    }
    fEntries[size_t(fSlots[s].Entry)].Lines.Append(AIndex);
}

// Linear probing without tombstones: the slots after the emptied one move back where their
// probe allows, and the last entry takes the place of the erased one.
void TSummaryKeyIndex::EraseSlot(size_t ASlot) {
    const size_t mask = fSlots.size() - 1;
    const int32_t erased = fSlots[ASlot].Entry;
    size_t hole = ASlot;
    for (size_t s = (hole + 1) & mask; fSlots[s].Entry >= 0; s = (s + 1) & mask) {
        const size_t home = fEntries[size_t(fSlots[s].Entry)].Hash & mask;
        // The slot may fill the hole when its home does not lie in (hole, s].
        const bool between = hole <= s ? (home > hole && home <= s) : (home > hole || home <= s);
        if (!between) {
            fSlots[hole] = fSlots[s];
            hole = s;
        }
    }
    fSlots[hole] = TSlot{};
    const int32_t last = int32_t(fEntries.size()) - 1;
    if (erased != last) {
        const size_t lastHash = fEntries[size_t(last)].Hash;
        for (size_t s = lastHash & mask;; s = (s + 1) & mask)
            if (fSlots[s].Entry == last) {
                fSlots[s].Entry = erased;
                break;
            }
        fEntries[size_t(erased)] = std::move(fEntries[size_t(last)]);
    }
    fEntries.pop_back();
}

void TSummaryKeyIndex::Remove(const QString& AKey, int AIndex) {
    Changed();
    if (fEntries.empty())
        return;
    const size_t s = SlotOf(AKey, KeyTextHash(AKey));
    if (fSlots[s].Entry < 0)
        return;
    TLines& lines = fEntries[size_t(fSlots[s].Entry)].Lines;
    lines.EraseFirst(AIndex);
    if (lines.empty())
        EraseSlot(s);
}

void TSummaryKeyIndex::Clear() {
    Changed();
    fEntries.clear();
    fSlots.clear();
}

// ---- identity index -----------------------------------------------------------------------------

void TSummaryIdentityIndex::Clear() {
    fSlots.clear();
    fNext.clear();
    fUsed = 0;
}

void TSummaryIdentityIndex::Grow() {
    std::vector<TSlot> old = std::move(fSlots);
    fSlots.assign(old.empty() ? 16 : old.size() * 2, TSlot{});
    const size_t mask = fSlots.size() - 1;
    for (const TSlot& slot : old)
        if (slot.Head >= 0) {
            size_t s = Home(slot.Hash) & mask;
            while (fSlots[s].Head >= 0)
                s = (s + 1) & mask;
            fSlots[s] = slot;
        }
}

bool TSummaryIdentityIndex::Add(size_t AHash, int AIndex) {
    if (AIndex != Count())
        return false;
    if ((fUsed + 1) * 2 > fSlots.size())
        Grow();
    const size_t mask = fSlots.size() - 1;
    size_t s = Home(AHash) & mask;
    while (fSlots[s].Head >= 0 && fSlots[s].Hash != AHash)
        s = (s + 1) & mask;
    TSlot& slot = fSlots[s];
    if (slot.Head < 0) {
        slot.Hash = AHash;
        ++fUsed;
    }
    fNext.push_back(slot.Head);
    slot.Head = AIndex;
    return true;
}

}  // namespace qv::model
