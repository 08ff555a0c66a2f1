// The bill grid over synthetic projects: filling the grid model from a page (a reset, then
// every shown cell asked once), refreshing it after the events of a whole calculation, and a
// page shown with its expansion in the offscreen grid. Each is timed against a bare walk of
// the same nodes in the same run (ratio_to_walk); the shown page at 5 000 and 50 000 lines
// says whether opening a page costs the rows on screen or the rows of the page.

#include "synthetic_project.h"

#include "app/grid/budget_tree_list.h"
#include "model/structure/budget_column.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/bills/column_sets.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv;
using qv::bench::TSyntheticProject;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Visits every node of the pages as a fill would, touching one value per node.
double BareWalk(model::TObjectNode* n) {
    double s = 0;
    for (int i = 0; i < n->NodeCount(); ++i)
        s += BareWalk(n->Nodes(i));
    return s + n->View->Amount;
}

TSyntheticProject& Project(int ALines) {
    static std::unique_ptr<TSyntheticProject> project;
    if (!project || project->ResourceLines != ALines)
        project = std::make_unique<TSyntheticProject>(ALines);
    return *project;
}

// The value shownSlots the default bill set shows.
std::vector<int> ShownSlots() {
    model::TBudgetColumn set;
    project_window::UpgradeBillColumnSet(set);
    std::vector<int> shownSlots;
    for (int p = 0; p < set.GetColumnCount(); ++p)
        if (set.GetColumns(p)->fVisible)
            shownSlots.push_back(p);
    return shownSlots;
}

size_t AskEveryCell(const project_window::TBudgetNodeSource& s, app::TTreeListRow parent,
                    const std::vector<int>& shownSlots) {
    size_t chars = 0;
    const int n = s.RowCount(parent);
    for (int i = 0; i < n; ++i) {
        const app::TTreeListRow row = s.Row(parent, i);
        for (int slot : shownSlots)
            chars += size_t(s.Text(row, slot).size());
        chars += AskEveryCell(s, row, shownSlots);
    }
    return chars;
}

void BM_FillGridModel(benchmark::State& state) {
    TSyntheticProject& p = Project(int(state.range(0)));
    const std::vector<int> shownSlots = ShownSlots();
    project_window::TBudgetNodeSource source;
    double fill = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        size_t chars = 0;
        for (int i = 0; i < p.Unit->GetSheetCount(); ++i) {
            source.SetSheet(p.Unit->GetSheetNodes(i));
            chars += AskEveryCell(source, 0, shownSlots);
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(BareWalk(p.Unit));
        const auto t2 = Clock::now();
        fill += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["lines"] = p.ResourceLines;
    state.counters["nodes"] = p.Nodes;
    state.counters["ratio_to_walk"] = walk > 0 ? fill / walk : 0;
}
BENCHMARK(BM_FillGridModel)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the window does with a whole calculation's events: every calculated node is marked,
// one notice goes out when control returns.
class TCountingListener : public app::ITreeListSourceListener {
public:
    void SourceBeginReset() override {}
    void SourceEndReset() override {}
    void SourceBeginInsert(app::TTreeListRow, int, int) override {}
    void SourceEndInsert() override {}
    void SourceBeginRemove(app::TTreeListRow, int, int) override {}
    void SourceEndRemove() override {}
    void SourceChanged(app::TTreeListRow, int) override { ++Notices; }
    void SourceChangedAll() override { ++Notices; }
    int Notices = 0;
};

void MarkAll(project_window::TBudgetNodeSource& s, model::TObjectNode* n) {
    for (int i = 0; i < n->NodeCount(); ++i) {
        s.MarkChanged(n->Nodes(i));
        MarkAll(s, n->Nodes(i));
    }
}

void BM_RefreshAfterCalculation(benchmark::State& state) {
    TSyntheticProject& p = Project(int(state.range(0)));
    project_window::TBudgetNodeSource source;
    TCountingListener listener;
    source.SetListener(&listener);
    source.SetSheet(p.Unit->GetSheetNodes(0));
    double refresh = 0, walk = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        MarkAll(source, p.Unit);
        source.Flush();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BareWalk(p.Unit));
        const auto t2 = Clock::now();
        refresh += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["lines"] = p.ResourceLines;
    state.counters["notices_per_refresh"] = double(listener.Notices) / double(state.iterations());
    state.counters["ratio_to_walk"] = walk > 0 ? refresh / walk : 0;
}
BENCHMARK(BM_RefreshAfterCalculation)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

QApplication& App() {
    static int argc = 1;
    static char name[] = "qv_project_window_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A page shown: columns built, the rows reset, expansion restored in one pass, one paint.
void BM_ShowPage(benchmark::State& state) {
    App();
    // One page of that many lines: every bill of the unit on its first page.
    static std::unique_ptr<TSyntheticProject> onePage;
    if (!onePage || onePage->ResourceLines != int(state.range(0)))
        onePage = std::make_unique<TSyntheticProject>(int(state.range(0)), 2, 5, 1 << 30);
    TSyntheticProject& p = *onePage;
    model::TSheetNode* page = p.Unit->GetSheetNodes(0);
    model::TBudgetColumn set;
    project_window::UpgradeBillColumnSet(set);
    const project_window::TBandPlan plan = project_window::BuildBandedColumns(set, {}, false);
    app::TBudgetTreeList grid;
    grid.resize(1400, 800);
    grid.setUniformRowHeights(true);
    for (const project_window::TColumnDescriptor& d : plan.Columns) {
        app::TBudgetTreeListColumn* c = grid.AddColumn(app::TColumnKind::Text, d.Caption);
        c->AbsoluteIndex = c->DataIndexOverride = d.Position;
        c->SetVisible(d.Visible);
    }
    project_window::TBudgetNodeSource source;
    grid.SetSource(&source);
    grid.show();
    double show = 0, walk = 0, expandTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        source.SetSheet(nullptr);
        source.SetSheet(page);
        const auto te = Clock::now();
        for (int i = 0; i < page->NodeCount(); ++i)
            if (page->Nodes(i)->Expanded)
                grid.ExpandNode(project_window::TBudgetNodeSource::RowOf(page->Nodes(i)), true);
        const auto tp = Clock::now();
        expandTime += seconds(te, tp);
        grid.viewport()->repaint();
        QApplication::processEvents();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BareWalk(page));
        const auto t2 = Clock::now();
        show += seconds(t0, t1);
        walk += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["lines"] = p.ResourceLines;
    state.counters["top_rows"] = page->NodeCount();
    state.counters["expand_share"] = show > 0 ? expandTime / show : 0;
    state.counters["ratio_to_walk"] = walk > 0 ? show / walk : 0;
}
BENCHMARK(BM_ShowPage)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
