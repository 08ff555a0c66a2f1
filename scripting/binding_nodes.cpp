// The node base classes and TObjectNode as scripts see them.

#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "scripting/binding_support.h"
#include "scripting/path_policy.h"
#include "scripting/pascal_script.h"

namespace qv::scripting {

using model::TObjectNode;

namespace {

TObjectNode* Node(TCall& c) { return Self<TObjectNode>(c); }

void AddCalcMembers(TScriptClass* cls) {
    cls->AddMethod("function GetValueByCode(ACode: WideString; var AValue: Extended): Boolean", [](TCall& c) {
        double v = 0;
        const bool ok = Self<model::TCalcNode>(c)->GetValueByCode(c.Str(0), v);
        if (ok) c[1] = Dbl(v);
        c.Result = Bool(ok);
    });
    cls->AddMethod("function GetStrByCode(ACode: WideString; var AValue: widestring): Boolean", [](TCall& c) {
        QString v;
        const bool ok = Self<model::TCalcNode>(c)->GetStrByCode(c.Str(0), v);
        if (ok) c[1] = Str(v);
        c.Result = Bool(ok);
    });
    cls->AddMethod("function GetParentCalcObject: ICalcNode", [](TCall& c) {
        c.Result = Intf(model::GetImplementingObject(Self<model::TCalcNode>(c)->GetParentCalcObject()));
    });
}

}  // namespace

void RegisterBaseMembers(TScriptEngine& e) {
    TScriptClass* ps = Class(e, "TPascalScript");
    ps->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TPascalScript()); });
    ps->SetDestructor([](void* p) { delete static_cast<TPascalScript*>(p); });
    ps->AddMethod("function GetName: string", [](TCall& c) { c.Result = Str(c.This<TPascalScript>()->Name); });
    ps->AddMethod("procedure SetName(AStr: string)", [](TCall& c) { c.This<TPascalScript>()->Name = c.Str(0); });
    ps->AddMethod("function GetVersion: Integer", [](TCall& c) { c.Result = Int(c.This<TPascalScript>()->Version); });

    Class(e, "TCustomNode")->AddConstructor("constructor Create", [](TCall& c) {
        c.Result = Obj(new model::TCalcNode());
    });
    TScriptClass* base = Class(e, "TBaseNode");
    base->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new model::TBaseNode()); });
    base->AddMethod("function GetCanEdit: Boolean", [](TCall& c) { c.Result = Bool(Self<model::TBaseNode>(c)->GetCanEdit()); });
    base->AddMethod("function GetCodeid: widestring", [](TCall& c) { c.Result = Str(Self<model::TBaseNode>(c)->GetCodeid()); });
    base->AddMethod("procedure SetCodeid(ACode: widestring)", [](TCall& c) { Self<model::TBaseNode>(c)->SetCodeid(c.Str(0)); });
    TScriptClass* calc = Class(e, "TCalcNode");
    calc->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new model::TCalcNode()); });
    AddCalcMembers(calc);
    TScriptClass* st = Class(e, "TBudgetStroage");
    st->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new model::TBudgetStroage()); });
    st->AddMethod("function LoadfromStream(AStream: TStream): Boolean", [](TCall& c) {
        TStreamArgument s(c, 0);
        c.Result = Bool(Self<model::TBudgetStroage>(c)->LoadfromStream(s.Device()));
    });
    st->AddMethod("procedure SaveToStream(AStream: TStream; Aver: Integer)", [](TCall& c) {
        TStreamArgument s(c, 0);
        Self<model::TBudgetStroage>(c)->SaveToStream(s.Device(), int(c.Int(1)));
    });
    st->AddMethod("function Loadfromfile(AFileName: WideString): Boolean", [](TCall& c) {
        c.Result = Bool(Self<model::TBudgetStroage>(c)->Loadfromfile(ScriptReadPath(c.Str(0))));
    });
    st->AddMethod("procedure Savetofile(AFileName: WideString)", [](TCall& c) {
        Self<model::TBudgetStroage>(c)->Savetofile(ScriptWritePath(c.Str(0)));
    });
}

void RegisterNodeMembers(TScriptEngine& e) {
    TScriptClass* n = Class(e, "TObjectNode");
    n->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TObjectNode()); });
    AddCalcMembers(n);

    // ---- value accessors ----
    n->AddMethod("function GetID: Longint", [](TCall& c) { c.Result = Int(Node(c)->ID); });
    n->AddMethod("function GetAnswerId: Integer", [](TCall& c) { c.Result = Int(Node(c)->GetAnswerID()); });
    n->AddMethod("function GetAnswerGuid: widestring", [](TCall& c) { c.Result = Str(Node(c)->AnswerGuid); });
    n->AddMethod("function GetNodeType: Integer", [](TCall& c) { c.Result = Int(Node(c)->NodeType); });
    n->AddMethod("function GetGroupID: Integer", [](TCall& c) { c.Result = Int(Node(c)->GroupID); });
    n->AddMethod("function GetLevel: Integer", [](TCall& c) { c.Result = Int(Node(c)->GetLevel()); });
    n->AddMethod("function GetLineNo: widestring", [](TCall& c) { c.Result = Str(Node(c)->LineNo); });
    n->AddMethod("function GetSelected: Boolean", [](TCall& c) { c.Result = Bool(Node(c)->Selected); });
    n->AddMethod("procedure SetSelected(AValue: Boolean)", [](TCall& c) { Node(c)->SetSelected(c.Bool(0)); });
    n->AddMethod("function GetPostionMode: Integer", [](TCall& c) { c.Result = Int(Node(c)->PostionMode); });
    n->AddMethod("function GetGLJGUID: WideString", [](TCall& c) { c.Result = Str(Node(c)->GLJGUID); });
    n->AddMethod("procedure SetGLJGUID(Value: WideString)", [](TCall& c) { Node(c)->SetGLJGUID(c.Str(0)); });
    n->AddMethod("function GetTenderGUID: WideString", [](TCall& c) { c.Result = Str(Node(c)->TenderGUID); });
    n->AddMethod("procedure SetTenderGUID(Value: WideString)", [](TCall& c) { Node(c)->SetTenderGUID(c.Str(0)); });
    n->AddMethod("function GetBid: WideString", [](TCall& c) { c.Result = Str(Node(c)->Bid); });
    n->AddMethod("procedure SetBid(AValue: WideString)", [](TCall& c) { Node(c)->SetBid(c.Str(0)); });
    n->AddMethod("function GetFeeCode: WideString", [](TCall& c) { c.Result = Str(Node(c)->GetFeeCode()); });
    n->AddMethod("procedure SetFeeCode(AValue: WideString)", [](TCall& c) { Node(c)->SetFeeCode(c.Str(0)); });
    n->AddMethod("function GetRemark: widestring", [](TCall& c) { c.Result = Str(Node(c)->Remark); });
    n->AddMethod("procedure SetRemark(AStr: WideString)", [](TCall& c) { Node(c)->SetRemark(c.Str(0)); });
    n->AddMethod("function GetTempStr: widestring", [](TCall& c) { c.Result = Str(Node(c)->TempStr); });
    n->AddMethod("procedure SetTempStr(AStr: widestring)", [](TCall& c) { Node(c)->TempStr = c.Str(0); });
    n->AddMethod("function GetSortCode: Integer", [](TCall& c) { c.Result = Int(Node(c)->SortCode); });
    n->AddMethod("procedure SetSortCode(AValue: Integer)", [](TCall& c) { Node(c)->SortCode = int(c.Int(0)); });
    n->AddMethod("function GetHasSplic: Boolean", [](TCall& c) { c.Result = Bool(Node(c)->HasSplic); });
    n->AddMethod("procedure SetHasSplic(Value: Boolean)", [](TCall& c) { Node(c)->SetHasSplic(c.Bool(0)); });
    n->AddMethod("function GetAttrib: Integer", [](TCall& c) { c.Result = Int(Node(c)->Attrib); });
    n->AddMethod("procedure SetAttrib(AValue: Integer)", [](TCall& c) { Node(c)->SetAttrib(int(c.Int(0))); });
    n->AddMethod("function GetOrigin: Integer", [](TCall& c) { c.Result = Int(Node(c)->Origin); });
    n->AddMethod("procedure SetOrigin(AValue: Integer)", [](TCall& c) { Node(c)->SetOrigin(int(c.Int(0))); });
    n->AddMethod("function GetExchangeMode: Integer", [](TCall& c) { c.Result = Int(Node(c)->ExchangeMode); });
    n->AddMethod("procedure SetExchangeMode(AMode: Integer)", [](TCall& c) { Node(c)->SetExchangeMode(int(c.Int(0))); });
    n->AddMethod("function GetPartID: Integer", [](TCall& c) { c.Result = Int(Node(c)->PartID); });
    n->AddMethod("procedure SetPartID(AValue: Integer)", [](TCall& c) { Node(c)->PartID = int(c.Int(0)); });
    n->AddMethod("function GetHasZanguNode: Boolean", [](TCall& c) { c.Result = Bool(Node(c)->GetHasZanguNode()); });
    n->AddMethod("procedure SetHasZanguNode(AValue: Boolean)", [](TCall& c) { Node(c)->SetHasZanguNode(c.Bool(0)); });
    n->AddMethod("function GetHasScriptCalc: Boolean", [](TCall& c) { c.Result = Bool(Node(c)->HasScriptCalc()); });
    n->AddMethod("function GetIsLastNode: Boolean", [](TCall& c) { c.Result = Bool(Node(c)->GetIsLastNode()); });
    n->AddMethod("function GetItemCount: Integer", [](TCall& c) { c.Result = Int(Node(c)->NodeCount()); });
    n->AddMethod("function GetItems(const index: Integer): IObjectNode", [](TCall& c) { c.Result = Intf(Node(c)->Nodes(int(c.Int(0)))); });
    n->AddMethod("function GetDynamicValuesCount: Integer", [](TCall& c) { c.Result = Int(Node(c)->GetDynamicValuesCount()); });
    n->AddMethod("function GetDynamicValues(Aindex: Integer): widestring", [](TCall& c) { c.Result = Str(Node(c)->GetDynamicValues(int(c.Int(0)))); });
    n->AddMethod("function GetParentNode: IObjectNode", [](TCall& c) { c.Result = Intf(Node(c)->ParentNode()); });
    n->AddMethod("function GetStructNode: IStructNode", [](TCall& c) { c.Result = Intf(Node(c)->StructNode()); });
    n->AddMethod("function GetSheetNode: ISheetNode", [](TCall& c) { c.Result = Intf(Node(c)->SheetNode()); });
    n->AddMethod("function GetData: IObjData", [](TCall& c) { c.Result = Intf(Node(c)->Data()); });
    n->AddMethod("function GetView: IObjView", [](TCall& c) { c.Result = Intf(Node(c)->View.get()); });

    // ---- navigation ----
    struct TWalk {
        const char* Intf;
        const char* Object;
        TObjectNode* (TObjectNode::*Fn)() const;
    };
    static const TWalk walks[] = {
        {"function GetTopitem: IObjectNode", "function GetTopitem2: TObjectNode", &TObjectNode::GetTopitem2},
        {"function GetfirstChild: IObjectNode", "function GetfirstChild2: TObjectNode", &TObjectNode::GetfirstChild2},
        {"function GetLastChild: IObjectNode", "function GetLastChild2: TObjectNode", &TObjectNode::GetLastChild2},
        {"function GetPrev: IObjectNode", "function GetPrev2: TObjectNode", &TObjectNode::GetPrev2},
        {"function GetNext: IObjectNode", "function GetNext2: TObjectNode", &TObjectNode::GetNext2},
        {"function GetNofxNext: IObjectNode", "function GetNofxNext2: TObjectNode", &TObjectNode::GetNofxNext2},
        {"function GetPrevSibling: IObjectNode", "function GetPrevSibling2: TObjectNode", &TObjectNode::GetPrevSibling2},
        {"function GetNextSibling: IObjectNode", "function GetNextSibling2: TObjectNode", &TObjectNode::GetNextSibling2},
    };
    for (const TWalk& w : walks) {
        auto fn = w.Fn;
        n->AddMethod(QLatin1String(w.Intf), [fn](TCall& c) { c.Result = Intf((Node(c)->*fn)()); });
        n->AddMethod(QLatin1String(w.Object), [fn](TCall& c) { c.Result = Obj((Node(c)->*fn)()); });
    }
    n->AddMethod("function GetStructNext: IStructNode", [](TCall& c) { c.Result = Intf(Node(c)->GetStructNext2()); });
    n->AddMethod("function GetStructNext2: TStructNode", [](TCall& c) { c.Result = Obj(Node(c)->GetStructNext2()); });
    n->AddMethod("function GetPrevChild2(value: TObjectNode): TObjectNode", [](TCall& c) {
        c.Result = Obj(Node(c)->GetPrevChild2(Arg<TObjectNode>(c, 0)));
    });
    n->AddMethod("function GetNextChild2(value: TObjectNode): TObjectNode", [](TCall& c) {
        c.Result = Obj(Node(c)->GetNextChild2(Arg<TObjectNode>(c, 0)));
    });
    n->AddMethod("function GetPrevChild(value: IObjectNode): IObjectNode", [](TCall& c) {
        c.Result = Intf(Node(c)->GetPrevChild2(Arg<TObjectNode>(c, 0)));
    });
    n->AddMethod("function GetNextChild(value: IObjectNode): IObjectNode", [](TCall& c) {
        c.Result = Intf(Node(c)->GetNextChild2(Arg<TObjectNode>(c, 0)));
    });
    // The next node in pre-order that still lies inside AParent's subtree.
    auto nextIn = [](TCall& c, bool ASkipAnalysis) {
        TObjectNode* self = Node(c);
        TObjectNode* parent = Arg<TObjectNode>(c, 0);
        TObjectNode* next = ASkipAnalysis ? self->GetNofxNext2() : self->GetNext2();
        bool inside = false;
        for (TObjectNode* p = next ? next->ParentNode() : nullptr; p && next; p = p->ParentNode())
            if (p == parent) { inside = true; break; }
        c.Result = Obj(inside ? next : nullptr);
    };
    n->AddMethod("function GetNextInPS(AParent: TObjectNode): TObjectNode", [nextIn](TCall& c) { nextIn(c, false); });
    n->AddMethod("function GetNofxNextInPS(AParent: TObjectNode): TObjectNode", [nextIn](TCall& c) { nextIn(c, true); });

    // ---- lookup and tree editing ----
    n->AddMethod("function GetObjectByTreeID(ATreeID: Integer): TObjectNode", [](TCall& c) { c.Result = Obj(Node(c)->GetObjectByTreeID(int(c.Int(0)))); });
    n->AddMethod("function GetObjectByID(AID: Integer): TObjectNode", [](TCall& c) { c.Result = Obj(Node(c)->GetObjectByID(int(c.Int(0)))); });
    n->AddMethod("function GetObjectByCodeid(ACodeid: string): TObjectNode", [](TCall& c) {
        c.Result = Obj(model::GetImplementingObjectAs<TObjectNode>(Node(c)->GetObjectByCodeid(c.Str(0))));
    });
    n->AddMethod("function LocalNode(ALocalStr: WideString; ADeleteed: Boolean): IObjectNode", [](TCall& c) {
        c.Result = Intf(model::GetImplementingObject(Node(c)->LocalNode(c.Str(0), c.Bool(1))));
    });
    n->AddMethod("function LocalNode2(ALocalStr: WideString; ADeleteed: Boolean): TObjectNode", [](TCall& c) {
        c.Result = Obj(model::GetImplementingObjectAs<TObjectNode>(Node(c)->LocalNode(c.Str(0), c.Bool(1))));
    });
    n->AddMethod("procedure AddNode(ANode: TObjectNode)", [](TCall& c) {
        TObjectNode* self = Node(c);
        self->AddNode(TakeArg<TObjectNode>(c, 0));
    });
    n->AddMethod("procedure InsertNode(Aindex: Integer; ANode: TObjectNode)", [](TCall& c) {
        TObjectNode* self = Node(c);
        const int index = int(c.Int(0));
        // Out of range nothing happens and the node stays the script's.
        if (index < 0 || index >= self->NodeCount()) return;
        self->InsertNode(index, TakeArg<TObjectNode>(c, 1));
    });
    n->AddMethod("procedure AddfxNode(ANode: TObjectNode)", [](TCall& c) {
        TObjectNode* self = Node(c);
        self->AddfxNode(TakeArg<TObjectNode>(c, 0));
    });
    n->AddMethod("procedure InsertfxNode(AIndex: Integer; ANode: TObjectNode)", [](TCall& c) {
        TObjectNode* self = Node(c);
        const int index = int(c.Int(0));
        if (index < 0 || index >= self->NodeCount()) return;
        self->InsertfxNode(index, TakeArg<TObjectNode>(c, 1));
    });
    n->AddMethod("procedure DeleteNode(Aindex: Integer)", [](TCall& c) {
        CheckMayFree(Node(c)->Nodes(int(c.Int(0))));
        Node(c)->DeleteNode(int(c.Int(0)));
    });
    n->AddMethod("function DeleteSelf: Boolean", [](TCall& c) {
        CheckMayFree(Node(c));
        c.Result = Bool(Node(c)->DeleteSelf());
    });
    n->AddMethod("procedure NodeClear", [](TCall& c) {
        CheckMayFree(Node(c), true);
        Node(c)->ClearChildNodes();
    });
    n->AddMethod("function IndexOf(ANode: TObjectNode): Integer", [](TCall& c) { c.Result = Int(Node(c)->IndexOf(Arg<TObjectNode>(c, 0))); });
    auto replace = [](TCall& c, bool AAnalysis) {
        TObjectNode* self = Node(c);
        TObjectNode* old = Arg<TObjectNode>(c, 0);
        if (!old || self->IndexOf(old) < 0) { c.Result = Bool(false); return; }
        CheckMayFree(old);
        auto fresh = TakeArg<TObjectNode>(c, 1);
        c.Result = Bool(AAnalysis ? self->ReplacefxNode(old, std::move(fresh)) : self->ReplaceNode(old, std::move(fresh)));
    };
    n->AddMethod("function ReplaceNode(AOldNode, ANewNode: TObjectNode): Boolean", [replace](TCall& c) { replace(c, false); });
    n->AddMethod("function ReplacefxNode(AOldNode, ANewNode: TObjectNode): Boolean", [replace](TCall& c) { replace(c, true); });
    n->AddMethod("function ReplaceSelf(ANewNode: TObjectNode): Boolean", [](TCall& c) {
        TObjectNode* self = Node(c);
        if (!self->ParentNode()) { c.Result = Bool(false); return; }
        CheckMayFree(self);
        c.Result = Bool(self->ReplaceSelf(TakeArg<TObjectNode>(c, 0)));
    });
    n->AddMethod("function Move(ACurIndex, ANewIndex: Integer): Boolean", [](TCall& c) { c.Result = Bool(Node(c)->Move(int(c.Int(0)), int(c.Int(1)))); });
    n->AddMethod("function MoveTo(ANewIndex: Integer): Boolean", [](TCall& c) { c.Result = Bool(Node(c)->MoveTo(int(c.Int(0)))); });
    n->AddMethod("function MoveToParent(AParent: TObjectNode; Aindex: Integer): Boolean", [](TCall& c) {
        c.Result = Bool(Node(c)->MoveToParent(Arg<TObjectNode>(c, 0), int(c.Int(1))));
    });
    n->AddMethod("procedure Copyfrom(ASource: TObjectNode; AOnlySelf: Boolean; Afromtemplate: Boolean)", [](TCall& c) {
        TObjectNode* source = Arg<TObjectNode>(c, 0);
        TObjectNode* self = Node(c);
        if (!source) throw EScriptError(QStringLiteral("Nil object reference"));
        // Copying a node from its own line of ancestors or descendants would copy into
        // what is being copied.
        if (!c.Bool(1))
            for (TObjectNode* a = self; a; a = a->ParentNode())
                if (a == source) throw EScriptError(QStringLiteral("A node cannot copy one of its ancestors"));
        for (TObjectNode* a = source; a; a = a->ParentNode())
            if (a == self && !c.Bool(1)) throw EScriptError(QStringLiteral("A node cannot copy one of its descendants"));
        self->Copyfrom(source, c.Bool(1), c.Bool(2), false);
    });
    n->AddMethod("procedure Clone(var Target: TObjectNode)", [](TCall& c) {
        // The copy is the script's until it hands it to a tree.
        c[0] = GiveNode(c, Node(c)->Clone().release());
    });
    n->AddMethod("procedure ClearExchange", [](TCall& c) { Node(c)->ClearExchange(); });
    n->AddMethod("procedure ExUndo(Item: TObjectNode)", [](TCall& c) {
        TObjectNode* self = Node(c);
        TObjectNode* item = Arg<TObjectNode>(c, 0);
        if (!item || self->IndexOf(item) < 0) return;
        // Undoing a line a conversion added frees it.
        CheckMayFree(item);
        self->ExUndo(item);
    });
    // A line of the node is only marked; a new line the script made is taken over.
    n->AddMethod("procedure ExAdd(AItem: TObjectNode; ecMode: TExchangeModeType)", [](TCall& c) {
        TObjectNode* self = Node(c);
        const auto mode = static_cast<model::TExchangeModeType>(c.Int(1));
        TObjectNode* item = Arg<TObjectNode>(c, 0);
        if (item && self->IndexOf(item) >= 0) self->ExAdd(item, mode);
        else self->ExAdd(TakeArg<TObjectNode>(c, 0), mode);
    });
    n->AddMethod("procedure ExInsert(referItem, item: TObjectNode; ecMode: TExchangeModeType)", [](TCall& c) {
        TObjectNode* self = Node(c);
        const auto mode = static_cast<model::TExchangeModeType>(c.Int(2));
        TObjectNode* refer = Arg<TObjectNode>(c, 0);
        TObjectNode* item = Arg<TObjectNode>(c, 1);
        if (item && self->IndexOf(item) >= 0) self->ExInsert(refer, item, mode);
        else self->ExInsert(refer, TakeArg<TObjectNode>(c, 1), mode);
    });
    n->AddMethod("procedure ExDelete(Item: TObjectNode; ecMode: TExchangeModeType)", [](TCall& c) {
        TObjectNode* self = Node(c);
        TObjectNode* item = Arg<TObjectNode>(c, 0);
        if (!item || self->IndexOf(item) < 0) return;
        CheckMayFree(item);
        self->ExDelete(item, static_cast<model::TExchangeModeType>(c.Int(1)));
    });
    n->AddMethod("procedure ExReplace(Destination, Source: TObjectNode; ecMode: TExchangeModeType)", [](TCall& c) {
        TObjectNode* self = Node(c);
        TObjectNode* destination = Arg<TObjectNode>(c, 0);
        if (!destination || self->IndexOf(destination) < 0)
            throw EScriptError(QStringLiteral("ExReplace: the destination is no line of the node"));
        self->ExReplace(destination, TakeArg<TObjectNode>(c, 1), static_cast<model::TExchangeModeType>(c.Int(2)));
    });
    n->AddMethod("procedure ExUndoAll", [](TCall& c) { Node(c)->ExUndoAll(); });
    n->AddMethod("function LoadfromStream(AStream: TStream): Boolean", [](TCall& c) {
        TStreamArgument s(c, 0);
        CheckMayFree(Node(c), true);
        c.Result = Bool(Node(c)->LoadfromStream(s.Device()));
    });
    n->AddMethod("procedure SavetoStream(AStream: TStream; Aver: Integer)", [](TCall& c) {
        TStreamArgument s(c, 0);
        Node(c)->SaveToStream(s.Device(), int(c.Int(1)));
    });
    n->AddMethod("function LoadfromFile(AFileName: widestring): Boolean", [](TCall& c) {
        CheckMayFree(Node(c), true);
        c.Result = Bool(Node(c)->Loadfromfile(ScriptReadPath(c.Str(0))));
    });
    n->AddMethod("procedure SaveToFile(AFileName: widestring)", [](TCall& c) {
        Node(c)->Savetofile(ScriptWritePath(c.Str(0)));
    });
    n->AddMethod("procedure Calc", [](TCall& c) { Node(c)->CalcByType(); });
    n->AddMethod("function SavetoJSON: WideString", [](TCall& c) { c.Result = Str(Node(c)->SavetoJSON()); });
    n->AddMethod("function LoadfromJSON(AStr: WideString): Boolean", [](TCall& c) {
        CheckMayFree(Node(c), true);
        c.Result = Bool(Node(c)->LoadfromJSON(c.Str(0)));
    });

    // ---- properties ----
    n->AddProperty("ExchangeMode", "TExchangeModeType", RO, [](TCall& c) { c.Result = Int(Node(c)->ExchangeMode); });
    n->AddProperty("NodeCount", "Integer", RO, [](TCall& c) { c.Result = Int(Node(c)->NodeCount()); });
    n->AddProperty("NodefxCount", "Integer", RO, [](TCall& c) { c.Result = Int(Node(c)->NodefxCount()); });
    n->AddProperty("Nodes", "TObjectNode Integer", RO, [](TCall& c) { c.Result = Obj(Node(c)->Nodes(int(c.Int(0)))); });
    n->AddProperty("Nodefxs", "TObjectNode Integer", RO, [](TCall& c) { c.Result = Obj(Node(c)->Nodefxs(int(c.Int(0)))); });
    n->AddProperty("Data", "TObjData", RO, [](TCall& c) { c.Result = Obj(Node(c)->Data()); });
    n->AddProperty("View", "TObjView", RO, [](TCall& c) { c.Result = Obj(Node(c)->View.get()); });
    n->AddProperty("ExData", "TObjExData", RO, [](TCall& c) { c.Result = Obj(Node(c)->ExData.get()); });
    n->AddProperty("BaseFile", "TBaseFile", RO, [](TCall& c) { c.Result = Doc(FileOfNode(Node(c))); });
    n->AddProperty("StructNode", "TObjectNode", RO, [](TCall& c) { c.Result = Obj(Node(c)->StructNode()); });
    n->AddProperty("ParentNode", "TObjectNode", RO, [](TCall& c) { c.Result = Obj(Node(c)->ParentNode()); });
    n->AddProperty("SheetNode", "TObjectNode", RO, [](TCall& c) { c.Result = Obj(Node(c)->SheetNode()); });
    n->AddProperty("Expanded", "Boolean", RW, [](TCall& c) { c.Result = Bool(Node(c)->Expanded); },
                   [](TCall& c) { Node(c)->Expanded = c.Bool(0); });
    n->AddProperty("Attrib", "TAttrib", RW, [](TCall& c) { c.Result = Int(Node(c)->Attrib); },
                   [](TCall& c) { Node(c)->SetAttrib(int(c.Int(0))); });
    n->AddProperty("Origin", "TOriginType", RW, [](TCall& c) { c.Result = Int(Node(c)->Origin); },
                   [](TCall& c) { Node(c)->SetOrigin(int(c.Int(0))); });
    n->AddProperty("Remark", "string", RW, [](TCall& c) { c.Result = Str(Node(c)->Remark); },
                   [](TCall& c) { Node(c)->SetRemark(c.Str(0)); });
    n->AddProperty("PostionMode", "TPostionModeType", RO, [](TCall& c) { c.Result = Int(Node(c)->PostionMode); });
    n->AddProperty("TreeId", "Integer", RO, [](TCall& c) { c.Result = Int(Node(c)->TreeId); });
    n->AddProperty("HasChild", "Boolean", RO, [](TCall& c) { c.Result = Bool(Node(c)->HasChild()); });
    n->AddProperty("NodeText", "string", RO, [](TCall& c) { c.Result = Str(Node(c)->NodeText()); });
    n->AddProperty("NodeType", "TNodeType", RO, [](TCall& c) { c.Result = Int(Node(c)->NodeType); });
    n->AddProperty("ScriptCode", "TtheStringList", RW, [](TCall& c) { c.Result = List(&Node(c)->ScriptCode.Edit()); },
                   [](TCall& c) { AssignList(c, 0, Node(c)->ScriptCode.Edit()); });
    n->AddProperty("CalcType", "TCalcType", RW, [](TCall& c) { c.Result = Int(Node(c)->CalcType); },
                   [](TCall& c) { Node(c)->CalcType = model::TCalcType(std::clamp<qint64>(c.Int(0), 0, 2)); });
    n->AddProperty("Unid", "Integer", RW, [](TCall& c) { c.Result = Int(Node(c)->Unid); },
                   [](TCall& c) { Node(c)->Unid = int(c.Int(0)); });
    n->AddProperty("HasSplic", "Boolean", RW, [](TCall& c) { c.Result = Bool(Node(c)->HasSplic); },
                   [](TCall& c) { Node(c)->SetHasSplic(c.Bool(0)); });
    n->AddProperty("LineNo", "string", RW, [](TCall& c) { c.Result = Str(Node(c)->LineNo); },
                   [](TCall& c) { Node(c)->SetLineNo(c.Str(0)); });
    n->AddProperty("HasExchange", "Boolean", RO, [](TCall& c) { c.Result = Bool(Node(c)->GetHasExchange()); });
}

}  // namespace qv::scripting
