// The editing tools over large projects, each timed against a bare walk in the same run
// (ratio_to_walk): block coefficients over 50 000 lines against a walk that sets the same
// expressions directly, and the structure editor's fill, 50 moves and OK on 200 units against
// one pre-order walk of the structure.

#include "synthetic_project.h"

#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"
#include "documents/records/file_rule.h"
#include "model/nodes/node_services.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tools/editing/bills/block_exchange.h"
#include "tools/editing/structure/pro_struct_edit.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv;
using qv::bench::TSyntheticProject;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Every norm item's expression back to its first text, so each round starts alike.
void ResetExpressions(model::TStructNode* unit, const QString& text) {
    for (int p = 0; p < unit->GetSheetCount(); ++p)
        for (model::TObjectNode* n = model::GetNofxNextWithin(unit->GetSheetNodes(p), unit->GetSheetNodes(p)); n;
             n = model::GetNofxNextWithin(n, unit->GetSheetNodes(p)))
            if (n->Attrib == model::saRation)
                n->View->AmountExpression = text;
}

void BM_BlockCoefficients(benchmark::State& state) {
    static TSyntheticProject p(int(state.range(0)));
    p.File.FileRule->HasAutoCalc = false;
    tools::editing::TBlockExchangeOptions o;
    o.Mode = tools::editing::TBlockMode::Amount;
    o.Scope = tools::editing::TBlockScope::StructNode;
    o.Amount = QStringLiteral("1.5");
    double tool = 0, walk = 0;
    for (auto _ : state) {
        ResetExpressions(p.Unit, QStringLiteral("2"));
        const auto a = Clock::now();
        tools::editing::ApplyBlockExchange({}, nullptr, p.Unit, o);
        const auto b = Clock::now();
        ResetExpressions(p.Unit, QStringLiteral("2"));
        const auto c = Clock::now();
        for (int s = 0; s < p.Unit->GetSheetCount(); ++s) {
            model::TObjectNode* page = p.Unit->GetSheetNodes(s);
            for (model::TObjectNode* n = model::GetNofxNextWithin(page, page); n; n = model::GetNofxNextWithin(n, page))
                if (n->Attrib == model::saRation)
                    n->View->SetAmountExpression(QStringLiteral("(2)*1.5"));
        }
        const auto d = Clock::now();
        tool += seconds(a, b);
        walk += seconds(c, d);
        state.SetIterationTime(seconds(a, b));
    }
    state.counters["lines"] = p.ResourceLines;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_BlockCoefficients)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A project of 200 units with 5 trades each.
struct TLargeStructure : bench::TDocumentClassesRegistered {
    TLargeStructure() {
        model::TStructRoot* root = File.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        for (int u = 0; u < 200; ++u) {
            model::TStructNode* unit = root->AddStructNode(model::saUnit);
            unit->View->Name = QStringLiteral("单位%1").arg(u);
            for (int t = 0; t < 5; ++t)
                unit->AddStructNode(model::saPro)->View->Name = QStringLiteral("专业%1-%2").arg(u).arg(t);
        }
        File.FileCalcOption->ProInRoot = true;
    }
    documents::TProjectFile File;
};

void BM_StructureEditor(benchmark::State& state) {
    App();
    static TLargeStructure s;
    double tool = 0, walk = 0;
    // The moves go down and back up, so every round sees the same tree.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = static_cast<tools::editing::TProStructEditDlg*>(d);
        auto* unit = static_cast<model::TStructNode*>(dlg->Edit().Root()->Nodes(100));
        dlg->FocusNode(static_cast<model::TStructNode*>(unit->GetStructNodes(0)));
        for (int i = 0; i < 25; ++i)
            dlg->actMoveDown->trigger();
        for (int i = 0; i < 25; ++i)
            dlg->actMoveUp->trigger();
        dlg->accept();
        return d->result();
    });
    for (auto _ : state) {
        const auto a = Clock::now();
        tools::editing::ShowProStructEditDlg(&s.File, false);
        const auto b = Clock::now();
        double sum = 0;
        for (model::TObjectNode* n = s.File.StructRoot(); n; n = n->GetStructNext2())
            sum += n->View->GetName().size();
        benchmark::DoNotOptimize(sum);
        const auto c = Clock::now();
        tool += seconds(a, b);
        walk += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
    }
    app::SetDialogAnswerer({});
    state.counters["units"] = 200;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_StructureEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
