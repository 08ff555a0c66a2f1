// Lexer, parser and semantic pass in one: the parser checks every name and type as it goes
// and builds the typed tree with cells, member tables and routines already resolved.

#include "platform/pascal/script_nodes.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

namespace qv::pascal {

namespace {

// ---- lexer ------------------------------------------------------------------------------------
enum class TT : quint8 { Eof, Ident, Int, Float, Str, Sym };

// Which value field is filled depends on t: iv for Int, fv for Float, sw and sa for Str. Keywords
// have no kind of their own; they arrive as Ident and are told apart by their upper-case s.
struct TToken {
    TT t = TT::Eof;
    QString s;      // identifiers upper-case, symbols as written
    QString raw;    // identifiers as written
    qint64 iv = 0;
    long double fv = 0;   // real literals are extended values
    QString sw;     // string literal, text form
    QByteArray sa;  // string literal, ANSI form
    int row = 0, col = 0;
};

// Thrown at the first error, which ends the compilation: there is no recovery. ParseIn catches it
// to add the host text, CompileProgram to turn it into a message. Row and column 0 mean that the
// error has no place in the script.
struct ECompile {
    int row, col;
    QString message;
};

constexpr int kMaxNesting = 200;   // nested expressions and statements

// Splits the whole text before any parsing starts. Each round skips blanks and comments, then
// reads one token. The last token is an Eof, so the result is not empty even for an empty text,
// and Tok() has something to return.
std::vector<TToken> Lex(const QString& src)
{
    std::vector<TToken> out;
    const qsizetype n = src.size();
    qsizetype i = 0;
    int row = 1;
    qsizetype lineStart = 0;
    // Reading past the end gives a null character, which matches none of the tests below, so the
    // look-ahead needs no bounds checks of its own.
    auto at = [&](qsizetype k) { return k < n ? src.at(k) : QChar(); };
    // Must run for each line break passed, also those inside comments, or later messages point at
    // the wrong row. Columns count from 1: with a break at index 9, lineStart is 10 and a token at
    // index 12 stands in column 3.
    auto newline = [&](qsizetype k) { ++row; lineStart = k + 1; };
    while (true) {
        // blanks and comments
        while (i < n) {
            QChar c = src.at(i);
            if (c == QLatin1Char('\n')) { newline(i); ++i; continue; }
            if (c.isSpace()) { ++i; continue; }
            if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
                while (i < n && src.at(i) != QLatin1Char('\n')) ++i;
                // The line break itself is left in place, so that the next round counts the row.
                continue;
            }
            if (c == QLatin1Char('{')) {
                // The start is remembered because an unterminated comment is reported where it
                // opens, not at the end of the text where it is noticed. Comments of this form do
                // not nest: the first closing brace ends it.
                int r = row, cl = int(i - lineStart + 1);
                ++i;
                while (i < n && src.at(i) != QLatin1Char('}')) { if (src.at(i) == QLatin1Char('\n')) newline(i); ++i; }
                if (i >= n) throw ECompile{r, cl, QStringLiteral("Unterminated comment")};
                ++i;
                continue;
            }
            if (c == QLatin1Char('(') && at(i + 1) == QLatin1Char('*')) {
                int r = row, cl = int(i - lineStart + 1);
                // Both characters are skipped at once, so the star of the opening cannot serve as
                // the star of the closing: "(*)" is still an open comment.
                i += 2;
                while (i < n && !(src.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char(')'))) {
                    if (src.at(i) == QLatin1Char('\n')) newline(i);
                    ++i;
                }
                if (i >= n) throw ECompile{r, cl, QStringLiteral("Unterminated comment")};
                i += 2;
                continue;
            }
            break;
        }
        TToken t;
        // Taken after the blanks, so the position is that of the token's first character.
        t.row = row;
        t.col = int(i - lineStart + 1);
        if (i >= n) { out.push_back(t); return out; }
        QChar c = src.at(i);
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype s = i;
            while (i < n && (src.at(i).isLetterOrNumber() || src.at(i) == QLatin1Char('_'))) ++i;
            t.t = TT::Ident;
            t.raw = src.mid(s, i - s);
            // The language ignores case: all look-ups and keyword tests use this upper-case form,
            // while raw keeps the script's spelling for names and messages.
            t.s = t.raw.toUpper();
        } else if (c.isDigit() || (c == QLatin1Char('$') && at(i + 1).isLetterOrNumber())) {
            qsizetype s = i;
            if (c == QLatin1Char('$')) {
                ++i;
                while (i < n && (src.at(i).isDigit() || QStringLiteral("abcdefABCDEF").contains(src.at(i)))) ++i;
                bool ok = false;
                // Read as unsigned and then reinterpreted, so all 64 bits can be written: $FF is
                // 255 and $FFFFFFFFFFFFFFFF becomes -1. A "$" followed by a letter that is no hex
                // digit leaves an empty text here, which fails as an invalid number.
                t.iv = qint64(src.mid(s + 1, i - s - 1).toULongLong(&ok, 16));
                if (!ok) throw ECompile{t.row, t.col, QStringLiteral("Invalid number")};
                t.t = TT::Int;
            } else {
                while (i < n && src.at(i).isDigit()) ++i;
                bool isFloat = false;
                // The point belongs to the number only when a digit follows. In "1..5" the second
                // character after the 1 is another point, so the tokens are 1, ".." and 5, as
                // ranges need.
                if (at(i) == QLatin1Char('.') && at(i + 1).isDigit()) {
                    isFloat = true;
                    ++i;
                    while (i < n && src.at(i).isDigit()) ++i;
                }
                // An "e" starts an exponent only if a digit follows it, directly or after a sign;
                // otherwise it is left for the next token, so "2end" gives 2 and END.
                if ((at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) &&
                    (at(i + 1).isDigit() || ((at(i + 1) == QLatin1Char('+') || at(i + 1) == QLatin1Char('-')) && at(i + 2).isDigit()))) {
                    isFloat = true;
                    // Skips the "e" and the sign or first digit after it, both already checked by
                    // the condition.
                    i += 2;
                    while (i < n && src.at(i).isDigit()) ++i;
                }
                QString text = src.mid(s, i - s);
                if (isFloat) {
                    t.t = TT::Float;
                    if (!qv::rtl::TryStrToFloatExt(text, t.fv)) throw ECompile{t.row, t.col, QStringLiteral("Invalid number")};
                } else {
                    t.t = TT::Int;
                    if (!qv::rtl::TryStrToInt64(text, t.iv)) {
                        // Too large for Int64: a float constant, as the language has it.
                        t.t = TT::Float;
                        if (!qv::rtl::TryStrToFloatExt(text, t.fv)) throw ECompile{t.row, t.col, QStringLiteral("Invalid number")};
                    }
                }
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            t.t = TT::Str;
            // Quoted parts and character codes that touch form one literal: 'a'#13#10'b' is a
            // single token of four characters. Both forms, sw and sa, grow side by side.
            while (i < n && (src.at(i) == QLatin1Char('\'') || src.at(i) == QLatin1Char('#'))) {
                if (src.at(i) == QLatin1Char('\'')) {
                    ++i;
                    QString part;
                    for (;;) {
                        // A quoted part must close on its own line, so a forgotten quote is
                        // reported at the literal that lacks it and does not swallow the lines
                        // below.
                        if (i >= n || src.at(i) == QLatin1Char('\n'))
                            throw ECompile{t.row, t.col, QStringLiteral("Unterminated string")};
                        if (src.at(i) == QLatin1Char('\'')) {
                            // A doubled quote stands for one quote character: 'it''s' gives it's.
                            if (at(i + 1) == QLatin1Char('\'')) { part += QLatin1Char('\''); i += 2; continue; }
                            ++i;
                            break;
                        }
                        part += src.at(i++);
                    }
                    t.sw += part;
                    t.sa += qv::text::toCp936(part);
                } else {
                    ++i;
                    qsizetype s = i;
                    // The code may be decimal or hexadecimal: #65 and #$41 both give the letter A.
                    // For the hexadecimal form s moves past the "$" too, so that the conversion
                    // sees digits only.
                    bool hex = at(i) == QLatin1Char('$');
                    if (hex) ++i, ++s;
                    while (i < n && (hex ? (src.at(i).isDigit() || QStringLiteral("abcdefABCDEF").contains(src.at(i))) : src.at(i).isDigit())) ++i;
                    bool ok = false;
                    uint code = src.mid(s, i - s).toUInt(&ok, hex ? 16 : 10);
                    // The upper limit is one UTF-16 code unit. A "#" with no digits after it fails
                    // here too, because the empty text does not convert.
                    if (!ok || code > 0xFFFF) throw ECompile{t.row, t.col, QStringLiteral("Invalid character code")};
                    // In ANSI text a code is one byte; in wide text one code unit.
                    t.sw += QChar(char16_t(code));
                    if (code < 256) t.sa += char(code);
                    else t.sa += qv::text::toCp936(QString(QChar(char16_t(code))));
                }
            }
        } else {
            // The two-character symbols are tried first, so ":=" is not read as ":" followed by
            // "=".
            static const char* two[] = {":=", "<=", ">=", "<>", ".."};
            t.t = TT::Sym;
            for (const char* s2 : two)
                if (c == QLatin1Char(s2[0]) && at(i + 1) == QLatin1Char(s2[1])) t.s = QString::fromLatin1(s2, 2);
            if (t.s.isEmpty()) {
                // "@" and "^" are let through although the parser has no use for them: it can then
                // say that pointers are not supported.
                if (!QStringLiteral("()[],;:.=<>+-*/^@").contains(c))
                    throw ECompile{t.row, t.col, QStringLiteral("Invalid character '%1'").arg(c)};
                t.s = c;
            }
            i += t.s.size();
        }
        out.push_back(std::move(t));
    }
}

// The reserved words, which Ident() refuses as names. The const, type and var sections rely on
// this to find their end. Words such as BREAK, EXIT or OTHERWISE are not in the set; the parser
// tests them by text and a script may declare them as names.
const QSet<QString>& Keywords()
{
    static const QSet<QString> k = {
        "AND", "ARRAY", "AS", "BEGIN", "CASE", "CONST", "CONSTRUCTOR", "DIV", "DO", "DOWNTO", "ELSE",
        "END", "EXCEPT", "EXTERNAL", "FINALLY", "FOR", "FORWARD", "FUNCTION", "IF", "IN", "IS", "MOD", "NIL",
        "NOT", "OF", "OR", "OUT", "PROCEDURE", "PROGRAM", "RAISE", "RECORD", "REPEAT", "SET", "SHL", "SHR",
        "THEN", "TO", "TRY", "TYPE", "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR", "ON"};
    return k;
}

// ---- symbols ----------------------------------------------------------------------------------
enum class SK : quint8 { Var, Const, Type, Routine, Host, Intrinsic };

// One structure for all kinds of names; k tells which group of fields counts. Symbols live in
// symStore and are reached by pointer from the scopes.
struct TSym {
    SK k = SK::Var;
    QString name;
    TType* type = nullptr;
    // variables
    bool global = false;
    bool byRef = false;
    // Nesting level of the routine that owns the variable, 0 for the main block. VarRef subtracts
    // it from the current level.
    int level = 0;
    // Index into the program's globalInit for a global, into the owning routine's init otherwise.
    int slot = 0;
    // Set by VarRef for any mention in the script, so a variable that is only assigned counts as
    // used.
    bool used = false;
    bool hint = false;     // report when never used
    int row = 0, col = 0;
    // constants
    TConstExpr* cval = nullptr;
    TRoutine* routine = nullptr;
    THostFunc* host = nullptr;
    TIntr intr = TIntr::Length;
};

// Names of one block, keyed in upper case. A name is looked for here first and then along up, so
// an inner declaration hides an outer one.
struct TScope {
    QHash<QString, TSym*> syms;
    TScope* up = nullptr;
};

// One open "with" target: its type, for finding members, and the expression that reaches the
// hidden variable holding it, which becomes the base of each member found.
struct TWith {
    TType* type;
    TExpr* slot;
};

class TCompiler {
public:
    TCompiler(TEngineData& e, TProgram& p) : eng(e), prog(p)
    {
        // Folding runs expressions through the same Eval as a running script, so it needs an
        // execution context. The flag is static because the context keeps its address, and nothing
        // sets it: constant folding is not cancelled from outside.
        static const std::atomic<bool> never{false};
        fold.cancel = &never;
        fold.limit = 1'000'000;
        fold.eng = &eng;
        fold.prog = &prog;
    }

    void Run(const QString& source);
    QList<TScriptMessage> hints;
    // Where each forward declaration stands, for the message when its body never comes.
    QHash<const TRoutine*, std::pair<int, int>> forwardAt;

private:
    TEngineData& eng;
    TProgram& prog;
    std::vector<TToken> toks;
    size_t pos = 0;
    // A deque, because scopes and expressions keep pointers to the elements and adding at its end
    // does not move them. The same holds for scopeStore.
    std::deque<TSym> symStore;
    std::deque<TScope> scopeStore;
    TScope* scope = nullptr;
    TRoutine* routine = nullptr;   // null while in the main block
    // 0 in the main block, raised by one for each routine whose body is being parsed. Variable
    // depths and call hops are computed from it.
    int level = 0;
    // Loops around the current statement within the current routine; Break and Continue are
    // refused at 0.
    int loopDepth = 0;
    // One counter shared by types, statements and expressions, since they recurse into each other.
    // It keeps deeply nested source from exhausting the program's own stack.
    int nesting = 0;
    // Above 0 while an except part is being parsed, which is where a "raise" without an object is
    // allowed.
    int exceptDepth = 0;
    int mainStmts = 0;
    // Innermost target last; IdentExpr searches from the back.
    std::vector<TWith> withs;
    TExec fold;
    QHash<QString, TType*> builtin;

    // types
    TType* tInteger = nullptr; TType* tInt64 = nullptr; TType* tCardinal = nullptr; TType* tByte = nullptr;
    TType* tWord = nullptr; TType* tBoolean = nullptr; TType* tChar = nullptr; TType* tWChar = nullptr;
    TType* tString = nullptr; TType* tWide = nullptr; TType* tDouble = nullptr; TType* tSingle = nullptr;
    TType* tExtended = nullptr; TType* tCurrency = nullptr; TType* tVariant = nullptr; TType* tPointer = nullptr; TType* tNil = nullptr;
    TType* tVoid = nullptr; TType* tEmptySet = nullptr; TType* tConstArray = nullptr;

    // ---- tokens ----
    const TToken& Tok() const { return toks[pos]; }
    // Stops at the last token, the Eof, so looking ahead near the end of the text stays within the
    // vector.
    const TToken& Peek(size_t k = 1) const { return toks[std::min(pos + k, toks.size() - 1)]; }
    // Compares with the upper-case form, so the argument must be given in upper case.
    bool IsKw(const char* kw) const { return Tok().t == TT::Ident && Tok().s == QLatin1String(kw); }
    bool IsSym(const char* s) const { return Tok().t == TT::Sym && Tok().s == QLatin1String(s); }
    bool AcceptKw(const char* kw) { if (IsKw(kw)) { ++pos; return true; } return false; }
    bool AcceptSym(const char* s) { if (IsSym(s)) { ++pos; return true; } return false; }
    // Reports at the current token, which is the one after anything already accepted. Code that
    // wants the place of an earlier token keeps a copy of it or uses FailAt with a node.
    [[noreturn]] void Fail(const QString& m) const { throw ECompile{Tok().row, Tok().col, m}; }
    [[noreturn]] void FailAt(const TNode* n, const QString& m) const { throw ECompile{n->row, n->col, m}; }
    void NeedKw(const char* kw) { if (!AcceptKw(kw)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(kw))); }
    void NeedSym(const char* s) { if (!AcceptSym(s)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(s))); }
    QString Ident()
    {
        // Keywords arrive from the lexer as identifiers, so the kind alone does not settle that
        // this is a name.
        if (Tok().t != TT::Ident || Keywords().contains(Tok().s)) Fail(QStringLiteral("Identifier expected"));
        return toks[pos++].raw;
    }
    template <class T> T* At(T* n, const TToken& t) { n->row = t.row; n->col = t.col; return n; }

    // ---- symbols ----
    TScope* PushScope()
    {
        scopeStore.emplace_back();
        scopeStore.back().up = scope;
        scope = &scopeStore.back();
        return scope;
    }
    void PopScope()
    {
        // Runs when a block ends and its variables can no longer be mentioned. Only variables from
        // a var section carry the hint flag; parameters, results and host variables are not
        // reported. The hash yields them in no useful order, so CompileProgram sorts the hints.
        for (TSym* s : std::as_const(scope->syms))
            if (s->k == SK::Var && s->hint && !s->used)
                hints.push_back({TMessageKind::Hint, s->row, s->col, QStringLiteral("Variable '%1' never used").arg(s->name)});
        scope = scope->up;
    }
    TSym* Declare(const QString& name, SK k, int row = 0, int col = 0)
    {
        QString key = name.toUpper();
        // Only the innermost scope is checked: the same name in an outer scope is hidden, not an
        // error. Callers without a position of their own get that of the current token.
        if (scope->syms.contains(key)) throw ECompile{row ? row : Tok().row, col ? col : Tok().col, QStringLiteral("Duplicate identifier '%1'").arg(name)};
        symStore.emplace_back();
        TSym* s = &symStore.back();
        s->k = k;
        s->name = name;
        s->row = row;
        s->col = col;
        scope->syms.insert(key, s);
        return s;
    }
    // Expects the name in upper case, as the scopes are keyed; null when no enclosing scope has
    // it.
    TSym* Find(const QString& upper) const
    {
        for (TScope* s = scope; s; s = s->up) {
            auto it = s->syms.find(upper);
            if (it != s->syms.end()) return *it;
        }
        return nullptr;
    }
    // Types belong to the program, not to the compiler, because the tree refers to them after
    // compiling. Two types are the same when their pointers are equal, so each call makes a type
    // distinct from all others, even under the same name.
    TType* NewType(TK k, const QString& name)
    {
        prog.types.emplace_back();
        TType* t = &prog.types.back();
        t->k = k;
        t->name = name;
        if (k == TK::Float) t->size = 8;   // a double unless the type says otherwise
        return t;
    }
    TType* IntType(const QString& name, int size, bool sign)
    {
        TType* t = NewType(TK::Integer, name);
        t->size = size;
        t->isSigned = sign;
        return t;
    }
    // Values a variable of the type holds; bounded so that no script allocates without end.
    static qint64 Cells(const TType* t)
    {
        // Multiplies through nested arrays, and a record counts itself as well as its fields: ten
        // records of two integers come to 10 * (1 + 2) = 30. Strings and dynamic arrays count as
        // one, whatever they hold later.
        if (t->k == TK::SArray) return (t->hi - t->lo + 1) * Cells(t->elem);
        if (t->k == TK::Record) {
            qint64 n = 1;
            for (const TField& f : t->fields) n += Cells(f.type);
            return n;
        }
        return 1;
    }
    static constexpr qint64 kMaxCells = 1 << 20;
    qint64 globalCells = 0;

    // A slot for a variable of the current routine (or a global in the main block).
    TSym* NewVar(const QString& name, TType* t, int row, int col, bool declare = true)
    {
        // The limit applies to each routine and to the globals separately. Counting comes before
        // the default value is built, so an oversized variable is refused before anything is
        // allocated for it.
        qint64& total = routine ? routine->cellCount : globalCells;
        total += Cells(t);
        if (total > kMaxCells) throw ECompile{row, col, QStringLiteral("Variables too large")};
        TSym* s;
        // Without declare the variable gets a slot but no entry in the scope, so no script name
        // can reach it. The hidden variables of "with" are made this way.
        if (declare) s = Declare(name, SK::Var, row, col);
        else { symStore.emplace_back(); s = &symStore.back(); s->k = SK::Var; s->name = name; }
        s->type = t;
        s->level = level;
        if (!routine) {
            s->global = true;
            // The slot is the index its default value is about to take. VarSection depends on this
            // when it overwrites the default with an initial value.
            s->slot = int(prog.globalInit.size());
            prog.globalInit.push_back(DefaultValue(t));
        } else {
            // nslots and init grow together, so init[slot] is the starting value of that slot.
            // RoutineDecl resets both before the first parameter.
            s->slot = routine->nslots++;
            routine->init.push_back(DefaultValue(t));
        }
        return s;
    }
    TVarExpr* VarRef(TSym* s, const TToken& at)
    {
        auto* v = At(prog.Make<TVarExpr>(), at);
        v->type = s->type;
        v->global = s->global;
        // Copied when the reference is made: a symbol's byRef has to be set before the first
        // VarRef to it.
        v->byRef = s->byRef;
        v->slot = s->slot;
        // How many routine levels lie between the use and the owner: a variable of a level 1
        // routine mentioned in a level 3 routine has depth 2, one of the current routine 0.
        v->depth = level - s->level;
        s->used = true;
        return v;
    }

    // ---- imports ----
    void Builtins();
    void Import();
    void ParseIn(const QString& text, const std::function<void()>& body);
    TSignature ParseHeader(bool named);
    void ParseParams(TSignature& sig);
    TClassTables& Tables(TScriptClass* c) { return prog.tables[c]; }
    TMethodInfo* FindMethod(TScriptClass* c, const QString& upper);
    TPropInfo* FindProp(TScriptClass* c, const QString& upper);
    TPropInfo* FindDefaultProp(TScriptClass* c);

    // ---- declarations ----
    TType* ParseType(const QString& name = QString());
    TType* TypeByName(const QString& upper);
    void ConstSection();
    void TypeSection();
    void VarSection();
    void RoutineDecl();
    void Declarations(bool allowRoutines);

    // ---- statements ----
    TStmt* Statement();
    TBlockStmt* StatementList(const char* end1, const char* end2 = nullptr);
    TStmt* Stamp(TStmt* s, const TToken& at);

    // ---- expressions ----
    TExpr* Expression();
    TExpr* Simple();
    TExpr* Term();
    TExpr* Factor();
    TExpr* Primary();
    TExpr* Designator(TExpr* e);
    TExpr* Member(TExpr* base, TType* t, const TToken& nameTok, bool typeRef);
    TExpr* IdentExpr(const TToken& t);
    TExpr* CallRoutine(TSym* s, const TToken& at);
    TExpr* CallHost(const TSignature& sig, const TNativeProc* fn, TExpr* self, TScriptClass* ctor, const TToken& at);
    std::vector<TExpr*> Args(const TSignature& sig, const TToken& at);
    TExpr* Intrinsic(TIntr id, const TToken& at);
    TExpr* Cast(TType* t, const TToken& at);
    TExpr* Coerce(TExpr* e, TType* to, bool explicitCast = false);
    bool Compatible(TType* from, TType* to) const;
    TExpr* Binary(TOp op, TExpr* l, TExpr* r, const TToken& at);
    TExpr* Fold(TExpr* e);
    TExpr* Const(TValue v, TType* t, const TToken& at);
    TValue ConstValue(TExpr* e);
    // The value of a constant bound of an array or a subrange: only ordinals have one.
    qint64 OrdinalConst(TExpr* e);
    TExpr* NeedVariable(TExpr* e);
    // "[a, b]" of non-ordinal values is an array constructor, never a set.
    TExpr* AsSet(TExpr* e)
    {
        // Primary puts this name on the type when some item is not ordinal. The text is the only
        // mark, so it must be the same in both places.
        if (e->type->k == TK::Set && e->type->name == QLatin1String("array constructor"))
            FailAt(e, QStringLiteral("Set of ordinal values expected"));
        return Fold(e);
    }
};

// ---- imports ------------------------------------------------------------------------------------
void TCompiler::Builtins()
{
    // Names added with the same type pointer are true aliases: Longint and Integer are one type,
    // so they pass for each other even as var parameters.
    auto add = [&](const QString& name, TType* t) {
        TSym* s = Declare(name, SK::Type);
        s->type = t;
    };
    tInteger = IntType("Integer", 4, true);
    tInt64 = IntType("Int64", 8, true);
    tCardinal = IntType("Cardinal", 4, false);
    tByte = IntType("Byte", 1, false);
    tWord = IntType("Word", 2, false);
    add("Integer", tInteger);
    add("Longint", tInteger);
    add("Int64", tInt64);
    add("Cardinal", tCardinal);
    add("LongWord", tCardinal);
    add("Byte", tByte);
    add("Word", tWord);
    add("ShortInt", IntType("ShortInt", 1, true));
    add("SmallInt", IntType("SmallInt", 2, true));
    add("Boolean", tBoolean = NewType(TK::Boolean, "Boolean"));
    add("Char", tChar = NewType(TK::Char, "Char"));
    add("AnsiChar", tChar);
    add("WideChar", tWChar = NewType(TK::WChar, "WideChar"));
    add("String", tString = NewType(TK::AStr, "String"));
    add("AnsiString", tString);
    add("WideString", tWide = NewType(TK::WStr, "WideString"));
    add("UnicodeString", tWide);
    // Amounts and times need every bit of a double: only Single is held at 4 bytes.
    tDouble = NewType(TK::Float, "Double");
    tSingle = NewType(TK::Float, "Single");
    tSingle->size = 4;
    tExtended = NewType(TK::Float, "Extended");
    tExtended->size = 10;
    add("Double", tDouble);
    add("Real", tDouble);
    add("Single", tSingle);
    add("Extended", tExtended);
    // Currency is fixed point: a count of 1/10000 in 64 bits.
    tCurrency = NewType(TK::Currency, "Currency");
    tCurrency->size = 8;
    add("Currency", tCurrency);
    add("TDateTime", NewType(TK::Float, "TDateTime"));
    add("Variant", tVariant = NewType(TK::Variant, "Variant"));
    add("Pointer", tPointer = NewType(TK::Pointer, "Pointer"));
    // From here on the types get no name in the scope. A script cannot write them; the parser uses
    // them for nil, for calls without a result, for "[]" and for "array of const".
    tNil = NewType(TK::Nil, "nil");
    tVoid = NewType(TK::Void, "");
    tEmptySet = NewType(TK::Set, "set");
    tConstArray = NewType(TK::ConstArray, "array of const");
    // Each item of such an argument is therefore converted to a variant.
    tConstArray->elem = tVariant;
    // These four are ordinary constants and not keywords, so a script can hide them with names of
    // its own. Tok() supplies their position, which requires that Run has already lexed the
    // source.
    TSym* t = Declare("True", SK::Const);
    t->cval = static_cast<TConstExpr*>(Const(TValue::Bool(true), tBoolean, Tok()));
    t = Declare("False", SK::Const);
    t->cval = static_cast<TConstExpr*>(Const(TValue::Bool(false), tBoolean, Tok()));
    t = Declare("Null", SK::Const);
    t->cval = static_cast<TConstExpr*>(Const(TValue::NullValue(), tVariant, Tok()));
    t = Declare("Unassigned", SK::Const);
    t->cval = static_cast<TConstExpr*>(Const(TValue(), tVariant, Tok()));
    // GetArrayLength and SetArrayLength are second names for Length and SetLength. Free and
    // ClassName are missing here because Member handles them as members of an object.
    static const std::pair<const char*, TIntr> intr[] = {
        {"Length", TIntr::Length}, {"SetLength", TIntr::SetLength}, {"High", TIntr::High},
        {"Low", TIntr::Low}, {"Copy", TIntr::Copy}, {"Pos", TIntr::Pos}, {"Delete", TIntr::Delete},
        {"Insert", TIntr::Insert}, {"Inc", TIntr::Inc}, {"Dec", TIntr::Dec}, {"Ord", TIntr::Ord},
        {"Chr", TIntr::Chr}, {"Succ", TIntr::Succ}, {"Pred", TIntr::Pred},
        {"Assigned", TIntr::Assigned}, {"Abs", TIntr::Abs}, {"Sqr", TIntr::Sqr}, {"Min", TIntr::Min},
        {"Max", TIntr::Max}, {"Random", TIntr::Random}, {"Randomize", TIntr::Randomize},
        {"Include", TIntr::Include}, {"Exclude", TIntr::Exclude}, {"Odd", TIntr::Odd},
        {"FreeAndNil", TIntr::FreeAndNil}, {"GetArrayLength", TIntr::Length},
        {"SetArrayLength", TIntr::SetLength}, {"IntToHex", TIntr::IntToHex}};
    for (auto& [name, id] : intr) Declare(QLatin1String(name), SK::Intrinsic)->intr = id;
}

void TCompiler::ParseIn(const QString& text, const std::function<void()>& body)
{
    // Host declarations are parsed by the same routines as the script, with the token list swapped
    // for the time of the call. Moving the vector keeps its elements where they are, so token
    // references held by callers are valid again once it is moved back.
    std::vector<TToken> saved = std::move(toks);
    size_t savedPos = pos;
    toks = Lex(text);
    pos = 0;
    try {
        body();
        // The body must use up the whole text; leftovers mean that the declaration was not
        // understood as written.
        if (Tok().t != TT::Eof) Fail(QStringLiteral("Unexpected text '%1'").arg(Tok().s));
    } catch (ECompile& e) {
        toks = std::move(saved);
        pos = savedPos;
        // Rows and columns within the host's text mean nothing in the script, so the position is
        // cleared and the text itself is quoted instead.
        throw ECompile{0, 0, QStringLiteral("%1 (in the host declaration \"%2\")").arg(e.message, text)};
    }
    toks = std::move(saved);
    pos = savedPos;
}

void TCompiler::Import()
{
    // Every class and interface name is known before any member is declared, so members may
    // name classes registered after their own.
    for (auto& c : eng.classes) {
        TType* t = NewType(c->IsInterface() ? TK::Intf : TK::Class, c->Name());
        t->cls = c.get();
        // CallHost reads this back as the result type of a constructor call.
        Tables(c.get()).type = t;
        Declare(c->Name(), SK::Type)->type = t;
    }
    // Null when the host registers no such class; a "raise" with an object is then refused.
    prog.exceptionClass = eng.classByName.value(QStringLiteral("EXCEPTION"));
    // Taken in the order of registration: a type must come before the declarations that name it,
    // or it is reported as unknown.
    for (const TNamedDecl& d : eng.named) {
        if (d.kind == 0) {
            ParseIn(d.text, [&] {
                TType* t = ParseType(d.name);
                TSym* s = Declare(d.name, SK::Type);
                s->type = t;
            });
        } else {
            ParseIn(d.text, [&] {
                // For a constant the text is just the name of its type; the value comes ready-made
                // from the host and is converted to that type.
                QString upper = Tok().s;
                ++pos;
                TType* t = TypeByName(upper);
                if (!t) Fail(QStringLiteral("Unknown type '%1'").arg(upper));
                TValue v = ConvertTo(nullptr, d.value, t);
                Declare(d.name, SK::Const)->cval = static_cast<TConstExpr*>(Const(v, t, Tok()));
            });
        }
    }
    for (const TFuncDecl& f : eng.funcs) {
        ParseIn(f.text, [&] {
            TSignature sig = ParseHeader(true);
            // A later registration of the same name replaces the earlier one.
            QString key = sig.name.toUpper();
            // Only a host function gives way like this. A function that shares its name with a
            // built-in, a type or a constant of this scope ends in a duplicate identifier error.
            if (TSym* old = scope->syms.value(key); old && old->k == SK::Host) scope->syms.remove(key);
            TSym* s = Declare(sig.name, SK::Host);
            // The program keeps a pointer to the host's entry and not a copy, so eng.funcs must
            // stay unchanged as long as the program is in use. The method and property tables
            // below point into the class data in the same way.
            prog.hostFuncs.push_back({sig, &f.fn});
            s->host = &prog.hostFuncs.back();
        });
    }
}

TMethodInfo* TCompiler::FindMethod(TScriptClass* c, const QString& upper)
{
    // Searches from the class up through its ancestors and builds each class's tables when it
    // first gets there, so classes a script does not touch are not parsed. The search stops at a
    // match, and tables further up may then still be missing.
    for (TScriptClass* k = c; k; k = k->Parent()) {
        TClassTables& tb = Tables(k);
        if (!tb.membersBuilt) {
            tb.membersBuilt = true;
            for (const TMethodDecl& m : k->Data().methods) {
                ParseIn(m.text, [&] {
                    prog.methodInfos.push_back({ParseHeader(true), &m.fn, m.ctor, k});
                    TMethodInfo* mi = &prog.methodInfos.back();
                    // The table stores a pointer to the element just added, so methodInfos has to
                    // keep its elements in place while it grows.
                    tb.methods.insert(mi->sig.name.toUpper(), mi);
                });
            }
            for (const TPropDecl& p : k->Data().props) {
                ParseIn(p.typeText, [&] {
                    prog.propInfos.push_back({});
                    TPropInfo* pi = &prog.propInfos.back();
                    pi->name = p.name;
                    pi->access = p.access;
                    pi->read = p.read ? &p.read : nullptr;
                    pi->write = p.write ? &p.write : nullptr;
                    // The access is brought into line with the accessors that exist: without a
                    // reader the property becomes write-only, and without a writer read-only. With
                    // neither it ends as read-only, since the second test comes last.
                    if (!pi->read && pi->access != TPropertyAccess::WriteOnly) pi->access = TPropertyAccess::WriteOnly;
                    if (!pi->write && pi->access != TPropertyAccess::ReadOnly) pi->access = TPropertyAccess::ReadOnly;
                    pi->owner = k;
                    // The text is a list of type names without separators. The first is the
                    // property's own type, those after it the types of its indexes: "String
                    // Integer" is a String property with one Integer index.
                    bool first = true;
                    while (Tok().t != TT::Eof) {
                        QString name = Tok().s;
                        ++pos;
                        TType* t = TypeByName(name);
                        if (!t) Fail(QStringLiteral("Unknown type '%1'").arg(name));
                        if (first) pi->type = t;
                        else pi->indexes.push_back(t);
                        first = false;
                    }
                    if (!pi->type) Fail(QStringLiteral("Property type expected"));
                    if (pi->indexes.size() > 2) Fail(QStringLiteral("At most two property indexes"));
                    tb.props.insert(p.name.toUpper(), pi);
                });
            }
            // Looked up among this class's own properties, so it has to follow the loop that fills
            // them.
            if (!k->Data().defaultProp.isEmpty())
                tb.defaultProp = tb.props.value(k->Data().defaultProp.toUpper());
        }
        // An empty name asks for the tables only: the loop then visits all ancestors without
        // matching. FindProp and FindDefaultProp call it so before they search.
        if (upper.isEmpty()) continue;
        if (TMethodInfo* mi = tb.methods.value(upper)) return mi;
        // A property of this name in a nearer class hides a method inherited from further up, so
        // the search ends without a method and the caller goes on to FindProp.
        if (tb.props.contains(upper)) return nullptr;
    }
    return nullptr;
}

TPropInfo* TCompiler::FindProp(TScriptClass* c, const QString& upper)
{
    // Has the tables of the class and all its ancestors built first, since the loop below only
    // reads them.
    FindMethod(c, QString());
    for (TScriptClass* k = c; k; k = k->Parent()) {
        TClassTables& tb = Tables(k);
        if (TPropInfo* p = tb.props.value(upper)) return p;
        // The mirror of the rule in FindMethod: a nearer method hides an inherited property.
        if (tb.methods.contains(upper)) return nullptr;
    }
    return nullptr;
}

TPropInfo* TCompiler::FindDefaultProp(TScriptClass* c)
{
    FindMethod(c, QString());
    // The nearest class that names a default property wins over its ancestors.
    for (TScriptClass* k = c; k; k = k->Parent())
        if (TPropInfo* p = Tables(k).defaultProp) return p;
    return nullptr;
}

// ---- declarations --------------------------------------------------------------------------------
TType* TCompiler::TypeByName(const QString& upper)
{
    // Tested before the scopes, so "String" keeps its built-in meaning even where a script
    // declares the name anew.
    if (upper == QLatin1String("STRING")) return tString;
    TSym* s = Find(upper);
    return s && s->k == SK::Type ? s->type : nullptr;
}

TType* TCompiler::ParseType(const QString& name)
{
    if (++nesting > kMaxNesting) Fail(QStringLiteral("Type nested too deeply"));
    // Lowers the counter on each way out of the function, of which there are many.
    struct TNest { int& n; ~TNest() { --n; } } nest{nesting};
    const TToken& at = Tok();
    if (AcceptSym("(")) {
        TType* t = NewType(TK::Enum, name);
        do {
            const TToken& mt = Tok();
            QString m = Ident();
            t->names.push_back(m);
            // Members become constants of the surrounding scope, so two enumerations in the same
            // block cannot share a member name. Values follow the position: (Red, Green, Blue)
            // gives 0, 1 and 2.
            TSym* s = Declare(m, SK::Const, mt.row, mt.col);
            s->cval = static_cast<TConstExpr*>(Const(TValue::Int(t->names.size() - 1), t, mt));
            if (t->names.size() > 65536) Fail(QStringLiteral("Too many enumeration members"));
        } while (AcceptSym(","));
        NeedSym(")");
        return t;
    }
    if (AcceptKw("SET")) {
        NeedKw("OF");
        TType* base = ParseType();
        // Members are limited to the values 0 to 255. Byte, Char and small enumerations qualify;
        // Integer does not, and neither does a type with negative values.
        if (!base->IsOrdinal() || base->OrdLow() < 0 || base->OrdHigh() > 255)
            throw ECompile{at.row, at.col, QStringLiteral("Set base type must be an ordinal of at most 256 values")};
        TType* t = NewType(TK::Set, name);
        t->elem = base;
        return t;
    }
    if (AcceptKw("ARRAY")) {
        if (AcceptSym("[")) {
            // "array[a..b, c..d] of T" is an array of arrays.
            std::vector<std::pair<qint64, qint64>> dims;
            do {
                qint64 lo, hi;
                // A name before "]" or "," is tried as an index type, as in "array[Boolean]". When
                // ".." follows, it must be a constant bound and is left to Expression, as is a
                // name that is no type.
                TType* idx = Tok().t == TT::Ident && Peek().s != QLatin1String("..") ? TypeByName(Tok().s) : nullptr;
                if (idx) {
                    ++pos;
                    // Integer types of more than two bytes are refused as an index, as they would
                    // ask for billions of elements.
                    if (!idx->IsOrdinal() || (idx->k == TK::Integer && idx->size > 2))
                        Fail(QStringLiteral("Array index type must be a range or an enumeration"));
                    lo = idx->OrdLow();
                    hi = idx->OrdHigh();
                } else {
                    lo = OrdinalConst(Expression());
                    NeedSym("..");
                    hi = OrdinalConst(Expression());
                }
                // The distance in unsigned arithmetic: bounds far apart would overflow it.
                if (hi < lo || quint64(hi) - quint64(lo) >= quint64(kMaxCells)) throw ECompile{at.row, at.col, QStringLiteral("Invalid array bounds")};
                dims.emplace_back(lo, hi);
            } while (AcceptSym(","));
            NeedSym("]");
            NeedKw("OF");
            TType* elem = ParseType();
            // Built from the last dimension outwards: "array[0..1, 0..2] of T" first makes the
            // array 0..2 of T, then 0..1 of that. Only the outermost gets the declared name. No
            // dimension and no element type exceeds kMaxCells, so the product in Cells stays
            // within 2^40 and cannot overflow.
            for (size_t i = dims.size(); i-- > 0;) {
                TType* t = NewType(TK::SArray, i == 0 ? name : QString());
                t->lo = dims[i].first;
                t->hi = dims[i].second;
                t->elem = elem;
                if (Cells(t) > kMaxCells) throw ECompile{at.row, at.col, QStringLiteral("Data type too large")};
                elem = t;
            }
            return elem;
        }
        NeedKw("OF");
        // All such parameters share one type, which keeps them equal by pointer.
        if (AcceptKw("CONST")) return tConstArray;
        TType* t = NewType(TK::DArray, name);
        t->elem = ParseType();
        return t;
    }
    if (AcceptKw("RECORD")) {
        TType* t = NewType(TK::Record, name);
        while (!IsKw("END")) {
            std::vector<QString> names;
            do names.push_back(Ident()); while (AcceptSym(","));
            NeedSym(":");
            TType* ft = ParseType();
            // Checked before the fields are added, with all names of the group counted at once, so
            // the record does not grow past the limit first.
            if (Cells(t) + qint64(names.size()) * Cells(ft) > kMaxCells) Fail(QStringLiteral("Data type too large"));
            for (const QString& n : names) {
                for (const TField& f : t->fields)
                    if (qv::rtl::SameText(f.name, n)) Fail(QStringLiteral("Duplicate identifier '%1'").arg(n));
                t->fields.push_back({n, ft});
            }
            // The semicolon may be left out after the last field; anything but END is then an
            // error.
            if (!AcceptSym(";")) break;
        }
        NeedKw("END");
        return t;
    }
    if (IsKw("EXTERNAL") || IsKw("PROCEDURE") || IsKw("FUNCTION")) Fail(QStringLiteral("Procedural types are not supported"));
    if (Tok().t == TT::Ident) {
        TType* t = TypeByName(Tok().s);
        if (!t) Fail(QStringLiteral("Unknown type '%1'").arg(Tok().raw));
        ++pos;
        return t;
    }
    if (Tok().t == TT::Int || IsSym("-")) {
        // A subrange: its values are integers.
        qint64 lo = OrdinalConst(Simple());
        NeedSym("..");
        qint64 hi = OrdinalConst(Simple());
        // Storage follows the bounds: 0..100 takes one byte, 0..300 two unsigned, -5..5 two signed
        // and 0..70000 four. A negative lower bound makes the type signed and rules out the
        // one-byte form.
        TType* t = IntType(name, lo >= 0 && hi <= 255 ? 1 : lo >= -32768 && hi <= 32767 ? 2 : 4, lo < 0);
        if (!t->isSigned && t->size == 2) t->size = 2;
        return t;
    }
    Fail(QStringLiteral("Type expected"));
}

void TCompiler::ParseParams(TSignature& sig)
{
    if (!AcceptSym("(")) return;
    if (AcceptSym(")")) return;
    do {
        TParamMode mode = TParamMode::Value;
        if (AcceptKw("VAR")) mode = TParamMode::Var;
        else if (AcceptKw("CONST")) mode = TParamMode::Const;
        else if (AcceptKw("OUT")) mode = TParamMode::Out;
        std::vector<QString> names;
        do names.push_back(Ident()); while (AcceptSym(","));
        // A var, const or out parameter may omit its type and is then a variant; a value parameter
        // must state one. Names separated by commas share both mode and type.
        TType* t = tVariant;
        if (AcceptSym(":")) t = ParseType();
        else if (mode == TParamMode::Value) Fail(QStringLiteral("':' expected"));
        for (const QString& n : names) sig.params.push_back({n, t, mode});
    } while (AcceptSym(";"));
    NeedSym(")");
}

TSignature TCompiler::ParseHeader(bool named)
{
    // Serves script routines and host declarations alike. result stays null for anything but a
    // function, and the call builders turn that into the void type. The closing semicolon is
    // optional, so a host text can go without it.
    TSignature sig;
    if (AcceptKw("FUNCTION")) sig.kind = TRoutineKind::Function;
    else if (AcceptKw("PROCEDURE")) sig.kind = TRoutineKind::Procedure;
    else if (AcceptKw("CONSTRUCTOR")) sig.kind = TRoutineKind::Constructor;
    else Fail(QStringLiteral("'procedure' or 'function' expected"));
    if (named) sig.name = Ident();
    ParseParams(sig);
    if (sig.kind == TRoutineKind::Function) {
        NeedSym(":");
        sig.result = ParseType();
    }
    AcceptSym(";");
    return sig;
}

void TCompiler::ConstSection()
{
    while (Tok().t == TT::Ident && !Keywords().contains(Tok().s)) {
        const TToken& at = Tok();
        QString name = Ident();
        TType* t = nullptr;
        if (AcceptSym(":")) t = ParseType();
        NeedSym("=");
        TExpr* e = Expression();
        if (t) e = Coerce(e, t);
        // Called for its check: it fails unless the expression is constant, and only that makes
        // the cast below valid. The folded node is stored rather than the value because it may
        // also carry the wide text of a string literal, which IdentExpr passes on.
        TValue v = ConstValue(e);
        // The name is declared after its expression has been read, so a constant cannot refer to
        // itself.
        TSym* s = Declare(name, SK::Const, at.row, at.col);
        s->cval = static_cast<TConstExpr*>(Fold(e));
        (void)v;
        NeedSym(";");
    }
}

void TCompiler::TypeSection()
{
    while (Tok().t == TT::Ident && !Keywords().contains(Tok().s)) {
        const TToken& at = Tok();
        QString name = Ident();
        NeedSym("=");
        // For "type A = Integer" this returns the existing type, which makes A a mere alias; the
        // forms that describe a type make a new one. As the name is declared afterwards, a type
        // cannot mention itself.
        TType* t = ParseType(name);
        Declare(name, SK::Type, at.row, at.col)->type = t;
        NeedSym(";");
    }
}

void TCompiler::VarSection()
{
    while (Tok().t == TT::Ident && !Keywords().contains(Tok().s)) {
        std::vector<std::pair<QString, TToken>> names;
        do {
            TToken at = Tok();
            names.emplace_back(Ident(), at);
        } while (AcceptSym(","));
        NeedSym(":");
        TType* t = ParseType();
        TExpr* init = nullptr;
        if (AcceptSym("=")) {
            if (names.size() != 1) Fail(QStringLiteral("Only one variable can be initialized"));
            init = Coerce(Expression(), t);
            // Refuses anything that is not constant, because initial values are worked out at
            // compile time. The cast further down depends on it.
            ConstValue(init);
        }
        for (auto& [n, at] : names) {
            TSym* s = NewVar(n, t, at.row, at.col);
            s->hint = true;
            if (init) {
                TValue v = static_cast<TConstExpr*>(Fold(init))->v;
                // Replaces the default value that NewVar has just put into the same slot.
                if (s->global) prog.globalInit[size_t(s->slot)] = v;
                else routine->init[size_t(s->slot)] = v;
            }
        }
        NeedSym(";");
    }
}

void TCompiler::Declarations(bool allowRoutines)
{
    // Sections may come in any order and repeat. The loop ends at the first other token, which the
    // caller expects to be BEGIN.
    for (;;) {
        if (AcceptKw("CONST")) ConstSection();
        else if (AcceptKw("TYPE")) TypeSection();
        else if (AcceptKw("VAR")) VarSection();
        else if (allowRoutines && (IsKw("PROCEDURE") || IsKw("FUNCTION"))) RoutineDecl();
        else if (IsKw("CONSTRUCTOR")) Fail(QStringLiteral("Classes cannot be declared in scripts"));
        else break;
    }
}

void TCompiler::RoutineDecl()
{
    const TToken at = Tok();
    TSignature sig = ParseHeader(true);
    // Directives: a script never reaches outside libraries.
    bool isForward = false;
    // The calling convention words and "overload" are accepted and have no effect. Only "forward"
    // changes anything, and "external" is refused.
    for (;;) {
        if (IsKw("EXTERNAL")) Fail(QStringLiteral("External routines are not allowed"));
        if (AcceptKw("FORWARD")) { isForward = true; AcceptSym(";"); continue; }
        if (Tok().t == TT::Ident && (Tok().s == "OVERLOAD" || Tok().s == "STDCALL" || Tok().s == "CDECL" ||
                                     Tok().s == "REGISTER" || Tok().s == "PASCAL")) {
            ++pos;
            AcceptSym(";");
            continue;
        }
        break;
    }
    TRoutine* rt = nullptr;
    // Looks in the current scope only, so a nested routine is not taken for the body of a forward
    // declaration outside it.
    TSym* existing = scope->syms.value(sig.name.toUpper());
    if (existing && existing->k == SK::Routine && !existing->routine->defined) {
        rt = existing->routine;
        // The number of parameters and the result type are compared. The header kept is the one of
        // the forward declaration, so its parameter names are the ones the body sees.
        if (rt->sig.params.size() != sig.params.size() || rt->sig.result != sig.result)
            throw ECompile{at.row, at.col, QStringLiteral("Declaration of '%1' differs from the previous one").arg(sig.name)};
    } else {
        TSym* s = Declare(sig.name, SK::Routine, at.row, at.col);
        prog.routines.emplace_back();
        rt = &prog.routines.back();
        rt->sig = sig;
        // One deeper than the block that declares it: 1 for a routine of the main program, 2 for
        // one nested in that.
        rt->level = level + 1;
        // Counts from 1, because 0 marks statements of the main block in Stamp.
        rt->procNo = int(prog.routines.size());
        s->routine = rt;
    }
    if (isForward) {
        // The body is still to come. Run looks through all routines at the end and reports those
        // that did not get one, at this position.
        forwardAt.insert(rt, {at.row, at.col});
        return;
    }
    rt->defined = true;
    // The state of the enclosing routine is put aside and restored at the end, since bodies nest.
    // With loopDepth back at 0, a Break in the body counts only the routine's own loops.
    TRoutine* savedRoutine = routine;
    std::vector<TWith> savedWiths = std::move(withs);
    withs.clear();
    int savedLoop = loopDepth;
    loopDepth = 0;
    routine = rt;
    ++level;
    PushScope();
    // Parameters take the first slots in their order and the result follows: with two parameters
    // they are 0 and 1, and Result is 2. Local variables come after that.
    rt->nslots = 0;
    rt->init.clear();
    for (const TParam& p : rt->sig.params) {
        TSym* s = NewVar(p.name, p.type, at.row, at.col);
        // A const parameter is treated like a value here; only var and out refer to the caller's
        // variable.
        s->byRef = p.mode == TParamMode::Var || p.mode == TParamMode::Out;
    }
    if (rt->sig.result) {
        // Result is an ordinary variable of the routine's scope, so no parameter can bear that
        // name. Its slot is what tells a function from a procedure when Exit is given a value.
        TSym* r = NewVar(QStringLiteral("Result"), rt->sig.result, at.row, at.col);
        rt->resultSlot = r->slot;
    }
    Declarations(true);
    const TToken& b = Tok();
    NeedKw("BEGIN");
    TBlockStmt* body = StatementList("END");
    Stamp(body, b);
    NeedKw("END");
    NeedSym(";");
    rt->body = body;
    // Reports the unused locals, so it has to wait until the body has been read.
    PopScope();
    --level;
    routine = savedRoutine;
    withs = std::move(savedWiths);
    loopDepth = savedLoop;
}

// ---- statements --------------------------------------------------------------------------------------
TStmt* TCompiler::Stamp(TStmt* s, const TToken& at)
{
    s->row = at.row;
    s->col = at.col;
    // proc and pos together identify a statement: the routine's number, 0 for the main block, and
    // a running count within it. Numbers follow the order of stamping: an IF gets its number
    // before its branches, a BEGIN block after its contents.
    s->proc = routine ? routine->procNo : 0;
    s->pos = routine ? routine->stmtCount++ : mainStmts++;
    return s;
}

TBlockStmt* TCompiler::StatementList(const char* end1, const char* end2)
{
    auto* block = prog.Make<TBlockStmt>();
    for (;;) {
        // The closing keyword is left for the caller, who also knows which of two was meant. Stray
        // semicolons are skipped, and the last statement needs none.
        if (IsKw(end1) || (end2 && IsKw(end2))) break;
        // Names the missing keyword; without this test the end of the text would be reported as a
        // missing expression.
        if (Tok().t == TT::Eof) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(end1)));
        if (AcceptSym(";")) continue;
        block->body.push_back(Statement());
        if (IsKw(end1) || (end2 && IsKw(end2))) break;
        if (!AcceptSym(";")) Fail(QStringLiteral("';' expected"));
    }
    return block;
}

TExpr* TCompiler::NeedVariable(TExpr* e)
{
    if (!e->Addressable()) FailAt(e, QStringLiteral("Variable required"));
    return e;
}

TStmt* TCompiler::Statement()
{
    if (++nesting > kMaxNesting) Fail(QStringLiteral("Statements nested too deeply"));
    struct TNest { int& n; ~TNest() { --n; } } nest{nesting};
    // A copy of the first token: statements are stamped with the place where they start, although
    // some are stamped only after their parts have been read.
    const TToken at = Tok();
    if (AcceptKw("BEGIN")) {
        TBlockStmt* b = StatementList("END");
        NeedKw("END");
        return Stamp(b, at);
    }
    if (AcceptKw("IF")) {
        auto* s = prog.Make<TIfStmt>();
        Stamp(s, at);
        s->cond = Coerce(Expression(), tBoolean);
        NeedKw("THEN");
        // Statement() would fail on ELSE, so an empty THEN part is simply left out. An ELSE goes
        // to the nearest IF, because the inner call has already looked for it before this one
        // does.
        if (!IsKw("ELSE")) s->then = Statement();
        if (AcceptKw("ELSE")) {
            if (!IsSym(";") && !IsKw("END")) s->els = Statement();
        }
        return s;
    }
    if (AcceptKw("WHILE")) {
        auto* s = prog.Make<TWhileStmt>();
        Stamp(s, at);
        s->cond = Coerce(Expression(), tBoolean);
        NeedKw("DO");
        ++loopDepth;
        // A loop without a body still gets an empty statement, so body is not null and has a
        // position of its own.
        s->body = IsSym(";") || IsKw("END") ? Stamp(prog.Make<TEmptyStmt>(), Tok()) : Statement();
        --loopDepth;
        return s;
    }
    if (AcceptKw("REPEAT")) {
        auto* s = prog.Make<TRepeatStmt>();
        Stamp(s, at);
        ++loopDepth;
        // UNTIL closes the list, so several statements need no BEGIN and END.
        s->body = StatementList("UNTIL");
        --loopDepth;
        NeedKw("UNTIL");
        s->cond = Coerce(Expression(), tBoolean);
        return s;
    }
    if (AcceptKw("FOR")) {
        auto* s = prog.Make<TForStmt>();
        Stamp(s, at);
        const TToken vt = Tok();
        QString name = Ident();
        // Looked up directly and not through IdentExpr: the counter must be a plain variable, and
        // fields of an enclosing "with" are not considered.
        TSym* sym = Find(name.toUpper());
        if (!sym || sym->k != SK::Var) throw ECompile{vt.row, vt.col, QStringLiteral("Variable expected")};
        if (!sym->type->IsOrdinal()) throw ECompile{vt.row, vt.col, QStringLiteral("Ordinal variable expected")};
        s->var = VarRef(sym, vt);
        NeedSym(":=");
        // Both limits are converted to the counter's type, so a real limit is a type mismatch.
        s->from = Coerce(Expression(), sym->type);
        if (AcceptKw("DOWNTO")) s->down = true;
        else NeedKw("TO");
        s->to = Coerce(Expression(), sym->type);
        NeedKw("DO");
        ++loopDepth;
        s->body = IsSym(";") || IsKw("END") ? Stamp(prog.Make<TEmptyStmt>(), Tok()) : Statement();
        --loopDepth;
        return s;
    }
    if (AcceptKw("CASE")) {
        auto* s = prog.Make<TCaseStmt>();
        Stamp(s, at);
        s->sel = Expression();
        TType* st = s->sel->type;
        // The labels are converted to the selector's type, which for a variant is not known until
        // the script runs.
        if (st->k == TK::Variant) Fail(QStringLiteral("Ordinal or string expression expected"));
        s->text = st->k == TK::AStr || st->k == TK::WStr;
        if (!s->text && !st->IsOrdinal()) FailAt(s->sel, QStringLiteral("Ordinal or string expression expected"));
        NeedKw("OF");
        while (!IsKw("END") && !IsKw("ELSE") && !(Tok().t == TT::Ident && Tok().s == "OTHERWISE")) {
            TCaseStmt::TBranch br;
            do {
                TValue lo = ConstValue(Coerce(Expression(), st));
                // A single label is stored as a range of one: 7 becomes 7..7 next to 3..5, so the
                // branches have one form of label. Labels must be constant.
                TValue hi = lo;
                if (AcceptSym("..")) {
                    if (s->text) Fail(QStringLiteral("Ranges need ordinal labels"));
                    hi = ConstValue(Coerce(Expression(), st));
                }
                br.labels.emplace_back(lo, hi);
            } while (AcceptSym(","));
            NeedSym(":");
            br.body = IsSym(";") || IsKw("END") ? Stamp(prog.Make<TEmptyStmt>(), Tok()) : Statement();
            s->branches.push_back(std::move(br));
            if (!AcceptSym(";")) break;
        }
        // OTHERWISE is no keyword and has to be matched by its text; the comma expression consumes
        // it only when it is there.
        if (AcceptKw("ELSE") || (Tok().t == TT::Ident && Tok().s == "OTHERWISE" && (++pos, true))) {
            TBlockStmt* b = StatementList("END");
            s->els = Stamp(b, at);
        }
        NeedKw("END");
        return s;
    }
    if (AcceptKw("WITH")) {
        auto* s = prog.Make<TWithStmt>();
        Stamp(s, at);
        size_t before = withs.size();
        do {
            TExpr* e = Expression();
            TType* t = e->type;
            if (t->k != TK::Class && t->k != TK::Record) FailAt(e, QStringLiteral("Record or object expected"));
            // A record that is a variable is bound by reference, so assignments inside reach the
            // original. A record without an address, such as a call's result, is held by value,
            // and so is an object.
            bool byRef = t->k == TK::Record && e->Addressable();
            TSym* hidden = NewVar(QString(), t, at.row, at.col, false);
            hidden->byRef = byRef;
            TVarExpr* slot = VarRef(hidden, at);
            // Two references to one hidden variable: slot follows the reference to the record and
            // serves as the base of members, while raw addresses the variable itself and is the
            // place where the binding is stored.
            TVarExpr* raw = VarRef(hidden, at);
            raw->byRef = false;
            s->binds.emplace_back(raw, e);
            s->byRef.push_back(byRef);
            // Added inside the loop, so in "with a, b do" the expression b can already use the
            // members of a.
            withs.push_back({t, slot});
        } while (AcceptSym(","));
        NeedKw("DO");
        s->body = IsSym(";") || IsKw("END") ? Stamp(prog.Make<TEmptyStmt>(), Tok()) : Statement();
        // Drops the targets of this statement only; those of enclosing ones stay.
        withs.resize(before);
        return s;
    }
    if (AcceptKw("TRY")) {
        TBlockStmt* body = StatementList("EXCEPT", "FINALLY");
        Stamp(body, at);
        if (AcceptKw("FINALLY")) {
            auto* s = prog.Make<TTryFinallyStmt>();
            Stamp(s, at);
            s->body = body;
            const TToken& ft = Tok();
            s->fin = StatementList("END");
            Stamp(s->fin, ft);
            NeedKw("END");
            return s;
        }
        NeedKw("EXCEPT");
        auto* s = prog.Make<TTryExceptStmt>();
        Stamp(s, at);
        s->body = body;
        // Raised after the protected part has been parsed, so a "raise" without an object is
        // accepted in the handlers but not in the body before them.
        ++exceptDepth;
        if (!IsKw("ON")) {
            // Without any ON the whole part handles each exception. Its statements go to els, the
            // place that ELSE uses after handlers, and bare tells the two apart.
            s->bare = true;
            const TToken& et = Tok();
            s->els = Stamp(StatementList("END"), et);
        } else {
            while (AcceptKw("ON")) {
                TTryExceptStmt::THandler h;
                const TToken& ht = Tok();
                QString first = Ident();
                QString className = first;
                TSym* var = nullptr;
                // Each handler has its own scope, so several can use the same variable name.
                PushScope();
                // The first name is the class in "on EFoo do", but the variable in "on E: EFoo
                // do"; only the colon tells.
                if (AcceptSym(":")) {
                    className = Ident();
                }
                TType* ct = TypeByName(className.toUpper());
                if (!ct || ct->k != TK::Class) throw ECompile{ht.row, ht.col, QStringLiteral("Exception class expected")};
                h.cls = ct->cls;
                if (className != first) {
                    var = NewVar(first, ct, ht.row, ht.col);
                    h.var = VarRef(var, ht);
                    var->used = false;
                }
                NeedKw("DO");
                h.body = IsSym(";") || IsKw("END") ? Stamp(prog.Make<TEmptyStmt>(), Tok()) : Statement();
                PopScope();
                s->handlers.push_back(h);
                if (!AcceptSym(";")) break;
            }
            if (AcceptKw("ELSE")) {
                const TToken& et = Tok();
                s->els = Stamp(StatementList("END"), et);
            }
        }
        --exceptDepth;
        NeedKw("END");
        return s;
    }
    if (AcceptKw("RAISE")) {
        auto* s = prog.Make<TRaiseStmt>();
        Stamp(s, at);
        // One of these tokens right after RAISE means that no object is given, which passes on the
        // exception being handled.
        if (IsSym(";") || IsKw("END") || IsKw("ELSE") || IsKw("EXCEPT") || IsKw("FINALLY") || IsKw("UNTIL")) {
            if (exceptDepth == 0) Fail(QStringLiteral("Re-raising an exception only possible in an exception handler"));
            return s;
        }
        s->e = Expression();
        // Decided by the static type: the expression's class must descend from the host's
        // exception class.
        if (s->e->type->k != TK::Class || !prog.exceptionClass || !s->e->type->cls->InheritsFrom(prog.exceptionClass))
            FailAt(s->e, QStringLiteral("Exception object expected"));
        return s;
    }
    // These words are not reserved. If a script or the host declares something by that name, Find
    // sees it and the word is treated as an ordinary identifier.
    if (Tok().t == TT::Ident && (Tok().s == "BREAK" || Tok().s == "CONTINUE") && !Find(Tok().s)) {
        bool isBreak = Tok().s == "BREAK";
        ++pos;
        if (loopDepth == 0) throw ECompile{at.row, at.col, QStringLiteral("'%1' outside of a loop").arg(isBreak ? "Break" : "Continue")};
        auto* s = prog.Make<TFlowStmt>();
        s->flow = isBreak ? TFlow::Break : TFlow::Continue;
        return Stamp(s, at);
    }
    if (Tok().t == TT::Ident && Tok().s == "EXIT" && !Find(Tok().s)) {
        ++pos;
        auto* s = prog.Make<TFlowStmt>();
        s->flow = TFlow::Exit;
        Stamp(s, at);
        if (AcceptSym("(")) {
            if (!routine || routine->resultSlot < 0) Fail(QStringLiteral("Exit with a value outside a function"));
            // "Exit(5)" is rewritten as a block of two statements, Result := 5 and Exit. The
            // result slot belongs to the routine itself, so the reference needs no depth.
            auto* res = At(prog.Make<TVarExpr>(), at);
            res->type = routine->sig.result;
            res->slot = routine->resultSlot;
            auto* as = prog.Make<TAssignStmt>();
            Stamp(as, at);
            as->target = res;
            as->value = Coerce(Expression(), res->type);
            // Records and static arrays are values in Pascal: assignment copies the contents, and
            // changing one side afterwards must not show in the other.
            as->clone = res->type->k == TK::Record || res->type->k == TK::SArray;
            NeedSym(")");
            auto* b = prog.Make<TBlockStmt>();
            Stamp(b, at);
            b->body = {as, s};
            return b;
        }
        return s;
    }
    if (IsSym(";") || IsKw("END")) return Stamp(prog.Make<TEmptyStmt>(), at);
    // assignment or call
    TExpr* e = Expression();
    if (AcceptSym(":=")) {
        if (!e->Storable()) {
            // A read-only property gets its own message, as it looks like a valid target to the
            // script's writer.
            if (auto* p = dynamic_cast<TPropExpr*>(e); p && p->prop->access == TPropertyAccess::ReadOnly)
                FailAt(e, QStringLiteral("Property '%1' is read-only").arg(p->prop->name));
            FailAt(e, QStringLiteral("Left side cannot be assigned to"));
        }
        auto* s = prog.Make<TAssignStmt>();
        Stamp(s, at);
        s->target = e;
        s->value = Coerce(Expression(), e->type);
        s->clone = e->type->k == TK::Record || e->type->k == TK::SArray;
        return s;
    }
    // Only calls can stand alone. A variable, a constant or a property read would compute a value
    // that nobody uses.
    if (!dynamic_cast<TScriptCallExpr*>(e) && !dynamic_cast<THostCallExpr*>(e) && !dynamic_cast<TIntrinsicExpr*>(e))
        FailAt(e, QStringLiteral("Statement expected"));
    auto* s = prog.Make<TExprStmt>();
    s->e = e;
    return Stamp(s, at);
}

// ---- expressions -------------------------------------------------------------------------------------
TExpr* TCompiler::Const(TValue v, TType* t, const TToken& at)
{
    auto* c = At(prog.Make<TConstExpr>(), at);
    c->v = std::move(v);
    c->type = t;
    return c;
}

TExpr* TCompiler::Fold(TExpr* e)
{
    // Nodes are folded as they are built, from the inside out, so looking at the direct operands
    // is enough: in 2 + 3 * 4 the product is already 12 when the sum is looked at. Kinds not
    // listed below are returned unchanged.
    if (e->IsConst()) return e;
    bool all = false;
    if (auto* u = dynamic_cast<TUnaryExpr*>(e)) all = u->e->IsConst();
    else if (auto* b = dynamic_cast<TBinaryExpr*>(e)) all = b->l->IsConst() && b->r->IsConst();
    else if (auto* c = dynamic_cast<TConvExpr*>(e)) all = c->e->IsConst() && c->mode != TConv::ClassCheck;
    else if (auto* s = dynamic_cast<TSetCtorExpr*>(e)) {
        all = true;
        for (auto& [lo, hi] : s->items) all = all && lo->IsConst() && (!hi || hi->IsConst());
    } else if (auto* in = dynamic_cast<TInExpr*>(e)) all = in->elem->IsConst() && in->set->IsConst();
    if (!all) return e;
    try {
        // Uses the same evaluation as the running script, so a folded expression has the value it
        // would have had there. An exception it raises becomes a compile error at the expression.
        TValue v = e->Eval(fold);
        auto* c = static_cast<TConstExpr*>(Const(v, e->type, Tok()));
        c->row = e->row;
        c->col = e->col;
        // A widened literal takes its original text instead of the one converted back from code
        // page 936, which may have lost characters.
        if (auto* conv = dynamic_cast<TConvExpr*>(e); conv && conv->mode == TConv::AToW)
            if (auto* src = dynamic_cast<TConstExpr*>(conv->e); src && src->hasWide) c->v = TValue::Wide(src->wide);
        return c;
    } catch (EPascalException& ex) {
        FailAt(e, ex.message);
    }
}

TValue TCompiler::ConstValue(TExpr* e)
{
    // Folds once more, because some nodes, such as set constructors and conversions to a variant,
    // are handed around unfolded until a constant is demanded.
    e = Fold(e);
    if (!e->IsConst()) FailAt(e, QStringLiteral("Constant expression expected"));
    return static_cast<TConstExpr*>(e)->v;
}

qint64 TCompiler::OrdinalConst(TExpr* e)
{
    e = Fold(e);
    // A real's value shares its storage with the integer's: reading it as one gives nonsense.
    if (!e->type || !e->type->IsOrdinal()) FailAt(e, QStringLiteral("Ordinal expected"));
    return ConstValue(e).i;
}

bool TCompiler::Compatible(TType* from, TType* to) const
{
    // Tells whether a value of one type can be assigned to another without a cast; Coerce then
    // does the conversion. The relation has a direction: an Integer fits a Double but not the
    // reverse. Callers that need types to match both ways ask twice.
    if (from == to) return true;
    switch (to->k) {
    case TK::Variant: return from->k != TK::Record && from->k != TK::SArray && from->k != TK::Void && from->k != TK::Set;
    // Any integer type fits any other; Coerce narrows the value to the target.
    case TK::Integer: return from->k == TK::Integer || from->k == TK::Variant;
    case TK::Float:
    case TK::Currency: return from->IsNumeric() || from->k == TK::Variant;
    case TK::Boolean: return from->k == TK::Boolean || from->k == TK::Variant;
    case TK::Char: return from->k == TK::Char || from->k == TK::Variant;
    case TK::WChar: return from->k == TK::WChar || from->k == TK::Char || from->k == TK::Variant;
    case TK::AStr:
    case TK::WStr: return from->IsTextual() || from->k == TK::Variant;
    // Enumerations match when their lists of member names are equal, even if they were declared
    // separately.
    case TK::Enum: return (from->k == TK::Enum && from->names == to->names) || from->k == TK::Variant;
    // Sets match by element: the empty set fits all, elements of one kind fit each other, and
    // enumerations need the same members.
    case TK::Set: return from->k == TK::Set && (from == tEmptySet || !from->elem || !to->elem || from->elem == to->elem ||
                                                (from->elem->k == to->elem->k && from->elem->k != TK::Enum) ||
                                                (from->elem->k == TK::Enum && to->elem->k == TK::Enum && from->elem->names == to->elem->names));
    case TK::Class: return from->k == TK::Nil || from->k == TK::Variant || (from->k == TK::Class && from->cls->InheritsFrom(to->cls));
    case TK::Intf: return from->k == TK::Nil || (from->k == TK::Intf && from->cls->InheritsFrom(to->cls));
    case TK::Pointer: return from->IsObjectLike() || from->k == TK::Variant;
    case TK::Nil: return from->IsObjectLike();
    case TK::DArray:
    case TK::ConstArray:
        // A static array can be passed where a dynamic one is expected. For "array of const" the
        // element type does not matter; otherwise it must be the same, of the same simple kind, an
        // enumeration with the same members or a class derived from the expected one.
        if (from->k == TK::DArray || from->k == TK::SArray)
            return to->k == TK::ConstArray || from->elem == to->elem || (from->elem && to->elem && from->elem->k == to->elem->k && from->elem->k != TK::Record && from->elem->k != TK::Class && from->elem->k != TK::Enum) || (from->elem && to->elem && from->elem->k == TK::Enum && from->elem->names == to->elem->names) || (from->elem && to->elem && from->elem->k == TK::Class && to->elem->k == TK::Class && from->elem->cls->InheritsFrom(to->elem->cls));
        return from->k == TK::Nil;
    case TK::Record:
    // Matched by name, ignoring case; record and array types without a name are compatible only
    // with themselves.
    case TK::SArray: return from == to || (from->k == to->k && from->name.compare(to->name, Qt::CaseInsensitive) == 0 && !from->name.isEmpty());
    default: return false;
    }
}

TExpr* TCompiler::Coerce(TExpr* e, TType* to, bool explicitCast)
{
    TType* from = e->type;
    // Returns the expression itself whenever its value can be used as it is, and a conversion
    // node, folded if possible, when it cannot. Types that do not fit are reported at the
    // expression.
    if (from == to) return e;
    auto conv = [&](TConv mode, TExpr* inner, TType* t) {
        auto* c = prog.Make<TConvExpr>();
        c->row = inner->row;
        c->col = inner->col;
        c->e = inner;
        c->mode = mode;
        c->type = t;
        return Fold(c);
    };
    // An array constructor "[a, b]" where an array is expected.
    if (auto* sc = dynamic_cast<TSetCtorExpr*>(e); sc && (to->k == TK::DArray || to->k == TK::ConstArray)) {
        auto* ac = prog.Make<TArrayCtorExpr>();
        ac->row = e->row;
        ac->col = e->col;
        ac->type = to;
        for (auto& [lo, hi] : sc->items) {
            if (hi) FailAt(lo, QStringLiteral("Ranges are not allowed in an array"));
            ac->items.push_back(Coerce(lo, to->elem));
        }
        return ac;
    }
    if (to->k == TK::Set && dynamic_cast<TSetCtorExpr*>(e)) {
        if (!Compatible(from, to)) FailAt(e, QStringLiteral("Type mismatch"));
        return AsSet(e);
    }
    // A string constant of one byte can stand for a Char; its value is that byte as a number.
    if (auto* c = dynamic_cast<TConstExpr*>(e); c && from->k == TK::AStr && to->k == TK::Char && c->v.a.size() == 1)
        return Const(TValue::Int(quint8(c->v.a.at(0))), to, Tok());
    if (!Compatible(from, to)) {
        if (explicitCast) {
            // A written cast allows more than an assignment: any ordinal to any other, an object
            // to another class with a check, and a string to a character. A real number to an
            // ordinal stays an error.
            if (to->IsOrdinal() && (from->IsOrdinal())) return conv(to->k == TK::Boolean ? TConv::Generic : TConv::Narrow, e, to);
            if (to->IsOrdinal() && (from->k == TK::Float || from->k == TK::Currency)) FailAt(e, QStringLiteral("Invalid type cast"));
            if (to->k == TK::Class && (from->k == TK::Class || from->k == TK::Pointer)) return conv(TConv::ClassCheck, e, to);
            if ((to->k == TK::Char || to->k == TK::WChar) && from->k == TK::AStr) return conv(TConv::AToChar, e, to);
            if ((to->k == TK::Char || to->k == TK::WChar) && from->k == TK::WStr) return conv(TConv::WToChar, e, to);
        }
        FailAt(e, QStringLiteral("Type mismatch"));
    }
    // The kind of value in a variant is known only at run time, so a single general conversion
    // covers all targets.
    if (from->k == TK::Variant) return conv(TConv::Generic, e, to);
    switch (to->k) {
    case TK::Variant:
        // A character is held as its ordinal number, so it needs a conversion of its own instead
        // of the general one below.
        if (from->k == TK::Char) return conv(TConv::CharToVariant, e, to);
        if (from->k == TK::WChar) return conv(TConv::CharToW, e, to);
        if (auto* c = dynamic_cast<TConstExpr*>(e); c && c->hasWide && from->k == TK::AStr) {
            // A literal keeps the characters that code page 936 cannot hold.
            if (!qv::text::cp936CanHold(c->wide)) return Const(TValue::Wide(c->wide), to, Tok());
        }
        {
            // Returned without folding, unlike the others; ConstValue folds it when a constant is
            // needed.
            auto* c = prog.Make<TConvExpr>();
            c->e = e;
            c->mode = TConv::ToVariant;
            c->type = to;
            c->row = e->row;
            c->col = e->col;
            return c;
        }
    case TK::Integer:
        // Int64 holds the values of all the other integer types, so only narrower targets need the
        // conversion.
        if (to->size < 8 || !to->isSigned) return conv(TConv::Narrow, e, to);
        return e;
    case TK::Float:
        if (from->k == TK::Integer) return conv(TConv::IntToFloat, e, to);
        if (from->k == TK::Currency) return conv(TConv::CurrToFloat, e, to);
        // A real value is kept at the precision of the type it is stored in.
        if (to->size == 4 && from->size != 4) return conv(TConv::ToSingle, e, to);
        // Extended to Double loses precision and needs a step; Single to Double or Double to
        // TDateTime does not, so the node stays as it is.
        if (to->size == 8 && from->size > 8) return conv(TConv::ToDouble, e, to);
        return e;
    case TK::Currency:
        if (from->k == TK::Integer) return conv(TConv::IntToCurr, e, to);
        if (from->k == TK::Float) return conv(TConv::FloatToCurr, e, to);
        return e;
    case TK::WChar:
        return from->k == TK::Char ? conv(TConv::Narrow, e, to) : e;
    case TK::AStr:
        if (from->k == TK::WStr) return conv(TConv::WToA, e, to);
        if (from->k == TK::Char) return conv(TConv::CharToA, e, to);
        // Done in two steps, character to wide string and then to the ANSI string, so that the
        // code page conversion is in one place.
        if (from->k == TK::WChar) return conv(TConv::WToA, conv(TConv::CharToW, e, tWide), to);
        return e;
    case TK::WStr:
        if (from->k == TK::AStr) {
            if (auto* c = dynamic_cast<TConstExpr*>(e); c && c->hasWide) return Const(TValue::Wide(c->wide), to, Tok());
            return conv(TConv::AToW, e, to);
        }
        if (from->k == TK::Char || from->k == TK::WChar) return conv(TConv::CharToW, e, to);
        return e;
    case TK::Intf:
        // An interface variable starts from a default value of its own kind, so nil is replaced by
        // that value and not stored as a plain nil.
        if (from->k == TK::Nil) return Const(DefaultValue(to), to, Tok());
        return e;
    default:
        return e;
    }
}

TExpr* TCompiler::Expression()
{
    if (++nesting > kMaxNesting) Fail(QStringLiteral("Expression nested too deeply"));
    struct TNest { int& n; ~TNest() { --n; } } nest{nesting};
    // The lowest level of precedence. Below it come + - OR XOR in Simple, then * / DIV MOD AND SHL
    // SHR AS in Term, then NOT and signs in Factor. AND binds tighter than "=", so "a = 1 and b =
    // 2" reads as "(a = (1 and b)) = 2" and conditions need parentheses.
    TExpr* l = Simple();
    for (;;) {
        // A copy taken before the operator is consumed: Binary reports a type mismatch at the
        // operator.
        const TToken at = Tok();
        TOp op;
        if (AcceptSym("=")) op = TOp::Eq;
        else if (AcceptSym("<>")) op = TOp::Ne;
        else if (AcceptSym("<")) op = TOp::Lt;
        else if (AcceptSym(">")) op = TOp::Gt;
        else if (AcceptSym("<=")) op = TOp::Le;
        else if (AcceptSym(">=")) op = TOp::Ge;
        else if (AcceptKw("IN")) {
            TExpr* r = Simple();
            if (r->type->k != TK::Set) FailAt(r, QStringLiteral("Set expected"));
            // Here the brackets are known to mean a set, so they can be folded, and an array
            // constructor is refused.
            r = AsSet(r);
            if (!l->type->IsOrdinal()) FailAt(l, QStringLiteral("Ordinal expected"));
            if (r->type->elem && !Compatible(l->type, r->type->elem) && !(l->type->IsOrdinal() && r->type->elem->k == l->type->k))
                FailAt(l, QStringLiteral("Type mismatch"));
            auto* in = At(prog.Make<TInExpr>(), at);
            in->elem = l;
            in->set = r;
            in->type = tBoolean;
            l = Fold(in);
            continue;
        } else if (AcceptKw("IS")) {
            const TToken& ct = Tok();
            TType* t = TypeByName(Tok().s);
            if (!t || t->k != TK::Class) Fail(QStringLiteral("Class type expected"));
            // The class name is checked while it is still the current token, so that an error
            // points at it.
            ++pos;
            if (l->type->k != TK::Class) FailAt(l, QStringLiteral("Object expected"));
            auto* is = At(prog.Make<TIsExpr>(), ct);
            is->e = l;
            is->cls = t->cls;
            is->type = tBoolean;
            l = is;
            continue;
        } else return l;
        l = Binary(op, l, Simple(), at);
    }
}

TExpr* TCompiler::Simple()
{
    TExpr* l = Term();
    for (;;) {
        const TToken at = Tok();
        TOp op;
        if (AcceptSym("+")) op = TOp::Add;
        else if (AcceptSym("-")) op = TOp::Sub;
        else if (AcceptKw("OR")) op = TOp::Or;
        else if (AcceptKw("XOR")) op = TOp::Xor;
        else return l;
        // Each new operator takes the expression so far as its left side, so operators of one
        // level group from the left: 10 - 4 - 3 is 3.
        l = Binary(op, l, Term(), at);
    }
}

TExpr* TCompiler::Term()
{
    TExpr* l = Factor();
    for (;;) {
        const TToken at = Tok();
        TOp op;
        if (AcceptSym("*")) op = TOp::Mul;
        else if (AcceptSym("/")) op = TOp::FDiv;
        else if (AcceptKw("DIV")) op = TOp::IDiv;
        else if (AcceptKw("MOD")) op = TOp::Mod;
        else if (AcceptKw("AND")) op = TOp::And;
        else if (AcceptKw("SHL")) op = TOp::Shl;
        else if (AcceptKw("SHR")) op = TOp::Shr;
        else if (AcceptKw("AS")) {
            TType* t = TypeByName(Tok().s);
            if (!t || t->k != TK::Class) Fail(QStringLiteral("Class type expected"));
            ++pos;
            if (l->type->k != TK::Class && l->type->k != TK::Variant) FailAt(l, QStringLiteral("Object expected"));
            auto* as = At(prog.Make<TIsExpr>(), at);
            as->e = l;
            as->cls = t->cls;
            // AS shares its node with IS; this flag makes it yield the object as the given class
            // instead of a Boolean.
            as->as = true;
            as->type = t;
            l = as;
            continue;
        } else return l;
        l = Binary(op, l, Factor(), at);
    }
}

TExpr* TCompiler::Factor()
{
    const TToken at = Tok();
    if (AcceptKw("NOT")) {
        // This recursion does not pass through Expression, so it counts for itself; otherwise a
        // long run of NOT or signs would nest without limit.
        if (++nesting > kMaxNesting) Fail(QStringLiteral("Expression nested too deeply"));
        TExpr* e = Factor();
        --nesting;
        auto* u = At(prog.Make<TUnaryExpr>(), at);
        u->op = TOp::Not;
        u->e = e;
        u->type = e->type;
        if (e->type->k == TK::Boolean) u->cat = TCat::Bool;
        else if (e->type->k == TK::Integer) u->cat = TCat::Int;
        else if (e->type->k == TK::Variant) u->cat = TCat::Variant;
        else FailAt(e, QStringLiteral("Type mismatch"));
        return Fold(u);
    }
    if (IsSym("-") || IsSym("+")) {
        bool neg = IsSym("-");
        ++pos;
        if (++nesting > kMaxNesting) Fail(QStringLiteral("Expression nested too deeply"));
        TExpr* e = Factor();
        --nesting;
        if (!e->type->IsNumeric() && e->type->k != TK::Variant) FailAt(e, QStringLiteral("Type mismatch"));
        if (!neg) return e;
        auto* u = At(prog.Make<TUnaryExpr>(), at);
        u->op = TOp::Neg;
        u->e = e;
        // A small type cannot hold the negated value: minus a Byte of 5 is -5, so the result is an
        // Integer.
        u->type = e->type->k == TK::Integer && e->type->size < 4 ? tInteger : e->type;
        u->cat = e->type->k == TK::Float      ? TCat::Float
                 : e->type->k == TK::Currency ? TCat::Currency
                 : e->type->k == TK::Variant  ? TCat::Variant
                                              : TCat::Int;
        return Fold(u);
    }
    return Primary();
}

TExpr* TCompiler::Binary(TOp op, TExpr* l, TExpr* r, const TToken& at)
{
    auto* b = At(prog.Make<TBinaryExpr>(), at);
    b->op = op;
    // Relies on the comparison operators standing together in TOp, from Eq to Ge.
    bool cmp = op >= TOp::Eq && op <= TOp::Ge;
    TType* lt = l->type;
    TType* rt = r->type;
    auto mismatch = [&]() -> TExpr* { throw ECompile{at.row, at.col, QStringLiteral("Type mismatch")}; };
    // The order of the branches matters. A variant on either side decides first, whatever the
    // other operand is, except that records and objects are refused.
    if (lt->k == TK::Variant || rt->k == TK::Variant) {
        b->cat = TCat::Variant;
        if (lt->k == TK::Record || rt->k == TK::Record || lt->k == TK::Class || rt->k == TK::Class) mismatch();
        b->l = Coerce(l, tVariant);
        b->r = Coerce(r, tVariant);
        b->type = cmp ? tBoolean : tVariant;
    } else if (lt->IsTextual() && rt->IsTextual() && (op == TOp::Add || cmp) &&
               !(lt->k == TK::Char && rt->k == TK::Char && cmp) && !(lt->k == TK::WChar && rt->k == TK::WChar && cmp)) {
        // One wide operand makes the whole operation wide. Two characters are joined to a string
        // here, but compared as ordinals further down.
        bool wide = lt->k == TK::WStr || rt->k == TK::WStr || lt->k == TK::WChar || rt->k == TK::WChar;
        TType* st = wide ? tWide : tString;
        b->cat = wide ? TCat::WStr : TCat::AStr;
        b->l = Coerce(l, st);
        b->r = Coerce(r, st);
        b->type = cmp ? tBoolean : st;
    } else if (lt->k == TK::Set && rt->k == TK::Set) {
        // Sets know union, difference, intersection, equality and inclusion; "<" and ">" have no
        // meaning for them.
        if (op != TOp::Add && op != TOp::Sub && op != TOp::Mul && op != TOp::Eq && op != TOp::Ne && op != TOp::Le && op != TOp::Ge) mismatch();
        if (!Compatible(lt, rt) && !Compatible(rt, lt)) mismatch();
        b->cat = TCat::Set;
        b->l = AsSet(l);
        b->r = AsSet(r);
        // "[]" has no element type, so the result takes the type of the other operand.
        b->type = cmp ? tBoolean : (lt == tEmptySet ? rt : lt);
    } else if (lt->k == TK::Boolean && rt->k == TK::Boolean) {
        if (!cmp && op != TOp::And && op != TOp::Or && op != TOp::Xor) mismatch();
        b->cat = TCat::Bool;
        b->l = l;
        b->r = r;
        b->type = tBoolean;
    } else if (lt->IsNumeric() && rt->IsNumeric()) {
        // "/" gives a real even for two integers, while DIV stays with integers: 7 / 2 is 3.5 and
        // 7 div 2 is 3. A real operand also decides over Currency, as fl is tested first.
        bool fl = lt->k == TK::Float || rt->k == TK::Float || op == TOp::FDiv;
        bool curr = lt->k == TK::Currency || rt->k == TK::Currency;
        bool intOnly = op == TOp::IDiv || op == TOp::Mod || op == TOp::And || op == TOp::Or || op == TOp::Xor || op == TOp::Shl || op == TOp::Shr;
        if (fl) {
            // Real arithmetic is extended; a currency operand joins it as its value.
            if (intOnly) mismatch();
            b->cat = TCat::Float;
            b->type = cmp ? tBoolean : tExtended;
        } else if (curr) {
            // Currency with currency or integers stays fixed point.
            if (intOnly) mismatch();
            b->cat = TCat::Currency;
            b->type = cmp ? tBoolean : tCurrency;
        } else {
            b->cat = TCat::Int;
            // The result is Int64 when an operand has 8 bytes or is an unsigned 4-byte type, whose
            // values go beyond Integer. Byte * Word gives an Integer, Integer + Cardinal an Int64.
            bool wide = lt->size == 8 || rt->size == 8 || (!lt->isSigned && lt->size == 4) || (!rt->isSigned && rt->size == 4);
            b->wrap32 = !wide;
            b->type = cmp ? tBoolean : wide ? tInt64 : tInteger;
        }
        // The operands keep their own types; cat tells the evaluation which arithmetic to use.
        b->l = l;
        b->r = r;
    } else if (cmp && lt->IsOrdinal() && rt->IsOrdinal() && (lt->k == rt->k || (lt->k == TK::Char && rt->k == TK::WChar) || (lt->k == TK::WChar && rt->k == TK::Char))) {
        if (lt->k == TK::Enum && lt->names != rt->names) mismatch();
        b->cat = TCat::Int;
        b->l = l;
        b->r = r;
        b->type = tBoolean;
    } else if ((op == TOp::Eq || op == TOp::Ne) && lt->IsObjectLike() && rt->IsObjectLike()) {
        // Objects, interfaces, pointers and nil are compared by identity, and only for equal or
        // not equal.
        b->cat = TCat::Ptr;
        b->l = l;
        b->r = r;
        b->type = tBoolean;
    } else {
        mismatch();
    }
    return Fold(b);
}

TExpr* TCompiler::Primary()
{
    const TToken at = Tok();
    switch (at.t) {
    // A literal is an Integer if it fits 32 bits with sign and an Int64 otherwise: 2147483647 is
    // the last Integer.
    case TT::Int: ++pos; return Designator(Const(TValue::Int(at.iv), at.iv >= INT32_MIN && at.iv <= INT32_MAX ? tInteger : tInt64, at));
    case TT::Float: ++pos; return Const(TValue::Extended(at.fv), tExtended, at);
    case TT::Str: {
        ++pos;
        TExpr* c;
        // A literal of one character is a Char, provided it takes one byte in the ANSI form as
        // well. A character that takes two bytes there, and the empty literal, are strings; those
        // keep the wide text beside the ANSI bytes.
        if (at.sa.size() == 1 && at.sw.size() == 1) c = Const(TValue::Int(quint8(at.sa.at(0))), tChar, at);
        else {
            c = Const(TValue::Ansi(at.sa), tString, at);
            static_cast<TConstExpr*>(c)->wide = at.sw;
            static_cast<TConstExpr*>(c)->hasWide = true;
        }
        return Designator(c);
    }
    case TT::Sym:
        if (AcceptSym("(")) {
            TExpr* e = Expression();
            NeedSym(")");
            return Designator(e);
        }
        if (AcceptSym("[")) {
            auto* s = At(prog.Make<TSetCtorExpr>(), at);
            TType* elem = nullptr;
            if (!IsSym("]")) {
                do {
                    TExpr* lo = Expression();
                    TExpr* hi = nullptr;
                    if (AcceptSym("..")) hi = Expression();
                    // The first item sets the element type; whether all of the items are ordinal
                    // is checked after the list is complete.
                    if (!elem) elem = lo->type;
                    s->items.emplace_back(lo, hi);
                } while (AcceptSym(","));
            }
            NeedSym("]");
            if (!elem) {
                s->type = tEmptySet;
                return s;
            }
            // A set of ordinals; as an argument for an array parameter it becomes an array.
            TType* st = NewType(TK::Set, QString());
            st->elem = elem->IsOrdinal() ? elem : nullptr;
            s->type = st;
            bool ordinal = true;
            for (auto& [lo, hi] : s->items) ordinal = ordinal && lo->type->IsOrdinal() && (!hi || hi->type->IsOrdinal());
            if (!ordinal) {
                st->k = TK::Set;
                st->elem = nullptr;
                // Marks the list for AsSet, which refuses it. Coerce can still turn it into an
                // array.
                st->name = QStringLiteral("array constructor");
                return s;   // only usable as an array argument
            }
            // Folded where it is used as a set: as an argument it may still become an array.
            return s;
        }
        if (AcceptSym("@")) Fail(QStringLiteral("Pointers are not supported"));
        Fail(QStringLiteral("Expression expected"));
    case TT::Ident:
        // Tested before the general refusal of keywords, because NIL is the one keyword that is a
        // value.
        if (at.s == "NIL") {
            ++pos;
            return Const(TValue::Nil(), tNil, at);
        }
        if (Keywords().contains(at.s)) Fail(QStringLiteral("Expression expected"));
        ++pos;
        return Designator(IdentExpr(at));
    case TT::Eof: break;
    }
    Fail(QStringLiteral("Expression expected"));
}

TExpr* TCompiler::IdentExpr(const TToken& t)
{
    // Members of the records and objects of enclosing with statements come first.
    for (auto it = withs.rbegin(); it != withs.rend(); ++it) {
        bool has = false;
        if (it->type->k == TK::Record) {
            for (const TField& f : it->type->fields) has = has || qv::rtl::SameText(f.name, t.raw);
        } else if (it->type->k == TK::Class) {
            has = FindMethod(it->type->cls, t.s) || FindProp(it->type->cls, t.s) || t.s == "FREE" || t.s == "CLASSNAME";
        }
        if (has) return Member(it->slot, it->type, t, false);
    }
    TSym* s = Find(t.s);
    if (!s) throw ECompile{t.row, t.col, QStringLiteral("Unknown identifier '%1'").arg(t.raw)};
    switch (s->k) {
    case SK::Var: return VarRef(s, t);
    case SK::Const: {
        // Each use gets a node of its own, so messages point at the use and not at the
        // declaration. The wide text goes along, which keeps a named string constant as good as
        // the literal.
        auto* c = static_cast<TConstExpr*>(Const(s->cval->v, s->cval->type, t));
        c->wide = s->cval->wide;
        c->hasWide = s->cval->hasWide;
        return c;
    }
    case SK::Type:
        // A type name is a value only in two forms: followed by "(" as a cast, and by "." as a
        // constructor call on a class.
        if (IsSym("(")) return Cast(s->type, t);
        if (IsSym(".") && (s->type->k == TK::Class)) {
            ++pos;
            const TToken nt = Tok();
            Ident();
            return Member(nullptr, s->type, nt, true);
        }
        throw ECompile{t.row, t.col, QStringLiteral("Type name '%1' is not a value").arg(t.raw)};
    case SK::Routine:
        // Inside a function its name on the left of ":=" is its result.
        if (routine == s->routine && routine->resultSlot >= 0 && IsSym(":=")) {
            auto* v = At(prog.Make<TVarExpr>(), t);
            v->type = routine->sig.result;
            v->slot = routine->resultSlot;
            return v;
        }
        return CallRoutine(s, t);
    case SK::Host: return CallHost(s->host->sig, s->host->fn, nullptr, nullptr, t);
    case SK::Intrinsic: return Intrinsic(s->intr, t);
    }
    throw ECompile{t.row, t.col, QStringLiteral("Unknown identifier '%1'").arg(t.raw)};
}

TExpr* TCompiler::Cast(TType* t, const TToken& at)
{
    NeedSym("(");
    TExpr* e = Expression();
    NeedSym(")");
    // The cast flag opens the conversions that an assignment refuses. The value may go on with a
    // suffix, as in TFoo(x).Name, hence Designator at the end.
    TExpr* r = Coerce(e, t, true);
    if (r == e) {
        // Same representation: keep the value, take the type.
        auto* c = prog.Make<TConvExpr>();
        c->row = at.row;
        c->col = at.col;
        c->e = e;
        c->mode = TConv::ToVariant;
        c->type = t;
        return Designator(c);
    }
    return Designator(r);
}

std::vector<TExpr*> TCompiler::Args(const TSignature& sig, const TToken& at)
{
    std::vector<TExpr*> args;
    // The parentheses may be left out when there are no parameters; the count after the loop
    // catches the other cases.
    if (AcceptSym("(")) {
        if (!IsSym(")")) {
            do {
                // Checked before the parameter is read from the list, which would otherwise be
                // passed by one argument too many.
                if (args.size() >= sig.params.size())
                    throw ECompile{at.row, at.col, QStringLiteral("Invalid number of parameters")};
                const TParam& p = sig.params[args.size()];
                TExpr* e = Expression();
                if (p.mode == TParamMode::Var || p.mode == TParamMode::Out) {
                    if (!e->Addressable() && !e->Storable()) FailAt(e, QStringLiteral("Variable required"));
                    // A var argument is written back, so its type must match the parameter's in
                    // both directions, and integers in size too: a Byte variable cannot be passed
                    // for a var Integer. A variant parameter takes only a variant.
                    if (e->type != p.type && !(p.type->k == TK::Variant) &&
                        !(e->type->k == p.type->k && (p.type->k == TK::Integer ? e->type->size == p.type->size : true) && Compatible(e->type, p.type) && Compatible(p.type, e->type)))
                        FailAt(e, QStringLiteral("Type mismatch"));
                    if (p.type->k == TK::Variant && e->type->k != TK::Variant) FailAt(e, QStringLiteral("Type mismatch"));
                    args.push_back(e);
                } else {
                    args.push_back(Coerce(e, p.type));
                }
            } while (AcceptSym(","));
        }
        NeedSym(")");
    }
    if (args.size() != sig.params.size()) throw ECompile{at.row, at.col, QStringLiteral("Invalid number of parameters")};
    return args;
}

TExpr* TCompiler::CallRoutine(TSym* s, const TToken& at)
{
    TRoutine* rt = s->routine;
    auto* c = At(prog.Make<TScriptCallExpr>(), at);
    c->routine = rt;
    c->type = rt->sig.result ? rt->sig.result : tVoid;
    // Levels to go up from the caller to the routine that declares the callee, whose variables the
    // callee may use. A level 2 routine called by its parent at level 1 gives 1 - 2 + 1 = 0,
    // called by itself 1. Routines of the main program have no such parent and get -1.
    c->hops = rt->level > 1 ? level - rt->level + 1 : -1;
    c->args = Args(rt->sig, at);
    // Stricter than Args, which also accepts something that can only be stored to: a script
    // routine refers to the variable itself, so it needs an address.
    for (size_t i = 0; i < c->args.size(); ++i)
        if ((rt->sig.params[i].mode == TParamMode::Var || rt->sig.params[i].mode == TParamMode::Out) && !c->args[i]->Addressable())
            FailAt(c->args[i], QStringLiteral("Variable required"));
    return c;
}

TExpr* TCompiler::CallHost(const TSignature& sig, const TNativeProc* fn, TExpr* self, TScriptClass* ctor, const TToken& at)
{
    auto* c = At(prog.Make<THostCallExpr>(), at);
    // Only the address is kept, so the signature must be one that lives in the program, as those
    // of host functions and methods do.
    c->sig = &sig;
    c->fn = fn;
    c->self = self;
    c->ctorClass = ctor;
    // A constructor yields the class named in the call, even if it was inherited from an ancestor.
    c->type = ctor ? Tables(ctor).type : sig.result ? sig.result : tVoid;
    c->args = Args(sig, at);
    return c;
}

TExpr* TCompiler::Member(TExpr* base, TType* t, const TToken& nt, bool typeRef)
{
    const QString& name = nt.s;
    if (t->k == TK::Record) {
        for (size_t i = 0; i < t->fields.size(); ++i)
            if (t->fields[i].name.toUpper() == name) {
                auto* f = At(prog.Make<TFieldExpr>(), nt);
                f->base = base;
                f->index = int(i);
                f->type = t->fields[i].type;
                return f;
            }
        throw ECompile{nt.row, nt.col, QStringLiteral("Unknown record field '%1'").arg(nt.raw)};
    }
    if (t->k != TK::Class) throw ECompile{nt.row, nt.col, QStringLiteral("Record or object expected")};
    TScriptClass* cls = t->cls;
    // Methods are tried before properties; where both exist along the line of ancestors,
    // FindMethod and FindProp let the nearer one win.
    if (TMethodInfo* m = FindMethod(cls, name)) {
        if (m->ctor) {
            if (!typeRef) throw ECompile{nt.row, nt.col, QStringLiteral("A constructor is called on a class, not on an object")};
            return CallHost(m->sig, m->fn, nullptr, cls, nt);
        }
        if (typeRef) throw ECompile{nt.row, nt.col, QStringLiteral("Method '%1' needs an object").arg(nt.raw)};
        return CallHost(m->sig, m->fn, base, nullptr, nt);
    }
    if (typeRef) throw ECompile{nt.row, nt.col, QStringLiteral("Unknown constructor '%1' of %2").arg(nt.raw, cls->Name())};
    if (TPropInfo* p = FindProp(cls, name)) {
        auto* e = At(prog.Make<TPropExpr>(), nt);
        e->self = base;
        e->prop = p;
        e->type = p->type;
        // An indexed property must be given all its indexes at once; it has no value without them.
        if (!p->indexes.empty()) {
            NeedSym("[");
            for (size_t i = 0; i < p->indexes.size(); ++i) {
                if (i) NeedSym(",");
                e->idx.push_back(Coerce(Expression(), p->indexes[i]));
            }
            NeedSym("]");
        }
        // Reading a write-only property is refused here; assignment checks the other way.
        if (p->access == TPropertyAccess::WriteOnly && !IsSym(":="))
            throw ECompile{nt.row, nt.col, QStringLiteral("Property '%1' is write-only").arg(p->name)};
        return e;
    }
    // Available on each class, but only when neither a method nor a property of that name was
    // found, so a class can define its own.
    if (name == "FREE" || name == "CLASSNAME") {
        auto* in = At(prog.Make<TIntrinsicExpr>(), nt);
        in->id = name == "FREE" ? TIntr::Free : TIntr::ClassName;
        in->args = {base};
        in->type = name == "FREE" ? tVoid : tString;
        return in;
    }
    throw ECompile{nt.row, nt.col, QStringLiteral("Unknown identifier '%1'").arg(nt.raw)};
}

TExpr* TCompiler::Designator(TExpr* e)
{
    // Applies suffixes from left to right, each to the result so far: in a.b[1].c the field b is
    // taken first, then its element, then c.
    for (;;) {
        const TToken at = Tok();
        if (AcceptSym(".")) {
            const TToken nt = Tok();
            Ident();
            e = Member(e, e->type, nt, false);
            continue;
        }
        // Only looked at and not consumed yet, because for other types the bracket is left for the
        // caller.
        if (IsSym("[")) {
            TType* t = e->type;
            if (t->k == TK::SArray || t->k == TK::DArray || t->k == TK::ConstArray) {
                ++pos;
                do {
                    auto* ix = At(prog.Make<TIndexExpr>(), at);
                    ix->base = e;
                    TExpr* ie = Expression();
                    // Of the types that are not ordinal only a variant gets through this
                    // conversion; a real or a string is a type mismatch.
                    if (!ie->type->IsOrdinal()) ie = Coerce(ie, tInt64);
                    ix->index = ie;
                    // The lower bound goes into the node, since only static arrays have one other
                    // than 0.
                    ix->lo = t->k == TK::SArray ? t->lo : 0;
                    ix->type = t->elem;
                    e = ix;
                    // Moves on to the element type, so "a[i, j]" means the same as "a[i][j]" and
                    // fails when the element is no array.
                    t = e->type;
                } while (AcceptSym(",") && (t->k == TK::SArray || t->k == TK::DArray || (Fail(QStringLiteral("Array expected")), false)));
                NeedSym("]");
                continue;
            }
            if (t->k == TK::AStr || t->k == TK::WStr) {
                ++pos;
                auto* ix = At(prog.Make<TStrIndexExpr>(), at);
                ix->base = e;
                ix->index = Coerce(Expression(), tInt64);
                ix->wide = t->k == TK::WStr;
                ix->type = ix->wide ? tWChar : tChar;
                NeedSym("]");
                e = ix;
                continue;
            }
            if (t->k == TK::Class) {
                // Brackets directly after an object stand for its default property, which may be
                // inherited.
                TPropInfo* p = FindDefaultProp(t->cls);
                if (!p) Fail(QStringLiteral("Class %1 has no default property").arg(t->cls->Name()));
                ++pos;
                auto* pe = At(prog.Make<TPropExpr>(), at);
                pe->self = e;
                pe->prop = p;
                pe->type = p->type;
                for (size_t i = 0; i < p->indexes.size(); ++i) {
                    if (i) NeedSym(",");
                    pe->idx.push_back(Coerce(Expression(), p->indexes[i]));
                }
                NeedSym("]");
                e = pe;
                continue;
            }
            return e;
        }
        if (IsSym("^")) Fail(QStringLiteral("Pointers are not supported"));
        return e;
    }
}

TExpr* TCompiler::Intrinsic(TIntr id, const TToken& at)
{
    auto* in = At(prog.Make<TIntrinsicExpr>(), at);
    in->id = id;
    in->type = tVoid;
    // The arguments as written, not yet converted: each case below checks their number and types
    // itself, since they differ from one function to the next.
    std::vector<TExpr*> raw;
    if (AcceptSym("(")) {
        if (!IsSym(")")) {
            do {
                // High/Low/SizeOf accept a type name.
                if ((id == TIntr::High || id == TIntr::Low) && raw.empty() && Tok().t == TT::Ident && Peek().s == QLatin1String(")") &&
                    Find(Tok().s) && Find(Tok().s)->k == SK::Type) {
                    TType* t = TypeByName(Tok().s);
                    ++pos;
                    NeedSym(")");
                    if (!t->IsOrdinal() && t->k != TK::SArray) throw ECompile{at.row, at.col, QStringLiteral("Ordinal type expected")};
                    qint64 v = t->k == TK::SArray ? (id == TIntr::High ? t->hi : t->lo) : (id == TIntr::High ? t->OrdHigh() : t->OrdLow());
                    TValue cv = TValue::Int(v);
                    // Boolean constants carry their own value kind, as True and False do, so the
                    // plain integer has to be relabelled.
                    if (t->k == TK::Boolean) cv.k = TValueKind::Bool;
                    return Const(cv, t->k == TK::SArray ? tInteger : t, at);
                }
                raw.push_back(Expression());
            } while (AcceptSym(","));
        }
        NeedSym(")");
    }
    auto count = [&](size_t lo, size_t hi) {
        if (raw.size() < lo || raw.size() > hi) throw ECompile{at.row, at.col, QStringLiteral("Invalid number of parameters")};
    };
    auto textType = [&](TExpr* e) -> TType* {
        TK k = e->type->k;
        if (k == TK::WStr || k == TK::WChar) return tWide;
        if (k == TK::AStr || k == TK::Char) return tString;
        // A variant used as text is taken as wide, so that no characters are lost.
        if (k == TK::Variant) return tWide;
        FailAt(e, QStringLiteral("String expected"));
    };
    switch (id) {
    case TIntr::Length:
    case TIntr::High:
    case TIntr::Low: {
        count(1, 1);
        TType* t = raw[0]->type;
        in->type = tInteger;
        // The bounds of a static array are part of its type, so the result is constant: for
        // array[3..7] Length is 5, Low 3 and High 7.
        if (t->k == TK::SArray) return Const(TValue::Int(id == TIntr::Length ? t->hi - t->lo + 1 : id == TIntr::High ? t->hi : t->lo), tInteger, at);
        if (t->IsOrdinal() && id != TIntr::Length) {
            // For an ordinal variable the answer is the limit of its type, not anything about its
            // current value.
            TValue cv = TValue::Int(id == TIntr::High ? t->OrdHigh() : t->OrdLow());
            if (t->k == TK::Boolean) cv.k = TValueKind::Bool;
            return Const(cv, t, at);
        }
        if (t->k != TK::DArray && t->k != TK::ConstArray && !t->IsTextual() && t->k != TK::Variant)
            FailAt(raw[0], QStringLiteral("String or array expected"));
        if (t->k == TK::Variant) raw[0] = Coerce(raw[0], tWide), t = tWide;
        in->argType = t;
        in->args = raw;
        return Fold(in);
    }
    case TIntr::SetLength: {
        count(2, 2);
        TType* t = NeedVariable(raw[0])->type;
        if (t->k != TK::AStr && t->k != TK::WStr && t->k != TK::DArray) FailAt(raw[0], QStringLiteral("String or dynamic array expected"));
        in->argType = t;
        in->args = {raw[0], Coerce(raw[1], tInt64)};
        return in;
    }
    case TIntr::Copy: {
        count(2, 3);
        TType* t = textType(raw[0]);
        in->argType = t;
        in->type = t;
        in->args = {Coerce(raw[0], t), Coerce(raw[1], tInt64)};
        // Without a count the node simply has two arguments.
        if (raw.size() > 2) in->args.push_back(Coerce(raw[2], tInt64));
        return in;
    }
    case TIntr::Pos: {
        count(2, 2);
        // Both texts are brought to one form, wide if either is, so that the position counts the
        // same units in both.
        TType* t = (textType(raw[0]) == tWide || textType(raw[1]) == tWide) ? tWide : tString;
        in->argType = t;
        in->type = tInteger;
        in->args = {Coerce(raw[0], t), Coerce(raw[1], t)};
        return in;
    }
    case TIntr::Delete: {
        count(3, 3);
        TType* t = NeedVariable(raw[0])->type;
        if (t->k != TK::AStr && t->k != TK::WStr) FailAt(raw[0], QStringLiteral("String variable expected"));
        in->argType = t;
        in->args = {raw[0], Coerce(raw[1], tInt64), Coerce(raw[2], tInt64)};
        return in;
    }
    case TIntr::Insert: {
        count(3, 3);
        // Here the second argument is the variable that changes; the inserted text is converted to
        // its type.
        TType* t = NeedVariable(raw[1])->type;
        if (t->k != TK::AStr && t->k != TK::WStr) FailAt(raw[1], QStringLiteral("String variable expected"));
        in->argType = t;
        in->args = {Coerce(raw[0], t), raw[1], Coerce(raw[2], tInt64)};
        return in;
    }
    case TIntr::Inc:
    case TIntr::Dec: {
        count(1, 2);
        TType* t = raw[0]->type;
        // Something that can only be stored to will do here, unlike for SetLength or Delete, which
        // need a real variable.
        if (!raw[0]->Addressable() && !raw[0]->Storable()) FailAt(raw[0], QStringLiteral("Variable required"));
        if (!t->IsOrdinal() || t->k == TK::Boolean) FailAt(raw[0], QStringLiteral("Ordinal variable expected"));
        in->argType = t;
        in->args = {raw[0]};
        if (raw.size() > 1) in->args.push_back(Coerce(raw[1], tInt64));
        return in;
    }
    case TIntr::Ord:
        count(1, 1);
        if (!raw[0]->type->IsOrdinal()) FailAt(raw[0], QStringLiteral("Ordinal expected"));
        // Only 8-byte types need Int64; each smaller ordinal fits an Integer.
        in->type = raw[0]->type->size == 8 ? tInt64 : tInteger;
        in->args = raw;
        return in;
    case TIntr::Chr:
        count(1, 1);
        in->type = tChar;
        in->args = {Coerce(raw[0], tInt64)};
        return in;
    case TIntr::Succ:
    case TIntr::Pred:
    case TIntr::Odd:
        count(1, 1);
        if (!raw[0]->type->IsOrdinal()) FailAt(raw[0], QStringLiteral("Ordinal expected"));
        in->argType = raw[0]->type;
        in->type = id == TIntr::Odd ? tBoolean : raw[0]->type;
        in->args = raw;
        return in;
    case TIntr::Assigned:
        count(1, 1);
        if (!raw[0]->type->IsObjectLike() && raw[0]->type->k != TK::DArray) FailAt(raw[0], QStringLiteral("Object expected"));
        in->type = tBoolean;
        in->args = raw;
        return in;
    case TIntr::Abs:
    case TIntr::Sqr:
        count(1, 1);
        if (!raw[0]->type->IsNumeric() && raw[0]->type->k != TK::Variant) FailAt(raw[0], QStringLiteral("Number expected"));
        // Integers stay integers and grow to at least 32 bits; all other numbers, Currency and
        // variants included, are converted to Extended.
        in->type = raw[0]->type->k == TK::Integer ? (raw[0]->type->size == 8 ? tInt64 : tInteger) : tExtended;
        in->args = {in->type == tExtended ? Coerce(raw[0], tExtended) : raw[0]};
        return in;
    case TIntr::IntToHex: {
        // Built in, not a host function: the width depends on the argument's declared type.
        count(2, 2);
        TExpr* v = raw[0]->type->k == TK::Variant ? Coerce(raw[0], tInt64) : raw[0];
        if (v->type->k != TK::Integer) FailAt(raw[0], QStringLiteral("Integer expected"));
        in->argType = v->type;
        in->type = tString;
        in->args = {v, Coerce(raw[1], tInt64)};
        return in;
    }
    case TIntr::Min:
    case TIntr::Max: {
        count(2, 2);
        for (TExpr* e : raw)
            if (!e->type->IsNumeric()) FailAt(e, QStringLiteral("Number expected"));
        bool fl = raw[0]->type->k == TK::Float || raw[1]->type->k == TK::Float ||
                  raw[0]->type->k == TK::Currency || raw[1]->type->k == TK::Currency;
        // Two Integers give an Integer, as the arithmetic operators do.
        auto wide = [](const TType* t) { return t->size == 8 || (!t->isSigned && t->size == 4); };
        in->type = fl ? tExtended : (wide(raw[0]->type) || wide(raw[1]->type)) ? tInt64 : tInteger;
        in->args = {Coerce(raw[0], in->type), Coerce(raw[1], in->type)};
        return in;
    }
    case TIntr::Random:
        count(0, 1);
        // Without an argument the result is a real, with one an Integer.
        in->type = raw.empty() ? tExtended : tInteger;
        if (!raw.empty()) in->args = {Coerce(raw[0], tInt64)};
        return in;
    case TIntr::Randomize:
        count(0, 0);
        return in;
    case TIntr::Include:
    case TIntr::Exclude: {
        count(2, 2);
        TType* t = NeedVariable(raw[0])->type;
        if (t->k != TK::Set) FailAt(raw[0], QStringLiteral("Set variable expected"));
        in->argType = t;
        // The element is converted to the set's own element type when the set has one.
        in->args = {raw[0], t->elem ? Coerce(raw[1], t->elem) : raw[1]};
        return in;
    }
    case TIntr::FreeAndNil:
        count(1, 1);
        if (NeedVariable(raw[0])->type->k != TK::Class) FailAt(raw[0], QStringLiteral("Object variable expected"));
        in->args = raw;
        return in;
    default: break;
    }
    throw ECompile{at.row, at.col, QStringLiteral("Unknown identifier")};
}

void TCompiler::Run(const QString& source)
{
    // Comes first because Builtins and Import take positions from the current token.
    toks = Lex(source);
    pos = 0;
    PushScope();
    Builtins();
    Import();
    PushScope();   // the script's own names may hide those of the host
    // Host variables get the first global slots, and hostVars records which slot belongs to which
    // of them. They have no unused hint.
    for (auto& v : eng.vars) {
        TType* t = TypeByName(v.type.toUpper());
        if (!t) throw ECompile{0, 0, QStringLiteral("Unknown type '%1' of the host variable %2").arg(v.type, v.name)};
        TSym* s = NewVar(v.name, t, 0, 0);
        prog.hostVars.push_back({s->slot, &v, t});
    }
    // The script's own names get a further scope, so they can also hide the host variables.
    PushScope();
    if (AcceptKw("PROGRAM")) {
        Ident();
        NeedSym(";");
    }
    if (AcceptKw("USES")) {
        // The unit names are read and ignored; what a script can use comes from the host.
        do Ident(); while (AcceptSym(","));
        NeedSym(";");
    }
    Declarations(true);
    const TToken& b = Tok();
    NeedKw("BEGIN");
    TBlockStmt* body = StatementList("END");
    Stamp(body, b);
    NeedKw("END");
    NeedSym(".");
    prog.main = body;
    // Only now can a forward declaration be known to lack its body, including those nested in
    // other routines.
    for (TRoutine& r : prog.routines)
        if (!r.defined) {
            const auto [row, col] = forwardAt.value(&r);
            throw ECompile{row, col, QStringLiteral("Unsatisfied forward declaration '%1'").arg(r.sig.name)};
        }
    // Closes the script's scope, which reports its unused global variables. The outer two hold
    // only names of the host and have nothing to report.
    PopScope();
}

}  // namespace

bool CompileProgram(TEngineData& eng, const QString& source)
{
    // The result of the previous run is invalid from here on, whatever happens. On failure there
    // is one error message and no program; hints are passed on only when the script compiles.
    eng.messages.clear();
    eng.compiled = false;
    // Built apart from the engine and handed over at the very end, so an unfinished tree does not
    // get there. Moving the pointer leaves the program where it is, and the pointers within it
    // stay valid.
    auto prog = std::make_unique<TProgram>();
    TCompiler c(eng, *prog);
    try {
        c.Run(source);
    } catch (ECompile& e) {
        eng.messages.push_back({TMessageKind::Error, e.row, e.col, e.message});
        eng.program.reset();
        return false;
    } catch (std::bad_alloc&) {
        eng.messages.push_back({TMessageKind::Error, 0, 0, QStringLiteral("Out of memory")});
        eng.program.reset();
        return false;
    }
    // PopScope adds hints block by block and in hash order; sorting puts them in the order of the
    // source.
    std::sort(c.hints.begin(), c.hints.end(), [](const TScriptMessage& a, const TScriptMessage& b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    });
    eng.messages += c.hints;
    eng.program = std::move(prog);
    eng.compiled = true;
    return true;
}

}  // namespace qv::pascal
