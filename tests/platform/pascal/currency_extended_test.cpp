// The script language's fixed-point Currency and its 80-bit Extended, as cost-table scripts
// rely on them: Currency is a count of 1/10000 in 64 bits, real literals and real arithmetic
// are extended, and each variable keeps the precision of its own type. The expected texts are
// worked out from those rules in the comments beside the cases.

#include "platform/rtl/rtl.h"
#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

using namespace qv::pascal;
using qv::pascal::test::RunTable;
using qv::pascal::test::THarness;

TEST(PascalCurrency, FixedPointArithmetic)
{
    RunTable({
        // 1/3 = 0.33333.. is taken to the nearest 1/10000.
        {"a third", "var c: Currency; begin c := 1/3; writeln(CurrToStr(c)); c := 2/3; writeln(CurrToStr(c)); end.", "0.3333|0.6667"},
        // Each 0.1 is exactly 1000/10000, so ten of them are exactly 1.
        {"ten times a tenth",
         "var c: Currency; i: Integer; begin c := 0; for i := 1 to 10 do c := c + 0.1;"
         " if c = 1 then writeln('exact') else writeln('inexact'); writeln(CurrToStr(c)); end.",
         "exact|1"},
        // 1/32 = 0.03125 and 3/32 = 0.09375 are exact binary fractions: 312.5 and 937.5
        // counts, halves that go to the even count.
        {"halves to even",
         "var c: Currency; begin c := 1/32; writeln(CurrToStr(c)); c := 3/32; writeln(CurrToStr(c)); c := -1/32; writeln(CurrToStr(c)); end.",
         "0.0312|0.0938|-0.0312"},
        // 3 × 5000 / 10000 = 1.5 counts: 2; 1 × 5000 / 10000 = 0.5: 0; 312 × 5000 / 10000 = 156.
        {"products round to the nearest count",
         "var a, b, c: Currency; begin b := 0.5; a := 0.0003; c := a * b; writeln(CurrToStr(c));"
         " a := 0.0001; c := a * b; writeln(CurrToStr(c)); a := 0.0312; c := a * b; writeln(CurrToStr(c)); end.",
         "0.0002|0|0.0156"},
        {"with integers", "var c: Currency; i: Integer; begin c := 2.5; i := 3; c := c * i + 1; writeln(CurrToStr(c)); c := -c; writeln(CurrToStr(c)); end.",
         "8.5|-8.5"},
        // A real operand makes the expression extended; the store rounds it once.
        {"mixed with reals", "var c: Currency; d: Double; begin c := 10; d := 0.00004; c := c + d; writeln(CurrToStr(c)); c := c / 3; writeln(CurrToStr(c)); end.",
         "10|3.3333"},
        // Sums of amounts are exact to the last count, far beyond what a double holds:
        // 922337203685477.5807 is the largest amount (2^63 - 1 counts).
        {"large amounts exact",
         "var c, d: Currency; begin c := 922337203685477; d := 0.5807; c := c + d; writeln(CurrToStr(c));"
         " d := 0.0001; c := c - d; writeln(CurrToStr(c)); end.",
         "922337203685477.5807|922337203685477.5806"},
        {"overflow is an error",
         "var c, d: Currency; r: Double; begin r := 1e15; try c := r; except on E: Exception do writeln(E.Message); end;"
         " c := 922337203685477; d := 1; try c := c + d; except on E: Exception do writeln(E.Message); end; end.",
         "Invalid floating point operation|Invalid floating point operation"},
        {"integer division needs integers", "var c: Currency; begin c := 5; c := c div 2; end.",
         "compile: [Error] (1:39): Type mismatch"},
        // Round takes the extended value: 2.5 and 3.5 go to the even integer.
        {"round and trunc", "var c: Currency; begin c := 2.5; writeln(IntToStr(Round(c))); c := 3.5; writeln(IntToStr(Round(c))); c := -2.7; writeln(IntToStr(Trunc(c))); end.",
         "2|4|-2"},
        {"to text", "var c: Currency; s: string; begin c := 12345.67; s := FloatToStr(c); writeln(s); writeln(FormatFloat('#,##0.00', c)); end.",
         "12345.67|12,345.67"},
        {"from text", "var c: Currency; begin c := StrToCurr('1.23456'); writeln(CurrToStr(c)); c := StrToCurrDef('x', 2); writeln(CurrToStr(c)); end.",
         "1.2346|2"},
        // A variant keeps the currency value and its arithmetic with integers.
        {"in a variant", "var c: Currency; v: Variant; begin c := 1/3; v := c; v := v + 1; writeln(VarToStr(v)); c := v; writeln(CurrToStr(c * 3)); end.",
         "1.3333|3.9999"},
        {"with integers in comparisons and intrinsics",
         "var c: Currency; begin c := 2.5; if c > 2 then writeln('more'); c := Max(c, 3); writeln(CurrToStr(c)); c := Abs(-c - 1); writeln(CurrToStr(c)); end.",
         "more|3|4"},
        {"inc needs an ordinal", "var c: Currency; begin Inc(c); end.", "compile: [Error] (1:28): Ordinal variable expected"},
        // 1000/10000 as an extended value is the literal 0.1.
        {"compared with reals", "var c: Currency; begin c := 0.1; if c = 0.1 then writeln('equal'); if c < 0.10001 then writeln('less'); end.",
         "equal|less"},
    });
}

TEST(PascalExtended, LiteralsAndVariablesKeepTheirPrecision)
{
    RunTable({
        // The literal 0.1 is the extended value nearest to 0.1; a Double holds the double
        // nearest to it, 0.1000000000000000055511151231257827..., which is not that value.
        {"double differs from the literal",
         "var d: Double; e: Extended; begin d := 0.1; e := 0.1;"
         " if d = 0.1 then writeln('double same') else writeln('double differs');"
         " if e = 0.1 then writeln('extended same') else writeln('extended differs'); end.",
         "double differs|extended same"},
        // 0.15 as an extended value is 0.15000000000000000000542...: above the half. The
        // double is 0.14999999999999999444...: below it.
        {"format float of 0.15",
         "var d: Double; begin d := 0.15; writeln(FormatFloat('0.0', 0.15)); writeln(FormatFloat('0.0', d)); end.",
         "0.2|0.1"},
        // 2.675 as an extended value is 2.67499999999999999996, 2.67500000000000000 in the 18
        // digits it carries; the double 2.67499999999999982236 has 2.67499999999999982.
        {"format float through 18 digits",
         "var d: Double; begin d := 2.675; writeln(FormatFloat('0.00', 2.675)); writeln(FormatFloat('0.00', d)); end.",
         "2.68|2.67"},
        // 1/3 to 18 digits: 0.333333333333333333 in extended; the double 1/3 is
        // 0.33333333333333331483...
        {"division is extended",
         "var e: Extended; d: Double; begin e := 1/3; d := 1/3; writeln(FormatFloat('0.000000000000000000', e));"
         " writeln(FormatFloat('0.000000000000000000', d)); writeln(FloatToStr(e)); end.",
         "0.333333333333333333|0.333333333333333315|0.333333333333333"},
        // 2^53 + 1 has 54 significant bits: an extended value holds it, a double does not.
        {"integers beyond a double",
         "var e: Extended; d: Double; i: Int64; begin i := 9007199254740993; e := i; d := i; writeln(FormatFloat('0', e)); writeln(FormatFloat('0', d)); end.",
         "9007199254740993|9007199254740992"},
        // The extended range goes beyond the double's: the product is fine until it is stored
        // in a Double.
        {"beyond the double range",
         "var e: Extended; d: Double; begin e := 1e308; e := e * 10; writeln(FloatToStr(e));"
         " try d := e; except on E: Exception do writeln(E.Message); end; end.",
         "1E309|Floating point overflow"},
        // Format's %f and %g take the argument as it is: an extended literal, a Double, a
        // Currency amount (3333 counts) and the extended 1/3.
        {"format arguments", "var d: Double; c: Currency; begin d := 0.15; c := 1/3; writeln(Format('%.1f %.1f %.4f %g', [0.15, d, c, 1/3])); end.",
         "0.2 0.1 0.3333 0.333333333333333"},
        {"text to extended", "var e: Extended; begin e := StrToFloat('0.1'); if e = 0.1 then writeln('same'); e := StrToFloatDef('x', 0.1); if e = 0.1 then writeln('same'); end.",
         "same|same"},
        {"extended through a variant", "var v: Variant; e: Extended; begin v := 0.1; e := v; if e = 0.1 then writeln('same'); end.", "same"},
        {"single", "var s: Single; d: Double; begin s := 0.1; d := 0.1; if s = d then writeln('same') else writeln('differs'); end.", "differs"},
    });
}

TEST(PascalExtended, CurrencyAndExtendedCrossTheHostBoundary)
{
    THarness h;
    QList<double> got;
    h.engine.AddFunction("function HostThird: Double", [](TCall& c) { c.Result = TValue::Float(1.0 / 3); });
    h.engine.AddFunction("procedure Keep(c: Currency; e: Extended; d: Double)", [&](TCall& c) {
        EXPECT_EQ(c[0].k, TValueKind::Currency);
        got << c.Float(0) << c.Float(1) << c.Float(2);
        EXPECT_EQ(c.Ext(1), 0.1L);
    });
    const QString out = h.Run(
        "var c: Currency; begin c := HostThird; writeln(CurrToStr(c)); Keep(c, 0.1, 0.1); end.");
    EXPECT_EQ(out, "0.3333");
    EXPECT_EQ(got, QList<double>({0.3333, 0.1, 0.1}));
}

TEST(PascalConversions, StrToIntSkipsLeadingSpacesOnly)
{
    RunTable({
        {"spaces", "begin writeln(IntToStr(StrToInt('  12')) + ' ' + IntToStr(StrToIntDef(' 5', 7)) + ' ' + IntToStr(StrToInt64Def('  -3', 8))); end.", "12 5 -3"},
        {"a tab is not skipped",
         "begin writeln(IntToStr(StrToIntDef(#9'5', 7)) + ' ' + IntToStr(StrToIntDef(' '#9'5', 7)) + ' ' + IntToStr(StrToInt64Def(#9'3', 8))); end.", "7 7 8"},
        {"tab raises", "var i: Integer; begin try i := StrToInt(#9'12'); except on E: Exception do writeln(E.Message); end; end.",
         "'\t12' is not a valid integer value"},
        {"trailing space raises", "var i: Integer; begin try i := StrToInt('12 '); except on E: Exception do writeln(E.Message); end; end.",
         "'12 ' is not a valid integer value"},
    });
}
