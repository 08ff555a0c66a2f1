// "撤消换算" over many converted norm items of a unit: every conversion taken back with the
// automatic calculation suspended and one recalculation after, timed against one
// recalculation of the same unit in the same run (ratio_to_recalc).

#include "synthetic_project.h"

#include "documents/records/file_rule.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/fees/exchange_rules.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv;
using Clock = std::chrono::steady_clock;

namespace {

void collectRations(model::TObjectNode* n, std::vector<model::TObjectNode*>& out) {
    for (int i = 0; i < n->NodeCount(); ++i) {
        model::TObjectNode* c = n->Nodes(i);
        if (c->Attrib == model::saRation)
            out.push_back(c);
        else
            collectRations(c, out);
    }
}

void BM_UndoExchangeOfNormItems(benchmark::State& state) {
    const int norms = int(state.range(0));
    bench::TSyntheticProject project(norms * 5, 2, 5);
    project.File.FileRule->HasAutoCalc = true;
    std::vector<model::TObjectNode*> rations;
    for (int p = 0; p < project.Unit->GetSheetCount(); ++p)
        collectRations(project.Unit->GetSheetNodes(p), rations);
    double undo = 0, recalc = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Each norm item loses its first line by conversion.
            const bool autoCalc = project.File.FileRule->HasAutoCalc;
            project.File.FileRule->HasAutoCalc = false;
            for (model::TObjectNode* r : rations)
                if (r->NodeCount() > 0)
                    r->ExDelete(r->Nodes(0), model::emtDelete);
            project.File.FileRule->HasAutoCalc = autoCalc;
        }
        // The baseline: one recalculation of the unit with its conversions in place.
        const auto a = Clock::now();
        project.Unit->Calc();
        const auto b = Clock::now();
        state.ResumeTiming();
        project_window::fees::UndoAllConversions(project.File, rations, project.Unit);
        const auto c = Clock::now();
        recalc += std::chrono::duration<double>(b - a).count();
        undo += std::chrono::duration<double>(c - b).count();
    }
    state.counters["ratio_to_recalc"] = recalc > 0 ? undo / recalc : 0;
}

}  // namespace

BENCHMARK(BM_UndoExchangeOfNormItems)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
