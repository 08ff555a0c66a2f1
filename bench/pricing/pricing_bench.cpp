// Price loading over many resources: "开始载价" of 20 000 summary lines over a 50 000-row
// sheet, and "批量导价"'s search and write of 20 000 lines over a 50 000-entry pack. Each is
// timed against a bare loop in the same run that sets the same prices on the same lines
// (ratio_to_walk).

#include "synthetic_project.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/price_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "tools/pricing/adjust/basic_adjust.h"
#include "tools/pricing/adjust/dream_adjust.h"
#include "tools/pricing/packs/batch_import_price.h"
#include "tools/pricing/packs/price_load.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace qv;
using qv::bench::TSyntheticProject;

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// At most half of kRows, which keeps the matches in the back half of the source: item i matches
// row kRows - 1 - i, so 20 000 items use rows 30 000 to 49 999.
constexpr int kItems = 20000;
constexpr int kRows = 50000;

// The key that ties a summary line to its source row. The lines, the sheet and the pack all build
// their names here, so a change of format keeps them matching.
QString nameOf(int i) { return QStringLiteral("材料%1").arg(i); }

struct TLoadProject {
    TSyntheticProject Project{20000};
    std::vector<model::TBasicItem*> Items;
    TLoadProject() {
        model::TBasicList* list = model::SummaryOf(Project.Unit);
        // Tops the list up from the lines the synthetic project already has. If there are kItems
        // or more, nothing is added.
        for (int i = list->GetItemCount(); i < kItems; ++i) {
            model::TBasicItem* item = list->Add();
            item->Attrib = 11;
            item->Amount = 1;
            item->Price = item->NewPrice = item->RealPrice = 100;
        }
        // Every line, the project's own and the added ones, matches one row of the source.
        for (int i = 0; i < list->GetItemCount(); ++i) {
            model::TBasicItem* item = list->GetItems(i);
            // The sheet's codes start with C and these with M, so a line and its row share only
            // the name and the unit.
            item->Code = QStringLiteral("M%1").arg(i);
            item->Name = nameOf(i);
            item->Units = QStringLiteral("t");
            // Plain pointers to the list's lines, usable only while those lines stay in the list.
            Items.push_back(item);
        }
    }
};

// Built on the first call and shared by both price benchmarks, so prices set by one are still
// there when the other starts.
TLoadProject& Project() {
    static std::unique_ptr<TLoadProject> p;
    if (!p)
        p = std::make_unique<TLoadProject>();
    return *p;
}

void BM_LoadPricesFromSheet(benchmark::State& state) {
    TLoadProject& p = Project();
    // Every item's row lies in the back half of the sheet.
    tools::pricing::TPriceSourceTable sheet;
    // Names run backwards against the row index. Item 0 is found at r = 49 999 with price 200 + 49
    // 999 % 97 = 244, item 19 999 at r = 30 000 with price 227.
    for (int r = 0; r < kRows; ++r)
        sheet.Rows.push_back({QString::number(r + 1), QStringLiteral("C%1").arg(r), nameOf(kRows - 1 - r), QString(),
                              QStringLiteral("t"), QString::number(200 + r % 97)});
    tools::pricing::TLoadOptions o;
    o.SourceName = QStringLiteral("价格.xlsx");
    double tool = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            // The inner block ends the guard before t1 is read, so its release counts towards the
            // load. The walk below does the same, which keeps the two times comparable.
            const documents::TAutoCalcGuard guard(&p.Project.File);
            tools::pricing::RunPriceLoad(p.Items, sheet, o, &p.Project.File, {}, {});
        }
        const auto t1 = Clock::now();
        {
            const documents::TAutoCalcGuard guard(&p.Project.File);
            // Adding 1 hands the setter a value that differs from the current one, and leaves the
            // lines off the sheet's prices for the next round.
            for (model::TBasicItem* item : p.Items)
                item->SetNewPrice(item->NewPrice + 1);
        }
        const auto t2 = Clock::now();
        tool += seconds(t0, t1);
        walk += seconds(t1, t2);
        // Only the load is reported as the iteration's time. The walk goes into the ratio alone.
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["items"] = double(p.Items.size());
    // Ratio of the summed times, not a mean of the rounds' ratios. It stays 0 if the clock saw no
    // time pass in the walk.
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_LoadPricesFromSheet)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_BatchImportFromPack(benchmark::State& state) {
    TLoadProject& p = Project();
    model::TPriceNode root;
    for (int r = 0; r < kRows; ++r) {
        model::TPriceNode* e = root.AddPriceNode();
        e->View->Name = nameOf(kRows - 1 - r);
        e->View->Units = QStringLiteral("t");
        // Prices run from 300 to 388, apart from the sheet's 200 to 296. Item 0 meets r = 49 999
        // and so 300 + 49 999 % 89 = 370.
        e->InfoPrice = 300 + r % 89;
    }
    double tool = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            const documents::TAutoCalcGuard guard(&p.Project.File);
            // The search result feeds the write directly, and both steps, with the release of the
            // rows, fall inside the measured time.
            const auto rows = tools::pricing::SearchBatchPrices(p.Items, &root, 2, {}, {});
            tools::pricing::WriteBatchPrices(rows, {false, false, false}, QStringLiteral("包"), QStringLiteral("信息价"));
        }
        const auto t1 = Clock::now();
        {
            const documents::TAutoCalcGuard guard(&p.Project.File);
            for (model::TBasicItem* item : p.Items)
                item->SetNewPrice(item->NewPrice + 1);
        }
        const auto t2 = Clock::now();
        tool += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["items"] = double(p.Items.size());
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_BatchImportFromPack)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The project site that counts the whole calculations a run asks for.
class TCountingSite : public tools::pricing::TProjectDreamSite {
public:
    using TProjectDreamSite::TProjectDreamSite;
    // Counts, then hands on to the real calculation, so the project ends up calculated as it would
    // be without the counter.
    void Recalculate() override {
        ++Calculations;
        TProjectDreamSite::Recalculate();
    }
    int Calculations = 0;
};

// "调整理想造价" towards 105 % of a 50 000-line project's total, against as many whole
// calculations of the same project (ratio_to_calcs; the passes' own work is what the goal
// bounds).
void BM_DreamRun(benchmark::State& state) {
    TSyntheticProject project(50000);
    TCountingSite site(project.File);
    // The total must be calculated before it is read as the starting point. This call is counted
    // too, but the loop clears the counter before timing.
    site.Recalculate();
    const double start = site.RootTotal();
    double run = 0, calcs = 0;
    int calculations = 0, passes = 0;
    for (auto _ : state) {
        site.Calculations = 0;
        const auto t0 = Clock::now();
        tools::pricing::TDreamAdjuster adjuster(site, site.RootTotal(), site.CompositeSum());
        // The goal comes from the total before the loop, not the current one: a start of 1000
        // gives 1050. A second iteration would begin from the project already adjusted, hence the
        // single iteration registered below.
        const tools::pricing::TDreamRunResult r = adjuster.Run(start * 1.05, {}, {});
        const auto t1 = Clock::now();
        calculations = site.Calculations;
        passes = r.Passes;
        // Repeats as many calculations as the run asked for. The qualified call goes straight to
        // the base version, past the counting override.
        for (int i = 0; i < calculations; ++i)
            site.TProjectDreamSite::Recalculate();
        const auto t2 = Clock::now();
        run += seconds(t0, t1);
        calcs += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["calculations"] = calculations;
    state.counters["passes"] = passes;
    // A value of 1 means the run cost no more than its calculations, while 1.2 means a fifth on
    // top for the passes' own work.
    state.counters["ratio_to_calcs"] = calcs > 0 ? run / calcs : 0;
}
BENCHMARK(BM_DreamRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// "人材机含量调整" of a 50 000-line unit (every kind by 1.05, the quantity expressions
// rewritten) against a bare walk of the same pages that reads each line's expression
// (ratio_to_walk).
void BM_CoefficientWalk(benchmark::State& state) {
    TSyntheticProject project(50000);
    const tools::pricing::TKindValues factors{1.05, 1.05, 1.05, 1.05, 1.05};
    double tool = 0, walk = 0;
    qsizetype seen = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            const documents::TAutoCalcGuard guard(&project.File);
            // The rounds share one project, so the second starts from the lines the first has
            // already adjusted.
            tools::pricing::AdjustTradeCoefficients(project.Unit, factors, {}, {});
        }
        const auto t1 = Clock::now();
        // Starts at the node after the sheet node, so the sheet itself is not read, and nodes
        // without a view are skipped. Nothing is written, so this walk takes no guard.
        for (int s = 0; s < project.Unit->GetSheetCount(); ++s)
            for (model::TObjectNode* n = project.Unit->GetSheetNodes(s)->GetNext2(); n; n = n->GetNext2())
                if (n->View)
                    seen += n->View->AmountExpression.size();
        const auto t2 = Clock::now();
        tool += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    // Uses the summed lengths, so the compiler cannot drop the reading walk as dead code.
    benchmark::DoNotOptimize(seen);
    state.counters["nodes"] = project.Nodes;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_CoefficientWalk)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

