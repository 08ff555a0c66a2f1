// The standard imports every script may use: base classes, string lists, memory streams,
// the message functions (answered by the host) and the runtime functions, which take the
// semantics of the runtime library.

#include "platform/pascal/script_stdlib.h"

#include "platform/pascal/script_engine.h"
#include "platform/pascal/script_internal.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QMutex>
#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace qv::pascal {

namespace {

// The limit is 67,108,864 bytes, and the checks against it use "greater than", so a size of
// exactly that many bytes is still accepted.
constexpr qint64 kMaxBytes = 64 << 20;   // largest stream or string the standard classes make

// Guards the set returned by Live(). A QMutex is not recursive by default, and the constructor and
// destructor of TStdObject both take this lock, so no standard object may be created or destroyed
// while it is held.
QMutex gLiveLock;
QSet<TStdObject*>& Live()
{
    static QSet<TStdObject*> live;
    return live;
}

// Looks the address up without reading what it points to, so it can be asked about a null pointer,
// a freed object or a host object. Callers must ask here before any dynamic_cast, because the cast
// reads the object itself.
bool IsLive(void* p)
{
    QMutexLocker lock(&gLiveLock);
    return Live().contains(static_cast<TStdObject*>(p));
}

// Destructor of the standard classes; host objects of derived classes are left to the host.
void DeleteStd(void* p)
{
    // The lock is already released when IsLive returns, which matters because the destructor takes
    // it again. An address that is not in the set is ignored, so freeing an object that has
    // already left it does nothing.
    if (IsLive(p)) delete static_cast<TStdObject*>(p);
}
// String lists keep their items as code page 936 bytes. This gives the Unicode form needed for
// comparing items and for handing text to Format.
QString Wide(const QByteArray& s) { return qv::text::fromCp936(s); }

// Every string list method starts from this check. Self may be an object of a host class derived
// from TStrings, which is not a TStringsObject, and the script then gets an error instead of a bad
// cast.
TStringsObject& Strings(TCall& c)
{
    TStringsObject* s = AsStrings(c.Self);
    if (!s) throw EScriptError(QStringLiteral("Not supported by this object"));
    return *s;
}

TStreamObject& Stream(TCall& c)
{
    TStreamObject* s = AsStream(c.Self);
    if (!s) throw EScriptError(QStringLiteral("Not supported by this object"));
    return *s;
}

TComponentObject& Component(TCall& c)
{
    auto* p = static_cast<TStdObject*>(c.Self);
    // The live test comes first and short-circuits the cast, so a freed or foreign pointer is
    // never read.
    auto* comp = IsLive(p) ? dynamic_cast<TComponentObject*>(p) : nullptr;
    if (!comp) throw EScriptError(QStringLiteral("Not supported by this object"));
    return *comp;
}

// The lines of a host list that stands in for a string list; false for any other object.
bool HostLines(const TValue& v, QList<QByteArray>& out)
{
    if (!v.p) return false;
    // The search runs from the object's own class up through its parents, so the hook of the most
    // derived class wins and a host class inherits the hook of its ancestor.
    for (TScriptClass* c = v.cls; c; c = c->Parent())
        if (c->Data().stringsLines) {
            out = c->Data().stringsLines(v.p);
            return true;
        }
    return false;
}

// A stream argument: a standard stream, or a host stream copied in and stored back.
struct TStreamArg {
    // Either the script's own stream, or the address of temp below. Because it can point into this
    // same object, a TStreamArg must not be copied: the copy would go on using the first one's
    // buffer.
    TStreamObject* s = nullptr;
    TStreamObject temp;
    // Set only for a host stream. It doubles as the mark that Store has something to write back.
    const TScriptClass::TStreamAccess* access = nullptr;
    void* object = nullptr;
    explicit TStreamArg(const TValue& v)
    {
        // A standard stream is used in place, so changes reach it at once and access stays null. A
        // nil argument leaves s null, and the error comes later, from Get.
        s = AsStream(v.p);
        if (s || !v.p) return;
        for (TScriptClass* c = v.cls; c; c = c->Parent())
            if (c->Data().streamAccess.Bytes) {
                access = &c->Data().streamAccess;
                object = v.p;
                // The whole content and the position are copied, so the code that follows can
                // treat both kinds of stream alike. Changes made to temp reach the host object
                // only through Store.
                temp.Data = access->Bytes(object);
                temp.Position = access->Position(object);
                s = &temp;
                return;
            }
    }
    TStreamObject& Get() const
    {
        if (!s) throw EScriptError(QStringLiteral("Not supported by this object"));
        return *s;
    }
    // Must be called after the last change to a host stream's data or position, otherwise the
    // change is lost with temp. For a standard stream it does nothing.
    void Store() { if (access) access->Store(object, temp.Data, temp.Position); }
};

// Accepts 0 to Count - 1, so an empty list rejects every index. The index stays 64 bits wide until
// it has been checked, so a huge value cannot wrap into range.
int CheckIndex(const TStringsObject& s, qint64 i)
{
    if (i < 0 || i >= s.Items.size()) throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return int(i);
}

QByteArray AsciiCase(QByteArray s, bool upper)
{
    // Only a..z change: the trail bytes of double-byte characters stay as they are.
    for (char& ch : s) {
        // The two cases lie 32 apart in ASCII: 'a' is 97 and becomes 65, which is 'A'.
        if (upper && ch >= 'a' && ch <= 'z') ch = char(ch - 32);
        else if (!upper && ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
    }
    return s;
}

// Builds one argument for Format. The kind of the script value decides the variant type, and kinds
// without a case of their own end up as an invalid QVariant.
QVariant ToVariant(const TValue& v)
{
    switch (v.k) {
    case TValueKind::Int: return QVariant(qint64(v.i));
    // Reals and amounts keep every digit they carry.
    case TValueKind::Float:
    case TValueKind::Currency: return QVariant::fromValue(qv::rtl::TExtended{v.ToExtended()});
    case TValueKind::Bool: return QVariant(v.i != 0);
    case TValueKind::AStr: return QVariant(Wide(v.a));
    case TValueKind::WStr: return QVariant(v.w);
    case TValueKind::Object:
    // The object is passed as its address in integer form. The variant does not keep the object
    // alive.
    case TValueKind::Interface: return QVariant(qint64(reinterpret_cast<quintptr>(v.p)));
    default: return QVariant();
    }
}

// Each name is registered before the declarations that mention it, for example TMsgDlgBtn before
// the set built on it and TColor before the colour constants.
void RegisterTypes(TScriptEngine& e)
{
    e.AddType("TColor", "Integer");
    e.AddType("TAlignment", "(taLeftJustify, taRightJustify, taCenter)");
    e.AddType("TMsgDlgType", "(mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)");
    // The order fixes the ordinals, from mbYes = 0 to mbHelp = 10. MessageDlg below turns them
    // into bit numbers for the host, so a name may not be moved or inserted without changing both
    // sides.
    e.AddType("TMsgDlgBtn", "(mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp)");
    e.AddType("TMsgDlgButtons", "set of TMsgDlgBtn");
    // TStringsObject::Add tests these ordinals as plain numbers: 0 ignores a duplicate, 2 raises
    // an error, and 1 lets it in.
    e.AddType("TDuplicates", "(dupIgnore, dupAccept, dupError)");
    // StringReplace reads these flags by ordinal, 0 for rfReplaceAll and 1 for rfIgnoreCase, so
    // their order matters.
    e.AddType("TReplaceFlag", "(rfReplaceAll, rfIgnoreCase)");
    e.AddType("TReplaceFlags", "set of TReplaceFlag");
    e.AddType("TSeekOrigin", "(soBeginning, soCurrent, soEnd)");
    static const std::pair<const char*, int> results[] = {
        {"mrNone", 0}, {"mrOk", 1}, {"mrCancel", 2}, {"mrAbort", 3}, {"mrRetry", 4}, {"mrIgnore", 5},
        {"mrYes", 6}, {"mrNo", 7}, {"mrAll", 8}, {"mrNoToAll", 9}, {"mrYesToAll", 10}};
    for (auto& [name, v] : results) e.AddConstant(QLatin1String(name), "Integer", TValue::Int(v));
    // Red is in the lowest byte and blue in the third, so clRed is 0x0000FF and clBlue is
    // 0xFF0000. The cast through qint32 makes clWindow negative, -16777211, which keeps it within
    // the 32-bit Integer that TColor is based on.
    static const std::pair<const char*, qint64> colors[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clNavy", 0x800000},
        {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clBlue", 0xFF0000}, {"clYellow", 0x00FFFF},
        {"clWhite", 0xFFFFFF}, {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},
        {"clWindow", qint64(qint32(0xFF000005))}, {"clNone", 0x1FFFFFFF}};
    for (auto& [name, v] : colors) e.AddConstant(QLatin1String(name), "TColor", TValue::Int(v));
    // These three match the ordinals of TSeekOrigin (0, 1, 2), so a script can pass either form as
    // a number. Seek tests for 1 and 2 and takes any other value as the beginning.
    e.AddConstant("soFromBeginning", "Word", TValue::Int(0));
    e.AddConstant("soFromCurrent", "Word", TValue::Int(1));
    e.AddConstant("soFromEnd", "Word", TValue::Int(2));
}

// Classes are added with the parent first, since each one names its parent by text. Every method
// body is a lambda that reads its arguments from the call, by position from 0, and leaves its
// return value in Result.
void RegisterClasses(TScriptEngine& e)
{
    TScriptClass* obj = e.AddClass("TObject", "");
    obj->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TStdObject()); });
    obj->SetDestructor(DeleteStd);

    TScriptClass* ex = e.AddClass("Exception", "TObject");
    ex->AddConstructor("constructor Create(Msg: string)", [](TCall& c) {
        c.Result = TValue::Object(new TExceptionObject{c.Str(0)});
    });
    // Exceptions are deleted by their own type here and not through DeleteStd, which acts only on
    // addresses found in the live set.
    ex->SetDestructor([](void* p) { delete static_cast<TExceptionObject*>(p); });
    ex->AddProperty("Message", "string", TPropertyAccess::ReadWrite,
                    [](TCall& c) { c.Result = TValue::Wide(c.This<TExceptionObject>()->Message); },
                    [](TCall& c) { c.This<TExceptionObject>()->Message = c.Str(0); });

    e.AddClass("TPersistent", "TObject");

    TScriptClass* comp = e.AddClass("TComponent", "TPersistent");
    comp->AddConstructor("constructor Create(AOwner: TComponent)", [](TCall& c) {
        auto* o = new TComponentObject();
        c.Result = TValue::Object(o);
        auto* owner = static_cast<TStdObject*>(c.Args[0].p);
        // The owner argument may be nil, already freed or a host object. In each of these cases
        // the new component is still created, but without an owner.
        auto* ownerComp = owner && IsLive(owner) ? dynamic_cast<TComponentObject*>(owner) : nullptr;
        if (ownerComp) {
            // The owner frees it with itself; until then the script may free it alone.
            o->Owner = ownerComp;
            // The two links must always be set and cleared together: the destructor follows Owner
            // to take the component out of this list, and follows Components to free the children.
            ownerComp->Components.push_back(o);
        }
    });
    comp->SetDestructor(DeleteStd);
    comp->AddProperty("Name", "string", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Wide(Component(c).Name); },
                      [](TCall& c) { Component(c).Name = c.Str(0); });
    comp->AddProperty("Tag", "Integer", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Int(Component(c).Tag); },
                      [](TCall& c) { Component(c).Tag = c.Int(0); });
    comp->AddProperty("Owner", "TComponent", TPropertyAccess::ReadOnly,
                      [](TCall& c) { c.Result = TValue::Object(Component(c).Owner); });
    comp->AddProperty("ComponentCount", "Integer", TPropertyAccess::ReadOnly,
                      [](TCall& c) { c.Result = TValue::Int(qint64(Component(c).Components.size())); });
    // The declaration of an indexed property gives the value type and then the index type. The
    // index arrives as argument 0 and, in a setter, the assigned value as argument 1; a plain
    // property gets its value as argument 0.
    comp->AddProperty("Components", "TComponent Integer", TPropertyAccess::ReadOnly, [](TCall& c) {
        TComponentObject& o = Component(c);
        qint64 i = c.Int(0);
        if (i < 0 || i >= qint64(o.Components.size())) throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(i));
        c.Result = TValue::Object(o.Components[size_t(i)]);
    });

    // ---- string lists ----
    TScriptClass* strs = e.AddClass("TStrings", "TPersistent");
    TScriptClass* sl = e.AddClass("TStringList", "TStrings");
    sl->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TStringsObject()); });
    sl->SetDestructor(DeleteStd);
    strs->SetDestructor(DeleteStd);
    strs->AddMethod("function Add(S: string): Integer", [](TCall& c) { c.Result = TValue::Int(Strings(c).Add(c[0].a)); });
    strs->AddMethod("procedure Append(S: string)", [](TCall& c) { Strings(c).Add(c[0].a); });
    strs->AddMethod("function AddObject(S: string; AObject: TObject): Integer",
                    [](TCall& c) { c.Result = TValue::Int(Strings(c).Add(c[0].a, c[1])); });
    // Items and Objects are parallel lists, so entry i of one belongs to entry i of the other.
    // Every change to the number of items has to be made to both, here and in the methods below.
    strs->AddMethod("procedure Clear", [](TCall& c) {
        Strings(c).Items.clear();
        Strings(c).Objects.clear();
    });
    strs->AddMethod("procedure Delete(Index: Integer)", [](TCall& c) {
        TStringsObject& s = Strings(c);
        // The index is checked before either list is touched, so a bad index leaves the pair
        // unchanged.
        int i = CheckIndex(s, c.Int(0));
        s.Items.removeAt(i);
        s.Objects.removeAt(i);
    });
    strs->AddMethod("procedure Insert(Index: Integer; S: string)", [](TCall& c) {
        TStringsObject& s = Strings(c);
        // A sorted list chooses the position itself in Add. An item put in at a free position
        // would break the order on which the binary search in Find depends.
        if (s.Sorted) throw EScriptError(QStringLiteral("Operation not allowed on sorted list"));
        qint64 i = c.Int(0);
        // An index equal to Count is allowed here, unlike in CheckIndex, and appends the item.
        // With three items, 0 to 3 are valid.
        if (i < 0 || i > s.Items.size()) throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(i));
        s.Items.insert(int(i), c[1].a);
        s.Objects.insert(int(i), TValue::Nil());
    });
    strs->AddMethod("procedure Exchange(Index1, Index2: Integer)", [](TCall& c) {
        TStringsObject& s = Strings(c);
        // Both indexes are checked before the first swap, so an error in the second one cannot
        // leave the lists half exchanged.
        int a = CheckIndex(s, c.Int(0)), b = CheckIndex(s, c.Int(1));
        s.Items.swapItemsAt(a, b);
        s.Objects.swapItemsAt(a, b);
    });
    strs->AddMethod("function IndexOf(S: string): Integer", [](TCall& c) { c.Result = TValue::Int(Strings(c).IndexOf(c[0].a)); });
    // Compares the part of each item before its first separator, so with '=' the item "a=b=c" has
    // the name "a". Items without a separator never match, and the result is -1 when nothing does.
    strs->AddMethod("function IndexOfName(Name: string): Integer", [](TCall& c) {
        TStringsObject& s = Strings(c);
        c.Result = TValue::Int(-1);
        for (int i = 0; i < s.Items.size(); ++i) {
            int p = s.Items[i].indexOf(s.NameValueSeparator);
            if (p >= 0 && s.Compare(s.Items[i].left(p), c[0].a) == 0) { c.Result = TValue::Int(i); return; }
        }
    });
    strs->AddMethod("function IndexOfObject(AObject: TObject): Integer", [](TCall& c) {
        TStringsObject& s = Strings(c);
        c.Result = TValue::Int(-1);
        // Objects are matched by address alone, and the first match wins. Searching for nil
        // therefore finds the first entry whose object pointer is null.
        for (int i = 0; i < s.Objects.size(); ++i)
            if (s.Objects[i].p == c[0].p) { c.Result = TValue::Int(i); return; }
    });
    strs->AddMethod("procedure AddStrings(Strings: TStrings)", [](TCall& c) {
        TStringsObject* src = AsStrings(c[0].p);
        // The source is copied before anything is added. Without the copy, adding a list to itself
        // would go on reading the items it has just added and would not reach an end.
        TStringsObject copy;
        if (!src && HostLines(c[0], copy.Items)) {
            // A host list supplies only text, so each line gets a nil object to keep both lists
            // the same length for the loop below.
            for (int i = 0; i < copy.Items.size(); ++i) copy.Objects << TValue::Nil();
        } else if (!src) {
            throw EScriptError(QStringLiteral("Not supported by this object"));
        } else {
            copy.Items = src->Items;
            copy.Objects = src->Objects;
        }
        // Adding one by one through Add lets the target apply its own sorting and its own
        // duplicate rule to each item.
        for (int i = 0; i < copy.Items.size(); ++i) Strings(c).Add(copy.Items[i], copy.Objects[i]);
    });
    strs->AddMethod("procedure Assign(Source: TPersistent)", [](TCall& c) {
        TStringsObject* src = AsStrings(c[0].p);
        TStringsObject& s = Strings(c);
        QList<QByteArray> lines;
        if (!src && HostLines(c[0], lines)) {
            // The lines are taken over as a whole and not through Add, so they arrive in the
            // host's order. A sorted target has to be sorted again afterwards, or Find would
            // search an unordered list.
            s.Items = lines;
            s.Objects.clear();
            for (int i = 0; i < lines.size(); ++i) s.Objects << TValue::Nil();
            if (s.Sorted) s.Sort();
            return;
        }
        // Reached when the source is neither a live standard list nor a host object with lines.
        // Nothing in the target has been changed by then.
        if (!src) throw EScriptError(QStringLiteral("Cannot assign this object to a string list"));
        s.Items = src->Items;
        s.Objects = src->Objects;
        if (s.Sorted) s.Sort();
    });
    // Both update calls are accepted and do nothing, since no list method here looks at an update
    // state.
    strs->AddMethod("procedure BeginUpdate", [](TCall&) {});
    strs->AddMethod("procedure EndUpdate", [](TCall&) {});
    strs->AddMethod("procedure SaveToStream(Stream: TStream)", [](TCall& c) {
        TStreamArg arg(c[0]);
        TStreamObject* st = &arg.Get();
        QByteArray t = Strings(c).Text();
        // Overwrites from Position and grows the stream only by what does not fit. With 10 bytes,
        // Position 8 and 5 bytes of text, 2 bytes are replaced and the size becomes 13. Position
        // must not be beyond the end, or the count would be negative.
        st->Data.replace(qsizetype(st->Position), std::min<qsizetype>(t.size(), st->Data.size() - qsizetype(st->Position)), t);
        st->Position += t.size();
        arg.Store();
    });
    strs->AddMethod("procedure LoadFromStream(Stream: TStream)", [](TCall& c) {
        TStreamArg arg(c[0]);
        TStreamObject* st = &arg.Get();
        // Reads from the current position to the end, not from the start, so a script that has
        // just written the stream must first move back to 0 to get its text.
        Strings(c).SetText(st->Data.mid(qsizetype(st->Position)));
        st->Position = st->Data.size();
        // The data is unchanged, but a host stream still has to learn its new position at the end.
        arg.Store();
    });
    strs->AddProperty("Count", "Integer", TPropertyAccess::ReadOnly,
                      [](TCall& c) { c.Result = TValue::Int(Strings(c).Items.size()); });
    strs->AddProperty("Strings", "string Integer", TPropertyAccess::ReadWrite,
                      [](TCall& c) { TStringsObject& s = Strings(c); c.Result = TValue::Ansi(s.Items[CheckIndex(s, c.Int(0))]); },
                      [](TCall& c) { TStringsObject& s = Strings(c); s.Items[CheckIndex(s, c.Int(0))] = c[1].a; });
    strs->SetDefaultProperty("Strings");
    strs->AddProperty("Objects", "TObject Integer", TPropertyAccess::ReadWrite,
                      [](TCall& c) { TStringsObject& s = Strings(c); c.Result = s.Objects[CheckIndex(s, c.Int(0))]; },
                      [](TCall& c) { TStringsObject& s = Strings(c); s.Objects[CheckIndex(s, c.Int(0))] = c[1]; });
    strs->AddProperty("Text", "string", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Ansi(Strings(c).Text()); },
                      [](TCall& c) { Strings(c).SetText(c[0].a); });
    // CommaText uses a comma whatever Delimiter is set to, but it does share QuoteChar with
    // DelimitedText.
    strs->AddProperty("CommaText", "string", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Ansi(Strings(c).DelimitedText(',')); },
                      [](TCall& c) { Strings(c).SetDelimitedText(c[0].a, ','); });
    strs->AddProperty("DelimitedText", "string", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Ansi(Strings(c).DelimitedText(Strings(c).Delimiter)); },
                      [](TCall& c) { Strings(c).SetDelimitedText(c[0].a, Strings(c).Delimiter); });
    // The character is held as one byte and shown to the script as a number. Going through quint8
    // keeps bytes from 128 up positive where char is signed: 0xA3 reads as 163 and not as -93.
    strs->AddProperty("Delimiter", "Char", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Int(quint8(Strings(c).Delimiter)); },
                      [](TCall& c) { Strings(c).Delimiter = char(c.Int(0)); });
    strs->AddProperty("QuoteChar", "Char", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Int(quint8(Strings(c).QuoteChar)); },
                      [](TCall& c) { Strings(c).QuoteChar = char(c.Int(0)); });
    strs->AddProperty("NameValueSeparator", "Char", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Int(quint8(Strings(c).NameValueSeparator)); },
                      [](TCall& c) { Strings(c).NameValueSeparator = char(c.Int(0)); });
    // An item without a separator has no name and gives an empty string, not the whole item.
    strs->AddProperty("Names", "string Integer", TPropertyAccess::ReadOnly, [](TCall& c) {
        TStringsObject& s = Strings(c);
        const QByteArray& item = s.Items[CheckIndex(s, c.Int(0))];
        int p = item.indexOf(s.NameValueSeparator);
        c.Result = TValue::Ansi(p >= 0 ? item.left(p) : QByteArray());
    });
    strs->AddProperty("ValueFromIndex", "string Integer", TPropertyAccess::ReadWrite,
                      [](TCall& c) {
                          TStringsObject& s = Strings(c);
                          const QByteArray& item = s.Items[CheckIndex(s, c.Int(0))];
                          int p = item.indexOf(s.NameValueSeparator);
                          // Everything after the first separator is the value, so "a=b=c" gives
                          // "b=c". An item without a separator gives an empty value.
                          c.Result = TValue::Ansi(p >= 0 ? item.mid(p + 1) : QByteArray());
                      },
                      [](TCall& c) {
                          TStringsObject& s = Strings(c);
                          QByteArray& item = s.Items[CheckIndex(s, c.Int(0))];
                          int p = item.indexOf(s.NameValueSeparator);
                          // The name is kept and the value replaced. An item without a separator
                          // becomes the name: with '=', setting "abc" to 1 gives "abc=1".
                          item = (p >= 0 ? item.left(p) : item) + s.NameValueSeparator + c[1].a;
                      });
    strs->AddProperty("Values", "string string", TPropertyAccess::ReadWrite,
                      [](TCall& c) {
                          TStringsObject& s = Strings(c);
                          // A missing name and a name with an empty value both read as an empty
                          // string. IndexOfName tells the two apart.
                          c.Result = TValue::Ansi(QByteArray());
                          for (const QByteArray& item : s.Items) {
                              int p = item.indexOf(s.NameValueSeparator);
                              if (p >= 0 && s.Compare(item.left(p), c[0].a) == 0) { c.Result = TValue::Ansi(item.mid(p + 1)); return; }
                          }
                      },
                      [](TCall& c) {
                          TStringsObject& s = Strings(c);
                          for (int i = 0; i < s.Items.size(); ++i) {
                              int p = s.Items[i].indexOf(s.NameValueSeparator);
                              // The first item with this name is changed and later ones with the
                              // same name stay. A replaced item takes the spelling of the name
                              // passed in, which can differ in case when the comparison ignores
                              // case.
                              if (p >= 0 && s.Compare(s.Items[i].left(p), c[0].a) == 0) {
                                  // An empty value removes the pair, as the runtime library does.
                                  if (c[1].a.isEmpty()) { s.Items.removeAt(i); s.Objects.removeAt(i); }
                                  else s.Items[i] = c[0].a + s.NameValueSeparator + c[1].a;
                                  return;
                              }
                          }
                          // No item has this name. A non-empty value is added as a new pair
                          // through Add, while an empty one leaves the list as it is.
                          if (!c[1].a.isEmpty()) s.Add(c[0].a + s.NameValueSeparator + c[1].a);
                      });
    // Puts the items in order once and leaves the Sorted flag alone, so items added later to an
    // unsorted list still go to its end.
    sl->AddMethod("procedure Sort", [](TCall& c) { Strings(c).Sort(); });
    sl->AddMethod("function Find(S: string; var Index: Integer): Boolean", [](TCall& c) {
        int i = 0;
        c.Result = TValue::Bool(Strings(c).Find(c[0].a, i));
        // Index is written whether or not the string was found. On a miss it is the place where
        // the string belongs in a sorted list, and -1 in an unsorted one.
        c[1] = TValue::Int(i);
    });
    // Switching Sorted on sorts the present items at once, because Find and Add trust the order
    // from then on. Switching it off keeps the order reached so far.
    sl->AddProperty("Sorted", "Boolean", TPropertyAccess::ReadWrite,
                    [](TCall& c) { c.Result = TValue::Bool(Strings(c).Sorted); },
                    [](TCall& c) { Strings(c).Sorted = c.Bool(0); if (c.Bool(0)) Strings(c).Sort(); });
    sl->AddProperty("Duplicates", "TDuplicates", TPropertyAccess::ReadWrite,
                    [](TCall& c) { c.Result = TValue::Int(Strings(c).Duplicates); },
                    [](TCall& c) { Strings(c).Duplicates = int(c.Int(0)); });
    sl->AddProperty("CaseSensitive", "Boolean", TPropertyAccess::ReadWrite,
                    [](TCall& c) { c.Result = TValue::Bool(Strings(c).CaseSensitive); },
                    [](TCall& c) { Strings(c).CaseSensitive = c.Bool(0); });

    // ---- streams (memory only: a script reaches files only through host functions) ----
    TScriptClass* st = e.AddClass("TStream", "TObject");
    TScriptClass* ms = e.AddClass("TMemoryStream", "TStream");
    st->SetDestructor(DeleteStd);
    ms->AddConstructor("constructor Create", [](TCall& c) { c.Result = TValue::Object(new TStreamObject()); });
    // A position outside the stream is moved to the nearest end and raises no error. This keeps 0
    // <= Position <= Size, which the reading and overwriting code below counts on when it
    // subtracts the two.
    st->AddProperty("Position", "Int64", TPropertyAccess::ReadWrite,
                    [](TCall& c) { c.Result = TValue::Int(Stream(c).Position); },
                    [](TCall& c) { Stream(c).Position = std::clamp<qint64>(c.Int(0), 0, Stream(c).Data.size()); });
    st->AddProperty("Size", "Int64", TPropertyAccess::ReadWrite,
                    [](TCall& c) { c.Result = TValue::Int(Stream(c).Data.size()); },
                    [](TCall& c) {
                        qint64 n = c.Int(0);
                        if (n < 0 || n > kMaxBytes) throw EScriptError(QStringLiteral("Invalid stream size"));
                        // New bytes are filled with zero. When the stream shrinks, the position is
                        // pulled back with it: at Position 8 in 10 bytes, setting Size to 4 moves
                        // it to 4.
                        Stream(c).Data.resize(qsizetype(n), '\0');
                        Stream(c).Position = std::min(Stream(c).Position, n);
                    });
    st->AddMethod("function Seek(Offset: Int64; Origin: Word): Int64", [](TCall& c) {
        TStreamObject& s = Stream(c);
        // The offset counts from the current position for 1, from the end for 2 and from the start
        // otherwise. In a stream of 10 bytes, Seek(-4, 2) gives 6 and Seek(5, 2) stops at 10.
        qint64 base = c.Int(1) == 1 ? s.Position : c.Int(1) == 2 ? s.Data.size() : 0;
        s.Position = std::clamp<qint64>(base + c.Int(0), 0, s.Data.size());
        c.Result = TValue::Int(s.Position);
    });
    // Shared by Write and WriteBuffer. A negative Count counts as 0, and a Count above the
    // buffer's length writes just the buffer, so Result can be less than what was asked for.
    auto write = [](TCall& c) {
        TStreamObject& s = Stream(c);
        QByteArray b = c[0].a.left(qsizetype(std::max<qint64>(0, c.Int(1))));
        // The limit applies to the end position after the write. This check and ChargeBytes both
        // come before the data is touched, so an exception at this stage leaves the stream as it
        // was.
        if (s.Position + b.size() > kMaxBytes) throw EScriptError(QStringLiteral("Invalid stream size"));
        ChargeBytes(b.size());
        s.Data.replace(qsizetype(s.Position), std::min<qsizetype>(b.size(), s.Data.size() - qsizetype(s.Position)), b);
        s.Position += b.size();
        c.Result = TValue::Int(b.size());
    };
    // Returns at most what is left after Position, and replaces the script's buffer with exactly
    // those bytes. At the end of the stream, or with a negative Count, that is an empty string and
    // a result of 0.
    auto read = [](TCall& c) {
        TStreamObject& s = Stream(c);
        qint64 n = std::clamp<qint64>(c.Int(1), 0, s.Data.size() - s.Position);
        c[0] = TValue::Ansi(s.Data.mid(qsizetype(s.Position), qsizetype(n)));
        s.Position += n;
        c.Result = TValue::Int(n);
    };
    st->AddMethod("function Write(Buffer: string; Count: Longint): Longint", write);
    st->AddMethod("procedure WriteBuffer(Buffer: string; Count: Longint)", write);
    st->AddMethod("function Read(var Buffer: string; Count: Longint): Longint", read);
    st->AddMethod("procedure ReadBuffer(var Buffer: string; Count: Longint)", [read](TCall& c) {
        qint64 want = c.Int(1);
        // The ordinary read runs first and its result is compared afterwards. With 3 bytes left
        // and Count 5, the buffer holds those 3 bytes and the position has moved by the time the
        // error is raised.
        read(c);
        if (c.Result.i != want) throw EScriptError(QStringLiteral("Stream read error"));
    });
    st->AddMethod("function CopyFrom(Source: TStream; Count: Int64): Int64", [](TCall& c) {
        TStreamObject& s = Stream(c);
        TStreamArg arg(c[0]);
        TStreamObject* src = &arg.Get();
        // Writes a host source back on every way out of the function, including an exception. It
        // is declared after arg and is therefore destroyed before it, while the data is still
        // there.
        struct TStoreBack { TStreamArg& a; ~TStoreBack() { a.Store(); } } storeBack{arg};
        qint64 n = c.Int(1);
        // A Count of 0 means the whole source from its beginning, whatever its position. With 100
        // bytes and Position 40, Count 0 copies 100 bytes and Count 80 copies the remaining 60.
        if (n == 0) { src->Position = 0; n = src->Data.size(); }
        n = std::clamp<qint64>(n, 0, src->Data.size() - src->Position);
        // The bytes are taken out as a separate array before the target changes, so source and
        // target may be the same stream.
        QByteArray b = src->Data.mid(qsizetype(src->Position), qsizetype(n));
        src->Position += n;
        s.Data.replace(qsizetype(s.Position), std::min<qsizetype>(b.size(), s.Data.size() - qsizetype(s.Position)), b);
        s.Position += b.size();
        c.Result = TValue::Int(n);
    });
    ms->AddMethod("procedure Clear", [](TCall& c) { Stream(c).Data.clear(); Stream(c).Position = 0; });
    ms->AddMethod("procedure SetSize(NewSize: Int64)", [](TCall& c) {
        qint64 n = c.Int(0);
        if (n < 0 || n > kMaxBytes) throw EScriptError(QStringLiteral("Invalid stream size"));
        Stream(c).Data.resize(qsizetype(n), '\0');
        Stream(c).Position = std::min(Stream(c).Position, n);
    });
    ms->AddMethod("procedure SaveToStream(Stream: TStream)", [](TCall& c) {
        TStreamArg arg(c[0]);
        TStreamObject* dst = &arg.Get();
        // Saves the full content, regardless of this stream's own position. The copy keeps the
        // bytes intact if the destination is this same stream.
        const QByteArray b = Stream(c).Data;
        dst->Data.replace(qsizetype(dst->Position), std::min<qsizetype>(b.size(), dst->Data.size() - qsizetype(dst->Position)), b);
        dst->Position += b.size();
        arg.Store();
    });
    ms->AddMethod("procedure LoadFromStream(Stream: TStream)", [](TCall& c) {
        TStreamArg arg(c[0]);
        TStreamObject* src = &arg.Get();
        // Takes the full content of the source from its first byte, whatever the source's
        // position, unlike the string list method of the same name. Neither the source's data nor
        // its position changes, so nothing is stored back.
        Stream(c).Data = src->Data;
        Stream(c).Position = 0;
    });
}

void RegisterDialogs(TScriptEngine& e)
{
    e.AddFunction("procedure ShowMessage(Msg: string)", [](TCall& c) {
        // Without a host callback the message is dropped and the script carries on.
        if (const auto& f = c.Engine->Dialogs().ShowMessage) f(c.Str(0));
    });
    e.AddFunction("function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer",
                  [](TCall& c) {
                      int buttons = 0;
                      // Eleven is the number of names in TMsgDlgBtn. Each button in the set
                      // becomes the bit of its ordinal: [mbOK, mbCancel] has ordinals 2 and 3 and
                      // gives 4 + 8 = 12.
                      for (int i = 0; i < 11; ++i)
                          if (c[2].SetHas(i)) buttons |= 1 << i;
                      const auto& f = c.Engine->Dialogs().MessageDlg;
                      // Without a host callback the answer is 2, the value of mrCancel, so a
                      // script sees the question as cancelled. HelpCtx is accepted but not passed
                      // on.
                      c.Result = TValue::Int(f ? f(c.Str(0), int(c.Int(1)), buttons) : 2);
                  });
    e.AddFunction("function InputBox(ACaption, APrompt, ADefault: string): string", [](TCall& c) {
        QString value = c.Str(2);
        const auto& f = c.Engine->Dialogs().InputQuery;
        // The default is read again when the user declines, because the callback works on value
        // directly and may already have changed it.
        if (!f || !f(c.Str(0), c.Str(1), value)) value = c.Str(2);
        c.Result = TValue::Wide(value);
    });
    e.AddFunction("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean", [](TCall& c) {
        QString value = c.Str(2);
        const auto& f = c.Engine->Dialogs().InputQuery;
        bool ok = f && f(c.Str(0), c.Str(1), value);
        // The script's variable is written only after a confirmed input. On a refusal, or without
        // a host callback, it keeps its old content and the result is False.
        if (ok) c[2] = TValue::Wide(value);
        c.Result = TValue::Bool(ok);
    });
}

// Turns NaN and both infinities into a script error, so that an invalid result stops where it
// arises. Sqrt(-1) gives NaN and Ln(0) gives minus infinity, and both end here.
long double CheckedFloat(long double v)
{
    if (!std::isfinite(v)) throw EScriptError(QStringLiteral("Invalid floating point operation"));
    return v;
}

// Infinity has to be tested first to get its own message, since CheckedFloat would report it as an
// invalid operation. Power(10, 5000) overflows, while Power(-1, 0.5) is NaN and falls through to
// the second check.
long double OverflowChecked(long double v)
{
    if (std::isinf(v)) throw EScriptError(QStringLiteral("Floating point overflow"));
    return CheckedFloat(v);
}

// Scripts were written against a conversion that skips leading spaces only: "12 " and a
// tab before the digits are not numbers there.
bool NotAnIntegerText(const QString& text)
{
    // This also catches text made up of spaces alone. Empty text passes both tests here and is
    // left to the converter.
    if (!text.isEmpty() && text.back().unicode() <= ' ') return true;
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    // After the leading spaces, the first character may not be a tab or another control character,
    // so "  12" passes and a tab followed by 12 does not.
    return i < text.size() && text.at(i).unicode() <= ' ';
}

// Only the spacing is checked here; digits, prefixes and range are the converter's business.
// Naming T in the call also selects the signature the converter must have.
template <class T> T ScriptStrToInt(const QString& text, T (*convert)(const QString&))
{
    if (NotAnIntegerText(text)) throw EScriptError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return convert(text);
}

qint64 FloatToInt64(long double v)
{
    // The bound lies a little under 2^63, about 9.223e18. Converting a real outside the range of
    // qint64 is undefined in C++, so it has to be refused before the cast. Values between the
    // bound and 2^63 are refused as well.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18L) throw EScriptError(QStringLiteral("Invalid floating point operation"));
    return qint64(v);
}

long double ScriptStrToFloat(const QString& text)
{
    long double v = 0;
    // The message quotes the text as the script passed it, so the user can see which input failed.
    if (!qv::rtl::TryStrToFloatExt(text, v))
        throw EScriptError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}


void RegisterRuntime(TScriptEngine& e)
{
    using namespace qv::rtl;
    e.AddFunction("function IntToStr(Value: Int64): string", [](TCall& c) { c.Result = TValue::Wide(IntToStr(c.Int(0))); });
    e.AddFunction("function StrToInt(S: string): Integer",
                  [](TCall& c) { c.Result = TValue::Int(ScriptStrToInt<qint32>(c.Str(0), StrToInt)); });
    e.AddFunction("function StrToIntDef(S: string; Default: Integer): Integer", [](TCall& c) {
        const QString s = c.Str(0);
        // Text that breaks the spacing rule gives the default without reaching the converter, so
        // StrToIntDef and StrToInt agree on what is not a number.
        c.Result = TValue::Int(NotAnIntegerText(s) ? qint32(c.Int(1)) : StrToIntDef(s, qint32(c.Int(1))));
    });
    e.AddFunction("function StrToInt64(S: string): Int64",
                  [](TCall& c) { c.Result = TValue::Int(ScriptStrToInt<qint64>(c.Str(0), StrToInt64)); });
    e.AddFunction("function StrToInt64Def(S: string; Default: Int64): Int64", [](TCall& c) {
        const QString s = c.Str(0);
        c.Result = TValue::Int(NotAnIntegerText(s) ? c.Int(1) : StrToInt64Def(s, c.Int(1)));
    });
    e.AddFunction("function FloatToStr(Value: Extended): string", [](TCall& c) { c.Result = TValue::Wide(FloatToStrExt(c.Ext(0))); });
    e.AddFunction("function StrToFloat(S: string): Extended", [](TCall& c) { c.Result = TValue::Extended(ScriptStrToFloat(c.Str(0))); });
    e.AddFunction("function StrToFloatDef(S: string; Default: Extended): Extended", [](TCall& c) {
        long double v = 0;
        c.Result = TValue::Extended(TryStrToFloatExt(c.Str(0), v) ? v : c.Ext(1));
    });
    // The amount is taken from the integer field of the value, so it is printed without passing
    // through a floating-point number.
    e.AddFunction("function CurrToStr(Value: Currency): string", [](TCall& c) { c.Result = TValue::Wide(CurrToStr(c[0].i)); });
    e.AddFunction("function StrToCurr(S: string): Currency",
                  [](TCall& c) { c.Result = TValue::Currency(CurrencyOf(nullptr, ScriptStrToFloat(c.Str(0)))); });
    e.AddFunction("function StrToCurrDef(S: string; Default: Currency): Currency", [](TCall& c) {
        long double v = 0;
        // When the text is not a number, the default is returned as the very value the script
        // passed, without a conversion.
        c.Result = TryStrToFloatExt(c.Str(0), v) ? TValue::Currency(CurrencyOf(nullptr, v)) : c[1];
    });
    e.AddFunction("function Format(Fmt: string; Args: array of const): string", [](TCall& c) {
        QVariantList args;
        // The array may have no storage behind it, in which case Format runs with an empty
        // argument list.
        if (c[1].agg)
            for (const TValue& v : c[1].agg->items) args << ToVariant(v);
        c.Result = TValue::Wide(Format(c.Str(0), args));
    });
    e.AddFunction("function FormatFloat(Fmt: string; Value: Extended): string",
                  [](TCall& c) { c.Result = TValue::Wide(FormatFloatExt(c.Str(0), c.Ext(1))); });
    e.AddFunction("function FormatDateTime(Fmt: string; DateTime: TDateTime): string",
                  [](TCall& c) { c.Result = TValue::Wide(FormatDateTime(c.Str(0), c.Float(1))); });
    e.AddFunction("function Now: TDateTime", [](TCall& c) { c.Result = TValue::Float(Now()); });
    e.AddFunction("function Date: TDateTime", [](TCall& c) { c.Result = TValue::Float(Date()); });
    e.AddFunction("function Time: TDateTime", [](TCall& c) { c.Result = TValue::Float(Now() - Date()); });
    e.AddFunction("function DateToStr(D: TDateTime): string", [](TCall& c) { c.Result = TValue::Wide(DateToStr(c.Float(0))); });
    e.AddFunction("function DateTimeToStr(D: TDateTime): string", [](TCall& c) { c.Result = TValue::Wide(DateTimeToStr(c.Float(0))); });
    e.AddFunction("function StrToDateTime(S: string): TDateTime", [](TCall& c) {
        double v = 0;
        if (!TryStrToDateTime(c.Str(0), v)) throw EScriptError(QStringLiteral("'%1' is not a valid date and time").arg(c.Str(0)));
        c.Result = TValue::Float(v);
    });
    e.AddFunction("function EncodeDate(Year, Month, Day: Word): TDateTime",
                  [](TCall& c) { c.Result = TValue::Float(EncodeDate(int(c.Int(0)), int(c.Int(1)), int(c.Int(2)))); });
    e.AddFunction("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime",
                  [](TCall& c) { c.Result = TValue::Float(EncodeTime(int(c.Int(0)), int(c.Int(1)), int(c.Int(2)), int(c.Int(3)))); });
    // The parts are decoded into local integers and then written to arguments 1 to 3, which the
    // declaration marks as var. DecodeTime below does the same with four parts.
    e.AddFunction("procedure DecodeDate(DateTime: TDateTime; var Year, Month, Day: Word)", [](TCall& c) {
        int y = 0, m = 0, d = 0;
        DecodeDate(c.Float(0), y, m, d);
        c[1] = TValue::Int(y);
        c[2] = TValue::Int(m);
        c[3] = TValue::Int(d);
    });
    e.AddFunction("procedure DecodeTime(DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)", [](TCall& c) {
        int h = 0, m = 0, s = 0, ms = 0;
        DecodeTime(c.Float(0), h, m, s, ms);
        c[1] = TValue::Int(h);
        c[2] = TValue::Int(m);
        c[3] = TValue::Int(s);
        c[4] = TValue::Int(ms);
    });
    e.AddFunction("function UpperCase(S: string): string", [](TCall& c) { c.Result = TValue::Ansi(AsciiCase(c[0].a, true)); });
    e.AddFunction("function LowerCase(S: string): string", [](TCall& c) { c.Result = TValue::Ansi(AsciiCase(c[0].a, false)); });
    // Works on Unicode text, so letters beyond ASCII change as well, such as Greek ones. UpperCase
    // and LowerCase above change only the 26 ASCII letters, byte by byte.
    e.AddFunction("function AnsiUpperCase(S: string): string", [](TCall& c) { c.Result = TValue::Wide(c.Str(0).toUpper()); });
    e.AddFunction("function AnsiLowerCase(S: string): string", [](TCall& c) { c.Result = TValue::Wide(c.Str(0).toLower()); });
    e.AddFunction("function WideUpperCase(S: WideString): WideString", [](TCall& c) { c.Result = TValue::Wide(c.Str(0).toUpper()); });
    e.AddFunction("function WideLowerCase(S: WideString): WideString", [](TCall& c) { c.Result = TValue::Wide(c.Str(0).toLower()); });
    e.AddFunction("function Trim(S: string): string", [](TCall& c) { c.Result = TValue::Wide(Trim(c.Str(0))); });
    e.AddFunction("function TrimLeft(S: string): string", [](TCall& c) { c.Result = TValue::Wide(TrimLeft(c.Str(0))); });
    e.AddFunction("function TrimRight(S: string): string", [](TCall& c) { c.Result = TValue::Wide(TrimRight(c.Str(0))); });
    e.AddFunction("function StringReplace(S, OldPattern, NewPattern: string; Flags: TReplaceFlags): string", [](TCall& c) {
        c.Result = TValue::Wide(StringReplace(c.Str(0), c.Str(1), c.Str(2), c[3].SetHas(0), c[3].SetHas(1)));
    });
    e.AddFunction("function QuotedStr(S: string): string", [](TCall& c) { c.Result = TValue::Wide(QuotedStr(c.Str(0))); });
    e.AddFunction("function SameText(S1, S2: string): Boolean", [](TCall& c) { c.Result = TValue::Bool(SameText(c.Str(0), c.Str(1))); });
    e.AddFunction("function AnsiSameText(S1, S2: string): Boolean", [](TCall& c) { c.Result = TValue::Bool(SameText(c.Str(0), c.Str(1))); });
    e.AddFunction("function CompareText(S1, S2: string): Integer", [](TCall& c) { c.Result = TValue::Int(CompareText(c.Str(0), c.Str(1))); });
    e.AddFunction("function AnsiCompareText(S1, S2: string): Integer", [](TCall& c) { c.Result = TValue::Int(CompareText(c.Str(0), c.Str(1))); });
    e.AddFunction("function CompareStr(S1, S2: string): Integer", [](TCall& c) { c.Result = TValue::Int(CompareStr(c.Str(0), c.Str(1))); });
    e.AddFunction("function StringOfChar(Ch: Char; Count: Integer): string", [](TCall& c) {
        qint64 n = c.Int(1);
        // The size is refused before any memory is requested. A negative Count is not an error and
        // gives an empty string.
        if (n > kMaxBytes) throw EScriptError(QStringLiteral("Out of memory"));
        c.Result = TValue::Ansi(QByteArray(qsizetype(std::max<qint64>(0, n)), char(c.Int(0))));
    });
    // nearbyint follows the current rounding mode, which by default takes halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding comes first, so the range check sees the
    // final value.
    e.AddFunction("function Round(X: Extended): Int64", [](TCall& c) { c.Result = TValue::Int(FloatToInt64(std::nearbyint(c.Ext(0)))); });
    e.AddFunction("function Trunc(X: Extended): Int64", [](TCall& c) { c.Result = TValue::Int(FloatToInt64(std::trunc(c.Ext(0)))); });
    // The result stays a real, so values beyond the Int64 range are fine here, while Trunc raises
    // an error for them.
    e.AddFunction("function Int(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(std::trunc(c.Ext(0))); });
    // The sign is kept: -2.75 gives -0.75, so Int(X) + Frac(X) gives X again.
    e.AddFunction("function Frac(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(c.Ext(0) - std::trunc(c.Ext(0))); });
    e.AddFunction("function Sqrt(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(CheckedFloat(std::sqrt(c.Ext(0)))); });
    e.AddFunction("function Power(Base, Exponent: Extended): Extended",
                  [](TCall& c) { c.Result = TValue::Extended(OverflowChecked(std::pow(c.Ext(0), c.Ext(1)))); });
    e.AddFunction("function Exp(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(OverflowChecked(std::exp(c.Ext(0)))); });
    e.AddFunction("function Ln(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(CheckedFloat(std::log(c.Ext(0)))); });
    e.AddFunction("function Sin(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(std::sin(c.Ext(0))); });
    e.AddFunction("function Cos(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(std::cos(c.Ext(0))); });
    e.AddFunction("function ArcTan(X: Extended): Extended", [](TCall& c) { c.Result = TValue::Extended(std::atan(c.Ext(0))); });
    e.AddFunction("function Pi: Extended", [](TCall& c) { c.Result = TValue::Extended(3.14159265358979323846264338327950288L); });
    e.AddFunction("function VarToStr(V: Variant): string", [](TCall& c) { c.Result = TValue::Wide(VariantToString(c[0])); });
    // Null and Empty are two separate kinds of value, and each of these two tests is False for the
    // other kind.
    e.AddFunction("function VarIsNull(V: Variant): Boolean", [](TCall& c) { c.Result = TValue::Bool(c[0].k == TValueKind::Null); });
    e.AddFunction("function VarIsEmpty(V: Variant): Boolean", [](TCall& c) { c.Result = TValue::Bool(c[0].k == TValueKind::Empty); });
    // With UseBoolStrs the result is a word; without it, True is written as -1 and not as 1.
    e.AddFunction("function BoolToStr(B: Boolean; UseBoolStrs: Boolean): string", [](TCall& c) {
        c.Result = TValue::Wide(c.Bool(1) ? (c.Bool(0) ? QStringLiteral("True") : QStringLiteral("False"))
                                          : (c.Bool(0) ? QStringLiteral("-1") : QStringLiteral("0")));
    });
    e.AddFunction("function IsFloatStr(S: string): Boolean", [](TCall& c) { c.Result = TValue::Bool(IsFloatStr(c.Str(0))); });
    e.AddFunction("function CreateGUIDString: string", [](TCall& c) { c.Result = TValue::Wide(NewGuidText()); });
}

}  // namespace

// ---- standard objects -------------------------------------------------------------------------
TStdObject::TStdObject()
{
    QMutexLocker lock(&gLiveLock);
    // Registration happens in the base constructor, so it covers every standard object, including
    // those on the stack such as the buffer of a TStreamArg.
    Live().insert(this);
}

TStdObject::~TStdObject()
{
    QMutexLocker lock(&gLiveLock);
    // The base destructor runs after those of the derived classes, so an object still counts as
    // live while they do their work.
    Live().remove(this);
}

TComponentObject::~TComponentObject()
{
    // Leaves the owner's list first, so that an owner freed later does not delete this component a
    // second time.
    if (Owner) {
        auto& list = Owner->Components;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    std::vector<TComponentObject*> children;
    // The children are moved to a local list before any is deleted, so the loop does not walk a
    // list that could change under it.
    children.swap(Components);
    for (TComponentObject* c : children) {
        // With its owner cleared, the child's destructor skips the removal step above. The child
        // then frees its own children in the same way, down the whole tree.
        c->Owner = nullptr;
        // Called before the delete, while the child is still a valid object.
        NoteFreed(c);
        delete c;
    }
}

// Gives null for nil, for a freed or host object, and for a standard object of another class.
// Callers use this to choose between the standard path and the host path.
TStringsObject* AsStrings(void* object)
{
    auto* p = static_cast<TStdObject*>(object);
    return object && IsLive(p) ? dynamic_cast<TStringsObject*>(p) : nullptr;
}

TStreamObject* AsStream(void* object)
{
    auto* p = static_cast<TStdObject*>(object);
    return object && IsLive(p) ? dynamic_cast<TStreamObject*>(p) : nullptr;
}

// Compares as Unicode, so a double-byte character counts as one character and not as two bytes.
// Searching, sorting and matching names all come through here and so agree on when two strings are
// equal.
int TStringsObject::Compare(const QByteArray& a, const QByteArray& b) const
{
    if (CaseSensitive) return qv::rtl::CompareStr(Wide(a), Wide(b));
    return qv::rtl::CompareText(Wide(a), Wide(b));
}

// Gives the index of the first equal item, or the place where the string should be inserted. In a,
// b, b, d, looking for b gives 1 and found, and looking for c gives 3 and not found.
bool TStringsObject::Find(const QByteArray& s, int& index) const
{
    if (!Sorted) {
        index = IndexOf(s);
        return index >= 0;
    }
    // An empty list starts with hi = -1, skips the loop and reports position 0 as not found.
    int lo = 0, hi = int(Items.size()) - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Compare(Items[mid], s);
        if (c < 0) lo = mid + 1;
        else {
            // The search goes on to the left even after a hit, so that index ends on the first of
            // several equal items.
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

int TStringsObject::IndexOf(const QByteArray& s) const
{
    // Find and IndexOf call each other, but Find does so only for an unsorted list and IndexOf
    // only for a sorted one, so the calls cannot go round in a circle.
    if (Sorted) {
        int i = 0;
        return Find(s, i) ? i : -1;
    }
    for (int i = 0; i < Items.size(); ++i)
        if (Compare(Items[i], s) == 0) return i;
    return -1;
}

int TStringsObject::Add(const QByteArray& s, const TValue& object)
{
    // A list holds at most 16,777,216 items when it is filled through Add.
    if (Items.size() >= (1 << 24)) throw EScriptError(QStringLiteral("Out of memory"));
    int at = int(Items.size());
    if (Sorted) {
        // Find moves at from the end of the list to the sorted position, whether or not the string
        // is already there.
        if (Find(s, at)) {
            // The existing item's index is returned, and the object passed with the duplicate is
            // not stored. When duplicates are accepted, the new item goes in before its equals.
            if (Duplicates == 0) return at;
            if (Duplicates == 2) throw EScriptError(QStringLiteral("String list does not allow duplicates"));
        }
    }
    Items.insert(at, s);
    Objects.insert(at, object);
    return at;
}

void TStringsObject::Sort()
{
    std::vector<int> order(size_t(Items.size()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    // Sorts positions instead of the strings, so the objects can follow their items: c, a, b gives
    // the order 1, 2, 0. The stable sort leaves equal items in their earlier order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(Items[a], Items[b]) < 0; });
    QList<QByteArray> items;
    QList<TValue> objects;
    for (int i : order) {
        items << Items[i];
        objects << Objects[i];
    }
    Items = items;
    Objects = objects;
}

QByteArray TStringsObject::Text() const
{
    QByteArray out;
    // Every item ends with a line break, including the last, so a, b gives two breaks. A list with
    // one empty item is therefore different from an empty list.
    for (const QByteArray& s : Items) out += s + "\r\n";
    return out;
}

void TStringsObject::SetText(const QByteArray& text)
{
    Items.clear();
    Objects.clear();
    qsizetype i = 0, n = text.size();
    while (i < n) {
        qsizetype s = i;
        while (i < n && text.at(i) != '\r' && text.at(i) != '\n') ++i;
        // Going through Add means that a sorted list sorts the lines as they are read and applies
        // its duplicate rule to them.
        Add(text.mid(s, i - s));
        // CR LF, a lone CR and a lone LF each end one line, while LF followed by CR counts as two.
        // A break at the very end does not add an empty line, so the output of Text reads back
        // with the same number of items.
        if (i < n && text.at(i) == '\r') ++i;
        if (i < n && text.at(i) == '\n') ++i;
    }
}

QByteArray TStringsObject::DelimitedText(char delimiter) const
{
    // One empty item is written as two quotes, so that it reads back as one item; an empty
    // item among others is written as nothing between its delimiters.
    if (Items.size() == 1 && Items[0].isEmpty()) return QByteArray(2, QuoteChar);
    QByteArray out;
    for (int i = 0; i < Items.size(); ++i) {
        const QByteArray& s = Items[i];
        bool quote = false;
        // An item is quoted if it holds a delimiter, a quote character, a space or a control
        // character, since SetDelimitedText would otherwise split or misread it. The quint8 cast
        // keeps bytes from 128 up from looking like control characters.
        for (char ch : s)
            if (quint8(ch) <= ' ' || ch == delimiter || ch == QuoteChar) quote = true;
        if (i) out += delimiter;
        if (quote) {
            QByteArray q = s;
            // Quotes inside the item are doubled, so x"y is written as "x""y". SetDelimitedText
            // turns each pair back into one.
            q.replace(QByteArray(1, QuoteChar), QByteArray(2, QuoteChar));
            out += QuoteChar + q + QuoteChar;
        } else {
            out += s;
        }
    }
    return out;
}

void TStringsObject::SetDelimitedText(const QByteArray& text, char delimiter)
{
    Items.clear();
    Objects.clear();
    qsizetype i = 0, n = text.size();
    // Tests the bounds as well, so the skipping loops can run up to the end of the text without a
    // check of their own.
    auto blank = [&](qsizetype k) { return k < n && quint8(text.at(k)) <= ' ' && quint8(text.at(k)) > 0; };
    while (blank(i)) ++i;
    while (i < n) {
        QByteArray item;
        if (text.at(i) == QuoteChar) {
            ++i;
            // A quoted item runs to its closing quote and may contain delimiters and spaces. If
            // the closing quote is missing, the rest of the text becomes the item.
            while (i < n) {
                if (text.at(i) == QuoteChar) {
                    // Two quote characters in a row stand for one inside the item and do not close
                    // it.
                    if (i + 1 < n && text.at(i + 1) == QuoteChar) { item += QuoteChar; i += 2; continue; }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            qsizetype s = i;
            while (i < n && text.at(i) != delimiter && !(quint8(text.at(i)) <= ' ')) ++i;
            // An unquoted item ends at a delimiter or a blank, so blanks separate items too: with
            // a comma as delimiter, "a b,c" gives three. Two delimiters in a row give an empty
            // item between them.
            item = text.mid(s, i - s);
        }
        Add(item);
        while (blank(i)) ++i;
        if (i < n && text.at(i) == delimiter) {
            ++i;
            while (blank(i)) ++i;
            // A delimiter at the end of the text announces one more item, which is empty: "a,"
            // gives "a" and "". The main loop would not run again to add it.
            if (i >= n) Add(QByteArray());
        }
    }
}

// The types come first because the later declarations use them: TDuplicates in the classes,
// TMsgDlgButtons in the dialogs and TReplaceFlags in the runtime functions.
void RegisterStandardImports(TScriptEngine& engine)
{
    RegisterTypes(engine);
    RegisterClasses(engine);
    RegisterDialogs(engine);
    RegisterRuntime(engine);
}

}  // namespace qv::pascal
