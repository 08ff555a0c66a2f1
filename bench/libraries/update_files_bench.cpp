// "更新定额库..." pushing 200 changed resource items into a synthetic ration library of 20 000
// rations with ten composition lines each, against loading, walking and saving the same file
// bare in the same iteration. The lines are matched against an index of the changed items,
// so the push should stay within a small factor (goal 1.5) of the bare pass.

#include "documents/files/base_file.h"
#include "documents/files/ration_file.h"
#include "libraries/tools/update_files.h"
#include "model/content/obj_data.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;
using model::TObjectNode;

// Twice kChanged must stay below this, because the changed items take the even numbers 0 to 398
// and each has to exist in the pool.
constexpr int kPool = 500;  // resources the compositions draw from
constexpr int kChanged = 200;

// The result depends on k alone, so a library line and a changed item built from the same k agree
// in code, name, unit, specification and price. For k = 8 that gives saJX, R8, 规格1 and a price of
// 8.
std::unique_ptr<model::TBasicNode> Resource(int k) {
    auto n = std::make_unique<model::TBasicNode>();
    n->Attrib = k % 3 == 0 ? model::saRG : k % 3 == 1 ? model::saCL : model::saJX;
    model::TObjData& d = *n->OwnData();
    d.Code = QStringLiteral("R%1").arg(k);
    d.Name = QStringLiteral("工料机%1").arg(k);
    d.Units = QStringLiteral("t");
    d.Specname = QStringLiteral("规格%1").arg(k % 7);
    d.Price = double(k);
    return n;
}

struct TFixture {
    QTemporaryDir dir;
    QString path;
    // Owns the nodes that the raw pointers in changed refer to, so both vectors have to live and
    // change together.
    std::vector<std::unique_ptr<model::TBasicNode>> owned;
    std::vector<TObjectNode*> changed;
    explicit TFixture(int ARations) {
        documents::RegisterDocumentClasses();
        documents::TRationFile library;
        model::TStructRoot* root = library.StructRoot();
        for (int c = 0; c < 20; ++c) {
            auto page = std::make_unique<model::TSheetNode>();
            page->SetTitle(QStringLiteral("第%1章").arg(c + 1));
            model::TSheetNode* sheet = page.get();
            root->AddNode(std::move(page));
            // Stepping by 20 from c puts each ration in exactly one chapter: chapter 3 (c = 2)
            // gets rations 2, 22, 42 and so on, 1000 of the 20 000.
            for (int r = c; r < ARations; r += 20) {
                auto ration = std::make_unique<model::TRationNode>();
                ration->OwnData()->Code = QStringLiteral("%1-%2").arg(c + 1).arg(r);
                ration->OwnData()->Name = QStringLiteral("定额%1").arg(r);
                ration->OwnData()->Units = QStringLiteral("m3");
                for (int i = 0; i < 10; ++i) {
                    // Offsets reach only 117, below kPool, so the ten resources of a ration
                    // differ. Ration 3 uses 21, 34, up to 138. Over 20 000 rations the pool is
                    // drawn evenly, so 200 of 500 resources means 80 000 of the 200 000 lines use
                    // a changed one.
                    std::unique_ptr<model::TBasicNode> line = Resource((r * 7 + i * 13) % kPool);
                    line->OwnData()->Amount = 0.5 + i;
                    ration->AddfxNode(std::move(line));
                }
                sheet->AddNode(std::move(ration));
            }
        }
        path = dir.filePath(QStringLiteral("bench.deks"));
        if (!library.Savetofile(path))
            throw std::runtime_error("the synthetic library was not saved");
        // The changed items: every other pool resource, a new market price each.
        for (int k = 0; k < 2 * kChanged; k += 2) {
            owned.push_back(Resource(k));
            owned.back()->OwnData()->BudgetPrice = k + 0.5;
            changed.push_back(owned.back().get());
        }
    }
};

TFixture& Fixture() {
    // Built on the first call, which the benchmark makes before its loop, so creating the library
    // is not timed. The temporary directory lasts until the program exits.
    static TFixture fixture(20000);
    return fixture;
}

void BM_UpdateRationFile(benchmark::State& state) {
    TFixture& f = Fixture();
    double push = 0, bare = 0;
    int updated = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            // The block destroys this library before t1 is taken, so its teardown counts as part
            // of the bare pass and is over before UpdateFile opens the same path.
            documents::TRationFile library;
            library.Loadfromfile(f.path);
            model::TStructRoot* root = library.StructRoot();
            root->LoadAllSheetsByLazy();
            int nodes = 0;
            for (TObjectNode* n = root->GetTopitem2(); n; n = n->GetNext2())
                ++nodes;
            benchmark::DoNotOptimize(nodes);
            // Writes back to the shared path. The file is not restored between iterations, so each
            // one starts from what the previous push left there.
            library.Savetofile(f.path);
        }
        const auto t1 = Clock::now();
        const libraries::TUpdateFileResult result = libraries::UpdateFile(
            f.path, f.changed, libraries::TUpdateMatchRules{}, libraries::TUpdateFilesMode::Replace, false, nullptr,
            {}, {});
        // The comparison adds 0 or 1, so with two iterations a counter of 2 means both runs
        // reported Updated.
        updated += result == libraries::TUpdateFileResult::Updated;
        const auto t2 = Clock::now();
        bare += std::chrono::duration<double>(t1 - t0).count();
        push += std::chrono::duration<double>(t2 - t1).count();
        // Only the push is reported as the benchmark's time; the bare pass shows up in
        // ratio_to_bare alone.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["changed_items"] = kChanged;
    state.counters["updated_runs"] = updated;
    state.counters["ratio_to_bare"] = bare > 0 ? push / bare : 0;
}
BENCHMARK(BM_UpdateRationFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
