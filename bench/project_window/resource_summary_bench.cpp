// The resource summary page's fill over a summary of 20 000 lines (a synthetic project of
// 50 000 resource lines with 20 000 lines added to its unit's summary): the sort, the drop
// rules with a two-word search, the rows handed to an offscreen grid in one reset and the rows
// on its screen laid out and painted. Timed against a bare loop over the same lines in the same run
// (ratio_to_walk).

#include "bench_app.h"
#include "synthetic_project.h"

#include "app/grid/budget_tree_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/struct_node.h"
#include "project_window/resources/basic_item_rows.h"
#include "project_window/resources/basic_rows.h"

#include <benchmark/benchmark.h>

using namespace qv;
using qv::bench::TSyntheticProject;
using qv::bench::Clock;

namespace {

TSyntheticProject& Project() {
    static std::unique_ptr<TSyntheticProject> project;
    if (!project) {
        project = std::make_unique<TSyntheticProject>(50000);
        model::TBasicList* list = model::SummaryOf(project->Unit);
        for (int i = list->GetItemCount(); i < 20000; ++i) {
            model::TBasicItem* item = list->Add();
            item->Attrib = 10 + i % 5;
            item->Code = QStringLiteral("X%1").arg(i);
            item->Name = i % 3 ? QStringLiteral("钢筋 HRB400") : QStringLiteral("商品混凝土 C30");
            item->SpecName = QStringLiteral("Φ%1").arg(6 + i % 20);
            item->Units = QStringLiteral("t");
            item->Amount = 1 + i % 7;
            item->Price = item->NewPrice = item->RealPrice = 100 + i % 50;
            item->Split = false;
        }
    }
    return *project;
}

void BM_FillBasicList(benchmark::State& state) {
    qv::bench::OffscreenApp();
    TSyntheticProject& p = Project();
    model::TBasicList* list = model::SummaryOf(p.Unit);
    app::TBudgetTreeList grid;
    qv::bench::AddSummaryColumns(grid);
    std::vector<model::TBasicItem*> items;
    QHash<model::TBasicItem*, int> rowOf;
    project_window::TBasicItemRows rows(items, rowOf);
    grid.SetSource(&rows);
    grid.resize(1600, 900);
    grid.show();
    const std::vector<documents::TBasicListSort> sorts = {{0, 1}, {3, 1}};
    const QString search = state.range(0) ? QStringLiteral("钢筋 t") : QString();
    double fill = 0, walk = 0;
    size_t shown = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rows.BeginReset();
        items = project_window::BasicListRows(*list, sorts, search, nullptr);
        rowOf = project_window::BasicRowIndex(items);
        rows.EndReset();
        grid.viewport()->repaint();
        const auto t1 = Clock::now();
        // The bare loop: every line visited, one value touched.
        double sum = 0;
        for (int i = 0; i < list->GetItemCount(); ++i)
            sum += list->GetItems(i)->Amount;
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();
        shown = items.size();
        fill += qv::bench::Seconds(t0, t1);
        walk += qv::bench::Seconds(t1, t2);
        state.SetIterationTime(qv::bench::Seconds(t0, t1));
    }
    state.counters["lines"] = list->GetItemCount();
    state.counters["rows"] = double(shown);
    state.counters["ratio_to_walk"] = walk > 0 ? fill / walk : 0;
}
BENCHMARK(BM_FillBasicList)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

