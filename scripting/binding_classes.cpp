// The types, constants and class names of the binding, the class resolver and the
// conversions every member file shares.

#include "documents/files/base_file.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/records/check_list.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/library/data_index.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/ration_file.h"
#include "documents/files/version.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/structure/file_info.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/nodes/ration_node.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"
#include "model/core/the_string_list.h"
#include "platform/text/codepage.h"
#include "scripting/binding_support.h"
#include "scripting/model_binding.h"

#include <QHash>
#include <typeindex>

namespace qv::scripting {

// The parameter type fixes the address that is stored. A derived file pointer becomes TBaseFile*
// here, before it loses its type, and ResolveFile and the destructor registered for TBaseFile cast
// the untyped pointer back to exactly that type.
TValue Doc(documents::TBaseFile* AFile) { return TValue::Object(AFile); }
// Takes the exact type for the same reason as Doc: LinesOf casts the untyped pointer straight back
// to TtheStringList*.
TValue List(model::TtheStringList* AList) { return TValue::Object(AList); }
// TStreamArgument casts this pointer back to TtheMemoryStream*, so a QIODevice* to the same stream
// must not be stored in its place.
TValue Stream(model::TtheMemoryStream* AStream) { return TValue::Object(AStream); }

// For classes that must be registered by now. The assert works only in debug builds; elsewhere an
// unknown name comes back as null, so callers have to run after RegisterBindingClasses.
TScriptClass* Class(TScriptEngine& e, const char* AName) {
    TScriptClass* c = e.FindClass(QLatin1String(AName));
    Q_ASSERT(c);
    return c;
}

// Gives null for a null node, for a node that is no TObjectNode and for an owner that is no
// TBaseFile, since dynamic_cast turns each of these into null. Callers test one result instead of
// three.
documents::TBaseFile* FileOfNode(model::TCustomNode* ANode) {
    auto* node = dynamic_cast<model::TObjectNode*>(ANode);
    return node ? dynamic_cast<documents::TBaseFile*>(node->BaseFile()) : nullptr;
}

namespace {
// The table and structure node of the calculation running on this thread, both null when there is
// none. The pointers own nothing, and being thread_local they keep a calculation on one thread
// from blocking a free on another.
thread_local model::TCustomNode* tKeptTable = nullptr;
thread_local model::TCustomNode* tKeptNode = nullptr;
}  // namespace

// Saves the pair in force before setting its own, so guards can nest. If the script of table A
// starts the calculation of table B, B's pair applies until the inner guard goes, and then A's
// pair is back.
TKeptWhileRunning::TKeptWhileRunning(model::TCustomNode* ATable, model::TCustomNode* AStructNode)
    : fOuterTable(tKeptTable), fOuterNode(tKeptNode) {
    tKeptTable = ATable;
    tKeptNode = AStructNode;
}

// Runs on an exception as well, so a failing script leaves no pointer to a finished calculation
// behind. Guards must go in the reverse order of their making, as block-scoped objects do;
// otherwise an outdated pair would be restored.
TKeptWhileRunning::~TKeptWhileRunning() {
    tKeptTable = fOuterTable;
    tKeptNode = fOuterNode;
}

// To be called before a free, because it reports a refusal by throwing EScriptError. AChildrenOnly
// means that ANode itself stays and only what lies below it goes.
void CheckMayFree(model::TCustomNode* ANode, bool AChildrenOnly) {
    // A null node and a call outside a running calculation pass without further tests.
    if (!ANode || (!tKeptTable && !tKeptNode))
        return;
    // With AChildrenOnly the kept node itself survives, so emptying the structure node under
    // calculation is not refused here, while freeing it is.
    if (!AChildrenOnly && (ANode == tKeptTable || ANode == tKeptNode))
        throw EScriptError(QStringLiteral("The cost table being calculated and its structure node cannot be freed"));
    // Freeing a node takes its subtree along, so every ancestor of the structure node is refused
    // too. With root R, unit U below it and kept node S below U, the loop visits U, then R, and
    // throws if ANode is either one. A kept node that is null or no TObjectNode skips the loop.
    auto* kept = dynamic_cast<model::TObjectNode*>(tKeptNode);
    for (model::TObjectNode* a = kept ? kept->ParentNode() : nullptr; a; a = a->ParentNode())
        if (a == ANode)
            throw EScriptError(QStringLiteral("The cost table being calculated and its structure node cannot be freed"));
    if (AChildrenOnly && kept && kept->ParentNode() == ANode)
        throw EScriptError(QStringLiteral("The cost table being calculated and its structure node cannot be freed"));
}

// Hands a node over to the script, which from then on is answerable for freeing it; the caller
// must not keep it as its own. A null node gives a nil value and passes on no ownership.
TValue GiveNode(TCall& c, model::TCustomNode* ANode) {
    TValue v = Obj(ANode);
    if (ANode) {
        // The class is set before the hand-over. TCustomNode is the class that
        // RegisterBindingClasses equips with the destructor for nodes, whatever the node's actual
        // kind.
        v.cls = c.Engine->FindClass(QStringLiteral("TCustomNode"));
        c.Engine->GiveToScript(v);
    }
    return v;
}

// Declares a member that scripts may name but not use: the declaration is registered like that of
// a working method, and the error comes only when the call is made.
void Unbound(TScriptClass* AClass, const char* ADeclaration) {
    const QString decl = QLatin1String(ADeclaration);
    // Cuts the bare name out of the declaration: the text after the first space, up to the first
    // bracket, up to the first colon. "function Find(A: Integer): String" gives "Find"; "function
    // Count: Integer" has no bracket, so the colon ends it and leaves "Count".
    const QString name = decl.section(QLatin1Char(' '), 1).section(QLatin1Char('('), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    const QString cls = AClass->Name();
    // Both names are captured by value, because the callback stays with the class long after this
    // function's locals are gone.
    AClass->AddMethod(decl, [cls, name](TCall&) {
        throw EScriptError(QStringLiteral("%1.%2 is not available").arg(cls, name));
    });
}

namespace {

// Decides by the script class of the argument, as the untyped pointer itself cannot be asked. An
// argument without a class counts as no such list.
bool IsTheStringList(TCall& c, int i) {
    static thread_local TScriptClass* cached = nullptr;
    static thread_local TScriptEngine* cachedEngine = nullptr;
    // The class pointer belongs to one engine, so the lookup by name is repeated whenever this
    // thread turns to a different engine.
    if (cachedEngine != c.Engine) {
        cachedEngine = c.Engine;
        cached = c.Engine->FindClass(QStringLiteral("TtheStringList"));
    }
    return c[i].cls && cached && c[i].cls->InheritsFrom(cached);
}

}  // namespace

// Returns a copy of the lines, so later changes to the script's list do not reach the caller. Nil
// counts as an empty list; an object of any other kind throws.
QStringList LinesOf(TCall& c, int AIndex) {
    if (!c[AIndex].p)
        return {};
    // Scripts see TtheStringList as a descendant of TStringList, yet the native object behind it
    // is a different type from TStringsObject. It therefore has to be told apart before the cast.
    if (IsTheStringList(c, AIndex))
        return static_cast<model::TtheStringList*>(c[AIndex].p)->ToStringList();
    if (pascal::TStringsObject* s = pascal::AsStrings(c[AIndex].p)) {
        QStringList out;
        // Pascal strings hold their lines as bytes in code page 936, while the model works with
        // QString, so each line is converted on the way.
        for (const QByteArray& line : s->Items)
            out << text::fromCp936(line);
        return out;
    }
    throw EScriptError(QStringLiteral("Not a string list"));
}

// Nil passes. Any other list must be owned by the engine, so a list belonging to the model cannot
// be assigned to a property.
static void CheckHandOver(TCall& c, int AIndex) {
    if (c[AIndex].p && !c.Engine->OwnsObject(c[AIndex].p))
        throw EScriptError(QStringLiteral("Only a list the script created can be assigned"));
}

// Only the lines are transferred; the target keeps its own list object. The check and the reading
// both come before Assign, so an argument that is refused leaves the target as it was.
void AssignList(TCall& c, int AIndex, model::TtheStringList& ATarget) {
    CheckHandOver(c, AIndex);
    ATarget.Assign(LinesOf(c, AIndex));
}

// The same rule for targets held as plain QStringList. Assigning nil empties the target.
void AssignLines(TCall& c, int AIndex, QStringList& ATarget) {
    CheckHandOver(c, AIndex);
    ATarget = LinesOf(c, AIndex);
}

// Lets native code that wants a QIODevice work on either kind of script stream. A Pascal stream is
// copied into a temporary device and written back by the destructor; a model stream is used
// directly. Nil and other objects throw.
TStreamArgument::TStreamArgument(TCall& c, int AIndex) {
    void* p = c[AIndex].p;
    if (!p)
        throw EScriptError(QStringLiteral("Nil object reference"));
    // The assignment inside the condition is intended. For a model stream fStd stays null, which
    // later tells the destructor that there is nothing to write back.
    if ((fStd = pascal::AsStream(p))) {
        fTemp = std::make_unique<model::TtheMemoryStream>(fStd->Data);
        // The device starts where the script's stream stands, so reading continues from there and
        // not from the first byte.
        fTemp->seek(fStd->Position);
        return;
    }
    // The class must be confirmed before the cast, since a static_cast from an untyped pointer
    // checks nothing.
    TScriptClass* ms = c.Engine->FindClass(QStringLiteral("TtheMemoryStream"));
    if (c[AIndex].cls && ms && c[AIndex].cls->InheritsFrom(ms)) {
        fModel = static_cast<model::TtheMemoryStream*>(p);
        return;
    }
    throw EScriptError(QStringLiteral("Not a stream"));
}

// Returns data and position to the Pascal stream. If the script stood at 10 and the callee read 20
// bytes, the script finds its stream at 30. The script's stream must therefore outlive this
// object.
TStreamArgument::~TStreamArgument() {
    if (fStd && fTemp) {
        fStd->Data = fTemp->Bytes();
        fStd->Position = fTemp->pos();
    }
}

// Valid only during the life of this object, at least for a Pascal stream, whose temporary device
// dies with it. What is written there shows in the script's stream only after the destructor has
// run.
QIODevice* TStreamArgument::Device() const {
    return fModel ? static_cast<QIODevice*>(fModel) : fTemp.get();
}

// Names used inside another declaration come first, such as TColumnStyle before TColumn and
// TColumn before TColumnArray; keep that order when adding types.
void RegisterBindingTypes(TScriptEngine& e) {
    e.AddType("TBudgetCalcRuleStyle", "(bcrs_ZHDJ, bcrs_GLDJ, bcrs_FeiGB)");
    e.AddType("TPascalScriptType", "(pst_a, pst_b)");
    e.AddType("TPriceField", "Double");
    e.AddType("TDatePriceField", "Single");
    // Pascal numbers these by position from 0: saNone is 0, saUnit 3, saBill 7, saBasic 9. A new
    // value belongs at the end, or the numbers behind it shift.
    e.AddType("TAttrib", "(saNone, saBlank, saRoot, saUnit, saPro, saSheet, saPart, saBill, saRation, "
                         "saBasic, saRG, saCL, saJX, saZC, saSB)");
    e.AddType("TFileType", "(ftNone, ftPro, ftBill, ftRation, ftBasic, ftOther)");
    e.AddType("TOriginType", "(OtFile, OtTemp, OtTender)");
    e.AddType("TNodeType", "(ntNone, ntStruct, ntObject, ntSheet, ntPart, ntBill, ntRation, ntBasic)");
    e.AddType("TPostionModeType", "(pmtSheetPage, pmtExchagnePage)");
    // Scripts have to use these identifiers exactly as spelled here, so changing a spelling breaks
    // every script that uses it.
    e.AddType("TExchangeModeType", "(emtNone, emtExchange, emtNew, emtDelete, emtRepalce, emtByRepalce, "
                                   "emtRepalceTong, emtByRepalceTong)");
    e.AddType("TColumnStyle", "(csString, csFloat, csBoolean, csExpression, csinteger, csBudgetIndStr, csBudgetName)");
    e.AddType("TFileStatusMod", "(fstEdit, fstCalc, fstCheck, fstPrint)");
    e.AddType("TCalcType", "(cat_Base, cat_Script, cat_None)");
    e.AddType("TCostTableType", "(cot_Title, cot_total, cot_calc)");
    e.AddType("TInputType", "(int_None, int_Hand, int_MarkPack, int_Tender)");
    e.AddType("TFileInfoItem", "record fName: string; fCode: string; fValue: string; fReadOnly: Boolean; fRemark: string; end");
    e.AddType("TArrayOfString", "array of String");
    e.AddType("TArrayOfChar", "array of Char");
    e.AddType("TArrayOfBoolean", "array of Boolean");
    e.AddType("TArrayOfInteger", "array of Integer");
    // An array in spite of its name, unlike TAttribSet below: it has an order and can hold the
    // same file type twice.
    e.AddType("TFileTypeSet", "array of TFileType");
    e.AddType("TAttribSet", "set of TAttrib");
    e.AddType("TColumn", "record fCode: string; fCaption: string; fColumnStyle: TColumnStyle; fColumnSize: Integer; "
                         "fVisible: Boolean; fPoint: Integer; fColor: TColor; fValueCol: Char; fColIndex: Integer; "
                         "fAlignment: TAlignment; fOnlyRead: Boolean; fTabStop: Boolean; end");
    e.AddType("TColumnArray", "array of TColumn");
    e.AddType("TSelectFeeItem", "record find: string; fCol: string; fName: string; fValue: string; "
                                "fSelectedValue: TStringList; end");
    e.AddType("TBillZYItemRec", "record fCode: string; fName: string; fUnits: string; fSelected: Boolean; end");
    e.AddType("TCostTableItem", "record fValues: array[0..25] of string; fIndStr: string; fId: Integer; "
                                "fPrint: Boolean; fTotalRow: Boolean; fTreeidx: string; fItemType: Integer; end");
    e.AddType("TCheckItemResult", "record fID: Integer; fData: Integer; fType: Integer; fCode: string; fName: string; "
                                  "fUnits: string; fTrueResult: string; fReMark: string; end");
    e.AddConstant("gcfileVersion", "Longint", TValue::Int(139));
    e.AddConstant("PasScriptVersion", "Longint", TValue::Int(1));
}

namespace {

// Parent is IUnknown or the name of a row further up, so going through the table in order meets
// each parent before its children.
struct TIntfRow {
    const char* Name;
    const char* Parent;
    const char* Guid;
};
// Each interface is registered right before its class.
const TIntfRow kInterfaces[] = {
    {"ICustomNode", "IUnknown", "{FFEE19D2-1D49-43A3-B560-989CE479B376}"},
    {"IBaseNode", "ICustomNode", "{C8A7CC09-507A-44DC-A23F-2E8702374C7A}"},
    {"ICalcNode", "ICustomNode", "{FD9BA819-1EE8-4330-BD8D-259FAC77E820}"},
    {"IFileStroage", "ICustomNode", "{065EBC60-C3B0-457D-9F76-781A28424E0A}"},
    {"ISearchCustomNodeList", "ICustomNode", "{63E8D10B-DD9A-418B-86A9-2FA11BCB9B9A}"},
    {"IJSONDATA", "IUnknown", "{1D52E4DD-B0D9-4801-90E6-E4A3D83571AE}"},
    {"IObjData", "ICustomNode", "{6ECA27ED-4FF4-4160-A4B2-129A90020027}"},
    {"IObjView", "ICustomNode", "{626AFF4C-2F2D-4E32-8188-A758EF350770}"},
    {"IBasicItem", "ICalcNode", "{0107A054-CD48-4B5D-A25C-AE48AB38D04A}"},
    {"IBasicList", "ICalcNode", "{B251CC99-491F-44E5-AC80-9741BAFD7F8F}"},
    {"ICostTable", "ICalcNode", "{F7DC024A-9313-43FD-BA03-AEDC43380F0F}"},
    {"ICostTableList", "ICalcNode", "{39BBE860-5ED5-494E-965D-B85135F19704}"},
    {"IFeeList", "ICustomNode", "{08C5CB0E-5ED0-4BD8-AF56-B1E9543DE8DB}"},
    {"IFee", "ICustomNode", "{29E617B5-BAED-4C90-8C5C-07716391C74C}"},
    {"IFeeItem", "ICustomNode", "{B0D7B001-DEF3-43A1-8C80-7A50428A1232}"},
    {"IObjExData", "ICustomNode", "{3A039E98-6F3E-4AB4-9566-7A8740971F67}"},
    {"IObjectNode", "ICalcNode", "{0E8EF2B9-C24D-442E-9EBC-8F0DE7CA6377}"},
    {"IBasicNode", "IObjectNode", "{E88C9091-C336-4AE5-8CD9-E6694AF3C4A6}"},
    {"IPriceNode", "IBasicNode", "{E9F2465F-3901-42BD-9DAA-A8D184DD7F64}"},
    {"IRationNode", "IObjectNode", "{DDE760D5-848C-4991-AFC4-F07FEC967778}"},
    {"IBillNode", "IObjectNode", "{C347A3EE-38BD-42A6-BC13-B0320ABEA519}"},
    {"ISheetNode", "IObjectNode", "{DFD4E35D-91DD-4813-B81B-38848BBFF02D}"},
    {"IStructNode", "IObjectNode", "{A3135EA6-A745-449E-9878-513AEE7639FE}"},
    {"IBaseFile", "IUnknown", "{7EDBA8F7-3BF6-400A-80D9-C21565254FD5}"},
    {"IBillFile", "IBaseFile", "{2E1920F1-1064-4EF3-8F6F-54873CD36914}"},
    {"IRationFile", "IBaseFile", "{F3A07B4C-BFB1-4544-B2B5-0D5C8EF25994}"},
    {"IBasicFile", "IBaseFile", "{F37A2EEE-5CD5-4780-BD38-8C1F3708D115}"},
    {"IProjectFile", "IBaseFile", "{E50004AC-2C7B-45AE-94BB-D0B5372ADF80}"},
};

// Class, parent, interface registered before it ("" for none).
struct TClassRow {
    const char* Name;
    // Must be known to the engine when the row's turn comes: either a row further up or a class
    // registered before the table, such as TForm.
    const char* Parent;
    // Use "" and not a null pointer for none, as RegisterBindingClasses reads the first character
    // without a null test.
    const char* Intf;
};
// Order matters: rows are registered from top to bottom, so a class stands below its parent. The
// names here are also the ones ResolveNode looks up, so a name added there needs a row here.
const TClassRow kClasses[] = {
    {"TzpStringHash", "TObject", ""},
    {"TNameValues", "TObject", ""},
    {"TNameValuesList", "TObject", ""},
    {"TPascalScript", "TObject", ""},
    {"TCustomNode", "TObject", "ICustomNode"},
    {"TCustomComponent", "TComponent", ""},
    {"TVersion", "TCustomNode", ""},
    {"TBaseNode", "TCustomNode", "IBaseNode"},
    {"TCalcNode", "TBaseNode", "ICalcNode"},
    {"TBudgetStroage", "TCalcNode", "IFileStroage"},
    {"TSearchCustomNodeList", "TCustomNode", "ISearchCustomNodeList"},
    {"TFileInfo", "TBudgetStroage", "IJSONDATA"},
    {"TFileRule", "TBudgetStroage", ""},
    {"TFileCalcOption", "TBudgetStroage", ""},
    {"TObjData", "TCustomNode", "IObjData"},
    {"TObjView", "TCustomNode", "IObjView"},
    {"TExchangeItem", "TObject", ""},
    {"TDynamicData", "TBudgetStroage", ""},
    {"TBasicItem", "TCalcNode", "IBasicItem"},
    {"TBasicList", "TBudgetStroage", "IBasicList"},
    {"TCostTable", "TBudgetStroage", "ICostTable"},
    {"TCostTableList", "TBudgetStroage", "ICostTableList"},
    {"TFeeList", "TBudgetStroage", "IFeeList"},
    {"TFee", "TBudgetStroage", "IFee"},
    {"TFeeItem", "TCustomNode", "IFeeItem"},
    {"TObjExData", "TCustomNode", "IObjExData"},
    {"TObjectNode", "TBudgetStroage", "IObjectNode"},
    {"TBasicNode", "TObjectNode", "IBasicNode"},
    {"TPriceNode", "TBasicNode", "IPriceNode"},
    {"TRationNode", "TObjectNode", "IRationNode"},
    {"TBillNode", "TObjectNode", "IBillNode"},
    {"TPartNode", "TObjectNode", ""},
    {"TSheetNode", "TObjectNode", "ISheetNode"},
    {"TStructNode", "TObjectNode", "IStructNode"},
    {"TStructRoot", "TStructNode", ""},
    {"TMacroItem", "TObject", ""},
    {"TCheckItem", "TObject", ""},
    {"TCheckList", "TBudgetStroage", ""},
    {"TAttachFileList", "TBudgetStroage", ""},
    {"TBaseFile", "TCustomComponent", "IBaseFile"},
    {"TBillFile", "TBaseFile", "IBillFile"},
    {"TRationFile", "TBaseFile", "IRationFile"},
    {"TBasicFile", "TBaseFile", "IBasicFile"},
    {"TProjectFile", "TBaseFile", "IProjectFile"},
    {"TDataIndexItem", "TCustomNode", ""},
    {"TDataIndex", "TBudgetStroage", ""},
    {"TDataBaseItem", "TObject", ""},
    {"TBudgetDataBase", "TCustomComponent", ""},
    {"TBaseChildwin", "TForm", ""},
};

// Compares the text, not the pointers, since equal literals need not share an address. An unknown
// name gives "", which stands for no parent.
const char* IntfParentOf(const char* AName) {
    for (const TIntfRow& r : kInterfaces)
        if (qstrcmp(r.Name, AName) == 0)
            return r.Parent;
    return "";
}

// The script class of a model object under its root pointer: the most derived class the
// binding knows, so that TBillNode(Node) and "is" work.
TScriptClass* ResolveNode(TScriptEngine& e, QHash<std::type_index, TScriptClass*>& cache, void* p) {
    // The pointer must have been stored as TCustomNode* and refer to a living object: the cast
    // restores that type unchecked, and typeid then reads the object's actual type.
    auto* node = static_cast<model::TCustomNode*>(p);
    const std::type_index type(typeid(*node));
    // Only the first node of each C++ type goes through the chain of casts below; later ones of
    // that type are answered from the cache.
    if (auto it = cache.constFind(type); it != cache.constEnd())
        return *it;
    using namespace model;
    using namespace documents;
    // Most derived first; a class of the model that scripts do not know falls to its base.
    const char* name = nullptr;
    // The first match wins, and a dynamic_cast to a base class succeeds as well. Were TObjectNode
    // tested before TBillNode, a bill node would resolve to TObjectNode and a script's cast to
    // TBillNode would fail. Put a new class above its bases.
    if (dynamic_cast<TStructRoot*>(node)) name = "TStructRoot";
    else if (dynamic_cast<TStructNode*>(node)) name = "TStructNode";
    else if (dynamic_cast<TSheetNode*>(node)) name = "TSheetNode";
    else if (dynamic_cast<TBillNode*>(node)) name = "TBillNode";
    else if (dynamic_cast<TRationNode*>(node)) name = "TRationNode";
    else if (dynamic_cast<TPriceNode*>(node)) name = "TPriceNode";
    else if (dynamic_cast<TBasicNode*>(node)) name = "TBasicNode";
    else if (dynamic_cast<TPartNode*>(node)) name = "TPartNode";
    else if (dynamic_cast<TObjectNode*>(node)) name = "TObjectNode";
    else if (dynamic_cast<TObjData*>(node)) name = "TObjData";
    else if (dynamic_cast<TObjView*>(node)) name = "TObjView";
    else if (dynamic_cast<TObjExData*>(node)) name = "TObjExData";
    else if (dynamic_cast<TExchangeItem*>(node)) name = "TExchangeItem";
    else if (dynamic_cast<TBasicItem*>(node)) name = "TBasicItem";
    else if (dynamic_cast<TBasicList*>(node)) name = "TBasicList";
    else if (dynamic_cast<TCostTable*>(node)) name = "TCostTable";
    else if (dynamic_cast<TCostTableList*>(node)) name = "TCostTableList";
    else if (dynamic_cast<TDynamicData*>(node)) name = "TDynamicData";
    else if (dynamic_cast<TFeeItem*>(node)) name = "TFeeItem";
    else if (dynamic_cast<TFee*>(node)) name = "TFee";
    else if (dynamic_cast<TFeeList*>(node)) name = "TFeeList";
    else if (dynamic_cast<TFileInfo*>(node)) name = "TFileInfo";
    else if (dynamic_cast<TFileRule*>(node)) name = "TFileRule";
    else if (dynamic_cast<TFileCalcOption*>(node)) name = "TFileCalcOption";
    else if (dynamic_cast<TCheckList*>(node)) name = "TCheckList";
    else if (dynamic_cast<TAttachFileList*>(node)) name = "TAttachFileList";
    else if (dynamic_cast<TSearchCustomNodeList*>(node)) name = "TSearchCustomNodeList";
    else if (dynamic_cast<TVersion*>(node)) name = "TVersion";
    else if (dynamic_cast<TDataIndexItem*>(node)) name = "TDataIndexItem";
    else if (dynamic_cast<TDataIndex*>(node)) name = "TDataIndex";
    else if (dynamic_cast<TBudgetStroage*>(node)) name = "TBudgetStroage";
    else if (dynamic_cast<TCalcNode*>(node)) name = "TCalcNode";
    else if (dynamic_cast<TBaseNode*>(node)) name = "TBaseNode";
    else name = "TCustomNode";
    TScriptClass* c = e.FindClass(QLatin1String(name));
    cache.insert(type, c);
    return c;
}

// The same job for files, which have a root of their own. The four kinds are siblings below
// TBaseFile, so the order of the tests is free; any other file falls back to TBaseFile.
TScriptClass* ResolveFile(TScriptEngine& e, void* p) {
    auto* file = static_cast<documents::TBaseFile*>(p);
    if (dynamic_cast<documents::TProjectFile*>(file)) return e.FindClass(QStringLiteral("TProjectFile"));
    if (dynamic_cast<documents::TBillFile*>(file)) return e.FindClass(QStringLiteral("TBillFile"));
    if (dynamic_cast<documents::TRationFile*>(file)) return e.FindClass(QStringLiteral("TRationFile"));
    if (dynamic_cast<documents::TBasicFile*>(file)) return e.FindClass(QStringLiteral("TBasicFile"));
    return e.FindClass(QStringLiteral("TBaseFile"));
}

}  // namespace

// Registers the bases first, then the table's classes with their interfaces, and last the
// resolvers and destructors, which need TCustomNode and TBaseFile to exist.
void RegisterBindingClasses(TScriptEngine& e) {
    // The form classes the binding's window class and the host's Application need.
    if (!e.FindClass(QStringLiteral("TForm"))) e.AddClass("TForm", "TComponent");
    // As with TForm, a class the host has already registered is kept, not added again.
    if (!e.FindClass(QStringLiteral("TApplication"))) e.AddClass("TApplication", "TComponent");
    e.AddClass("TtheStringList", "TStringList");
    e.AddClass("TtheList", "");
    e.AddClass("TtheMemoryStream", "TMemoryStream");
    // Comes before the table because ICustomNode, IJSONDATA and IBaseFile name it as their parent.
    // The GUID is the standard COM one for IUnknown.
    e.AddInterface("IUnknown", "", "{00000000-0000-0000-C000-000000000046}");
    for (const TClassRow& r : kClasses) {
        // The class row holds only the interface's name; its parent and GUID are looked up in
        // kInterfaces by that name.
        if (*r.Intf)
            e.AddInterface(QLatin1String(r.Intf), QLatin1String(IntfParentOf(r.Intf)),
                           QLatin1String([&] {
                               for (const TIntfRow& i : kInterfaces)
                                   if (qstrcmp(i.Name, r.Intf) == 0)
                                       return i.Guid;
                               return "";
                           }()));
        e.AddClass(QLatin1String(r.Name), QLatin1String(r.Parent));
    }
    for (const TIntfRow& i : kInterfaces)
        e.AddInterface(QLatin1String(i.Name), QLatin1String(i.Parent), QLatin1String(i.Guid));

    // Shared, because the resolver outlives this function and may be copied; all copies then use
    // one cache. Each engine gets its own, since the cached class pointers belong to that engine.
    auto cache = std::make_shared<QHash<std::type_index, TScriptClass*>>();
    TScriptClass* custom = Class(e, "TCustomNode");
    custom->SetResolver([&e, cache](void* p) { return ResolveNode(e, *cache, p); });
    // Objects a script made and still owns when it ends (or frees): their own destructor.
    custom->SetDestructor([](void* p) { delete static_cast<model::TCustomNode*>(p); });
    // Files need their own pair of callbacks: their untyped pointers come from TBaseFile*, and
    // casting them to TCustomNode* as above would be wrong.
    TScriptClass* file = Class(e, "TBaseFile");
    file->SetResolver([&e](void* p) { return ResolveFile(e, p); });
    file->SetDestructor([](void* p) { delete static_cast<documents::TBaseFile*>(p); });
}

// The single entry point, to be called once for each engine before scripts use the model. The hook
// is compared before it is written, so later calls only read the global.
void RegisterModelBinding(TScriptEngine& e) {
    // The engine tells a running script of every model object freed while it runs.
    // Set once, before any second engine on another thread registers.
    if (model::gFreedHook != &TScriptEngine::NoteDestroyed)
        model::gFreedHook = &TScriptEngine::NoteDestroyed;
    // Types come first, then classes, then members: a member is added to a class that already
    // exists, and its declaration may mention any of the types and classes.
    RegisterBindingTypes(e);
    RegisterBindingClasses(e);
    RegisterBaseMembers(e);
    RegisterNodeMembers(e);
    RegisterNodeKindMembers(e);
    RegisterContentMembers(e);
    RegisterSummaryMembers(e);
    RegisterCostMembers(e);
    RegisterFileMembers(e);
    RegisterLibraryMembers(e);
    RegisterUtilityMembers(e);
}

}  // namespace qv::scripting
