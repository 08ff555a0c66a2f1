// The bill grid's page-wide display steps over one page of 50 000 resource lines: the serial
// numbers (one pass over the nodes), "展开到" (the set of open rows stored in the nodes'
// flags) and the local-cost switch (expressions parked and the rows filtered), each timed
// against a bare walk of the same nodes in the same run (ratio_to_walk).

#include "synthetic_project.h"

#include "model/nodes/node_kind_host.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/bills/grid_expansion.h"
#include "project_window/bills/serial_numbers.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv;
using qv::bench::TSyntheticProject;
using Clock = std::chrono::steady_clock;

namespace {

double elapsed(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double walkNodes(model::TObjectNode* n) {
    double s = 0;
    for (int i = 0; i < n->NodeCount(); ++i)
        s += walkNodes(n->Nodes(i));
    return s + n->View->Amount;
}

model::TSheetNode* onePage(int ALines) {
    static std::unique_ptr<TSyntheticProject> project;
    if (!project || project->ResourceLines != ALines)
        project = std::make_unique<TSyntheticProject>(ALines, 2, 5, 1 << 30);
    return project->Unit->GetSheetNodes(0);
}

template <typename F>
void timed(benchmark::State& state, model::TSheetNode* page, F step) {
    double work = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        step();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(walkNodes(page));
        const auto t2 = Clock::now();
        work += elapsed(t0, t1);
        walk += elapsed(t1, t2);
        state.SetIterationTime(elapsed(t0, t1));
    }
    state.counters["ratio_to_walk"] = walk > 0 ? work / walk : 0;
}

void BM_NumberRows(benchmark::State& state) {
    model::TSheetNode* page = onePage(int(state.range(0)));
    const project_window::TNumberingOptions options{true, true, true, false};
    timed(state, page, [&] { benchmark::DoNotOptimize(project_window::NumberPageRows(page, options)); });
}
BENCHMARK(BM_NumberRows)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExpandToLevel(benchmark::State& state) {
    model::TSheetNode* page = onePage(int(state.range(0)));
    timed(state, page, [&] {
        project_window::StoreExpansion(page, project_window::ExpandToLevel(page, model::saRation));
    });
}
BENCHMARK(BM_ExpandToLevel)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LocalCostSwitch(benchmark::State& state) {
    model::TSheetNode* page = onePage(int(state.range(0)));
    page->Nodes(0)->SetLocalCost(true);
    project_window::TBudgetNodeSource source;
    source.SetSheet(page);
    timed(state, page, [&] {
        // As the window switches: with the automatic calculation off for the duration.
        model::TAutoCalcOff noCalc(page->BaseFile());
        page->SetLocalCost(!page->GetLocalCost());
        project_window::ApplyLocalCost(page);
        source.Reset();
        benchmark::DoNotOptimize(source.RowCount(0));
    });
}
BENCHMARK(BM_LocalCostSwitch)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
