// Compile messages with their positions, run-time errors in the host's line format, the
// step budget, cancelling and re-entry.

#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>

using qv::pascal::TMessageKind;
using qv::pascal::TScriptEngine;
using qv::pascal::TCall;
using qv::pascal::test::THarness;

// Each script breaks one rule and must give exactly one expected message. Rows and columns count
// from 1: in "begin\n  x := 1;" the unknown x stands after two spaces on the second row, hence
// (2:3).
TEST(PascalDiagnostics, CompileErrorsCarryRowAndColumn)
{
    struct TCase {
        const char* script;
        const char* message;
    } cases[] = {
        {"begin\n  x := 1;\nend.", "[Error] (2:3): Unknown identifier 'x'"},
        {"var i: Integer;\nbegin\n  i := 'a' + 1;\nend.", "[Error] (3:12): Type mismatch"},
        {"begin\n  writeln('a')\n  writeln('b');\nend.", "[Error] (3:3): ';' expected"},
        {"var s: string;\nbegin s := 'abc; end.", "[Error] (2:12): Unterminated string"},
        {"begin { never closed\nend.", "[Error] (1:7): Unterminated comment"},
        {"procedure P(a: Integer); begin end;\nbegin P(1, 2); end.", "[Error] (2:7): Invalid number of parameters"},
        {"function MessageBeep(x: Integer): Integer; external 'user32.dll';\nbegin end.",
         "[Error] (1:44): External routines are not allowed"},
        {"begin break; end.", "[Error] (1:7): 'Break' outside of a loop"},
        {"var a: Integer; a: string;\nbegin end.", "[Error] (1:17): Duplicate identifier 'a'"},
        {"begin writeln('x') end", "[Error] (1:23): '.' expected"},
        {"var i: Integer; begin i := 1 div 0; end.", "[Error] (1:30): Division by zero"},
        {"procedure P(var i: Integer); begin end; begin P(3); end.", "[Error] (1:49): Variable required"},
        {"var i: Integer;\n  procedure P; forward;\nbegin end.", "[Error] (2:3): Unsatisfied forward declaration 'P'"},
    };
    // A new harness for each case keeps messages and compile state of one script out of the next.
    for (const auto& c : cases) {
        THarness h;
        EXPECT_EQ(h.Run(QString::fromUtf8(c.script)), QStringLiteral("compile: ") + QString::fromUtf8(c.message)) << c.script;
        EXPECT_FALSE(h.engine.Compiled());
        // A failed compile must not list the success line beside its error, since a host may look
        // for that text.
        EXPECT_FALSE(h.engine.MessageLines().contains(QLatin1String(TScriptEngine::SuccessText)));
    }
}

// A hint does not stop the compile: Compile returns true, and the hint comes before the success
// line. In "var used, unused" the second name begins at column 11, so the hint points at the
// variable itself and not at the var section.
TEST(PascalDiagnostics, SuccessLineAndHints)
{
    THarness h;
    ASSERT_TRUE(h.engine.Compile("program T;\nvar used, unused: Integer;\nbegin\n  used := 1;\n  writeln(IntToStr(used));\nend."));
    QStringList lines = h.engine.MessageLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "[Hint] (2:11): Variable 'unused' never used");
    // The text is compared letter for letter, so its spelling is part of what hosts see.
    EXPECT_EQ(lines[1], "Succesfully compiled");
    EXPECT_EQ(h.engine.Messages()[0].Kind, TMessageKind::Hint);
}

// The numbers after "bytecode" are the routine and the statement within it, both counted from 0,
// with the main block as routine 0. The division is the second statement of P, the first declared
// routine, which gives (1:1), while (5:3) is its place in the source. Output written before the
// error is kept, and 'never' is not reached.
TEST(PascalDiagnostics, RuntimeErrorsGiveStatementAndRoutine)
{
    THarness h;
    QString r = h.Run("var i: Integer;\n"
                      "procedure P(d: Integer);\n"
                      "begin\n"
                      "  writeln('in');\n"
                      "  i := 10 div d;\n"
                      "end;\n"
                      "begin\n"
                      "  i := 0;\n"
                      "  P(i);\n"
                      "  writeln('never');\n"
                      "end.");
    EXPECT_EQ(r, "in|run: [Runtime error] (5:3), bytecode(1:1): Division by zero");
    EXPECT_EQ(h.engine.LastError().Row, 5);
    EXPECT_EQ(h.engine.LastError().Proc, 1);
}

// In these scripts the error ends the run and is reported at the statement that was executing. An
// object variable that was never assigned is nil, and a call through a freed object is reported as
// such rather than as nil. Endless recursion ends as a script error too, placed in F at (1:0), not
// as a crash of the host.
TEST(PascalDiagnostics, UncaughtExceptionsAndRuntimeChecks)
{
    struct TCase {
        const char* script;
        const char* expected;
    } cases[] = {
        {"begin writeln('a');\n  raise Exception.Create('stop');\nend.", "a|run: [Runtime error] (2:3), bytecode(0:1): stop"},
        {"var a: array[0..2] of Integer; i: Integer; begin i := 3; a[i] := 1; end.",
         "run: [Runtime error] (1:58), bytecode(0:1): Out of array range"},
        {"var s: string; begin s := 'ab'; s[3] := 'x'; end.", "run: [Runtime error] (1:33), bytecode(0:1): Out of string range"},
        {"var l: TStringList; begin l.Add('x'); end.", "run: [Runtime error] (1:27), bytecode(0:0): Nil object reference"},
        {"var l: TStringList; begin l := TStringList.Create; l.Free; l.Add('x'); end.",
         "run: [Runtime error] (1:60), bytecode(0:2): The object has already been freed"},
        {"var i: Integer; begin i := StrToInt('1x'); end.", "run: [Runtime error] (1:23), bytecode(0:0): '1x' is not a valid integer value"},
        {"var o: TObject; s: TStringList; begin o := TMemoryStream.Create; s := TStringList(o); end.",
         "run: [Runtime error] (1:66), bytecode(0:1): Invalid type cast"},
        {"function F(n: Integer): Integer; begin Result := F(n + 1); end; begin F(0); end.",
         "run: [Runtime error] (1:40), bytecode(1:0): Stack overflow"},
    };
    for (const auto& c : cases) {
        THarness h;
        EXPECT_EQ(h.Run(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected)) << c.script;
    }
}

// The loop body is a statement of its own: i := 0 is 0, the while is 1 and Inc(i) is 2, so the
// budget is reported as running out at (0:2).
TEST(PascalDiagnostics, StepBudgetEndsEndlessLoops)
{
    THarness h;
    h.engine.SetStepLimit(10000);
    QString r = h.Run("var i: Integer; begin i := 0;\n while True do Inc(i); end.");
    EXPECT_EQ(r, "run: [Runtime error] (2:16), bytecode(0:2): Script step limit exceeded");
    // Step limits cannot be caught by the script.
    r = h.Run("begin try repeat until False; except writeln('caught'); end; end.");
    // Only the end of the text is compared, as the exact statement at which the budget runs out
    // does not matter here.
    EXPECT_TRUE(r.endsWith("Script step limit exceeded")) << r.toStdString();
    EXPECT_FALSE(h.out.contains("caught"));
}

// Execute runs on the test thread and stays in the endless loop, so the cancel has to come from a
// second thread. The flag is atomic because the script's thread sets it while the other one polls
// it.
TEST(PascalDiagnostics, CancelFromAnotherThread)
{
    THarness h;
    std::atomic<bool> started{false};
    h.engine.AddFunction("procedure Started", [&](TCall&) { started = true; });
    ASSERT_TRUE(h.engine.Compile("begin Started; while True do ; end."));
    QThread* t = QThread::create([&] {
        while (!started) QThread::msleep(1);
        // Called only after the script has set the flag, so the request falls inside the run and
        // not before it.
        h.engine.Cancel();
    });
    t->start();
    EXPECT_FALSE(h.engine.Execute());
    // The thread must have finished before it is deleted; destroying a running QThread is a fatal
    // error in Qt.
    t->wait();
    delete t;
    EXPECT_EQ(h.engine.LastError().Message, "Script canceled");
    // The next run is not cancelled by the old request.
    ASSERT_TRUE(h.engine.Compile("begin writeln('again'); end."));
    EXPECT_TRUE(h.engine.Execute());
}

TEST(PascalDiagnostics, ReentryIsRefused)
{
    THarness h;
    // Starts as true so that the final check can pass only if the nested Execute really returned
    // false.
    bool inner = true;
    h.engine.AddFunction("procedure RunAgain", [&](TCall& c) {
        inner = c.Engine->Execute();
        EXPECT_TRUE(c.Engine->Running());
    });
    // The refused inner call leaves the outer run intact: it goes on to write 'b' after RunAgain
    // returns.
    EXPECT_EQ(h.Run("begin writeln('a'); RunAgain; writeln('b'); end."), "a|b");
    EXPECT_FALSE(inner);
    EXPECT_FALSE(h.engine.Running());
}
