// Scripts: compiled and, when they compile, run with a small step budget. Every script ends
// in a result or in a message with a position.

#include "fuzz/fuzz_support.h"
#include "platform/pascal/script_engine.h"

#include <cstdlib>

using namespace qv::pascal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    static TScriptEngine* engine = [] {
        auto* e = new TScriptEngine();
        e->AddFunction("procedure writeln(s: string)", [](TCall&) {});
        e->SetStepLimit(20000);
        return e;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!engine->Compile(text)) {
        bool positioned = false;
        for (const TScriptMessage& m : engine->Messages())
            if (m.Kind == TMessageKind::Error) positioned = positioned || (m.Row > 0 && m.Col > 0) || m.Text == QLatin1String("Out of memory");
        if (!positioned) std::abort();   // a compile error without a place to show
        return 0;
    }
    if (!engine->Execute() && engine->LastError().Row <= 0) std::abort();   // a run-time error without a place
    return 0;
}
