// The public face of the engine: registration, compile, run.

#include "platform/pascal/script_engine.h"

#include "platform/pascal/script_internal.h"
#include "platform/rtl/rtl.h"

#include <QRegularExpression>

namespace qv::pascal {

// Registering a name again replaces it, so a host may run its registrations before every
// compile without piling them up.
namespace {

QString DeclName(const QString& declaration)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:function|procedure|constructor)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(declaration).captured(1);
}

template <class C, class Get>
auto* FindByName(C& list, const QString& name, Get get)
{
    for (auto& item : list)
        if (!name.isEmpty() && qv::rtl::SameText(get(item), name)) return &item;
    return static_cast<typename C::value_type*>(nullptr);
}

}  // namespace

// ---- classes ----------------------------------------------------------------------------------
TScriptClass::TScriptClass(const QString& name, TScriptClass* parent, bool isInterface)
    : FName(name), FParent(parent), FInterface(isInterface), FData(std::make_unique<TClassData>())
{
}

TScriptClass::~TScriptClass() = default;

bool TScriptClass::InheritsFrom(const TScriptClass* other) const
{
    for (const TScriptClass* c = this; c; c = c->FParent)
        if (c == other) return true;
    return false;
}

static void AddMember(TClassData& d, const QString& declaration, TNativeProc fn, bool ctor)
{
    TMethodDecl m{declaration, std::move(fn), ctor, DeclName(declaration)};
    if (auto* old = FindByName(d.methods, m.name, [](const TMethodDecl& x) { return x.name; })) *old = std::move(m);
    else d.methods.push_back(std::move(m));
}

TScriptClass& TScriptClass::AddConstructor(const QString& declaration, TNativeProc fn)
{
    AddMember(*FData, declaration, std::move(fn), true);
    return *this;
}

TScriptClass& TScriptClass::AddMethod(const QString& declaration, TNativeProc fn)
{
    AddMember(*FData, declaration, std::move(fn), false);
    return *this;
}

TScriptClass& TScriptClass::AddProperty(const QString& name, const QString& typeText,
                                        TPropertyAccess access, TNativeProc read, TNativeProc write)
{
    TPropDecl p{name, typeText, access, std::move(read), std::move(write)};
    if (auto* old = FindByName(FData->props, name, [](const TPropDecl& x) { return x.name; })) *old = std::move(p);
    else FData->props.push_back(std::move(p));
    return *this;
}

TScriptClass& TScriptClass::SetDefaultProperty(const QString& name)
{
    FData->defaultProp = name;
    return *this;
}

TScriptClass& TScriptClass::SetDestructor(std::function<void(void*)> fn)
{
    FData->destroy = std::move(fn);
    return *this;
}

TScriptClass& TScriptClass::SetResolver(std::function<TScriptClass*(void*)> fn)
{
    FData->resolve = std::move(fn);
    return *this;
}

TScriptClass& TScriptClass::SetStringsAccess(std::function<QList<QByteArray>(void*)> lines)
{
    FData->stringsLines = std::move(lines);
    return *this;
}

TScriptClass& TScriptClass::SetStreamAccess(TStreamAccess access)
{
    FData->streamAccess = std::move(access);
    return *this;
}

// ---- messages -----------------------------------------------------------------------------------
QString TScriptMessage::ToString() const
{
    const char* kind = Kind == TMessageKind::Error ? "Error" : Kind == TMessageKind::Warning ? "Warning" : "Hint";
    return QStringLiteral("[%1] (%2:%3): %4").arg(QLatin1String(kind)).arg(Row).arg(Col).arg(Text);
}

QString TRuntimeError::ToString() const
{
    return QStringLiteral("[Runtime error] (%1:%2), bytecode(%3:%4): %5")
        .arg(Row).arg(Col).arg(Proc).arg(Position).arg(Message);
}

// ---- engine ---------------------------------------------------------------------------------------
TScriptClass* TEngineData::NewClass(const QString& name, const QString& parent, bool isInterface)
{
    TScriptClass* p = parent.isEmpty() ? nullptr : classByName.value(parent.toUpper());
    if (TScriptClass* old = classByName.value(name.toUpper())) return old;
    classes.push_back(std::unique_ptr<TScriptClass>(new TScriptClass(name, p, isInterface)));
    TScriptClass* c = classes.back().get();
    classByName.insert(name.toUpper(), c);
    return c;
}

TScriptEngine::TScriptEngine() : FData(std::make_unique<TEngineData>())
{
    FData->self = this;
    RegisterStandardImports(*this);
}

TScriptEngine::~TScriptEngine() = default;

static void AddNamed(std::vector<TNamedDecl>& named, TNamedDecl d)
{
    if (auto* old = FindByName(named, d.name, [](const TNamedDecl& x) { return x.name; })) *old = std::move(d);
    else named.push_back(std::move(d));
}

void TScriptEngine::AddType(const QString& name, const QString& declaration)
{
    AddNamed(FData->named, {0, name, declaration, TValue()});
}

TScriptClass* TScriptEngine::AddClass(const QString& name, const QString& parentName)
{
    return FData->NewClass(name, parentName, false);
}

TScriptClass* TScriptEngine::AddInterface(const QString& name, const QString& parentName,
                                          const QString& guid)
{
    TScriptClass* c = FData->NewClass(name, parentName, true);
    c->Data().guid = guid;
    return c;
}

TScriptClass* TScriptEngine::FindClass(const QString& name) const
{
    return FData->classByName.value(name.toUpper());
}

void TScriptEngine::AddConstant(const QString& name, const QString& typeName, const TValue& value)
{
    AddNamed(FData->named, {1, name, typeName, value});
}

void TScriptEngine::AddFunction(const QString& declaration, TNativeProc fn)
{
    TFuncDecl f{declaration, std::move(fn), DeclName(declaration)};
    if (auto* old = FindByName(FData->funcs, f.name, [](const TFuncDecl& x) { return x.name; })) *old = std::move(f);
    else FData->funcs.push_back(std::move(f));
}

void TScriptEngine::AddVariable(const QString& name, const QString& typeName,
                                std::function<TValue()> bind,
                                std::function<void(const TValue&)> writeBack)
{
    TVarDecl v{name, typeName, std::move(bind), std::move(writeBack)};
    if (auto* old = FindByName(FData->vars, name, [](const TVarDecl& x) { return x.name; })) *old = std::move(v);
    else FData->vars.push_back(std::move(v));
}

void TScriptEngine::SetDialogs(const TScriptDialogs& dialogs) { FData->dialogs = dialogs; }
const TScriptDialogs& TScriptEngine::Dialogs() const { return FData->dialogs; }

bool TScriptEngine::Compile(const QString& script)
{
    if (FData->running) {
        FData->messages = {{TMessageKind::Error, 0, 0, QStringLiteral("The script engine is running")}};
        return false;
    }
    return CompileProgram(*FData, script);
}

bool TScriptEngine::Compiled() const { return FData->compiled; }
const QList<TScriptMessage>& TScriptEngine::Messages() const { return FData->messages; }

QStringList TScriptEngine::MessageLines() const
{
    QStringList out;
    for (const TScriptMessage& m : FData->messages) out << m.ToString();
    if (FData->compiled) out << QLatin1String(SuccessText);
    return out;
}

bool TScriptEngine::Running() const { return FData->running; }
const TRuntimeError& TScriptEngine::LastError() const { return FData->lastError; }
void TScriptEngine::Cancel() { FData->cancel = true; }
void TScriptEngine::SetStepLimit(qint64 steps) { FData->stepLimit = steps > 0 ? steps : DefaultStepLimit; }
void TScriptEngine::SetMemoryLimit(qint64 bytes) { FData->memoryLimit = bytes > 0 ? bytes : qint64(1) << 30; }

void TScriptEngine::Disown(void* object)
{
    TExec* x = FData->exec;
    if (!x || !object) return;
    for (auto it = x->owned.rbegin(); it != x->owned.rend(); ++it)
        if (it->first == object) {
            x->owned.erase(std::next(it).base());
            return;
        }
}

void TScriptEngine::NoteDestroyed(void* object)
{
    if (TExec* x = CurrentExec(); x && object) x->NoteDestroyed(object);
}

bool TScriptEngine::IsLive(const TValue& value) const
{
    return !FData->exec || FData->exec->IsLive(value);
}

QList<TScriptClass*> TScriptEngine::Classes() const
{
    QList<TScriptClass*> out;
    for (const auto& c : FData->classes) out << c.get();
    return out;
}

void TScriptEngine::GiveToScript(const TValue& value)
{
    if (FData->exec && value.p && value.cls) FData->exec->Adopt(value.p, value.cls);
}

bool TScriptEngine::OwnsObject(void* object) const
{
    return FData->exec && object && FData->exec->Owns(object);
}

bool TScriptEngine::Execute()
{
    TEngineData& d = *FData;
    if (d.running.exchange(true)) {
        // A script that reaches the engine again through a host function is refused; the
        // running script goes on.
        return false;
    }
    struct TRunning {
        TEngineData& d;
        TExec* outer = CurrentExec();
        ~TRunning()
        {
            CurrentExec() = outer;
            d.exec = nullptr;
            d.running = false;
        }
    } running{d};
    d.lastError = TRuntimeError();
    if (!d.compiled || !d.program) {
        d.lastError.Message = QStringLiteral("No script is compiled");
        return false;
    }
    d.cancel = false;
    TProgram& prog = *d.program;
    TExec x;
    x.eng = &d;
    x.prog = &prog;
    x.limit = d.stepLimit;
    x.cancel = &d.cancel;
    x.heapAtStart = HeapInUse();
    x.heapLimit = d.memoryLimit;
    x.globals.reserve(prog.globalInit.size());
    for (const TValue& v : prog.globalInit) x.globals.push_back(CloneValue(v));
    d.exec = &x;
    CurrentExec() = &x;
    bool ok = true;
    auto fail = [&](int row, int col, int proc, int pos, const QString& message) {
        d.lastError = {row, col, proc, pos, message};
        ok = false;
    };
    try {
        for (const auto& hv : prog.hostVars)
            if (hv.decl->bind) {
                TValue v = ConvertTo(&x, hv.decl->bind(), hv.type);
                if ((v.k == TValueKind::Object || v.k == TValueKind::Interface) && v.p && !v.cls) v.cls = hv.type->cls;
                // A host object declared by its family's root is of its most derived class, as
                // objects members hand out are, so casts and "is" see what it is.
                if (v.k == TValueKind::Object && v.p)
                    for (TScriptClass* c = v.cls; c; c = c->Parent())
                        if (c->Data().resolve) {
                            if (TScriptClass* r = c->Data().resolve(v.p)) v.cls = r;
                            break;
                        }
                x.Stamp(v);
                x.globals[size_t(hv.slot)] = v;
            }
        prog.main->Exec(x);
    } catch (const EPascalException& e) {
        fail(e.row, e.col, e.proc, e.pos, e.message);
    } catch (const EPascalAbort& e) {
        fail(e.row, e.col, e.proc, e.pos, e.message);
    } catch (const std::bad_alloc&) {
        fail(x.cur ? x.cur->row : 0, x.cur ? x.cur->col : 0, x.cur ? x.cur->proc : 0, x.cur ? x.cur->pos : 0,
             QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        fail(x.cur ? x.cur->row : 0, x.cur ? x.cur->col : 0, x.cur ? x.cur->proc : 0, x.cur ? x.cur->pos : 0,
             QString::fromUtf8(e.what()));
    }
    // What the script changed stays changed; host variables bound by reference get theirs.
    for (const auto& hv : prog.hostVars)
        if (hv.decl->writeBack) {
            try {
                hv.decl->writeBack(x.globals[size_t(hv.slot)]);
            } catch (...) {
            }
        }
    x.FreeAll();
    return ok;
}

namespace {

// The type kind of a type as a registration names it: built-in names, registered classes
// and interfaces, and the declarations of registered types (aliases followed a few steps).
QString typeKind(const TEngineData& d, const QString& typeText, int depth = 0)
{
    const QString name = typeText.trimmed().section(QLatin1Char(' '), 0, 0).trimmed();
    const QString low = name.toLower();
    if (low.isEmpty()) return QStringLiteral("tkUnknown");
    static const std::pair<const char*, const char*> builtins[] = {
        {"integer", "tkInteger"}, {"longint", "tkInteger"}, {"cardinal", "tkInteger"},
        {"longword", "tkInteger"}, {"byte", "tkInteger"}, {"word", "tkInteger"},
        {"shortint", "tkInteger"}, {"smallint", "tkInteger"}, {"int64", "tkInt64"},
        {"boolean", "tkEnumeration"}, {"char", "tkChar"}, {"ansichar", "tkChar"},
        {"widechar", "tkWChar"}, {"string", "tkLString"}, {"ansistring", "tkLString"},
        {"widestring", "tkWString"}, {"unicodestring", "tkWString"}, {"double", "tkFloat"},
        {"real", "tkFloat"}, {"single", "tkFloat"}, {"extended", "tkFloat"}, {"currency", "tkFloat"},
        {"tdatetime", "tkFloat"}, {"variant", "tkVariant"}, {"pointer", "tkPointer"}};
    for (const auto& [n, kind] : builtins)
        if (low == QLatin1String(n)) return QString::fromLatin1(kind);
    if (low.startsWith(QLatin1String("array"))) return low.contains(QLatin1Char('[')) ? QStringLiteral("tkArray")
                                                                                     : QStringLiteral("tkDynArray");
    if (const TScriptClass* c = d.classByName.value(name.toUpper()))
        return c->IsInterface() ? QStringLiteral("tkInterface") : QStringLiteral("tkClass");
    for (auto it = d.named.rbegin(); it != d.named.rend(); ++it) {
        if (it->kind != 0 || it->name.compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString decl = it->text.trimmed().toLower();
        if (decl.startsWith(QLatin1Char('('))) return QStringLiteral("tkEnumeration");
        if (decl.startsWith(QLatin1String("set "))) return QStringLiteral("tkSet");
        if (decl.startsWith(QLatin1String("record"))) return QStringLiteral("tkRecord");
        if (decl.startsWith(QLatin1String("procedure")) || decl.startsWith(QLatin1String("function")))
            return QStringLiteral("tkMethod");
        if (decl.startsWith(QLatin1String("array"))) return typeKind(d, decl, depth + 1);
        return depth < 8 ? typeKind(d, it->text, depth + 1) : QStringLiteral("tkUnknown");
    }
    return QStringLiteral("tkUnknown");
}

// The result kind and argument count of a method's declaration
// ("function Locate(KeyFields: string; KeyValues: Variant; Options: TLocateOptions): Boolean").
void methodShape(const TEngineData& d, const QString& declaration, QString& resultKind, int& argCount)
{
    const QString text = declaration.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = open >= 0 ? text.lastIndexOf(QLatin1Char(')')) : -1;
    argCount = 0;
    if (open >= 0 && close > open)
        for (const QString& group : text.mid(open + 1, close - open - 1).split(QLatin1Char(';'))) {
            const QString names = group.section(QLatin1Char(':'), 0, 0).trimmed();
            if (!names.isEmpty()) argCount += int(names.split(QLatin1Char(',')).size());
        }
    const QString tail = close > open ? text.mid(close + 1) : text.mid(text.indexOf(QLatin1Char(' ')) + 1);
    const qsizetype colon = tail.indexOf(QLatin1Char(':'));
    const QString lowText = text.toLower();
    if (lowText.startsWith(QLatin1String("constructor"))) resultKind = QStringLiteral("tkClass");
    else if (colon >= 0) resultKind = typeKind(d, tail.mid(colon + 1).remove(QLatin1Char(';')));
    else resultKind = QStringLiteral("tkUnknown");
}

}  // namespace

QList<TClassListing> TScriptEngine::ClassListing() const
{
    QList<TClassListing> out;
    for (const auto& cls : FData->classes) {
        TClassListing l;
        l.Name = cls->Name();
        l.Parent = cls->Parent() ? cls->Parent()->Name() : QString();
        for (const TPropDecl& p : cls->Data().props)
            l.Properties.append({p.name, p.typeText, p.access, typeKind(*FData, p.typeText)});
        for (const TMethodDecl& m : cls->Data().methods) {
            TClassListing::TMethod method{m.name, m.text, QString(), 0};
            methodShape(*FData, m.text, method.ResultKind, method.ArgCount);
            l.Methods.append(method);
        }
        out.append(l);
    }
    return out;
}

}  // namespace qv::pascal
