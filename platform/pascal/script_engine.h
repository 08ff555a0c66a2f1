#pragma once
// The engine of the Pascal script dialect that templates, checks and macros are written
// in: registration of the host's names, compile with messages, run with a step budget.
//
// Scripts travel inside documents that others send, so the engine has no way out of its
// sandbox: no outside libraries (`external` is refused), no files, processes or network
// except through functions the host registers.

#include "platform/pascal/script_value.h"

#include <QList>
#include <QStringList>
#include <atomic>
#include <memory>

namespace qv::pascal {

struct TEngineData;
struct TClassData;

enum class TPropertyAccess { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

// A class of the host as scripts see it. Methods and constructors are declared by their
// Pascal text ("function GetName: string", "constructor Create(AOwner: TComponent)").
class TScriptClass {
public:
    const QString& Name() const { return FName; }
    TScriptClass* Parent() const { return FParent; }
    bool IsInterface() const { return FInterface; }
    bool InheritsFrom(const TScriptClass* other) const;

    TScriptClass& AddConstructor(const QString& declaration, TNativeProc fn);
    TScriptClass& AddMethod(const QString& declaration, TNativeProc fn);
    // typeText: the value type followed by the index types ("TObjectNode integer").
    TScriptClass& AddProperty(const QString& name, const QString& typeText,
                              TPropertyAccess access, TNativeProc read, TNativeProc write = {});
    TScriptClass& SetDefaultProperty(const QString& name);
    // How the engine frees an object of this class that a script created and still owns.
    TScriptClass& SetDestructor(std::function<void(void*)> fn);
    // Gives the most derived registered class of an object the host hands to a script.
    TScriptClass& SetResolver(std::function<TScriptClass*(void*)> fn);
    // Host classes whose objects stand in for the standard string lists and streams where
    // a member takes a TStrings or TStream (AddStrings, Assign, LoadFromStream, CopyFrom,
    // SaveToStream): the lines (code-page-936 bytes) of a list; the bytes and position of
    // a stream, and how to store them back after a member wrote into it.
    struct TStreamAccess {
        std::function<QByteArray(void*)> Bytes;
        std::function<qint64(void*)> Position;
        std::function<void(void*, const QByteArray&, qint64)> Store;
    };
    TScriptClass& SetStringsAccess(std::function<QList<QByteArray>(void*)> lines);
    TScriptClass& SetStreamAccess(TStreamAccess access);

    ~TScriptClass();

private:
    friend struct TEngineData;
    friend class TScriptEngine;
    TScriptClass(const QString& name, TScriptClass* parent, bool isInterface);
    QString FName;
    TScriptClass* FParent = nullptr;
    bool FInterface = false;
    std::unique_ptr<TClassData> FData;

public:
    TClassData& Data() const { return *FData; }
};

enum class TMessageKind { Error, Warning, Hint };

struct TScriptMessage {
    TMessageKind Kind = TMessageKind::Error;
    int Row = 0;
    int Col = 0;
    QString Text;
    // "[Error] (3:5): Unknown identifier 'X'"
    QString ToString() const;
};

struct TRuntimeError {
    int Row = 0;
    int Col = 0;
    int Proc = 0;       // routine number (0 = main block)
    int Position = 0;   // statement number within the routine
    QString Message;
    // "[Runtime error] (%d:%d), bytecode(%d:%d): %s"
    QString ToString() const;
};

// The answers of the message functions come from the host, so tests can give them.
// Without an answerer ShowMessage shows nothing, MessageDlg gives mrCancel and
// InputQuery/InputBox act as cancelled.
struct TScriptDialogs {
    std::function<void(const QString& text)> ShowMessage;
    // Returns a modal result (mrOk = 1 ... mrYesToAll = 10); type is the TMsgDlgType
    // ordinal, buttons the bit set of TMsgDlgBtn ordinals.
    std::function<int(const QString& text, int type, int buttons)> MessageDlg;
    // InputQuery/InputBox: false when the user cancels.
    std::function<bool(const QString& caption, const QString& prompt, QString& value)> InputQuery;
};

// A read-only listing of one registered class, for object browsers. Kinds are the type
// kinds of the language's run-time type information ("tkInteger", "tkLString", "tkClass",
// ...; "tkUnknown" for a procedure's missing result or a name no registration knows).
struct TClassListing {
    struct TProperty {
        QString Name, Type;
        TPropertyAccess Access = TPropertyAccess::ReadWrite;
        QString Kind;
    };
    struct TMethod {
        QString Name, Declaration;
        QString ResultKind;
        int ArgCount = 0;
    };
    QString Name, Parent;
    QList<TProperty> Properties;
    QList<TMethod> Methods;
};

class TScriptEngine {
public:
    static constexpr const char* SuccessText = "Succesfully compiled";
    static constexpr qint64 DefaultStepLimit = 100'000'000;

    TScriptEngine();
    ~TScriptEngine();
    TScriptEngine(const TScriptEngine&) = delete;
    TScriptEngine& operator=(const TScriptEngine&) = delete;

    // ---- registration (kept until the engine is freed) ---------------------------------
    // declaration: the right side of a Pascal type declaration: "(a, b, c)", "set of TX",
    // "record fA: string; fB: Integer; end", "array of string", "array[0..25] of string",
    // or another type's name for an alias.
    void AddType(const QString& name, const QString& declaration);
    TScriptClass* AddClass(const QString& name, const QString& parentName);
    TScriptClass* AddInterface(const QString& name, const QString& parentName,
                               const QString& guid);
    TScriptClass* FindClass(const QString& name) const;
    void AddConstant(const QString& name, const QString& typeName, const TValue& value);
    void AddFunction(const QString& declaration, TNativeProc fn);
    // A global variable of the host: bind runs at the start of every run and gives its
    // value; writeBack (optional) receives the script's final value after the run.
    void AddVariable(const QString& name, const QString& typeName, std::function<TValue()> bind,
                     std::function<void(const TValue&)> writeBack = {});
    void SetDialogs(const TScriptDialogs& dialogs);
    const TScriptDialogs& Dialogs() const;

    // ---- compile and run ----------------------------------------------------------------
    bool Compile(const QString& script);
    bool Compiled() const;
    const QList<TScriptMessage>& Messages() const;
    // Every message in the engine's wording, then "Succesfully compiled" after a success.
    QStringList MessageLines() const;

    // Runs the compiled script. False on a run-time error, when nothing is compiled, or
    // when the engine is running already (a running engine is never entered twice).
    bool Execute();
    bool Running() const;
    const TRuntimeError& LastError() const;
    // Thread-safe: the running script ends at its next statement with a run-time error.
    void Cancel();
    void SetStepLimit(qint64 steps);
    // The most the heap may grow during a run (1 GiB by default); past it the run ends with
    // "Out of memory". Large copies and concatenations also cost steps by their size.
    void SetMemoryLimit(qint64 bytes);

    // For host code: the object now belongs to the host (handed to an owner), so the
    // engine neither frees it at the end of the run nor lets the script free it.
    void Disown(void* object);
    // For host functions that make a new object (a copy, a fetched entry): the running
    // script owns it from now on, as if it had constructed it (value.cls says how to free it).
    void GiveToScript(const TValue& value);
    // Whether the running script created the object and still owns it.
    bool OwnsObject(void* object) const;
    // For the host's destructors: the object at this address is gone. The run on this
    // thread (when there is one) refuses every reference made before, even after the
    // address is reused; without a run it costs a thread-local test.
    static void NoteDestroyed(void* object);
    // False for a reference to an object freed since the value was made (a string list's
    // objects, say, that host code takes out of a script's list).
    bool IsLive(const TValue& value) const;
    // Every class and interface registered, in registration order.
    QList<TScriptClass*> Classes() const;

    TEngineData& Data() const { return *FData; }
    // Every registered class in registration order.
    QList<TClassListing> ClassListing() const;

private:
    std::unique_ptr<TEngineData> FData;
};

}  // namespace qv::pascal
