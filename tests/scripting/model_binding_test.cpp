// Small scripts against a project built in code: each case raises when what it checks
// does not hold, so a passing case runs through without a run-time error.

#include "documents/cost_tables/cost_table.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/scripting/script_test_util.h"

#include "model/content/obj_ex_data.h"
#include "model/nodes/ration_node.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qv::scripting::test {
namespace {

// One script and the label that names it in test output. A script proves its point by raising: Run
// returns an empty string when the script ends normally and an error text otherwise, so the short
// words in the raises, such as 'name' or 'version', tell which check failed.
struct TCase {
    const char* Name;
    // Several scripts pin edge values. Out-of-range reads such as Nodes[999] and StructNodes[-1]
    // give nil, while InsertNode(999, n) changes nothing and leaves n to the script, which frees
    // it. InsertItemS(9999) puts the row last, at RowCount - 1. Cell [0, 0] answers to both 'a1'
    // and 'A1', and 'A0' reads as empty. In the string hash a second Add of 'a' hides the first:
    // ValueOf gives 2, and 1 again after one Remove.
    const char* Script;
};

// The first unit as the context's structure node for every case.
const TCase kCases[] = {
    {"facade", "begin if fPascalScript.GetName <> 'budget scripter' then raise Exception.Create('name');"
               " if fPascalScript.GetVersion <> 1 then raise Exception.Create('version');"
               " fPascalScript.SetName('x'); if fPascalScript.GetName <> 'x' then raise Exception.Create('set'); end."},
    {"constants", "begin if (gcfileVersion <> 139) or (PasScriptVersion <> 1) then raise Exception.Create('c'); end."},
    {"ordinals", "begin if (Ord(saSB) <> 14) or (Ord(ntBasic) <> 7) or (Ord(saBill) <> 7) then raise Exception.Create('o'); end."},
    {"records", "var r: TCostTableItem; c: TColumn; begin r.fValues[25] := 'z'; c.fCode := 'A';"
                " if (r.fValues[25] <> 'z') or (c.fCode <> 'A') then raise Exception.Create('r'); end."},
    {"walk the tree", "var n: TObjectNode; k: Integer; begin n := BaseFile.StructRoot; k := 0;"
                      " while n <> nil do begin k := k + 1; n := n.GetNext2; end;"
                      " if k < 10 then raise Exception.Create('few ' + IntToStr(k)); end."},
    {"nodes out of range", "begin if CurrentStructNode.Nodes[999] <> nil then raise Exception.Create('n');"
                           " if CurrentStructNode.SheetNodes[99] <> nil then raise Exception.Create('s');"
                           " if CurrentStructNode.StructNodes[-1] <> nil then raise Exception.Create('t'); end."},
    {"class resolver", "var n: TObjectNode; begin n := CurrentStructNode.SheetNodes[0].Nodes[0];"
                       " if not (n is TBillNode) then raise Exception.Create('bill');"
                       " if n.Attrib <> saBill then raise Exception.Create('attrib');"
                       " if TBillNode(n).ZyItemCount < 0 then raise Exception.Create('zy'); end."},
    {"root cannot move", "begin if BaseFile.StructRoot.MoveTo(0) then raise Exception.Create('m'); end."},
    {"index of stranger", "var n: TObjectNode; begin n := TObjectNode.Create;"
                          " if CurrentStructNode.IndexOf(n) <> -1 then raise Exception.Create('i'); n.Free; end."},
    {"add and delete", "var p: TObjectNode; b: TBillNode; c: Integer; begin p := CurrentStructNode.SheetNodes[0];"
                       " c := p.NodeCount; b := TBillNode.Create; b.View.SetCode('X1'); p.AddNode(b);"
                       " if p.NodeCount <> c + 1 then raise Exception.Create('add');"
                       " if p.GetObjectByCodeid('x1') = nil then p.GetObjectByID(b.GetID);"
                       " p.DeleteNode(p.NodeCount - 1); if p.NodeCount <> c then raise Exception.Create('del'); end."},
    {"insert out of range", "var p, n: TObjectNode; c: Integer; begin p := CurrentStructNode.SheetNodes[0];"
                            " c := p.NodeCount; n := TObjectNode.Create; p.InsertNode(999, n);"
                            " if p.NodeCount <> c then raise Exception.Create('i'); n.Free; end."},
    {"clone and hand over", "var p, t, u: TObjectNode; c: Integer; begin p := CurrentStructNode.SheetNodes[0]; c := p.NodeCount;"
                            " p.Nodes[0].Clone(t); p.AddNode(t); p.Nodes[0].Clone(u);"
                            " if p.NodeCount <> c + 1 then raise Exception.Create('clone');"
                            " if not (t is TBillNode) then raise Exception.Create('class'); end."},
    {"streams both ways", "var ms: TMemoryStream; n, b: TObjectNode; begin ms := TMemoryStream.Create;"
                          " b := CurrentStructNode.SheetNodes[0].Nodes[0]; b.SavetoStream(ms, gcfileVersion);"
                          " if ms.Size = 0 then raise Exception.Create('empty'); ms.Position := 0; n := TBillNode.Create;"
                          " if not n.LoadfromStream(ms) then raise Exception.Create('load');"
                          " if n.View.GetCode <> b.View.GetCode then raise Exception.Create('code ' + n.View.GetCode);"
                          " n.Free; ms.Free; end."},
    {"model stream into a standard one", "var m: TMacroItem; ms: TMemoryStream; t: TtheMemoryStream; begin"
                                         " t := TtheMemoryStream.Create; t.Write('abc', 3); ms := TMemoryStream.Create;"
                                         " ms.LoadFromStream(t); if ms.Size <> 3 then raise Exception.Create('size');"
                                         " t.Free; ms.Free; end."},
    {"origin", "var n: TObjectNode; begin n := CurrentStructNode.SheetNodes[0].Nodes[0]; n.Origin := OtTemp;"
               " if n.Origin <> OtTemp then raise Exception.Create('o'); n.Origin := OtFile; end."},
    {"view amount of a unit", "begin CurrentStructNode.View.SetName(CurrentStructNode.View.GetName);"
                              " if CurrentStructNode.Data.Dataid <> -1 then raise Exception.Create('d'); end."},
    {"fee record of @", "begin if CurrentStructNode.BidStr <> '' then raise Exception.Create('bid');"
                        " if CurrentStructNode.Fee.Code <> '@' then raise Exception.Create('fee'); end."},
    {"cost tables", "var t: TCostTable; begin t := CurrentStructNode.CostTableList.GetCostTableByCodeid2('f1');"
                    " if t = nil then raise Exception.Create('f1'); t.Cells[0, 0] := 'abc';"
                    " if (t.CellsByStr['a1'] <> 'abc') or (t.CellsByStr['A1'] <> 'abc') then raise Exception.Create('a1');"
                    " if t.CellsByStr['A0'] <> '' then raise Exception.Create('a0');"
                    " t.SetValues(0, 'Print', '0'); if t.PrintLine[0] then raise Exception.Create('print');"
                    " if t.InsertItemS(9999) <> t.RowCount - 1 then raise Exception.Create('ins');"
                    " if t.HasTotalTable then raise Exception.Create('ff'); end."},
    {"cost table list add marks modified", "var l: TCostTableList; begin l := CurrentStructNode.CostTableList;"
                                           " CurrentStructNode.Modified := False; l.Add; if not CurrentStructNode.Modified then"
                                           " raise Exception.Create('mod'); l.Delete(l.ItemCount - 1); end."},
    {"fee items out of range", "begin if CurrentStructNode.Fee.Items[999] <> nil then raise Exception.Create('f'); end."},
    {"string hash", "var h: TzpStringHash; begin h := TzpStringHash.Create; if h.ValueOf('a') <> -1 then raise Exception.Create('0');"
                    " h.Add('a', 1); h.Add('a', 2); if h.ValueOf('a') <> 2 then raise Exception.Create('2');"
                    " if h.ValueOf('A') <> -1 then raise Exception.Create('case'); h.Remove('a');"
                    " if h.ValueOf('a') <> 1 then raise Exception.Create('1'); if h.Modify('b', 3) then raise Exception.Create('m');"
                    " h.Free; end."},
    {"name values", "var l: TNameValuesList; v: TNameValues; begin l := TNameValuesList.Create; v := TNameValues.Create;"
                    " v.name := 'a'; l.AddNameValues(v); l.DeleteNameValues(5); if l.ItemCount <> 1 then raise Exception.Create('n');"
                    " if l.Items[3] <> nil then raise Exception.Create('i'); l.Free; end."},
    {"model lists", "var sl: TStringList; begin sl := TStringList.Create; TBillNode(CurrentStructNode.SheetNodes[0].Nodes[0]).Content.Add('q');"
                    " sl.AddStrings(TBillNode(CurrentStructNode.SheetNodes[0].Nodes[0]).Content);"
                    " if sl.IndexOf('q') < 0 then raise Exception.Create('lines'); sl.Free; end."},
    {"assign own list", "var l: TtheStringList; b: TBillNode; begin l := TtheStringList.Create; l.Add('one'); l.Add('two');"
                        " b := TBillNode(CurrentStructNode.SheetNodes[0].Nodes[0]); b.Content := l;"
                        " if b.Content.Count <> 2 then raise Exception.Create('c'); end."},
    {"file info", "begin if BaseFile.AttachFileList.GetIndexByFileName('none-such') <> -1 then raise Exception.Create('a'); end."},
    {"rule flags", "begin BaseFile.FileRule.MultiProject := True; if not BaseFile.FileRule.MultiProject then raise Exception.Create('m');"
                   " if BaseFile.HasAllCalc <> BaseFile.HasAutoCalc then raise Exception.Create('h'); end."},
    {"search list", "var s: TSearchCustomNodeList; begin s := TSearchCustomNodeList.Create;"
                    " if s.GetObject2(3) <> nil then raise Exception.Create('o'); s.Free; end."},
    {"interfaces are opaque", "var i: IObjectNode; begin i := CurrentStructNode.GetTopitem;"
                              " if i = nil then raise Exception.Create('nil'); end."},
};

// Needs no members: the test body builds its own host, so a case that adds nodes or changes rules
// leaves nothing behind for the next one.
class ModelBindingCase : public ::testing::TestWithParam<TCase> {};

TEST_P(ModelBindingCase, RunsThrough) {
    TProjectHost h;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    EXPECT_EQ(h.Run(QString::fromUtf8(GetParam().Script)).toStdString(), "") << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ModelBindingCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& i) {
                             std::string n = i.param.Name;
                             // The result becomes part of the test's name, and gtest rejects
                             // characters other than letters, digits and underscores: 'walk the
                             // tree' becomes 'walk_the_tree'. Labels must still differ after the
                             // replacement, since duplicate names are refused. The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Texts that must not compile.
TEST(ModelBinding, RefusesWhatTheInterfaceForbids) {
    TProjectHost h;
    // Refused in turn are writing NodeCount, reading AdminPasswd, Destroy on a node, a method call
    // through an interface value, Destroy on an item of CurrentTreeList, and reading EditPasswd.
    // The last assigns the property to itself: a plain assignment compiles, as the password test
    // shows, so it is the read on the right that is refused.
    const char* scripts[] = {
        "begin CurrentStructNode.NodeCount := 3; end.",
        "var s: string; begin s := BaseFile.FileRule.AdminPasswd; end.",
        "begin CurrentStructNode.Destroy; end.",
        "var i: IObjectNode; begin i := CurrentStructNode.GetTopitem; i.GetID; end.",
        "begin CurrentTreeList.Items[0].Destroy; end.",
        "begin BaseFile.FileRule.EditPasswd := BaseFile.FileRule.EditPasswd; end.",
    };
    // The 'compile: ' prefix separates a refusal before any statement ran from a run-time error,
    // which would also give a non-empty text. As nothing executes, one host can serve the whole
    // list.
    for (const char* s : scripts)
        EXPECT_TRUE(h.Run(QString::fromUtf8(s)).startsWith(QLatin1String("compile: "))) << s;
}

// A basic item whose Amount is 0 keeps its position in the list but is passed over by the GUID
// lookup, so a script that needs the item regardless of consumption has to go through Items.
TEST(ModelBinding, ItemsByGuidSkipsZeroConsumption) {
    TProjectHost h;
    // The cast gives null if the unit carries another kind of list, and the two assertions stop
    // the test before a null pointer is used or an empty list is indexed.
    auto* list = dynamic_cast<model::TBasicList*>(h.Project.Units[0]->BasicList.get());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), 0);
    model::TBasicItem* item = list->GetItems(0);
    const double amount = item->Amount;
    item->Amount = 0;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    EXPECT_EQ(h.Run(QStringLiteral("begin if CurrentStructNode.BasicList.ItemsByGUID['%1'] <> nil then raise Exception.Create('zero');"
                                   " if CurrentStructNode.BasicList.Items[0] = nil then raise Exception.Create('listed'); end.")
                        .arg(item->GLJGUID)).toStdString(),
              "");
    item->Amount = amount;
}

// A kept reference to a node the model freed is a script error, never a use after free,
// and the document stays as it was.
TEST(ModelBinding, KeptReferencesToFreedObjectsFail) {
    TProjectHost h;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    const int before = h.Project.Units[0]->GetSheetNodes(0)->NodeCount();
    // The scripts share one project, so their changes add up. They lose the object in four ways,
    // by DeleteNode, by NodeClear on its parent, by ReplaceNode and by Delete on the cost table
    // list, and then use the reference they kept.
    const char* scripts[] = {
        "var p, n: TObjectNode; begin p := CurrentStructNode.SheetNodes[0]; n := p.Nodes[0]; p.DeleteNode(0); n.GetID; end.",
        "var p, n: TObjectNode; begin p := CurrentStructNode.SheetNodes[0]; n := p.Nodes[0].Nodes[0];"
        " p.Nodes[0].NodeClear; CurrentStructNode.SheetNodes[0].AddNode(n); end.",
        "var p, n, fresh: TObjectNode; begin p := CurrentStructNode.SheetNodes[1]; n := p.Nodes[0]; fresh := TBillNode.Create;"
        " p.ReplaceNode(n, fresh); n.View.GetName; end.",
        "var l: TCostTableList; t: TCostTable; begin l := CurrentStructNode.CostTableList; t := l.Items[0]; l.Delete(0); t.GetTotalValue; end.",
    };
    int deleted = 0;
    for (const char* s : scripts) {
        h.Host->Context.CurrentStructNode = h.Project.Units[0];
        const QString result = h.Run(QString::fromUtf8(s));
        // The wording is checked, not just that the run failed: a script that stopped earlier for
        // some other reason would also return a text, but not this one.
        EXPECT_TRUE(result.contains(QLatin1String("already been freed"))) << s << " -> " << result.toStdString();
        ++deleted;
    }
    // Only the first script changes this count. NodeClear in the second empties the children of
    // what is then the first node, and its AddNode is refused; the third works on SheetNodes[1],
    // the fourth on cost tables. With 5 nodes before, 4 remain.
    EXPECT_EQ(h.Project.Units[0]->GetSheetNodes(0)->NodeCount(), before - 1);
}

// Covers two refusals that keep ownership with the tree: Free on a node the tree holds, and
// AddNode with a node that already has a place in it. The count after the first shows that the
// node was left where it was.
TEST(ModelBinding, ScriptsCannotFreeModelObjects) {
    TProjectHost h;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    const int before = h.Project.Units[0]->GetSheetNodes(0)->NodeCount();
    const QString result = h.Run(QStringLiteral("begin CurrentStructNode.SheetNodes[0].Nodes[0].Free; end."));
    EXPECT_TRUE(result.contains(QLatin1String("host owns"))) << result.toStdString();
    EXPECT_EQ(h.Project.Units[0]->GetSheetNodes(0)->NodeCount(), before);
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    // Nodes[1] already belongs to the page, so putting it below Nodes[0] as well would give it two
    // owners. Only a node the script itself owns can go to AddNode, such as a created one or a
    // clone.
    EXPECT_EQ(h.Run(QStringLiteral("begin CurrentStructNode.SheetNodes[0].Nodes[0].AddNode(CurrentStructNode.SheetNodes[0].Nodes[1]); end."))
                  .contains(QLatin1String("handed over")),
              true);
}

// Writing a password needs Site.Admin. Without it the script gets a message naming the missing
// right and the field stays empty, so the refusal comes before the store.
TEST(ModelBinding, PasswordsNeedTemplateRights) {
    TProjectHost h;
    EXPECT_TRUE(h.Run(QStringLiteral("begin BaseFile.FileRule.AdminPasswd := 'lock'; end.")).contains(QStringLiteral("模板管理权限")));
    EXPECT_TRUE(h.File.FileRule->AdminPasswd.isEmpty());
    h.Site.Admin = true;
    EXPECT_EQ(h.Run(QStringLiteral("begin BaseFile.FileRule.AdminPasswd := 'lock'; BaseFile.FileRule.EditPasswd := 'e'; end.")), QString());
    // The script gives 'lock' and the rule holds 'protected:lock', so the text is converted on its
    // way in. The check is made from C++ because a script that reads these properties does not
    // compile.
    EXPECT_EQ(h.File.FileRule->AdminPasswd, QStringLiteral("protected:lock"));
    EXPECT_EQ(h.File.FileRule->EditPasswd, QStringLiteral("protected:e"));
}

// Reading the amount of a unit has a side effect: a unit at 0 answers 1 and keeps that 1 in its
// view. A bill at 0 answers 0 and is left alone, so the rule hangs on the kind of node and not on
// the value alone.
TEST(ModelBinding, ViewAmountOfAUnitStoresOne) {
    TProjectHost h;
    h.Project.Units[0]->View->Amount = 0;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    h.Host->Context.CurrentObjectNode = h.Project.FirstBill;
    h.Project.FirstBill->View->Amount = 0;
    EXPECT_EQ(h.Run(QStringLiteral("begin if CurrentStructNode.View.GetAmount <> 1 then raise Exception.Create('unit');"
                                   " if CurrentObjectNode.View.GetAmount <> 0 then raise Exception.Create('bill'); end.")).toStdString(),
              "");
    EXPECT_EQ(h.Project.Units[0]->View->Amount, 1);
    EXPECT_EQ(h.Project.FirstBill->View->Amount, 0);
}

// These members are known to the script interface but have no implementation behind them. The
// error must carry both class and member, so that the writer of a script can see which call it was
// that cannot be used.
TEST(ModelBinding, DeclaredButUnboundMembersNameThemselves) {
    TProjectHost h;
    EXPECT_TRUE(h.Run(QStringLiteral("var t: TCostTable; begin t := TCostTable.Create(nil); t.Calc; end."))
                    .contains(QLatin1String("TCostTable.Calc")));
    EXPECT_TRUE(h.Run(QStringLiteral("begin BaseFile.GetFeeList; end.")).contains(QLatin1String("TBaseFile.GetFeeList")));
}

TEST(ModelBinding, ConversionsRunOnALinesOwnData) {
    TProjectHost h;
    auto* ration = dynamic_cast<model::TRationNode*>(h.Project.FirstRation);
    ASSERT_TRUE(ration && ration->GetExData());
    h.Host->Context.CurrentObjectNode = ration;
    const int lines = ration->NodeCount();
    // ExUndo is given the last child: with 3 lines the count goes to 4, Nodes[3] is undone and the
    // count is 3 again. The clone is taken from Nodes[0], so the ration needs at least one line.
    EXPECT_EQ(h.Run(QStringLiteral(
                  "var r: TObjectNode; x: TObjExData; t: TObjectNode; c: Integer; begin r := CurrentObjectNode;"
                  " x := r.ExData; x.SetrgRate(1.5); if x.GetrgRate <> 1.5 then raise Exception.Create('rate');"
                  " c := r.NodeCount; r.Nodes[0].Clone(t); r.ExAdd(t, emtNew);"
                  " if r.NodeCount <> c + 1 then raise Exception.Create('added');"
                  " r.ExUndo(r.Nodes[r.NodeCount - 1]); if r.NodeCount <> c then raise Exception.Create('undone'); end."))
                  .toStdString(),
              "");
    EXPECT_EQ(ration->NodeCount(), lines);
    EXPECT_EQ(ration->GetExData()->GetrgRate(), 1.5);
    // A record of no line has no coefficients to change and no lines to convert.
    EXPECT_TRUE(h.Run(QStringLiteral("var x: TObjExData; begin x := TObjExData.Create; x.DoExchangeItems; end."))
                    .contains(QLatin1String("belongs to no line")));
}

TEST(ModelBinding, HostObjectsAreOfTheirMostDerivedClass) {
    // The context's nodes are declared by their family's root; casts and "is" see their class.
    TProjectHost h;
    h.Host->Context.CurrentObjectNode = h.Project.FirstRation;
    EXPECT_EQ(h.Run(QStringLiteral("var r: TRationNode; begin r := TRationNode(CurrentObjectNode); end.")).toStdString(), "");
    h.Host->Context.CurrentObjectNode = h.Project.FirstBill;
    // In Pascal 'not' binds tighter than 'or', so the script raises when the node is not a bill
    // and also when it passes as a ration; both tests must go right.
    EXPECT_EQ(h.Run(QStringLiteral("var r: TObjectNode; begin r := CurrentObjectNode;"
                                   " if not (r is TBillNode) or (r is TRationNode) then raise Exception.Create('is'); end."))
                  .toStdString(),
              "");
}

// Bare file names go to the temporary folder of the site, which is why 'stream.bin' turns up under
// TempDir. Three bytes are written and the second stream must report Size 3, so save and load
// resolve the name to the same file.
TEST(ModelBinding, MemoryStreamsSaveAndLoadInsideThePathPolicy) {
    TProjectHost h;
    EXPECT_EQ(h.Run(QStringLiteral(
                  "var a, b: TtheMemoryStream; s: AnsiString; begin a := TtheMemoryStream.Create; s := 'abc';"
                  " a.Write(s, 3); a.SaveToFile('stream.bin'); b := TtheMemoryStream.Create; b.LoadFromFile('stream.bin');"
                  " if b.Size <> 3 then raise Exception.Create('size'); end."))
                  .toStdString(),
              "");
    EXPECT_TRUE(QFile::exists(h.Site.Dirs.TempDir + QStringLiteral("/stream.bin")));
    // An absolute path out of the site's folders must both stop the script and leave no file; the
    // error alone would not show that nothing was written first.
    const QString outside = h.Run(QStringLiteral(
        "var a: TtheMemoryStream; begin a := TtheMemoryStream.Create; a.SaveToFile('/etc/quantiva-test'); end."));
    EXPECT_FALSE(outside.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/quantiva-test")));
}

// Both searches hand out one list object that is used again. After the second call a and b are the
// same list, so a no longer stands for the first result, and a script that needs both has to copy
// the first before it searches again. That is why the count of a is checked before b is asked for.
TEST(ModelBinding, SummarySearchListHoldsTheLatestCall) {
    TProjectHost h;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    EXPECT_EQ(h.Run(QStringLiteral(
                  "var l: TBasicList; a, b: TSearchCustomNodeList; begin l := CurrentStructNode.BasicList;"
                  " a := l.LocalObjectByBasicItem(l.Items[0], False); if a.GetCount < 1 then raise Exception.Create('none');"
                  " b := l.LocalBasicItemSource(l.Items[0], False); if a <> b then raise Exception.Create('own list'); end."))
                  .toStdString(),
              "");
}

}  // namespace
}  // namespace qv::scripting::test
