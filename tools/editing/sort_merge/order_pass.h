#pragma once
// The ordering pass of "排序合并" and its shortcuts. The pass: for each position i, every
// later line that the test puts first is moved to i (the lines between shift back) and the
// comparison goes on with it. Its tests are no strict weak order in general, so no library
// sort may stand in for the pass as such; but two shapes of test give the pass's own result
// without its quadratic walk:
// - a strict weak order: each position takes the first least line of what is left, and a line
//   moved to the front passes only lines of other keys, so the result is the stable sort;
// - a test true for every pair: each position reverses what is left, so the lines come
//   alternately from the end and from the start.

#include <algorithm>
#include <iterator>
#include <list>
#include <vector>

namespace qv::tools::editing {

enum class TPassShape {
    General,     // anything: the pass itself
    StrictWeak,  // the test is "the second line's key is less than the first's"
    AlwaysFirst, // the test holds for every pair of different lines
};

// The pass itself. A list makes each move constant time; the walk after a move goes on with
// the line that followed the moved one.
template <class T, class TTest>
void OrderPass(std::vector<T>& AList, TTest ASecondFirst) {
    std::list<T> lines(AList.begin(), AList.end());
    for (auto i = lines.begin(); i != lines.end(); ++i)
        for (auto j = std::next(i); j != lines.end();) {
            const auto next = std::next(j);
            if (ASecondFirst(*i, *j)) {
                lines.splice(i, lines, j);
                i = j;
            }
            j = next;
        }
    AList.assign(lines.begin(), lines.end());
}

// The pass's result, through a shortcut where AShape allows one.
template <class T, class TTest>
void OrderLines(std::vector<T>& AList, TPassShape AShape, TTest ASecondFirst) {
    switch (AShape) {
    case TPassShape::StrictWeak:
        std::stable_sort(AList.begin(), AList.end(), [&](const T& a, const T& b) { return ASecondFirst(b, a); });
        return;
    case TPassShape::AlwaysFirst: {
        std::vector<T> out;
        out.reserve(AList.size());
        size_t lo = 0, hi = AList.size();
        for (bool fromEnd = true; lo < hi; fromEnd = !fromEnd)
            out.push_back(fromEnd ? AList[--hi] : AList[lo++]);
        AList.swap(out);
        return;
    }
    case TPassShape::General:
        break;
    }
    OrderPass(AList, ASecondFirst);
}

}  // namespace qv::tools::editing
