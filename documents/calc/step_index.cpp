#include "documents/calc/step_index.h"

#include <algorithm>

namespace qv::documents {

namespace {

long long BlockStart(long long AId, long long ABlock) {
    return AId >= 0 ? AId / ABlock * ABlock : -((-AId + ABlock - 1) / ABlock) * ABlock;
}

}  // namespace

TStepIndex::TStepIndex() = default;

TStepIndex::~TStepIndex() {
    for (TCalcItem** block : fBlocks)
        delete[] block;
    for (TCalcItem** block : fSpare)
        delete[] block;
}

TCalcItem** TStepIndex::NewBlock() {
    if (fSpare.empty())
        return new TCalcItem* [kBlock] {};
    TCalcItem** block = fSpare.back();
    fSpare.pop_back();
    return block;  // every slot of a spare block is empty
}

void TStepIndex::Insert(int AId, TCalcItem* AStep) {
    if (!AStep)
        return;
    const long long start = BlockStart(AId, (long long)kBlock);
    if (fBlocks.empty())
        fBase = start;
    if (start < fBase) {
        // An id older than every live one: the table grows at its front.
        const size_t more = size_t((fBase - start) / (long long)kBlock);
        fBlocks.insert(fBlocks.begin(), more, nullptr);
        fFilled.insert(fFilled.begin(), more, 0);
        for (size_t i = 0; i < more; ++i)
            fBlocks[i] = NewBlock();
        fBase = start;
    }
    const size_t at = size_t((long long)AId - fBase);
    while (at >= size_t(Slots())) {
        fBlocks.push_back(NewBlock());
        fFilled.push_back(0);
    }
    TCalcItem*& slot = fBlocks[at / kBlock][at % kBlock];
    if (!slot) {
        ++fCount;
        ++fFilled[at / kBlock];
    }
    slot = AStep;
}

void TStepIndex::Remove(int AId, const TCalcItem* AStep) {
    const long long at = (long long)AId - fBase;
    if (!AStep || at < 0 || at >= Slots())
        return;
    TCalcItem*& slot = fBlocks[size_t(at) / kBlock][size_t(at) % kBlock];
    if (slot != AStep)
        return;
    slot = nullptr;
    --fCount;
    if (--fFilled[size_t(at) / kBlock] == 0)
        DropEmptyBlocks();
}

void TStepIndex::DropEmptyBlocks() {
    while (!fBlocks.empty() && fFilled.back() == 0) {
        fSpare.push_back(fBlocks.back());
        fBlocks.pop_back();
        fFilled.pop_back();
    }
    size_t front = 0;
    while (front < fBlocks.size() && fFilled[front] == 0)
        ++front;
    if (front == 0)
        return;
    fSpare.insert(fSpare.end(), fBlocks.begin(), fBlocks.begin() + (long long)front);
    fBlocks.erase(fBlocks.begin(), fBlocks.begin() + (long long)front);
    fFilled.erase(fFilled.begin(), fFilled.begin() + (long long)front);
    fBase += (long long)(front * kBlock);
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
