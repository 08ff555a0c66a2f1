// How the tree runs: values, conversions, operators, calls and exceptions.

#include "platform/pascal/script_nodes.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <malloc.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace qv::pascal {

namespace {

// Evaluates a Pascal-style script's expression nodes and its raise and try statements against a
// TExec, which holds the state of one run. Operands travel as TValue: Eval yields one, ConvertTo
// fits it to a TType, and the operator helpers work by the node's category. Script calls link a
// TFrame of cells, while host functions and properties pass through CallNative, which turns C++
// exceptions into script errors at the current statement. Objects from host constructors join the
// run's owned list until they are freed or given up. Ordinary failures are thrown as
// EPascalException; the call depth, frame size and heap limits throw EPascalAbort instead.
constexpr int kMaxDepth = 400;              // nested script calls before "Stack overflow"
constexpr qint64 kMaxLength = 64 << 20;     // longest string a script may make
constexpr qint64 kMaxElements = 4 << 20;    // longest dynamic array
constexpr qint64 kMaxFrameCells = 4 << 20;  // values in the frames of all running routines

// With a run at hand, Error throws and attaches the current statement's position. Without one, the
// exception leaves with row 0, which CallNative takes as the sign that a position still has to be
// filled in.
[[noreturn]] void Fail(TExec* x, const QString& message)
{
    if (x) x->Error(message);
    throw EPascalException{message, TValue(), 0, 0, 0, 0};
}

bool IsText(const TValue& v) { return v.k == TValueKind::AStr || v.k == TValueKind::WStr; }

// n / d to the nearest integer, halves to the even one (d > 0).
__int128 DivideToEven(__int128 n, qint64 d)
{
    // C++ division truncates toward zero and the remainder takes the sign of n, so the two
    // branches below correct upward for positive and downward for negative values.
    __int128 q = n / d, rem = n % d;
    // The tie test compares the remainder with d / 2, which is an exact half for an even d; both
    // callers pass 10000.
    const __int128 half = d / 2;
    // With d = 10000, n = 25000 gives q = 2 and rem = 5000, a tie on an even quotient, so 2 stays.
    // n = 35000 gives q = 3 with the same tie and becomes 4, and -35000 becomes -4.
    if (rem > half || (rem == half && (q & 1))) ++q;
    else if (rem < -half || (rem == -half && (q & 1))) --q;
    return q;
}

// Must be given a text value: any kind other than WStr is read from the byte string as code page
// 936.
QString TextOf(const TValue& v)
{
    return v.k == TValueKind::WStr ? v.w : qv::text::fromCp936(v.a);
}

qint64 TextToInt(TExec* x, const QString& s)
{
    qint64 r = 0;
    if (!qv::rtl::TryStrToInt64(s, r))
        Fail(x, QStringLiteral("Could not convert variant of type (String) into type (Integer)"));
    return r;
}

long double TextToFloat(TExec* x, const QString& s)
{
    long double r = 0;
    if (!qv::rtl::TryStrToFloatExt(s, r))
        Fail(x, QStringLiteral("Could not convert variant of type (String) into type (Double)"));
    return r;
}

// Walks from the given class toward its ancestors and asks the nearest one that has a resolver.
// When that resolver gives nothing the search stops there and the class passed in stands;
// ancestors further up are not asked.
TScriptClass* ResolveClass(TScriptClass* cls, void* p)
{
    for (TScriptClass* c = cls; c; c = c->Parent())
        if (c->Data().resolve) {
            if (TScriptClass* r = c->Data().resolve(p)) return r;
            break;
        }
    return cls;
}

// A host value of a class type gets its dynamic class.
void FixClass(TValue& v, const TType* t)
{
    if ((v.k == TValueKind::Object || v.k == TValueKind::Interface) && v.p) {
        // A class outside the declared one would let methods run on the wrong C++ type.
        if (!v.cls || (t->cls && !v.cls->InheritsFrom(t->cls))) v.cls = t->cls;
        if (v.k == TValueKind::Object) v.cls = ResolveClass(v.cls, v.p);
    }
}

// Keeps the caller's frame, statement and depth for the length of one script call. Restoring in
// the destructor covers an exception leaving the routine too, so x.frame does not go on pointing
// at a TFrame on a C++ stack that has been unwound.
struct TFrameGuard {
    TExec& x;
    TFrame* frame;
    const TStmt* cur;
    explicit TFrameGuard(TExec& e) : x(e), frame(e.frame), cur(e.cur) { ++x.depth; }
    ~TFrameGuard()
    {
        x.frame = frame;
        x.cur = cur;
        --x.depth;
    }
};

}  // namespace

// ---- TValue ---------------------------------------------------------------------------------
qint64 TValue::ToInt() const { return ConvertTo(nullptr, *this, nullptr).i; }

double TValue::ToFloat() const { return double(ToExtended()); }

long double TValue::ToExtended() const
{
    switch (k) {
    case TValueKind::Float: return f;
    // Currency is held as a count of 1/10000, so i = 12500 reads as 1.25.
    case TValueKind::Currency: return (long double)(i) / 10000;
    case TValueKind::Int:
    case TValueKind::Bool: return (long double)(i);
    case TValueKind::AStr:
    case TValueKind::WStr: return TextToFloat(nullptr, TextOf(*this));
    default: return 0;
    }
}

bool TValue::ToBool() const
{
    switch (k) {
    case TValueKind::Float: return f != 0;
    case TValueKind::Currency: return i != 0;
    case TValueKind::AStr:
    // Text counts as true only when it matches "True"; it is not parsed as a number here, so "1"
    // gives false. ConvertTo to a Boolean type does parse such text.
    case TValueKind::WStr: return qv::rtl::SameText(TextOf(*this), QStringLiteral("True"));
    case TValueKind::Object:
    case TValueKind::Interface: return p != nullptr;
    default: return i != 0;
    }
}

QString TValue::ToString() const
{
    if (k == TValueKind::WStr) return w;
    if (k == TValueKind::AStr) return qv::text::fromCp936(a);
    return VariantToString(*this);
}

QByteArray TValue::ToAnsi() const
{
    if (k == TValueKind::AStr) return a;
    return qv::text::toCp936(ToString());
}

// A set is a bit map of 32 bytes, one bit for each ordinal from 0 to 255. Ordinal 10 lives in byte
// 10 >> 3 = 1 at bit 10 & 7 = 2. A fresh set value has an empty byte string, and the size test
// makes it read as the empty set.
bool TValue::SetHas(int ordinal) const
{
    if (ordinal < 0 || ordinal > 255 || a.size() < 32) return false;
    return (quint8(a.at(ordinal >> 3)) >> (ordinal & 7)) & 1;
}

void TValue::SetInclude(int ordinal)
{
    k = TValueKind::Set;
    // The bit map is allocated on the first insertion, because DefaultValue leaves it empty. An
    // ordinal outside 0..255 is then ignored without an error, so callers that must report it
    // check first.
    if (a.size() < 32) a = QByteArray(32, '\0');
    if (ordinal < 0 || ordinal > 255) return;
    a[ordinal >> 3] = char(quint8(a.at(ordinal >> 3)) | (1u << (ordinal & 7)));
}

// ---- types and conversions ----------------------------------------------------------------
qint64 TType::OrdLow() const
{
    switch (k) {
    case TK::Integer:
        if (!isSigned) return 0;
        return size == 1 ? -128 : size == 2 ? -32768 : size == 4 ? qint64(INT32_MIN) : INT64_MIN;
    case TK::Enum: return 0;
    default: return 0;
    }
}

qint64 TType::OrdHigh() const
{
    switch (k) {
    case TK::Integer:
        // Ordinals are carried in a qint64, so the upper bound of an unsigned 8-byte type is given
        // as INT64_MAX.
        if (!isSigned) return size == 1 ? 255 : size == 2 ? 65535 : size == 4 ? qint64(UINT32_MAX) : INT64_MAX;
        return size == 1 ? 127 : size == 2 ? 32767 : size == 4 ? qint64(INT32_MAX) : INT64_MAX;
    case TK::Boolean: return 1;
    case TK::Char: return 255;
    case TK::WChar: return 65535;
    // Enum ordinals run from 0 upward by position in names, so three names give a high bound of 2.
    case TK::Enum: return names.size() - 1;
    default: return 0;
    }
}

// Wraps a 64-bit result to the width and sign of the type by dropping the high bits, without a
// range error: 300 in an unsigned byte becomes 44, and 200 in a signed byte becomes -56. A null
// type, an 8-byte integer or a type not listed leaves the value as it is.
qint64 NarrowInt(qint64 v, const TType* t)
{
    if (!t) return v;
    switch (t->k) {
    case TK::Integer:
        switch (t->size) {
        case 1: return t->isSigned ? qint64(qint8(v)) : qint64(quint8(v));
        case 2: return t->isSigned ? qint64(qint16(v)) : qint64(quint16(v));
        case 4: return t->isSigned ? qint64(qint32(v)) : qint64(quint32(v));
        default: return v;
        }
    case TK::Char: return qint64(quint8(v));
    case TK::WChar: return qint64(quint16(v));
    default: return v;
    }
}

QString VariantToString(const TValue& v)
{
    switch (v.k) {
    case TValueKind::Empty:
    case TValueKind::Null: return QString();
    case TValueKind::Int: return qv::rtl::IntToStr(v.i);
    case TValueKind::Float: return qv::rtl::FloatToStrExt(v.f);
    case TValueKind::Currency: return qv::rtl::CurrToStr(v.i);
    case TValueKind::Bool: return v.i ? QStringLiteral("True") : QStringLiteral("False");
    case TValueKind::AStr: return qv::text::fromCp936(v.a);
    case TValueKind::WStr: return v.w;
    default: return QString();
    }
}

// Builds the starting value of a variable, going down into record fields and static array elements
// so that these get aggregates of their own. The type must not be null.
TValue DefaultValue(const TType* t)
{
    TValue r;
    switch (t->k) {
    case TK::Integer:
    case TK::Char:
    case TK::WChar:
    case TK::Enum: r.k = TValueKind::Int; break;
    case TK::Boolean: r.k = TValueKind::Bool; break;
    case TK::Float: r.k = TValueKind::Float; r.f = 0; break;
    case TK::Currency: r.k = TValueKind::Currency; break;
    case TK::AStr: r.k = TValueKind::AStr; break;
    case TK::WStr: r.k = TValueKind::WStr; break;
    case TK::Class:
    case TK::Pointer:
    case TK::Nil: r.k = TValueKind::Object; break;
    case TK::Intf: r.k = TValueKind::Interface; break;
    case TK::Set: r.k = TValueKind::Set; break;
    case TK::Record:
        r.k = TValueKind::Record;
        r.agg = std::make_shared<TAggregate>();
        for (const TField& f : t->fields) r.agg->items.push_back(DefaultValue(f.type));
        break;
    case TK::SArray:
        r.k = TValueKind::Array;
        r.agg = std::make_shared<TAggregate>();
        // Both bounds belong to the array, so lo = 1 and hi = 3 make three elements.
        r.agg->items.reserve(size_t(t->hi - t->lo + 1));
        for (qint64 i = t->lo; i <= t->hi; ++i) r.agg->items.push_back(DefaultValue(t->elem));
        break;
    case TK::DArray:
    // No aggregate is created here. A null agg is how an empty dynamic array is represented, and
    // Length, High and Assigned all test for it.
    case TK::ConstArray: r.k = TValueKind::Array; break;
    default: break;
    }
    return r;
}

// Records and arrays hold their elements through a shared pointer, so copying a TValue alone
// leaves two values on the same storage. This makes a fresh aggregate at each level, which lets a
// routine change a by-value argument without touching the caller's data.
TValue CloneValue(const TValue& v)
{
    if ((v.k != TValueKind::Record && v.k != TValueKind::Array) || !v.agg) return v;
    TValue r = v;
    r.agg = std::make_shared<TAggregate>();
    r.agg->items.reserve(v.agg->items.size());
    for (const TValue& e : v.agg->items) r.agg->items.push_back(CloneValue(e));
    return r;
}

// Fits a value to a type, or fails with a script error. With a null type the target is a 64-bit
// integer. The run pointer may be null and serves to give errors a position.
TValue ConvertTo(TExec* x, const TValue& v, const TType* t)
{
    // A reference is followed first, so the cases below see the value it points to.
    if (v.k == TValueKind::Ref) return ConvertTo(x, *static_cast<TValue*>(v.p), t);
    TK k = t ? t->k : TK::Integer;
    switch (k) {
    case TK::Integer:
    case TK::Char:
    case TK::WChar:
    case TK::Enum: {
        qint64 r = 0;
        switch (v.k) {
        case TValueKind::Int:
        case TValueKind::Bool: r = v.i; break;
        case TValueKind::Float:
            // The bound lies a little under 2^63, about 9.223e18, so the cast on the next line
            // stays within the range of qint64. NaN and infinities are turned away here as well.
            if (!std::isfinite(v.f) || std::fabs(v.f) > 9.2e18L) Fail(x, QStringLiteral("Invalid floating point operation"));
            // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
            // gives 4. The Currency case below follows the same rule by way of DivideToEven.
            r = qint64(std::nearbyint(v.f));
            break;
        case TValueKind::Currency: r = qint64(DivideToEven(v.i, 10000)); break;
        case TValueKind::AStr:
        case TValueKind::WStr:
            // For a character target the text is not parsed as a number: its first element
            // supplies the code, and empty text gives 0. The text '7' thus becomes 55 for a
            // character but 7 for an integer.
            if (k == TK::Char || k == TK::WChar) {
                if (v.k == TValueKind::AStr) r = v.a.isEmpty() ? 0 : quint8(v.a.at(0));
                else r = v.w.isEmpty() ? 0 : v.w.at(0).unicode();
            } else {
                r = TextToInt(x, TextOf(v));
            }
            break;
        // An unassigned variant converts to 0, whereas Null is an error.
        case TValueKind::Empty: break;
        case TValueKind::Null: Fail(x, QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
        default: Fail(x, QStringLiteral("Invalid variant type conversion"));
        }
        return TValue::Int(NarrowInt(r, t));
    }
    case TK::Boolean:
        if (v.k == TValueKind::Bool) return v;
        if (v.k == TValueKind::Null) Fail(x, QStringLiteral("Could not convert variant of type (Null) into type (Boolean)"));
        if (IsText(v)) {
            QString s = TextOf(v);
            if (qv::rtl::SameText(s, QStringLiteral("True"))) return TValue::Bool(true);
            if (qv::rtl::SameText(s, QStringLiteral("False"))) return TValue::Bool(false);
            // Text other than the two words has to be a number, and then a non-zero one is true:
            // "2" gives True, "0" gives False, and "yes" fails in TextToFloat.
            return TValue::Bool(TextToFloat(x, s) != 0);
        }
        return TValue::Bool(v.k == TValueKind::Float ? v.f != 0 : v.i != 0);
    case TK::Float:
    case TK::Currency: {
        long double r = 0;
        switch (v.k) {
        case TValueKind::Currency:
            // Currency to Currency returns at once, so the exact count of 1/10000 does not make a
            // detour through floating point.
            if (k == TK::Currency) return v;
            r = ExtendedOf(v);
            break;
        case TValueKind::Float: r = v.f; break;
        case TValueKind::Int:
        case TValueKind::Bool:
            if (k == TK::Currency) {
                // The limit is tested before the multiplication, because signed overflow is
                // undefined in C++. Whole numbers beyond about 922337203685477 in either direction
                // do not fit.
                if (v.i > INT64_MAX / 10000 || v.i < INT64_MIN / 10000) Fail(x, QStringLiteral("Invalid floating point operation"));
                return TValue::Currency(v.i * 10000);
            }
            r = (long double)(v.i);
            break;
        case TValueKind::AStr:
        case TValueKind::WStr: r = TextToFloat(x, TextOf(v)); break;
        case TValueKind::Empty: break;
        case TValueKind::Null:
            Fail(x, k == TK::Currency ? QStringLiteral("Could not convert variant of type (Null) into type (Currency)")
                                      : QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
        default: Fail(x, QStringLiteral("Invalid variant type conversion"));
        }
        if (k == TK::Currency) return TValue::Currency(CurrencyOf(x, r));
        // The size of the type decides the precision that is kept: 4 and 8 bytes round to float
        // and double, and other sizes keep the long double.
        return TValue::Extended(RoundToSize(x, r, t ? t->size : 10));
    }
    case TK::AStr:
        if (v.k == TValueKind::AStr) return v;
        if (v.k == TValueKind::WStr) return TValue::Ansi(qv::text::toCp936(v.w));
        if (v.k == TValueKind::Null) Fail(x, QStringLiteral("Could not convert variant of type (Null) into type (String)"));
        return TValue::Ansi(qv::text::toCp936(VariantToString(v)));
    case TK::WStr:
        if (v.k == TValueKind::WStr) return v;
        if (v.k == TValueKind::AStr) return TValue::Wide(qv::text::fromCp936(v.a));
        if (v.k == TValueKind::Null) Fail(x, QStringLiteral("Could not convert variant of type (Null) into type (String)"));
        return TValue::Wide(VariantToString(v));
    case TK::Class:
    case TK::Pointer:
    case TK::Nil:
        if (v.k == TValueKind::Object) return v;
        // Empty and Null both become nil, so an unset variant can stand where an object is
        // expected.
        if (v.k == TValueKind::Empty || v.k == TValueKind::Null) return TValue::Nil();
        Fail(x, QStringLiteral("Invalid type cast"));
    case TK::Intf:
        if (v.k == TValueKind::Interface) return v;
        // Only a nil object passes as an interface, and it is rebuilt so that its kind is
        // Interface. A non-nil object fails below.
        if (v.k == TValueKind::Object && !v.p) { TValue r; r.k = TValueKind::Interface; return r; }
        Fail(x, QStringLiteral("Invalid type cast"));
    case TK::Set:
        if (v.k == TValueKind::Set) return v;
        return DefaultValue(t);
    case TK::Record:
    case TK::SArray:
    case TK::DArray:
    case TK::ConstArray:
        // The value comes back still sharing its aggregate with the source. A caller that needs
        // separate storage has to use CloneValue.
        if (v.k == TValueKind::Record || v.k == TValueKind::Array) return v;
        return DefaultValue(t);
    default:
        return v;
    }
}

// Numeric view of a value that is already known to be a number. Text is not parsed here, so
// callers that may hold text must go through TextToFloat first.
long double ExtendedOf(const TValue& v)
{
    switch (v.k) {
    case TValueKind::Float: return v.f;
    case TValueKind::Currency: return (long double)(v.i) / 10000;
    default: return (long double)(v.i);
    }
}

qint64 CurrencyOf(TExec* x, long double v)
{
    // The product is taken at extended precision and rounded by the current (nearest-even)
    // mode, as the processor stores a currency value.
    const long double scaled = std::nearbyint(v * 10000);
    // NaN, infinities and out-of-range products must be caught before the cast, which is undefined
    // for them. The upper test uses >=, so a count of exactly 9223372036854775807 is refused too,
    // while the lowest count is allowed.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775807.0L || scaled < -9223372036854775808.0L)
        Fail(x, QStringLiteral("Invalid floating point operation"));
    return qint64(scaled);
}

// Passing through float or double drops the precision that the target cannot store, so 0.1 kept in
// 4 bytes later compares as the rounded number.
long double RoundToSize(TExec* x, long double v, int size)
{
    long double r = v;
    if (size == 4) r = float(v);
    else if (size == 8) r = double(v);
    // Detects a finite value that turned infinite through the narrowing, such as 1e39 at size 4.
    // An infinity that was already in v passes unchanged.
    if (std::isinf(r) && std::isfinite(v)) Fail(x, QStringLiteral("Floating point overflow"));
    return r;
}

// ---- the run --------------------------------------------------------------------------------
void TExec::Error(const QString& message)
{
    EPascalException e;
    e.message = message;
    // The position comes from the statement being run, so cur has to be current before anything
    // that may fail. Without a statement the exception keeps its default position.
    if (cur) { e.row = cur->row; e.col = cur->col; e.proc = cur->proc; e.pos = cur->pos; }
    throw e;
}

// Throws EPascalAbort rather than EPascalException. The try statements below catch the latter
// type, and CallNative passes an abort on as it is instead of turning it into a script error.
void TExec::Abort(const QString& message)
{
    EPascalAbort e;
    e.message = message;
    if (cur) { e.row = cur->row; e.col = cur->col; e.proc = cur->proc; e.pos = cur->pos; }
    throw e;
}

// Call this before an object pointer is used. Nil, an address in the freed set and a value that
// fails IsLive are reported as script errors, so the pointer itself is not followed to find out.
void TExec::CheckObject(const TValue& v)
{
    if (!v.p) Error(QStringLiteral("Nil object reference"));
    if (!freed.isEmpty() && freed.contains(v.p)) Error(QStringLiteral("The object has already been freed"));
    if (!IsLive(v)) Error(QStringLiteral("The object has already been freed"));
}

// Bytes the process has allocated through malloc: those in use in the arena plus the blocks mapped
// separately, which glibc counts apart. The figure covers the whole process, so CheckHeap compares
// it with the amount at the start of the run.
qint64 HeapInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}

void TExec::CheckHeap()
{
    const qint64 now = HeapInUse();
    // Where no heap figure is available HeapInUse gives 0, and the now > 0 test then leaves this
    // limit without effect.
    if (now > 0 && now - heapAtStart > heapLimit) Abort(QStringLiteral("Out of memory"));
}

// Lets code that has no TExec at hand charge the run that is current on this thread; it does
// nothing when no run is active.
void ChargeBytes(qint64 bytes)
{
    if (TExec* x = CurrentExec()) x->Charge(bytes);
}

void TExec::NoteDestroyed(void* p)
{
    // The count for this address moves on whether or not the script owned the object. Once the map
    // is non-empty, CallNative checks its arguments and Adopt looks for stale owner entries.
    ++generations[p];
    // The host freed an object the script still owned: it must not be freed again.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (it->first == p) {
            // A reverse iterator refers to the element before its base, so std::next(it).base() is
            // the forward iterator to the entry just matched. The search runs from the back and so
            // meets the newest entries first.
            owned.erase(std::next(it).base());
            return;
        }
}

bool TExec::Owns(void* p) const
{
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (it->first == p) return true;
    return false;
}

// Makes the run responsible for a new object. The allocator may hand out an address that was freed
// earlier, so the address leaves the freed set first; otherwise CheckObject would reject the new
// object.
void TExec::Adopt(void* p, TScriptClass* cls)
{
    freed.remove(p);
    if (!generations.isEmpty()) {
        // A new object at a reused address: forget the address's old owner entry.
        for (auto it = owned.begin(); it != owned.end(); ++it)
            if (it->first == p) { owned.erase(it); break; }
    }
    owned.emplace_back(p, cls);
}

// Uses the nearest destroy function on the way from the class to its ancestors, and stops after
// one so that the object is not destroyed twice. Returns false when the chain has none.
static bool DestroyObject(void* p, TScriptClass* cls)
{
    for (TScriptClass* c = cls; c; c = c->Parent())
        if (c->Data().destroy) {
            c->Data().destroy(p);
            return true;
        }
    return false;
}

void TExec::FreeObject(const TValue& v)
{
    // Freeing nil does nothing, so a script may free a variable that was never assigned.
    if (!v.p) return;
    if (!freed.isEmpty() && freed.contains(v.p)) Error(QStringLiteral("The object has already been freed"));
    if (!IsLive(v)) Error(QStringLiteral("The object has already been freed"));
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (it->first == v.p) {
            // The entry is copied because the erase invalidates the iterator. Removing it and
            // marking the address as freed come before the destructor runs, so a NoteDestroyed or
            // NoteFreed call from inside the destructor finds no entry to remove.
            auto entry = *it;
            owned.erase(std::next(it).base());
            freed.insert(entry.first);
            DestroyObject(entry.first, entry.second);
            // The count also moves on here, because not every destructor has to report back
            // through NoteDestroyed.
            ++generations[entry.first];
            return;
        }
    // Reached when no owner entry matched: the object is live but belongs to the host, so the
    // script may not destroy it.
    Error(QStringLiteral("Cannot free an object of class %1 that the host owns").arg(ClassOfName(v.cls)));
}

// Destroys what the script left behind, newest first, so that later objects go before the older
// ones they may use. The entry leaves the list before its destructor runs, and the loop rereads
// the list each time, so destructors may remove further entries.
void TExec::FreeAll()
{
    while (!owned.empty()) {
        auto entry = owned.back();
        owned.pop_back();
        try {
            DestroyObject(entry.first, entry.second);
        } catch (...) {
            // A failing destructor must not keep the other leftovers alive.
        }
    }
}

// Returns a reference so that the slot can also be assigned. It is thread-local, so runs on
// different threads do not see each other.
TExec*& CurrentExec()
{
    thread_local TExec* current = nullptr;
    return current;
}

// Takes an object out of the current run's ownership and marks its address as freed, so later use
// gives a script error. An object that the run does not own is left alone, as is a null pointer or
// a call outside a run.
void NoteFreed(void* object)
{
    TExec* x = CurrentExec();
    if (!x || !object) return;
    for (auto it = x->owned.rbegin(); it != x->owned.rend(); ++it)
        if (it->first == object) {
            x->owned.erase(std::next(it).base());
            x->freed.insert(object);
            return;
        }
}

QString ClassOfName(TScriptClass* cls) { return cls ? cls->Name() : QStringLiteral("TObject"); }

// The common gate to host code for functions, constructors and properties. It checks the
// arguments, charges the result, and lets EPascalException and EPascalAbort leave, so a
// std::exception or a foreign type does not unwind through the script nodes.
void CallNative(TExec& x, const TNativeProc& fn, TCall& call)
{
    // An argument that refers to a freed object never reaches host code.
    if (!x.generations.isEmpty())
        for (int i = 0; i < call.Count; ++i)
            if (!x.IsLive(call.Args[i])) x.Error(QStringLiteral("The object has already been freed"));
    try {
        fn(call);
        // What a function made costs by its size (Copy, StringOfChar, StringReplace, ...).
        x.ChargeValue(call.Result);
    } catch (EPascalException& e) {
        // A conversion inside host code knows no position: it is the calling statement's.
        if (e.row == 0 && x.cur) {
            e.row = x.cur->row;
            e.col = x.cur->col;
            e.proc = x.cur->proc;
            e.pos = x.cur->pos;
        }
        // A bare throw passes on the same exception object, so the position written through the
        // reference above goes with it.
        throw;
    } catch (const EPascalAbort&) {
        // This clause is needed because the last one catches everything: without it an abort would
        // become an ordinary error that a script could handle.
        throw;
    } catch (const std::bad_alloc&) {
        x.Error(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        x.Error(QString::fromUtf8(e.what()));
    } catch (...) {
        x.Error(QStringLiteral("Exception in a host function"));
    }
}

// ---- expressions ------------------------------------------------------------------------------
TValue TConvExpr::Eval(TExec& x)
{
    TValue v = e->Eval(x);
    switch (mode) {
    case TConv::CharToA: return TValue::Ansi(QByteArray(1, char(v.i)));
    case TConv::CharToW:
        // A Char is one byte of code page 936 and must be decoded, whereas a WChar already is a
        // UTF-16 unit and is used directly on the line below.
        if (e->type->k == TK::Char) return TValue::Wide(qv::text::fromCp936(QByteArray(1, char(v.i))));
        return TValue::Wide(QString(QChar(char16_t(v.i))));
    case TConv::CharToVariant: return TValue::Ansi(QByteArray(1, char(v.i)));
    case TConv::AToW: return TValue::Wide(qv::text::fromCp936(v.a));
    case TConv::WToA: return TValue::Ansi(qv::text::toCp936(v.w));
    case TConv::AToChar: return TValue::Int(v.a.isEmpty() ? 0 : quint8(v.a.at(0)));
    case TConv::WToChar: return TValue::Int(v.w.isEmpty() ? 0 : v.w.at(0).unicode());
    case TConv::IntToFloat: return TValue::Extended(RoundToSize(&x, (long double)(v.i), type->size));
    case TConv::ToSingle: return TValue::Extended(RoundToSize(&x, v.f, 4));
    case TConv::ToDouble: return TValue::Extended(RoundToSize(&x, v.f, 8));
    case TConv::IntToCurr:
        // The same limit as in ConvertTo: the value must still fit in 64 bits after being
        // multiplied by 10000.
        if (v.i > INT64_MAX / 10000 || v.i < INT64_MIN / 10000) x.Error(QStringLiteral("Invalid floating point operation"));
        return TValue::Currency(v.i * 10000);
    case TConv::FloatToCurr: return TValue::Currency(CurrencyOf(&x, v.f));
    case TConv::CurrToFloat: return TValue::Extended(RoundToSize(&x, ExtendedOf(v), type->size));
    case TConv::Narrow: v.i = NarrowInt(v.i, type); return v;
    case TConv::ToVariant:
        if (v.k == TValueKind::Ref) return *static_cast<TValue*>(v.p);
        return v;
    case TConv::ClassCheck:
        // Nil passes any class cast. A non-nil object needs a known class that inherits from the
        // target; an object without class information is refused.
        if (v.p && !(v.cls && v.cls->InheritsFrom(type->cls))) x.Error(QStringLiteral("Invalid type cast"));
        return v;
    case TConv::Generic:
        break;
    }
    TValue r = ConvertTo(&x, v, type);
    FixClass(r, type);
    return r;
}

// Three-way comparison: -1, 0 or 1 for CompareResult to interpret. Text is ordered by its stored
// bytes or UTF-16 units, without regard to language.
static int CompareValues(TCat cat, const TValue& a, const TValue& b)
{
    switch (cat) {
    case TCat::Float: {
        const long double x = ExtendedOf(a), y = ExtendedOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TCat::AStr: return a.a < b.a ? -1 : a.a == b.a ? 0 : 1;
    case TCat::WStr: return a.w < b.w ? -1 : a.w == b.w ? 0 : 1;
    // Pointers have no order here, so 1 just means different, which is enough for Eq and Ne.
    case TCat::Ptr: return a.p == b.p ? 0 : 1;
    default: return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    }
}

static TValue CompareResult(TOp op, int c)
{
    switch (op) {
    case TOp::Eq: return TValue::Bool(c == 0);
    case TOp::Ne: return TValue::Bool(c != 0);
    case TOp::Lt: return TValue::Bool(c < 0);
    case TOp::Gt: return TValue::Bool(c > 0);
    case TOp::Le: return TValue::Bool(c <= 0);
    default: return TValue::Bool(c >= 0);
    }
}

// Relies on the comparison operators standing together in TOp, from Eq to Ge. A new operator
// placed between them would be taken for a comparison.
static bool IsCompare(TOp op) { return op >= TOp::Eq && op <= TOp::Ge; }

// Integer arithmetic in 64 bits, wrapped to 32 at the end when wrap32 is set. Add, subtract and
// multiply go through unsigned values because signed overflow is undefined in C++ while unsigned
// overflow wraps.
static TValue IntOp(TExec& x, TOp op, qint64 a, qint64 b, bool wrap32)
{
    qint64 r = 0;
    auto ua = quint64(a), ub = quint64(b);
    switch (op) {
    case TOp::Add: r = qint64(ua + ub); break;
    case TOp::Sub: r = qint64(ua - ub); break;
    case TOp::Mul: r = qint64(ua * ub); break;
    case TOp::IDiv:
        if (b == 0) x.Error(QStringLiteral("Division by zero"));
        // The lowest qint64 divided by -1 does not fit and traps on common processors, so -1 is
        // handled as an unsigned negation. The remainder below is 0 for the same divisor.
        r = (b == -1) ? qint64(0 - ua) : a / b;
        break;
    case TOp::Mod:
        if (b == 0) x.Error(QStringLiteral("Division by zero"));
        r = (b == -1) ? 0 : a % b;
        break;
    case TOp::And: r = a & b; break;
    case TOp::Or: r = a | b; break;
    case TOp::Xor: r = a ^ b; break;
    // The count is taken modulo the operand's width, as the processor's shift does.
    case TOp::Shl: r = qint64(ua << (b & (wrap32 ? 31 : 63))); break;
    case TOp::Shr:
        // Going through quint32 shifts in zeros at bit 31 instead of copies of the sign: -8 shr 1
        // gives 2147483644. The 64-bit form gets the same effect from the unsigned copy.
        if (wrap32) r = qint64(quint32(a) >> (b & 31));
        else r = qint64(ua >> (b & 63));
        break;
    case TOp::FDiv:
        if (b == 0) x.Error(a == 0 ? QStringLiteral("Invalid floating point operation") : QStringLiteral("Floating point division by zero"));
        return TValue::Extended((long double)(a) / (long double)(b));
    default: return CompareResult(op, a < b ? -1 : a > b ? 1 : 0);
    }
    // Brings a 32-bit result back to its signed range: 2147483647 + 1 becomes -2147483648.
    // Division with / and comparisons have already returned and are not affected.
    if (wrap32) r = qint64(qint32(r));
    return TValue::Int(r);
}

// Currency operands are counts of 1/10000; integers join them scaled. Sums are exact; a
// product is rounded to the nearest 1/10000, halves to even.
static qint64 CurrencyOperand(TExec& x, const TValue& v)
{
    if (v.k == TValueKind::Currency) return v.i;
    if (v.i > INT64_MAX / 10000 || v.i < INT64_MIN / 10000) x.Error(QStringLiteral("Invalid floating point operation"));
    return v.i * 10000;
}

static TValue CurrencyOp(TExec& x, TOp op, qint64 a, qint64 b)
{
    qint64 r = 0;
    switch (op) {
    case TOp::Add:
        if (__builtin_add_overflow(a, b, &r)) x.Error(QStringLiteral("Invalid floating point operation"));
        return TValue::Currency(r);
    case TOp::Sub:
        if (__builtin_sub_overflow(a, b, &r)) x.Error(QStringLiteral("Invalid floating point operation"));
        return TValue::Currency(r);
    case TOp::Mul: {
        // Both operands carry a factor of 10000, so the product carries it twice and one is
        // divided out: 1.5 * 1.5 is 15000 * 15000 = 225000000, which gives 22500, or 2.25. The
        // 128-bit product cannot overflow; the quotient is checked after the division.
        const __int128 q = DivideToEven(__int128(a) * b, 10000);
        if (q > INT64_MAX || q < INT64_MIN) x.Error(QStringLiteral("Invalid floating point operation"));
        return TValue::Currency(qint64(q));
    }
    // Division does not reach this function from VariantOp, which sends it to FloatOp. Comparisons
    // work on the raw counts because both sides have the same scale.
    default: return CompareResult(op, a < b ? -1 : a > b ? 1 : 0);
    }
}

// A result too large for the extended range stops the script instead of running on with
// INF (and a Double that cannot hold it stops when it is stored).
static TValue Checked(TExec& x, long double r, long double a, long double b)
{
    // Only an infinity made from finite operands is an overflow; one that came in as an operand is
    // carried on.
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) x.Error(QStringLiteral("Floating point overflow"));
    return TValue::Extended(r);
}

static TValue FloatOp(TExec& x, TOp op, long double a, long double b)
{
    switch (op) {
    case TOp::Add: return Checked(x, a + b, a, b);
    case TOp::Sub: return Checked(x, a - b, a, b);
    case TOp::Mul: return Checked(x, a * b, a, b);
    case TOp::FDiv:
        // Zero divided by zero has a message of its own, different from that for a non-zero number
        // divided by zero.
        if (b == 0) x.Error(a == 0 ? QStringLiteral("Invalid floating point operation") : QStringLiteral("Floating point division by zero"));
        return Checked(x, a / b, a, b);
    default: return CompareResult(op, a < b ? -1 : a > b ? 1 : 0);
    }
}

static TValue SetOp(TOp op, const TValue& a, const TValue& b)
{
    // An operand without a full bit map counts as the empty set. Bringing both sides to 32 bytes
    // also makes the comparisons below treat an unallocated set and an all-zero one as equal.
    QByteArray x = a.a.size() == 32 ? a.a : QByteArray(32, '\0');
    QByteArray y = b.a.size() == 32 ? b.a : QByteArray(32, '\0');
    TValue r;
    r.k = TValueKind::Set;
    r.a = QByteArray(32, '\0');
    bool sub = true, sup = true;
    for (int i = 0; i < 32; ++i) {
        quint8 u = quint8(x.at(i)), v = quint8(y.at(i));
        quint8 out = 0;
        switch (op) {
        case TOp::Add: out = u | v; break;
        case TOp::Sub: out = u & ~v; break;
        case TOp::Mul: out = u & v; break;
        default: break;
        }
        r.a[i] = char(out);
        // A bit in u that is missing from v means a is not a subset of b, and the next line tests
        // the opposite direction. Le returns the first flag and Ge the second, so [1] <= [1, 2] is
        // true.
        if (u & ~v) sub = false;
        if (v & ~u) sup = false;
    }
    switch (op) {
    case TOp::Eq: return TValue::Bool(x == y);
    case TOp::Ne: return TValue::Bool(x != y);
    case TOp::Le: return TValue::Bool(sub);
    case TOp::Ge: return TValue::Bool(sup);
    default: return r;
    }
}

// Chooses the arithmetic from what the two variants hold at run time, in this order: Null, text
// with text, Boolean pairs, currency, floating point, integer. The order matters, because a later
// case would also accept values meant for an earlier one.
static TValue VariantOp(TExec& x, TOp op, TValue a, TValue b)
{
    if (a.k == TValueKind::Null || b.k == TValueKind::Null) {
        // Null equals only Null, so comparing it with an unassigned variant gives False. Operators
        // other than Eq and Ne raise an error when Null takes part.
        if (op == TOp::Eq) return TValue::Bool(a.k == b.k);
        if (op == TOp::Ne) return TValue::Bool(a.k != b.k);
        x.Error(QStringLiteral("Invalid variant operation"));
    }
    bool textA = IsText(a), textB = IsText(b);
    // Two texts are joined or compared as text, so '1' + '2' gives '12'. With a number on one side
    // the text is read as a number below, so '1' + 2 gives 3.
    if (textA && textB && (op == TOp::Add || IsCompare(op))) {
        if (a.k == TValueKind::WStr || b.k == TValueKind::WStr) {
            QString s = TextOf(a), t = TextOf(b);
            if (op == TOp::Add) return TValue::Wide(s + t);
            return CompareResult(op, s < t ? -1 : s == t ? 0 : 1);
        }
        if (op == TOp::Add) return TValue::Ansi(a.a + b.a);
        return CompareResult(op, CompareValues(TCat::AStr, a, b));
    }
    if (a.k == TValueKind::Empty) a = TValue::Int(0);
    if (b.k == TValueKind::Empty) b = TValue::Int(0);
    if (a.k == TValueKind::Bool && b.k == TValueKind::Bool) {
        TValue r = IntOp(x, op, a.i, b.i, false);
        // And, Or and Xor on two Booleans come back from IntOp as integers and are turned into a
        // Boolean again; a comparison already is one.
        return r.k == TValueKind::Int ? TValue::Bool(r.i != 0) : r;
    }
    auto num = [&](const TValue& v) -> long double {
        if (v.k == TValueKind::Float || v.k == TValueKind::Currency) return ExtendedOf(v);
        if (IsText(v)) return TextToFloat(&x, TextOf(v));
        return (long double)(ConvertTo(&x, v, nullptr).i);
    };
    bool fl = a.k == TValueKind::Float || b.k == TValueKind::Float || op == TOp::FDiv;
    // Text joins integer arithmetic when its number is whole and moves the operation to floating
    // point when it is not: '1.5' + 2 gives 3.5. Text that is not a number fails inside num.
    if (!fl && textA) { long double d = num(a); fl = d != std::floor(d); }
    if (!fl && textB) { long double d = num(b); fl = d != std::floor(d); }
    const bool curr = a.k == TValueKind::Currency || b.k == TValueKind::Currency;
    if (!fl && curr && (op == TOp::Add || op == TOp::Sub || op == TOp::Mul || IsCompare(op))) {
        auto scaled = [&](const TValue& v) {
            // CurrencyOperand expects a Currency or an integer, so other kinds are first converted
            // to an integer. Text with a fraction has already been sent to floating point.
            return CurrencyOperand(x, v.k == TValueKind::Currency ? v : ConvertTo(&x, v, nullptr));
        };
        return CurrencyOp(x, op, scaled(a), scaled(b));
    }
    // When a float or a currency takes part, integer division and remainder are both carried out
    // as a plain division.
    if (fl || curr) return FloatOp(x, op == TOp::IDiv || op == TOp::Mod ? TOp::FDiv : op, num(a), num(b));
    return IntOp(x, op, ConvertTo(&x, a, nullptr).i, ConvertTo(&x, b, nullptr).i, false);
}

TValue TUnaryExpr::Eval(TExec& x)
{
    TValue v = e->Eval(x);
    if (op == TOp::Not) {
        if (cat == TCat::Bool) return TValue::Bool(!v.i);
        if (cat == TCat::Variant) {
            if (v.k == TValueKind::Bool) return TValue::Bool(!v.i);
            return TValue::Int(~ConvertTo(&x, v, nullptr).i);
        }
        // Inverting sets all the high bits of the 64-bit value, so it is narrowed to the node's
        // type: not 5 is -6, which an unsigned byte holds as 250.
        return TValue::Int(NarrowInt(~v.i, type));
    }
    switch (cat) {
    case TCat::Float: return TValue::Extended(-v.f);
    case TCat::Currency:
        // The lowest count has no positive counterpart in 64 bits, so negating it is an error
        // rather than a wrap.
        if (v.i == INT64_MIN) x.Error(QStringLiteral("Invalid floating point operation"));
        return TValue::Currency(-v.i);
    case TCat::Variant:
        if (v.k == TValueKind::Float) return TValue::Extended(-v.f);
        if (v.k == TValueKind::Currency && v.i != INT64_MIN) return TValue::Currency(-v.i);
        if (IsText(v)) return TValue::Extended(-TextToFloat(&x, TextOf(v)));
        return TValue::Int(-ConvertTo(&x, v, nullptr).i);
    default: return TValue::Int(NarrowInt(qint64(0 - quint64(v.i)), type));
    }
}

TValue TBinaryExpr::Eval(TExec& x)
{
    // Boolean and/or stop at the left side when it decides the result, so the right side may
    // depend on it, as in a nil test followed by a use of the object. The other operators evaluate
    // both sides, left first.
    if (cat == TCat::Bool && (op == TOp::And || op == TOp::Or)) {
        bool a = l->Eval(x).i != 0;
        if (op == TOp::And && !a) return TValue::Bool(false);
        if (op == TOp::Or && a) return TValue::Bool(true);
        return TValue::Bool(r->Eval(x).i != 0);
    }
    TValue a = l->Eval(x);
    TValue b = r->Eval(x);
    switch (cat) {
    case TCat::Int: return IntOp(x, op, a.i, b.i, wrap32);
    case TCat::Float: return FloatOp(x, op, ExtendedOf(a), ExtendedOf(b));
    case TCat::Currency: return CurrencyOp(x, op, CurrencyOperand(x, a), CurrencyOperand(x, b));
    case TCat::Bool:
        if (op == TOp::Xor) return TValue::Bool((a.i != 0) != (b.i != 0));
        return CompareResult(op, CompareValues(TCat::Int, a, b));
    case TCat::AStr:
        if (op == TOp::Add) {
            if (a.a.size() + b.a.size() > kMaxLength) x.Error(QStringLiteral("Out of memory"));
            // The charge comes before the joined string is built, so a script that keeps doubling
            // a string is counted by the size of each result.
            x.Charge(a.a.size() + b.a.size());
            return TValue::Ansi(a.a + b.a);
        }
        return CompareResult(op, CompareValues(cat, a, b));
    case TCat::WStr:
        if (op == TOp::Add) {
            if (a.w.size() + b.w.size() > kMaxLength) x.Error(QStringLiteral("Out of memory"));
            // A wide string takes two bytes for each UTF-16 unit, hence the factor.
            x.Charge((qint64(a.w.size()) + b.w.size()) * 2);
            return TValue::Wide(a.w + b.w);
        }
        return CompareResult(op, CompareValues(cat, a, b));
    case TCat::Set: return SetOp(op, a, b);
    case TCat::Ptr: return CompareResult(op, a.p == b.p ? 0 : 1);
    case TCat::Variant: return VariantOp(x, op, std::move(a), std::move(b));
    }
    return TValue();
}

TValue TSetCtorExpr::Eval(TExec& x)
{
    TValue r;
    r.k = TValueKind::Set;
    r.a = QByteArray(32, '\0');
    for (auto& [lo, hi] : items) {
        qint64 a = lo->Eval(x).i;
        // A single element is treated as the range a..a.
        qint64 b = hi ? hi->Eval(x).i : a;
        // Checking the low end of a and the high end of b is enough, since the loop runs only from
        // a up to b. A reversed range such as 5..3 adds nothing.
        if (a < 0 || b > 255) x.Error(QStringLiteral("Set element out of range"));
        for (qint64 i = a; i <= b; ++i) r.SetInclude(int(i));
    }
    return r;
}

// ---- calls ------------------------------------------------------------------------------------
TValue TScriptCallExpr::Eval(TExec& x)
{
    TRoutine& rt = *routine;
    // Checked before the cells are copied, so a runaway recursion stops while there is still
    // native stack left. Depth limits the nesting and the cell total limits the memory of routines
    // with many or large frames.
    if (x.depth >= kMaxDepth || x.frameCells + rt.cellCount > kMaxFrameCells) x.Abort(QStringLiteral("Stack overflow"));
    // Each call starts from a copy of the routine's initial cells, with the parameters in the
    // first places, in order.
    std::vector<TValue> cells = rt.init;
    for (size_t i = 0; i < args.size(); ++i) {
        TParamMode mode = rt.sig.params[i].mode;
        if (mode == TParamMode::Var || mode == TParamMode::Out) {
            TValue ref;
            ref.k = TValueKind::Ref;
            // The cell holds the address of the caller's variable. RefKeep is also given ref.agg,
            // so the reference can hold a share of the aggregate that contains the variable;
            // SetLength replaces an array's aggregate, and the old one could otherwise disappear
            // during the call.
            ref.p = args[i]->RefKeep(x, ref.agg);
            if (!ref.p) x.Error(QStringLiteral("Variable required"));
            cells[i] = ref;
        } else if (mode == TParamMode::Value) {
            // Value parameters are cloned so that changes to a record or array stay inside the
            // routine. The remaining modes below share the caller's aggregate and save the copy.
            cells[i] = CloneValue(args[i]->Eval(x));
        } else {
            cells[i] = args[i]->Eval(x);
        }
    }
    TFrame f;
    f.cells = cells.data();
    if (hops >= 0) {
        TFrame* up = x.frame;
        // Finds the frame of the enclosing routine, which need not be the caller's. With hops = 0
        // it is the current frame and with hops = 1 its parent. It has to happen before x.frame is
        // switched; a negative hops leaves the routine without an outer frame.
        for (int h = hops; h > 0 && up; --h) up = up->up;
        f.up = up;
    }
    {
        TFrameGuard guard(x);
        x.frameCells += rt.cellCount;
        struct TCells {
            TExec& x;
            qint64 n;
            // The count is given back in a destructor so that an exception from the body does not
            // leave the run charged for cells that are gone.
            ~TCells() { x.frameCells -= n; }
        } cellsGuard{x, rt.cellCount};
        // Switched only now, because the arguments above had to be evaluated in the caller's
        // frame.
        x.frame = &f;
        rt.body->Exec(x);
    }
    // The result cell is moved out before the local cells are destroyed at the end of this
    // function.
    if (rt.resultSlot >= 0) return std::move(cells[size_t(rt.resultSlot)]);
    return TValue();
}

// The object a method or property runs on.
static void BindSelf(TExec& x, TExpr* self, TCall& call)
{
    TValue s = self->Eval(x);
    x.CheckObject(s);
    call.Engine = x.eng->self;
    call.Self = s.p;
    call.Class = s.cls;
}

TValue THostCallExpr::Eval(TExec& x)
{
    const size_t n = args.size();
    // Calls with up to six arguments use this array and avoid a heap allocation; longer lists go
    // to the vector.
    TValue buf[6];
    std::vector<TValue> big;
    TValue* a = buf;
    if (n > 6) {
        big.resize(n);
        a = big.data();
    }
    TCall call;
    call.Engine = x.eng->self;
    if (self) BindSelf(x, self, call);
    for (size_t i = 0; i < n; ++i) a[i] = args[i]->Eval(x);
    call.Args = a;
    call.Count = int(n);
    // Host code may run script code and change x.cur. Putting it back ensures that a failure while
    // results are converted is reported at this statement.
    const TStmt* cur = x.cur;
    CallNative(x, *fn, call);
    x.cur = cur;
    for (size_t i = 0; i < n; ++i) {
        TParamMode mode = sig->params[i].mode;
        if (mode == TParamMode::Var || mode == TParamMode::Out) {
            // The host may have left a value of another kind in a var or out argument, so it is
            // fitted to the declared type and given its class before it goes back to the script's
            // variable.
            TValue v = ConvertTo(&x, a[i], sig->params[i].type);
            FixClass(v, sig->params[i].type);
            x.Stamp(v);
            args[i]->Store(x, std::move(v));
        }
    }
    if (ctorClass) {
        TValue r = call.Result;
        if (!r.p) x.Error(QStringLiteral("Constructor of %1 gave no object").arg(ctorClass->Name()));
        // The class that the host reported is kept when it is the constructed class or a
        // descendant; otherwise the class named in the script is used.
        if (!r.cls || !r.cls->InheritsFrom(ctorClass)) r.cls = ctorClass;
        r.k = TValueKind::Object;
        // Objects a script makes belong to it until a host owner takes them.
        if (!call.HostOwnsResult) x.Adopt(r.p, r.cls);
        x.Stamp(r);
        return r;
    }
    if (!sig->result) return TValue();
    TValue r = ConvertTo(&x, call.Result, sig->result);
    FixClass(r, sig->result);
    x.Stamp(r);
    return r;
}

TValue TPropExpr::Eval(TExec& x)
{
    TCall call;
    BindSelf(x, self, call);
    const size_t n = idx.size();
    if (n == 0) {
        CallNative(x, *prop->read, call);
    } else {
        // call.Args points into this array, so the call has to be made inside the block, while the
        // array still exists.
        TValue buf[2];
        for (size_t i = 0; i < n && i < 2; ++i) buf[i] = idx[i]->Eval(x);
        call.Args = buf;
        call.Count = int(n);
        CallNative(x, *prop->read, call);
    }
    TValue r = ConvertTo(&x, call.Result, prop->type);
    FixClass(r, prop->type);
    x.Stamp(r);
    return r;
}

void TPropExpr::Store(TExec& x, TValue v)
{
    TCall call;
    BindSelf(x, self, call);
    const size_t n = idx.size();
    if (n == 0) {
        // A property without indexes passes the new value as its single argument. With indexes,
        // the value follows them as the last argument.
        call.Args = &v;
        call.Count = 1;
        CallNative(x, *prop->write, call);
        return;
    }
    TValue buf[3];
    for (size_t i = 0; i < n && i < 2; ++i) buf[i] = idx[i]->Eval(x);
    buf[n] = std::move(v);
    call.Args = buf;
    call.Count = int(n + 1);
    CallNative(x, *prop->write, call);
}

// ---- intrinsics -------------------------------------------------------------------------------
static void CheckLength(TExec& x, qint64 n)
{
    if (n < 0) x.Error(QStringLiteral("Invalid length"));
    if (n > kMaxLength) x.Error(QStringLiteral("Out of memory"));
    // The charge happens before the caller allocates, so the request is counted even when the
    // allocation itself fails.
    x.Charge(n);
}

TValue TIntrinsicExpr::Eval(TExec& x)
{
    const TType* t = argType;
    switch (id) {
    case TIntr::Length: {
        TValue v = args[0]->Eval(x);
        if (t->k == TK::AStr) return TValue::Int(v.a.size());
        if (t->k == TK::WStr) return TValue::Int(v.w.size());
        if (t->k == TK::Char || t->k == TK::WChar) return TValue::Int(1);
        if (t->k == TK::Variant) return TValue::Int(TextOf(ConvertTo(&x, v, nullptr).k == TValueKind::Int ? TValue::Wide(VariantToString(v)) : v).size());
        return TValue::Int(v.agg ? qint64(v.agg->items.size()) : 0);
    }
    case TIntr::High: {
        TValue v = args[0]->Eval(x);
        if (t->k == TK::AStr) return TValue::Int(v.a.size());
        if (t->k == TK::WStr) return TValue::Int(v.w.size());
        // Indexes start at 0, so an empty array gives -1 and a loop from 0 to High does not run.
        return TValue::Int((v.agg ? qint64(v.agg->items.size()) : 0) - 1);
    }
    case TIntr::Low: return TValue::Int(t->k == TK::AStr || t->k == TK::WStr ? 1 : 0);
    case TIntr::SetLength: {
        qint64 n = args[1]->Eval(x).i;
        CheckLength(x, n);
        if (t->k == TK::DArray && n > kMaxElements) x.Error(QStringLiteral("Out of memory"));
        if (t->k == TK::DArray) x.Charge(n * qint64(sizeof(TValue)));
        // The address is taken after the other arguments have been evaluated, because evaluating
        // them can run script code that changes or moves the variable. Delete, Insert, Inc and
        // Include follow the same order.
        TValue* v = args[0]->Ref(x);
        if (t->k == TK::AStr) v->a.resize(n, ' ');
        else if (t->k == TK::WStr) v->w.resize(n, QLatin1Char(' '));
        else {
            // A new aggregate is built instead of resizing the old one, so other values that share
            // the old array keep their length. Existing elements are carried over and the rest
            // start with their default value.
            auto agg = std::make_shared<TAggregate>();
            agg->items.reserve(size_t(n));
            for (qint64 i = 0; i < n; ++i)
                agg->items.push_back(v->agg && i < qint64(v->agg->items.size()) ? v->agg->items[size_t(i)]
                                                                                 : DefaultValue(t->elem));
            v->k = TValueKind::Array;
            v->agg = std::move(agg);
        }
        return TValue();
    }
    case TIntr::Copy: {
        TValue s = args[0]->Eval(x);
        qint64 i = args[1]->Eval(x).i;
        qint64 n = args.size() > 2 ? args[2]->Eval(x).i : INT32_MAX;
        // Positions in a script string start at 1. A lower start is moved up without shortening
        // the count, so Copy('abc', 0, 2) gives 'ab'.
        if (i < 1) i = 1;
        if (n < 0) n = 0;
        if (t->k == TK::WStr) return TValue::Wide(i > s.w.size() ? QString() : s.w.mid(i - 1, qsizetype(std::min<qint64>(n, s.w.size()))));
        return TValue::Ansi(i > s.a.size() ? QByteArray() : s.a.mid(i - 1, qsizetype(std::min<qint64>(n, s.a.size()))));
    }
    case TIntr::Pos: {
        TValue sub = args[0]->Eval(x);
        TValue s = args[1]->Eval(x);
        // indexOf gives -1 when nothing is found, so adding 1 yields both the 1-based position and
        // 0 for no match. An empty search text has to be handled apart, because indexOf would find
        // it at the start.
        if (t->k == TK::WStr) return TValue::Int(sub.w.isEmpty() ? 0 : s.w.indexOf(sub.w) + 1);
        return TValue::Int(sub.a.isEmpty() ? 0 : s.a.indexOf(sub.a) + 1);
    }
    case TIntr::Delete: {
        qint64 i = args[1]->Eval(x).i;
        qint64 n = args[2]->Eval(x).i;
        TValue* s = args[0]->Ref(x);
        qint64 len = t->k == TK::WStr ? s->w.size() : s->a.size();
        if (i < 1 || i > len || n <= 0) return TValue();
        // Cuts the count to what is left: with length 5 and i = 4, at most 5 - 4 + 1 = 2
        // characters go. Written this way, i + n is never computed and cannot overflow.
        n = std::min(n, len - i + 1);
        if (t->k == TK::WStr) s->w.remove(i - 1, n);
        else s->a.remove(i - 1, n);
        return TValue();
    }
    case TIntr::Insert: {
        TValue sub = args[0]->Eval(x);
        qint64 i = args[2]->Eval(x).i;
        TValue* s = args[1]->Ref(x);
        qint64 len = t->k == TK::WStr ? s->w.size() : s->a.size();
        // A position past the end becomes len + 1, which appends, and one below 1 inserts at the
        // front.
        i = std::clamp<qint64>(i, 1, len + 1);
        CheckLength(x, len + (t->k == TK::WStr ? sub.w.size() : sub.a.size()));
        if (t->k == TK::WStr) s->w.insert(i - 1, sub.w);
        else s->a.insert(i - 1, sub.a);
        return TValue();
    }
    case TIntr::Inc:
    case TIntr::Dec: {
        qint64 d = args.size() > 1 ? args[1]->Eval(x).i : 1;
        if (id == TIntr::Dec) d = -d;
        // A plain variable is changed in place. Something without an address, such as a property,
        // is read and then written back with Store.
        if (args[0]->Addressable()) {
            TValue* v = args[0]->Ref(x);
            // The sum is formed unsigned and then narrowed to the variable's type, so a byte at
            // 255 goes to 0 without an error.
            v->i = NarrowInt(qint64(quint64(v->i) + quint64(d)), t);
        } else {
            TValue v = args[0]->Eval(x);
            v.i = NarrowInt(qint64(quint64(v.i) + quint64(d)), t);
            args[0]->Store(x, v);
        }
        return TValue();
    }
    case TIntr::Ord: return TValue::Int(args[0]->Eval(x).i);
    case TIntr::Chr: return TValue::Int(NarrowInt(args[0]->Eval(x).i, type));
    case TIntr::Succ:
    case TIntr::Pred: {
        TValue v = args[0]->Eval(x);
        v.i = NarrowInt(v.i + (id == TIntr::Succ ? 1 : -1), t);
        return v;
    }
    case TIntr::Assigned: {
        TValue v = args[0]->Eval(x);
        if (v.k == TValueKind::Array) return TValue::Bool(v.agg && !v.agg->items.empty());
        return TValue::Bool(v.p != nullptr);
    }
    // An Integer result wraps at 32 bits like every other Integer operation.
    case TIntr::Abs: {
        TValue v = args[0]->Eval(x);
        if (type->k == TK::Float) return TValue::Extended(std::fabs(ExtendedOf(v)));
        return TValue::Int(NarrowInt(qint64(v.i < 0 ? 0 - quint64(v.i) : quint64(v.i)), type));
    }
    case TIntr::Sqr: {
        TValue v = args[0]->Eval(x);
        if (type->k == TK::Float) return Checked(x, ExtendedOf(v) * ExtendedOf(v), ExtendedOf(v), ExtendedOf(v));
        return TValue::Int(NarrowInt(qint64(quint64(v.i) * quint64(v.i)), type));
    }
    case TIntr::IntToHex: {
        qint64 v = args[0]->Eval(x).i;
        const qint64 digits = args[1]->Eval(x).i;
        // A value of 32 bits or less is written in 32 bits: -1 gives 8 digits, not 16.
        if (t->size < 8) v = qint64(quint32(v));
        return TValue::Ansi(qv::rtl::IntToHex(v, int(std::clamp<qint64>(digits, 0, 32))).toLatin1());
    }
    case TIntr::Min:
    case TIntr::Max: {
        TValue a = args[0]->Eval(x), b = args[1]->Eval(x);
        if (type->k == TK::Float) {
            const long double p = ExtendedOf(a), q = ExtendedOf(b);
            return TValue::Extended(id == TIntr::Min ? std::min(p, q) : std::max(p, q));
        }
        return TValue::Int(id == TIntr::Min ? std::min(a.i, b.i) : std::max(a.i, b.i));
    }
    case TIntr::Random:
        if (args.empty()) return TValue::Float(QRandomGenerator::global()->generateDouble());
        {
            qint64 n = args[0]->Eval(x).i;
            // The result runs from 0 to n - 1. A limit of zero or less has no such range and gives
            // 0.
            return TValue::Int(n <= 0 ? 0 : qint64(QRandomGenerator::global()->bounded(quint64(n))));
        }
    // Nothing needs doing, because Qt seeds its global generator itself.
    case TIntr::Randomize: return TValue();
    case TIntr::Include:
    case TIntr::Exclude: {
        qint64 e = args[1]->Eval(x).i;
        TValue* s = args[0]->Ref(x);
        if (e < 0 || e > 255) x.Error(QStringLiteral("Set element out of range"));
        // A set variable that was never filled has no bit map yet, and the byte access below needs
        // all 32 bytes.
        if (s->a.size() != 32) s->a = QByteArray(32, '\0');
        s->k = TValueKind::Set;
        quint8 byte = quint8(s->a.at(e >> 3));
        byte = id == TIntr::Include ? byte | (1u << (e & 7)) : byte & ~(1u << (e & 7));
        s->a[int(e >> 3)] = char(byte);
        return TValue();
    }
    case TIntr::Odd: return TValue::Bool(args[0]->Eval(x).i & 1);
    // The variable keeps the old address after this. A later use is caught by CheckObject through
    // the freed set, while FreeAndNil clears the variable as well.
    case TIntr::Free: x.FreeObject(args[0]->Eval(x)); return TValue();
    case TIntr::FreeAndNil: {
        TValue* v = args[0]->Ref(x);
        // The variable is cleared before the object is freed, so it is nil even when the
        // destructor raises an error, and code run by the destructor does not see a dying object
        // through it.
        TValue obj = *v;
        *v = TValue::Nil();
        x.FreeObject(obj);
        return TValue();
    }
    case TIntr::ClassName: {
        TValue v = args[0]->Eval(x);
        x.CheckObject(v);
        return TValue::Ansi(qv::text::toCp936(ClassOfName(v.cls)));
    }
    }
    return TValue();
}

// ---- exceptions -----------------------------------------------------------------------------
namespace {
// Marks an exception as being handled for as long as its handler runs. The destructor removes it
// however the handler ends, so nested handlers always have their own exception on top for a bare
// raise.
struct THandling {
    TExec& x;
    std::vector<EPascalException>& stack;
    THandling(TExec& e, std::vector<EPascalException>& s, const EPascalException& ex) : x(e), stack(s)
    { stack.push_back(ex); }
    ~THandling() { stack.pop_back(); }
};
thread_local std::vector<EPascalException> tHandling;
}  // namespace

TFlow TTryExceptStmt::Exec(TExec& x)
{
    TFrame* frame = x.frame;
    int depth = x.depth;
    try {
        return body->Exec(x);
    } catch (EPascalException& e) {
        // Returns the run to the state it had when the try began, because the exception may have
        // started in a deeper call and the handler must see the locals of its own routine.
        x.frame = frame;
        x.depth = depth;
        THandling h(x, tHandling, e);
        // In the form without a handler list, els holds the statements of the except part. Without
        // any, the exception is simply swallowed.
        if (bare) return els ? RunStmt(x, els) : TFlow::Normal;
        // Errors from the engine or host carry no object and are matched as the program's
        // exception class, so a handler for that class or an ancestor takes them but one for a
        // descendant does not.
        TScriptClass* cls = e.object.p ? e.object.cls : x.prog->exceptionClass;
        for (THandler& hd : handlers) {
            // Handlers are tried in order and the first match wins. One without a class matches
            // everything.
            if (hd.cls && !(cls && cls->InheritsFrom(hd.cls))) continue;
            if (hd.var) {
                if (!e.object.p) {
                    // Engine and host errors become Exception objects when a handler names one.
                    TCall call;
                    call.Engine = x.eng->self;
                    TValue msg = TValue::Wide(e.message);
                    call.Args = &msg;
                    call.Count = 1;
                    TScriptClass* ec = x.prog->exceptionClass;
                    const TMethodInfo* ctor = x.prog->tables[ec].methods.value(QStringLiteral("CREATE"));
                    CallNative(x, *ctor->fn, call);
                    e.object = call.Result;
                    e.object.k = TValueKind::Object;
                    e.object.cls = ec;
                    // The object was created through CallNative and not through a constructor
                    // node, so it has to be entered in the owned list by hand or it would not be
                    // freed at the end of the run.
                    x.Adopt(e.object.p, ec);
                    // The stack holds a copy made before the object existed. Updating it lets a
                    // bare raise in the handler pass on the same object, so an outer handler does
                    // not create a second one.
                    tHandling.back().object = e.object;
                }
                hd.var->Store(x, e.object);
            }
            return RunStmt(x, hd.body);
        }
        if (els) return RunStmt(x, els);
        // No handler matched and there is no else part, so the exception moves on to the next
        // enclosing try with its position intact.
        throw;
    }
}

TFlow TTryFinallyStmt::Exec(TExec& x)
{
    TFrame* frame = x.frame;
    int depth = x.depth;
    TFlow f;
    try {
        f = body->Exec(x);
    } catch (EPascalException&) {
        x.frame = frame;
        x.depth = depth;
        // The frame and depth are restored first because the finally part uses this routine's
        // locals. If it raises an error of its own, that one replaces the exception being passed
        // on.
        fin->Exec(x);
        throw;
    }
    TFlow g = fin->Exec(x);
    // A jump out of the finally part wins over the one the body wanted. When the finally part ends
    // normally, the body's own flow continues.
    return g != TFlow::Normal ? g : f;
}

TFlow TRaiseStmt::Exec(TExec& x)
{
    if (!e) {
        if (tHandling.empty()) x.Error(QStringLiteral("Re-raising an exception only possible in an exception handler"));
        // Throws a copy of the exception on top of the stack, so it survives the removal of that
        // entry while the handler is unwound.
        throw tHandling.back();
    }
    TValue v = e->Eval(x);
    // Raising nil or an already freed object is reported as an error here, before the object is
    // read for its message.
    x.CheckObject(v);
    EPascalException ex;
    ex.object = v;
    // The position is that of the raise statement itself, not the run's current statement, which
    // Error would use.
    ex.row = row;
    ex.col = col;
    ex.proc = proc;
    ex.pos = pos;
    // The message of an Exception object is its first field (see the standard imports).
    ex.message = *static_cast<QString*>(v.p);
    throw ex;
}

}  // namespace qv::pascal
