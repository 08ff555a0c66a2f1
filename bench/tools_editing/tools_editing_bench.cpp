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
#include "tools/editing/bills/reorder_serial_number.h"
#include "tools/editing/sort_merge/order_unite.h"
#include "tools/editing/pricing/group_bill_price.h"
#include "tools/editing/pricing/group_unit_bill_price.h"
#include "tools/editing/pricing/pricing_walk.h"
#include "tools/editing/structure/pro_struct_edit.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <QHash>
#include <algorithm>
#include <chrono>

using namespace qv;
using qv::bench::TSyntheticProject;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// QApplication keeps references to argc and argv, so all three are static and outlive the call.
// The platform variable is set before the constructor, which reads it, so no display is needed.
// The object is created once and deliberately left undeleted by this code.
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
    // The page is both the starting point and the bound: the first step goes to the node after the
    // page, and null ends the walk when the page is exhausted. The text goes straight into the
    // field, not through SetAmountExpression().
    for (int p = 0; p < unit->GetSheetCount(); ++p)
        for (model::TObjectNode* n = model::GetNofxNextWithin(unit->GetSheetNodes(p), unit->GetSheetNodes(p)); n;
             n = model::GetNofxNextWithin(n, unit->GetSheetNodes(p)))
            if (n->Attrib == model::saRation)
                n->View->AmountExpression = text;
}

void BM_BlockCoefficients(benchmark::State& state) {
    // Static because the library may call the function several times while it settles the
    // iteration count. The size is taken from the first call only, so a second Arg with another
    // value would still get the first project.
    static TSyntheticProject p(int(state.range(0)));
    p.File.FileRule->HasAutoCalc = false;
    tools::editing::TBlockExchangeOptions o;
    o.Mode = tools::editing::TBlockMode::Amount;
    o.Scope = tools::editing::TBlockScope::StructNode;
    o.Amount = QStringLiteral("1.5");
    double tool = 0, walk = 0;
    for (auto _ : state) {
        // The tool multiplies the text it finds, so without this reset a later round would work on
        // an expression that already carries the coefficient. The reset lies before the clock
        // reading and is not timed.
        ResetExpressions(p.Unit, QStringLiteral("2"));
        const auto a = Clock::now();
        tools::editing::ApplyBlockExchange({}, nullptr, p.Unit, o);
        const auto b = Clock::now();
        // A second reset gives the walk the same starting text as the tool.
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
    // The base class and the File member are constructed before this body runs, in that order. The
    // nodes a new file starts with are then removed, so the tree ends up as exactly 200 units and
    // 1 000 trades below the root; the units counter further down relies on that number.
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
    // The application object has to exist before any dialog is created, so this call comes first.
    App();
    static TLargeStructure s;
    double tool = 0, walk = 0;
    // The moves go down and back up, so every round sees the same tree.
    app::SetDialogAnswerer([](QDialog* d) {
        // The cast is unchecked: it holds only while the structure editor is the one dialog opened
        // with this answerer in place.
        auto* dlg = static_cast<tools::editing::TProStructEditDlg*>(d);
        // Picks the 101st of 200 units and focuses its first trade, so there are units on either
        // side for 25 steps down and 25 back up.
        auto* unit = static_cast<model::TStructNode*>(dlg->Edit().Root()->Nodes(100));
        dlg->FocusNode(static_cast<model::TStructNode*>(unit->GetStructNodes(0)));
        for (int i = 0; i < 25; ++i)
            dlg->actMoveDown->trigger();
        for (int i = 0; i < 25; ++i)
            dlg->actMoveUp->trigger();
        // Accepting is part of the measured work, so the time covers filling the dialog, the 50
        // moves and the OK.
        dlg->accept();
        return d->result();
    });
    for (auto _ : state) {
        const auto a = Clock::now();
        tools::editing::ShowProStructEditDlg(&s.File, false);
        const auto b = Clock::now();
        double sum = 0;
        // The walk starts at the root and follows the pre-order successor to the end. Summing the
        // name lengths gives it a result that the compiler cannot drop.
        for (model::TObjectNode* n = s.File.StructRoot(); n; n = n->GetStructNext2())
            sum += n->View->GetName().size();
        benchmark::DoNotOptimize(sum);
        const auto c = Clock::now();
        tool += seconds(a, b);
        walk += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
    }
    // The answerer is set globally, so it is cleared here; a different dialog opened by a later
    // benchmark would otherwise hit the cast above.
    app::SetDialogAnswerer({});
    state.counters["units"] = 200;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_StructureEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// "清单匹配组价": the whole-project fill over 50 000 lines against a bare walk of the same rows
// (goal: at most 3 times the walk).
void BM_GroupBillFill(benchmark::State& state) {
    static TSyntheticProject p(int(state.range(0)));
    model::TObjectNode* source = nullptr;
    // Starts at the first page and stops at the first bill, which becomes the source whose matches
    // are listed.
    for (model::TObjectNode* n = p.Unit->GetSheetNodes(0); n && !source; n = n->GetNofxNext2())
        if (n->Attrib == model::saBill)
            source = n;
    double tool = 0, walk = 0;
    size_t listed = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        // Only the size is kept; it is the same call each round, and the counter shows the last
        // result.
        listed = tools::editing::FillGroupBillRows(&p.File, source, {}).size();
        const auto b = Clock::now();
        size_t rows = 0;
        for (model::TStructNode* s : tools::editing::StructNodesInOrder(&p.File))
            tools::editing::WalkStructRows(s, [&](model::TObjectNode* n) { rows += n->Attrib == model::saBill; });
        benchmark::DoNotOptimize(rows);
        const auto c = Clock::now();
        tool += seconds(a, b);
        walk += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
    }
    state.counters["lines"] = p.ResourceLines;
    state.counters["listed"] = double(listed);
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_GroupBillFill)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

// "专业匹配组价": 5 000 source bills of one trade paired with 20 000 bills of another by their
// first nine code characters (no rows to copy, so the pairing is what is timed), against one
// pass over the bills that forms the same keys (goal: at most 3 times the pass).
struct TTwoTrades : bench::TDocumentClassesRegistered {
    // Source and Target point to nodes owned by File's tree, so they are valid only as long as
    // this object lives. The two options are switched off before any bill is added.
    TTwoTrades() {
        model::TStructRoot* root = File.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        File.FileCalcOption->BillAutoincIdx = false;
        File.FileRule->HasAutoCalc = false;
        model::TStructNode* unit = root->AddStructNode(model::saUnit);
        Source = unit->AddStructNode(model::saPro);
        Target = unit->AddStructNode(model::saPro);
        // Since 7919 is prime and divides neither 5000 nor 20000 evenly, i * 7919 modulo the
        // spread visits each value below it once, in scattered order. The nine-digit prefixes are
        // thus unique within a trade, and each of the 5 000 source prefixes occurs exactly once in
        // the target.
        auto fill = [](model::TStructNode* trade, int count, int spread) {
            model::TObjectNode* page = trade->GetSheetNodes(0);
            for (int i = 0; i < count; ++i) {
                std::unique_ptr<model::TObjectNode> b = model::CreateObjectNode(model::ntBill);
                b->Attrib = model::saBill;
                // For i = 1 with a spread of 5000 the remainder is 2919, so the code is 010002919
                // followed by 001. The last three digits depend on i alone and lie outside the
                // nine characters compared.
                b->View->Code = QStringLiteral("%1%2").arg(10000000 + (i * 7919) % spread, 9, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0'));
                // Ownership moves to the page, so b must be filled completely before this line and
                // not used after it.
                page->AddNode(std::move(b));
            }
        };
        fill(Source, 5000, 5000);
        fill(Target, 20000, 20000);
    }
    documents::TProjectFile File;
    model::TStructNode* Source = nullptr;
    model::TStructNode* Target = nullptr;
};

void BM_UnitBillPairing(benchmark::State& state) {
    static TTwoTrades t;
    // Listed once outside the loop; every round applies the same rows, so building the list is not
    // part of the timing.
    std::vector<tools::editing::TUnitBillRow> rows = tools::editing::FillUnitBillRows(&t.File);
    double tool = 0, walk = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        // The 9 is the number of code characters to compare and has to match left(9) in the
        // baseline below.
        tools::editing::ApplyGroupUnitBillPrice(&t.File, t.Source, rows, 9, true);
        const auto b = Clock::now();
        size_t keys = 0;
        for (model::TStructNode* s : {t.Source, t.Target})
            tools::editing::WalkStructRows(s, [&](model::TObjectNode* n) {
                keys += n->View->GetCode().left(9).toCaseFolded().size();
            });
        benchmark::DoNotOptimize(keys);
        const auto c = Clock::now();
        tool += seconds(a, b);
        walk += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
    }
    // The 100 million combinations a comparison of each source bill with each target bill would
    // face, given for scale against the 25 000 keys of the pass.
    state.counters["pairs_of"] = 5000.0 * 20000.0;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_UnitBillPairing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

// "排序合并" of one page of 5 000 lines (1 000 bills with a norm item of three resource lines)
// on its working copy: bills and norm items sorted and merged, against a stable sort of the
// same bill keys and one hash pass over their compare texts.
void BM_OrderUnite(benchmark::State& state) {
    static TSyntheticProject p(3000, 1, 3, 1000);
    model::TSheetNode* page = p.Unit->GetSheetNodes(0);
    double tool = 0, walk = 0;
    for (auto _ : state) {
        // Constructed before the first clock reading and destroyed at the end of the round, so
        // neither preparing nor releasing the copy is timed. A new one each round means the page's
        // original order is the input again.
        tools::editing::TOrderUnite u(page, &p.File);
        const auto a = Clock::now();
        // Both sorts run before both merges, so the merges work on rows already in code order.
        u.BillOrder();
        u.RationOrder();
        u.MergeBills();
        u.MergeRations();
        const auto b = Clock::now();
        std::vector<std::pair<qint64, model::TObjectNode*>> keys;
        QHash<QString, model::TObjectNode*> seen;
        // Collects bills and norm items only; each uses its own key function, as their codes are
        // turned into numbers differently. The baseline reads the page itself and changes nothing
        // on it.
        for (model::TObjectNode* n = model::GetNofxNextWithin(page, page); n; n = model::GetNofxNextWithin(n, page))
            if (n->Attrib == model::saBill || n->Attrib == model::saRation)
                keys.emplace_back(n->Attrib == model::saBill ? tools::editing::BillCodeKey(n->View->GetCode())
                                                              : tools::editing::RationCodeKey(n->View->GetCode()),
                                  n);
        // Stable, so nodes with equal keys keep their order on the page.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& k : keys)
            seen.insert(k.second->View->GetCode().left(9) + k.second->View->GetName() + k.second->View->GetUnits(),
                        k.second);
        benchmark::DoNotOptimize(seen.size());
        const auto c = Clock::now();
        tool += seconds(a, b);
        walk += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
    }
    state.counters["lines"] = p.Nodes;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_OrderUnite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// "刷新清单流水号" over 50 000 bills of one tender section against one walk that gives every
// bill a code.
void BM_RenumberBills(benchmark::State& state) {
    static TSyntheticProject p(50000, 1, 1, 500);
    double tool = 0, walk = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        // Renumbers through the tool on the same project each round; both sides write codes again
        // even when they are already numbered.
        tools::editing::ApplyReorderSerialNumber(&p.File, true);
        const auto b = Clock::now();
        int serial = 0;
        for (int s = 0; s < p.Unit->GetSheetCount(); ++s) {
            model::TObjectNode* sheet = p.Unit->GetSheetNodes(s);
            for (model::TObjectNode* n = model::GetNofxNextWithin(sheet, sheet); n; n = model::GetNofxNextWithin(n, sheet))
                if (n->Attrib == model::saBill)
                    n->View->SetCode(n->View->GetCode().left(9) + QString::number(++serial % 1000).rightJustified(3, u'0'));
        }
        const auto c = Clock::now();
        tool += seconds(a, b);
        walk += seconds(b, c);
        state.SetIterationTime(seconds(a, b));
    }
    state.counters["bills"] = 50000;
    state.counters["ratio_to_walk"] = walk > 0 ? tool / walk : 0;
}
BENCHMARK(BM_RenumberBills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
