// A cost-table script over 10 000 rows (two cells read, multiplied, a third written)
// against the same arithmetic in C++ through the table's own API, as a ratio measured in
// the same run; and the compile of a 20-line script against the whole binding.

#include "documents/cost_tables/cost_table.h"
#include "platform/pascal/script_engine.h"
#include "platform/rtl/rtl.h"
#include "scripting/binding_support.h"
#include "scripting/model_binding.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv;

namespace {

constexpr int kRows = 10000;

void FillTable(documents::TCostTable& table) {
    for (int i = 0; i < kRows; ++i) {
        table.AddItem();
        table.SetCells(0, i, rtl::FloatToStr(i * 0.5));
        table.SetCells(1, i, QStringLiteral("1.25"));
    }
}

// Does per row what CppPass() does: column 0 times column 1 into column 2. A change to one has to
// be made in the other, or the ratio compares different work.
const char* kScript =
    "var i: Integer; a, b: Double; t: TCostTable;\n"
    "begin\n"
    "  t := CurrentCostTable;\n"
    "  for i := 0 to t.RowCount - 1 do\n"
    "  begin\n"
    "    a := StrToFloat(t.Cells[0, i]);\n"
    "    b := StrToFloat(t.Cells[1, i]);\n"
    "    t.Cells[2, i] := FloatToStr(a * b);\n"
    "  end;\n"
    "end.";

// Includes the conversions from and to text, as the script does, so the ratio measures the
// interpreter and binding and not the parsing of numbers. Row 3 writes 1.5 * 1.25 = 1.875.
void CppPass(documents::TCostTable& table) {
    for (int i = 0; i < table.RowCount(); ++i) {
        double a = 0, b = 0;
        rtl::TryStrToFloat(table.Cells(0, i), a);
        rtl::TryStrToFloat(table.Cells(1, i), b);
        table.SetCells(2, i, rtl::FloatToStr(a * b));
    }
}

void BM_CostTableScript(benchmark::State& state) {
    // Declared before the engine, so it is destroyed after it; the variable registered below
    // captures the table by reference.
    documents::TCostTable table;
    FillTable(table);
    pascal::TScriptEngine engine;
    scripting::RegisterModelBinding(engine);
    engine.AddVariable("CurrentCostTable", "TCostTable", [&table] { return scripting::Obj(&table); });
    // The binding and the variable are registered first because the script names both the class
    // TCostTable and CurrentCostTable. Compiling happens once, outside the loop, so only execution
    // is timed.
    if (!engine.Compile(QString::fromLatin1(kScript))) {
        state.SkipWithError("compile failed");
        return;
    }
    double script = 0, cpp = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!engine.Execute()) state.SkipWithError("run failed");
        const auto t1 = std::chrono::steady_clock::now();
        // Both passes read columns 0 and 1 and write only column 2, so running one after the other
        // on the same table changes no input of the next.
        CppPass(table);
        const auto t2 = std::chrono::steady_clock::now();
        script += std::chrono::duration<double>(t1 - t0).count();
        cpp += std::chrono::duration<double>(t2 - t1).count();
        // The reported time is the script's alone; the C++ pass enters only the ratio.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["rows"] = kRows;
    state.counters["ratio_to_cpp"] = cpp > 0 ? script / cpp : 0;
}
BENCHMARK(BM_CostTableScript)->UseManualTime()->Unit(benchmark::kMillisecond);

// Touches a user function, a loop, a branch, an enumeration constant, chained properties and a
// property write, so that compiling has to resolve names across the binding.
const char* kTwentyLines =
    "var n: TObjectNode; k: Integer; s: string;\n"
    "function Twice(x: Integer): Integer;\n"
    "begin\n"
    "  Result := x * 2;\n"
    "end;\n"
    "begin\n"
    "  k := 0;\n"
    "  s := '';\n"
    "  n := CurrentStructNode;\n"
    "  while n <> nil do\n"
    "  begin\n"
    "    if n.NodeType = ntBill then\n"
    "      k := Twice(k) + 1\n"
    "    else\n"
    "      s := s + n.View.GetCode;\n"
    "    if n.Data <> nil then k := k + n.Data.Dataid;\n"
    "    n := n.GetNext2;\n"
    "  end;\n"
    "  CurrentStructNode.Remark := IntToStr(k) + s;\n"
    "end.";

void BM_CompileTwentyLines(benchmark::State& state) {
    pascal::TScriptEngine engine;
    scripting::RegisterModelBinding(engine);
    // The script is compiled but not run here, so an empty value is enough; what the compiler
    // needs is the variable's name and class.
    engine.AddVariable("CurrentStructNode", "TStructNode", [] { return qv::pascal::TValue(); });
    for (auto _ : state)
        if (!engine.Compile(QString::fromLatin1(kTwentyLines))) state.SkipWithError("compile failed");
}
BENCHMARK(BM_CompileTwentyLines)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// What every document window pays once: a fresh engine with the whole binding.
void BM_RegisterBinding(benchmark::State& state) {
    // Both construction and destruction of the engine fall inside the timed body, since it lives
    // for one iteration.
    for (auto _ : state) {
        qv::pascal::TScriptEngine engine;
        qv::scripting::RegisterModelBinding(engine);
        benchmark::DoNotOptimize(engine.Classes().size());
    }
}
BENCHMARK(BM_RegisterBinding)->Unit(benchmark::kMillisecond);

}  // namespace
