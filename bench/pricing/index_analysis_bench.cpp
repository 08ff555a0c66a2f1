// "统计分析" of the index-table page on a synthetic project with an index table on every unit
// and on the whole project, against one whole calculation of the same project in the same
// run (ratio_to_calc).

#include "synthetic_project.h"

#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/index_tables/index_table_rules.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace qv;

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_IndexAnalysis(benchmark::State& state) {
    static bench::TSyntheticProject p(20000, 2, 5, 500, true, 5000);
    for (model::TStructNode* unit : p.Units)
        unit->CreateIndexTable();
    p.File.StructRoot()->CreateIndexTable();
    double analysis = 0, calc = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        project_window::index_tables::RunIndexAnalysis(p.File.StructRoot());
        const auto t1 = Clock::now();
        p.File.Calc();
        const auto t2 = Clock::now();
        analysis += seconds(t0, t1);
        calc += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["units"] = double(p.Units.size());
    state.counters["ratio_to_calc"] = calc > 0 ? analysis / calc : 0;
}
BENCHMARK(BM_IndexAnalysis)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
