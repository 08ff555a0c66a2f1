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

#include <benchmark/benchmark.h>

using namespace qv;
using bench::TSyntheticProject;

namespace {

TSyntheticProject& Project() {
    static std::unique_ptr<TSyntheticProject> project;
    if (!project) {
        project = std::make_unique<TSyntheticProject>(50000);
        for (int i = 0; i < project->Unit->GetSheetCount(); ++i)
            project->Unit->GetSheetNodes(i)->Codeid = QStringLiteral("P%1").arg(i + 1);
    }
    return *project;
}

QString allPages() {
    QStringList codes;
    for (int i = 0; i < Project().Unit->GetSheetCount(); ++i)
        codes << QStringLiteral("P%1").arg(i + 1);
    return codes.join(u'\\');
}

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

void build(benchmark::State& state, int AKind) {
    TSyntheticProject& p = Project();
    documents::TReportItem report;
    documents::TDataSourceItem& source = *report.DataSources()->GetItems(0);
    source.Used = true;
    source.Kind = AKind;
    source.Code = allPages();
    source.MergeRation = true;
    dataset::TClientDataSet set;
    int rows = 0;
    for (auto _ : state) {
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

}  // namespace

BENCHMARK_MAIN();
