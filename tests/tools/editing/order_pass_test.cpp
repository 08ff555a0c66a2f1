// The shortcuts of the ordering pass give the pass's own order.

#include "tools/editing/sort_merge/order_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace qv::tools::editing::test {
namespace {

using TLine = std::pair<int, int>;  // key, original place

std::vector<TLine> lines(std::initializer_list<int> AKeys) {
    std::vector<TLine> out;
    for (int k : AKeys)
        out.emplace_back(k, int(out.size()));
    return out;
}

const auto kKeyLess = [](const TLine& a, const TLine& b) { return b.first < a.first; };
const auto kAlways = [](const TLine&, const TLine&) { return true; };

TEST(OrderPass, ShortcutsGiveWhatThePassGivesByHand) {
    // Strict order: the least key first, equal keys keep their order.
    std::vector<TLine> sorted = lines({2, 1, 2, 1});
    OrderLines(sorted, TPassShape::StrictWeak, kKeyLess);
    EXPECT_EQ(sorted, (std::vector<TLine>{{1, 1}, {1, 3}, {2, 0}, {2, 2}}));
    // Always true: each step reverses the rest, so x3 x0 x2 x1.
    std::vector<TLine> swapped = lines({0, 0, 0, 0});
    OrderLines(swapped, TPassShape::AlwaysFirst, kAlways);
    EXPECT_EQ(swapped, (std::vector<TLine>{{0, 3}, {0, 0}, {0, 2}, {0, 1}}));
    std::vector<TLine> bySelf = lines({0, 0, 0, 0});
    OrderPass(bySelf, kAlways);
    EXPECT_EQ(bySelf, swapped);
}

TEST(OrderPass, ShortcutsMatchThePassOnRandomLines) {
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 3, 5, 17, 64}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<TLine> input;
            for (int i = 0; i < size; ++i)
                input.emplace_back(int(random() % 5), i);  // many equal keys
            std::vector<TLine> pass = input, fast = input;
            OrderPass(pass, kKeyLess);
            OrderLines(fast, TPassShape::StrictWeak, kKeyLess);
            EXPECT_EQ(fast, pass) << "strict, size " << size;
            pass = input;
            fast = input;
            OrderPass(pass, kAlways);
            OrderLines(fast, TPassShape::AlwaysFirst, kAlways);
            EXPECT_EQ(fast, pass) << "always, size " << size;
        }
    }
}

}  // namespace
}  // namespace qv::tools::editing::test
