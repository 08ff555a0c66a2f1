// Which cells of a report page merged neighbours cover: a page whose merge areas overlap,
// against the same page without merges
// (the baseline of the same run). The ratio stays flat as the page grows: the walk is
// linear in the cells, not in the sum of the merge areas.

#include "report_engine/model/zp_report.h"

#include <benchmark/benchmark.h>

namespace {

using qv::report::TzpReportPage;

// A square page. Merged: every cell of the last row reaches up over all rows and left to
// the first column, so the areas overlap and a walk of every area would cost n^3 cells.
void fill(TzpReportPage& p, int n, bool merged) {
    for (int c = 1; c < n; ++c) p.AddCol();
    for (int r = 1; r < n; ++r) p.AddRow();
    if (!merged) return;
    for (int c = 0; c < n; ++c) {
        int32_t* e = p.Cell(c, n - 1)->MergeExtents;
        e[0] = c;
        e[2] = n - 1;
    }
}

void run(benchmark::State& state, bool merged) {
    const int n = int(state.range(0));
    TzpReportPage p;
    fill(p, n, merged);
    for (auto _ : state) {
        p.UpdateCovered();
        benchmark::DoNotOptimize(p.Cell(0, 0)->Shown);
    }
    state.SetComplexityN(int64_t(n) * n);
}

void BM_UpdateCoveredAllMerged(benchmark::State& state) { run(state, true); }
void BM_UpdateCoveredNoMerges(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_UpdateCoveredAllMerged)->RangeMultiplier(2)->Range(32, 512)->Complexity(benchmark::oN);
BENCHMARK(BM_UpdateCoveredNoMerges)->RangeMultiplier(2)->Range(32, 512)->Complexity(benchmark::oN);

}  // namespace
