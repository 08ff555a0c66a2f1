// Conversions applied and undone on every norm item of one page of 500 and 5 000 norm items of
// a synthetic project: coefficients, a quantity factor, a name, a parameter and a line
// condition searched below each item, with
// the resource summary and the change marks kept as in the program. Timed per norm item and
// against a bare walk over the same tree; equal times per norm item at both sizes mean the
// work stays linear.

#include "synthetic_project.h"

#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace qv::model;
using qv::bench::TSyntheticProject;

namespace {

double Walk(TObjectNode* ANode) {
    double s = 0;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        s += Walk(ANode->Nodes(i));
    return s + ANode->View->Amount * ANode->View->RgRate;
}

void NormItems(TObjectNode* ANode, std::vector<TObjectNode*>& AOut) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (child->Attrib == saRation)
            AOut.push_back(child);
        else
            NormItems(child, AOut);
    }
}

void BM_ConvertPage(benchmark::State& state) {
    const int norms = int(state.range(0));
    // One page: norms / 2 bills of two norm items with five resource lines each.
    TSyntheticProject p(norms * 5, 2, 5, norms / 2);
    std::vector<TObjectNode*> items;
    NormItems(p.Unit->GetSheetNodes(0), items);
    for (TObjectNode* norm : items) {
        norm->View->AmountExpression = QStringLiteral("2");
        TExchangeItem* item = norm->ExData->AddExChangeItem();
        item->ExchangeContent.SetText(
            QStringLiteral("R=1.1\nD=1.05\nC=0.9\nJ=1.2\nG=1.5\nM=+(换)\nX=$Y*2\nE={编号=M7}\\1.5"));
        item->YParam = QStringLiteral("3");
        item->Selected = true;
    }
    using Clock = std::chrono::steady_clock;
    double convert = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (TObjectNode* norm : items)
            norm->ExData->DoExchangeItems();
        for (TObjectNode* norm : items)
            norm->ExData->UndoExchangeItmes();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(Walk(p.Unit));
        const auto t2 = Clock::now();
        // Undoing a factor divides the expression again instead of giving its text back.
        for (TObjectNode* norm : items)
            norm->View->AmountExpression = QStringLiteral("2");
        convert += std::chrono::duration<double>(t1 - t0).count();
        walk += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["norms"] = double(items.size());
    state.counters["us_per_norm"] = convert / n / double(items.size()) * 1e6;
    state.counters["ratio_to_walk"] = walk > 0 ? convert / walk : 0;
}
BENCHMARK(BM_ConvertPage)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
