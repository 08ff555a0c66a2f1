// The standard imports: string lists, memory streams, components and their owners, and
// the code templates that template authors start from.

#include "platform/pascal/script_stdlib.h"
#include "platform/text/codepage.h"
#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace qv::pascal;
using qv::pascal::test::THarness;

using qv::pascal::test::RunTable;

TEST(PascalStdlib, StringLists)
{
    // In the first case the order is c, b, a, and IndexOf('B') finds b at 1, so letter case does
    // not count. Text ends each item with CR LF whatever separated them before: three items of one
    // letter make 9 characters. A second b is dropped from the sorted list. Setting a value to an
    // empty text removes its line, which leaves one item. Find gives the place where a missing
    // item would go, 1 for c between b and d, and the index of a found one, also 1 for D.
    RunTable({
        {"add count index",
         "var l: TStringList; begin l := TStringList.Create; try l.Add('b'); l.Add('a'); l.Insert(0, 'c'); writeln(IntToStr(l.Count) + l[0] + l.Strings[2] + IntToStr(l.IndexOf('B'))); finally l.Free; end; end.",
         "3ca1"},
        {"text round trip",
         "var l: TStringList; begin l := TStringList.Create; l.Text := 'x'#13#10'y'#10'z'; writeln(IntToStr(l.Count) + l[2]); writeln(IntToStr(Length(l.Text))); end.", "3z|9"},
        {"sorted without duplicates",
         "var l: TStringList; i: Integer; begin l := TStringList.Create; l.Sorted := True; l.Add('清'); l.Add('b'); l.Add('a'); l.Add('b'); for i := 0 to l.Count - 1 do writeln(l[i]); end.",
         "a|b|清"},
        {"names and values",
         "var l: TStringList; begin l := TStringList.Create; l.Add('rgf=1.5'); l.Values['clf'] := '2'; writeln(l.Values['RGF'] + l.Names[1] + l.ValueFromIndex[1] + IntToStr(l.IndexOfName('clf'))); l.Values['rgf'] := ''; writeln(IntToStr(l.Count)); end.",
         "1.5clf21|1"},
        {"comma text", "var l: TStringList; begin l := TStringList.Create; l.CommaText := 'a,\"b c\",d'; writeln(IntToStr(l.Count) + l[1]); l.Add('e,f'); writeln(l.CommaText); end.",
         "3b c|a,\"b c\",d,\"e,f\""},
        {"delimited text", "var l: TStringList; begin l := TStringList.Create; l.Delimiter := ';'; l.DelimitedText := '1;2;3'; writeln(IntToStr(l.Count) + l[2]); end.", "33"},
        {"objects", "var l: TStringList; o: TStringList; begin l := TStringList.Create; o := TStringList.Create; o.Add('inner'); l.AddObject('k', o); writeln(TStringList(l.Objects[0])[0]); end.", "inner"},
        {"find sorted", "var l: TStringList; i: Integer; begin l := TStringList.Create; l.Sorted := True; l.Add('b'); l.Add('d'); if not l.Find('c', i) then writeln(IntToStr(i)); if l.Find('D', i) then writeln(IntToStr(i)); end.", "1|1"},
        {"assign and add strings",
         "var a, b: TStringList; begin a := TStringList.Create; b := TStringList.Create; a.Add('1'); b.Assign(a); b.AddStrings(a); writeln(IntToStr(b.Count)); end.", "2"},
        {"index out of bounds", "var l: TStringList; begin l := TStringList.Create; writeln(l[0]); end.",
         "run: [Runtime error] (1:52), bytecode(0:1): List index out of bounds (0)"},
        {"with and free",
         "begin with TStringList.Create do try Add('w'); writeln(Strings[0] + IntToStr(Count)); finally Free; end; end.", "w1"},
    });
}

TEST(PascalStdlib, StreamsAndComponents)
{
    // From position 2 a read of 3 gives cde and moves to 5 of 6, hence cde56. The list is loaded
    // after Position is set back to 0, because saving leaves the stream at its end and there would
    // be nothing to read. ReadBuffer fails when it cannot get the full count. Freeing an owner
    // frees its components, so b is dead after a.Free; a component freed first leaves its owner's
    // list, so the count falls to 0.
    RunTable({
        {"memory stream",
         "var m: TMemoryStream; s: string; begin m := TMemoryStream.Create; m.Write('abcdef', 6); m.Position := 2; m.Read(s, 3); writeln(s + IntToStr(m.Position) + IntToStr(m.Size)); m.Seek(0, soFromEnd); writeln(IntToStr(m.Position)); end.",
         "cde56|6"},
        {"strings through streams",
         "var m: TMemoryStream; a, b: TStringList; begin m := TMemoryStream.Create; a := TStringList.Create; b := TStringList.Create; a.Add('定额'); a.SaveToStream(m); m.Position := 0; b.LoadFromStream(m); writeln(b[0]); end.",
         "定额"},
        {"read past end", "var m: TMemoryStream; s: string; begin m := TMemoryStream.Create; m.ReadBuffer(s, 4); end.",
         "run: [Runtime error] (1:67), bytecode(0:1): Stream read error"},
        {"component owner",
         "var a, b: TComponent; begin a := TComponent.Create(nil); b := TComponent.Create(a); b.Name := 'child'; writeln(IntToStr(a.ComponentCount) + a.Components[0].Name + b.Owner.ClassName); end.",
         "1childTComponent"},
        {"owner frees its components",
         "var a, b: TComponent; begin a := TComponent.Create(nil); b := TComponent.Create(a); a.Free; writeln('ok'); b.Name := 'x'; end.",
         "ok|run: [Runtime error] (1:108), bytecode(0:4): The object has already been freed"},
        {"owned component freed first",
         "var a, b: TComponent; begin a := TComponent.Create(nil); b := TComponent.Create(a); b.Free; writeln(IntToStr(a.ComponentCount)); end.", "0"},
    });
}

TEST(PascalStdlib, CodeTemplatesRun)
{
    // The code templates that need no window: the comment header, the minimal program and
    // the plug-in call.
    QString date = QDate::currentDate().toString("yyyy-MM-dd");
    // The header consists of comment lines, so the compiler must skip it, Chinese text included,
    // and still find the program heading after it.
    QString header = QString(60, '/') + "\n//功能:\n//非专业人员不能随意更改，否则会引起计算错误。\n// 作者：         创建时间:" + date +
                     "\n// 修改内容:\n//   编号    作者     修改时间    修改内容\n//    1\n" + QString(61, '/') + "\n";
    THarness h;
    QStringList plugins;
    h.engine.AddFunction("procedure RunPlugin(AName:string)", [&](TCall& c) { plugins << c.Str(0); });
    // Run gives an empty text when the script compiled, ran to its end and wrote nothing, since a
    // failure in either step adds a line of its own.
    EXPECT_EQ(h.Run(header + "program Test;\nbegin\n//从这地方写代码...\nend."), "");
    // The messages belong to the latest compilation, so this check has to come before the next
    // Run.
    EXPECT_TRUE(h.engine.MessageLines().endsWith("Succesfully compiled"));
    EXPECT_EQ(h.Run("program runplugin;\nbegin\n  //方法RunPlugin(AName:string);其中 AName是插件的名称。\n  RunPlugin('导入工程');\nend."), "");
    // One entry shows that the plug-in was called once and that its Chinese name reached the host
    // intact.
    EXPECT_EQ(plugins, QStringList{"导入工程"});
}

TEST(PascalStdlib, HostReadsStandardObjects)
{
    THarness h;
    // The callback copies what it needs into these locals, so the checks after Run do not depend
    // on the script's objects still being alive.
    QByteArray bytes;
    QStringList items;
    h.engine.AddFunction("function Take(ANodesList: TStringList; AFile: TMemoryStream): Boolean", [&](TCall& c) {
        TStringsObject* list = AsStrings(c[0].p);
        TStreamObject* file = AsStream(c[1].p);
        // The list keeps its items as bytes in code page 936; they have to be decoded before they
        // can be compared with a QString.
        for (const QByteArray& b : list->Items) items << qv::text::fromCp936(b);
        bytes = file->Data;
        // AsStrings gives null for an object that is not a string list, here the stream. The
        // script prints ok just when this holds, so the check reaches the test through its output.
        c.Result = TValue::Bool(AsStrings(c[1].p) == nullptr);
    });
    EXPECT_EQ(h.Run("var l: TStringList; m: TMemoryStream; begin l := TStringList.Create; m := TMemoryStream.Create; l.Add('砂浆'); m.Write('rule', 4);\n"
                    "if Take(l, m) then writeln('ok'); end."),
              "ok");
    EXPECT_EQ(items, QStringList{"砂浆"});
    EXPECT_EQ(bytes, "rule");
}
