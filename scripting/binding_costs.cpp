// The resource summary, cost tables, fee records and dynamic fee data.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/object_node.h"
#include "model/core/search_custom_node_list.h"
#include "model/structure/struct_node.h"
#include "scripting/binding_support.h"

namespace qv::scripting {

using namespace model;
using documents::TCostTable;
using documents::TCostTableList;
using documents::TDynamicData;
using documents::TFee;
using documents::TFeeItem;
using documents::TFeeList;

namespace {

void AddStreamMembers(TScriptClass* cls, const char* ASaveName) {
    cls->AddMethod("function LoadfromStream(AStream: TStream): Boolean", [](TCall& c) {
        TStreamArgument s(c, 0);
        c.Result = Bool(Self<TBudgetStroage>(c)->LoadfromStream(s.Device()));
    });
    cls->AddMethod(QStringLiteral("procedure %1(AStream: TStream; Aver: Integer)").arg(QLatin1String(ASaveName)), [](TCall& c) {
        TStreamArgument s(c, 0);
        Self<TBudgetStroage>(c)->SaveToStream(s.Device(), int(c.Int(1)));
    });
}

}  // namespace

void RegisterSummaryMembers(TScriptEngine& e) {
    TScriptClass* it = Class(e, "TBasicItem");
    it->AddConstructor("constructor Create(AOwner: TBasicList)", [](TCall& c) { c.Result = Obj(new TBasicItem(nullptr)); });
    auto I = [](TCall& c) { return Self<TBasicItem>(c); };
#define QV_RTEXT(get, field) it->AddMethod("function " #get ": WideString", [](TCall& c) { c.Result = Str(Self<TBasicItem>(c)->field); });
#define QV_TEXT(get, set, field)                                                                       \
    QV_RTEXT(get, field)                                                                               \
    it->AddMethod("procedure " #set "(Value: WideString)", [](TCall& c) { Self<TBasicItem>(c)->field = c.Str(0); });
    QV_RTEXT(GetGLJGUID, GLJGUID) QV_RTEXT(GetTenderGUID, TenderGUID) QV_RTEXT(GetIndentity, Indentity)
    QV_TEXT(GetFastCode, SetFastCode, FastCode) QV_TEXT(GetCode, SetCode, Code) QV_TEXT(GetName, SetName, Name)
    QV_TEXT(GetSimpleName, SetSimpleName, SimpleName) QV_TEXT(GetSpecName, SetSpecName, SpecName)
    QV_TEXT(GetUnits, SetUnits, Units)
#undef QV_TEXT
#undef QV_RTEXT
#define QV_NUM(get, set, field, setter)                                                                \
    it->AddMethod("function " #get ": Double", [](TCall& c) { c.Result = Dbl(Self<TBasicItem>(c)->field); }); \
    it->AddMethod("procedure " #set "(Value: Double)", [](TCall& c) { Self<TBasicItem>(c)->setter(c.Float(0)); });
    QV_NUM(GetPrice, SetPrice, Price, SetPrice) QV_NUM(GetNewPrice, SetNewPrice, NewPrice, SetNewPrice)
    QV_NUM(GetBudgetPrice, SetBudgetPrice, BudgetPrice, SetBudgetPrice)
    QV_NUM(GetOtherPrice, SetOtherPrice, OtherPrice, SetOtherPrice) QV_NUM(GetRealPrice, SetRealPrice, RealPrice, SetRealPrice)
    QV_NUM(GetJGAmount, SetJGAmount, JGAmount, SetJGAmount) QV_NUM(GetFloatRate, SetFloatRate, FloatRate, SetFloatRate)
    QV_NUM(GetA_dj, SetA_dj, A_dj, SetA_dj) QV_NUM(GetB_dj, SetB_dj, B_dj, SetB_dj) QV_NUM(GetC_dj, SetC_dj, C_dj, SetC_dj)
    QV_NUM(GetD_dj, SetD_dj, D_dj, SetD_dj) QV_NUM(GetE_dj, SetE_dj, E_dj, SetE_dj)
#undef QV_NUM
#define QV_WB(get, set, field, setter)                                                                 \
    it->AddMethod("function " #get ": WideString", [](TCall& c) { c.Result = Str(Self<TBasicItem>(c)->field); }); \
    it->AddMethod("procedure " #set "(Value: WideString)", [](TCall& c) { Self<TBasicItem>(c)->setter(c.Str(0)); });
    QV_WB(GetA_WB, SetA_wb, A_wb, SetA_wb) QV_WB(GetB_WB, SetB_wb, B_wb, SetB_wb) QV_WB(GetC_WB, SetC_wb, C_wb, SetC_wb)
    QV_WB(GetD_WB, SetD_wb, D_wb, SetD_wb) QV_WB(GetE_WB, SetE_wb, E_wb, SetE_wb)
    QV_WB(GetMakein, SetMakein, Makein, SetMakein) QV_WB(GetSelfIndentity, SetSelfIndentity, SelfIndentity, SetSelfIndentity)
#undef QV_WB
    it->AddMethod("function GetAttrib: Integer", [I](TCall& c) { c.Result = Int(I(c)->Attrib); });
    it->AddMethod("function GetAmount: Double", [I](TCall& c) { c.Result = Dbl(I(c)->Amount); });
    it->AddMethod("function GetMainBasic: Boolean", [I](TCall& c) { c.Result = Bool(I(c)->MainBasic); });
    it->AddMethod("procedure SetMainBasic(Value: Boolean)", [I](TCall& c) { I(c)->MainBasic = c.Bool(0); });
    it->AddMethod("function GetPrimary: Boolean", [I](TCall& c) { c.Result = Bool(I(c)->Primary); });
    it->AddMethod("procedure SetPrimary(Value: Boolean)", [I](TCall& c) { I(c)->Primary = c.Bool(0); });
    it->AddMethod("function GetSplit: Boolean", [I](TCall& c) { c.Result = Bool(I(c)->Split); });
    it->AddMethod("function GetOrigin: Integer", [I](TCall& c) { c.Result = Int(I(c)->Origin); });
    it->AddMethod("procedure SetOrigin(Value: Integer)", [I](TCall& c) { I(c)->Origin = int(c.Int(0)); });
    it->AddMethod("function GetHasZanguItem: Boolean", [I](TCall& c) { c.Result = Bool(I(c)->HasZanguItem); });
    it->AddMethod("procedure SetHasZanguItem(Value: Boolean)", [I](TCall& c) { I(c)->SetHasZanguItem(c.Bool(0)); });
    it->AddMethod("function GetA_XZ: Boolean", [I](TCall& c) { c.Result = Bool(I(c)->A_XZ); });
    it->AddMethod("procedure SetA_XZ(Value: Boolean)", [I](TCall& c) { I(c)->SetA_XZ(c.Bool(0)); });
    it->AddMethod("function GetB_XZ: Boolean", [I](TCall& c) { c.Result = Bool(I(c)->B_XZ); });
    it->AddMethod("procedure SetB_XZ(Value: Boolean)", [I](TCall& c) { I(c)->SetB_XZ(c.Bool(0)); });
    it->AddMethod("function GetC_XZ: Boolean", [I](TCall& c) { c.Result = Bool(I(c)->C_XZ); });
    it->AddMethod("procedure SetC_XZ(Value: Boolean)", [I](TCall& c) { I(c)->SetC_XZ(c.Bool(0)); });
    it->AddProperty("dcCode", "string", RW, [I](TCall& c) { c.Result = Str(I(c)->dcCode); }, [I](TCall& c) { I(c)->dcCode = c.Str(0); });
    it->AddProperty("dcxs", "Double", RW, [I](TCall& c) { c.Result = Dbl(I(c)->dcxs); }, [I](TCall& c) { I(c)->dcxs = c.Float(0); });
    it->AddProperty("InputType", "TInputType", RW, [I](TCall& c) { c.Result = Int(I(c)->InputType); },
                    [I](TCall& c) { I(c)->InputType = int(std::clamp<qint64>(c.Int(0), 0, 3)); });
    it->AddProperty("Attrib", "TAttrib", RW, [I](TCall& c) { c.Result = Int(I(c)->Attrib); },
                    [I](TCall& c) { I(c)->Attrib = int(std::clamp<qint64>(c.Int(0), 0, saSB)); });
    it->AddProperty("Owner", "TBasicList", RO, [I](TCall& c) { c.Result = Obj(I(c)->Owner()); });

    TScriptClass* l = Class(e, "TBasicList");
    l->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TBasicList()); });
    auto L = [](TCall& c) { return Self<TBasicList>(c); };
    AddStreamMembers(l, "SavetoStream");
    l->AddMethod("procedure ItemClear", [L](TCall& c) { L(c)->ItemClear(); });
    l->AddMethod("procedure dcItemClear", [L](TCall& c) { L(c)->dcItemClear(); });
    l->AddMethod("function GetItemCount: Integer", [L](TCall& c) { c.Result = Int(L(c)->GetItemCount()); });
    l->AddMethod("function GetItems(index: Integer): IBasicItem", [L](TCall& c) { c.Result = Intf(L(c)->GetItems(int(c.Int(0)))); });
    l->AddMethod("procedure Assign(ASoruce: TBasicList)", [L](TCall& c) {
        if (auto* src = Arg<TBasicList>(c, 0)) L(c)->Assign(*src);
    });
    l->AddMethod("function Add: TBasicItem", [L](TCall& c) { c.Result = Obj(L(c)->Add()); });
    l->AddMethod("function Insert(index: Integer): TBasicItem", [L](TCall& c) { c.Result = Obj(L(c)->Insert(int(c.Int(0)))); });
    l->AddMethod("procedure Delete(index: Integer)", [L](TCall& c) { L(c)->Delete(int(c.Int(0))); });
    l->AddMethod("function IndexOf(Item: TBasicItem): Integer", [L](TCall& c) { c.Result = Int(L(c)->IndexOf(Arg<TBasicItem>(c, 0))); });
    l->AddMethod("function Adddc: TBasicItem", [L](TCall& c) { c.Result = Obj(L(c)->Adddc()); });
    l->AddMethod("procedure Deletedc(index: Integer)", [L](TCall& c) { L(c)->Deletedc(int(c.Int(0))); });
    l->AddMethod("function IndexDcOf(Item: TBasicItem): Integer", [L](TCall& c) { c.Result = Int(L(c)->IndexDcOf(Arg<TBasicItem>(c, 0))); });
    l->AddMethod("function GetItemBydcCode(AdcCode: string): TBasicItem", [L](TCall& c) { c.Result = Obj(L(c)->GetItemBydcCode(c.Str(0))); });
    l->AddMethod("procedure UpdateCheckValue(AItem: TBasicItem)", [L](TCall& c) {
        if (auto* item = Arg<TBasicItem>(c, 0)) L(c)->UpdateCheckValue(item);
    });
    auto search = [](TCall& c, bool ASources) {
        TBasicList* list = Self<TBasicList>(c);
        TBasicItem* item = Arg<TBasicItem>(c, 0);
        TSearchCustomNodeList* result = list->SearchList();
        result->Clear();
        if (item) {
            if (ASources)
                for (TBasicItem* source : list->LocalBasicItemSource(item, c.Bool(1))) result->Add(source);
            else
                for (TObjectNode* node : list->LocalObjectByBasicItem(item, c.Bool(1))) result->Add(node);
        }
        c.Result = Obj(result);
    };
    l->AddMethod("function LocalObjectByBasicItem(AItem: TBasicItem; AOnlySelf: Boolean): TSearchCustomNodeList",
                 [search](TCall& c) { search(c, false); });
    l->AddMethod("function LocalBasicItemSource(AItem: TBasicItem; AOnlySelf: Boolean): TSearchCustomNodeList",
                 [search](TCall& c) { search(c, true); });
    l->AddProperty("Items", "TBasicItem Integer", RO, [L](TCall& c) { c.Result = Obj(L(c)->GetItems(int(c.Int(0)))); });
    l->AddProperty("ItemsByGUID", "TBasicItem String", RO, [L](TCall& c) {
        TBasicItem* item = L(c)->GetItemByGUID(c.Str(0));
        c.Result = Obj(item && item->Amount != 0 ? item : nullptr);
    });
    l->AddProperty("ItemCount", "Integer", RO, [L](TCall& c) { c.Result = Int(L(c)->GetItemCount()); });
    l->AddProperty("dcItems", "TBasicItem Integer", RO, [L](TCall& c) { c.Result = Obj(L(c)->dcItems(int(c.Int(0)))); });
    l->AddProperty("dcItemCount", "Integer", RO, [L](TCall& c) { c.Result = Int(L(c)->dcItemCount()); });
    l->AddProperty("StructNode", "TStructNode", RO, [L](TCall& c) { c.Result = Obj(L(c)->StructNode()); });
}

void RegisterCostMembers(TScriptEngine& e) {
    // ---- dynamic fee data ----
    TScriptClass* d = Class(e, "TDynamicData");
    d->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TDynamicData()); });
    auto D = [](TCall& c) { return Self<TDynamicData>(c); };
    AddStreamMembers(d, "SavetoStream");
    d->AddMethod("procedure LoadFeeValue", [D](TCall& c) { D(c)->LoadFeeValue(); });
    d->AddMethod("function IndexofByRowKey(AKeyr: String): Integer", [D](TCall& c) { c.Result = Int(D(c)->RowOfKey(c.Str(0))); });
    d->AddMethod("function IndexofByColKey(Akeyc: String): Integer", [D](TCall& c) { c.Result = Int(D(c)->ColumnOfKey(c.Str(0))); });
    d->AddMethod("procedure Calc", [D](TCall& c) { D(c)->Calc(); });
    // The model keeps these lines as plain texts, not as a list object a script could hold.
    d->AddProperty("Note", "TtheStringList", RW, [](TCall&) {
        throw EScriptError(QStringLiteral("TDynamicData.Note can only be assigned"));
    }, [D](TCall& c) { AssignLines(c, 0, D(c)->Note); });
    d->AddProperty("Script", "TtheStringList", RW, [](TCall&) {
        throw EScriptError(QStringLiteral("TDynamicData.Script can only be assigned"));
    }, [D](TCall& c) { AssignLines(c, 0, D(c)->Script); });
    d->AddProperty("Cell", "string Integer Integer", RW, [D](TCall& c) { c.Result = Str(D(c)->Cell(int(c.Int(0)), int(c.Int(1)))); },
                   [D](TCall& c) { D(c)->SetCell(int(c.Int(0)), int(c.Int(1)), c.Str(2)); });
    d->AddProperty("CellByKey", "string string string", RW, [D](TCall& c) { c.Result = Str(D(c)->CellByKey(c.Str(0), c.Str(1))); },
                   [D](TCall& c) { D(c)->SetCellByKey(c.Str(0), c.Str(1), c.Str(2)); });
    d->AddProperty("ColumnCount", "Integer", RO, [D](TCall& c) { c.Result = Int(D(c)->ColumnCount()); });
    d->AddProperty("RowCount", "Integer", RO, [D](TCall& c) { c.Result = Int(D(c)->RowCount()); });
    d->AddProperty("KeyRow", "Integer", RO, [D](TCall& c) { c.Result = Int(D(c)->KeyRow); });
    d->AddProperty("KeyColumn", "Integer", RO, [D](TCall& c) { c.Result = Int(D(c)->KeyColumn); });

    // ---- cost tables ----
    TScriptClass* t = Class(e, "TCostTable");
    t->AddConstructor("constructor Create(AOwner: TCostTableList)", [](TCall& c) {
        // Objects a script makes are free: no link to an owner that could go before them
        // (an owner that takes one links it).
        c.Result = Obj(new TCostTable(nullptr));
    });
    auto T = [](TCall& c) { return Self<TCostTable>(c); };
    AddStreamMembers(t, "SaveToStream");
    t->AddMethod("procedure Clone(ASource: TCostTable)", [T](TCall& c) {
        if (auto* src = Arg<TCostTable>(c, 0)) T(c)->Clone(src);
    });
    t->AddMethod("function GetTotalValue: Extended", [T](TCall& c) { c.Result = Dbl(T(c)->GetTotalValue()); });
    t->AddMethod("function AddRow: Integer", [T](TCall& c) { c.Result = Int(T(c)->AddRow()); });
    t->AddMethod("function InsertItemS(index: Integer): Integer", [T](TCall& c) { c.Result = Int(T(c)->InsertItemS(int(c.Int(0)))); });
    t->AddMethod("procedure DeleteItem(index: Integer)", [T](TCall& c) { T(c)->DeleteItem(int(c.Int(0))); });
    t->AddMethod("procedure DeleteItemByType(AType: Integer)", [T](TCall& c) { T(c)->DeleteItemByType(int(c.Int(0))); });
    t->AddMethod("procedure ClearItem", [T](TCall& c) { T(c)->ClearItem(); });
    t->AddMethod("procedure Moveto(curIndex, newIndex: Integer)", [T](TCall& c) { T(c)->Moveto(int(c.Int(0)), int(c.Int(1))); });
    t->AddMethod("function GetValues(AIndex: Integer; ACode: WideString): WideString", [T](TCall& c) {
        c.Result = Str(T(c)->GetValues(int(c.Int(0)), c.Str(1)));
    });
    t->AddMethod("procedure SetValues(AIndex: Integer; ACode, AValue: WideString)", [T](TCall& c) {
        T(c)->SetValues(int(c.Int(0)), c.Str(1), c.Str(2));
    });
    t->AddMethod("procedure SetTotalColumn(ACode: WideString)", [T](TCall& c) { T(c)->SetTotalColumn(c.Str(0)); });
    t->AddMethod("function SetTotalCell(ARow, ACol: Integer): Boolean", [T](TCall& c) { c.Result = Bool(T(c)->SetTotalCell(int(c.Int(0)), int(c.Int(1)))); });
    Unbound(t, "procedure Calc");
    t->AddProperty("Code", "string", RW, [T](TCall& c) { c.Result = Str(T(c)->Code()); }, [T](TCall& c) { T(c)->SetCode(c.Str(0)); });
    t->AddProperty("Title", "string", RW, [T](TCall& c) { c.Result = Str(T(c)->Title); }, [T](TCall& c) { T(c)->SetTitle(c.Str(0)); });
    t->AddProperty("Cells", "string Integer Integer", RW, [T](TCall& c) { c.Result = Str(T(c)->Cells(int(c.Int(0)), int(c.Int(1)))); },
                   [T](TCall& c) { T(c)->SetCells(int(c.Int(0)), int(c.Int(1)), c.Str(2)); });
    t->AddProperty("CellsByStr", "string string", RW, [T](TCall& c) { c.Result = Str(T(c)->CellsByStr(c.Str(0))); },
                   [T](TCall& c) { T(c)->SetCellsByStr(c.Str(0), c.Str(1)); });
    t->AddProperty("RowCount", "Integer", RO, [T](TCall& c) { c.Result = Int(T(c)->RowCount()); });
    t->AddProperty("ColumnCount", "Integer", RO, [T](TCall& c) { c.Result = Int(T(c)->ColumnCount()); });
    t->AddProperty("PrintLine", "Boolean Integer", RW, [T](TCall& c) { c.Result = Bool(T(c)->PrintLine(int(c.Int(0)))); },
                   [T](TCall& c) { T(c)->SetPrintLine(int(c.Int(0)), c.Bool(1)); });
    t->AddProperty("TotalColumnindex", "Integer", RO, [T](TCall& c) { c.Result = Int(T(c)->TotalColumnindex); });
    t->AddProperty("Total", "Extended", RO, [T](TCall& c) { c.Result = Dbl(T(c)->Total); });
    t->AddProperty("XParam", "string", RW, [T](TCall& c) { c.Result = Str(T(c)->XParam); }, [T](TCall& c) { T(c)->XParam = c.Str(0); });
    t->AddProperty("YParam", "string", RW, [T](TCall& c) { c.Result = Str(T(c)->YParam); }, [T](TCall& c) { T(c)->YParam = c.Str(0); });
    t->AddProperty("ZParam", "string", RW, [T](TCall& c) { c.Result = Str(T(c)->ZParam); }, [T](TCall& c) { T(c)->ZParam = c.Str(0); });
    t->AddProperty("Undoing", "Boolean", RW, [T](TCall& c) { c.Result = Bool(T(c)->Undoing); }, [T](TCall& c) { T(c)->Undoing = c.Bool(0); });
    t->AddProperty("CostTableType", "TCostTableType", RW, [T](TCall& c) { c.Result = Int(T(c)->CostTableType); },
                   [T](TCall& c) { T(c)->CostTableType = documents::TCostTableType(std::clamp<qint64>(c.Int(0), 0, 2)); });
    t->AddProperty("HasTotalTable", "Boolean", RO, [T](TCall& c) { c.Result = Bool(T(c)->Code().compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0); });
    t->AddProperty("ItemType", "Integer Integer", RW, [T](TCall& c) { c.Result = Int(T(c)->ItemType(int(c.Int(0)))); },
                   [T](TCall& c) { T(c)->SetItemType(int(c.Int(0)), int(c.Int(1))); });

    TScriptClass* tl = Class(e, "TCostTableList");
    tl->AddConstructor("constructor Create(AOwner: TStructNode)", [](TCall& c) { c.Result = Obj(new TCostTableList(nullptr)); });
    auto TL = [](TCall& c) { return Self<TCostTableList>(c); };
    AddStreamMembers(tl, "SaveToStream");
    tl->AddMethod("function LoadfromStream(AStream: TStream): Boolean", [TL](TCall& c) {
        for (int i = 0; i < TL(c)->ItemCount(); ++i) CheckMayFree(TL(c)->Items(i));
        TStreamArgument s(c, 0);
        c.Result = Bool(TL(c)->LoadfromStream(s.Device()));
    });
    tl->AddMethod("function GetCostTableByCodeid2(ACode: WideString): TCostTable", [TL](TCall& c) {
        c.Result = Obj(TL(c)->GetCostTableByCodeid2(c.Str(0)));
    });
    tl->AddMethod("function Add: TCostTable", [TL](TCall& c) { c.Result = Obj(TL(c)->Add()); });
    tl->AddMethod("procedure Delete(index: Integer)", [TL](TCall& c) {
        CheckMayFree(TL(c)->Items(int(c.Int(0))));
        TL(c)->Delete(int(c.Int(0)));
    });
    tl->AddMethod("function Indexof(AItem: TCostTable): Integer", [TL](TCall& c) { c.Result = Int(TL(c)->Indexof(Arg<TCostTable>(c, 0))); });
    tl->AddMethod("procedure Move(ACurIndex, newIndex: Integer)", [TL](TCall& c) { TL(c)->Move(int(c.Int(0)), int(c.Int(1))); });
    tl->AddProperty("Items", "TCostTable Integer", RO, [TL](TCall& c) { c.Result = Obj(TL(c)->Items(int(c.Int(0)))); });
    tl->AddProperty("ItemCount", "Integer", RO, [TL](TCall& c) { c.Result = Int(TL(c)->ItemCount()); });
    tl->AddProperty("Owner", "TStructNode", RO, [TL](TCall& c) { c.Result = Obj(TL(c)->Owner()); });
    tl->AddProperty("TotalCostTable", "TCostTable", RO, [TL](TCall& c) { c.Result = Obj(TL(c)->TotalCostTable()); });

    // ---- fee records ----
    TScriptClass* fl = Class(e, "TFeeList");
    fl->AddConstructor("constructor Create(AOwner: TBaseFile)", [](TCall& c) {
        c.Result = Obj(new TFeeList(static_cast<TModelDocument*>(nullptr)));
    });
    auto FL = [](TCall& c) { return Self<TFeeList>(c); };
    AddStreamMembers(fl, "SavetoStream");
    fl->AddMethod("function GetFeeCount: Integer", [FL](TCall& c) { c.Result = Int(FL(c)->GetItemCount()); });
    fl->AddMethod("function GetFee(index: Integer): IFee", [FL](TCall& c) { c.Result = Intf(FL(c)->GetItems(int(c.Int(0)))); });
    fl->AddMethod("procedure AddFee(AFee: TFee)", [FL](TCall& c) {
        TFeeList* list = FL(c);
        list->AddFee(TakeArg<TFee>(c, 0));
    });
    fl->AddMethod("procedure InsertFee(Aindex: Integer; AFee: TFee)", [FL](TCall& c) {
        TFeeList* list = FL(c);
        list->InsertFee(int(c.Int(0)), TakeArg<TFee>(c, 1));
    });
    fl->AddMethod("procedure DelFee(Aindex: Integer)", [FL](TCall& c) { FL(c)->DelFee(int(c.Int(0))); });
    fl->AddMethod("function IndexOf(AFee: TFee): Integer", [FL](TCall& c) { c.Result = Int(FL(c)->IndexOf(Arg<TFee>(c, 0))); });
    fl->AddMethod("procedure Clear", [FL](TCall& c) { FL(c)->Clear(); });
    fl->AddProperty("ItemsByCode", "TFee string", RO, [FL](TCall& c) { c.Result = Obj(FL(c)->GetItemsByCode(c.Str(0))); });
    fl->AddProperty("ItemCount", "Integer", RO, [FL](TCall& c) { c.Result = Int(FL(c)->GetItemCount()); });
    fl->AddProperty("Items", "TFee Integer", RO, [FL](TCall& c) { c.Result = Obj(FL(c)->GetItems(int(c.Int(0)))); });

    TScriptClass* f = Class(e, "TFee");
    f->AddConstructor("constructor Create(AOwner: TFeeList)", [](TCall& c) { c.Result = Obj(new TFee(nullptr)); });
    auto F = [](TCall& c) { return Self<TFee>(c); };
    AddStreamMembers(f, "SavetoStream");
    f->AddMethod("function AddItem: TFeeItem", [F](TCall& c) {
        TFee* fee = F(c);
        auto item = fee->AddItem();
        TFeeItem* raw = item.get();
        fee->AppendItem(std::move(item));
        c.Result = Obj(raw);
    });
    f->AddMethod("function InsertItem(AIndex: Integer): TFeeItem", [F](TCall& c) { c.Result = Obj(F(c)->InsertItem(int(c.Int(0)))); });
    f->AddMethod("procedure DeleteItem(AIndex: Integer)", [F](TCall& c) { F(c)->DeleteItem(int(c.Int(0))); });
    f->AddMethod("function IndexOf(AItem: TFeeItem): Integer", [F](TCall& c) { c.Result = Int(F(c)->IndexOf(Arg<TFeeItem>(c, 0))); });
    f->AddMethod("procedure Moveto(oldindex, newindex: Integer)", [F](TCall& c) { F(c)->Moveto(int(c.Int(0)), int(c.Int(1))); });
    f->AddMethod("function HasCode(ACode: string): Boolean", [F](TCall& c) { c.Result = Bool(F(c)->HasCode(c.Str(0))); });
    f->AddMethod("procedure Clone(Source: TFee)", [F](TCall& c) {
        if (auto* src = Arg<TFee>(c, 0)) F(c)->Clone(*src);
    });
    f->AddMethod("function GetItemCount: Integer", [F](TCall& c) { c.Result = Int(F(c)->CalcItemCount()); });
    f->AddMethod("function GetFeeItem(index: Integer): IFeeItem", [F](TCall& c) { c.Result = Intf(F(c)->GetItems(int(c.Int(0)))); });
    f->AddProperty("Items", "TFeeItem Integer", RO, [F](TCall& c) { c.Result = Obj(F(c)->GetItems(int(c.Int(0)))); });
    f->AddProperty("ItemByCode", "TFeeItem string", RO, [F](TCall& c) { c.Result = Obj(F(c)->ItemByCode(c.Str(0))); });
    f->AddProperty("ItemCount", "Integer", RO, [F](TCall& c) { c.Result = Int(F(c)->CalcItemCount()); });
    f->AddProperty("Code", "string", RW, [F](TCall& c) { c.Result = Str(F(c)->Code); }, [F](TCall& c) { F(c)->SetCode(c.Str(0)); });
    f->AddProperty("Name", "string", RW, [F](TCall& c) { c.Result = Str(F(c)->Name); }, [F](TCall& c) { F(c)->Name = c.Str(0); });

    TScriptClass* fi = Class(e, "TFeeItem");
    fi->AddConstructor("constructor Create(AOwner: Tfee)", [](TCall& c) { c.Result = Obj(new TFeeItem(nullptr)); });
    auto FI = [](TCall& c) { return Self<TFeeItem>(c); };
#define QV_FT(get, set, type, read, write)                                                            \
    fi->AddMethod("function " #get ": " type, [](TCall& c) { auto* i = Self<TFeeItem>(c); c.Result = read; }); \
    fi->AddMethod("procedure " #set "(Value: " type ")", [](TCall& c) { auto* i = Self<TFeeItem>(c); write; });
    QV_FT(GetCode, SetCode, "WideString", Str(i->GetCode()), i->SetCode(c.Str(0)))
    QV_FT(GetCaption, SetCaption, "WideString", Str(i->GetCaption()), i->SetCaption(c.Str(0)))
    QV_FT(GetWidth, SetWidth, "Integer", Int(i->GetWidth()), i->SetWidth(int(c.Int(0))))
    QV_FT(GetHasShowColumn, SetHasShowColumn, "Boolean", Bool(i->GetHasShowColumn()), i->SetHasShowColumn(c.Bool(0)))
    QV_FT(GetStyle, SetStyle, "Integer", Int(i->GetStyle()), i->SetStyle(uint8_t(std::clamp<qint64>(c.Int(0), 0, 6))))
    QV_FT(GetExpression, SetExpression, "WideString", Str(i->GetExpression()), i->SetExpression(c.Str(0)))
    QV_FT(GetIndStr, SetIndStr, "WideString", Str(i->GetIndStr()), i->SetIndStr(c.Str(0)))
    QV_FT(GetPoint, SetPoint, "Integer", Int(i->GetPoint()), i->SetPoint(int(c.Int(0))))
    QV_FT(GetNote, SetNote, "WideString", Str(i->GetNote()), i->SetNote(c.Str(0)))
    QV_FT(GetOnlyRead, SetOnlyRead, "Boolean", Bool(i->GetOnlyRead()), i->SetOnlyRead(c.Bool(0)))
    QV_FT(GetNodeType, SetNodeType, "WideString", Str(i->GetNodeType()), i->SetNodeType(c.Str(0)))
    QV_FT(GetVisible, SetVisible, "Boolean", Bool(i->GetVisible()), i->SetVisible(c.Bool(0)))
#undef QV_FT
    fi->AddProperty("Style", "TColumnStyle", RW, [FI](TCall& c) { c.Result = Int(FI(c)->GetStyle()); },
                    [FI](TCall& c) { FI(c)->SetStyle(uint8_t(std::clamp<qint64>(c.Int(0), 0, 6))); });
}

}  // namespace qv::scripting
