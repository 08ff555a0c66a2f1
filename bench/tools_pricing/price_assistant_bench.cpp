// The price assistant's two big exchanges over a 200 000-line project whose summary holds
// 20 000 resources: the prices of "InputAllResRate" for every resource (ApplyZuvkPrices), timed
// against a bare walk that sets the same prices under the same held calculation and
// recalculates once as well; and the full-list offer (Action 7) of the 20 000 lines, timed
// against writing the same material records alone. Both report ratio_to_walk.

#include "synthetic_project.h"

#include "documents/files/version.h"
#include "documents/files/auto_calc_guard.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/text/json_writer.h"
#include "tools/pricing/assistant/zuvk_dispatch.h"
#include "tools/pricing/assistant/zuvk_link.h"

#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace qv;
using qv::bench::TSyntheticProject;

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kItems = 20000;
constexpr int kLines = 200000;

// Presents a summary list as a grid in which row number and list index are the same. It does not
// own the list and reads the count anew on each call, so it follows items added later. No row is
// ever reported as selected.
class TListGrid : public tools::pricing::IZuvkGrid {
public:
    explicit TListGrid(model::TBasicList* AList) : List(AList) {}
    int RowCount() const override { return List->GetItemCount(); }
    model::TBasicItem* RowItem(int ARow) const override { return List->GetItems(ARow); }
    std::vector<int> SelectedRows() const override { return {}; }
    model::TBasicList* List;
};

struct TAssistantProject {
    // Declared before List, which points into this project's summary; the order also means the
    // project is complete when the constructor body looks the summary up.
    TSyntheticProject Project{kLines};
    model::TBasicList* List = nullptr;
    TAssistantProject() {
        List = model::SummaryOf(Project.Unit);
        // Tops the summary up to kItems and adds nothing if it is already that long. New items
        // start with all three prices at 100.
        for (int i = List->GetItemCount(); i < kItems; ++i) {
            model::TBasicItem* item = List->Add();
            item->Attrib = 11;
            item->Amount = 1;
            item->Price = item->NewPrice = item->RealPrice = 100;
        }
        // Runs over the generated items as well as the added ones, so every item has a distinct
        // code and name such as M0 and M1.
        for (int i = 0; i < List->GetItemCount(); ++i) {
            model::TBasicItem* item = List->GetItems(i);
            item->Code = QStringLiteral("M%1").arg(i);
            item->Name = QStringLiteral("材料%1").arg(i);
            item->Units = QStringLiteral("t");
        }
        // The project may have no version record, hence the test; where there is one it is put
        // into the edit state before any prices are applied.
        if (Project.File.Version)
            Project.File.Version->StatusMod = documents::fstEdit;
    }
};

// Shared by both benchmarks and built on first use. Price changes made by BM_ApplyZuvkPrices
// therefore stay in the items that BM_FullListOffer writes out.
TAssistantProject& Project() {
    static std::unique_ptr<TAssistantProject> p;
    if (!p)
        p = std::make_unique<TAssistantProject>();
    return *p;
}

void BM_ApplyZuvkPrices(benchmark::State& state) {
    TAssistantProject& p = Project();
    TListGrid grid(p.List);
    tools::pricing::TZuvkCopies copies;
    tools::pricing::TZuvkSite site;
    // The site stores addresses of the locals above, which must outlive every call that receives
    // it.
    site.Project = &p.Project.File;
    site.Grid = &grid;
    site.Copies = &copies;
    double tool = 0, walk = 0, step = 0;
    for (auto _ : state) {
        step += 1;
        QJsonArray materials;
        for (int i = 0; i < grid.RowCount(); ++i)
            materials.append(QJsonObject{{"MaterialID", i}, {"Price", 150 + step + i % 7}, {"Brand", "品牌"},
                                         {"PriceSource", "信息价"}, {"Company", "公司"}});
        const QJsonObject message{{"Identifier", "InputAllResRate"}, {"Materials", materials}};
        const auto t0 = Clock::now();
        tools::pricing::ApplyZuvkPrices(message, site);
        const auto t1 = Clock::now();
        {
            // The guard lives only inside these braces. It has to be gone before the explicit
            // Calc() below, so that the setters run with calculation held and the one
            // recalculation follows afterwards.
            const documents::TAutoCalcGuard guard(&p.Project.File);
            for (int i = 0; i < grid.RowCount(); ++i) {
                model::TBasicItem* item = grid.RowItem(i);
                item->SetPriceSource(QStringLiteral("信息价"));
                item->SetBrand(QStringLiteral("品牌"));
                item->SetSupplier(QStringLiteral("公司"));
                // One above the current value, so each round gives every item a new price and not
                // the one it already has.
                item->SetNewPrice(item->NewPrice + 1);
            }
        }
        // Inside the walk's time, because the tool's time includes its recalculation too.
        p.Project.File.Calc();
        const auto t2 = Clock::now();
        tool += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["items"] = double(grid.RowCount());
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_ApplyZuvkPrices)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_FullListOffer(benchmark::State& state) {
    TAssistantProject& p = Project();
    TListGrid grid(p.List);
    // Lists every row in order, since the full offer names its rows explicitly and the grid
    // reports no selection.
    std::vector<int> rows(size_t(grid.RowCount()));
    for (int i = 0; i < grid.RowCount(); ++i)
        rows[size_t(i)] = i;
    double tool = 0, walk = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QByteArray text = tools::pricing::ZuvkResourceText(QStringLiteral("工程"), grid, rows,
                                                                 QStringLiteral("浙江"), 7, 0);
        const auto t1 = Clock::now();
        // A new writer each round; the object and array opened here are closed in reverse order
        // before the bytes are taken. Only the Materials array is written, so the ratio shows what
        // the tool adds around the same records.
        text::TJsonWriter w;
        w.BeginObject();
        w.BeginArray(u"Materials");
        for (int i = 0; i < grid.RowCount(); ++i)
            tools::pricing::FillZuvkMaterial(w, *grid.RowItem(i), i, 0);
        w.EndArray();
        w.EndObject();
        const QByteArray records = w.Bytes();
        const auto t2 = Clock::now();
        // Uses the size of both texts, and the value is passed to DoNotOptimize after the loop, so
        // neither result counts as unused.
        bytes = text.size() + records.size();
        tool += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["items"] = double(grid.RowCount());
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_FullListOffer)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
