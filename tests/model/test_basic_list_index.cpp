// The flat indexes of the resource summary against plain maps: whatever was added,
// removed, renumbered and cleared, every lookup gives what the map holds.

#include "model/summary/basic_list_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace qv::model::test {
namespace {

// Lines found at one generation are kept by pointer while it holds: every change gives the
// index a generation no index had before.
TEST(SummaryKeyIndex, EveryChangeGivesANewGeneration) {
    TSummaryKeyIndex a, b;
    std::set<uint64_t> seen{a.Generation()};
    auto changed = [&](const TSummaryKeyIndex& AIndex, const char* AStep) {
        EXPECT_TRUE(seen.insert(AIndex.Generation()).second) << AStep;
    };
    a.Add(QStringLiteral("k1"), 0);
    changed(a, "add");
    b.Add(QStringLiteral("k1"), 0);
    changed(b, "the same add to another index");
    a.Add(QStringLiteral("k1"), 3);
    changed(a, "a second line of the key");
    const uint64_t before = a.Generation();
    EXPECT_NE(a.Find(QStringLiteral("k1")), nullptr);
    EXPECT_EQ(a.Find(QStringLiteral("k2")), nullptr);
    EXPECT_EQ(a.Generation(), before) << "lookups";
    a.ForEachIndex([](int& AIndex) { ++AIndex; });
    changed(a, "renumbering");
    a.Remove(QStringLiteral("k1"), 1);
    changed(a, "remove");
    a.Clear();
    changed(a, "clear");
}

TEST(SummaryKeyIndex, AgreesWithAPlainMapThroughGrowthRemovalsAndRenumbering) {
    TSummaryKeyIndex index;
    std::map<QString, std::vector<int>> expected;
    std::mt19937 random(21);
    // Few enough keys that they repeat, many enough that the table grows and probes run
    // across each other; each text built anew, so equal texts mostly lie in other storage.
    auto key = [&](int AKey) { return QStringLiteral("{%1-key}").arg(AKey); };
    auto check = [&](const char* AStep) {
        SCOPED_TRACE(AStep);
        for (int k = 0; k < 400; ++k) {
            const TSummaryKeyIndex::TLines* lines = index.Find(key(k));
            const auto it = expected.find(key(k));
            if (it == expected.end()) {
                EXPECT_EQ(lines, nullptr) << k;
                continue;
            }
            ASSERT_NE(lines, nullptr) << k;
            EXPECT_EQ(std::vector<int>(lines->begin(), lines->end()), it->second) << k;
            EXPECT_EQ(lines->back(), it->second.back());
        }
        EXPECT_EQ(index.IsEmpty(), expected.empty());
    };
    for (int step = 0; step < 6000; ++step) {
        const int k = int(random() % 300);
        const int line = int(random() % 50);
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            index.Add(key(k), line);
            expected[key(k)].push_back(line);
            break;
        case 3:
        case 4:
        case 5: {
            // Mostly an index the key holds, so that keys empty and go.
            const auto it = expected.find(key(k));
            const bool held = it != expected.end() && random() % 4;
            const int gone = held ? it->second[random() % it->second.size()] : line;
            index.Remove(key(k), gone);
            if (it != expected.end()) {
                auto pos = std::find(it->second.begin(), it->second.end(), gone);
                if (pos != it->second.end())
                    it->second.erase(pos);
                if (it->second.empty())
                    expected.erase(it);
            }
            break;
        }
        case 6: {
            // A line inserted at `line`: the indexes from there on move up.
            index.ForEachIndex([&](int& i) { i += i >= line; });
            for (auto& entry : expected)
                for (int& i : entry.second)
                    i += i >= line;
            break;
        }
        default:
            if (step % 1500 == 7) {
                index.Clear();
                expected.clear();
            }
            break;
        }
        if (step % 250 == 0)
            check("during the run");
    }
    check("at the end");
    // A text held by the index and an equal one in other storage find the same lines.
    index.Clear();
    const QString held = key(1);
    index.Add(held, 4);
    EXPECT_EQ(index.Find(held)->back(), 4);
    EXPECT_EQ(index.Find(QString(held.data(), held.size()))->back(), 4);
    EXPECT_EQ(index.Find(held.left(held.size() - 1)), nullptr);
}

// Nodes look their key up in the storage their line's key shares with the index entry: found
// without hashing when the hint of the last lookup holds. Entries erased, moved by erasures,
// re-made from other storage, and a second index over the same texts never mislead it.
TEST(SummaryKeyIndex, KeysInTheEntriesOwnStorageAgreeWithAPlainMap) {
    TSummaryKeyIndex indexes[2];
    std::map<QString, std::vector<int>> expected[2];
    std::vector<QString> held;
    for (int k = 0; k < 120; ++k)
        held.push_back(QStringLiteral("{%1-held}").arg(k));
    std::mt19937 random(7);
    auto check = [&](int AIndex, int AKey) {
        const QString& key = held[size_t(AKey)];
        const auto it = expected[AIndex].find(key);
        for (const TSummaryKeyIndex::TLines* lines :
             {indexes[AIndex].Find(key), indexes[AIndex].Find(key, KeyTextHash(QStringView(key)))}) {
            if (it == expected[AIndex].end()) {
                EXPECT_EQ(lines, nullptr) << AKey;
                continue;
            }
            ASSERT_NE(lines, nullptr) << AKey;
            EXPECT_EQ(std::vector<int>(lines->begin(), lines->end()), it->second) << AKey;
        }
    };
    for (int step = 0; step < 20000; ++step) {
        const int which = int(random() % 2);
        const int k = int(random() % held.size());
        const int line = int(random() % 40);
        auto& map = expected[which];
        switch (random() % 6) {
        case 0:
        case 1:
            // Mostly the held text; now and then an equal text in other storage.
            indexes[which].Add(random() % 5 ? held[size_t(k)] : QString(held[size_t(k)].data(), held[size_t(k)].size()),
                               line);
            map[held[size_t(k)]].push_back(line);
            break;
        case 2:
        case 3: {
            const auto it = map.find(held[size_t(k)]);
            const int gone = it != map.end() ? it->second[random() % it->second.size()] : line;
            indexes[which].Remove(held[size_t(k)], gone);
            if (it != map.end()) {
                it->second.erase(std::find(it->second.begin(), it->second.end(), gone));
                if (it->second.empty())
                    map.erase(it);
            }
            break;
        }
        default:
            check(which, k);
            check(1 - which, k);
            break;
        }
        if (step % 7000 == 6999) {
            indexes[which].Clear();
            map.clear();
        }
    }
    for (int which = 0; which < 2; ++which)
        for (int k = 0; k < int(held.size()); ++k)
            check(which, k);
}

TEST(SummaryIdentityIndex, VisitsExactlyTheIndexesNotedUnderAHash) {
    TSummaryIdentityIndex index;
    // Hashes that share their low bits crowd one part of the table.
    std::vector<size_t> hashes;
    for (size_t i = 0; i < 40; ++i)
        hashes.push_back((i << 40) | 5);
    std::map<size_t, std::set<int>> expected;
    for (int i = 0; i < 500; ++i) {
        const size_t h = hashes[size_t(i * 7 % 40)] ^ (i % 3 == 0 ? 0 : 0x100000000ull);
        ASSERT_TRUE(index.Add(h, i));
        expected[h].insert(i);
    }
    EXPECT_EQ(index.Count(), 500);
    // Only the next index may be noted.
    EXPECT_FALSE(index.Add(hashes[0], 7));
    EXPECT_FALSE(index.Add(hashes[0], 501));
    for (const auto& [hash, lines] : expected) {
        std::set<int> seen;
        index.ForEach(hash, [&](int i) { EXPECT_TRUE(seen.insert(i).second) << i; });
        EXPECT_EQ(seen, lines);
    }
    int visits = 0;
    index.ForEach(0x77, [&](int) { ++visits; });
    EXPECT_EQ(visits, 0);
    index.Clear();
    index.ForEach(hashes[0], [&](int) { ++visits; });
    EXPECT_EQ(visits, 0);
    EXPECT_TRUE(index.Add(hashes[0], 0));
}

}  // namespace
}  // namespace qv::model::test
