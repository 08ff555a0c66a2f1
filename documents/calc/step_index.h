#pragma once
// Indexes of a calculation list's steps, for the 100 000 steps and more of a large project's
// whole calculation, whose nodes keep pushing everything else out of the cache.
//
// TStepIndex: step id -> step, for the steps of a calculation list that are alive. Ids are
// handed out in order and a step lives for one run, so the ids alive lie close together,
// from the oldest live one to the newest: a table over that range answers from the slots
// of the steps just registered or run, where a hash spreads the lookups of neighbouring
// ids over megabytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::documents {

class TCalcItem;

class TStepIndex {
public:
    // AStep's id is not in the index.
    void Insert(int AId, TCalcItem* AStep);
    // Removes the id while it stands for AStep.
    void Remove(int AId, const TCalcItem* AStep);
    // nullptr when the id stands for no step.
    TCalcItem* Find(int AId) const {
        const long long at = (long long)AId - fBase;
        return at >= 0 && at < (long long)fSlots.size() ? fSlots[size_t(at)] : nullptr;
    }
    size_t Count() const { return fCount; }
    // How many ids the table spans (for the tests of its bounds).
    size_t Span() const { return fSlots.size() - fHead; }

private:
    // The empty slots at either end go, so that the table spans the live ids.
    void TrimEmptyEnds();

    std::vector<TCalcItem*> fSlots;  // fSlots[i] is the step of id fBase + i, or nullptr
    long long fBase = 0;
    size_t fHead = 0;  // the slots before it are empty
    size_t fCount = 0;
};

// TStepsByNode: node -> step, for the norm items whose lines a step of one run calculated
// (an entry for each norm item). One table of slots, doubled as it fills: a lookup reads one
// place, and the table grows in a few large steps rather than in thousands of small pieces.
class TStepsByNode {
public:
    // Replaces the step of a node already in the table.
    void Insert(const model::TObjectNode* ANode, TCalcItem* AStep);
    // nullptr when the node has no step.
    TCalcItem* Find(const model::TObjectNode* ANode) const;
    size_t Count() const { return fCount; }

private:
    struct TSlot {
        const model::TObjectNode* Node = nullptr;
        TCalcItem* Step = nullptr;
    };
    size_t SlotOf(const model::TObjectNode* ANode) const;
    void Grow();

    std::vector<TSlot> fSlots;  // a power of two of them, at most half in use; or none
    size_t fCount = 0;
};

}  // namespace qv::documents
