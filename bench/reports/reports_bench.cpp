// The report data sets of kinds 1 (bill rows, norms merged), 2 (resource lines of bills) and
// 6 (resource summary) over the 50 000-line synthetic project, against a bare walk of its
// nodes: the ratio says what a data set costs beyond visiting the lines.

#include "synthetic_project.h"

#include "documents/records/data_source_list.h"
#include "documents/records/report_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/dataset/client_data_set.h"
#include "reports/build_context.h"
#include "reports/builders/builders.h"
#include "reports/builders/check_mode.h"

#include <array>
#include <chrono>

#include <benchmark/benchmark.h>

using namespace qv;
using bench::TSyntheticProject;

namespace {

// Built on the first call and kept until the process ends. The benchmarks below all ask for it
// before their loops start, so the cost of generating the lines stays out of their timings, and
// later calls only return the reference.
TSyntheticProject& Project() {
    static std::unique_ptr<TSyntheticProject> project;
    if (!project) {
        project = std::make_unique<TSyntheticProject>(50000);
        // Sheets are coded by position, P1 for index 0. allPages() does not read these codes back
        // but forms them again from the index, so the two formats have to change together or the
        // data sources would name pages that do not exist.
        for (int i = 0; i < project->Unit->GetSheetCount(); ++i)
            project->Unit->GetSheetNodes(i)->Codeid = QStringLiteral("P%1").arg(i + 1);
    }
    return *project;
}

QString allPages() {
    QStringList codes;
    for (int i = 0; i < Project().Unit->GetSheetCount(); ++i)
        codes << QStringLiteral("P%1").arg(i + 1);
    // The codes are joined with a single backslash: three sheets give P1\P2\P3.
    return codes.join(u'\\');
}

// Visits children before adding the node's own amount, so a leaf returns just its amount and the
// root returns the sum over the whole tree. The recursion goes as deep as the tree does.
double BareWalk(model::TObjectNode* ANode) {
    double s = 0;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        s += BareWalk(ANode->Nodes(i));
    return s + ANode->View->Amount;
}

void BM_BareWalk(benchmark::State& state) {
    TSyntheticProject& p = Project();
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWalk(p.Unit));
    state.counters["lines"] = p.ResourceLines;
}

// Shared body of the three data set benchmarks. Kind 1 selects the bill builder and kind 2 the
// resource lines; any other value falls through to the summary builder, so a new kind needs its
// own branch here.
void build(benchmark::State& state, int AKind) {
    TSyntheticProject& p = Project();
    documents::TReportItem report;
    documents::TDataSourceItem& source = *report.DataSources()->GetItems(0);
    source.Used = true;
    source.Kind = AKind;
    source.Code = allPages();
    source.MergeRation = true;
    // Declared outside the loop, so each iteration builds into the same set that the one before it
    // filled.
    dataset::TClientDataSet set;
    int rows = 0;
    for (auto _ : state) {
        // The context only carries addresses: the set, source and report above must outlive it,
        // and a fresh one per iteration keeps no builder state from the last round.
        reports::TBuildContext c;
        c.Set = &set;
        c.Source = &source;
        c.Node = p.Unit;
        c.Report = &report;
        if (AKind == 1)
            reports::BuildBillDataSet(c);
        else if (AKind == 2)
            reports::BuildResourceLineDataSet(c, reports::OwnerBills);
        else
            reports::BuildResourceSummaryDataSet(c);
        // Overwritten each time, so the counter shows the row count of the last build and not a
        // total.
        rows = set.RecordCount();
    }
    state.counters["rows"] = rows;
}

void BM_BillRows(benchmark::State& state) { build(state, 1); }
void BM_ResourceLines(benchmark::State& state) { build(state, 2); }
void BM_ResourceSummary(benchmark::State& state) { build(state, 6); }

BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResourceLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResourceSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

// Kinds 1 to 4 as the report-check mode builds them (one walk) against the plain builders of
// the same kinds, both timed in each iteration: ratio_to_plain is the mode's cost (goal 1.2).
// Argument 1 adds an exclusion filter, which the mode applies after every node.
struct TFourSources {
    documents::TReportItem Report;
    // Index i holds kind i + 1, the same pairing as the report's data sources. CheckMode() and
    // Plain() both write into these sets.
    std::array<dataset::TClientDataSet, 4> Sets;
    explicit TFourSources(bool AFiltered) {
        const QString pages = allPages();
        // Checked type codes by kind, again at index kind - 1. Kinds 2 and 4 check the same three
        // because one builder serves both, with a different owner argument.
        const QStringList checked[4] = {{"6", "7", "8"}, {"10", "11", "12"}, {"7", "8"}, {"10", "11", "12"}};
        for (int i = 0; i < 4; ++i) {
            documents::TDataSourceItem& s = *Report.DataSources()->GetItems(i);
            s.Used = true;
            s.Kind = i + 1;
            s.Code = pages;
            s.IndStrChoices.Assign(model::TtheStringList(reports::DefaultTypeChoices(i + 1)));
            s.IndStrs.Assign(model::TtheStringList(checked[i]));
            // A filter that keeps every row still tests each one.
            s.HasFilter = AFiltered;
            // The text is set in both variants; HasFilter alone decides whether the filter counts.
            s.FilterText = QStringLiteral("类型=99");
            Sets[size_t(i)].Tag = i;
        }
    }
    // Returns a context by value whose pointers lead into this object, so the object must stay
    // alive and in place while a context is in use. Index i picks set and source together.
    reports::TBuildContext Context(int i) {
        reports::TBuildContext c;
        c.Set = &Sets[size_t(i)];
        c.Source = Report.DataSources()->GetItems(i);
        c.Node = Project().Unit;
        c.Report = &Report;
        return c;
    }
    // One separate builder call for each kind, each with its own pass. Kinds 2 and 4 differ only
    // in OwnerBills against OwnerRations.
    void Plain() {
        for (int i = 0; i < 4; ++i) {
            reports::TBuildContext c = Context(i);
            switch (i + 1) {
            case 1: reports::BuildBillDataSet(c); break;
            case 2: reports::BuildResourceLineDataSet(c, reports::OwnerBills); break;
            case 3: reports::BuildExpressionDataSet(c); break;
            default: reports::BuildResourceLineDataSet(c, reports::OwnerRations); break;
            }
        }
    }
    // Works in two phases: the fields of all four sets are defined first, then one call fills them
    // together. The fill receives the complete list, so each context must have its fields before
    // it starts.
    void CheckMode() {
        QList<reports::TBuildContext> all;
        for (int i = 0; i < 4; ++i) {
            reports::TBuildContext c = Context(i);
            reports::DefineCheckModeFields(c);
            all << c;
        }
        reports::FillCheckModeDataSets(all);
    }
    // Sums whatever the sets hold now, which is the result of the pass that ran last.
    int Rows() const {
        int n = 0;
        for (const auto& s : Sets)
            n += s.RecordCount();
        return n;
    }
};

void BM_CheckModeKinds1to4(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TFourSources four(state.range(0) != 0);
    double mode = 0, plain = 0;
    int modeRows = 0, plainRows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        four.CheckMode();
        const auto t1 = Clock::now();
        // Counted before Plain() refills the same sets, and between the clock readings so that
        // counting belongs to neither side.
        modeRows = four.Rows();
        const auto t2 = Clock::now();
        four.Plain();
        const auto t3 = Clock::now();
        plainRows = four.Rows();
        mode += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t3 - t2).count();
        // Only the check mode is reported as the benchmark's time; the plain builders show up
        // through the ratio. With 30 ms for the mode and 20 ms for the plain pass the ratio is
        // 1.5.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = modeRows;
    state.counters["plain_rows"] = plainRows;
    state.counters["ratio_to_plain"] = plain > 0 ? mode / plain : 0;
}

// Manual time is needed because the loop body also runs the plain builders, which would otherwise
// be counted in.
BENCHMARK(BM_CheckModeKinds1to4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
