// The node classes below TObjectNode and the content a node carries.

#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "scripting/binding_support.h"
#include "scripting/path_policy.h"

namespace qv::scripting {

using namespace model;

namespace {

// Gives a script class a parameterless Create for any node type. T is fixed at compile time, so
// the lambda captures nothing, and T needs a default constructor. The new node goes straight to
// Obj as a raw pointer.
template <class T>
void NewNode(TScriptClass* cls) {
    cls->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new T()); });
}

// Finds the summary item a resource node stands for: from the node to its structure node, from
// there to that unit's summary list, and then by GLJGUID within the list. A break anywhere on this
// path gives null. GetBasicItem and the BasicItem property both rest on it.
TBasicItem* BasicItemOf(TBasicNode* ANode) {
    // The cast yields null when there is no structure node above or it is of another class, so
    // SummaryOf is reached only with a real unit.
    auto* unit = dynamic_cast<TStructNode*>(ANode->StructNode());
    auto* list = unit ? SummaryOf(unit) : nullptr;
    // Testing the list first keeps the lookup below from running on null. A node with an empty
    // GLJGUID has no key to search with, so it is answered here without a lookup.
    if (!list || ANode->GLJGUID.isEmpty())
        return nullptr;
    return list->GetItemByGUID(ANode->GLJGUID);
}

}  // namespace

// Fills the script classes for the node kinds. Nothing here touches a node: each lambda runs
// later, when a script calls the member, fetches its receiver with Self, reads arguments by
// position from 0 and leaves its answer in c.Result. The declaration strings are what scripts are
// written against, so changing a name or parameter there changes the script interface.
void RegisterNodeKindMembers(TScriptEngine& e) {
    // ---- resources ----
    TScriptClass* b = Class(e, "TBasicNode");
    NewNode<TBasicNode>(b);
    // The Get and Set methods and the property of the same name further down reach the same field
    // by separate lambdas. A change to how one of them reads or stores the value has to be
    // repeated in the other.
    b->AddMethod("function GetMainBasic: Boolean", [](TCall& c) { c.Result = Bool(Self<TBasicNode>(c)->MainBasic); });
    b->AddMethod("procedure SetMainBasic(Value: Boolean)", [](TCall& c) { Self<TBasicNode>(c)->MainBasic = c.Bool(0); });
    b->AddMethod("function GetMakeIn: WideString", [](TCall& c) { c.Result = Str(Self<TBasicNode>(c)->MakeIn); });
    b->AddMethod("procedure SetMakeIn(Value: WideString)", [](TCall& c) { Self<TBasicNode>(c)->MakeIn = c.Str(0); });
    b->AddMethod("function GetPrimary: Boolean", [](TCall& c) { c.Result = Bool(Self<TBasicNode>(c)->Primary); });
    b->AddMethod("procedure SetPrimary(Value: Boolean)", [](TCall& c) { Self<TBasicNode>(c)->Primary = c.Bool(0); });
    b->AddMethod("function GetdcCode: WideString", [](TCall& c) { c.Result = Str(Self<TBasicNode>(c)->dcCode); });
    b->AddMethod("procedure SetdcCode(Value: WideString)", [](TCall& c) { Self<TBasicNode>(c)->dcCode = c.Str(0); });
    b->AddMethod("function Getdcxs: Double", [](TCall& c) { c.Result = Dbl(Self<TBasicNode>(c)->dcxs); });
    b->AddMethod("procedure Setdcxs(Value: Double)", [](TCall& c) { Self<TBasicNode>(c)->dcxs = c.Float(0); });
    // Hands out the item as an interface through Intf, while the BasicItem property gives the same
    // item as an object through Obj. Both look it up again on each call, so a changed GLJGUID
    // takes effect at once.
    b->AddMethod("function GetBasicItem: IBasicItem", [](TCall& c) { c.Result = Intf(BasicItemOf(Self<TBasicNode>(c))); });
    b->AddProperty("MainBasic", "Boolean", RW, [](TCall& c) { c.Result = Bool(Self<TBasicNode>(c)->MainBasic); },
                   [](TCall& c) { Self<TBasicNode>(c)->MainBasic = c.Bool(0); });
    b->AddProperty("makein", "string", RW, [](TCall& c) { c.Result = Str(Self<TBasicNode>(c)->MakeIn); },
                   [](TCall& c) { Self<TBasicNode>(c)->MakeIn = c.Str(0); });
    b->AddProperty("Primary", "Boolean", RW, [](TCall& c) { c.Result = Bool(Self<TBasicNode>(c)->Primary); },
                   [](TCall& c) { Self<TBasicNode>(c)->Primary = c.Bool(0); });
    b->AddProperty("dcCode", "string", RW, [](TCall& c) { c.Result = Str(Self<TBasicNode>(c)->dcCode); },
                   [](TCall& c) { Self<TBasicNode>(c)->dcCode = c.Str(0); });
    b->AddProperty("dcxs", "Double", RW, [](TCall& c) { c.Result = Dbl(Self<TBasicNode>(c)->dcxs); },
                   [](TCall& c) { Self<TBasicNode>(c)->dcxs = c.Float(0); });
    b->AddProperty("BasicItem", "TBasicItem", RO, [](TCall& c) { c.Result = Obj(BasicItemOf(Self<TBasicNode>(c))); });

    TScriptClass* pr = Class(e, "TPriceNode");
    NewNode<TPriceNode>(pr);
    pr->AddMethod("function Getxxj(index: Integer): Double", [](TCall& c) { c.Result = Dbl(Self<TPriceNode>(c)->Getxxj(int(c.Int(0)))); });
    // Arguments are counted across the whole parameter list: for Setxxj(2, 1.5) c.Int(0) is the
    // index 2 and c.Float(1) is the value 1.5.
    pr->AddMethod("procedure Setxxj(index: Integer; Value: Double)", [](TCall& c) { Self<TPriceNode>(c)->Setxxj(int(c.Int(0)), c.Float(1)); });

    TScriptClass* r = Class(e, "TRationNode");
    NewNode<TRationNode>(r);
    r->AddMethod("function GetExData: IObjExData", [](TCall& c) { c.Result = Intf(Self<TRationNode>(c)->GetExData()); });
    r->AddProperty("JobContent", "string", RW, [](TCall& c) { c.Result = Str(Self<TRationNode>(c)->JobContent); },
                   [](TCall& c) { Self<TRationNode>(c)->JobContent = c.Str(0); });
    r->AddProperty("AnNote", "string", RW, [](TCall& c) { c.Result = Str(Self<TRationNode>(c)->AnNote); },
                   [](TCall& c) { Self<TRationNode>(c)->AnNote = c.Str(0); });

    // ---- bills ----
    TScriptClass* bill = Class(e, "TBillNode");
    NewNode<TBillNode>(bill);
    bill->AddMethod("procedure ClearZy", [](TCall& c) { Self<TBillNode>(c)->ClearZy(); });
    bill->AddMethod("procedure DeleteZY(AIndex: Integer)", [](TCall& c) { Self<TBillNode>(c)->DeleteZY(int(c.Int(0))); });
    bill->AddProperty("CalcRate", "string", RW, [](TCall& c) { c.Result = Str(Self<TBillNode>(c)->CalcRate); },
                      [](TCall& c) { Self<TBillNode>(c)->CalcRate = c.Str(0); });
    // Reading passes the address of the node's own list, with no copy made here. Assigning goes
    // through AssignList, which gets argument 0 and the node's list as its target.
    bill->AddProperty("Content", "TtheStringList", RW, [](TCall& c) { c.Result = List(&Self<TBillNode>(c)->Content); },
                      [](TCall& c) { AssignList(c, 0, Self<TBillNode>(c)->Content); });
    // The value handed to the script points at a member inside the bill node, so it lasts only as
    // long as that node does.
    bill->AddProperty("Inds", "TNameValuesList", RW, [](TCall& c) { c.Result = TValue::Object(&Self<TBillNode>(c)->Inds); },
                      [](TCall& c) {
                          // A non-null pointer gets past this line only when the engine reports
                          // the object as its own. Nil skips the test and goes on to the clearing
                          // branch below.
                          if (c[0].p && !c.Engine->OwnsObject(c[0].p))
                              throw EScriptError(QStringLiteral("Only a list the script created can be assigned"));
                          auto* source = static_cast<TNameValuesList*>(c[0].p);
                          // Both branches change the member in place and never swap it for another
                          // object, so a pointer to Inds that a script read earlier still refers
                          // to the node's list. Assigning nil empties the list.
                          if (source) Self<TBillNode>(c)->Inds.Assign(*source);
                          else Self<TBillNode>(c)->Inds.Clear();
                      });
    bill->AddProperty("ZyItemCount", "Integer", RO, [](TCall& c) { c.Result = Int(Self<TBillNode>(c)->ZyItemCount()); });

    // Beyond its constructor, this class gets no members of its own here.
    NewNode<TPartNode>(Class(e, "TPartNode"));

    // ---- pages ----
    TScriptClass* sh = Class(e, "TSheetNode");
    NewNode<TSheetNode>(sh);
    sh->AddMethod("function GetTitle: widestring", [](TCall& c) { c.Result = Str(Self<TSheetNode>(c)->GetTitle()); });
    sh->AddMethod("procedure SetTitle(AValue: widestring)", [](TCall& c) { Self<TSheetNode>(c)->SetTitle(c.Str(0)); });
    sh->AddMethod("procedure Undo", [](TCall& c) { Self<TSheetNode>(c)->Undo(); });
    sh->AddMethod("procedure Redo", [](TCall& c) { Self<TSheetNode>(c)->Redo(); });
    sh->AddMethod("procedure ClearUndo", [](TCall& c) { Self<TSheetNode>(c)->ClearUndo(); });
    sh->AddProperty("IsReLoad", "Boolean", RO, [](TCall& c) { c.Result = Bool(Self<TSheetNode>(c)->GetIsReLoad()); });

    // ---- structure nodes ----
    TScriptClass* s = Class(e, "TStructNode");
    NewNode<TStructNode>(s);
    auto S = [](TCall& c) { return Self<TStructNode>(c); };
    s->AddMethod("function AddStructNode(AAttrib: TAttrib): TStructNode", [S](TCall& c) {
        // The script passes a plain integer, which is forced into the range 0 to saSB before it
        // becomes a TAttrib: -3 turns into 0, and anything above saSB turns into saSB. Clamping on
        // qint64 before the cast means a very large number cannot wrap round into a valid-looking
        // one.
        c.Result = Obj(S(c)->AddStructNode(TAttrib(std::clamp<qint64>(c.Int(0), 0, saSB))));
    });
    s->AddMethod("function IndexOfStruct(AStructNode: TStructNode): Integer", [S](TCall& c) {
        // The argument is fetched as TObjectNode, the base class, although the script declaration
        // names TStructNode; IndexOfSheet does the same with sheets.
        c.Result = Int(S(c)->IndexOfStructChild(Arg<TObjectNode>(c, 0)));
    });
    s->AddMethod("function IndexOfSheet(ASheetNode: TSheetNode): Integer", [S](TCall& c) {
        c.Result = Int(S(c)->IndexOfSheet(Arg<TObjectNode>(c, 0)));
    });
    // Taking over a template's cost tables frees the node's own.
    s->AddMethod("function CopyfromTemplate(ATemplateID: Integer): Boolean", [S](TCall& c) {
        // Has to come before the copy, since afterwards the old tables would already be gone. Its
        // result is not used, so it can stop the call only by throwing.
        CheckMayFree(S(c));
        c.Result = Bool(S(c)->CopyfromTemplate(int(c.Int(0))));
    });
    s->AddMethod("function CopyfromTemplateBidStr(ABidStr: WideString): Boolean", [S](TCall& c) {
        CheckMayFree(S(c));
        c.Result = Bool(S(c)->CopyfromTemplateBidStr(c.Str(0)));
    });
    s->AddMethod("procedure SetSelected(AValue: Boolean)", [S](TCall& c) { S(c)->SetSelected(c.Bool(0)); });
    s->AddMethod("procedure Calc", [S](TCall& c) { S(c)->Calc(); });
    s->AddMethod("function GetBasicList: IBasicList", [S](TCall& c) { c.Result = Intf(SummaryOf(S(c))); });
    // GetFee2 is typed more generally than the script's IFee, so the object is narrowed with
    // dynamic_cast. If it is not a TFee, Intf receives null and not a pointer of the wrong type.
    // The Fee property uses the same route with Obj.
    s->AddMethod("function GetFee: IFee", [S](TCall& c) { c.Result = Intf(dynamic_cast<documents::TFee*>(S(c)->GetFee2())); });
    s->AddMethod("function LoadSheetByLazy(Aver: Integer; AOnlyLoadSelf: Boolean): Boolean", [S](TCall& c) {
        c.Result = Bool(S(c)->LoadSheetByLazy(int(c.Int(0)), c.Bool(1)));
    });
    s->AddMethod("function GetStructNext2: TStructNode", [S](TCall& c) { c.Result = Obj(S(c)->GetStructNext2()); });
    s->AddProperty("SheetCount", "Integer", RO, [S](TCall& c) { c.Result = Int(S(c)->GetSheetCount()); });
    // For an indexed property the type string names the value type first and the index type
    // second. The index then arrives as argument 0, so SheetNodes[2] calls GetSheetNodes(2).
    s->AddProperty("SheetNodes", "TSheetNode Integer", RO, [S](TCall& c) { c.Result = Obj(S(c)->GetSheetNodes(int(c.Int(0)))); });
    s->AddProperty("StructCount", "Integer", RO, [S](TCall& c) { c.Result = Int(S(c)->GetStructCount()); });
    s->AddProperty("StructNodes", "TStructNode Integer", RO, [S](TCall& c) { c.Result = Obj(S(c)->GetStructNodes(int(c.Int(0)))); });
    // Reads the field but writes through SetModified, so that whatever the setter does besides
    // storing is not bypassed. BuildArea is split the same way; FeeCode uses methods in both
    // directions, and BidStr and BillCode use the plain field.
    s->AddProperty("Modified", "Boolean", RW, [S](TCall& c) { c.Result = Bool(S(c)->Modified); },
                   [S](TCall& c) { S(c)->SetModified(c.Bool(0)); });
    s->AddProperty("FeeCode", "string", RW, [S](TCall& c) { c.Result = Str(S(c)->GetFeeCode()); },
                   [S](TCall& c) { S(c)->SetFeeCode(c.Str(0)); });
    s->AddProperty("DataBaseIndexStr", "string", RW, [S](TCall& c) { c.Result = Str(S(c)->DataBaseIndexStr); },
                   [S](TCall& c) { S(c)->DataBaseIndexStr = c.Str(0); });
    s->AddProperty("BasicList", "TBasicList", RO, [S](TCall& c) { c.Result = Obj(SummaryOf(S(c))); });
    s->AddProperty("CurrentSheetIndex", "Integer", RW, [S](TCall& c) { c.Result = Int(S(c)->CurrentSheetIndex); },
                   [S](TCall& c) { S(c)->CurrentSheetIndex = int(c.Int(0)); });
    s->AddProperty("BidStr", "string", RW, [S](TCall& c) { c.Result = Str(S(c)->BidStr); },
                   [S](TCall& c) { S(c)->BidStr = c.Str(0); });
    s->AddProperty("ClonefromInTemplate", "Integer", RO, [S](TCall& c) { c.Result = Int(S(c)->ClonefromInTemplate); });
    s->AddProperty("VisiblePage", "Integer", RW, [S](TCall& c) { c.Result = Int(S(c)->VisiblePage); },
                   [S](TCall& c) { S(c)->VisiblePage = int(c.Int(0)); });
    s->AddProperty("StructRoot", "TStructRoot", RO, [S](TCall& c) { c.Result = Obj(S(c)->GetStructRoot()); });
    s->AddProperty("BuildArea", "Double", RW, [S](TCall& c) { c.Result = Dbl(S(c)->BuildArea); },
                   [S](TCall& c) { S(c)->SetBuildArea(c.Float(0)); });
    s->AddProperty("BillCode", "string", RW, [S](TCall& c) { c.Result = Str(S(c)->BillCode); },
                   [S](TCall& c) { S(c)->BillCode = c.Str(0); });
    s->AddProperty("hasAutoCalc", "Boolean", RO, [S](TCall& c) { c.Result = Bool(S(c)->GetHasAutoCalc()); });
    s->AddProperty("Fee", "TFee", RO, [S](TCall& c) { c.Result = Obj(dynamic_cast<documents::TFee*>(S(c)->GetFee2())); });
    // get() lends the raw pointer and the node stays the owner, which is also why the property is
    // read-only. The cast turns a list of any other class into null.
    s->AddProperty("CostTableList", "TCostTableList", RO, [S](TCall& c) {
        c.Result = Obj(dynamic_cast<documents::TCostTableList*>(S(c)->CostTableList.get()));
    });
    s->AddProperty("CustomData", "TObjectNode", RO, [S](TCall& c) { c.Result = Obj(S(c)->CustomData.get()); });
    s->AddProperty("DynamicData", "TDynamicData", RO, [S](TCall& c) {
        c.Result = Obj(dynamic_cast<documents::TDynamicData*>(S(c)->GetDynamicData()));
    });

    TScriptClass* root = Class(e, "TStructRoot");
    NewNode<TStructRoot>(root);
    // Loading replaces what the root holds, so CheckMayFree runs first. The file name passes
    // through ScriptReadPath, and as an argument it is evaluated before Loadfromfile starts: if
    // that step throws, the root has not been touched.
    root->AddMethod("function LoadfromFile(AFileName: WideString): Boolean", [](TCall& c) {
        CheckMayFree(Self<TStructRoot>(c), true);
        c.Result = Bool(Self<TStructRoot>(c)->Loadfromfile(ScriptReadPath(c.Str(0))));
    });
}

// Fills the classes for a line's content: TObjData, TObjView, TObjExData and its TExchangeItem.
// Runs of similar accessors are generated by local macros or a table, and each macro is undefined
// right after use so its name cannot leak further. Members that fit no pattern are written out by
// hand.
void RegisterContentMembers(TScriptEngine& e) {
    // ---- library record ----
    TScriptClass* d = Class(e, "TObjData");
    d->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TObjData()); });
    auto D = [](TCall& c) { return Self<TObjData>(c); };
// Makes a getter that reads the field directly and a setter that calls the model method. The set
// token serves both as script name and as C++ method name, so the two must match. QV_TEXT(d,
// GetCode, SetCode, Code, ACode) declares "function GetCode: widestring" and "procedure
// SetCode(ACode: widestring)".
#define QV_TEXT(cls, get, set, field, param)                                                           \
    cls->AddMethod("function " #get ": widestring", [](TCall& c) { c.Result = Str(Self<TObjData>(c)->field); }); \
    cls->AddMethod("procedure " #set "(" #param ": widestring)", [](TCall& c) { Self<TObjData>(c)->set(c.Str(0)); });
    // The macro arguments become C++ member names, so their case matters: this class has Specname,
    // while TObjView below has SpecName.
    QV_TEXT(d, GetCode, SetCode, Code, ACode)
    QV_TEXT(d, GetName, SetName, Name, AName)
    QV_TEXT(d, GetSimpleName, SetSimpleName, SimpleName, AValue)
    QV_TEXT(d, GetSpecname, SetSpecname, Specname, AValue)
    QV_TEXT(d, GetUnits, SetUnits, Units, AValue)
    QV_TEXT(d, GetIndStr, SetIndStr, IndStr, AValue)
#undef QV_TEXT
    d->AddMethod("function GetFastCode: widestring", [D](TCall& c) { c.Result = Str(D(c)->FastCode); });
    // Written straight to the field, unlike the texts above that go through a setter, which is why
    // this pair is not generated by QV_TEXT.
    d->AddMethod("procedure SetFastCode(AFastCode: widestring)", [D](TCall& c) { D(c)->FastCode = c.Str(0); });
    d->AddMethod("function GetUnitsRate: Integer", [D](TCall& c) { c.Result = Int(D(c)->UnitsRate); });
    d->AddMethod("procedure SetUnitsRate(AValue: Integer)", [D](TCall& c) { D(c)->UnitsRate = int(c.Int(0)); });
// One token gives the script names and the field: Rgf becomes GetRgf and SetRgf, both working
// directly on the member Rgf. A name added to the list below must therefore be a member that takes
// a double.
#define QV_NUM(name)                                                                                   \
    d->AddMethod("function Get" #name ": Double", [](TCall& c) { c.Result = Dbl(Self<TObjData>(c)->name); }); \
    d->AddMethod("procedure Set" #name "(AValue: Double)", [](TCall& c) { Self<TObjData>(c)->name = c.Float(0); });
    QV_NUM(Amount) QV_NUM(Price) QV_NUM(BudgetPrice) QV_NUM(Rgf) QV_NUM(Clf) QV_NUM(Jxf) QV_NUM(Zcf) QV_NUM(Sbf) QV_NUM(Qtf)
#undef QV_NUM
    d->AddMethod("function GetOwner: IObjectNode", [D](TCall& c) { c.Result = Intf(D(c)->Owner); });
    d->AddMethod("procedure ClearValue", [D](TCall& c) { D(c)->ClearValue(); });
    d->AddProperty("Dataid", "Integer", RO, [D](TCall& c) { c.Result = Int(D(c)->Dataid); });

    // ---- working values ----
    TScriptClass* v = Class(e, "TObjView");
    v->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TObjView()); });
    auto V = [](TCall& c) { return Self<TObjView>(c); };
// The getter argument is a whole expression, so it can be a call such as GetCode() or a bare
// member such as SpecName, AmountExpression or IndContent. The setter argument is just a method
// name, because the macro itself adds (c.Str(0)).
#define QV_VTEXT(get, set, getter, setter)                                                             \
    v->AddMethod("function " #get ": widestring", [](TCall& c) { c.Result = Str(Self<TObjView>(c)->getter); }); \
    v->AddMethod("procedure " #set "(AValue: widestring)", [](TCall& c) { Self<TObjView>(c)->setter(c.Str(0)); });
    QV_VTEXT(GetFastCode, SetFastCode, GetFastCode(), SetFastCode)
    QV_VTEXT(GetCode, SetCode, GetCode(), SetCode)
    QV_VTEXT(GetName, SetName, GetName(), SetName)
    QV_VTEXT(GetSimpleName, SetSimpleName, GetSimpleName(), SetSimpleName)
    QV_VTEXT(GetSpecName, SetSpecName, SpecName, SetSpecName)
    QV_VTEXT(GetUnits, SetUnits, GetUnits(), SetUnits)
    QV_VTEXT(GetAmountExpression, SetAmountExpression, AmountExpression, SetAmountExpression)
    QV_VTEXT(GetIndStr, SetIndStr, GetIndStr(), SetIndStr)
    QV_VTEXT(GetIndContent, SetIndContent, IndContent, SetIndContent)
#undef QV_VTEXT
    v->AddMethod("function GetUnitsRate: Integer", [V](TCall& c) { c.Result = Int(V(c)->UnitsRate); });
    v->AddMethod("procedure SetUnitsRate(AValue: Integer)", [V](TCall& c) { V(c)->UnitsRate = int(c.Int(0)); });
// Here the setter argument is a complete statement, pasted into a lambda whose parameter is named
// c; renaming that parameter would break every use. This lets Price and the De values store into
// the field while Rgf to Qtf go through their Set methods. The getter reads the field in each
// case.
#define QV_VNUM(name, setter)                                                                          \
    v->AddMethod("function Get" #name ": Double", [](TCall& c) { c.Result = Dbl(Self<TObjView>(c)->name); }); \
    v->AddMethod("procedure Set" #name "(AValue: Double)", [](TCall& c) { setter; });
    QV_VNUM(Price, Self<TObjView>(c)->Price = c.Float(0))
    QV_VNUM(Rgf, Self<TObjView>(c)->SetRgf(c.Float(0)))
    QV_VNUM(Clf, Self<TObjView>(c)->SetClf(c.Float(0)))
    QV_VNUM(Jxf, Self<TObjView>(c)->SetJxf(c.Float(0)))
    QV_VNUM(Zcf, Self<TObjView>(c)->SetZcf(c.Float(0)))
    QV_VNUM(Sbf, Self<TObjView>(c)->SetSbf(c.Float(0)))
    QV_VNUM(Qtf, Self<TObjView>(c)->SetQtf(c.Float(0)))
    QV_VNUM(DeRgf, Self<TObjView>(c)->DeRgf = c.Float(0))
    QV_VNUM(DeClf, Self<TObjView>(c)->DeClf = c.Float(0))
    QV_VNUM(DeJxf, Self<TObjView>(c)->DeJxf = c.Float(0))
    QV_VNUM(DeZcf, Self<TObjView>(c)->DeZcf = c.Float(0))
    QV_VNUM(DeSbf, Self<TObjView>(c)->DeSbf = c.Float(0))
    QV_VNUM(DeQtf, Self<TObjView>(c)->DeQtf = c.Float(0))
#undef QV_VNUM
#define QV_VUSER(get, set, type, field, make, take)                                                    \
    v->AddMethod("function " #get ": " type, [](TCall& c) { c.Result = make(Self<TObjView>(c)->field); }); \
    v->AddMethod("procedure " #set "(AValue: " type ")", [](TCall& c) { Self<TObjView>(c)->field = take; });
    QV_VUSER(GetA_dj, SetA_dj, "Double", A_dj, Dbl, c.Float(0)) QV_VUSER(GetB_dj, SetB_dj, "Double", B_dj, Dbl, c.Float(0))
    QV_VUSER(GetC_dj, SetC_dj, "Double", C_dj, Dbl, c.Float(0)) QV_VUSER(GetD_dj, SetD_dj, "Double", D_dj, Dbl, c.Float(0))
    QV_VUSER(GetE_dj, SetE_dj, "Double", E_dj, Dbl, c.Float(0))
    QV_VUSER(GetA_Wb, SetA_Wb, "widestring", A_Wb, Str, c.Str(0)) QV_VUSER(GetB_Wb, SetB_Wb, "widestring", B_Wb, Str, c.Str(0))
    QV_VUSER(GetC_Wb, SetC_Wb, "widestring", C_Wb, Str, c.Str(0)) QV_VUSER(GetD_Wb, SetD_Wb, "widestring", D_Wb, Str, c.Str(0))
    QV_VUSER(GetE_Wb, SetE_Wb, "widestring", E_Wb, Str, c.Str(0))
    QV_VUSER(GetA_XZ, SetA_XZ, "Boolean", A_XZ, Bool, c.Bool(0)) QV_VUSER(GetB_XZ, SetB_XZ, "Boolean", B_XZ, Bool, c.Bool(0))
    QV_VUSER(GetC_XZ, SetC_XZ, "Boolean", C_XZ, Bool, c.Bool(0))
#undef QV_VUSER
    v->AddMethod("function GetDePrice: Double", [V](TCall& c) { c.Result = Dbl(V(c)->GetDePrice()); });
    // Stores into the DePrice field, whereas reading calls GetDePrice(), so the two directions do
    // not take the same path.
    v->AddMethod("procedure SetDePrice(AValue: Double)", [V](TCall& c) { V(c)->DePrice = c.Float(0); });
    v->AddMethod("function GetOwner: IObjectNode", [V](TCall& c) { c.Result = Intf(V(c)->Owner); });
    v->AddMethod("procedure SetNameOutUndo(AValue: WideString)", [V](TCall& c) { V(c)->SetNameOutUndo(c.Str(0)); });
    v->AddMethod("function GetAmount: Double", [V](TCall& c) { c.Result = Dbl(V(c)->GetAmount()); });
    v->AddMethod("function GetCollectAmount: Double", [V](TCall& c) { c.Result = Dbl(V(c)->GetCollectAmount()); });
    v->AddMethod("function UnitAmount(Attrib: Integer): Double", [V](TCall& c) { c.Result = Dbl(V(c)->UnitAmount(int(c.Int(0)))); });
    v->AddMethod("function GetOSPrice: Double", [V](TCall& c) { c.Result = Dbl(V(c)->GetOsPrice()); });
    // A nil source is ignored and leaves the view as it was; no error is raised.
    v->AddMethod("procedure Assign(ASource: TObjView)", [V](TCall& c) {
        if (TObjView* src = Arg<TObjView>(c, 0)) V(c)->Assign(*src);
    });
    v->AddMethod("procedure InitViewByData", [V](TCall& c) { V(c)->InitViewByData(); });
    v->AddMethod("procedure InitView", [V](TCall& c) { V(c)->InitView(); });
    v->AddProperty("TreeName", "string", RO, [V](TCall& c) { c.Result = Str(V(c)->GetTreeName()); });
    v->AddProperty("Viewid", "Integer", RO, [V](TCall& c) { c.Result = Int(V(c)->Viewid); });
    // Gives access to a value of the view by name. The name is the index and arrives as argument
    // 0; when writing, the new value follows as argument 1, unlike a plain property, where it is
    // argument 0.
    v->AddProperty("Values", "Variant string", RW,
                   [V](TCall& c) {
                       QVariant value;
                       // When GetValueByName reports failure the script gets an empty TValue, not
                       // an exception, so a script can probe for a name.
                       if (!V(c)->GetValueByName(c.Str(0), value)) { c.Result = TValue(); return; }
                       // Keeps numbers and Booleans typed for the script and turns the rest into
                       // text. A double 12.5 stays a Double and an int 3 an Integer, but a type
                       // not listed, such as an unsigned 7, arrives as the string "7".
                       switch (value.typeId()) {
                       case QMetaType::Double: case QMetaType::Float: c.Result = Dbl(value.toDouble()); break;
                       case QMetaType::Int: case QMetaType::LongLong: c.Result = Int(value.toLongLong()); break;
                       case QMetaType::Bool: c.Result = Bool(value.toBool()); break;
                       default: c.Result = Str(value.toString()); break;
                       }
                   },
                   [V](TCall& c) {
                       const TValue& x = c[1];
                       QVariant value;
                       // The reverse mapping, chosen by the kind of the script value. Currency
                       // joins Float through ToFloat, integers are stored as qint64, which the
                       // getter above recognises as LongLong, and a Boolean is read from x.i,
                       // where non-zero means true. Kinds not named here are stored as text.
                       if (x.k == pascal::TValueKind::Float || x.k == pascal::TValueKind::Currency) value = x.ToFloat();
                       else if (x.k == pascal::TValueKind::Int) value = qint64(x.i);
                       else if (x.k == pascal::TValueKind::Bool) value = x.i != 0;
                       else value = x.ToString();
                       V(c)->SetValueByName(c.Str(0), value);
                   });

    // ---- conversions ----
    TScriptClass* x = Class(e, "TObjExData");
    x->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TObjExData()); });
    auto X = [](TCall& c) { return Self<TObjExData>(c); };
    x->AddMethod("procedure ItemClear", [X](TCall& c) { X(c)->ItemClear(); });
    x->AddMethod("procedure Assign(ASource: TObjExData)", [X](TCall& c) {
        if (TObjExData* src = Arg<TObjExData>(c, 0)) X(c)->Assign(*src);
    });
    x->AddMethod("function AddExChangeItem: TExchangeItem", [X](TCall& c) { c.Result = Obj(X(c)->AddExChangeItem()); });
    x->AddMethod("procedure DeleteExChangeItem(AIndex: Integer)", [X](TCall& c) { X(c)->DeleteExChangeItem(int(c.Int(0))); });
    // Compares pointers, so two items with equal content are still different items. It answers the
    // position of the first match, 2 for the third item, or -1 when the item is not in this
    // record.
    x->AddMethod("function IndexOf(AItem: TExchangeItem): Integer", [X](TCall& c) {
        auto* item = Arg<TExchangeItem>(c, 0);
        int found = -1;
        for (int i = 0; i < X(c)->ItemCount(); ++i)
            if (X(c)->Items(i) == item) { found = i; break; }
        c.Result = Int(found);
    });
    x->AddMethod("function GetOwner: IObjectNode", [X](TCall& c) { c.Result = Obj(X(c)->Owner); });
    // One row per coefficient: the two script declarations and the member functions behind them.
    // The pointer types must match the methods exactly, so each getter takes nothing and returns
    // double and each setter takes one double.
    struct TRate {
        const char* get;
        const char* set;
        double (TObjExData::*getter)();
        void (TObjExData::*setter)(double);
    };
    // A further coefficient needs only another row; the loop below registers its getter and
    // setter.
    static const TRate rates[] = {
        {"function GetrgRate: Double", "procedure SetrgRate(ARate: Double)", &TObjExData::GetrgRate, &TObjExData::SetrgRate},
        {"function GetclRate: Double", "procedure SetclRate(ARate: Double)", &TObjExData::GetclRate, &TObjExData::SetclRate},
        {"function GetjxRate: Double", "procedure SetjxRate(ARate: Double)", &TObjExData::GetjxRate, &TObjExData::SetjxRate},
        {"function GetzcRate: Double", "procedure SetzcRate(ARate: Double)", &TObjExData::GetzcRate, &TObjExData::SetzcRate},
        {"function GetsbRate: Double", "procedure SetsbRate(ARate: Double)", &TObjExData::GetsbRate, &TObjExData::SetsbRate},
        {"function GetqtRate: Double", "procedure SetqtRate(ARate: Double)", &TObjExData::GetqtRate, &TObjExData::SetqtRate},
        {"function GetAmountRate: Double", "procedure SetAmountRate(ARate: Double)", &TObjExData::GetAmountRate,
         &TObjExData::SetAmountRate},
    };
    for (const TRate& r : rates) {
        // The member pointer is copied into the lambda, so nothing refers to the loop variable
        // once the loop has ended. The inner parentheses are required, because a call binds more
        // tightly than ->*.
        x->AddMethod(r.get, [X, g = r.getter](TCall& c) { c.Result = Dbl((X(c)->*g)()); });
        // The coefficients live in the owning line's view: a free conversion record has none.
        x->AddMethod(r.set, [X, s = r.setter](TCall& c) {
            // Thrown before the setter runs, so a record without an owner gives the script a
            // readable error and is not changed.
            if (!X(c)->Owner) throw EScriptError(QStringLiteral("The conversion data belongs to no line"));
            (X(c)->*s)(c.Float(0));
        });
    }
    // Sets three coefficients in one call, in the order of the declaration: ARg is argument 0, ACl
    // argument 1 and AJX argument 2. It needs an owning line for the same reason as the single
    // setters.
    x->AddMethod("procedure SetRCJRate(ARg, ACl, AJX: Double)", [X](TCall& c) {
        if (!X(c)->Owner) throw EScriptError(QStringLiteral("The conversion data belongs to no line"));
        X(c)->SetRCJRate(c.Float(0), c.Float(1), c.Float(2));
    });
    x->AddMethod("procedure ClearSelected", [X](TCall& c) { X(c)->ClearSelected(); });
    x->AddMethod("function LoadfromStream(AStream: TStream): Boolean", [X](TCall& c) {
        // Adapts the script's stream for the model. The object has to stay in scope until
        // LoadfromStream returns, since the device passed to it comes from s; saving below works
        // the same way.
        TStreamArgument s(c, 0);
        c.Result = Bool(X(c)->LoadfromStream(s.Device()));
    });
    x->AddMethod("procedure SavetoStream(AStream: TStream)", [X](TCall& c) {
        TStreamArgument s(c, 0);
        X(c)->SavetoStream(s.Device());
    });
    x->AddMethod("function InsertExChangeItem(AIndex: Integer): TExchangeItem", [X](TCall& c) {
        c.Result = Obj(X(c)->InsertExChangeItem(int(c.Int(0))));
    });
    x->AddMethod("procedure Move(ACurIndex, ANewIndex: Integer)", [X](TCall& c) {
        const int n = X(c)->ItemCount();
        const int from = int(c.Int(0)), to = int(c.Int(1));
        // Both positions must be those of existing items, so the target is not an insertion slot
        // after the end. With three items, Move(0, 2) is accepted and Move(0, 3) throws; with an
        // empty list every call throws. The test precedes the move, so a refused call leaves the
        // order as it was.
        if (from < 0 || from >= n || to < 0 || to >= n) throw EScriptError(QStringLiteral("List index out of bounds"));
        X(c)->Move(from, to);
    });
    // Conversions add, replace and free lines of the owner: they run only on a record of a
    // line, and only with items of that record.
    auto itemOf = [X](TCall& c) {
        // The owner is tested first because CheckMayFree below is called on it.
        if (!X(c)->Owner) throw EScriptError(QStringLiteral("The conversion data belongs to no line"));
        auto* item = Arg<TExchangeItem>(c, 0);
        // Refuses nil as well as an item of another record, so the conversion methods get only an
        // item that this record can find in its own list.
        if (!item || X(c)->IndexOf(item) < 0) throw EScriptError(QStringLiteral("The item is no item of this conversion data"));
        // Checked on the owner and not on the item, since it is the owner's lines that a
        // conversion may free.
        CheckMayFree(X(c)->Owner, true);
        return item;
    };
    // itemOf is evaluated as the argument, so all its checks are finished before the conversion
    // begins, and a failed check changes nothing. Undoing one item follows the same path.
    x->AddMethod("procedure DoExchangeItem(AItem: TExchangeItem)", [X, itemOf](TCall& c) { X(c)->DoExchangeItem(itemOf(c)); });
    x->AddMethod("procedure UndoExchangeItem(AItem: TExchangeItem)", [X, itemOf](TCall& c) { X(c)->UndoExchangeItem(itemOf(c)); });
    // Works on the record as a whole, so there is no item for itemOf to verify; the owner test and
    // CheckMayFree are repeated here in the same order.
    x->AddMethod("procedure DoExchangeItems", [X](TCall& c) {
        if (!X(c)->Owner) throw EScriptError(QStringLiteral("The conversion data belongs to no line"));
        CheckMayFree(X(c)->Owner, true);
        X(c)->DoExchangeItems();
    });
    // The script name has the same spelling as the model method. Existing scripts call it by this
    // string, so altering the string alone would break them.
    x->AddMethod("procedure UndoExchangeItmes", [X](TCall& c) {
        if (!X(c)->Owner) throw EScriptError(QStringLiteral("The conversion data belongs to no line"));
        CheckMayFree(X(c)->Owner, true);
        X(c)->UndoExchangeItmes();
    });
    x->AddProperty("ItemCount", "Integer", RO, [X](TCall& c) { c.Result = Int(X(c)->ItemCount()); });
    x->AddProperty("Items", "TExchangeItem Integer", RO, [X](TCall& c) { c.Result = Obj(X(c)->Items(int(c.Int(0)))); });
    // Worked out afresh on each read from the items' Selected flags. Flags of false, true, false
    // give true, and a record without items gives false. After the first hit the remaining flags
    // are no longer read, although the loop runs to its end.
    x->AddProperty("hasSelected", "Boolean", RO, [X](TCall& c) {
        bool any = false;
        for (int i = 0; i < X(c)->ItemCount(); ++i) any = any || X(c)->Items(i)->Selected;
        c.Result = Bool(any);
    });

    TScriptClass* it = Class(e, "TExchangeItem");
    it->AddConstructor("constructor Create(AOwner: TObjectNode)", [](TCall& c) { c.Result = Obj(new TExchangeItem(nullptr)); });
    // The engine passes an untyped pointer, which is taken as a TCustomNode. That requires the
    // stored address to be that of the TCustomNode base, and deleting through the base relies on
    // its destructor being virtual.
    it->SetDestructor([](void* p) { delete static_cast<TCustomNode*>(p); });
    auto I = [](TCall& c) { return Self<TExchangeItem>(c); };
    // As with the other Assign methods, a nil source leaves the item unchanged.
    it->AddMethod("procedure Assign(Source: TExchangeItem)", [I](TCall& c) {
        if (auto* src = Arg<TExchangeItem>(c, 0)) I(c)->Assign(*src);
    });
    // Stored directly in the item; hasSelected of the record reads this same flag, so a change
    // shows there on the next read.
    it->AddProperty("Selected", "Boolean", RW, [I](TCall& c) { c.Result = Bool(I(c)->Selected); }, [I](TCall& c) { I(c)->Selected = c.Bool(0); });
    it->AddProperty("Title", "string", RW, [I](TCall& c) { c.Result = Str(I(c)->Title); }, [I](TCall& c) { I(c)->Title = c.Str(0); });
    it->AddProperty("XParam", "string", RW, [I](TCall& c) { c.Result = Str(I(c)->XParam); }, [I](TCall& c) { I(c)->XParam = c.Str(0); });
    it->AddProperty("YParam", "string", RW, [I](TCall& c) { c.Result = Str(I(c)->YParam); }, [I](TCall& c) { I(c)->YParam = c.Str(0); });
    it->AddProperty("ZParam", "string", RW, [I](TCall& c) { c.Result = Str(I(c)->ZParam); }, [I](TCall& c) { I(c)->ZParam = c.Str(0); });
    // Like Content of a bill, reading passes the address of the item's own list, and assigning
    // fills that list through AssignList without replacing the list object.
    it->AddProperty("ExchangeContent", "TtheStringList", RW, [I](TCall& c) { c.Result = List(&I(c)->ExchangeContent); },
                    [I](TCall& c) { AssignList(c, 0, I(c)->ExchangeContent); });
}

}  // namespace qv::scripting
