// The host side: classes with parents, methods, properties (indexed, default, read-only,
// write-only), enumerations, sets, records, interfaces, constants, variables and
// functions, object ownership, and the host's exceptions inside scripts.

#include "platform/pascal/script_stdlib.h"
#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

#include <map>

using namespace qv::pascal;
using qv::pascal::test::THarness;

namespace {

// Counts the nodes alive, including TBill objects, which pass through the TNode constructor and
// destructor. It is shared by the whole test program, so a test that reads it must set it first.
int gLiveNodes = 0;

// The virtual destructor lets a TBill be deleted through a TNode pointer, and makes the type
// polymorphic, which the dynamic_cast in the resolver needs. Children are owned by their parent
// node.
struct TNode {
    TNode() { ++gLiveNodes; }
    virtual ~TNode() { --gLiveNodes; }
    QString Name;
    int Attrib = 0;
    std::vector<std::unique_ptr<TNode>> Children;
    std::map<QString, QString> Values;
    QString Secret;
};
// Adds no data; it exists so that the dynamic type of a node can differ from the class a script
// declared.
struct TBill : TNode {};

// A small model registered the way the bindings register theirs.
struct TModelHarness : THarness {
    // The root is a member of the harness, so it is never a script's to free. Scripts reach it
    // through current, which a test may point at another node between runs.
    TNode root;
    TNode* current = &root;
    qint64 row = -1;
    TScriptClass* nodeClass = nullptr;
    TScriptClass* billClass = nullptr;

    TModelHarness()
    {
        // The order fixes the ordinals: saNone is 0, saBill 7, saRG 10 and saSB 14. Attrib is
        // stored as such a number and CountAttribs walks 0 to 14, so inserting a name would shift
        // both.
        engine.AddType("TAttrib", "(saNone, saBlank, saRoot, saUnit, saPro, saSheet, saPart, saBill, saRation, saBasic, saRG, saCL, saJX, saZC, saSB)");
        engine.AddType("TAttribSet", "set of TAttrib");
        engine.AddType("TPriceField", "Double");
        engine.AddType("TFileTypeSet", "array of TAttrib");
        engine.AddType("TCostTableItem", "record fValues: array[0..25] of string; fId: Integer; fPrint: Boolean; end");
        engine.AddType("TSelectFeeItem", "record find: string; fSelectedValue: TStringList; end");
        engine.AddConstant("gcfileVersion", "Longint", TValue::Int(139));
        engine.AddInterface("ICustomNode", "IUnknown", "{FFEE19D2-1D49-43A3-B560-989CE479B376}");
        nodeClass = engine.AddClass("TCustomNode", "TPersistent");
        billClass = engine.AddClass("TBillNode", "TCustomNode");
        // A node made by a script belongs to the engine, which frees it through the destructor
        // below unless AddNode disowns it first.
        nodeClass->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TNode()); })
            .SetDestructor([](void* p) { delete static_cast<TNode*>(p); })
            .SetResolver([this](void* p) -> TScriptClass* {
                // Tells the engine the real class of a node whatever type the variable was
                // declared with. The script operators is and as, and ClassName, depend on it.
                return dynamic_cast<TBill*>(static_cast<TNode*>(p)) ? billClass : nodeClass;
            });
        // Only the constructor differs from the parent class. Freeing goes through the destructor
        // registered for TCustomNode, which is enough because TNode's destructor is virtual.
        billClass->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TBill()); });
        nodeClass->AddProperty("Name", "string", TPropertyAccess::ReadWrite,
                               [](TCall& c) { c.Result = TValue::Wide(c.This<TNode>()->Name); },
                               [](TCall& c) { c.This<TNode>()->Name = c.Str(0); });
        nodeClass->AddProperty("Attrib", "TAttrib", TPropertyAccess::ReadWrite,
                               [](TCall& c) { c.Result = TValue::Int(c.This<TNode>()->Attrib); },
                               [](TCall& c) { c.This<TNode>()->Attrib = int(c.Int(0)); });
        nodeClass->AddProperty("NodeCount", "Integer", TPropertyAccess::ReadOnly,
                               [](TCall& c) { c.Result = TValue::Int(qint64(c.This<TNode>()->Children.size())); });
        // The declaration names the value type first and the index types after it, so "TCustomNode
        // integer" is a node found by one integer. The index arrives as argument 0.
        nodeClass->AddProperty("Items", "TCustomNode integer", TPropertyAccess::ReadOnly, [](TCall& c) {
            auto* n = c.This<TNode>();
            qint64 i = c.Int(0);
            // An exception thrown here becomes a run-time error at the script statement that used
            // the index, and the script may catch it.
            if (i < 0 || i >= qint64(n->Children.size())) throw EScriptError(QStringLiteral("节点序号越界"));
            // Hands out a plain pointer while the parent keeps ownership, so a script that tries
            // to free the child is refused.
            c.Result = TValue::Object(n->Children[size_t(i)].get());
        });
        // Lets a script write CurrentStructNode[0] for CurrentStructNode.Items[0].
        nodeClass->SetDefaultProperty("Items");
        // With an index, the setter gets the index as argument 0 and the new value as argument 1;
        // without one, as in Name, the value is argument 0. Values are kept as text, so assigning
        // 3 reads back as '3'. Reading an absent key adds an empty entry to the map.
        nodeClass->AddProperty("Values", "Variant string", TPropertyAccess::ReadWrite,
                               [](TCall& c) { c.Result = TValue::Wide(c.This<TNode>()->Values[c.Str(0)]); },
                               [](TCall& c) { c.This<TNode>()->Values[c.Str(0)] = c.Str(1); });
        nodeClass->AddProperty("Cells", "string integer integer", TPropertyAccess::ReadOnly, [](TCall& c) {
            c.Result = TValue::Wide(QStringLiteral("%1,%2").arg(c.Int(0)).arg(c.Int(1)));
        });
        // The empty getter goes with WriteOnly: a script that reads Password is stopped at compile
        // time, before a getter could be needed.
        nodeClass->AddProperty("Password", "string", TPropertyAccess::WriteOnly, {},
                               [](TCall& c) { c.This<TNode>()->Secret = c.Str(0); });
        nodeClass->AddMethod("procedure AddNode(ANode: TCustomNode)", [](TCall& c) {
            // The parent takes the node: it is the host's from now on.
            c.Engine->Disown(c[0].p);
            // Must go together with Disown above: without it both the engine and this unique_ptr
            // would delete the node.
            c.This<TNode>()->Children.emplace_back(c.Obj<TNode>(0));
        });
        // The interface value carries the node's own pointer and takes no reference or ownership,
        // so it is valid only as long as the node. Scripts can hold it, assign it and compare it
        // with nil.
        nodeClass->AddMethod("function GetIntf: ICustomNode", [](TCall& c) {
            TValue v;
            v.k = TValueKind::Interface;
            v.p = c.Self;
            c.Result = v;
        });
        // Declared as a function so that it can be registered with a result type, but it always
        // throws the text it is given.
        nodeClass->AddMethod("function Fail(AText: string): Boolean", [](TCall& c) -> void {
            throw EScriptError(c.Str(0));
        });
        // Writing to c[1] changes the caller's variable, because AValue is a var parameter. When
        // the code is unknown nothing is written, so the variable keeps its old value.
        engine.AddFunction("function GetValueByCode(ACode: WideString; var AValue: Extended): Boolean", [](TCall& c) {
            bool found = c.Str(0) == QStringLiteral("人工费");
            if (found) c[1] = TValue::Float(12.5);
            c.Result = TValue::Bool(found);
        });
        // Adds one for each ordinal in the set. For [saBill, saRation, saRG..saSB] that is 7, 8
        // and 10 to 14, which gives 7.
        engine.AddFunction("function CountAttribs(A: TAttribSet): Integer", [](TCall& c) {
            int n = 0;
            for (int i = 0; i < 15; ++i) n += c[0].SetHas(i);
            c.Result = TValue::Int(n);
        });
        // The getter reads current when it is called, so a change of the pointer reaches a script
        // that was compiled earlier.
        engine.AddVariable("CurrentStructNode", "TCustomNode", [this] { return TValue::Object(current); });
        // The second function makes the variable assignable: a script's assignment is written back
        // to row in the host.
        engine.AddVariable("CurCostTableRow", "Longint", [this] { return TValue::Int(row); },
                           [this](const TValue& v) { row = v.ToInt(); });
    }
};

}  // namespace

using qv::pascal::test::TCase;

// Runs each script through the model and compares the output lines, joined with '|', or the error
// that ended it. The cases follow values in both directions: through getters and setters, var
// parameters, sets, records and exceptions.
TEST(PascalHost, ClassesPropertiesAndMethods)
{
    TCase cases[] = {
        {"property read write", "begin CurrentStructNode.Name := '单位工程'; writeln(CurrentStructNode.Name); end.", "单位工程"},
        {"children through default and named index",
         "var n: TCustomNode; begin n := TCustomNode.Create; n.Name := 'a'; CurrentStructNode.AddNode(n); n := TBillNode.Create; n.Name := 'b'; CurrentStructNode.AddNode(n);\n"
         "writeln(IntToStr(CurrentStructNode.NodeCount) + CurrentStructNode[0].Name + CurrentStructNode.Items[1].Name); end.",
         "2ab"},
        {"dynamic class from the resolver",
         "var n: TCustomNode; b: TBillNode; begin n := TBillNode.Create; CurrentStructNode.AddNode(n); n := CurrentStructNode[0];\n"
         "if n is TBillNode then writeln('bill'); b := n as TBillNode; writeln(b.ClassName); b := TBillNode(n); end.",
         "bill|TBillNode"},
        {"as refuses other classes",
         "var n: TCustomNode; b: TBillNode; begin n := TCustomNode.Create; CurrentStructNode.AddNode(n); b := CurrentStructNode[0] as TBillNode; end.",
         "run: [Runtime error] (1:96), bytecode(0:2): Invalid type cast"},
        {"string and two-integer indexes", "begin CurrentStructNode.Values['单价'] := 3; writeln(CurrentStructNode.Values['单价'] + ' ' + CurrentStructNode.Cells[2, 5]); end.", "3 2,5"},
        {"enum property", "begin CurrentStructNode.Attrib := saBill; if CurrentStructNode.Attrib = saBill then writeln(IntToStr(Ord(CurrentStructNode.Attrib))); end.", "7"},
        {"write-only property takes a value", "begin CurrentStructNode.Password := 'k'; writeln('set'); end.", "set"},
        {"var parameter of a host function",
         "var v: Extended; begin v := 0; if GetValueByCode('人工费', v) then writeln(FloatToStr(v)); if not GetValueByCode('x', v) then writeln('none'); end.",
         "12.5|none"},
        {"set argument", "begin writeln(IntToStr(CountAttribs([saBill, saRation, saRG..saSB]))); end.", "7"},
        {"interface is opaque", "var i: ICustomNode; begin i := CurrentStructNode.GetIntf; if i <> nil then writeln('held'); i := nil; if i = nil then writeln('nil'); end.", "held|nil"},
        {"constants and records",
         "var r: TCostTableItem; s: TSelectFeeItem; f: TFileTypeSet; p: TPriceField; begin r.fValues[25] := 'Z'; r.fId := gcfileVersion; s.fSelectedValue := TStringList.Create; s.fSelectedValue.Add('x');\n"
         "SetLength(f, 2); f[1] := saSB; p := 1.5; writeln(r.fValues[25] + IntToStr(r.fId) + s.fSelectedValue[0] + IntToStr(Ord(f[1])) + FloatToStr(p)); end.",
         "Z139x141.5"},
        {"host exception caught", "begin try CurrentStructNode.Fail('模型错误'); except on E: Exception do writeln('caught ' + E.Message); end; end.", "caught 模型错误"},
        {"host exception uncaught",
         "begin CurrentStructNode.Name := 'changed';\nCurrentStructNode.Fail('页面读取失败'); end.",
         "run: [Runtime error] (2:1), bytecode(0:1): 页面读取失败"},
        {"index error from the host", "var n: TCustomNode; begin n := CurrentStructNode[5]; end.", "run: [Runtime error] (1:27), bytecode(0:0): 节点序号越界"},
    };
    for (const TCase& c : cases) {
        // Nodes added to the root would otherwise stay for the next case and change its counts and
        // indexes.
        TModelHarness h;
        EXPECT_EQ(h.Run(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected)) << c.name;
    }
    TModelHarness h;
    h.Run("begin CurrentStructNode.Name := 'changed';\nCurrentStructNode.Fail('x'); end.");
    EXPECT_EQ(h.root.Name, "changed");   // changes before the error stay
}

// These mistakes are found before anything runs, and the position is that of the member or
// argument, not of the object before it. CurrentStructNode takes columns 7 to 23 and the dot 24,
// so a wrong member is reported at column 25.
TEST(PascalHost, CompileChecksOfMembers)
{
    TCase cases[] = {
        {"read-only", "begin CurrentStructNode.NodeCount := 1; end.", "compile: [Error] (1:25): Property 'NodeCount' is read-only"},
        {"write-only", "var s: string; begin s := CurrentStructNode.Password; end.", "compile: [Error] (1:45): Property 'Password' is write-only"},
        {"destroy is not offered", "var n: TCustomNode; begin n := TCustomNode.Create; n.Destroy; end.", "compile: [Error] (1:54): Unknown identifier 'Destroy'"},
        {"unknown member", "begin CurrentStructNode.Nmae := 'x'; end.", "compile: [Error] (1:25): Unknown identifier 'Nmae'"},
        {"wrong argument count", "begin CurrentStructNode.AddNode; end.", "compile: [Error] (1:25): Invalid number of parameters"},
        {"wrong argument type", "begin CurrentStructNode.AddNode('x'); end.", "compile: [Error] (1:33): Type mismatch"},
        {"interface cannot be called", "begin CurrentStructNode.GetIntf.Name := 'x'; end.", "compile: [Error] (1:33): Record or object expected"},
        {"enum of another type", "type TOther = (oA, oB); begin CurrentStructNode.Attrib := oA; end.", "compile: [Error] (1:59): Type mismatch"},
    };
    for (const TCase& c : cases) {
        TModelHarness h;
        EXPECT_EQ(h.Run(QString::fromUtf8(c.script)), QString::fromUtf8(c.expected)) << c.name;
    }
}

// Follows who frees a node: the engine frees what a script created and left behind, the host frees
// what it was handed, and a script may free only what it still owns.
TEST(PascalHost, OwnershipOfObjects)
{
    TModelHarness h;
    // Reset after the harness is built, because its root is a TNode and has already counted
    // itself.
    gLiveNodes = 0;
    // Leftovers of the script are freed at the end; the node handed to the host stays.
    EXPECT_EQ(h.Run("var a, b, c: TCustomNode; begin a := TCustomNode.Create; b := TCustomNode.Create; c := TBillNode.Create;\n"
                    "CurrentStructNode.AddNode(b); c.Free; writeln(IntToStr(CurrentStructNode.NodeCount)); end."),
              "1");
    // Three nodes were created: a is freed at the end of the run, c by the script itself, and b
    // stays with the root.
    EXPECT_EQ(gLiveNodes, 1);
    EXPECT_EQ(h.root.Children.size(), 1u);
    // The host's objects cannot be freed by a script.
    EXPECT_EQ(h.Run("begin CurrentStructNode[0].Free; end."),
              "run: [Runtime error] (1:7), bytecode(0:0): Cannot free an object of class TCustomNode that the host owns");
    // The root was never created by a script, yet the refusal is the same as for a child that was
    // handed over.
    EXPECT_EQ(h.Run("begin CurrentStructNode.Free; end."),
              "run: [Runtime error] (1:7), bytecode(0:0): Cannot free an object of class TCustomNode that the host owns");
    // The two refused calls must not have deleted anything.
    EXPECT_EQ(gLiveNodes, 1);
    // Leftovers are freed after a run-time error too.
    EXPECT_EQ(h.Run("var a: TCustomNode; begin a := TCustomNode.Create; raise Exception.Create('x'); end."),
              "run: [Runtime error] (1:52), bytecode(0:1): x");
    EXPECT_EQ(gLiveNodes, 1);
    // Destroys the remaining child from the host's side, through the unique_ptr that owns it.
    h.root.Children.clear();
}

// One compile serves two runs. The first reads the root and row -1 and stores 0; the second reads
// the other node and 0 and stores 1.
TEST(PascalHost, VariablesAreBoundForEachRun)
{
    TModelHarness h;
    TNode other;
    other.Name = "other";
    ASSERT_TRUE(h.engine.Compile("begin writeln(CurrentStructNode.Name + IntToStr(CurCostTableRow)); CurCostTableRow := CurCostTableRow + 1; end."));
    h.root.Name = "root";
    EXPECT_TRUE(h.engine.Execute());
    // Changed without compiling again: the second run must call the getter anew instead of keeping
    // the first node.
    h.current = &other;
    EXPECT_TRUE(h.engine.Execute());
    EXPECT_EQ(h.out.join('|'), "root-1|other0");
    EXPECT_EQ(h.row, 1);
}

// Scripts have no dialogs of their own; the calls go to the functions set here, which record what
// they were given and answer at once.
TEST(PascalHost, DialogsGoThroughTheHost)
{
    THarness h;
    QStringList shown;
    int lastButtons = 0;
    TScriptDialogs d;
    d.ShowMessage = [&](const QString& t) { shown << t; };
    // The dialog type arrives as its ordinal, 3 for mtConfirmation, and the button set as a bit
    // mask: mbYes and mbNo give 1 + 2 = 3.
    d.MessageDlg = [&](const QString& t, int type, int buttons) {
        shown << QStringLiteral("%1/%2").arg(t).arg(type);
        lastButtons = buttons;
        return 6;   // mrYes
    };
    d.InputQuery = [&](const QString& caption, const QString&, QString& value) {
        // Returns before touching value, as a cancelled dialog would, so the script's variable
        // must come back unchanged.
        if (caption == "cancel") return false;
        value = value + "+typed";
        return true;
    };
    h.engine.SetDialogs(d);
    // The second InputQuery is cancelled, so s is written again as 'v+typed'. InputBox has no
    // success flag and returns the default on cancel, which gives 'd+typed' followed by 'd'.
    EXPECT_EQ(h.Run("var s: string; begin ShowMessage('你好'); if MessageDlg('删除?', mtConfirmation, [mbYes, mbNo], 0) = mrYes then writeln('yes');\n"
                    "s := 'v'; if InputQuery('c', 'p', s) then writeln(s); if not InputQuery('cancel', 'p', s) then writeln(s);\n"
                    "writeln(InputBox('c', 'p', 'd') + InputBox('cancel', 'p', 'd')); end."),
              "yes|v+typed|v+typed|d+typedd");
    EXPECT_EQ(shown.join('|'), "你好|删除?/3");
    EXPECT_EQ(lastButtons, 3);
}

// The bad declaration surfaces at the next compile, even though the script never calls Broken. It
// has no place in the script, hence (0:0), and the message quotes the declaration so that the host
// can find it.
TEST(PascalHost, DeclarationErrorsAreReported)
{
    THarness h;
    h.engine.AddFunction("function Broken(A: NoSuchType): Boolean", [](TCall&) {});
    EXPECT_EQ(h.Run("begin end."),
              "compile: [Error] (0:0): Unknown type 'NoSuchType' (in the host declaration \"function Broken(A: NoSuchType): Boolean\")");
}

// Checks that declarations are accepted in the form hosts write them: without spaces, with several
// parameters sharing one type, with parameter types that are registered classes, and with a
// procedure named like a familiar input routine.
TEST(PascalHost, DeclarationsInTheHostsOwnWords)
{
    THarness h;
    TScriptEngine& e = h.engine;
    QStringList calls;
    // Registers nothing of its own, so Create, Add and Count in the script below have to come from
    // TStringList.
    e.AddClass("TtheStringList", "TStringList");
    TScriptClass* node = e.AddClass("TObjectNode", "TObject");
    // A member may name a class registered after its own.
    node->AddProperty("BaseFile", "TBaseFile", TPropertyAccess::ReadOnly, [](TCall& c) { c.Result = TValue::Nil(); });
    e.AddClass("TBaseFile", "TObject");
    e.AddFunction("function GetObjectNodeInBudgetDataBaseByCode(ACode:string;ABid:string):TObjectNode",
                  [&](TCall& c) { calls << c.Str(0) + "/" + c.Str(1); c.Result = TValue::Nil(); });
    // AFile and ASzFile are two parameters under one type, so the title is argument 3. The script
    // passes nil for ASzFile, the result is False, and its 'not' makes the condition true.
    e.AddFunction("function ShowOtherCementReplacedialogEx2(ANodesList:TStringList;AFile, ASzFile:TMemoryStream;ATitle:string):Boolean",
                  [&](TCall& c) { calls << c.Str(3); c.Result = TValue::Bool(c[2].p != nullptr); });
    e.AddFunction("procedure readln(var s: string)", [](TCall& c) { c[0] = TValue::Wide(QStringLiteral("输入")); });
    EXPECT_EQ(h.Run("var l: TtheStringList; m: TMemoryStream; s: string; n: TObjectNode; begin\n"
                    "  l := TtheStringList.Create; l.Add('a'); m := TMemoryStream.Create;\n"
                    "  n := GetObjectNodeInBudgetDataBaseByCode('010101001', '');\n"
                    "  if (n = nil) and not ShowOtherCementReplacedialogEx2(l, m, nil, '砂浆') then writeln('dialog');\n"
                    "  readln(s); writeln(s + IntToStr(l.Count));\n"
                    "end."),
              "dialog|输入1");
    EXPECT_EQ(calls.join('|'), "010101001/|砂浆");
}

// A host may go on registering after a compile. The compiled script must still find the property
// and the function it was compiled against.
TEST(PascalHost, RegistrationsAfterACompileLeaveItRunnable)
{
    TModelHarness h;
    ASSERT_TRUE(h.engine.Compile("begin CurrentStructNode.Name := 'kept'; writeln(CurrentStructNode.Name); end."));
    // Each round adds a property to the class the script uses and a function to the engine, so
    // both grow by 200 entries between the compile and the run.
    for (int i = 0; i < 200; ++i) {
        h.nodeClass->AddProperty(QStringLiteral("Extra%1").arg(i), "Integer", TPropertyAccess::ReadOnly,
                                 [](TCall& c) { c.Result = TValue::Int(0); });
        h.engine.AddFunction(QStringLiteral("procedure Extra%1").arg(i), [](TCall&) {});
    }
    EXPECT_TRUE(h.engine.Execute());
    EXPECT_EQ(h.out.join('|'), "kept");
}

// The variant '41' converts to 41 and the function returns 42. 'abc' fails inside the host
// function, where there is no script position, so the error is given at the statement that made
// the call: the second one, at (2:3).
TEST(PascalHost, ConversionsInsideHostCodeReportTheCallingStatement)
{
    THarness h;
    h.engine.AddFunction("function VarInt(V: Variant): Integer", [](TCall& c) { c.Result = TValue::Int(c[0].ToInt() + 1); });
    EXPECT_EQ(h.Run("begin writeln(IntToStr(VarInt('41')));\n  VarInt('abc'); end."),
              "42|run: [Runtime error] (2:3), bytecode(0:1): Could not convert variant of type (String) into type (Integer)");
}

TEST(PascalHost, RegisteringAgainReplaces)
{
    // A host may run all its registrations before each compile.
    THarness h;
    // Both rounds use the same names with different values, so the output shows which registration
    // is in force. The second round must win without a duplicate error: 2 for the constant, 10 for
    // Row, 1 for Tag and 1 for kB make "21011".
    for (int round = 0; round < 2; ++round) {
        h.engine.AddType("TKind", "(kA, kB)");
        h.engine.AddConstant("PasScriptVersion", "Longint", TValue::Int(round + 1));
        // Captured by value, because the function is called after the loop variable is gone.
        h.engine.AddVariable("Row", "Longint", [round] { return TValue::Int(round * 10); });
        h.engine.AddFunction("function Tag: string", [round](TCall& c) { c.Result = TValue::Wide(QString::number(round)); });
        TScriptClass* c = h.engine.AddClass("TThing", "TObject");
        c->AddMethod("function Name: string", [round](TCall& call) { call.Result = TValue::Wide(QStringLiteral("n%1").arg(round)); });
    }
    EXPECT_EQ(h.Run("var k: TKind; begin k := kB; writeln(IntToStr(PasScriptVersion) + IntToStr(Row) + Tag + IntToStr(Ord(k))); end."), "21011");
}

// The listing describes registered classes without compiling or running a script.
TEST(PascalHost, ClassListingGivesTypeKindsAccessAndArgumentCounts)
{
    TModelHarness h;
    // An alias of an alias: TPriceAlias leads to TPriceField and that to Double, so the listing
    // must follow both steps to reach tkFloat.
    h.engine.AddType("TPriceAlias", "TPriceField");
    h.nodeClass->AddProperty("Price", "TPriceAlias", TPropertyAccess::ReadOnly, [](TCall& c) { c.Result = TValue::Float(1); });
    h.nodeClass->AddProperty("Kinds", "TAttribSet", TPropertyAccess::ReadOnly, [](TCall& c) { c.Result = TValue(); });
    h.nodeClass->AddProperty("Item", "TCostTableItem", TPropertyAccess::ReadOnly, [](TCall& c) { c.Result = TValue(); });
    h.nodeClass->AddMethod("function Locate(A, B: string; var C: Variant): Boolean", [](TCall&) {});
    // Kept in a local because node below points into this list and would dangle if the list were a
    // temporary.
    const QList<TClassListing> all = h.engine.ClassListing();
    const TClassListing* node = nullptr;
    for (const TClassListing& l : all)
        if (l.Name == "TCustomNode") node = &l;
    // Stops the test here when the class is missing, since the lines below dereference the
    // pointer.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent, "TPersistent");
    std::map<QString, std::pair<QString, TPropertyAccess>> props;
    for (const auto& p : node->Properties) props[p.Name] = {p.Kind, p.Access};
    // The kind is that of the property's value, not of its index: Items is indexed by an integer
    // but listed as tkClass, and Values by a string but listed as tkVariant.
    const std::pair<const char*, const char*> kinds[] = {
        {"Name", "tkLString"}, {"Attrib", "tkEnumeration"}, {"NodeCount", "tkInteger"}, {"Items", "tkClass"},
        {"Values", "tkVariant"}, {"Password", "tkLString"}, {"Price", "tkFloat"}, {"Kinds", "tkSet"},
        {"Item", "tkRecord"}};
    // A name absent from the listing yields an empty kind from the map, so a missing property
    // fails here with its name in the message.
    for (const auto& [name, kind] : kinds) EXPECT_EQ(props[name].first, kind) << name;
    EXPECT_EQ(props["NodeCount"].second, TPropertyAccess::ReadOnly);
    EXPECT_EQ(props["Password"].second, TPropertyAccess::WriteOnly);
    std::map<QString, std::pair<QString, int>> methods;
    for (const auto& m : node->Methods) methods[m.Name] = {m.ResultKind, m.ArgCount};
    // A constructor is listed with its class as the result, a procedure as tkUnknown, and a
    // Boolean function as tkEnumeration.
    EXPECT_EQ(methods["Create"], std::make_pair(QString("tkClass"), 0));
    EXPECT_EQ(methods["AddNode"], std::make_pair(QString("tkUnknown"), 1));
    EXPECT_EQ(methods["GetIntf"], std::make_pair(QString("tkInterface"), 0));
    EXPECT_EQ(methods["Fail"], std::make_pair(QString("tkEnumeration"), 1));
    // Counts parameters, not groups: A and B share one type but count as two, and the var
    // parameter C makes three.
    EXPECT_EQ(methods["Locate"], std::make_pair(QString("tkEnumeration"), 3));
}
