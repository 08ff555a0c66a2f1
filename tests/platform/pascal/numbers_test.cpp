// Numbers as the scripts expect them: doubles that keep every digit of an amount or a time
// on both sides of the host boundary, and the Integer, float and conversion rules the
// scripts were written against (32-bit wrap, shifts, overflow, hexadecimal and list texts).

#include "platform/rtl/rtl.h"
#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

using namespace qv::pascal;
using qv::pascal::test::RunTable;
using qv::pascal::test::THarness;

TEST(PascalNumbers, FloatTypesKeepDoublePrecision)
{
    // 16777217 is 2^24 + 1, the smallest positive whole number a 4-byte float cannot hold; it
    // would come back as 16777216. A date joined with a time is one number with the days in its
    // whole part. March 2024 is more than 45,000 days into the count, which leaves fewer bits for
    // the fraction, and the 250 ms must still come out.
    RunTable({
        {"double", "var d: Double; begin d := 0.1; writeln(FloatToStr(d)); end.", "0.1"},
        {"real and currency", "var r: Real; c: Currency; begin r := 0.1; c := 12345.67; writeln(FloatToStr(r) + ' ' + FloatToStr(c)); end.", "0.1 12345.67"},
        {"sum of amounts", "var a, b: Double; begin a := 12345.67; b := 0.01; writeln(FloatToStr(a + b)); end.", "12345.68"},
        {"date time", "var t: TDateTime; begin t := EncodeTime(13, 45, 30, 250); writeln(FormatDateTime('hh:nn:ss.zzz', t)); end.", "13:45:30.250"},
        {"date and time together", "var t: TDateTime; begin t := EncodeDate(2024, 3, 9) + EncodeTime(13, 45, 30, 250); writeln(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', t)); end.",
         "2024-03-09 13:45:30.250"},
        {"record field and array element",
         "type TR = record v: Double; end; var r: TR; a: array of Double; begin r.v := 0.1; SetLength(a, 1); a[0] := 12345.67; writeln(FloatToStr(r.v) + ' ' + FloatToStr(a[0])); end.",
         "0.1 12345.67"},
        {"integer to double", "var d: Double; i: Integer; begin i := 16777217; d := i; writeln(FloatToStr(d)); end.", "16777217"},
        // Single stays a 4-byte float.
        {"single", "var s: Single; begin s := 0.1; writeln(FloatToStr(s)); end.", "0.100000001490116"},
    });
}

// Values cross in four ways: a variable read through its getter, a function result, procedure
// arguments and a variable written through its setter. The host compares exactly, so a rounding to
// a narrower type on one of these ways fails the test.
TEST(PascalNumbers, DoublesCrossTheHostBoundaryUnchanged)
{
    THarness h;
    double amount = 12345.67;
    double amountBack = 0;
    double timeBack = 0;
    QList<double> kept;
    const double time = qv::rtl::EncodeTime(13, 45, 30, 250);
    // Reads and writes use different locals, so the script's assignment to Amount lands in
    // amountBack and leaves the value given by the getter unchanged.
    h.engine.AddVariable("Amount", "Double", [&] { return TValue::Float(amount); },
                         [&](const TValue& v) { amountBack = v.ToFloat(); });
    h.engine.AddVariable("Stamp", "TDateTime", [&] { return TValue::Float(time); },
                         [&](const TValue& v) { timeBack = v.ToFloat(); });
    h.engine.AddFunction("function HostRate: Double", [](TCall& c) { c.Result = TValue::Float(0.1); });
    h.engine.AddFunction("procedure Keep(d: Double; r: Real; c: Currency; t: TDateTime)", [&](TCall& c) {
        for (int i = 0; i < 4; ++i) kept << c.Float(i);
    });
    const QString out = h.Run(
        "var d: Double; begin\n"
        "  writeln(FloatToStr(Amount) + ' ' + FloatToStr(HostRate) + ' ' + FormatDateTime('hh:nn:ss.zzz', Stamp));\n"
        "  d := HostRate;\n"
        "  Keep(d, 0.1, Amount, Stamp);\n"
        "  Amount := Amount + d;\n"
        "  Stamp := EncodeTime(13, 45, 30, 250);\n"
        "end.");
    EXPECT_EQ(out, "12345.67 0.1 13:45:30.250");
    EXPECT_EQ(kept, QList<double>({0.1, 0.1, 12345.67, time}));
    // The expected sum is worked out in double here too, so the script has to round the same way,
    // not just come close.
    EXPECT_EQ(amountBack, 12345.67 + 0.1);
    EXPECT_EQ(timeBack, time);
}

TEST(PascalNumbers, IntegerRules)
{
    // The operand type decides the width, and widening comes afterwards: Sqr(100000) is
    // 10000000000, less 2 * 4294967296 leaves 1410065408. A shift count of 33 counts as 1, and 256
    // shr 36 is 256 shr 4 = 16. The digits argument of IntToHex is a minimum, so -1 as Integer
    // fills eight digits though two are asked, and 255 is padded to 00FF. The blank after 12 and
    // the tab after 3 make the conversions fall back to 7 and 8, printed together as 78.
    RunTable({
        {"sqr wraps at 32 bits", "var i: Integer; x: Int64; begin i := 100000; x := Sqr(i); writeln(IntToStr(x)); i := 65536; i := Sqr(i); writeln(IntToStr(i)); end.",
         "1410065408|0"},
        {"sqr of int64 does not wrap", "var x: Int64; begin x := 100000; writeln(IntToStr(Sqr(x))); end.", "10000000000"},
        {"abs of the lowest integer", "var i: Integer; x: Int64; begin i := -2147483647 - 1; x := Abs(i); writeln(IntToStr(x)); writeln(IntToStr(Abs(-5))); end.",
         "-2147483648|5"},
        {"integer shift count mod 32",
         "var i, n: Integer; begin i := 1; n := 32; writeln(IntToStr(i shl n)); n := 33; writeln(IntToStr(i shl n)); i := 256; n := 36; writeln(IntToStr(i shr n)); end.",
         "1|2|16"},
        {"int64 shift count mod 64", "var x: Int64; n: Integer; begin x := 1; n := 40; writeln(IntToStr(x shl n)); n := 64; writeln(IntToStr(x shl n)); end.",
         "1099511627776|1"},
        {"integer shr is logical on 32 bits", "var i: Integer; begin i := -1; writeln(IntToStr(i shr 28)); end.", "15"},
        {"int to hex by declared width",
         "var i: Integer; x: Int64; b: Byte; begin i := -1; x := -1; b := 255; writeln(IntToHex(i, 2)); writeln(IntToHex(x, 2)); writeln(IntToHex(b, 4) + ' ' + IntToHex(4096, 1)); end.",
         "FFFFFFFF|FFFFFFFFFFFFFFFF|00FF 1000"},
        {"max of integers is an integer", "var i, j: Integer; begin i := -1; j := -2; writeln(IntToHex(Max(i, j), 2) + ' ' + IntToHex(Min(i, 0), 1)); end.", "FFFFFFFF FFFFFFFF"},
        {"int to hex needs an integer", "begin writeln(IntToHex('a', 2)); end.", "compile: [Error] (1:24): Integer expected"},
        {"str to int skips leading blanks only",
         "var i: Integer; begin writeln(IntToStr(StrToInt('  12'))); writeln(IntToStr(StrToIntDef('12 ', 7)) + IntToStr(StrToInt64Def('3'#9, 8))); try i := StrToInt('12 '); except on E: Exception do writeln(E.Message); end; end.",
         "12|78|'12 ' is not a valid integer value"},
    });
}

TEST(PascalNumbers, FloatOverflowIsAnError)
{
    // A script that catches the exception prints its message alone; one that does not ends with
    // the run-time error line, whose column is the start of the failing statement, 36 for d := d +
    // d. Zero divided by zero is an invalid operation, not a division by zero. The finite case,
    // 1.5E308, stays below the largest double of about 1.797E308 and must pass.
    RunTable({
        {"product", "var d: Double; begin d := 1e308; try d := d * 10; writeln('no'); except on E: Exception do writeln(E.Message); end; end.", "Floating point overflow"},
        {"sum", "var d: Double; begin d := 1.7e308; d := d + d; writeln('no'); end.", "run: [Runtime error] (1:36), bytecode(0:1): Floating point overflow"},
        {"quotient", "var d, e: Double; begin d := 1e300; e := 1e-300; d := d / e; writeln('no'); end.", "run: [Runtime error] (1:50), bytecode(0:2): Floating point overflow"},
        {"sqr", "var d: Double; begin d := 1e200; d := Sqr(d); end.", "run: [Runtime error] (1:34), bytecode(0:1): Floating point overflow"},
        {"into single", "var s: Single; d: Double; begin d := 1e300; s := d; end.", "run: [Runtime error] (1:45), bytecode(0:1): Floating point overflow"},
        // Power gives an extended value, which holds 1e400; a Double does not hold e^1000.
        {"power and exp", "var d: Double; begin try writeln(FloatToStr(Power(10, 400))); except on E: Exception do writeln(E.Message); end; try d := Exp(1000); except on E: Exception do writeln(E.Message); end; end.",
         "1E400|Floating point overflow"},
        {"power beyond the extended range", "begin try writeln(FloatToStr(Power(10, 5000))); except on E: Exception do writeln(E.Message); end; end.",
         "Floating point overflow"},
        // Constants are extended: 1e308 * 10 is one, 1e4932 * 10 is beyond the range.
        {"constant", "const Big = 1e4932 * 10; begin end.", "compile: [Error] (1:20): Floating point overflow"},
        {"division by zero", "var d, e: Double; begin d := 1; e := 0; try d := d / e; except on E: Exception do writeln(E.Message); end; d := 0; try d := d / e; except on E: Exception do writeln(E.Message); end; end.",
         "Floating point division by zero|Invalid floating point operation"},
        {"large but finite", "var d: Double; begin d := 1e308; d := d * 1.5; writeln(FloatToStr(d)); end.", "1.5E308"},
    });
}

TEST(PascalNumbers, CommaTextOfEmptyItems)
{
    // Assigning CommaText to itself writes the list and reads it back. One empty item is written
    // as two quotes, because an empty text already stands for the empty list and the item would be
    // lost on the way back.
    RunTable({
        {"empty middle item",
         "var l: TStringList; begin l := TStringList.Create; l.Add('a'); l.Add(''); l.Add('b'); writeln(l.CommaText); l.CommaText := l.CommaText; writeln(IntToStr(l.Count)); end.",
         "a,,b|3"},
        {"single empty item",
         "var l: TStringList; begin l := TStringList.Create; l.Add(''); writeln(l.CommaText); l.CommaText := l.CommaText; writeln(IntToStr(l.Count) + '[' + l[0] + ']'); end.",
         "\"\"|1[]"},
        {"empty list", "var l: TStringList; begin l := TStringList.Create; writeln('[' + l.CommaText + ']'); end.", "[]"},
    });
}
