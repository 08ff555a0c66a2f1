// Scripts come with documents from others: the engine must end every script cleanly,
// whatever it does, and never reach outside its host.

#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using qv::pascal::TMessageKind;
using qv::pascal::TScriptMessage;
using qv::pascal::test::THarness;

// A script may be refused by the compiler or stopped while it runs, and the table does not tell
// the two apart. It compares the end of the message, since the start holds the prefix and the
// position.
TEST(PascalSafety, HostileScriptsEndWithAnError)
{
    // The nesting cases go 5000 levels deep, where a parser that calls itself per level could use
    // up the native stack. One array[0..3000] is a small type, but two nested give 3001 * 3001 =
    // 9006001 elements, so the size of the whole type counts too. SetLength(a, 2000000000) asks
    // for about 8 GB of 4-byte integers, and the doubling string would pass a billion characters
    // after 30 turns.
    struct TCase {
        const char* name;
        QString script;
        const char* error;   // the end of the message
    } cases[] = {
        {"deep parentheses", "var i: Integer; begin i := " + QString(5000, '(') + "1" + QString(5000, ')') + "; end.", "Expression nested too deeply"},
        {"deep statements", "begin " + QString("begin ").repeated(5000) + "end.", "Statements nested too deeply"},
        {"deep types", "var a: " + QString("array of ").repeated(5000) + "Integer; begin end.", "Type nested too deeply"},
        {"huge static array", "var a: array[0..100000000] of Integer; begin end.", "Invalid array bounds"},
        // A real bound was read through the integer's storage; bounds far apart overflowed
        // their distance (a script the fuzz run wrote).
        {"real array bound", "var a: array[1.000000000000000001024819115206086200..2] of Integer; begin end.", "Ordinal expected"},
        {"real subrange bound", "type T = 1..2.5; begin end.", "Ordinal expected"},
        {"lowest Int64 array bound", "var a: array[-9223372036854775807-1..2] of Integer; begin end.", "Invalid array bounds"},
        {"huge nested array", "var a: array[0..3000] of array[0..3000] of Integer; begin end.", "Data type too large"},
        {"huge dynamic array", "var a: array of Integer; begin SetLength(a, 2000000000); end.", "Out of memory"},
        {"string doubling", "var s: string; begin s := 'x'; while True do s := s + s; end.", "Out of memory"},
        {"local arrays in recursion",
         "procedure P; var a: array[0..500000] of Byte; begin a[0] := 1; P; end; begin P; end.", "Stack overflow"},
        {"external", "procedure Beep; external 'kernel32.dll'; begin end.", "External routines are not allowed"},
        {"pointers", "var i: Integer; p: Pointer; begin p := @i; end.", "Pointers are not supported"},
    };
    for (const auto& c : cases) {
        THarness h;
        QString r = h.Run(c.script);
        EXPECT_TRUE(r.endsWith(QLatin1String(c.error))) << c.name << ": " << r.toStdString();
    }
}

// A var parameter or a with statement keeps hold of a[0] while SetLength(a, 0) drops the array.
// The element must stay usable until that reference ends, so r.n still reads 5 although Length(a)
// is 0 afterwards.
TEST(PascalSafety, ReferencesSurviveReplacedContainers)
{
    THarness h;
    // The var parameter points into an array that the routine replaces.
    EXPECT_EQ(h.Run("type TR = record n: Integer; end; var a: array of TR;\n"
                    "procedure P(var r: TR); begin SetLength(a, 0); r.n := 5; writeln(IntToStr(r.n)); end;\n"
                    "begin SetLength(a, 1); P(a[0]); writeln(IntToStr(Length(a))); end."),
              "5|0");
    EXPECT_EQ(h.Run("type TR = record n: Integer; end; var a: array of TR;\n"
                    "begin SetLength(a, 1); with a[0] do begin SetLength(a, 0); n := 3; end; writeln('ok'); end."),
              "ok");
    // The loop ends at the highest Int64. Stepping the counter before testing for the end would
    // wrap it to the lowest value and the loop would go on; the body has to run exactly twice.
    EXPECT_EQ(h.Run("var i: Int64; n: Integer; begin n := 0; for i := 9223372036854775806 to 9223372036854775807 do Inc(n); writeln(IntToStr(n)); end."), "2");
}

TEST(PascalSafety, GarbageNeverCrashesTheCompiler)
{
    const QString seed =
        "program P; type TR = record a: array[0..2] of string; end; var r: TR; l: TStringList; i: Integer;\n"
        "function F(var x: Integer; const s: string): Boolean; begin Result := x > Length(s); end;\n"
        "begin l := TStringList.Create; try for i := 0 to 2 do begin r.a[i] := IntToStr(i); l.Add(r.a[i]); end;\n"
        "case i of 1..2: writeln('x'); else writeln(Format('%d', [i])); end; with l do Sort; except on E: Exception do writeln(E.Message); end; end.";
    // The fixed seed repeats the same edits in every run, so a failing text can be reproduced.
    QRandomGenerator rng(42);
    // One engine takes the 400 texts in turn, so what a failed compile or run leaves behind must
    // not disturb the next one.
    THarness h;
    // An edit can turn the script into an endless loop, and the limit then brings it back.
    h.engine.SetStepLimit(100000);
    for (int round = 0; round < 400; ++round) {
        QString s = seed;
        int edits = 1 + rng.bounded(4);
        // An earlier cut may have left an empty text, which has no position to draw.
        for (int e = 0; e < edits && !s.isEmpty(); ++e) {
            int at = rng.bounded(int(s.size()));
            switch (rng.bounded(3)) {
            case 0: s.remove(at, 1 + rng.bounded(6)); break;
            // The 1 to 8 inserted characters come from the seed itself, so the damage is made of
            // pieces of real syntax.
            case 1: s.insert(at, seed.mid(rng.bounded(int(seed.size())), 1 + rng.bounded(8))); break;
            default: s.truncate(at); break;
            }
        }
        // Any outcome is fine as long as it comes back and a failure says where it is.
        const QString r = h.Run(s);
        if (r.startsWith(QLatin1String("compile: "))) {
            // The next line takes the first message, so an empty list has to end the test here.
            ASSERT_FALSE(h.engine.Messages().isEmpty()) << s.toStdString();
            const TScriptMessage& m = h.engine.Messages().first();
            EXPECT_EQ(m.Kind, TMessageKind::Error) << s.toStdString();
            EXPECT_GT(m.Row, 0) << s.toStdString() << "\n" << r.toStdString();
            EXPECT_GT(m.Col, 0) << s.toStdString() << "\n" << r.toStdString();
        } else if (r.contains(QLatin1String("run: "))) {
            // Output written before the failure stands ahead of the error line, which is why this
            // branch looks for the prefix anywhere in the text and not just at its start.
            EXPECT_GT(h.engine.LastError().Row, 0) << s.toStdString() << "\n" << r.toStdString();
            EXPECT_GT(h.engine.LastError().Col, 0) << s.toStdString() << "\n" << r.toStdString();
        } else {
            EXPECT_TRUE(h.engine.Compiled()) << s.toStdString();
        }
    }
}

namespace qv::pascal::test {
namespace {

// Many strings each within its own cap: their total is capped by the run's memory limit.
TEST(PascalSafety, TheTotalMemoryOfARunIsCapped)
{
    THarness h;
    // The limit is 268435456 bytes. Even at one byte a character, nine strings of 30000000 exceed
    // it, so the loop cannot get near its 1000 items.
    h.engine.SetMemoryLimit(256 << 20);
    const QString result = h.Run(QStringLiteral(
        "var a: array of string; i: Integer; begin SetLength(a, 1000);"
        " for i := 0 to 999 do a[i] := StringOfChar('x', 30000000); writeln('done'); end."));
    EXPECT_TRUE(result.startsWith(QLatin1String("run: "))) << result.toStdString();
    EXPECT_TRUE(result.contains(QLatin1String("Out of memory"))) << result.toStdString();
}

// A statement that copies a large string costs steps by the size it copies.
TEST(PascalSafety, LargeCopiesCostStepsBySize)
{
    THarness h;
    // The 100000 turns share 2000000 steps, which is 20 a turn. A small fixed price per statement
    // would let the loop finish; the limit is reached because a copy of 20000000 characters costs
    // more.
    h.engine.SetStepLimit(2000000);
    const QString result = h.Run(QStringLiteral(
        "var s, t: string; i: Integer; begin s := StringOfChar('x', 20000000);"
        " for i := 1 to 100000 do t := s + 'y'; writeln('done'); end."));
    EXPECT_TRUE(result.contains(QLatin1String("step limit"))) << result.toStdString();
}

// A host object freed during the run: a reference kept to it fails, also when a new object
// takes the same address.
TEST(PascalSafety, ReferencesToFreedHostObjectsFailByGeneration)
{
    struct TThing { int v = 1; };
    THarness h;
    std::unique_ptr<TThing> thing = std::make_unique<TThing>();
    TScriptClass* cls = h.engine.AddClass("TThing", "TObject");
    cls->AddProperty("V", "Integer", TPropertyAccess::ReadOnly, [](TCall& c) { c.Result = TValue::Int(c.This<TThing>()->v); });
    h.engine.AddFunction("function GetThing: TThing", [&](TCall& c) { c.Result = TValue::Object(thing.get(), nullptr); });
    // The order matters. The object is freed first so that the new one can get the same address,
    // and the engine is told before the new one exists, because a later note about that address
    // could hit the new object instead.
    h.engine.AddFunction("procedure Renew", [&](TCall&) {
        void* old = thing.get();
        thing.reset();
        TScriptEngine::NoteDestroyed(old);
        thing = std::make_unique<TThing>();
    });
    // The read through b comes first because the read through a ends the run. Both variables have
    // the same type; they differ in being taken before and after Renew.
    const QString result = h.Run(QStringLiteral("var a, b: TThing; begin a := GetThing; Renew; b := GetThing;"
                                                " writeln(IntToStr(b.V)); writeln(IntToStr(a.V)); end."));
    EXPECT_EQ(result.section(QLatin1Char('|'), 0, 0), QStringLiteral("1"));
    EXPECT_TRUE(result.section(QLatin1Char('|'), 1).endsWith(QLatin1String("The object has already been freed"))) << result.toStdString();
}

}  // namespace
}  // namespace qv::pascal::test
