// Documents, their records, the library database and the utility classes.

#include "documents/files/base_file.h"
#include "documents/records/check_list.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/records/macro_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/file_info.h"
#include "model/core/name_values.h"
#include "model/nodes/object_node.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/core/string_hash.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"
#include "model/core/the_string_list.h"
#include "platform/text/codepage.h"
#include "scripting/binding_support.h"
#include "scripting/path_policy.h"
#include "scripting/script_rights.h"

#include <QFileInfo>

namespace qv::scripting {

using namespace documents;
using model::TCustomNode;
using model::TObjectNode;

namespace {

// The static_cast does no run-time check, so it holds only while Self carries a TBaseFile pointer.
// Handlers that need the derived TProjectFile go through ProjectSelf, which starts from this
// result instead of casting Self straight to the derived type.
TBaseFile* FileSelf(TCall& c) {
    auto* f = static_cast<TBaseFile*>(c.Self);
    return f;
}

// Narrows the document with dynamic_cast, so a document of another class, or a null Self, ends in
// a script error rather than a null pointer that the handler would follow. The TProjectFile
// properties below call this first and can therefore use the result without testing it.
TProjectFile* ProjectSelf(TCall& c) {
    auto* p = dynamic_cast<TProjectFile*>(FileSelf(c));
    if (!p) throw EScriptError(QStringLiteral("Invalid object of class TProjectFile"));
    return p;
}

}  // namespace

// Adds the script declarations and the handlers behind them to the engine. A handler reads its
// arguments from the call by position, counted from zero, and leaves its answer in c.Result; a var
// parameter is handed back by assigning to c[i]. The handlers run after this function has
// returned, so they may hold copies of its locals but no references to them.
void RegisterFileMembers(TScriptEngine& e) {
    // ---- documents ----
    TScriptClass* f = Class(e, "TBaseFile");
    // Creating a TBaseFile from a script builds a TProjectFile, so the new document also passes
    // the check in ProjectSelf. AOwner stands in the declaration but is not read.
    f->AddConstructor("constructor Create(AOwner: TComponent)", [](TCall& c) { c.Result = Doc(new TProjectFile()); });
    // These three names are registered without members or constructors of their own here, so that
    // declarations and variables in scripts can name them.
    for (const char* kind : {"TBillFile", "TRationFile", "TBasicFile"})
        Class(e, kind);
    Class(e, "TProjectFile")->AddConstructor("constructor Create(AOwner: TComponent)", [](TCall& c) { c.Result = Doc(new TProjectFile()); });
    // The var argument is written only when the code was found. If a script passes a variable
    // holding 5 and the code is missing, the result is False and the variable still holds 5.
    // GetStrByCode follows the same rule, so scripts have to look at the result before they use
    // the value.
    f->AddMethod("function GetValueByCode(ACode: WideString; var AValue: Extended): Boolean", [](TCall& c) {
        double v = 0;
        const bool ok = FileSelf(c)->GetValueByCode(c.Str(0), v);
        if (ok) c[1] = Dbl(v);
        c.Result = Bool(ok);
    });
    f->AddMethod("function GetStrByCode(ACode: WideString; var AValue: widestring): Boolean", [](TCall& c) {
        QString v;
        const bool ok = FileSelf(c)->GetStrByCode(c.Str(0), v);
        if (ok) c[1] = Str(v);
        c.Result = Bool(ok);
    });
    f->AddMethod("function LocalDataBaseResultObjectNode2(ALocalStr: String; ABid: WideString; ADeleteed: Boolean): TObjectNode", [](TCall& c) {
        c.Result = Obj(FileSelf(c)->LocalDataBaseResultObjectNode2(c.Str(0), c.Str(1), c.Bool(2)));
    });
    f->AddMethod("function LocalDataBase(ALocalStr, ABid: WideString; ADeleteed: Boolean): ISearchCustomNodeList", [](TCall& c) {
        model::ISearchCustomNodeList* list = FileSelf(c)->LocalDataBase(c.Str(0), c.Str(1), c.Bool(2));
        // The search returns an interface pointer. It is turned into the object behind it and then
        // cast to TCustomNode, because TSearchCustomNodeList.Assign further down reads such an
        // argument back as a TCustomNode. A pointer that passes through an untyped slot must come
        // out as the type it went in as.
        c.Result = Intf(static_cast<TCustomNode*>(model::GetImplementingObject(list)));
    });
    f->AddMethod("function LoadfromStroageFile(AFileName, AName: WideString): Boolean", [](TCall& c) {
        // The check on the present struct root comes before the load starts, so if it throws, the
        // document still has its old content. Loadfromfile and LoadSelfFromStream keep the same
        // order, and a new loading method needs it too.
        CheckMayFree(FileSelf(c)->StructRoot());
        c.Result = Bool(FileSelf(c)->LoadfromStroageFile(ScriptReadPath(c.Str(0)), c.Str(1)));
    });
    // The node is cast to TCustomNode before it is wrapped as an interface. The CurrentStructNode
    // property below gives the same node wrapped as an object.
    f->AddMethod("function GetCurrentStructNode: IStructNode", [](TCall& c) { c.Result = Intf(static_cast<TCustomNode*>(FileSelf(c)->CurrentStructNode())); });
    f->AddMethod("function Loadfromfile(AFileName: WideString): Boolean", [](TCall& c) {
        CheckMayFree(FileSelf(c)->StructRoot());
        c.Result = Bool(FileSelf(c)->Loadfromfile(ScriptReadPath(c.Str(0))));
    });
    // Saving takes its path from ScriptWritePath while the loading methods use ScriptReadPath. The
    // two must not be swapped, since reading and writing follow different path rules.
    f->AddMethod("procedure Savetofile(AFileName: WideString)", [](TCall& c) { FileSelf(c)->Savetofile(ScriptWritePath(c.Str(0))); });
    f->AddMethod("function LoadSelfFromStream(AStream: TStream): Boolean", [](TCall& c) {
        // The device comes from this local object, which must therefore stay alive until the load
        // has finished. Keep it as a named variable instead of a temporary.
        TStreamArgument s(c, 0);
        CheckMayFree(FileSelf(c)->StructRoot());
        c.Result = Bool(FileSelf(c)->LoadSelfFromStream(s.Device()));
    });
    f->AddMethod("procedure SaveSelfToStream(AStream: TStream; Aver: Integer)", [](TCall& c) {
        TStreamArgument s(c, 0);
        FileSelf(c)->SaveSelfToStream(s.Device(), int(c.Int(1)));
    });
    f->AddMethod("function GetStructRootNode: IStructNode", [](TCall& c) { c.Result = Intf(static_cast<TCustomNode*>(FileSelf(c)->StructRoot())); });
    f->AddMethod("function GetFileType: Integer", [](TCall& c) { c.Result = Int(FileSelf(c)->FileType); });
    f->AddMethod("function GetSheetNodeByPath(APath: string): TSheetNode", [](TCall& c) { c.Result = Obj(FileSelf(c)->GetSheetNodeByPath(c.Str(0))); });
    f->AddMethod("procedure WriteLog(ALog: string)", [](TCall& c) { FileSelf(c)->WriteLog(c.Str(0)); });
    f->AddMethod("procedure Calc", [](TCall& c) { FileSelf(c)->Calculate(); });
    // Gets a declaration but no handler, so there is no C++ code here that would answer the call.
    Unbound(f, "function GetFeeList: IFeeList");
    f->AddProperty("StructRoot", "TStructRoot", RO, [](TCall& c) { c.Result = Obj(FileSelf(c)->StructRoot()); });
    // get() lends the script a plain pointer while the document's smart pointer goes on owning the
    // object. A script variable must not outlive the document it was read from. The same holds for
    // FileRule, CheckList, AttachFileList, FileCalcOption and BillIndexCode.
    f->AddProperty("Version", "TVersion", RO, [](TCall& c) { c.Result = Obj(FileSelf(c)->Version.get()); });
    f->AddProperty("FileRule", "TFileRule", RO, [](TCall& c) { c.Result = Obj(FileSelf(c)->FileRule.get()); });
    f->AddProperty("FileType", "TFileType", RO, [](TCall& c) { c.Result = Int(FileSelf(c)->FileType); });
    // Reading takes the field directly, but writing goes through SetModified so that whatever the
    // setter does beside storing the flag also happens. Undoing and Pasteing are plain fields and
    // are written without a setter.
    f->AddProperty("Modified", "Boolean", RW, [](TCall& c) { c.Result = Bool(FileSelf(c)->Modified); },
                   [](TCall& c) { FileSelf(c)->SetModified(c.Bool(0)); });
    // Enumerations reach the script as integers, so the declared type name serves the script while
    // the handler just converts the number.
    f->AddProperty("FileStatusMod", "TFileStatusMod", RO, [](TCall& c) { c.Result = Int(FileSelf(c)->FileStatusMod()); });
    f->AddProperty("HasActionEvent", "Boolean", RO, [](TCall& c) { c.Result = Bool(FileSelf(c)->HasActionEvent); });
    f->AddProperty("Undoing", "Boolean", RW, [](TCall& c) { c.Result = Bool(FileSelf(c)->Undoing); },
                   [](TCall& c) { FileSelf(c)->Undoing = c.Bool(0); });
    f->AddProperty("Pasteing", "Boolean", RW, [](TCall& c) { c.Result = Bool(FileSelf(c)->Pasteing); },
                   [](TCall& c) { FileSelf(c)->Pasteing = c.Bool(0); });
    f->AddProperty("CurrentStructNode", "TStructNode", RO, [](TCall& c) { c.Result = Obj(FileSelf(c)->CurrentStructNode()); });
    f->AddProperty("CurrentStructNodeid", "Integer", RO, [](TCall& c) { c.Result = Int(FileSelf(c)->CurrentStructNodeid); });
    f->AddProperty("HasAutoCalc", "Boolean", RO, [](TCall& c) { c.Result = Bool(FileSelf(c)->HasAutoCalc()); });
    f->AddProperty("Calcing", "Boolean", RO, [](TCall& c) { c.Result = Bool(FileSelf(c)->Calcing); });
    f->AddProperty("HasAllCalc", "Boolean", RO, [](TCall& c) { c.Result = Bool(FileSelf(c)->HasAllCalc()); });
    f->AddProperty("CheckList", "TCheckList", RO, [](TCall& c) { c.Result = Obj(FileSelf(c)->CheckList.get()); });
    f->AddProperty("AttachFileList", "TAttachFileList", RO, [](TCall& c) { c.Result = Obj(FileSelf(c)->AttachFileList.get()); });
    // Asks for the class registered above under the same name and adds the members that exist on
    // TProjectFile alone. Their handlers use ProjectSelf, so a document of another kind gets a
    // script error.
    TScriptClass* pf = Class(e, "TProjectFile");
    pf->AddProperty("FileCalcOption", "TFileCalcOption", RO, [](TCall& c) { c.Result = Obj(ProjectSelf(c)->FileCalcOption.get()); });
    pf->AddProperty("TemplateNodeRoot", "TStructRoot", RO, [](TCall& c) { c.Result = Obj(ProjectSelf(c)->TemplateNodeRoot()); });
    // Wrapped with TValue::Object instead of Obj. In this code that goes with classes whose
    // handlers fetch Self through c.This, while classes wrapped with Obj use Self<T>. The two ways
    // must stay paired for a class.
    pf->AddProperty("BillIndexCode", "TzpStringHash", RO, [](TCall& c) { c.Result = TValue::Object(ProjectSelf(c)->BillIndexCode.get()); });
    pf->AddProperty("CustomData", "TObjectNode", RO, [](TCall& c) {
        // A project may have no struct root. The test then yields a null object for the script
        // instead of following the null pointer.
        model::TStructRoot* root = ProjectSelf(c)->StructRoot();
        c.Result = Obj(root ? root->CustomData.get() : nullptr);
    });

    // ---- version ----
    TScriptClass* v = Class(e, "TVersion");
    v->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TVersion()); });
    v->AddMethod("function LoadfromStroageFile(AFileName: WideString): Boolean", [](TCall& c) {
        c.Result = Bool(Self<TVersion>(c)->LoadfromStroageFile(ScriptReadPath(c.Str(0))));
    });
    v->AddProperty("readfilever", "Integer", RO, [](TCall& c) { c.Result = Int(Self<TVersion>(c)->readfilever); });
    Unbound(v, "function FileType: TFileType");
    Unbound(v, "function StatusMod: TFileStatusMod");

    // ---- project information ----
    TScriptClass* fi = Class(e, "TFileInfo");
    fi->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new model::TFileInfo()); });
    // Small helper that fetches the typed Self. The handlers capture it by value because they are
    // called long after this function has ended, when a reference to the local would be dangling.
    auto FI = [](TCall& c) { return Self<model::TFileInfo>(c); };
    fi->AddMethod("function GetValue(ACode: widestring): widestring", [FI](TCall& c) { c.Result = Str(FI(c)->GetValue(c.Str(0))); });
    fi->AddMethod("procedure SetValue(ACode, AValue: widestring)", [FI](TCall& c) { FI(c)->SetValue(c.Str(0), c.Str(1)); });
    // The index is narrowed to int and passed on without a range check at this level; Move does
    // the same with both of its positions.
    fi->AddMethod("procedure DelItem(AIndex: Integer)", [FI](TCall& c) { FI(c)->DelItem(int(c.Int(0))); });
    fi->AddMethod("procedure Move(ACurIndex, AnewIndex: Integer)", [FI](TCall& c) { FI(c)->Move(int(c.Int(0)), int(c.Int(1))); });
    fi->AddMethod("function LoadfromStream(AStream: TStream): Boolean", [FI](TCall& c) {
        TStreamArgument s(c, 0);
        c.Result = Bool(FI(c)->LoadfromStream(s.Device()));
    });
    fi->AddMethod("procedure SavetoStream(AStream: TStream; Aver: Integer)", [FI](TCall& c) {
        TStreamArgument s(c, 0);
        FI(c)->SaveToStream(s.Device(), int(c.Int(1)));
    });
    fi->AddProperty("ItemCount", "Integer", RO, [FI](TCall& c) { c.Result = Int(FI(c)->GetItemCount()); });

    // ---- rule ----
    TScriptClass* r = Class(e, "TFileRule");
    r->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TFileRule()); });
    auto R = [](TCall& c) { return Self<TFileRule>(c); };
    // A received project's script could otherwise lock its owner out: the passwords change
    // only while the window holds template administrator rights, in its protected form.
    r->AddProperty("AdminPasswd", "string", WO, {}, [R](TCall& c) {
        R(c)->AdminPasswd = ProtectedPassword(QStringLiteral("AdminPasswd"), c.Str(0));
    });
    r->AddProperty("EditPasswd", "string", WO, {}, [R](TCall& c) {
        R(c)->EditPasswd = ProtectedPassword(QStringLiteral("EditPasswd"), c.Str(0));
    });
    r->AddProperty("MultiProject", "Boolean", RW, [R](TCall& c) { c.Result = Bool(R(c)->MultiProject); },
                   [R](TCall& c) { R(c)->MultiProject = c.Bool(0); });
    // This is the stored flag of the rule and can be changed by a script. The property of the same
    // name on TBaseFile calls a method of the document and is read-only.
    r->AddProperty("HasAutoCalc", "Boolean", RW, [R](TCall& c) { c.Result = Bool(R(c)->HasAutoCalc); },
                   [R](TCall& c) { R(c)->HasAutoCalc = c.Bool(0); });
    r->AddProperty("BudgetCalcRuleStyle", "TBudgetCalcRuleStyle", RO, [R](TCall& c) { c.Result = Int(R(c)->BudgetCalcRuleStyle); });

    TScriptClass* o = Class(e, "TFileCalcOption");
    o->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TFileCalcOption()); });
// Makes one Boolean property per option. The name is used twice, as text for the script and as the
// field to access: QV_OPT(UnitExchange) registers "UnitExchange" and reads and writes the field
// UnitExchange. A name that is not a field of TFileCalcOption does not compile. The lambdas
// capture nothing because the field is fixed when the macro expands.
#define QV_OPT(name)                                                                                   \
    o->AddProperty(#name, "Boolean", RW, [](TCall& c) { c.Result = Bool(Self<TFileCalcOption>(c)->name); }, \
                   [](TCall& c) { Self<TFileCalcOption>(c)->name = c.Bool(0); });
    QV_OPT(BillAutoincIdx) QV_OPT(ShowExchangeDlg) QV_OPT(UnitExchange) QV_OPT(OneUnitExchange) QV_OPT(AddRationAmountQ) QV_OPT(BillAmountPos)
#undef QV_OPT

    // ---- macros ----
    TScriptClass* m = Class(e, "TMacroItem");
    m->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TMacroItem()); });
    // The engine hands the destructor an untyped pointer, and deleting through void* would not run
    // the C++ destructor. The cast restores the type first. TCheckItem and the utility classes
    // that scripts can create need the same pairing of constructor and destructor.
    m->SetDestructor([](void* p) { delete static_cast<TMacroItem*>(p); });
    auto M = [](TCall& c) { return c.This<TMacroItem>(); };
    m->AddMethod("procedure SavetoStream(stream: TStream; Aver: Integer)", [M](TCall& c) {
        TStreamArgument s(c, 0);
        M(c)->SavetoStream(s.Device(), int(c.Int(1)));
    });
    m->AddMethod("function LoadfromStream(Stream: TStream): Boolean", [M](TCall& c) {
        TStreamArgument s(c, 0);
        c.Result = Bool(M(c)->LoadfromStream(s.Device()));
    });
    // The file name is resolved by the read policy before the macro item sees it, so AddFile works
    // with the resolved path and not with the script's text.
    m->AddMethod("function AddFile(AFileName: String): Integer", [M](TCall& c) { c.Result = Int(M(c)->AddFile(ScriptReadPath(c.Str(0)))); });
    m->AddMethod("function Indexof(AItem: TMemoryStream): Integer", [M](TCall& c) {
        c.Result = Int(M(c)->Indexof(static_cast<model::TtheMemoryStream*>(c[0].p)));
    });
    m->AddMethod("procedure DeleteFile(Aindex: Integer)", [M](TCall& c) { M(c)->DeleteFile(int(c.Int(0))); });
    m->AddMethod("procedure ReName(Aindex: Integer; AnewName: String)", [M](TCall& c) { M(c)->ReName(int(c.Int(0)), c.Str(1)); });
    m->AddMethod("procedure Assign(ASource: TMacroItem)", [M](TCall& c) {
        // A nil source is ignored and leaves the item as it was.
        if (c[0].p) M(c)->Assign(*static_cast<TMacroItem*>(c[0].p));
    });
    m->AddProperty("Caption", "string", RW, [M](TCall& c) { c.Result = Str(M(c)->Caption); }, [M](TCall& c) { M(c)->Caption = c.Str(0); });
    m->AddProperty("DialogStream", "TMemoryStream", RW, [M](TCall& c) { c.Result = Stream(M(c)->DialogStream()); },
                   [M](TCall& c) {
                       TStreamArgument s(c, 0);
                       QIODevice* dev = s.Device();
                       // Remembers the position, because the copy has to start at byte 0 and the
                       // script's stream should not appear to have moved. With a 500-byte stream
                       // standing at 120, reading without the rewind would copy 380 bytes. Here
                       // 500 are copied and the stream stands at 120 again.
                       const qint64 at = dev->pos();
                       dev->seek(0);
                       M(c)->DialogStream()->SetBytes(dev->readAll());
                       dev->seek(at);
                   });
    m->AddProperty("fileCount", "Integer", RO, [M](TCall& c) { c.Result = Int(M(c)->fileCount()); });
    // The type text names the value type first and the index type second, so the index arrives as
    // argument 0. The same form is used for fileNames here and for the Items properties further
    // down.
    m->AddProperty("files", "TMemoryStream Integer", RO, [M](TCall& c) { c.Result = Stream(M(c)->files(int(c.Int(0)))); });
    m->AddProperty("fileNames", "string Integer", RO, [M](TCall& c) { c.Result = Str(M(c)->fileNames(int(c.Int(0)))); });

    // ---- checks ----
    TScriptClass* ci = Class(e, "TCheckItem");
    ci->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TCheckItem()); });
    ci->SetDestructor([](void* p) { delete static_cast<TCheckItem*>(p); });
    auto C = [](TCall& c) { return c.This<TCheckItem>(); };
    ci->AddMethod("procedure ClearResultArray", [C](TCall& c) { C(c)->ClearResultArray(); });
    // A finding about a node keeps the node's id; the address is never kept.
    auto nodeOf = [](TCall& c, int i) -> void* {
        TScriptClass* node = c.Engine->FindClass(QStringLiteral("TObjectNode"));
        // The parameters are declared as Pointer and TObject, so a script may pass something that
        // is not a node. The class is tested before the cast because reading an untyped pointer as
        // the wrong type is undefined. Nil, a value without a class or an object of another class
        // gives null, and the finding is then added without a node.
        if (c[i].p && c[i].cls && c[i].cls->InheritsFrom(node))
            return dynamic_cast<TObjectNode*>(static_cast<TCustomNode*>(c[i].p));
        return nullptr;
    };
    ci->AddMethod("procedure AddResultItem(AData: Pointer; AType: Integer; ACode, AName, AUnits, ATrueResult, AReMark: string)",
                  [C, nodeOf](TCall& c) { C(c)->AddResultItem(nodeOf(c, 0), int(c.Int(1)), c.Str(2), c.Str(3), c.Str(4), c.Str(5), c.Str(6)); });
    ci->AddMethod("procedure AddResultItem2(Sender: TObject; AType: Integer; ACode, AName, AUnits, ATrueResult, AReMark: string)",
                  [C, nodeOf](TCall& c) { C(c)->AddResultItem2(nodeOf(c, 0), int(c.Int(1)), c.Str(2), c.Str(3), c.Str(4), c.Str(5), c.Str(6)); });
    // Differs from AddResultItem2 by the trailing AID, which is argument 7 because the count
    // starts at zero.
    ci->AddMethod("procedure AddResultItem3(Sender: TObject; AType: Integer; ACode, AName, AUnits, ATrueResult, AReMark: string; AID: Integer)",
                  [C, nodeOf](TCall& c) {
                      C(c)->AddResultItem3(nodeOf(c, 0), int(c.Int(1)), c.Str(2), c.Str(3), c.Str(4), c.Str(5), c.Str(6), int(c.Int(7)));
                  });
    ci->AddProperty("Selected", "Boolean", RW, [C](TCall& c) { c.Result = Bool(C(c)->Selected); }, [C](TCall& c) { C(c)->Selected = c.Bool(0); });
    ci->AddProperty("IsError", "Boolean", RO, [C](TCall& c) { c.Result = Bool(C(c)->IsError()); });
    ci->AddProperty("ResultCount", "Integer", RO, [C](TCall& c) { c.Result = Int(C(c)->ResultCount()); });
    ci->AddProperty("XParam", "string", RW, [C](TCall& c) { c.Result = Str(C(c)->XParam); }, [C](TCall& c) { C(c)->XParam = c.Str(0); });
    ci->AddProperty("YParam", "string", RW, [C](TCall& c) { c.Result = Str(C(c)->YParam); }, [C](TCall& c) { C(c)->YParam = c.Str(0); });
    ci->AddProperty("ZParam", "string", RW, [C](TCall& c) { c.Result = Str(C(c)->ZParam); }, [C](TCall& c) { C(c)->ZParam = c.Str(0); });
    // The getter exposes the list that lives inside the check item, so edits by the script change
    // the item directly and the list is gone once the item is freed. Assigning copies lines into
    // that same list and leaves the source with its owner.
    ci->AddProperty("Remark", "TtheStringList", RW, [C](TCall& c) { c.Result = List(&C(c)->Remark); },
                    [C](TCall& c) { AssignList(c, 0, C(c)->Remark); });
    ci->AddProperty("Name", "string", RW, [C](TCall& c) { c.Result = Str(C(c)->Name); }, [C](TCall& c) { C(c)->Name = c.Str(0); });
    // Reads the field ApplyMode; the script name and the C++ name differ.
    ci->AddProperty("CheckType", "Integer", RO, [C](TCall& c) { c.Result = Int(C(c)->ApplyMode); });

    TScriptClass* cl = Class(e, "TCheckList");
    cl->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new TCheckList()); });
    auto CL = [](TCall& c) { return Self<TCheckList>(c); };
    // Moves a check item from the engine's ownership into a unique_ptr. Nil and objects the engine
    // does not own are refused before anything changes. Without the ownership test, adding the
    // same item to two lists would give it two owners and it would be freed twice. Disown has to
    // come before the unique_ptr takes over, so that there is one owner at a time.
    auto takeCheck = [](TCall& c, int i) {
        if (!c[i].p) throw EScriptError(QStringLiteral("Nil object reference"));
        if (!c.Engine->OwnsObject(c[i].p))
            throw EScriptError(QStringLiteral("The object belongs to the document and cannot be handed over again"));
        c.Engine->Disown(c[i].p);
        return std::unique_ptr<TCheckItem>(static_cast<TCheckItem*>(c[i].p));
    };
    cl->AddMethod("procedure AddItem(AItem: TCheckItem)", [CL, takeCheck](TCall& c) {
        // The list is fetched first, so a bad Self raises its error while the item still belongs
        // to the engine. InsertItem does the same.
        TCheckList* list = CL(c);
        list->AddItem(takeCheck(c, 0));
    });
    cl->AddMethod("procedure InsertItem(AIndex: Integer; AItem: TCheckItem)", [CL, takeCheck](TCall& c) {
        TCheckList* list = CL(c);
        list->InsertItem(int(c.Int(0)), takeCheck(c, 1));
    });
    cl->AddMethod("procedure DeleteItem(Aindex: Integer)", [CL](TCall& c) { CL(c)->DeleteItem(int(c.Int(0))); });
    // The pointer is passed for the search without taking ownership, unlike in AddItem.
    cl->AddMethod("function indexOf(AItem: TCheckItem): Integer", [CL](TCall& c) { c.Result = Int(CL(c)->indexOf(static_cast<TCheckItem*>(c[0].p))); });
    cl->AddMethod("procedure ClearItems", [CL](TCall& c) { CL(c)->ClearItems(); });
    cl->AddProperty("Items", "TCheckItem Integer", RO, [CL](TCall& c) { c.Result = TValue::Object(CL(c)->Items(int(c.Int(0)))); });
    cl->AddProperty("ItemCount", "Integer", RO, [CL](TCall& c) { c.Result = Int(CL(c)->ItemCount()); });

    // ---- attachments and search results ----
    TScriptClass* at = Class(e, "TAttachFileList");
    at->AddMethod("function GetIndexByFileName(AName: WideString): Integer", [](TCall& c) {
        c.Result = Int(Self<model::TAttachFileList>(c)->GetIndexByFileName(c.Str(0)));
    });
    at->AddMethod("function AttachFileSaveToStream(AName: string; AStream: TStream): Boolean", [](TCall& c) {
        // The stream is the second parameter, hence index 1.
        TStreamArgument s(c, 1);
        c.Result = Bool(Self<model::TAttachFileList>(c)->AttachFileSaveToStream(c.Str(0), s.Device()));
    });
    TScriptClass* sl = Class(e, "TSearchCustomNodeList");
    sl->AddConstructor("constructor Create", [](TCall& c) { c.Result = Obj(new model::TSearchCustomNodeList()); });
    auto SL = [](TCall& c) { return Self<model::TSearchCustomNodeList>(c); };
    sl->AddMethod("function GetCount: Integer", [SL](TCall& c) { c.Result = Int(SL(c)->GetCount()); });
    // GetObject and GetObject2 fetch the same entry and differ in the wrapping: this one gives the
    // script an interface, the other an object. Both first turn the interface pointer into the
    // object that implements it.
    sl->AddMethod("function GetObject(Aindex: Integer): ICustomNode", [SL](TCall& c) {
        c.Result = Intf(model::GetImplementingObject(SL(c)->GetObject(int(c.Int(0)))));
    });
    sl->AddMethod("function GetObject2(Aindex: Integer): TCustomNode", [SL](TCall& c) {
        c.Result = Obj(model::GetImplementingObject(SL(c)->GetObject(int(c.Int(0)))));
    });
    sl->AddMethod("procedure Assign(ASource: ISearchCustomNodeList)", [SL](TCall& c) {
        // The argument is read back as TCustomNode, the type it was stored as, and then tested for
        // being a search list. Nil or a node of another class gives null, and the list keeps its
        // content without an error.
        auto* src = c[0].p ? dynamic_cast<model::TSearchCustomNodeList*>(static_cast<TCustomNode*>(c[0].p)) : nullptr;
        if (src) SL(c)->Assign(src);
    });
}

}  // namespace qv::scripting
