// The indexes of a calculation list's steps: the live steps by id, found while alive,
// forgotten when freed, and spanning only the ids alive however many the list has handed
// out; and the steps of one run by the node whose lines they calculated.

#include "documents/calc/step_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qv::documents::test {
namespace {

// Distinct addresses standing for steps: the index never reads through them.
TCalcItem* StepAt(int AId) { return reinterpret_cast<TCalcItem*>(std::uintptr_t(0x10000) + std::uintptr_t(AId) * 8); }

TEST(TStepIndexTest, FindsEachLiveStepByItsIdAndNothingElse) {
    TStepIndex index;
    EXPECT_EQ(index.Find(1), nullptr);
    for (int id : {5, 6, 8, 3, 7})  // 3 is older than every live id
        index.Insert(id, StepAt(id));
    EXPECT_EQ(index.Count(), 5u);
    for (int id : {3, 5, 6, 7, 8})
        EXPECT_EQ(index.Find(id), StepAt(id)) << id;
    for (int id : {-1, 0, 2, 4, 9, 1000})
        EXPECT_EQ(index.Find(id), nullptr) << id;

    // Only the step the id stands for removes it.
    index.Remove(6, StepAt(7));
    EXPECT_EQ(index.Find(6), StepAt(6));
    index.Remove(6, StepAt(6));
    index.Remove(6, StepAt(6));
    index.Remove(40, StepAt(40));
    EXPECT_EQ(index.Find(6), nullptr);
    EXPECT_EQ(index.Count(), 4u);
    for (int id : {3, 5, 7, 8})
        EXPECT_EQ(index.Find(id), StepAt(id)) << id;

    // The ends freed, the others stay.
    index.Remove(8, StepAt(8));
    index.Remove(3, StepAt(3));
    EXPECT_EQ(index.Find(5), StepAt(5));
    EXPECT_EQ(index.Find(7), StepAt(7));
    index.Remove(5, StepAt(5));
    index.Remove(7, StepAt(7));
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(index.Span(), 0u);
    // Emptied, it starts again wherever the next id lies.
    index.Insert(1 << 30, StepAt(9));
    EXPECT_EQ(index.Find(1 << 30), StepAt(9));
    EXPECT_EQ(index.Find(5), nullptr);
}

TEST(TStepIndexTest, SpansTheLiveIdsAsRunsComeAndGo) {
    auto step = StepAt;
    TStepIndex index;
    int next = 1;
    // Whole runs: every step registered, then freed newest first, as a list's clear does.
    for (int run = 0; run < 3; ++run) {
        const int first = next;
        for (int k = 0; k < 50000; ++k, ++next)
            index.Insert(next, step(next));
        EXPECT_EQ(index.Find(first), step(first));
        EXPECT_EQ(index.Find(next - 1), step(next - 1));
        for (int id = next - 1; id >= first; --id)
            index.Remove(id, step(id));
        EXPECT_EQ(index.Count(), 0u);
        EXPECT_EQ(index.Span(), 0u);
        EXPECT_EQ(index.Find(first), nullptr);
    }
    // One step that stays while 100 000 others come and go, oldest first, a few at a time:
    // the table follows the live ones.
    const int stays = next++;
    index.Insert(stays, step(stays));
    std::vector<int> live;
    for (int k = 0; k < 100000; ++k) {
        index.Insert(next, step(next));
        live.push_back(next++);
        if (live.size() > 4) {
            index.Remove(live.front(), step(live.front()));
            live.erase(live.begin());
        }
    }
    EXPECT_EQ(index.Find(stays), step(stays));
    for (int id : live)
        EXPECT_EQ(index.Find(id), step(id));
    EXPECT_EQ(index.Count(), live.size() + 1);
    // The step that stays holds the front: the table spans from it to the newest. Once it
    // goes, the table shrinks to the live ones.
    EXPECT_GE(index.Span(), size_t(next - stays));
    EXPECT_LE(index.Span(), size_t(next - stays) + 2048);
    index.Remove(stays, step(stays));
    EXPECT_LE(index.Span(), live.size() + 2048);
    for (int id : live)
        EXPECT_EQ(index.Find(id), step(id));
}

// Distinct node addresses, as far apart as nodes of the tree.
const model::TObjectNode* NodeAt(int AIndex) {
    return reinterpret_cast<const model::TObjectNode*>(std::uintptr_t(0x7f0000000000) +
                                                       std::uintptr_t(AIndex) * 416);
}

TEST(TStepsByNodeTest, FindsTheLatestStepOfEachNodeAmongMany) {
    TStepsByNode map;
    EXPECT_EQ(map.Find(NodeAt(1)), nullptr);
    EXPECT_EQ(map.Find(nullptr), nullptr);
    constexpr int kNodes = 100000;
    for (int i = 0; i < kNodes; ++i)
        map.Insert(NodeAt(i), StepAt(i));
    // A node noted again keeps only its later step.
    for (int i = 0; i < kNodes; i += 3)
        map.Insert(NodeAt(i), StepAt(i + 1));
    map.Insert(nullptr, StepAt(5));
    EXPECT_EQ(map.Count(), size_t(kNodes));
    for (int i = 0; i < kNodes; ++i)
        ASSERT_EQ(map.Find(NodeAt(i)), StepAt(i % 3 == 0 ? i + 1 : i)) << i;
    for (int i = kNodes; i < kNodes + 1000; ++i)
        ASSERT_EQ(map.Find(NodeAt(i)), nullptr) << i;
}

}  // namespace
}  // namespace qv::documents::test
