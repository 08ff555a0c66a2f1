// The resource summary on a large project: 200 000 resource lines registered into the
// summaries of a three-level structure (whole project, units, trades), and one market
// price pushed from the whole project down to the 10 000 lines that use it. Both against a
// bare walk over the same lines, so the ratio shows what the summary adds per line.

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/core/hash_table.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv;
using namespace qv::model;

namespace {

constexpr int Units = 4;
constexpr int TradesPerUnit = 2;
constexpr int LinesPerTrade = 25000;  // 4 × 2 × 25 000 = 200 000 lines
constexpr int Resources = 2000;       // distinct resources per trade
constexpr int HotEvery = 20;          // every 20th line uses the one resource priced below

class TBenchDocument : public TModelDocument, public TStructDocumentSite {
public:
    TBenchDocument() { FileType = ftPro; }
    THashTable Identity;
    TStructNode* Root = nullptr;
    THashTable* IdentityHash() override { return &Identity; }
    TStructNode* StructRoot() override { return Root; }
};

struct TProject {
    TBenchDocument Doc;
    std::unique_ptr<TStructRoot> Root;
    std::vector<TStructNode*> Structs;  // root, units, trades
    std::vector<TBasicNode*> Lines;

    TProject() {
        RegisterStructureClasses();
        RegisterBasicListClass();
        Root = std::make_unique<TStructRoot>();
        Root->SetBaseFile(&Doc);
        Doc.Root = Root.get();
        Root->DeleteNode(0);
        Structs.push_back(Root.get());
        // Lines go in with registration off; each benchmark registers them itself.
        TFlagGuard off(Doc.ReentryGuard, true);
        for (int u = 0; u < Units; ++u) {
            TStructNode* unit = Root->AddStructNode(saUnit);
            unit->BuildingCount = 2;
            Structs.push_back(unit);
            for (int t = 0; t < TradesPerUnit; ++t) {
                TStructNode* trade = unit->AddStructNode(saPro);
                Structs.push_back(trade);
                for (int i = 0; i < LinesPerTrade; ++i) {
                    auto line = std::make_unique<TBasicNode>();
                    const bool hot = i % HotEvery == 0;
                    const int r = hot ? 0 : 1 + i % (Resources - 1);
                    line->Attrib = saCL;
                    line->View->Code = QStringLiteral("C%1").arg(r);
                    line->View->Name = QStringLiteral("材料%1").arg(r);
                    line->View->Units = QStringLiteral("t");
                    line->View->Amount = 1 + i % 7;
                    line->View->Price = 10 + r % 13;
                    line->View->DePrice = line->View->Price;
                    Lines.push_back(line.get());
                    trade->GetSheetNodes(0)->AddNode(std::move(line));
                }
            }
        }
    }
    void ClearSummaries() {
        for (TStructNode* s : Structs)
            SummaryOf(s)->ItemClear();
        for (TBasicNode* line : Lines)
            line->GLJGUID.clear();
    }
    void RegisterAll() {
        for (TBasicNode* line : Lines)
            line->AddToBasicList();
    }
};

TProject& Project() {
    static TProject project;
    return project;
}

double WalkLines(TProject& p) {
    double sum = 0;
    for (TBasicNode* line : p.Lines)
        sum += line->View->GetCollectAmount();
    return sum;
}

// Registration against the bare walk of BM_WalkLines, both timed in each iteration.
void BM_RegisterLines(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TProject& p = Project();
    double registering = 0, walk = 0;
    for (auto _ : state) {
        p.ClearSummaries();
        const auto t0 = Clock::now();
        p.RegisterAll();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(WalkLines(p));
        const auto t2 = Clock::now();
        registering += std::chrono::duration<double>(t1 - t0).count();
        walk += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(p.Lines.size()));
    state.counters["ratio_to_walk"] = walk > 0 ? registering / walk : 0;
}
BENCHMARK(BM_RegisterLines)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same lines visited and their collected consumption read: the floor of registration.
void BM_WalkLines(benchmark::State& state) {
    TProject& p = Project();
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkLines(p));
    state.SetItemsProcessed(state.iterations() * int64_t(p.Lines.size()));
}
BENCHMARK(BM_WalkLines)->Unit(benchmark::kMillisecond);

TBasicItem* HotLine(TProject& p) {
    TBasicList* whole = SummaryOf(p.Root.get());
    for (int i = 0; i < whole->GetItemCount(); ++i)
        if (whole->GetItems(i)->Code == QStringLiteral("C0") &&
            whole->GetItems(i)->Amount != 0)
            return whole->GetItems(i);
    return nullptr;
}

// One market price of the whole project pushed down to the units, the trades and the
// 10 000 resource lines that use it.
void BM_PushPrice(benchmark::State& state) {
    TProject& p = Project();
    p.ClearSummaries();
    p.RegisterAll();
    double price = 10;
    int64_t nodes = 0;
    for (auto _ : state) {
        TBasicItem* hot = HotLine(p);
        if (!hot) {
            state.SkipWithError("no summary line for the priced resource");
            break;
        }
        price = price == 10 ? 11 : 10;
        hot->SetNewPrice(price);
        nodes += int64_t(p.Lines.size()) / HotEvery;
    }
    state.SetItemsProcessed(nodes);
}
BENCHMARK(BM_PushPrice)->Unit(benchmark::kMillisecond);

// The same 10 000 lines found by a walk over every line and given the price by hand.
void BM_WalkAndSetPrice(benchmark::State& state) {
    TProject& p = Project();
    double price = 10;
    int64_t nodes = 0;
    for (auto _ : state) {
        price = price == 10 ? 11 : 10;
        for (TObjectNode* s : p.Structs)
            for (int i = 0; i < static_cast<TStructNode*>(s)->GetSheetCount(); ++i) {
                TObjectNode* page = static_cast<TStructNode*>(s)->GetSheetNodes(i);
                for (int j = 0; j < page->NodeCount(); ++j)
                    if (page->Nodes(j)->View->Code == QStringLiteral("C0")) {
                        page->Nodes(j)->View->Price = price;
                        ++nodes;
                    }
            }
    }
    state.SetItemsProcessed(nodes);
}
BENCHMARK(BM_WalkAndSetPrice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
