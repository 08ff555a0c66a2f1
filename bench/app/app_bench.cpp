// The application frame's walks over big projects, each against a bare walk in the same run:
// the file check's node group (the node kinds 1, 2, 3, 4, 7, 8, 12 and 14 selected) over a
// synthetic project of 200 000 resource lines against a walk that reads each node's kind and
// code (ratio_to_walk, goal under 3); "查找全部" of the find window filling its result grid
// with the 50 000 resource lines of a project against the document's search alone
// (ratio_to_search, goal under 2).

#include "bench_app.h"
#include "synthetic_project.h"

#include "app/check/file_checker.h"
#include "app/find/find_and_replace_dlg.h"
#include "app/find/find_hit_model.h"
#include "documents/records/check_list.h"
#include "documents/library/search_and_replace.h"
#include "model/core/search_custom_node_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_root.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

using namespace qv;
using qv::bench::Clock;
using qv::bench::TSyntheticProject;

namespace {

void BM_CheckNodeGroup(benchmark::State& state) {
    qv::bench::OffscreenApp();
    static std::unique_ptr<TSyntheticProject> p;
    if (!p)
        p = std::make_unique<TSyntheticProject>(200000);
    documents::TProjectFile& file = p->File;
    documents::TCheckList& list = *file.CheckList;
    list.ClearItems();
    for (int kind : {1, 2, 3, 4, 7, 8, 12, 14}) {
        auto item = std::make_unique<documents::TCheckItem>();
        item->CheckType = uint8_t(kind);
        item->Selected = true;
        item->Name = QStringLiteral("检查%1").arg(kind);
        list.AddItem(std::move(item));
    }
    double check = 0, walk = 0;
    qint64 nodes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app::TFileChecker checker(&file);
        checker.Run(false);
        const auto t1 = Clock::now();
        // The bare walk: every node of the tree, its kind and its code.
        qint64 seen = 0, bills = 0;
        for (model::TObjectNode* n = file.StructRoot()->GetTopitem2(); n; n = n->GetNofxNext2()) {
            ++seen;
            if (n->Attrib == model::saBill && !n->View->GetCode().isEmpty())
                ++bills;
        }
        benchmark::DoNotOptimize(bills);
        const auto t2 = Clock::now();
        nodes = seen;
        check += qv::bench::Seconds(t0, t1);
        walk += qv::bench::Seconds(t1, t2);
        state.SetIterationTime(qv::bench::Seconds(t0, t1));
    }
    state.counters["nodes"] = double(nodes);
    state.counters["ratio_to_walk"] = walk > 0 ? check / walk : 0;
}
BENCHMARK(BM_CheckNodeGroup)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_FindResultGrid(benchmark::State& state) {
    qv::bench::OffscreenApp();
    static std::unique_ptr<TSyntheticProject> p;
    if (!p)
        p = std::make_unique<TSyntheticProject>(50000);
    documents::TProjectFile& file = p->File;
    model::TStructRoot* root = file.StructRoot();
    const QString text = QStringLiteral("材料");  // every resource line's name holds it
    QWidget owner;  // stands for the document window the hits belong to
    app::TFindAndReplaceDlg dlg;
    dlg.ShowForNode(root, text, &owner);
    dlg.chkAll->setChecked(true);
    double grid = 0, search = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        dlg.actFind_AllExecute();
        const auto t1 = Clock::now();
        model::TSearchCustomNodeList* found =
            file.FindInTree(text, root, documents::TAttribSet::AllLines(), false, false);
        hits = found ? found->GetCount() : 0;
        const auto t2 = Clock::now();
        grid += qv::bench::Seconds(t0, t1);
        search += qv::bench::Seconds(t1, t2);
        state.SetIterationTime(qv::bench::Seconds(t0, t1));
    }
    state.counters["hits"] = hits;
    state.counters["rows"] = dlg.Hits()->Count();
    state.counters["ratio_to_search"] = search > 0 ? grid / search : 0;
    dlg.hide();
}
BENCHMARK(BM_FindResultGrid)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
