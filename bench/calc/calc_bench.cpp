// Full recalculation of synthetic projects of 20 000 and 200 000 resource lines: the project
// document's whole-file calculation (its calc list builds every node bottom-up with its fee
// values), timed per resource line and against a bare walk over the same tree (the ratio says
// what the calculation costs beyond visiting the nodes; the two sizes show how it grows). The
// same with index tables, against the plain calculation.

#include "synthetic_project.h"

#include "model/obj_view.h"
#include "model/object_node.h"
#include "model/struct_node.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv::model;
using qv::bench::TSyntheticProject;

namespace {

// The order a whole calculation visits the nodes in, touching each node's values.
double BareWalk(TObjectNode* ANode) {
    double s = 0;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        s += BareWalk(ANode->Nodes(i));
    return s + ANode->View->Amount * ANode->View->Price;
}

TSyntheticProject& Project(int ALines) {
    static std::unique_ptr<TSyntheticProject> project;
    if (!project || project->ResourceLines != ALines)
        project = std::make_unique<TSyntheticProject>(ALines);
    return *project;
}

void BM_FullRecalculation(benchmark::State& state) {
    TSyntheticProject& p = Project(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double calc = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        p.File.Calculate();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BareWalk(p.Unit));
        const auto t2 = Clock::now();
        calc += std::chrono::duration<double>(t1 - t0).count();
        walk += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["lines"] = p.ResourceLines;
    state.counters["nodes"] = p.Nodes;
    state.counters["us_per_line"] = calc / n / p.ResourceLines * 1e6;
    state.counters["ratio_to_walk"] = walk > 0 ? calc / walk : 0;
    benchmark::DoNotOptimize(p.Unit->View->GetDynamicValue(QStringLiteral("综合合价")));
}
BENCHMARK(BM_FullRecalculation)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same projects with index tables on the whole project and the unit, every bill and norm
// item naming an index item: the index tables add one pass over the unit's lines and one over
// its summary, so the ratio to the plain calculation stays flat from 20 000 to 200 000 lines.
void BM_FullRecalculationWithIndexTables(benchmark::State& state) {
    static std::unique_ptr<TSyntheticProject> indexed;
    const int lines = int(state.range(0));
    if (!indexed || indexed->ResourceLines != lines)
        indexed = std::make_unique<TSyntheticProject>(lines, 2, 5, 500, true);
    TSyntheticProject& plain = Project(lines);
    using Clock = std::chrono::steady_clock;
    double calc = 0, base = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        indexed->File.Calculate();
        const auto t1 = Clock::now();
        plain.File.Calculate();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(BareWalk(indexed->Unit));
        const auto t3 = Clock::now();
        calc += std::chrono::duration<double>(t1 - t0).count();
        base += std::chrono::duration<double>(t2 - t1).count();
        walk += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["lines"] = indexed->ResourceLines;
    state.counters["us_per_line"] = calc / n / indexed->ResourceLines * 1e6;
    state.counters["ratio_to_walk"] = walk > 0 ? calc / walk : 0;
    state.counters["ratio_to_plain"] = base > 0 ? calc / base : 0;
    QString text;
    indexed->Unit->GetStrByCode(QStringLiteral("S.指标合价?指标0"), text);
    benchmark::DoNotOptimize(text);
}
BENCHMARK(BM_FullRecalculationWithIndexTables)
    ->Arg(20000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BareWalk(benchmark::State& state) {
    TSyntheticProject& p = Project(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWalk(p.Unit));
    state.counters["us_per_line"] = benchmark::Counter(
        double(p.ResourceLines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareWalk)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
