// The batch price tools of the resource summary page over a synthetic project of 50 000
// resource lines: "批量设置工料机价格" setting "市场价" to "定额价" "乘系数" over "全部" of a
// summary of 20 000 lines with its one calculation; "专业价格拷贝" between two trades of 20 000
// lines each with the file's calculation; "设置浮动率" on every row with its calculation and the
// refresh of an offscreen grid's rows. Each is timed against a bare walk in the same run that
// sets the same field on the same lines through the same setters (their nodes found through
// one index) and calculates once (ratio_to_walk).

#include "bench_app.h"
#include "synthetic_project.h"

#include "app/grid/budget_tree_list.h"
#include "app/grid/tree_list_rows.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "project_window/resources/basic_rows.h"
#include "project_window/resources/float_rate.h"
#include "tools/editing/resources/prices/batch_set_basic_price.h"
#include "tools/editing/resources/prices/copy_price_to_other_pro.h"

#include <benchmark/benchmark.h>

using namespace qv;
using qv::bench::TSyntheticProject;
using qv::bench::Clock;

namespace {

constexpr int kItems = 20000;

// Lines of a trade's kinds and prices, one resource each.
void fillSummary(model::TBasicList* AList, int ACount, double APriceBase) {
    for (int i = AList->GetItemCount(); i < ACount; ++i) {
        model::TBasicItem* item = AList->Add();
        item->Attrib = 10 + i % 5;
        item->Code = QStringLiteral("X%1").arg(i);
        item->Name = i % 3 ? QStringLiteral("钢筋 HRB400") : QStringLiteral("商品混凝土 C30");
        item->SpecName = QStringLiteral("Φ%1").arg(6 + i % 20);
        item->Units = QStringLiteral("t");
        item->Amount = i % 11 ? 1 + i % 7 : 0;  // some lines without consumption
        item->Price = item->NewPrice = item->RealPrice = APriceBase + i % 50;
        item->Split = false;
    }
}

// The synthetic project with its unit's summary grown to 20 000 lines, and two trades under
// the whole project with 20 000 lines of the same resources each.
struct TPriceProject {
    TSyntheticProject Project{50000};
    model::TStructNode* TradeA = nullptr;
    model::TStructNode* TradeB = nullptr;
    TPriceProject() {
        Project.File.FileRule->HasAutoCalc = true;
        fillSummary(model::SummaryOf(Project.Unit), kItems, 100);
        model::TStructRoot* root = Project.File.StructRoot();
        TradeA = root->AddStructNode(model::saPro);
        TradeB = root->AddStructNode(model::saPro);
        TradeA->View->Name = QStringLiteral("建筑");
        TradeB->View->Name = QStringLiteral("安装");
        fillSummary(model::SummaryOf(TradeA), kItems, 200);
        fillSummary(model::SummaryOf(TradeB), kItems, 300);
    }
};

TPriceProject& Project() {
    static std::unique_ptr<TPriceProject> p;
    if (!p)
        p = std::make_unique<TPriceProject>();
    return *p;
}

void BM_BatchSetPriceAll(benchmark::State& state) {
    TPriceProject& p = Project();
    model::TStructNode* unit = p.Project.Unit;
    model::TBasicList* list = model::SummaryOf(unit);
    documents::TProjectFile& file = p.Project.File;
    double tool = 0, walk = 0;
    int round = 0;
    for (auto _ : state) {
        // Another factor each round, so that every round changes every price.
        const double factor = 1.1 + 0.01 * (round++ % 10);
        const auto t0 = Clock::now();
        {
            documents::TAutoCalcGuard guard(&file);
            tools::editing::ApplyBatchBasicPrice(list, {}, true,
                                                 {QStringLiteral("市场价"), QStringLiteral("定额价"),
                                                  QStringLiteral("乘系数"), {}, rtl::FloatToStr(factor), {}});
        }
        unit->Calc();
        const auto t1 = Clock::now();
        // The bare walk: the same field of the same lines, one calculation.
        {
            documents::TAutoCalcGuard guard(&file);
            const model::TBasicList::TNodeIndexHold hold(list);
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (model::TBasicItem* I = list->GetItems(i); !model::FloatEquals(I->Amount, 0))
                    I->SetNewPrice(I->Price * (factor + 0.005));
        }
        unit->Calc();
        const auto t2 = Clock::now();
        tool += qv::bench::Seconds(t0, t1);
        walk += qv::bench::Seconds(t1, t2);
        state.SetIterationTime(qv::bench::Seconds(t0, t1));
    }
    state.counters["lines"] = list->GetItemCount();
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_BatchSetPriceAll)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_CopyPriceToOtherPro(benchmark::State& state) {
    TPriceProject& p = Project();
    documents::TProjectFile& file = p.Project.File;
    model::TBasicList* source = model::SummaryOf(p.TradeA);
    model::TBasicList* target = model::SummaryOf(p.TradeB);
    std::vector<tools::editing::TCopyPriceRow> rows =
        tools::editing::CopyPriceRows(p.TradeA, file.StructRoot());
    for (tools::editing::TCopyPriceRow& r : rows)
        r.Checked = r.Node != nullptr;
    double tool = 0, walk = 0;
    int round = 0;
    for (auto _ : state) {
        // New source prices each round, so that every target line takes a price.
        ++round;
        for (int i = 0; i < source->GetItemCount(); ++i)
            source->GetItems(i)->NewPrice = 200 + i % 50 + round;
        const auto t0 = Clock::now();
        tools::editing::ApplyCopyPriceToOtherPro(p.TradeA, rows, {});
        const auto t1 = Clock::now();
        // The bare walk: each target line of the same resource takes the source's price.
        for (int i = 0; i < source->GetItemCount(); ++i)
            source->GetItems(i)->NewPrice += 0.5;
        {
            documents::TAutoCalcGuard guard(&file);
            const model::TBasicList::TNodeIndexHold hold(target);
            for (int i = 0; i < target->GetItemCount(); ++i)
                target->GetItems(i)->SetNewPrice(source->GetItems(i)->NewPrice);
        }
        file.Calc();
        const auto t2 = Clock::now();
        tool += qv::bench::Seconds(t0, t1);
        walk += qv::bench::Seconds(t1, t2);
        state.SetIterationTime(qv::bench::Seconds(t0, t1));
    }
    state.counters["lines"] = source->GetItemCount() + target->GetItemCount();
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_CopyPriceToOtherPro)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_SetFloatRateAll(benchmark::State& state) {
    qv::bench::OffscreenApp();
    TPriceProject& p = Project();
    documents::TProjectFile& file = p.Project.File;
    model::TStructNode* unit = p.Project.Unit;
    model::TBasicList* list = model::SummaryOf(unit);
    // The grid as the page shows it: every row's 51 cells in an offscreen tree list.
    app::TBudgetTreeList grid;
    qv::bench::AddSummaryColumns(grid);
    app::TTreeListRows rows;
    grid.SetSource(&rows);
    const std::vector<model::TBasicItem*> items = project_window::BasicListRows(*list, {}, QString(), nullptr);
    rows.BeginUpdate();
    for (size_t i = 0; i < items.size(); ++i)
        rows.Add(0, project_window::FillBasicItemRow(*items[i], int(i) + 1), items[i]);
    rows.EndUpdate();
    double tool = 0, walk = 0;
    int round = 0;
    for (auto _ : state) {
        const double rate = 1 + round++ % 10;
        const auto t0 = Clock::now();
        project_window::ApplyFloatRate(file, items, rate, 0);
        // The page's refresh: each row's cells again, only the changed ones set.
        project_window::RefreshBasicItemRows(rows, items);
        const auto t1 = Clock::now();
        // The bare walk: the rate on the same lines, one calculation.
        {
            documents::TAutoCalcGuard guard(&file);
            const model::TBasicList::TNodeIndexHold hold(list);
            for (model::TBasicItem* I : items)
                I->SetFloatRate(rate + 0.5);
        }
        unit->Calc();
        const auto t2 = Clock::now();
        tool += qv::bench::Seconds(t0, t1);
        walk += qv::bench::Seconds(t1, t2);
        state.SetIterationTime(qv::bench::Seconds(t0, t1));
    }
    state.counters["rows"] = double(items.size());
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_SetFloatRateAll)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
