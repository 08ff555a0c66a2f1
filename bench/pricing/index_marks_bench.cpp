// "更新指标项或大材号"'s material step: 20 000 resource items of the whole project's summary
// matched by code against a resource library file of 100 000 entries on 100 pages, each item's
// entry on another page of the library. Timed against a bare loop in the same run that writes
// the same big-material codes and coefficients into the same items, the settings copied to the
// other units as the step copies them (ratio_to_walk).

#include "synthetic_project.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/library/library_database.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tools/pricing/index/index_marks_update.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace qv;
using qv::bench::TSyntheticProject;

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kItems = 20000;
constexpr int kEntries = 100000;
constexpr int kPerPage = 1000;

QString entryCode(int i) { return QStringLiteral("C%1").arg(i); }
// Item i matches an entry of the library's back part, a different page every few items.
int entryOfItem(int i) { return kEntries - 1 - (i * 4) % kEntries; }

struct TMarkBench {
    qv::test::TLibraryClasses Classes;
    TSyntheticProject Project{2000};
    QTemporaryDir Dir;
    documents::TBudgetDataBase DataBase;
    std::vector<model::TBasicItem*> Items;
    bool Ready = false;

    TMarkBench() {
        {
            qv::test::TLibraryBuilder lib(model::ftBasic);
            model::TSheetNode* page = nullptr;
            for (int e = 0; e < kEntries; ++e) {
                if (e % kPerPage == 0)
                    page = lib.AddPage(lib.Root(), QStringLiteral("材料%1").arg(e / kPerPage));
                auto* n = dynamic_cast<model::TBasicNode*>(
                    lib.AddLine(page, model::saCL, entryCode(e), QStringLiteral("材料%1").arg(e), QStringLiteral("t"), 10));
                if (!n)
                    return;
                n->dcCode = model::TNodeText(QStringLiteral("DC%1").arg(e % 50));
                n->dcxs = 1 + e % 3;
            }
            if (!lib.Save(Dir.filePath(QStringLiteral("材料.clk"))))
                return;
        }
        DataBase.SetDataBaseDir(Dir.path());
        auto item = std::make_unique<documents::TDataBaseItem>(&DataBase);
        item->Style = documents::TDataBaseitemType(4);
        item->Name = QStringLiteral("材料.clk");
        item->SetLocalFileName(QStringLiteral("材料.clk"));
        if (!DataBase.AddItem(std::move(item))->LoadDataIndex())
            return;
        model::TBasicList* list = model::SummaryOf(Project.File.StructRoot());
        if (!list)
            return;
        while (list->GetItemCount() < kItems) {
            model::TBasicItem* added = list->Add();
            added->Attrib = model::saCL;
            added->Amount = 1;
        }
        for (int i = 0; i < kItems; ++i) {
            model::TBasicItem* it = list->GetItems(i);
            it->Code = entryCode(entryOfItem(i));
            it->Name = QStringLiteral("材料%1").arg(entryOfItem(i));
            it->Units = QStringLiteral("t");
            Items.push_back(it);
        }
        Ready = true;
    }
};

void BM_UpdateBulkMaterialCodes(benchmark::State& state) {
    static TMarkBench b;
    if (!b.Ready) {
        state.SkipWithError("the synthetic library could not be made");
        return;
    }
    tools::pricing::TIndexMarkOptions o;
    o.Bills = o.Rations = false;
    model::TBasicList* list = model::SummaryOf(b.Project.File.StructRoot());
    double tool = 0, walk = 0;
    int matched = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        matched = tools::pricing::TIndexMarkUpdater(b.Project.File, &b.DataBase, o).Run().Resources;
        const auto t1 = Clock::now();
        {
            const documents::TAutoCalcGuard guard(&b.Project.File);
            for (int i = 0; i < kItems; ++i) {
                model::TBasicItem* item = b.Items[size_t(i)];
                const int e = entryOfItem(i);
                item->dcCode = QStringLiteral("DC%1").arg(e % 50);
                item->dcxs = 1 + e % 3;
                list->UpdateCheckValue(item);
            }
        }
        const auto t2 = Clock::now();
        tool += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    // Every item found its entry: a step that matched less did less work than it claims.
    if (matched != kItems)
        state.SkipWithError("not every item was matched");
    state.counters["items"] = kItems;
    state.counters["entries"] = kEntries;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_UpdateBulkMaterialCodes)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
