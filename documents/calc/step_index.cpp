#include "documents/calc/step_index.h"

namespace qv::documents {

void TStepIndex::Insert(int AId, TCalcItem* AStep) {
    if (!AStep)
        return;
    if (fCount == 0) {
        fSlots.clear();
        fHead = 0;
        fBase = AId;
    } else if (AId < fBase) {
        // An id older than every live one: the table grows at its front.
        fSlots.insert(fSlots.begin(), size_t(fBase - AId), nullptr);
        fHead += size_t(fBase - AId);
        fBase = AId;
    }
    const size_t at = size_t((long long)AId - fBase);
    if (at >= fSlots.size())
        fSlots.resize(at + 1, nullptr);
    if (at < fHead)
        fHead = at;
    if (!fSlots[at])
        ++fCount;
    fSlots[at] = AStep;
}

void TStepIndex::Remove(int AId, const TCalcItem* AStep) {
    const long long at = (long long)AId - fBase;
    if (!AStep || at < 0 || at >= (long long)fSlots.size() || fSlots[size_t(at)] != AStep)
        return;
    fSlots[size_t(at)] = nullptr;
    if (--fCount == 0) {
        fSlots.clear();  // the room is kept for the next run
        fHead = 0;
        return;
    }
    TrimEmptyEnds();
}

void TStepIndex::TrimEmptyEnds() {
    while (!fSlots.empty() && !fSlots.back())
        fSlots.pop_back();
    while (fHead < fSlots.size() && !fSlots[fHead])
        ++fHead;
    // The empty front goes once it is half the table: each slot moves a bounded number of
    // times.
    if (fHead > 1024 && fHead * 2 > fSlots.size()) {
        fSlots.erase(fSlots.begin(), fSlots.begin() + (long long)fHead);
        fBase += (long long)fHead;
        fHead = 0;
    }
}

// ---- node -> step ----------------------------------------------------------------------------

size_t TStepsByNode::SlotOf(const model::TObjectNode* ANode) const {
    // Nodes lie at multiples of their alignment: the bits are mixed before the mask.
    std::uint64_t x = std::uint64_t(reinterpret_cast<std::uintptr_t>(ANode));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    const size_t mask = fSlots.size() - 1;
    size_t at = size_t(x) & mask;
    while (fSlots[at].Node && fSlots[at].Node != ANode)
        at = (at + 1) & mask;
    return at;
}

void TStepsByNode::Grow() {
    std::vector<TSlot> old;
    old.swap(fSlots);
    fSlots.resize(old.empty() ? 64 : old.size() * 2);
    for (const TSlot& slot : old)
        if (slot.Node)
            fSlots[SlotOf(slot.Node)] = slot;
}

void TStepsByNode::Insert(const model::TObjectNode* ANode, TCalcItem* AStep) {
    if (!ANode)
        return;
    if ((fCount + 1) * 2 > fSlots.size())
        Grow();
    TSlot& slot = fSlots[SlotOf(ANode)];
    if (!slot.Node) {
        slot.Node = ANode;
        ++fCount;
    }
    slot.Step = AStep;
}

TCalcItem* TStepsByNode::Find(const model::TObjectNode* ANode) const {
    if (!ANode || fSlots.empty())
        return nullptr;
    return fSlots[SlotOf(ANode)].Step;
}

}  // namespace qv::documents
