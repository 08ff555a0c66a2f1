#pragma once
// A small host for the engine tests: writeln collects lines, Run gives the output or the
// first message (compile error) or the run-time error line.

#include "platform/pascal/script_engine.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qv::pascal::test {

struct THarness {
    TScriptEngine engine;
    QStringList out;

    THarness()
    {
        engine.AddFunction("procedure writeln(s: string)", [this](TCall& c) { out << c.Str(0); });
    }

    // Output lines joined by "|"; "compile: <message>" or "run: <error line>" on failure.
    QString Run(const QString& script)
    {
        out.clear();
        if (!engine.Compile(script)) {
            for (const TScriptMessage& m : engine.Messages())
                if (m.Kind == TMessageKind::Error) return QStringLiteral("compile: ") + m.ToString();
            return QStringLiteral("compile: ?");
        }
        if (!engine.Execute()) {
            out << QStringLiteral("run: ") + engine.LastError().ToString();
        }
        return out.join(QLatin1Char('|'));
    }
};

// One small script, its name and the Run text it must give.
struct TCase {
    const char* name;
    const char* script;
    const char* expected;
};

// Runs each case in a fresh engine.
inline void RunTable(const std::vector<TCase>& cases)
{
    for (const TCase& c : cases) {
        THarness h;
        EXPECT_EQ(h.Run(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected)) << c.name;
    }
}

}  // namespace qv::pascal::test
