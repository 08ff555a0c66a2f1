// Full recalculation of synthetic projects of 20 000 and 200 000 resource lines: the project
// document's whole-file calculation (its calc list builds every node bottom-up with its fee
// values), timed per resource line and against a bare walk over the same tree (the ratio says
// what the calculation costs beyond visiting the nodes; the two sizes show how it grows), with
// the first calculation of each project beside it. The same with index tables, against the
// plain calculation.
//
// Last, the same calculation on projects that carry what a user's project carries (a name, a
// 规格 (specs) and a remark on every node, features on every bill, a few thousand resources,
// units of 6 000 lines in ten pages) at 204 000 and 540 000 lines: what the document holds a
// node, its calculation's peak a node and the growth from the one size to the other.

#include "process_memory.h"
#include "synthetic_project.h"

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <sys/resource.h>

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

// The first whole calculation of the project last built, µs per resource line: it gives the
// memory of every step and fee line its first use, where the recalculations timed after it
// reuse what the one before gave back.
double gFirstCalculation = 0;

// The projects built: one plain, one with index tables; the real-content benchmark frees both.
std::unique_ptr<TSyntheticProject> gPlain, gIndexed;

TSyntheticProject& Project(int ALines) {
    std::unique_ptr<TSyntheticProject>& project = gPlain;
    if (!project || project->ResourceLines != ALines) {
        project.reset();  // freed first: the peak memory counts one project
        project = std::make_unique<TSyntheticProject>(ALines);
        // Every size is timed on recalculations alike: the larger one runs a single
        // iteration, which would otherwise be this first one while the smaller one's many
        // iterations are mostly recalculations.
        const auto t0 = std::chrono::steady_clock::now();
        project->File.Calculate();
        gFirstCalculation = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                            project->ResourceLines * 1e6;
    }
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
    state.counters["first_us_per_line"] = gFirstCalculation;
    state.counters["ratio_to_walk"] = walk > 0 ? calc / walk : 0;
    // The peak of the process so far over the nodes of the largest project built yet (the
    // smaller ones are freed before it): what a node costs with its share of the document.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_bytes_per_node"] = double(usage.ru_maxrss) * 1024 / p.Nodes;
    benchmark::DoNotOptimize(p.Unit->View->GetDynamicValue(QStringLiteral("综合合价")));
}
BENCHMARK(BM_FullRecalculation)->Arg(20000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same projects with index tables on the whole project and the unit, every bill and norm
// item naming an index item: the index tables add one pass over the unit's lines and one over
// its summary, so the ratio to the plain calculation stays flat from 20 000 to 200 000 lines.
void BM_FullRecalculationWithIndexTables(benchmark::State& state) {
    std::unique_ptr<TSyntheticProject>& indexed = gIndexed;
    const int lines = int(state.range(0));
    if (!indexed || indexed->ResourceLines != lines) {
        indexed = std::make_unique<TSyntheticProject>(lines, 2, 5, 500, true);
        indexed->File.Calculate();  // as the plain one: recalculations against recalculations
    }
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

// A fee item's formula evaluated through the document's parser against a norm item, as the
// calculation does for every fee column, against the same arithmetic written in C++ on the
// same values.
void BM_FeeExpression(benchmark::State& state) {
    TSyntheticProject& p = Project(20000);
    p.File.Calculate();
    TObjectNode* norm = p.Unit->GetSheetNodes(0)->Nodes(0)->Nodes(0);
    const QString direct = QStringLiteral("[人工费]+[材料费]+[机械费]");
    const QString fee = QStringLiteral("([人工费]+[材料费])*0.05+[机械费]*(1+0.1)");
    constexpr int Rounds = 20000;
    using Clock = std::chrono::steady_clock;
    double parsed = 0, native = 0;
    for (auto _ : state) {
        double s = 0;
        const auto t0 = Clock::now();
        for (int i = 0; i < Rounds; ++i) {
            double a = 0, b = 0;
            p.File.EvalInContext(direct, norm, a);
            p.File.EvalInContext(fee, norm, b);
            s += a + b;
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(s);
        double c = 0;
        for (int i = 0; i < Rounds; ++i) {
            TObjView* v = norm->View.get();
            benchmark::DoNotOptimize(v);
            c += v->Rgf + v->Clf + v->Jxf + ((v->Rgf + v->Clf) * 0.05 + v->Jxf * (1 + 0.1));
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(c);
        parsed += std::chrono::duration<double>(t1 - t0).count();
        native += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["ns_per_formula"] = parsed / double(state.iterations()) / (2.0 * Rounds) * 1e9;
    state.counters["ratio_to_cpp"] = native > 0 ? parsed / native : 0;
}
BENCHMARK(BM_FeeExpression)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareWalk(benchmark::State& state) {
    TSyntheticProject& p = Project(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWalk(p.Unit));
    state.counters["us_per_line"] = benchmark::Counter(
        double(p.ResourceLines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareWalk)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// What the real-content project of one size gave, for the growth to the next.
struct TRealFigures {
    double Nodes = 0, Held = 0, CalcPeak = 0, Calculate = 0;
};
std::map<int, TRealFigures> gReal;

void BM_FullRecalculationRealContent(benchmark::State& state) {
    static std::unique_ptr<TSyntheticProject> project;
    const int lines = int(state.range(0));
    TRealFigures figures;  // filled when the project is built
    if (!project || project->ResourceLines != lines) {
        project.reset();
        gPlain.reset();
        gIndexed.reset();
        qv::bench::ResetPeak();
        const double before = qv::bench::ResidentBytes();
        project = std::make_unique<TSyntheticProject>(lines, 2, 5, 60, false, 6000,
                                                      qv::bench::TSyntheticContent::Real);
        figures.Held = qv::bench::ResidentBytes() - before;
        // The first calculation, as in Project(): what is timed below are recalculations.
        qv::bench::ResetPeak();
        const double base = qv::bench::ResidentBytes();
        project->File.Calculate();
        figures.CalcPeak = qv::bench::PeakBytes() - base + figures.Held;
    }
    TSyntheticProject& p = *project;
    using Clock = std::chrono::steady_clock;
    double calc = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        p.File.Calculate();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BareWalk(p.Unit));
        for (size_t u = 1; u < p.Units.size(); ++u)
            benchmark::DoNotOptimize(BareWalk(p.Units[u]));
        const auto t2 = Clock::now();
        calc += std::chrono::duration<double>(t1 - t0).count();
        walk += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    if (figures.Held > 0)
        gReal[lines] = figures;
    TRealFigures& f = gReal[lines];
    f.Nodes = p.Nodes;
    f.Calculate = calc / double(state.iterations());
    auto& c = state.counters;
    c["lines"] = p.ResourceLines;
    c["nodes"] = p.Nodes;
    c["bills"] = p.Bills;
    c["norms"] = p.Norms;
    c["us_per_line"] = f.Calculate / p.ResourceLines * 1e6;
    c["ratio_to_walk"] = walk > 0 ? calc / walk : 0;
    // What the built document holds a node (the texts, the fee record, the summaries) and the
    // peak of its first calculation over it.
    c["held_bytes_per_node"] = f.Held / f.Nodes;
    c["calc_peak_bytes_per_node"] = f.CalcPeak / f.Nodes;
    const auto smaller = gReal.begin();
    if (smaller->first < lines) {
        const TRealFigures& s = smaller->second;
        c["nodes_growth"] = f.Nodes / s.Nodes;
        c["growth_held"] = s.Held > 0 ? f.Held / s.Held : 0;
        c["growth_calc_peak"] = s.CalcPeak > 0 ? f.CalcPeak / s.CalcPeak : 0;
        c["growth_calculate"] = s.Calculate > 0 ? f.Calculate / s.Calculate : 0;
    }
}
BENCHMARK(BM_FullRecalculationRealContent)
    ->Arg(204000)
    ->Arg(540000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
