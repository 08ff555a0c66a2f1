// The library database and its index, the string hash, name-value lists, the model's
// list and stream classes and the window's three members.

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "model/core/name_values.h"
#include "model/nodes/object_node.h"
#include "model/core/string_hash.h"
#include "model/storage/the_memory_stream.h"
#include "model/core/the_string_list.h"
#include "platform/text/codepage.h"
#include "scripting/binding_support.h"
#include "scripting/path_policy.h"

#include <QFile>
#include <QSaveFile>

namespace qv::scripting {

using namespace documents;
using model::TtheStringList;

namespace {

TtheStringList* L(TCall& c) { return c.This<TtheStringList>(); }
model::TtheMemoryStream* MS(TCall& c) { return c.This<model::TtheMemoryStream>(); }

// Reads argument i as a line index and returns it as int once it is known to be in range. A list
// of 3 lines accepts 0 to 2, and an empty list accepts nothing. The comparison is made in 64 bits
// before narrowing; otherwise 4294967296 would become 0 and pass as the first line. It relies on
// Self being a TtheStringList, so handlers of other classes cannot use it.
int ListIndex(TCall& c, int i) {
    const qint64 index = c.Int(i);
    if (index < 0 || index >= L(c)->Count())
        throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return int(index);
}

// Turns a script set into the C++ set the library search takes. A value without an aggregate gives
// an empty set. Members outside 0 to ftOther are dropped without an error, so the cast to the
// enumeration sees valid numbers: a set holding 0 and -1 ends up with 0 alone.
TFileTypeSet TypesOf(const TValue& AArray) {
    TFileTypeSet set;
    if (AArray.agg)
        for (const TValue& v : AArray.agg->items)
            if (v.i >= 0 && v.i <= model::ftOther)
                set.Include(model::TFileType(v.i));
    return set;
}

}  // namespace

// Binds the index items, the index, the database entries and the database itself. Scripts reach an
// entry through the database's Items and its index through the entry's DataIndex, so those two
// classes at the end get no constructor here. Items and indexes can be created by a script, but
// are then built with a null owner.
void RegisterLibraryMembers(TScriptEngine& e) {
    TScriptClass* di = Class(e, "TDataIndexItem");
    di->AddConstructor("constructor Create(AOwner: TDataIndex)", [](TCall& c) { c.Result = Obj(new TDataIndexItem(nullptr)); });
    auto DI = [](TCall& c) { return Self<TDataIndexItem>(c); };
    di->AddMethod("procedure Assign(AIndex: TDataIndexItem)", [DI](TCall& c) {
        // When Arg yields null there is nothing to copy from, and the item stays unchanged.
        if (auto* src = Arg<TDataIndexItem>(c, 0)) DI(c)->Assign(*src);
    });
    di->AddProperty("Code", "string", RO, [DI](TCall& c) { c.Result = Str(DI(c)->Code); });
    di->AddProperty("fastCode", "string", RO, [DI](TCall& c) { c.Result = Str(DI(c)->fastCode); });
    di->AddProperty("Level", "Integer", RO, [DI](TCall& c) { c.Result = Int(DI(c)->Level); });
    di->AddProperty("Objectid", "Longint", RO, [DI](TCall& c) { c.Result = Int(DI(c)->Objectid); });
    di->AddProperty("Name", "string", RO, [DI](TCall& c) { c.Result = Str(DI(c)->GetName()); });
    di->AddProperty("SpecName", "string", RO, [DI](TCall& c) { c.Result = Str(DI(c)->GetSpecName()); });
    di->AddProperty("Units", "string", RO, [DI](TCall& c) { c.Result = Str(DI(c)->GetUnits()); });
    di->AddProperty("Price", "Extended", RO, [DI](TCall& c) { c.Result = Dbl(DI(c)->GetPrice()); });
    di->AddProperty("NewPrice", "Extended", RO, [DI](TCall& c) { c.Result = Dbl(DI(c)->GetNewPrice()); });
    di->AddProperty("BlockName", "string", RO, [DI](TCall& c) { c.Result = Str(DI(c)->BlockName); });
    di->AddProperty("Treeid", "Integer", RO, [DI](TCall& c) { c.Result = Int(DI(c)->Treeid); });
    di->AddProperty("Attrib", "TAttrib", RO, [DI](TCall& c) { c.Result = Int(DI(c)->Attrib); });
    di->AddProperty("Owner", "TDataIndex", RO, [DI](TCall& c) { c.Result = Obj(DI(c)->Owner); });
    di->AddProperty("NodeType", "TNodeType", RO, [DI](TCall& c) { c.Result = Int(DI(c)->NodeType); });
    // The one property of an index item that a script may change; the others describe the indexed
    // entry and are read-only.
    di->AddProperty("Selected", "Boolean", RW, [DI](TCall& c) { c.Result = Bool(DI(c)->Selected); }, [DI](TCall& c) { DI(c)->Selected = c.Bool(0); });

    TScriptClass* dx = Class(e, "TDataIndex");
    dx->AddConstructor("constructor Create(AOwner: TBaseFile)", [](TCall& c) { c.Result = Obj(new TDataIndex(nullptr)); });
    auto DX = [](TCall& c) { return Self<TDataIndex>(c); };
    dx->AddMethod("procedure CreateDataIndex", [DX](TCall& c) { DX(c)->CreateDataIndex(); });
    dx->AddMethod("procedure ClearDataIndex", [DX](TCall& c) { DX(c)->ClearDataIndex(); });
    // Three lookups with similar names: Index takes an item and gives its position, IndexOf takes
    // a code and gives the item, and FindCode takes a code and gives a position.
    dx->AddMethod("function Index(AIndex: TDataIndexItem): Integer", [DX](TCall& c) { c.Result = Int(DX(c)->Index(Arg<TDataIndexItem>(c, 0))); });
    dx->AddMethod("function IndexOf(ACode: String): TDataIndexItem", [DX](TCall& c) { c.Result = Obj(DX(c)->IndexOf(c.Str(0))); });
    dx->AddMethod("function FindCode(ACode: string): Integer", [DX](TCall& c) { c.Result = Int(DX(c)->FindCode(c.Str(0))); });
    dx->AddMethod("function GetNodeByCode(ACode: string): TObjectNode", [DX](TCall& c) { c.Result = Obj(DX(c)->GetNodeByCode(c.Str(0))); });
    dx->AddProperty("Owner", "TBaseFile", RO, [DX](TCall& c) { c.Result = Doc(DX(c)->Owner); });
    dx->AddProperty("Items", "TDataIndexItem Integer", RO, [DX](TCall& c) { c.Result = Obj(DX(c)->GetItems(int(c.Int(0)))); });
    dx->AddProperty("ItemCount", "Integer", RO, [DX](TCall& c) { c.Result = Int(DX(c)->GetItemCount()); });
    dx->AddProperty("UnCompressFile", "string", RW, [DX](TCall& c) { c.Result = Str(DX(c)->UnCompressFile); },
                    [DX](TCall& c) {
                        // A file that is to be deleted afterwards must lie in the temporary folder.
                        const QString path = c.Str(0);
                        // An empty path clears the field and skips the path check. Otherwise the
                        // delete flag chooses the rule: ScriptWritePath when the file is to be
                        // deleted later, ScriptReadPath when it is just read. This setter covers
                        // the order flag first, path second; the setter of hasDelUnComparessfile
                        // covers the opposite order. A change to one needs a matching change to
                        // the other.
                        DX(c)->UnCompressFile = path.isEmpty() ? QString()
                                                : DX(c)->hasDelUnComparessfile ? ScriptWritePath(path) : ScriptReadPath(path);
                    });
    // The number is clamped before the cast so that the field holds a value within the
    // enumeration: -5 becomes 0, and a number above ftOther becomes ftOther. TypesOf treats such
    // numbers differently and leaves them out.
    dx->AddProperty("fileType", "TFileType", RW, [DX](TCall& c) { c.Result = Int(DX(c)->fileType); },
                    [DX](TCall& c) { DX(c)->fileType = model::TFileType(std::clamp<qint64>(c.Int(0), 0, model::ftOther)); });
    dx->AddProperty("filever", "Integer", RW, [DX](TCall& c) { c.Result = Int(DX(c)->filever); }, [DX](TCall& c) { DX(c)->filever = int(c.Int(0)); });
    // The unpacked file is deleted only when it lies inside the temporary folder.
    dx->AddProperty("hasDelUnComparessfile", "Boolean", RW, [DX](TCall& c) { c.Result = Bool(DX(c)->hasDelUnComparessfile); },
                    [DX](TCall& c) {
                        // Called for its check; the returned path is dropped and the stored one
                        // stays as it is. The check stands before the assignment, so an error
                        // leaves the flag at its old value. Clearing the flag needs no check, and
                        // neither does an empty path.
                        if (c.Bool(0) && !DX(c)->UnCompressFile.isEmpty()) ScriptWritePath(DX(c)->UnCompressFile);
                        DX(c)->hasDelUnComparessfile = c.Bool(0);
                    });
    dx->AddProperty("Partid", "Integer", RW, [DX](TCall& c) { c.Result = Int(DX(c)->Partid); }, [DX](TCall& c) { DX(c)->Partid = int(c.Int(0)); });
    dx->AddProperty("CodeBeforeChar", "string", RW, [DX](TCall& c) { c.Result = Str(DX(c)->CodeBeforeChar); }, [DX](TCall& c) { DX(c)->CodeBeforeChar = c.Str(0); });
    dx->AddProperty("Bid", "string", RW, [DX](TCall& c) { c.Result = Str(DX(c)->Bid); }, [DX](TCall& c) { DX(c)->Bid = c.Str(0); });
    dx->AddProperty("ShortCutBeforeChar", "string", RW, [DX](TCall& c) { c.Result = Str(DX(c)->ShortCutBeforeChar); },
                    [DX](TCall& c) { DX(c)->ShortCutBeforeChar = c.Str(0); });

    TScriptClass* it = Class(e, "TDataBaseItem");
    auto IT = [](TCall& c) { return c.This<TDataBaseItem>(); };
    it->AddMethod("procedure LoadDataIndex", [IT](TCall& c) {
        // Checks the full file name before the index is loaded and ignores the returned path,
        // because LoadDataIndex takes no path from here. The order matters: an error at this point
        // means that the load does not begin.
        ScriptReadPath(IT(c)->GetFullFileName());
        IT(c)->LoadDataIndex();
    });
    it->AddProperty("LocalFileName", "string", RW, [IT](TCall& c) { c.Result = Str(IT(c)->LocalFileName); },
                    [IT](TCall& c) { IT(c)->SetLocalFileName(ScriptReadPath(c.Str(0))); });
    it->AddProperty("Name", "string", RW, [IT](TCall& c) { c.Result = Str(IT(c)->Name); }, [IT](TCall& c) { IT(c)->Name = c.Str(0); });
    it->AddProperty("ShortCut", "string", RW, [IT](TCall& c) { c.Result = Str(IT(c)->ShortCut); }, [IT](TCall& c) { IT(c)->ShortCut = c.Str(0); });
    it->AddProperty("Bid", "string", RW, [IT](TCall& c) { c.Result = Str(IT(c)->Bid); }, [IT](TCall& c) { IT(c)->Bid = c.Str(0); });
    it->AddProperty("ShortCutBeforeChar", "string", RW, [IT](TCall& c) { c.Result = Str(IT(c)->ShortCutBeforeChar); },
                    [IT](TCall& c) { IT(c)->ShortCutBeforeChar = c.Str(0); });
    it->AddProperty("Partid", "Integer", RW, [IT](TCall& c) { c.Result = Int(IT(c)->Partid); }, [IT](TCall& c) { IT(c)->Partid = int(c.Int(0)); });
    it->AddProperty("ErrorStr", "string", RO, [IT](TCall& c) { c.Result = Str(IT(c)->ErrorStr); });
    // Lent to the script; the entry's smart pointer keeps the ownership.
    it->AddProperty("DataIndex", "TDataIndex", RO, [IT](TCall& c) { c.Result = Obj(IT(c)->DataIndex.get()); });

    TScriptClass* db = Class(e, "TBudgetDataBase");
    auto DB = [](TCall& c) { return c.This<TBudgetDataBase>(); };
    db->AddMethod("function SearchObject(ACode: String; AFileTypes: TFileTypeSet; ABid: string): Boolean", [DB](TCall& c) {
        // The C++ method takes five arguments and the script declaration three. The two in the
        // middle are not offered to scripts, and ABid goes to the last place. SearchObjectByName
        // is laid out in the same way.
        c.Result = Bool(DB(c)->SearchObject(c.Str(0), TypesOf(c[1]), QString(), QString(), c.Str(2)));
    });
    db->AddMethod("function SearchObjectByName(AName: String; AFileTypes: TFileTypeSet; ABid: string): Boolean", [DB](TCall& c) {
        c.Result = Bool(DB(c)->SearchObjectByName(c.Str(0), TypesOf(c[1]), QString(), QString(), c.Str(2)));
    });
    db->AddMethod("procedure ClearSearch", [DB](TCall& c) { DB(c)->ClearSearch(); });
    db->AddMethod("function SearchObjectNode(AIndex: TDataIndexitem): TObjectNode", [DB](TCall& c) {
        // The setting for the prefix comes from the database's own hasBeforeChar, so a script
        // cannot choose it per call.
        auto node = DB(c)->SearchObjectNode(Arg<TDataIndexItem>(c, 0), DB(c)->hasBeforeChar, nullptr);
        // The node is the script's until it adds it to a tree.
        c.Result = GiveNode(c, node.release());
    });
    db->AddMethod("function LoadBlockformFile(AfileName, ABlockName: string; Afilever: Integer; var AObjectNode: TObjectNode): Boolean", [DB](TCall& c) {
        // Holds the node until the load has returned, so an exception during the load frees it.
        std::unique_ptr<model::TObjectNode> node;
        const bool ok = DB(c)->LoadBlockformFile(ScriptReadPath(c.Str(0)), c.Str(1), int(c.Int(2)), node);
        // The var argument is written whether the load succeeded or not, unlike in GetValueByCode.
        // After a failure the script variable has lost its old value, so the Boolean result
        // decides whether the node can be used.
        c[3] = GiveNode(c, node.release());
        c.Result = Bool(ok);
    });
    db->AddProperty("SearchDataIndexCount", "Integer", RO, [DB](TCall& c) { c.Result = Int(DB(c)->GetSearchDataIndexCount()); });
    db->AddProperty("SearchDataIndexs", "TDataIndexItem Integer", RO, [DB](TCall& c) { c.Result = Obj(DB(c)->GetSearchDataIndexs(int(c.Int(0)))); });
    db->AddProperty("DataBaseDir", "string", RO, [DB](TCall& c) { c.Result = Str(DB(c)->GetDataBaseDir()); });
    db->AddProperty("hasBeforeChar", "Boolean", RO, [DB](TCall& c) { c.Result = Bool(DB(c)->hasBeforeChar); });
    db->AddProperty("ItemCount", "Integer", RO, [DB](TCall& c) { c.Result = Int(DB(c)->GetItemCount()); });
    db->AddProperty("Items", "TDataBaseItem Integer", RO, [DB](TCall& c) { c.Result = TValue::Object(DB(c)->GetItems(int(c.Int(0)))); });
    db->AddProperty("AppDir", "string", RO, [DB](TCall& c) { c.Result = Str(DB(c)->AppDir); });
}

// Binds helper classes that are not documents. Where a script can create one of them, the
// constructor is paired with a destructor that casts the untyped pointer back to the class, as the
// engine cannot delete it correctly without the type. List and memory stream also register access
// functions, through which the engine reaches their content without knowing the class.
void RegisterUtilityMembers(TScriptEngine& e) {
    TScriptClass* h = Class(e, "TzpStringHash");
    h->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new model::TzpStringHash(256)); });
    h->SetDestructor([](void* p) { delete static_cast<model::TzpStringHash*>(p); });
    auto H = [](TCall& c) { return c.This<model::TzpStringHash>(); };
    // Values are kept as 32-bit numbers while script integers arrive with 64 bits. A larger number
    // loses its upper half: 4294967297 is stored as 1. Modify narrows in the same way.
    h->AddMethod("procedure Add(const Key: string; Value: Integer)", [H](TCall& c) { H(c)->Add(c.Str(0), qint32(c.Int(1))); });
    h->AddMethod("procedure Clear", [H](TCall& c) { H(c)->Clear(); });
    h->AddMethod("procedure Remove(const Key: string)", [H](TCall& c) { H(c)->Remove(c.Str(0)); });
    h->AddMethod("function Modify(const Key: string; Value: Integer): Boolean", [H](TCall& c) { c.Result = Bool(H(c)->Modify(c.Str(0), qint32(c.Int(1)))); });
    h->AddMethod("function ValueOf(const Key: string): Integer", [H](TCall& c) { c.Result = Int(H(c)->ValueOf(c.Str(0))); });

    TScriptClass* nv = Class(e, "TNameValues");
    nv->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new model::TNameValues()); });
    nv->SetDestructor([](void* p) { delete static_cast<model::TNameValues*>(p); });
    auto NV = [](TCall& c) { return c.This<model::TNameValues>(); };
    nv->AddProperty("name", "string", RW, [NV](TCall& c) { c.Result = Str(NV(c)->name); }, [NV](TCall& c) { NV(c)->name = c.Str(0); });
    // Gives the script the list inside the object, not a copy, so it is valid as long as the
    // TNameValues object lives. Assigning copies the lines over.
    nv->AddProperty("Values", "TtheStringList", RW, [NV](TCall& c) { c.Result = List(&NV(c)->Values); },
                    [NV](TCall& c) { AssignList(c, 0, NV(c)->Values); });
    nv->AddProperty("ResultValue", "string", RW, [NV](TCall& c) { c.Result = Str(NV(c)->ResultValue); }, [NV](TCall& c) { NV(c)->ResultValue = c.Str(0); });
    nv->AddProperty("Selected", "Boolean", RW, [NV](TCall& c) { c.Result = Bool(NV(c)->Selected); }, [NV](TCall& c) { NV(c)->Selected = c.Bool(0); });

    TScriptClass* nl = Class(e, "TNameValuesList");
    nl->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new model::TNameValuesList()); });
    nl->SetDestructor([](void* p) { delete static_cast<model::TNameValuesList*>(p); });
    auto NL = [](TCall& c) { return c.This<model::TNameValuesList>(); };
    // Moves a TNameValues from the engine to a unique_ptr, by the same steps as takeCheck for
    // check items: refuse nil, refuse what the engine does not own, disown, then wrap. An object
    // that already sits in a list is refused, because two lists owning it would both delete it.
    auto take = [](TCall& c, int i) {
        if (!c[i].p) throw EScriptError(QStringLiteral("Nil object reference"));
        if (!c.Engine->OwnsObject(c[i].p))
            throw EScriptError(QStringLiteral("The object belongs to the document and cannot be handed over again"));
        c.Engine->Disown(c[i].p);
        return std::unique_ptr<model::TNameValues>(static_cast<model::TNameValues*>(c[i].p));
    };
    nl->AddMethod("procedure Clear", [NL](TCall& c) { NL(c)->Clear(); });
    nl->AddMethod("procedure Assign(ASource: TNameValuesList)", [NL](TCall& c) {
        // Nil and the list itself are skipped. Copying a list onto itself could empty the source
        // while it is being read, and the outcome is the same without the copy.
        if (c[0].p && c[0].p != c.Self) NL(c)->Assign(*static_cast<model::TNameValuesList*>(c[0].p));
    });
    nl->AddMethod("procedure AddNameValues(AData: TNameValues)", [NL, take](TCall& c) {
        // Fetched before take, so an error about Self comes while the object still has its old
        // owner.
        model::TNameValuesList* list = NL(c);
        list->AddNameValues(take(c, 0));
    });
    nl->AddMethod("procedure InsertNameValues(AIndex: Integer; AData: TNameValues)", [NL, take](TCall& c) {
        model::TNameValuesList* list = NL(c);
        list->InsertNameValues(int(c.Int(0)), take(c, 1));
    });
    nl->AddMethod("procedure DeleteNameValues(Aindex: Integer)", [NL](TCall& c) { NL(c)->DeleteNameValues(int(c.Int(0))); });
    nl->AddMethod("function IndexOf(AData: TNameValues): Integer", [NL](TCall& c) { c.Result = Int(NL(c)->IndexOf(static_cast<model::TNameValues*>(c[0].p))); });
    nl->AddProperty("ItemCount", "Integer", RO, [NL](TCall& c) { c.Result = Int(NL(c)->ItemCount()); });
    // Lends the entry to the script. It stays in the list, and deleting or clearing it there
    // leaves script variables pointing at a freed object.
    nl->AddProperty("Items", "TNameValues Integer", RO, [NL](TCall& c) { c.Result = TValue::Object(NL(c)->Items(int(c.Int(0)))); });

    // ---- the model's string list: the TStrings members run on the model's own lines ----
    TScriptClass* sl = Class(e, "TtheStringList");
    sl->AddConstructor("constructor Create", [](TCall& c) { c.Result = List(new TtheStringList()); });
    sl->SetDestructor([](void* p) { delete static_cast<TtheStringList*>(p); });
    // Lets the engine read the lines as byte strings in code page 936. The result is a new list,
    // so changing it does not change the model's lines.
    sl->SetStringsAccess([](void* p) {
        QList<QByteArray> out;
        for (const QString& line : static_cast<TtheStringList*>(p)->ToStringList()) out << text::toCp936(line);
        return out;
    });
    sl->AddMethod("function Add(S: string): Integer", [](TCall& c) { c.Result = Int(L(c)->Add(c.Str(0))); });
    // Same call as Add, but the index of the new line is not returned.
    sl->AddMethod("procedure Append(S: string)", [](TCall& c) { L(c)->Add(c.Str(0)); });
    sl->AddMethod("procedure Clear", [](TCall& c) { L(c)->Clear(); });
    sl->AddMethod("procedure Delete(Index: Integer)", [](TCall& c) { L(c)->Delete(ListIndex(c, 0)); });
    sl->AddMethod("procedure Insert(Index: Integer; S: string)", [](TCall& c) {
        const qint64 i = c.Int(0);
        // Inserting may also happen behind the last line, so Count itself is allowed and ListIndex
        // would be too strict. With 3 lines, 0 to 3 are valid and 3 appends; an empty list accepts
        // 0.
        if (i < 0 || i > L(c)->Count()) throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(i));
        L(c)->Insert(int(i), c.Str(1));
    });
    sl->AddMethod("procedure Exchange(Index1, Index2: Integer)", [](TCall& c) { L(c)->Exchange(ListIndex(c, 0), ListIndex(c, 1)); });
    // Both positions must be existing lines, so in a list of 3 the last possible target is 2, not
    // 3 as for Insert.
    sl->AddMethod("procedure Move(CurIndex, NewIndex: Integer)", [](TCall& c) { L(c)->Move(ListIndex(c, 0), ListIndex(c, 1)); });
    sl->AddMethod("function IndexOf(S: string): Integer", [](TCall& c) { c.Result = Int(L(c)->IndexOf(c.Str(0))); });
    sl->AddMethod("function IndexOfName(Name: string): Integer", [](TCall& c) { c.Result = Int(L(c)->IndexOfName(c.Str(0))); });
    sl->AddMethod("procedure AddStrings(Strings: TStrings)", [](TCall& c) {
        // The lines are copied before the first one is added. A list can thus be added to itself:
        // 3 lines become 6, where a loop over the live list would keep finding the lines it had
        // just added.
        const QStringList lines = LinesOf(c, 0);
        for (const QString& line : lines) L(c)->Add(line);
    });
    sl->AddMethod("procedure Assign(Source: TPersistent)", [](TCall& c) { L(c)->Assign(LinesOf(c, 0)); });
    sl->AddMethod("procedure Sort", [](TCall& c) { L(c)->Sort(); });
    sl->AddMethod("procedure SaveToStream(Stream: TStream)", [](TCall& c) {
        TStreamArgument s(c, 0);
        // Writes the text as code page 936 bytes at the stream's present position, without
        // rewinding it.
        s.Device()->write(text::toCp936(L(c)->Text()));
    });
    sl->AddMethod("procedure LoadFromStream(Stream: TStream)", [](TCall& c) {
        TStreamArgument s(c, 0);
        // Reads from the present position to the end and replaces the list's whole text. If a
        // script has just written the stream, it must set the position back first, or nothing is
        // left to read. LoadFromStream of TtheMemoryStream behaves differently and rewinds by
        // itself.
        L(c)->SetText(text::fromCp936(s.Device()->readAll()));
    });
    sl->AddProperty("Count", "Integer", RO, [](TCall& c) { c.Result = Int(L(c)->Count()); });
    sl->AddProperty("Strings", "string Integer", RW, [](TCall& c) { c.Result = Str(L(c)->Strings(ListIndex(c, 0))); },
                    [](TCall& c) { L(c)->Put(ListIndex(c, 0), c.Str(1)); });
    // Lets a script write list[i] for list.Strings[i], so the range check of ListIndex covers both
    // forms.
    sl->SetDefaultProperty("Strings");
    sl->AddProperty("Text", "string", RW, [](TCall& c) { c.Result = Str(L(c)->Text()); }, [](TCall& c) { L(c)->SetText(c.Str(0)); });
    sl->AddProperty("Names", "string Integer", RO, [](TCall& c) { c.Result = Str(L(c)->Names(ListIndex(c, 0))); });
    sl->AddProperty("ValueFromIndex", "string Integer", RO, [](TCall& c) { c.Result = Str(L(c)->ValueFromIndex(ListIndex(c, 0))); });
    // Here the index is a name rather than a line number, so ListIndex plays no part.
    sl->AddProperty("Values", "string string", RW, [](TCall& c) { c.Result = Str(L(c)->Values(c.Str(0))); },
                    [](TCall& c) { L(c)->SetValues(c.Str(0), c.Str(1)); });
    sl->AddProperty("CaseSensitive", "Boolean", RW, [](TCall& c) { c.Result = Bool(L(c)->CaseSensitive()); },
                    [](TCall& c) { L(c)->SetCaseSensitive(c.Bool(0)); });

    // ---- the model's memory stream ----
    TScriptClass* ms = Class(e, "TtheMemoryStream");
    ms->AddConstructor("constructor Create", [](TCall& c) { c.Result = Stream(new model::TtheMemoryStream()); });
    ms->SetDestructor([](void* p) { delete static_cast<model::TtheMemoryStream*>(p); });
    // Three functions through which the engine works on the content of this stream when it is
    // passed where a script stream is expected: one reads the bytes, one the position, and one
    // writes both back.
    TScriptClass::TStreamAccess access;
    access.Bytes = [](void* p) { return static_cast<model::TtheMemoryStream*>(p)->Bytes(); };
    access.Position = [](void* p) { return static_cast<model::TtheMemoryStream*>(p)->pos(); };
    access.Store = [](void* p, const QByteArray& bytes, qint64 pos) {
        auto* s = static_cast<model::TtheMemoryStream*>(p);
        // Equal content is not stored again, which spares a copy when only the position has moved.
        // The seek comes after the bytes because the position has to apply to the new content.
        if (s->Bytes() != bytes) s->SetBytes(bytes);
        s->seek(pos);
    };
    ms->SetStreamAccess(access);
    ms->AddProperty("Position", "Int64", RW, [](TCall& c) { c.Result = Int(MS(c)->pos()); },
                    [](TCall& c) { MS(c)->seek(std::clamp<qint64>(c.Int(0), 0, MS(c)->size())); });
    ms->AddProperty("Size", "Int64", RW, [](TCall& c) { c.Result = Int(MS(c)->size()); }, [](TCall& c) {
        const qint64 n = c.Int(0);
        // The limit is 64 << 20, or 67108864 bytes; exactly that size is still accepted. Testing
        // before SetSize keeps a script from asking for a huge or negative allocation.
        if (n < 0 || n > (64 << 20)) throw EScriptError(QStringLiteral("Invalid stream size"));
        MS(c)->SetSize(n);
    });
    ms->AddMethod("procedure Clear", [](TCall& c) { MS(c)->Clear(); });
    ms->AddMethod("function Write(Buffer: string; Count: Longint): Longint", [](TCall& c) {
        // Takes at most Count bytes of the buffer and treats a negative Count as 0. For "abc" with
        // Count 10, 3 bytes are written and 3 is returned.
        const QByteArray b = c[0].ToAnsi().left(int(std::max<qint64>(0, c.Int(1))));
        // The limit applies to the place where the write would end, not to the length of the data.
        // At position 67108860, 4 bytes still fit and 5 are refused before anything is written.
        if (MS(c)->pos() + b.size() > (64 << 20)) throw EScriptError(QStringLiteral("Invalid stream size"));
        c.Result = Int(MS(c)->write(b));
    });
    ms->AddMethod("function Read(var Buffer: string; Count: Longint): Longint", [](TCall& c) {
        // Count is limited to the size of the whole stream, which bounds the request; read itself
        // stops at the end. With 10 bytes, position 7 and Count 5, the buffer becomes a 3-byte
        // string and the result is 3. Scripts should go by the result, not by Count.
        const QByteArray b = MS(c)->read(std::clamp<qint64>(c.Int(1), 0, MS(c)->size()));
        c[0] = TValue::Ansi(b);
        c.Result = Int(b.size());
    });
    ms->AddMethod("function Seek(Offset: Int64; Origin: Word): Int64", [](TCall& c) {
        // Origin 1 counts from the present position, 2 from the end, and other values count from
        // the start. The target is then clamped: in a 100-byte stream, offset -10 with origin 2
        // gives 90, and offset 20 with origin 2 gives 100. The result is the position reached,
        // which may differ from the one asked for.
        const qint64 base = c.Int(1) == 1 ? MS(c)->pos() : c.Int(1) == 2 ? MS(c)->size() : 0;
        MS(c)->seek(std::clamp<qint64>(base + c.Int(0), 0, MS(c)->size()));
        c.Result = Int(MS(c)->pos());
    });
    ms->AddMethod("procedure SaveToStream(Stream: TStream)", [](TCall& c) {
        TStreamArgument s(c, 0);
        // Writes the whole content, whatever this stream's own position is. The target receives it
        // at the position where it stands.
        s.Device()->write(MS(c)->Bytes());
    });
    ms->AddMethod("procedure LoadFromStream(Stream: TStream)", [](TCall& c) {
        TStreamArgument s(c, 0);
        QIODevice* d = s.Device();
        // Rewinds so that the whole source is copied, even if the script has just written it and
        // stands at its end. The old position is not restored here, in contrast to the
        // DialogStream setter of TMacroItem.
        d->seek(0);
        MS(c)->SetBytes(d->readAll());
    });
    // Paths follow the script path policy: reads inside the program's folders, writes inside
    // the temporary folder.
    ms->AddMethod("procedure SaveToFile(FileName: string)", [](TCall& c) {
        QSaveFile file(ScriptWritePath(c.Str(0)));
        // QSaveFile collects the data in a temporary file and puts it in place at commit. The
        // tests run from left to right, so commit is reached only after a complete write. If
        // opening or writing fails, an existing file keeps its old content. The message shows the
        // path as the script gave it.
        if (!file.open(QIODevice::WriteOnly) || file.write(MS(c)->Bytes()) != MS(c)->size() || !file.commit())
            throw EScriptError(QStringLiteral("Cannot create file \"%1\"").arg(c.Str(0)));
    });
    ms->AddMethod("procedure LoadFromFile(FileName: string)", [](TCall& c) {
        QFile file(ScriptReadPath(c.Str(0)));
        // A stream a script loads is held in memory: a file beyond the run's memory is no
        // stream of a script.
        constexpr qint64 kMaxLoad = qint64(256) << 20;
        if (!file.open(QIODevice::ReadOnly))
            throw EScriptError(QStringLiteral("Cannot open file \"%1\"").arg(c.Str(0)));
        // The size is tested before readAll, so an oversized file is turned away without being
        // read into memory. The limit is 268435456 bytes, and a file of exactly that size still
        // loads. It is wider than the limit used by Size and Write, so a loaded stream may be
        // larger than one a script can build with those members.
        if (file.size() > kMaxLoad)
            throw EScriptError(QStringLiteral("File \"%1\" is too large").arg(c.Str(0)));
        MS(c)->SetBytes(file.readAll());
    });
}

}  // namespace qv::scripting
