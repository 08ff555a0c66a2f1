// A loop of a million iterations reading and writing a property of a bound class, and the
// compile of a script against the standard imports.

#include "platform/pascal/script_engine.h"

#include <benchmark/benchmark.h>

using namespace qv::pascal;

namespace {

struct TItem {
    double Price = 0;
};

// The script gets the address of item, not a copy, so item must stay alive while scripts run, and
// their writes are visible in it directly.
void Register(TScriptEngine& e, TItem& item)
{
    TScriptClass* c = e.AddClass("TItem", "TObject");
    c->AddProperty("Price", "Double", TPropertyAccess::ReadWrite,
                   [](TCall& call) { call.Result = TValue::Float(call.This<TItem>()->Price); },
                   [](TCall& call) { call.This<TItem>()->Price = call.Float(0); });
    e.AddVariable("Item", "TItem", [&item] { return TValue::Object(&item); });
}

const char* kLoop =
    "var i: Integer; s: Double;\n"
    "begin\n"
    "  s := 0;\n"
    "  for i := 1 to 1000000 do\n"
    "  begin\n"
    "    Item.Price := i * 0.5;\n"
    "    s := s + Item.Price;\n"
    "  end;\n"
    "end.";

void BM_PropertyLoop(benchmark::State& state)
{
    TScriptEngine engine;
    TItem item;
    Register(engine, item);
    // Compiled once ahead of the loop, so the timed part is execution alone.
    if (!engine.Compile(kLoop)) state.SkipWithError("compile failed");
    for (auto _ : state) {
        if (!engine.Execute()) state.SkipWithError("run failed");
        // The script's last assignment leaves 500000 here, from 1000000 * 0.5.
        benchmark::DoNotOptimize(item.Price);
    }
    // One item is one pass of the script loop, that is one property write plus one read.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_PropertyLoop)->Unit(benchmark::kMillisecond);

void BM_Compile(benchmark::State& state)
{
    TScriptEngine engine;
    TItem item;
    Register(engine, item);
    // The same engine compiles again each time, which keeps the class registration out of the
    // measurement.
    for (auto _ : state) benchmark::DoNotOptimize(engine.Compile(kLoop));
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMicrosecond);

}  // namespace
