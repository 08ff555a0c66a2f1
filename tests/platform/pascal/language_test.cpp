// The language, one table of small scripts per feature with the output they must give.

#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

using qv::pascal::test::THarness;

using qv::pascal::test::RunTable;

// Each row holds a name, a complete Pascal script and the output it must give. Output lines are
// joined with a bar, so three writeln calls that print 1, 2 and 3 are expected as 1|2|3. A row
// covers what must not run as well: a branch taken by mistake would add a line to the expected
// text.
TEST(PascalLanguage, StatementsAndLoops)
{
    // The empty range 2 to 1 must skip its body, so only done appears. The repeat row tests after
    // the body: i goes 10, 7, 4, 1, -2 and stops at the first negative value. In break continue, 3
    // is skipped and 6 ends the loop, which leaves 1 + 2 + 4 + 5 = 12. In case ordinal, 5 matches
    // no label and falls to else. The \n inside the program header script is needed, because it
    // ends the second // comment; without it the writeln and the final end would be part of that
    // comment.
    RunTable({
        {"for to", "var i: Integer; begin for i := 1 to 3 do writeln(IntToStr(i)); end.", "1|2|3"},
        {"for downto", "var i: Integer; begin for i := 3 downto 1 do writeln(IntToStr(i)); end.", "3|2|1"},
        {"for empty range", "var i: Integer; begin for i := 2 to 1 do writeln('x'); writeln('done'); end.", "done"},
        {"while", "var i: Integer; begin i := 0; while i < 3 do i := i + 1; writeln(IntToStr(i)); end.", "3"},
        {"repeat", "var i: Integer; begin i := 10; repeat i := i - 3 until i < 0; writeln(IntToStr(i)); end.", "-2"},
        {"break continue",
         "var i, s: Integer; begin s := 0; for i := 1 to 10 do begin if i = 3 then continue; if i > 5 then break; s := s + i; end; writeln(IntToStr(s)); end.",
         "12"},
        {"if else chain",
         "var i: Integer; begin for i := 1 to 3 do if i = 1 then writeln('one') else if i = 2 then writeln('two') else writeln('many'); end.",
         "one|two|many"},
        {"case ordinal",
         "var i: Integer; begin for i := 0 to 5 do case i of 0: writeln('zero'); 1, 2: writeln('small'); 3..4: writeln('mid'); else writeln('big'); end; end.",
         "zero|small|small|mid|mid|big"},
        {"case string",
         "var s: string; begin s := '清单'; case s of '定额': writeln('d'); '清单': writeln('q'); end; end.", "q"},
        {"case char", "var c: Char; begin c := 'b'; case c of 'a': writeln('A'); 'b', 'c': writeln('BC'); end; end.", "BC"},
        {"nested begin", "begin begin begin writeln('deep') end end end.", "deep"},
        {"program header and comments",
         "program Test; { block } (* star *) // line\nbegin //从这地方写代码...\n writeln('ok'); end.", "ok"},
        {"case-insensitive names", "VAR Abc: integer; BEGIN abc := 2; WriteLn(inttostr(ABC)); END.", "2"},
        {"with record",
         "type TR = record a: Integer; b: string; end; var r: TR; begin with r do begin a := 5; b := 'x'; end; writeln(IntToStr(r.a) + r.b); end.",
         "5x"},
    });
}

// These rows fix how values are stored as much as how they are computed: the width of each integer
// type, conversion on assignment, and which types copy. Several scripts read elements they never
// assigned, so they also rely on fresh storage being zero.
TEST(PascalLanguage, OperatorsAndTypes)
{
    // The result of mod takes the sign of the left operand, so -7 mod 3 is -1. In the bitwise row,
    // 12 and 10 is 8, and joined with 1 shl 4 it gives 24. Boom prints called when it runs, so
    // output of yes alone proves that both right operands were skipped. The set row goes from [e0,
    // e2] to [e2, e3] after Include and Exclude, then to [e1, e2]. Assigning a record copies its
    // nested static array too, hence 1p beside 2q. In arrays of records, a[0].v is never set and
    // must read as 0 for the sum to be 1.5.
    RunTable({
        {"integer arithmetic", "begin writeln(IntToStr(7 div 2) + ' ' + IntToStr(-7 mod 3) + ' ' + IntToStr(2 + 3 * 4)); end.", "3 -1 14"},
        {"float division", "begin writeln(FloatToStr(7 / 2)); end.", "3.5"},
        {"int to float", "var d: Double; i: Integer; begin i := 3; d := i; d := d / 4; writeln(FloatToStr(d)); end.", "0.75"},
        {"bitwise and shifts", "begin writeln(IntToStr((12 and 10) or (1 shl 4)) + ' ' + IntToStr(256 shr 4) + ' ' + IntToStr(5 xor 1)); end.", "24 16 4"},
        {"integer wraps at 32 bits", "var i: Integer; begin i := 2147483647; i := i + 1; writeln(IntToStr(i)); end.", "-2147483648"},
        {"byte narrows", "var b: Byte; begin b := 255; Inc(b); writeln(IntToStr(b)); end.", "0"},
        {"int64", "var x: Int64; begin x := 3000000000; x := x * 3; writeln(IntToStr(x)); end.", "9000000000"},
        {"boolean logic",
         "var a, b: Boolean; begin a := True; b := not a; if (a or b) and not (a and b) then writeln('xor'); if a xor b then writeln('yes'); end.",
         "xor|yes"},
        {"short circuit",
         "function Boom: Boolean; begin writeln('called'); Result := True; end; begin if False and Boom then writeln('no'); if True or Boom then writeln('yes'); end.",
         "yes"},
        {"comparisons", "begin if (1 < 2) and (2 >= 2) and ('a' < 'b') and ('abc' <> 'abd') then writeln('ok'); end.", "ok"},
        {"string concat and chars",
         "var s: string; c: Char; begin c := 'x'; s := 'a' + c + #65 + 'b'; writeln(s + IntToStr(Length(s))); end.", "axAb4"},
        {"char codes", "var s: string; begin s := 'a'#13#10'b'; writeln(IntToStr(Length(s)) + ' ' + IntToStr(Ord(s[2]))); end.", "4 13"},
        {"quote in literal", "begin writeln('it''s'); end.", "it's"},
        {"enum ordinals",
         "type TAttrib = (saNone, saBlank, saRoot); var a: TAttrib; begin a := saRoot; writeln(IntToStr(Ord(a))); if a > saBlank then writeln('gt'); a := Pred(a); writeln(IntToStr(Ord(a))); end.",
         "2|gt|1"},
        {"sets of enums",
         "type TE = (e0, e1, e2, e3); TS = set of TE; var s: TS; begin s := [e0, e2]; Include(s, e3); Exclude(s, e0); if e2 in s then writeln('e2'); if not (e0 in s) then writeln('no e0'); s := s + [e1] - [e3]; if s = [e1, e2] then writeln('eq'); if [e1] <= s then writeln('sub'); end.",
         "e2|no e0|eq|sub"},
        {"char sets", "var c: Char; n: Integer; s: string; begin s := 'a1b22'; n := 0; for c := '0' to '9' do ; for n := 1 to Length(s) do if s[n] in ['0'..'9'] then writeln(s[n]); end.", "1|2|2"},
        {"static arrays",
         "var a: array[1..3] of Integer; i, s: Integer; begin for i := 1 to 3 do a[i] := i * i; s := 0; for i := Low(a) to High(a) do s := s + a[i]; writeln(IntToStr(s) + ' ' + IntToStr(Length(a))); end.",
         "14 3"},
        {"dynamic arrays",
         "var a: array of string; i: Integer; begin SetLength(a, 2); a[0] := 'x'; a[1] := 'y'; SetLength(a, 3); a[2] := 'z'; for i := 0 to High(a) do writeln(a[i]); end.",
         "x|y|z"},
        {"records are values",
         "type TR = record n: Integer; t: array[0..1] of string; end; var a, b: TR; begin a.n := 1; a.t[0] := 'p'; b := a; b.n := 2; b.t[0] := 'q'; writeln(IntToStr(a.n) + a.t[0] + IntToStr(b.n) + b.t[0]); end.",
         "1p2q"},
        {"arrays of records",
         "type TR = record v: Double; end; var a: array of TR; begin SetLength(a, 2); a[1].v := 1.5; writeln(FloatToStr(a[1].v + a[0].v)); end.",
         "1.5"},
        {"type alias", "type TPriceField = Double; var p: TPriceField; begin p := 2.25; writeln(FloatToStr(p * 2)); end.", "4.5"},
        {"constants", "const N = 3; S = 'ab'; F = 1.5; begin writeln(IntToStr(N * 2) + S + FloatToStr(F)); end.", "6ab1.5"},
        {"typed constant", "const K: Integer = 4; begin writeln(IntToStr(K)); end.", "4"},
        {"variants",
         "var v: Variant; s: string; begin v := 3; v := v + 1.5; writeln(VarToStr(v)); v := 'abc'; s := v; writeln(s); v := Null; if VarIsNull(v) then writeln('null'); end.",
         "4.5|abc|null"},
        {"variant numbers from text", "var v: Variant; i: Integer; begin v := '12'; i := v; writeln(IntToStr(i + 1)); end.", "13"},
        {"typecasts", "var i: Integer; c: Char; begin c := Char(66); i := Integer('A'); writeln(c + IntToStr(i)); end.", "B65"},
        {"hex literal", "begin writeln(IntToStr($FF)); end.", "255"},
    });
}

// Parameter passing, result passing and scope are told apart by the caller's variables after the
// call. A var parameter must write through to the caller's storage, whereas a plain record
// parameter must leave it untouched.
TEST(PascalLanguage, Routines)
{
    // Swap gives 21 only if both parameters refer to x and y; working on copies would print 12.
    // Bump must reach a record field and an array element in place, each going from an initial 0
    // to 10, for a total of 20. Change sets its own copy to 99, so the caller still prints 1.
    // Exit(i * 2) sets the result and leaves at once, so the later Result := 0 cannot replace the
    // 8. Inner works on the n of the running Outer call: 1 + 5 + 5 = 11. The array constructor
    // passed to Sum is indexed from 0 up to High(a).
    RunTable({
        {"function result", "function Sq(x: Integer): Integer; begin Result := x * x; end; begin writeln(IntToStr(Sq(7))); end.", "49"},
        {"name as result", "function F: string; begin F := 'n'; end; begin writeln(F); end.", "n"},
        {"recursion", "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); end; begin writeln(IntToStr(Fib(15))); end.", "610"},
        {"var params",
         "procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end; var x, y: Integer; begin x := 1; y := 2; Swap(x, y); writeln(IntToStr(x) + IntToStr(y)); end.",
         "21"},
        {"var record field and array element",
         "type TR = record n: Integer; end; procedure Bump(var i: Integer); begin Inc(i, 10); end; var r: TR; a: array[0..1] of Integer; begin Bump(r.n); Bump(a[1]); writeln(IntToStr(r.n + a[1])); end.",
         "20"},
        {"value record param copies",
         "type TR = record n: Integer; end; procedure Change(r: TR); begin r.n := 99; end; var r: TR; begin r.n := 1; Change(r); writeln(IntToStr(r.n)); end.",
         "1"},
        {"const params", "function L(const s: string): Integer; begin Result := Length(s); end; begin writeln(IntToStr(L('abcd'))); end.", "4"},
        {"exit", "procedure P(i: Integer); begin if i > 0 then Exit; writeln('neg'); end; begin P(1); P(-1); end.", "neg"},
        {"exit with value", "function F(i: Integer): Integer; begin Exit(i * 2); Result := 0; end; begin writeln(IntToStr(F(4))); end.", "8"},
        {"nested routine sees outer locals",
         "procedure Outer; var n: Integer; procedure Inner; begin n := n + 5; end; begin n := 1; Inner; Inner; writeln(IntToStr(n)); end; begin Outer; end.",
         "11"},
        {"forward", "procedure B; forward; procedure A; begin B; end; procedure B; begin writeln('b'); end; begin A; end.", "b"},
        {"globals from routines", "var g: Integer; procedure P; begin g := g + 1; end; begin P; P; writeln(IntToStr(g)); end.", "2"},
        {"array param",
         "function Sum(const a: array of Integer): Integer; var i: Integer; begin Result := 0; for i := 0 to High(a) do Result := Result + a[i]; end; begin writeln(IntToStr(Sum([1, 2, 3]))); end.",
         "6"},
    });
}

// The order of the output lines is the main check here, since it shows when a handler or a finally
// block ran relative to the code around it. Statements placed after a raise or an Exit print text
// that must be missing from the result.
TEST(PascalLanguage, Exceptions)
{
    // In finally runs, fin must come before outer, because the inner block is left before the
    // outer handler starts. Exit inside try still runs the finally part but skips the writeln of
    // after. A raise without an operand passes on the current exception, so the outer handler
    // still sees the message inner. The division row compares the message text itself, so
    // rewording that engine message breaks it. Once a handler completes, execution continues after
    // its try statement, as goes on shows.
    RunTable({
        {"except catches raise",
         "begin try raise Exception.Create('bad'); writeln('no'); except on E: Exception do writeln('caught ' + E.Message); end; end.",
         "caught bad"},
        {"bare except", "var i: Integer; begin i := 0; try i := 1 div i; except writeln('div'); end; end.", "div"},
        {"engine errors as Exception",
         "var i: Integer; begin i := 0; try i := 5 div i; except on E: Exception do writeln(E.Message); end; end.", "Division by zero"},
        {"finally runs", "begin try try raise Exception.Create('x'); finally writeln('fin'); end; except writeln('outer'); end; end.", "fin|outer"},
        {"finally with exit", "procedure P; begin try Exit; finally writeln('fin'); end; writeln('after'); end; begin P; end.", "fin"},
        {"re-raise", "begin try try raise Exception.Create('inner'); except writeln('first'); raise; end; except on E: Exception do writeln('second ' + E.Message); end; end.",
         "first|second inner"},
        {"host conversion error caught", "var i: Integer; begin try i := StrToInt('abc'); except writeln('bad number'); end; end.", "bad number"},
        {"exception through routine",
         "procedure P; begin raise Exception.Create('deep'); end; begin try P; except on E: Exception do writeln(E.Message); end; writeln('goes on'); end.",
         "deep|goes on"},
    });
}

// The string type counts and indexes bytes, and WideString counts characters. The expected numbers
// assume two bytes for each Chinese character in a string: two of them plus ab give length 6,
// against 4 for the wide form. An encoding with three bytes per character would give 8 and fail.
TEST(PascalLanguage, Strings)
{
    // Positions start at 1. In the byte row the Chinese text fills bytes 1 to 4, so Copy from 5
    // yields ab and b is at 6; in the wide row a is at 3. Copy with start 0 acts like start 1,
    // while a start past the end or a negative count gives an empty string. The bars in that row
    // are printed by the script itself within one line. Delete at 10 in a six-character string
    // changes nothing. Round takes halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
    // random row checks just the range 0 to 4, so it holds for any seed.
    RunTable({
        {"ansi length counts bytes", "var s: string; begin s := '清单ab'; writeln(IntToStr(Length(s))); end.", "6"},
        {"wide length counts characters", "var w: WideString; begin w := '清单ab'; writeln(IntToStr(Length(w))); end.", "4"},
        {"wide and ansi convert", "var s: string; w: WideString; begin w := '定额'; s := w; w := s + '子目'; writeln(w); end.", "定额子目"},
        {"copy pos by bytes", "var s: string; begin s := '清单abc'; writeln(Copy(s, 5, 2) + IntToStr(Pos('b', s))); end.", "ab6"},
        {"copy on wide", "var w: WideString; begin w := '清单abc'; writeln(Copy(w, 2, 2) + IntToStr(Pos('a', w))); end.", "单a3"},
        {"copy edge", "begin writeln('[' + Copy('abc', 0, 2) + '|' + Copy('abc', 5, 1) + '|' + Copy('abc', 2, -1) + ']'); end.", "[ab||]"},
        {"delete insert",
         "var s: string; begin s := 'abcdef'; Delete(s, 2, 2); writeln(s); Insert('XY', s, 2); writeln(s); Delete(s, 10, 1); writeln(s); end.",
         "adef|aXYdef|aXYdef"},
        {"index write", "var s: string; begin s := 'abc'; s[2] := 'Z'; writeln(s); end.", "aZc"},
        {"setlength", "var s: string; begin s := 'abc'; SetLength(s, 2); writeln(s + IntToStr(Length(s))); end.", "ab2"},
        {"upper lower keeps chinese", "begin writeln(UpperCase('abc清单') + LowerCase('XY')); end.", "ABC清单xy"},
        {"trim quoted", "begin writeln(QuotedStr(Trim('  a''b  '))); end.", "'a''b'"},
        {"string replace",
         "begin writeln(StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase]) + StringReplace('aXbxc', 'x', '-', [])); end.", "a-b-caXb-c"},
        {"format", "begin writeln(Format('%s=%d (%.2f)', ['n', 42, 3.14159])); end.", "n=42 (3.14)"},
        {"format float", "begin writeln(FormatFloat('0.00', 2.5) + ' ' + FormatFloat('#,##0', 1234567)); end.", "2.50 1,234,567"},
        {"str to float", "var d: Double; begin d := StrToFloat('1.25') + StrToFloatDef('x', 1); writeln(FloatToStr(d)); end.", "2.25"},
        {"int to str and def", "begin writeln(IntToStr(StrToIntDef('x', 7)) + IntToStr(StrToInt(' 12'))); end.", "712"},
        {"same text", "begin if SameText('AbC', 'aBc') then writeln('same'); end.", "same"},
        {"chr ord", "begin writeln(Chr(Ord('a') + 1)); end.", "b"},
        {"math", "begin writeln(IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Trunc(-2.7)) + FloatToStr(Int(2.7)) + ' ' + FloatToStr(Abs(-1.5)) + IntToStr(Abs(-3)) + IntToStr(Sqr(4)) + FloatToStr(Sqrt(16)) + FloatToStr(Power(2, 10))); end.",
         "24-22 1.531641024"},
        {"min max", "begin writeln(IntToStr(Min(3, 4)) + IntToStr(Max(3, 4)) + FloatToStr(Max(1, 2.5))); end.", "342.5"},
        {"format date", "begin writeln(FormatDateTime('yyyy-mm-dd', EncodeDate(2024, 3, 9))); end.", "2024-03-09"},
        {"random in range", "var i, r: Integer; ok: Boolean; begin ok := True; for i := 1 to 100 do begin r := Random(5); if (r < 0) or (r > 4) then ok := False; end; if ok then writeln('ok'); end.", "ok"},
    });
}

// Besides feature combinations, this table holds scripts that must be rejected. Their expected
// text starts with compile: and carries the message with its line and column, so the wording and
// the spacing of such a script both matter.
TEST(PascalLanguage, Corners)
{
    // The columns count from 1 and point at the offending part: 52 is the P used as a value, 26
    // the loop variable d, and 40 the opening bracket of the set. Inserting text before those
    // points shifts the expected number. Dynamic arrays share their elements on assignment, unlike
    // records, so writing b[0] shows in a[0]. Both m[1, 2] and m[1][2] name the same element,
    // giving 5 + 1 = 6. An array indexed by Byte has 256 elements. In the wide compare row, gt
    // must stay absent because the Chinese text sorts after b. FreeAndNil must also clear the
    // variable, or freed would not print.
    RunTable({
        {"calls with and without parentheses", "procedure P; begin writeln('p'); end; function F: Integer; begin Result := 2; end; begin P; P(); writeln(IntToStr(F + F())); end.", "p|p|4"},
        {"exit in main", "begin writeln('a'); Exit; writeln('b'); end.", "a"},
        {"break in repeat", "var i: Integer; begin i := 0; repeat Inc(i); if i = 3 then Break; until False; writeln(IntToStr(i)); end.", "3"},
        {"case on enum", "type TE = (a, b, c); var e: TE; begin e := c; case e of a: writeln('a'); b, c: writeln('bc'); end; end.", "bc"},
        {"wide and ansi compare", "var w: WideString; s: string; begin w := '清单'; s := '清单'; if w = s then writeln('eq'); if 'b' > w then writeln('gt'); end.", "eq"},
        {"unsigned types", "var c: Cardinal; w: Word; begin c := 4294967295; w := 65535; Inc(w); writeln(IntToStr(c) + ' ' + IntToStr(w)); end.", "4294967295 0"},
        {"mixed int64", "var a: Int64; i: Integer; begin i := 2000000000; a := i; a := a + i; writeln(IntToStr(a)); end.", "4000000000"},
        {"char compare and succ", "var c: Char; begin c := 'a'; if c < 'b' then writeln(Succ(c)); end.", "b"},
        {"nested record fields in arrays",
         "type TIn = record v: Integer; end; TOut = record a: array[0..1] of TIn; end; var o: array of TOut; begin SetLength(o, 1); o[0].a[1].v := 7; writeln(IntToStr(o[0].a[1].v)); end.",
         "7"},
        {"with object", "var l: TStringList; begin l := TStringList.Create; with l do begin Add('a'); Add('b'); writeln(IntToStr(Count)); end; end.", "2"},
        {"is on standard classes", "var o: TObject; begin o := TStringList.Create; if o is TStrings then writeln('strings'); if not (o is TMemoryStream) then writeln('not stream'); end.", "strings|not stream"},
        {"dynamic arrays are references", "var a, b: array of Integer; begin SetLength(a, 1); b := a; b[0] := 5; writeln(IntToStr(a[0])); end.", "5"},
        {"boolean to string through variant", "var v: Variant; begin v := True; writeln(VarToStr(v)); end.", "True"},
        {"procedure value is no value", "procedure P; begin end; var i: Integer; begin i := P; end.", "compile: [Error] (1:52): Type mismatch"},
        {"for variable must be ordinal", "var d: Double; begin for d := 1 to 2 do ; end.", "compile: [Error] (1:26): Ordinal variable expected"},
        {"strings are no set", "var s: string; begin s := 'a'; if s in ['a', 'bc'] then writeln('x'); end.", "compile: [Error] (1:40): Set of ordinal values expected"},
        {"two dimensions", "var m: array[0..1, 1..2] of Integer; begin m[1, 2] := 5; m[0][1] := 1; writeln(IntToStr(m[1][2] + m[0, 1])); end.", "6"},
        {"enum and byte indexes", "type TE = (a, b); var x: array[TE] of string; y: array[Byte] of Boolean; begin x[b] := 'B'; y[255] := True; if y[255] then writeln(x[b] + IntToStr(Length(y))); end.", "B256"},
        {"nil checks", "var l: TStringList; begin l := nil; if not Assigned(l) then writeln('none'); l := TStringList.Create; if l <> nil then writeln('some'); FreeAndNil(l); if l = nil then writeln('freed'); end.",
         "none|some|freed"},
    });
}

