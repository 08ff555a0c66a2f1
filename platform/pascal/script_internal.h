#pragma once
// Inside of the script engine: types, the typed tree that the compiler builds and the
// evaluator walks, and the state of one run. Names are resolved at compile time to cells,
// member tables and routines, so a run does no look-ups by name.

#include "platform/pascal/script_engine.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <deque>

namespace qv::pascal {

// ---- types --------------------------------------------------------------------------------
enum class TK : quint8 {
    Integer, Boolean, Char, WChar, Enum, Float, Currency, AStr, WStr, Variant, Pointer, Record,
    SArray, DArray, Set, Class, Intf, Nil, ConstArray, Void
};

struct TType;
struct TField {
    QString name;
    TType* type = nullptr;
};

struct TType {
    TK k = TK::Void;
    QString name;
    int size = 4;           // integers: bytes; floats: 4 (Single), 8 (Double) or 10 (Extended)
    bool isSigned = true;
    QStringList names;      // enumeration members
    TType* elem = nullptr;  // arrays: element; sets: base
    qint64 lo = 0, hi = -1; // static arrays: index range
    std::vector<TField> fields;
    TScriptClass* cls = nullptr;

    bool IsOrdinal() const
    { return k == TK::Integer || k == TK::Boolean || k == TK::Char || k == TK::WChar || k == TK::Enum; }
    bool IsNumeric() const { return k == TK::Integer || k == TK::Float || k == TK::Currency; }
    bool IsTextual() const { return k == TK::AStr || k == TK::WStr || k == TK::Char || k == TK::WChar; }
    bool IsObjectLike() const { return k == TK::Class || k == TK::Intf || k == TK::Nil || k == TK::Pointer; }
    qint64 OrdLow() const;
    qint64 OrdHigh() const;
};

enum class TParamMode : quint8 { Value, Var, Const, Out };

struct TParam {
    QString name;
    TType* type = nullptr;
    TParamMode mode = TParamMode::Value;
};

enum class TRoutineKind : quint8 { Procedure, Function, Constructor };

struct TSignature {
    QString name;
    TRoutineKind kind = TRoutineKind::Procedure;
    std::vector<TParam> params;
    TType* result = nullptr;   // null for procedures
};

// ---- registrations -------------------------------------------------------------------------
struct TMethodDecl {
    QString text;
    TNativeProc fn;
    bool ctor = false;
    QString name;   // as the declaration names it, for replacing a registration
};
struct TPropDecl {
    QString name, typeText;
    TPropertyAccess access = TPropertyAccess::ReadWrite;
    TNativeProc read, write;
};

// Deques: a compiled program points at the callables, and the host may register more.
struct TClassData {
    std::deque<TMethodDecl> methods;
    std::deque<TPropDecl> props;
    QString defaultProp;
    QString guid;
    std::function<void(void*)> destroy;
    std::function<TScriptClass*(void*)> resolve;
    std::function<QList<QByteArray>(void*)> stringsLines;
    TScriptClass::TStreamAccess streamAccess;
};

struct TMethodInfo {
    TSignature sig;
    const TNativeProc* fn = nullptr;
    bool ctor = false;
    TScriptClass* owner = nullptr;
};
struct TPropInfo {
    QString name;
    TType* type = nullptr;
    std::vector<TType*> indexes;
    TPropertyAccess access = TPropertyAccess::ReadWrite;
    const TNativeProc* read = nullptr;
    const TNativeProc* write = nullptr;
    TScriptClass* owner = nullptr;
};
// Member tables of one class, built when a script is compiled.
struct TClassTables {
    TType* type = nullptr;
    QHash<QString, TMethodInfo*> methods;  // upper-case names, own members only
    QHash<QString, TPropInfo*> props;
    TPropInfo* defaultProp = nullptr;
    bool membersBuilt = false;
};

struct TNamedDecl {
    int kind = 0;   // 0 type, 1 constant
    QString name, text;
    TValue value;
};
struct TFuncDecl {
    QString text;
    TNativeProc fn;
    QString name;
};
struct TVarDecl {
    QString name, type;
    std::function<TValue()> bind;
    std::function<void(const TValue&)> writeBack;
};

// ---- tree ----------------------------------------------------------------------------------
struct TExec;

struct TNode {
    virtual ~TNode() = default;
    int row = 0, col = 0;
};

struct TExpr : TNode {
    TType* type = nullptr;
    virtual TValue Eval(TExec& x) = 0;
    // The address of the value for assignable designators, else null.
    virtual TValue* Ref(TExec&) { return nullptr; }
    // As Ref, and keep gets the aggregate that holds the value, so that a reference kept
    // for a while (var parameters, with) stays valid when the container is replaced.
    virtual TValue* RefKeep(TExec& x, std::shared_ptr<TAggregate>&) { return Ref(x); }
    virtual bool Addressable() const { return false; }
    virtual bool Storable() const { return Addressable(); }
    virtual void Store(TExec& x, TValue v) { *Ref(x) = std::move(v); }
    virtual bool IsConst() const { return false; }
};

enum class TFlow : quint8 { Normal, Break, Continue, Exit };

struct TStmt : TNode {
    int proc = 0, pos = 0;
    virtual TFlow Exec(TExec& x) = 0;
};

struct TRoutine {
    TSignature sig;
    int level = 1;
    int procNo = 0;
    int nslots = 0;
    int resultSlot = -1;
    std::vector<TValue> init;   // starting values of all cells
    TStmt* body = nullptr;
    bool defined = false;
    int stmtCount = 0;
    qint64 cellCount = 0;       // values its frame holds, nested ones included
};

struct THostFunc {
    TSignature sig;
    const TNativeProc* fn = nullptr;
};

struct TProgram {
    std::deque<TType> types;
    std::vector<std::unique_ptr<TNode>> nodes;
    std::deque<TRoutine> routines;
    std::deque<TMethodInfo> methodInfos;
    std::deque<TPropInfo> propInfos;
    std::deque<THostFunc> hostFuncs;
    QHash<TScriptClass*, TClassTables> tables;
    std::vector<TValue> globalInit;
    struct THostVar {
        int slot;
        const TVarDecl* decl;
        TType* type;
    };
    std::vector<THostVar> hostVars;
    TStmt* main = nullptr;
    TScriptClass* exceptionClass = nullptr;

    template <class T, class... A> T* Make(A&&... a)
    {
        auto n = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = n.get();
        nodes.push_back(std::move(n));
        return raw;
    }
};

// ---- run -----------------------------------------------------------------------------------
struct TFrame {
    TValue* cells = nullptr;
    TFrame* up = nullptr;
};

// A script exception: catchable by try/except.
struct EPascalException {
    QString message;
    TValue object;   // the Exception object (nil for engine errors until a handler needs one)
    int row = 0, col = 0, proc = 0, pos = 0;
};
// The end of a run that no script code may intercept: step budget, cancel, stack depth.
struct EPascalAbort {
    QString message;
    int row = 0, col = 0, proc = 0, pos = 0;
};

struct TEngineData;

struct TExec {
    TEngineData* eng = nullptr;
    TProgram* prog = nullptr;
    std::vector<TValue> globals;
    TFrame* frame = nullptr;
    const TStmt* cur = nullptr;
    qint64 steps = 0;
    qint64 limit = 0;
    int depth = 0;
    std::vector<std::pair<void*, TScriptClass*>> owned;  // created by the script, in order
    QSet<void*> freed;
    // Addresses whose objects were freed during the run, with the count of such frees; a
    // value made before the last free of its address is dead. Empty when nothing was freed.
    QHash<void*, quint32> generations;
    const std::atomic<bool>* cancel = nullptr;
    qint64 frameCells = 0;   // values held by the frames of running routines
    // Memory of the run: each string, array and list is capped on its own, and their total
    // is capped by the heap the run has grown since it started, looked at every few
    // megabytes made. Large copies and concatenations cost steps by their size, so a loop
    // of them ends within the step budget.
    qint64 madeSinceCheck = 0;
    qint64 heapAtStart = 0;
    qint64 heapLimit = kMaxRunHeap;
    void Charge(qint64 bytes)
    {
        if (bytes < kChargeUnit) return;
        steps += bytes / kChargeUnit;
        if (steps > limit) Abort(QStringLiteral("Script step limit exceeded"));
        madeSinceCheck += bytes;
        if (madeSinceCheck >= kHeapCheckEvery) {
            madeSinceCheck = 0;
            CheckHeap();
        }
    }
    void ChargeValue(const TValue& v)
    {
        if (v.k == TValueKind::AStr) Charge(v.a.size());
        else if (v.k == TValueKind::WStr) Charge(qint64(v.w.size()) * 2);
    }
    void CheckHeap();
    static constexpr qint64 kChargeUnit = 256;            // bytes per step
    static constexpr qint64 kHeapCheckEvery = 16 << 20;
    static constexpr qint64 kMaxRunHeap = qint64(1) << 30;

    [[noreturn]] void Error(const QString& message);
    [[noreturn]] void Abort(const QString& message);
    void Tick()
    {
        if (++steps > limit) Abort(QStringLiteral("Script step limit exceeded"));
        if (cancel->load(std::memory_order_relaxed)) Abort(QStringLiteral("Script canceled"));
    }
    void CheckObject(const TValue& v);
    // Stamps a value the host hands over with its address's generation.
    void Stamp(TValue& v) const
    {
        if (!generations.isEmpty() && (v.k == TValueKind::Object || v.k == TValueKind::Interface) && v.p)
            v.gen = generations.value(v.p, 0);
    }
    bool IsLive(const TValue& v) const
    {
        return generations.isEmpty() || !v.p || generations.value(v.p, 0) == v.gen;
    }
    void NoteDestroyed(void* p);
    bool Owns(void* p) const;
    void Adopt(void* p, TScriptClass* cls);
    void FreeObject(const TValue& v);
    void FreeAll();
};

inline TFlow RunStmt(TExec& x, TStmt* s)
{
    x.cur = s;
    x.Tick();
    return s->Exec(x);
}

struct TEngineData {
    TScriptEngine* self = nullptr;
    std::vector<std::unique_ptr<TScriptClass>> classes;
    QHash<QString, TScriptClass*> classByName;
    std::vector<TNamedDecl> named;          // types and constants in registration order
    std::deque<TFuncDecl> funcs;
    std::deque<TVarDecl> vars;
    TScriptDialogs dialogs;
    std::unique_ptr<TProgram> program;
    QList<TScriptMessage> messages;
    bool compiled = false;
    TRuntimeError lastError;
    std::atomic<bool> cancel{false};
    std::atomic<bool> running{false};
    qint64 stepLimit = TScriptEngine::DefaultStepLimit;
    qint64 memoryLimit = qint64(1) << 30;
    TExec* exec = nullptr;

    TScriptClass* NewClass(const QString& name, const QString& parent, bool isInterface);
};

// ---- shared helpers ------------------------------------------------------------------------
QString ClassOfName(TScriptClass* cls);
// Converts a value to the representation of a type (variants, numbers, texts, sizes).
TValue ConvertTo(TExec* x, const TValue& v, const TType* t);
// Numbers: the extended value of an integer, real or currency value.
long double ExtendedOf(const TValue& v);
// A real value as a currency amount (times 10000), to the nearest, halves to even as the
// processor rounds; out of range is an error of the run.
qint64 CurrencyOf(TExec* x, long double v);
// A real value kept at the precision of a real type (Single 4, Double 8, Extended 10).
long double RoundToSize(TExec* x, long double v, int size);
TValue DefaultValue(const TType* t);
TValue CloneValue(const TValue& v);
qint64 NarrowInt(qint64 v, const TType* t);
QString VariantToString(const TValue& v);
void RegisterStandardImports(TScriptEngine& engine);
bool CompileProgram(TEngineData& eng, const QString& source);
// The run on this thread (null when none); set by the engine around a run.
TExec*& CurrentExec();
// An object that its owner freed: the running script no longer owns it, and using it is
// an error from now on.
void NoteFreed(void* object);
// The heap in use by the process (0 where it cannot be told).
qint64 HeapInUse();
// Charges the run on this thread for bytes a standard function made.
void ChargeBytes(qint64 bytes);
// Calls a host procedure with converted arguments; translates host exceptions.
void CallNative(TExec& x, const TNativeProc& fn, TCall& call);

}  // namespace qv::pascal
