#pragma once
// The tagged value that crosses between scripts and the host. A script `string` is ANSI
// text held as code-page-936 bytes; a `WideString` is UTF-16. Records, static arrays and
// dynamic arrays share one aggregate body; records and static arrays are copied on
// assignment, dynamic arrays are references, as in the language.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::pascal {

class TScriptEngine;
class TScriptClass;
struct TAggregate;

enum class TValueKind : quint8 {
    Empty,      // unassigned variant
    Null,       // variant Null
    Int,        // every ordinal: integers, Char, enumerations
    Float,      // every real type, held as an extended value (f); Double and Single
                // values are kept rounded to their own precision
    Currency,   // fixed point: i counts 1/10000, as the language's Currency
    Bool,
    AStr,       // ANSI string (bytes in a)
    WStr,       // WideString (w)
    Object,     // class reference (p, cls); nil when p is null
    Interface,  // opaque interface reference (p, cls = the interface)
    Record,
    Array,      // static or dynamic array (agg; a null agg is an empty dynamic array)
    Set,        // 256-bit map in a
    Ref,        // internal: address of another value (var parameters)
};

struct TValue {
    TValueKind k = TValueKind::Empty;
    // Objects: the generation of the address when the value was made, so a reference to
    // an object freed during the run is refused even after the address is reused.
    quint32 gen = 0;
    union {
        qint64 i = 0;
        long double f;
        void* p;
    };
    TScriptClass* cls = nullptr;
    QByteArray a;
    QString w;
    std::shared_ptr<TAggregate> agg;

    static TValue Int(qint64 v) { TValue r; r.k = TValueKind::Int; r.i = v; return r; }
    static TValue Float(double v) { TValue r; r.k = TValueKind::Float; r.f = v; return r; }
    static TValue Extended(long double v) { TValue r; r.k = TValueKind::Float; r.f = v; return r; }
    // scaled: the amount times 10000.
    static TValue Currency(qint64 scaled) { TValue r; r.k = TValueKind::Currency; r.i = scaled; return r; }
    static TValue Bool(bool v) { TValue r; r.k = TValueKind::Bool; r.i = v ? 1 : 0; return r; }
    static TValue Ansi(const QByteArray& v) { TValue r; r.k = TValueKind::AStr; r.a = v; return r; }
    static TValue Wide(const QString& v) { TValue r; r.k = TValueKind::WStr; r.w = v; return r; }
    // cls may be null: the engine then takes the declared class (or its resolver's answer).
    static TValue Object(void* object, TScriptClass* cls = nullptr)
    { TValue r; r.k = TValueKind::Object; r.p = object; r.cls = cls; return r; }
    static TValue Nil() { return Object(nullptr); }
    static TValue NullValue() { TValue r; r.k = TValueKind::Null; return r; }

    bool IsNil() const { return (k == TValueKind::Object || k == TValueKind::Interface) && !p; }
    // Conversions for host code; they follow the script's own rules (variants convert,
    // numbers become text through the runtime library).
    qint64 ToInt() const;
    double ToFloat() const;
    long double ToExtended() const;
    bool ToBool() const;
    QString ToString() const;
    QByteArray ToAnsi() const;
    bool SetHas(int ordinal) const;
    void SetInclude(int ordinal);
};

// Records hold their fields, arrays their elements, in order.
struct TAggregate {
    std::vector<TValue> items;
};

// One call from a script into the host: a function, method, constructor or property
// accessor. Args are already converted to the declared parameter types; a host writes var
// parameters by assigning Args[i] (the engine copies them back after the call). Property
// readers get the index values as Args; writers get the indexes followed by the new value.
struct TCall {
    TScriptEngine* Engine = nullptr;
    void* Self = nullptr;
    TScriptClass* Class = nullptr;
    TValue* Args = nullptr;
    int Count = 0;
    TValue Result;
    // Constructors set this when the new object already belongs to the host (an owner
    // took it), so the engine does not free it at the end of the run.
    bool HostOwnsResult = false;

    TValue& operator[](int index) const { return Args[index]; }
    QString Str(int index) const { return Args[index].ToString(); }
    qint64 Int(int index) const { return Args[index].ToInt(); }
    double Float(int index) const { return Args[index].ToFloat(); }
    long double Ext(int index) const { return Args[index].ToExtended(); }
    bool Bool(int index) const { return Args[index].ToBool(); }
    template <class T> T* Obj(int index) const { return static_cast<T*>(Args[index].p); }
    template <class T> T* This() const { return static_cast<T*>(Self); }
};

using TNativeProc = std::function<void(TCall&)>;

// Thrown by host code to raise a script exception with a message of its own; any other
// std::exception works too (its what() text, UTF-8, becomes the message).
class EScriptError : public std::runtime_error {
public:
    explicit EScriptError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString()) {}
};

}  // namespace qv::pascal
