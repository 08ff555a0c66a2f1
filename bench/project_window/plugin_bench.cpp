// Two batch steps of the project window over one page of 200 000 resource lines, each timed
// against bare walks of the same nodes in the same run (ratio_to_walk):
// - the node list a call-style-1 plug-in gets for a select-all (every row selected; only the
//   rows whose parent row is not selected go in);
// - "启用变量" on 20 variable codes (each code's users evaluated again, then the unit
//   calculated once), against 20 bare walks.

#include "synthetic_project.h"

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/plugins/plugin_window_runner.h"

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

void collect(model::TObjectNode* n, std::vector<model::TObjectNode*>& out) {
    for (int i = 0; i < n->NodeCount(); ++i) {
        out.push_back(n->Nodes(i));
        collect(n->Nodes(i), out);
    }
}

TSyntheticProject& project(int ALines) {
    static std::unique_ptr<TSyntheticProject> p;
    if (!p || p->ResourceLines != ALines)
        p = std::make_unique<TSyntheticProject>(ALines, 2, 5, 1 << 30);
    return *p;
}

void BM_PluginRowsOfSelectAll(benchmark::State& state) {
    model::TSheetNode* page = project(int(state.range(0))).Unit->GetSheetNodes(0);
    std::vector<model::TObjectNode*> selected;
    collect(page, selected);
    double work = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(project_window::PluginRowSelection(selected));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(walkNodes(page));
        const auto t2 = Clock::now();
        work += elapsed(t0, t1);
        walk += elapsed(t1, t2);
        state.SetIterationTime(elapsed(t0, t1));
    }
    state.counters["rows"] = double(selected.size());
    state.counters["ratio_to_walk"] = walk > 0 ? work / walk : 0;
}
BENCHMARK(BM_PluginRowsOfSelectAll)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecalcByAmountVar(benchmark::State& state) {
    TSyntheticProject& p = project(int(state.range(0)));
    model::TStructNode* unit = p.Unit;
    model::TSheetNode* page = unit->GetSheetNodes(0);
    // Twenty bills define a code each; the bill after each refers to it.
    constexpr int kCodes = 20;
    std::vector<model::TObjectNode*> defining;
    const int step = std::max(1, page->NodeCount() / (kCodes + 1));
    for (int k = 0; k < kCodes && (k + 1) * step < page->NodeCount(); ++k) {
        model::TObjectNode* bill = page->Nodes(k * step);
        const QString code = QStringLiteral("V%1").arg(k);
        bill->SetVarCode(code);
        page->Nodes(k * step + 1)->View->AmountExpression = code + QStringLiteral("*2");
        defining.push_back(bill);
    }
    double work = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // As "启用变量" runs them: every code's users, then one calculation of the unit.
        if (unit->RecalcVarCodeUsersOf(defining))
            unit->Calc();
        const auto t1 = Clock::now();
        for (size_t k = 0; k < defining.size(); ++k)
            benchmark::DoNotOptimize(walkNodes(page));
        const auto t2 = Clock::now();
        work += elapsed(t0, t1);
        walk += elapsed(t1, t2);
        state.SetIterationTime(elapsed(t0, t1));
    }
    state.counters["codes"] = double(defining.size());
    state.counters["ratio_to_walk"] = walk > 0 ? work / walk : 0;
}
BENCHMARK(BM_RecalcByAmountVar)->Arg(50000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
