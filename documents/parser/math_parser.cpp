#include "documents/parser/math_parser.h"

#include "documents/calc/calc_item.h"

#include "model/interfaces/model_interfaces.h"
#include "model/calc/node_calc_text.h"
#include "model/content/view_code.h"
#include "platform/rtl/rtl.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <typeinfo>

namespace qv::documents {

namespace {

// ---- tokens ---------------------------------------------------------------------------------

enum class TTokenKind : uint8_t {
    Operator,  // ( ) * + - /
    Function,  // a function name
    If,        // IF, directly followed by its parenthesis
    Name,
    Bracket,   // [reference]; Text is what lies between the brackets
    Number,
    IfChar,    // ! & , = > | inside an IF construct
};

struct TExpressLink {
    QString Text;      // as written
    QString Normal;    // the text put into the assembled text when nothing is substituted
    TTokenKind Kind = TTokenKind::Operator;
    bool ClosesIf = false;
};

using TTokenChain = std::vector<TExpressLink>;

const char* const kFunctionNames[] = {"abs", "atan", "cos",  "tan",  "cot", "exp", "ln",
                                      "round", "sin", "sqrt", "sqr", "sqr3", "trunc", "xsqz",
                                      "jw",  "r0",  "r1",  "r2",  "r3",  "r4",  "r5", "r6"};

enum TFunction {
    fnAbs, fnAtan, fnCos, fnTan, fnCot, fnExp, fnLn, fnRound, fnSin, fnSqrt, fnSqr, fnSqr3,
    fnTrunc, fnXsqz, fnJw, fnR0, fnR1, fnR2, fnR3, fnR4, fnR5, fnR6, fnNone
};

int functionIndex(QStringView word) {
    for (int i = 0; i < fnNone; ++i)
        if (word.compare(QLatin1String(kFunctionNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isBlank(QChar c) { return c.unicode() <= ' '; }

bool isSeparator(QChar c, bool inIf) {
    switch (c.unicode()) {
    case '(': case ')': case '*': case '+': case '-': case '/': case '[': case '{':
        return true;
    case '!': case '&': case ',': case '=': case '>': case '|':
        return inIf;
    default:
        return false;
    }
}

bool isNumberRun(const QString& t) {
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return false;
    return true;
}

TTokenChain tokenize(const QString& text) {
    TTokenChain chain;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool inIf = false;
    int ifDepth = 0;
    while (i < n) {
        const QChar c = text[i];
        TExpressLink t;
        switch (c.unicode()) {
        case '(': case ')': case '*': case '+': case '-': case '/':
            t.Text = t.Normal = QString(c);
            t.Kind = TTokenKind::Operator;
            if (inIf && c == QLatin1Char('(')) {
                ++ifDepth;
            } else if (inIf && c == QLatin1Char(')') && --ifDepth == 0) {
                t.ClosesIf = true;
                inIf = false;
            }
            chain.push_back(std::move(t));
            ++i;
            continue;
        case '[': {
            qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                close = n;
            t.Text = text.mid(i + 1, close - i - 1);
            t.Normal = QLatin1Char('[') + t.Text + QLatin1Char(']');
            t.Kind = TTokenKind::Bracket;
            chain.push_back(std::move(t));
            i = close + 1;
            continue;
        }
        case '{': {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        default:
            break;
        }
        if (inIf && isSeparator(c, true)) {
            t.Text = t.Normal = QString(c);
            t.Kind = TTokenKind::IfChar;
            chain.push_back(std::move(t));
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && !isSeparator(text[j], inIf))
            ++j;
        t.Text = t.Normal = text.mid(i, j - i);
        const QString word = t.Text.trimmed();
        const bool directParen = j < n && text[j] == QLatin1Char('(') && !isBlank(text[j - 1]);
        if (!inIf && directParen && word.compare(QLatin1String("if"), Qt::CaseInsensitive) == 0) {
            t.Kind = TTokenKind::If;
            inIf = true;
            ifDepth = 0;
        } else if (functionIndex(word) >= 0) {
            t.Kind = TTokenKind::Function;
        } else if (isNumberRun(word)) {
            t.Kind = TTokenKind::Number;
            if (word.startsWith(QLatin1Char('.')) && word.size() > 1)  // a lone point stays an error
                t.Normal.insert(t.Normal.indexOf(QLatin1Char('.')), QLatin1Char('0'));
        } else {
            t.Kind = TTokenKind::Name;
        }
        chain.push_back(std::move(t));
        i = j;
    }
    return chain;
}

QString prepare(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('%'), QLatin1String("*(0.01)"));
    s.replace(QChar(0x2030), QLatin1String("*(0.001)"));  // per mille
    return s;
}

// A value put into the text. A negative value goes in parentheses so that "5-[a]" with a
// negative a reads as a subtraction rather than as a doubled minus.
QString valueText(long double v) {
    const QString s = rtl::FloatToStr(static_cast<double>(v));
    return v < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
}

// ---- the ICalcNode chain as a lookup -----------------------------------------------------------

// A parent chain that loops back on itself must not hang an evaluation.
constexpr int kMaxChainLength = 1024;

class TNodeChainLookup final : public TMathLookup {
public:
    explicit TNodeChainLookup(ICalcNode* node) : node_(node) {}
    bool FindValue(const QString& name, long double& value) override {
        int hops = 0;
        for (ICalcNode* n = node_; n && hops < kMaxChainLength; n = n->GetParentCalcObject(), ++hops) {
            double v = 0;
            if (n->GetValueByCode(name, v)) {
                value = v;
                return true;
            }
        }
        return false;
    }
    bool FindText(const QString& name, QString& value) override {
        int hops = 0;
        for (ICalcNode* n = node_; n && hops < kMaxChainLength; n = n->GetParentCalcObject(), ++hops)
            if (n->GetStrByCode(name, value))
                return true;
        return false;
    }

private:
    ICalcNode* node_;
};

// ---- arithmetic -----------------------------------------------------------------------------

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// x written with 15 significant digits, then rounded to `decimals` places on those decimal
// digits, halves away from zero: R2(2.675) is 2.68 although the double lies a hair below.
long double roundDecimal(long double x, int decimals) {
    const QString s = rtl::FloatToStrG(static_cast<double>(x), 15);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    QString digits;
    qsizetype pointPos = -1;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit())
            digits += c;
        else if (c == QLatin1Char('.') && pointPos < 0)
            pointPos = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        return x;  // not a finite number: nothing to round
    if (pointPos < 0)
        pointPos = digits.size();
    if (i < s.size()) {
        if (s[i] != QLatin1Char('E') && s[i] != QLatin1Char('e'))
            return x;
        qint32 exponent = 0;
        if (!rtl::TryStrToInt(s.mid(i + 1), exponent))
            return x;
        pointPos += exponent;
    }
    // Digits kept: those before the point plus `decimals` after it.
    const qsizetype keep = pointPos + decimals;
    QString kept;
    bool roundUp = false;
    if (keep <= 0) {
        roundUp = keep == 0 && digits[0] >= QLatin1Char('5');
    } else {
        kept = digits.left(keep);
        while (kept.size() < keep)
            kept += QLatin1Char('0');
        roundUp = keep < digits.size() && digits[keep] >= QLatin1Char('5');
    }
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    if (roundUp) {
        qsizetype k = kept.size() - 1;
        while (k >= 0 && kept[k] == QLatin1Char('9'))
            kept[k--] = QLatin1Char('0');
        if (k < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[k] = QChar(kept[k].unicode() + 1);
    }
    while (kept.size() <= decimals)
        kept.prepend(QLatin1Char('0'));
    if (decimals > 0)
        kept.insert(kept.size() - decimals, QLatin1Char('.'));
    if (negative)
        kept.prepend(QLatin1Char('-'));
    return rtl::StrToFloatDef(kept, static_cast<double>(x));
}

// Away from zero to the next whole number, with a tolerance of 1e-9 either way.
long double carryUp(long double x) {
    const long double a = std::fabs(x);
    const long double whole = std::trunc(a);
    if (std::trunc(a + 1e-9L) >= a)
        return x;
    const long double r = a - whole > 1e-9L ? whole + 1 : whole;
    return x < 0 ? -r : r;
}

bool applyFunction(int fn, long double x, long double& r) {
    auto within = [x](long double limit) { return x >= -limit && x <= limit; };
    switch (fn) {
    case fnAbs: r = std::fabs(x); return true;
    case fnAtan: r = std::atan(x); return true;
    case fnCos: case fnSin: case fnTan: case fnCot: {
        if (!within(9e18L))
            return false;
        const long double rad = x * kPi / 180;
        if (fn == fnCos) r = std::cos(rad);
        else if (fn == fnSin) r = std::sin(rad);
        else {
            const long double t = std::tan(rad);
            if (fn == fnTan) r = t;
            else if (t == 0) return false;
            else r = 1 / t;
        }
        return true;
    }
    case fnExp:
        if (!within(11356))
            return false;
        r = std::exp(x);
        return true;
    case fnLn:
        if (x <= 0)
            return false;
        r = std::log(x);
        return true;
    case fnSqrt:
        if (x < 0)
            return false;
        r = std::sqrt(x);
        return true;
    case fnSqr:
        if (!within(1e2466L))
            return false;
        r = x * x;
        return true;
    case fnSqr3:
        if (!within(1e2466L))
            return false;
        r = x * x * x;
        return std::isfinite(r);
    case fnRound: case fnTrunc: case fnXsqz:
        if (!within(1e9L))
            return false;
        r = fn == fnRound ? std::nearbyint(x) : fn == fnTrunc ? std::trunc(x) : std::ceil(x);
        return true;
    case fnJw: r = carryUp(x); return true;
    default:
        if (fn >= fnR0 && fn <= fnR6) {
            r = roundDecimal(x, fn - fnR0);
            return true;
        }
        return false;
    }
}

// ---- the compiled form ------------------------------------------------------------------------

// An expression without IF constructs read once into postfix steps: the values of its
// [references] go in as the numbers their texts would read back as, so that evaluating it
// gives what assembling and reading the text gives, without building the text.
enum class TOp : uint8_t { Const, Slot, Name, Neg, Add, Sub, Mul, Div, Mod, Pow, Func };

// What the run loop does for a step: one case per common step (a number or a slot put on
// the stack, one of the four basic operations on a slot, a number or the entry below the
// top), the others through otherStep.
enum TStepKind : uint8_t {
    skPushSlot, skPushConst,
    skAddSlot, skAddConst, skAddTop,
    skSubSlot, skSubConst, skSubTop,
    skMulSlot, skMulConst, skMulTop,
    skDivSlot, skDivConst, skDivTop,
    skOther
};

struct TStep {
    TOp Op = TOp::Const;
    int Arg = 0;           // slot or function
    long double Value = 0;
    QString Name;
    // For an operator whose right operand is a number or a slot (Const or Slot, in Value or
    // Arg): taken here instead of from the step before.
    TOp Right = TOp::Name;
    TStepKind Kind = skOther;  // from Op and Right, once the program is complete
};

// The kind of a step of a complete program.
TStepKind stepKind(const TStep& s) {
    if (s.Right == TOp::Name) {
        if (s.Op == TOp::Slot)
            return skPushSlot;
        if (s.Op == TOp::Const)
            return skPushConst;
    }
    if (s.Op < TOp::Add || s.Op > TOp::Div)
        return skOther;
    const int right = s.Right == TOp::Slot ? 0 : s.Right == TOp::Const ? 1 : 2;
    return TStepKind(skAddSlot + 3 * (int(s.Op) - int(TOp::Add)) + right);
}

// v op r for one of the four basic operations (r not 0 for a division), as a run works it out.
long double basicOp(TOp op, long double v, long double r) {
    switch (op) {
    case TOp::Add: return v + r;
    case TOp::Sub: return v - r;
    case TOp::Mul: return v * r;
    default: return v / r;
    }
}

struct TProgram {
    std::vector<TStep> Steps;
    int Slots = 0;
    // The code of each slot's [reference], worked out once.
    std::vector<model::TViewCode> Codes;
    // Every code names a number field of a view: a node's slots are read in one call.
    bool AllFields = false;
};

// The place of a [reference] in the text a program is read from: no expression character.
constexpr char16_t kSlotMark = u'$';

// ---- the grammar ----------------------------------------------------------------------------

// Reads an assembled text. The depth argument counts the entries a bottom-up parser would hold
// on its stack at that point (operands, operators, parentheses, function names), so the
// nesting limit falls where the stack would overflow.
class TTextReader {
public:
    TTextReader(const QString& text, TMathLookup* lookup) : s_(text), lookup_(lookup) {}
    // Reads the text into steps instead of evaluating it; slot marks stand for values.
    TTextReader(const QString& text, TProgram& program) : s_(text), lookup_(nullptr), emit_(&program) {}

    // false with code() (0 for an arithmetic error).
    bool Read(long double& value) {
        if (!expression(0, value))
            return false;
        skipBlanks();
        if (pos_ < s_.size())
            return fail(mpeOperatorExpected);
        return true;
    }
    int code() const { return code_; }
    int maxDepth() const { return maxDepth_; }

private:
    enum class TWord { None, Function, Mod, Name };

    bool fail(int code) {
        if (code_ == 0)
            code_ = code;
        return false;
    }
    bool arithmetic() { return false; }  // an arithmetic error carries no code
    bool shift(int& depth) {
        if (++depth > TMathParser::ParseStackSize)
            return fail(mpeStackFull);
        maxDepth_ = std::max(maxDepth_, depth);
        return true;
    }
    void put(TOp op, int arg = 0) { emit_->Steps.push_back(TStep{op, arg, 0, {}}); }
    void skipBlanks() {
        while (pos_ < s_.size() && isBlank(s_[pos_]))
            ++pos_;
    }
    bool peek(char c) {
        skipBlanks();
        return pos_ < s_.size() && s_[pos_] == QLatin1Char(c);
    }
    static bool nameStart(QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '[' || u == ']' || u >= 128;
    }
    static bool nameChar(QChar c) {
        const char16_t u = c.unicode();
        return nameStart(c) || (u >= '0' && u <= '9') || u == '#' || u == '@' || u == '_';
    }
    // The word at the read position, not consumed.
    QStringView wordAt() const {
        qsizetype j = pos_;
        if (j >= s_.size() || !nameStart(s_[j]))
            return {};
        while (j < s_.size() && nameChar(s_[j]))
            ++j;
        return QStringView(s_).mid(pos_, j - pos_);
    }
    bool isModAhead() {
        skipBlanks();
        return wordAt().compare(QLatin1String("mod"), Qt::CaseInsensitive) == 0;
    }

    // The operand after a binary operator whose left side occupies the entry at depth: the
    // operator's entry, then the operand.
    bool operand(int depth, bool (TTextReader::*parse)(int, long double&), long double& r) {
        int d = depth + 1;
        return shift(d) && (this->*parse)(d, r);
    }

    bool expression(int depth, long double& v) {
        if (!term(depth, v))
            return false;
        for (;;) {
            const bool plus = peek('+');
            if (!plus && !peek('-'))
                return true;
            ++pos_;
            long double r;
            if (!operand(depth, &TTextReader::term, r))
                return false;
            if (emit_)
                put(plus ? TOp::Add : TOp::Sub);
            else
                v = plus ? v + r : v - r;
        }
    }
    bool term(int depth, long double& v) {
        if (!modFactor(depth, v))
            return false;
        for (;;) {
            const bool times = peek('*');
            if (!times && !peek('/'))
                return true;
            ++pos_;
            long double r;
            if (!operand(depth, &TTextReader::factor, r))
                return false;
            if (emit_) {
                put(times ? TOp::Mul : TOp::Div);
            } else if (times) {
                v = v * r;
            } else {
                if (r == 0)
                    return arithmetic();
                v = v / r;
            }
        }
    }
    bool modFactor(int depth, long double& v) {
        if (!factor(depth, v))
            return false;
        while (isModAhead()) {
            pos_ += 3;
            long double r;
            if (!operand(depth, &TTextReader::factor, r))
                return false;
            if (emit_) {
                put(TOp::Mod);
                continue;
            }
            const long double a = std::nearbyint(v), b = std::nearbyint(r);
            if (b == 0)
                return arithmetic();
            v = std::fmod(a, b);
        }
        return true;
    }
    bool factor(int depth, long double& v) {
        if (!unary(depth, v))
            return false;
        if (!peek('^'))
            return true;
        ++pos_;
        long double e;
        if (!operand(depth, &TTextReader::factor, e))
            return false;
        if (emit_) {
            put(TOp::Pow);
            return true;
        }
        if (v <= 0)
            return arithmetic();
        const long double exponent = e * std::log(v);
        if (exponent < -11356 || exponent > 11356)
            return arithmetic();
        v = std::pow(v, e);
        return true;
    }
    bool unary(int depth, long double& v) {
        if (!peek('-'))
            return primary(depth, v);
        ++pos_;
        int d = depth;
        if (!shift(d))
            return false;
        if (!primary(d, v))
            return false;
        if (emit_)
            put(TOp::Neg);
        else
            v = -v;
        return true;
    }
    bool primary(int depth, long double& v) {
        skipBlanks();
        if (pos_ >= s_.size())
            return fail(mpeOperandExpected);
        const QChar c = s_[pos_];
        int d = depth;
        if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.')) {
            if (!shift(d))
                return false;
            return number(v);
        }
        if (c == QLatin1Char('(')) {
            ++pos_;
            if (!shift(d))
                return false;
            return inner(d, v);
        }
        if (emit_ && c == kSlotMark) {
            ++pos_;
            if (!shift(d))
                return false;
            put(TOp::Slot, emit_->Slots++);
            return true;
        }
        const QStringView word = wordAt();
        if (word.isEmpty())
            return fail(mpeOperandExpected);
        if (word.compare(QLatin1String("mod"), Qt::CaseInsensitive) == 0)
            return fail(mpeOperandExpected);
        pos_ += word.size();
        if (!shift(d))
            return false;
        const int fn = functionIndex(word);
        if (fn < 0) {
            if (emit_) {
                emit_->Steps.push_back(TStep{TOp::Name, 0, 0, word.toString()});
                return true;
            }
            if (!lookup_ || !lookup_->FindValue(word.toString(), v))
                return fail(mpeOperandExpected);
            return true;
        }
        if (!peek('('))
            return fail(mpeOpenParenExpected);
        ++pos_;
        if (!shift(d))
            return false;
        long double x;
        if (!inner(d, x))
            return false;
        if (emit_) {
            put(TOp::Func, fn);
            return true;
        }
        if (!applyFunction(fn, x, v))
            return arithmetic();
        return true;
    }
    // The expression after an opening parenthesis, and its closing parenthesis.
    bool inner(int depth, long double& v) {
        if (!expression(depth, v))
            return false;
        if (!peek(')'))
            return fail(mpeCloseParenExpected);
        ++pos_;
        int d = depth + 1;  // the expression's entry
        return shift(d);    // and the closing parenthesis
    }
    bool number(long double& v) {
        const qsizetype start = pos_;
        int points = 0, digits = 0;
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            if (c == QLatin1Char('.'))
                ++points;
            else if (c.isDigit() && c.unicode() < 128)
                ++digits;
            else
                break;
            ++pos_;
        }
        if (points > 1 || digits == 0)
            return fail(mpeBadNumber);
        if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('E') || s_[pos_] == QLatin1Char('e'))) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('+') || s_[pos_] == QLatin1Char('-')))
                ++pos_;
            int expDigits = 0;
            while (pos_ < s_.size() && s_[pos_].isDigit() && s_[pos_].unicode() < 128) {
                ++pos_;
                ++expDigits;
            }
            if (expDigits == 0 || expDigits > 4)
                return fail(mpeBadNumber);
        }
        double parsed = 0;
        // A view on the read text for the call only: nothing keeps it.
        if (!rtl::TryStrToFloat(QString::fromRawData(s_.constData() + start, pos_ - start), parsed))
            return fail(mpeBadNumber);
        v = parsed;
        if (emit_)
            emit_->Steps.push_back(TStep{TOp::Const, 0, parsed, {}});
        return true;
    }

    const QString& s_;
    TMathLookup* lookup_;
    TProgram* emit_ = nullptr;
    qsizetype pos_ = 0;
    int code_ = 0;
    int maxDepth_ = 0;
};

bool readText(const QString& text, TMathLookup* lookup, long double& value, int& code) {
    TTextReader reader(text, lookup);
    if (reader.Read(value)) {
        code = 0;
        return true;
    }
    value = 0;
    code = reader.code();
    return false;
}

bool evaluatePart(const QString& text, TMathLookup* lookup, long double& value) {
    if (text.trimmed().isEmpty())
        return false;
    int code = 0;
    return readText(text, lookup, value, code);
}

// One comparison "left op right"; false when it is incomplete or a side does not evaluate.
bool comparison(const QString& text, TMathLookup* lookup) {
    qsizetype i = 0;
    while (i < text.size() && text[i] != QLatin1Char('>') && text[i] != QLatin1Char('=') &&
           text[i] != QLatin1Char('!'))
        ++i;
    if (i >= text.size())
        return false;
    QString op(text[i]);
    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('=') && op != QLatin1String("="))
        op += QLatin1Char('=');
    if (op == QLatin1String("!"))
        return false;
    long double a, b;
    if (!evaluatePart(text.left(i), lookup, a) || !evaluatePart(text.mid(i + op.size()), lookup, b))
        return false;
    if (op == QLatin1String(">"))
        return a > b;
    if (op == QLatin1String(">="))
        return a >= b;
    if (op == QLatin1String("!="))
        return a != b;
    return std::fabs(a - b) < 1e-8L;
}

bool condition(const QString& text, TMathLookup* lookup) {
    if (text.contains(QLatin1Char('&'))) {
        for (const QString& part : text.split(QLatin1Char('&')))
            if (!comparison(part, lookup))
                return false;
        return true;
    }
    for (const QString& part : text.split(QLatin1Char('|')))
        if (comparison(part, lookup))
            return true;
    return false;
}

// The text that replaces one IF construct, given the joined texts between its parentheses;
// false when the chosen part does not evaluate.
bool ifValue(const QString& joined, TMathLookup* lookup, QString& out) {
    const qsizetype first = joined.indexOf(QLatin1Char(','));
    if (first < 0) {
        out = joined;
        return true;
    }
    const qsizetype second = joined.indexOf(QLatin1Char(','), first + 1);
    if (second < 0) {
        out = joined.mid(first + 1);
        return true;
    }
    const QString chosen = condition(joined.left(first), lookup)
                               ? joined.mid(first + 1, second - first - 1)
                               : joined.mid(second + 1);
    long double v;
    if (!evaluatePart(chosen, lookup, v))
        return false;
    out = valueText(v);
    return true;
}

// Concatenates the current texts, replacing each IF construct by its value. False when a
// construct cannot be evaluated (the assembled text is then empty).
bool assemble(const TTokenChain& chain, const std::vector<QString>& current, TMathLookup* lookup,
              QString& out) {
    out.truncate(0);  // keeps the room the caller reserved
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].Kind != TTokenKind::If) {
            out += current[i];
            continue;
        }
        size_t close = i + 2;  // the tokenizer puts the IF's "(" right after it
        while (close < chain.size() && !chain[close].ClosesIf)
            ++close;
        if (close >= chain.size()) {  // never closed
            out.clear();
            return false;
        }
        QString joined;
        for (size_t k = i + 2; k < close; ++k)
            joined += current[k];
        QString value;
        if (!ifValue(joined, lookup, value)) {
            out.clear();
            return false;
        }
        out += value;
        i = close;
    }
    return true;
}

// Room left on the parse stack beyond the text read into a program: a negative value goes
// in as "(-x)", a few entries deeper than the one a number takes.
constexpr int kSlotDepthMargin = 4;

bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '[' || u == ']' || u >= 128 ||
           (u >= '0' && u <= '9') || u == '#' || u == '@' || u == '_' || u == '.' || u == kSlotMark;
}

// The steps of a chain, when reading them once gives what reading every assembled text
// would: no IF construct, every [reference] between characters that cannot join its value's
// text to a neighbouring word or number, and the nesting far enough from the stack's limit.
// Nothing otherwise; such texts are assembled and read on every evaluation.
std::optional<TProgram> compile(const TTokenChain& chain) {
    QString text;
    for (const TExpressLink& t : chain) {
        if (t.Kind == TTokenKind::If || t.Kind == TTokenKind::IfChar)
            return std::nullopt;
        if (t.Kind != TTokenKind::Bracket && t.Normal.contains(QChar(kSlotMark)))
            return std::nullopt;
        text += t.Kind == TTokenKind::Bracket ? QString(QChar(kSlotMark)) : t.Normal;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QChar(kSlotMark))
            continue;
        if ((i > 0 && isNameChar(text[i - 1])) || (i + 1 < text.size() && isNameChar(text[i + 1])))
            return std::nullopt;
    }
    TProgram program;
    TTextReader reader(text, program);
    long double unused = 0;
    if (!reader.Read(unused) || reader.maxDepth() + kSlotDepthMargin > TMathParser::ParseStackSize)
        return std::nullopt;
    // An operator right after the number or slot that is its right operand takes that
    // operand in its own step: the same operations in the same order.
    std::vector<TStep> fused;
    fused.reserve(program.Steps.size());
    for (TStep& step : program.Steps) {
        const bool simple = step.Op == TOp::Add || step.Op == TOp::Sub || step.Op == TOp::Mul ||
                            step.Op == TOp::Div;
        if (simple && !fused.empty() && fused.back().Right == TOp::Name &&
            (fused.back().Op == TOp::Const || fused.back().Op == TOp::Slot)) {
            TStep& leaf = fused.back();
            leaf.Right = leaf.Op;
            leaf.Op = step.Op;
            // A number operated on by a number is worked out once, as the run would: the
            // result is again a number the next operator may take (a division by zero stays,
            // to fail when run).
            if (leaf.Right == TOp::Const && fused.size() >= 2 && (leaf.Op != TOp::Div || leaf.Value != 0)) {
                TStep& left = fused[fused.size() - 2];
                if (left.Op == TOp::Const && left.Right == TOp::Name) {
                    left.Value = basicOp(leaf.Op, left.Value, leaf.Value);
                    fused.pop_back();
                }
            }
            continue;
        }
        fused.push_back(std::move(step));
    }
    for (TStep& step : fused)
        step.Kind = stepKind(step);
    program.Steps = std::move(fused);
    // The slots are numbered as the text is read: in the order of the chain's references.
    for (const TExpressLink& t : chain)
        if (t.Kind == TTokenKind::Bracket)
            program.Codes.push_back(model::ResolveViewCode(t.Text));
    program.AllFields = std::all_of(program.Codes.begin(), program.Codes.end(),
                                    [](const model::TViewCode& c) { return c.Field != nullptr; });
    return program;
}

// A value as the number its text reads back as; false for values whose text is no number.
bool slotValue(long double v, long double& out) {
    const double d = static_cast<double>(v);
    if (!std::isfinite(d))
        return false;
    out = model::CalcValueThroughText(d);
    return true;
}

enum class TRun { Done, Failed, Assemble };

// The value of a slot from any lookup: Failed where nothing knows the name, Assemble where
// the value's text is no number.
TRun lookupSlot(TMathLookup* lookup, const model::TViewCode& code, long double& out) {
    long double v = 0;
    if (!lookup || !lookup->FindValue(code.Code, v))
        return TRun::Failed;
    return slotValue(v, out) ? TRun::Done : TRun::Assemble;
}

// The values of a program's slots, one by one, into AValues (doubles: the numbers their texts
// read back as).
template <class TSlot>
TRun eachSlot(const TProgram& program, TSlot& ASlot, double* AValues) {
    for (int k = 0; k < program.Slots; ++k) {
        long double v = 0;
        if (const TRun found = ASlot(program.Codes[size_t(k)], v); found != TRun::Done)
            return found;
        AValues[k] = double(v);
    }
    return TRun::Done;
}

// lookupSlot for every slot.
class TLookupSlots {
public:
    explicit TLookupSlots(TMathLookup* ALookup) : lookup_(ALookup) {}
    TRun operator()(const model::TViewCode& code, long double& out) { return lookupSlot(lookup_, code, out); }
    TRun Values(const TProgram& program, double* AValues) { return eachSlot(program, *this, AValues); }

private:
    TMathLookup* lookup_;
};

// lookupSlot on the chain of a node: a number field of a node's view is read straight from
// the view. Its value has come through text already, and a number the text gave reads back
// through its own text as itself (15 digits of a double in the normal range go there and
// back unchanged).
class TChainSlots {
public:
    explicit TChainSlots(ICalcNode* AContext) : context_(AContext) {}
    TRun operator()(const model::TViewCode& code, long double& out) {
        int hops = 0;
        for (ICalcNode* n = context_; n && hops < kMaxChainLength; n = n->GetParentCalcObject(), ++hops) {
            double v = 0;
            // A calculation step answers the numbers of the node it calculates as that node
            // would, its store first.
            if (hops == 0 && code.LineName && first() == nullptr && step_ && step_->CurrentViewCode(code, v))
                return viewValue(v, out);
            if (code.Field)
                if (model::TObjectNode* node = hops == 0 ? first() : model::ViewCodeNode(n)) {
                    model::ViewCodeValue(*node, code, v);
                    return viewValue(v, out);
                }
            if (n->GetValueByCode(code.Code, v))
                return slotValue(v, out) ? TRun::Done : TRun::Assemble;
        }
        return TRun::Failed;
    }
    // operator() for every slot. Where every code names a number field and the context is a
    // node, each is that node's field (or line): all are read in one call. Reading a field
    // has no effect, so reading them all before any is looked at answers as reading them one
    // by one.
    TRun Values(const TProgram& program, double* AValues) {
        if (!program.AllFields || program.Slots == 0)
            return eachSlot(program, *this, AValues);
        model::TObjectNode* node = first();
        if (!node)
            return eachSlot(program, *this, AValues);
        if (model::ViewFieldValues(*node, program.Codes.data(), program.Slots, AValues))
            return TRun::Done;
        for (int k = 0; k < program.Slots; ++k) {
            if (normal(AValues[k]))
                continue;
            long double v = 0;
            if (const TRun found = viewValue(AValues[k], v); found != TRun::Done)
                return found;
            AValues[k] = double(v);
        }
        return TRun::Done;
    }

private:
    // A number whose text reads back as itself once it has come through text (within the
    // range ViewFieldValues tells).
    static bool normal(double v) {
        const double a = std::fabs(v);
        return a >= 1e-300 && a <= 1e300;
    }
    static TRun viewValue(double v, long double& out) {
        if (normal(v)) {
            out = v;
            return TRun::Done;
        }
        return slotValue(v, out) ? TRun::Done : TRun::Assemble;
    }
    // The context as a node, worked out at the first field read; else as a calculation step.
    model::TObjectNode* first() {
        if (!firstKnown_) {
            first_ = model::ViewCodeNode(context_);
            if (!first_ && context_ && typeid(*context_) == typeid(documents::TCalcItem))
                step_ = static_cast<documents::TCalcItem*>(dynamic_cast<void*>(context_));
            firstKnown_ = true;
        }
        return first_;
    }
    ICalcNode* context_;
    model::TObjectNode* first_ = nullptr;
    documents::TCalcItem* step_ = nullptr;
    bool firstKnown_ = false;
};

// A step of a program other than a number, a slot and the four basic operations, on the top
// v of the stack and the entries below it; AOutcome is set where it does not give a value.
long double otherStep(const TStep& s, long double v, long double* stack, int& top,
                      TMathLookup* lookup, TRun& AOutcome) {
    switch (s.Op) {
    case TOp::Name: {
        long double x = 0;
        if (!lookup || !lookup->FindValue(s.Name, x)) {
            AOutcome = TRun::Failed;
            return v;
        }
        stack[++top] = v;
        return x;
    }
    case TOp::Neg:
        return -v;
    case TOp::Func: {
        long double r = 0;
        if (!applyFunction(s.Arg, v, r))
            AOutcome = TRun::Failed;
        return r;
    }
    case TOp::Mod:
    case TOp::Pow:
        break;
    default:
        AOutcome = TRun::Assemble;
        return v;
    }
    const long double r = v;
    v = stack[top--];
    if (s.Op == TOp::Mod) {
        const long double a = std::nearbyint(v), b = std::nearbyint(r);
        if (b == 0) {
            AOutcome = TRun::Failed;
            return v;
        }
        return std::fmod(a, b);
    }
    if (v <= 0) {
        AOutcome = TRun::Failed;
        return v;
    }
    const long double exponent = r * std::log(v);
    if (exponent < -11356 || exponent > 11356) {
        AOutcome = TRun::Failed;
        return v;
    }
    return std::pow(v, r);
}

// Runs a program: Failed where reading the text would fail, Assemble where only the text
// route knows the answer. ASlot(code, value) gives each slot's value as lookupSlot does.
template <class TSlot>
[[gnu::always_inline]] inline TRun run(const TProgram& program, TMathLookup* lookup, TSlot& ASlot,
                                       long double& result) {
    // The values of the slots are doubles: the numbers their texts read back as.
    double values[64];
    if (program.Slots > int(std::size(values)))
        return TRun::Assemble;
    if (const TRun found = ASlot.Values(program, values); found != TRun::Done)
        return found;
    // The top of the stack is held apart from the entries below it.
    long double stack[TMathParser::ParseStackSize + 3];
    int top = -1;  // the last entry below the top
    long double v = 0;
    // The common steps stay in this loop, so that the top stays in a register; the others
    // go through otherStep. An operator on the entry below the top takes the top as its
    // right operand.
    for (const TStep& s : program.Steps) {
        long double r;
        switch (s.Kind) {
        case skPushSlot:
            stack[++top] = v;  // the first entry puts nothing that is read below it
            v = values[s.Arg];
            continue;
        case skPushConst:
            stack[++top] = v;
            v = s.Value;
            continue;
        case skAddSlot: v = v + values[s.Arg]; continue;
        case skAddConst: v = v + s.Value; continue;
        case skAddTop: r = v; v = stack[top--]; v = v + r; continue;
        case skSubSlot: v = v - values[s.Arg]; continue;
        case skSubConst: v = v - s.Value; continue;
        case skSubTop: r = v; v = stack[top--]; v = v - r; continue;
        case skMulSlot: v = v * values[s.Arg]; continue;
        case skMulConst: v = v * s.Value; continue;
        case skMulTop: r = v; v = stack[top--]; v = v * r; continue;
        case skDivSlot: r = values[s.Arg]; break;
        case skDivConst: r = s.Value; break;
        case skDivTop: r = v; v = stack[top--]; break;
        case skOther:
        default: {  // a kind this loop does not know takes the general step
            TRun outcome = TRun::Done;
            v = otherStep(s, v, stack, top, lookup, outcome);
            if (outcome != TRun::Done)
                return outcome;
            continue;
        }
        }
        // A division.
        if (r == 0)
            return TRun::Failed;
        v = v / r;
    }
    result = v;
    return TRun::Done;
}

}  // namespace

// A cached expression: its tokens and, where it has one, its program.
struct TMathParser::TCompiled {
    TTokenChain Chain;
    std::optional<TProgram> Program;
    bool HasNames = false;  // names other than functions: resolved late or put in first
};

// ---- the parser -----------------------------------------------------------------------------

// A text to keep: a text over characters it does not own (a literal, or raw data its owner
// may change in place) is copied, so that what is kept cannot change under it.
static QString ownedText(const QString& AText) {
    return AText.data_ptr().isMutable() ? AText : QString(AText.constData(), AText.size());
}

struct TMathParser::Impl {
    mutable std::mutex cacheLock;
    mutable QHash<QString, std::shared_ptr<const TCompiled>> cache;
    mutable std::deque<QString> cacheOrder;  // oldest first
    // The texts as they were asked for, so that a repeated text is found without folding
    // its case first; emptied whenever it reaches the cache's bound.
    mutable QHash<QString, std::shared_ptr<const TCompiled>> spelled;

    mutable std::mutex stateLock;  // the classic "last evaluation" state
    QString expression;
    long double result = 0;
    bool error = false;
    std::atomic<bool> lateNames{true};

    QStringList helpLines;
    QStringList functionNames;

    // A compiled text depends on the text alone: the last ones asked for are kept per
    // thread by where the text's characters live (a fee item's formula keeps its instance),
    // four to a set, and a hit is checked against the text itself before it is trusted.
    struct TRecent {
        QString Text;                 // the text's own copy (ownedText)
        const QChar* Data = nullptr;  // where the text's characters were
        std::shared_ptr<const TCompiled> Compiled;
    };
    struct TRecentSet {
        TRecent Ways[4];
        unsigned Next = 0;  // the way replaced next
    };
    struct TRecentCache {
        TRecentSet Sets[16];
        // Evaluations running on the thread (a lookup may evaluate another text): while one
        // runs no way is replaced, so the compiled texts the ways hold stay alive for it.
        int Running = 0;
    };
    static TRecentCache& recent() {
        thread_local TRecentCache cache;
        return cache;
    }

    // A compiled text for one evaluation, held by the thread's ways or by Hold.
    struct THeld {
        const TCompiled* Compiled = nullptr;
        std::shared_ptr<const TCompiled> Hold;
    };
    // Marks an evaluation on the thread for as long as it lives.
    class TRunning {
    public:
        TRunning() : cache_(recent()) { ++cache_.Running; }
        ~TRunning() { --cache_.Running; }
        TRunning(const TRunning&) = delete;
        TRunning& operator=(const TRunning&) = delete;
        TRecentCache& cache() const { return cache_; }

    private:
        TRecentCache& cache_;
    };

    static TRecentSet& setOf(TRecentCache& cache, const QChar* data) {
        return cache.Sets[(quint64(reinterpret_cast<quintptr>(data)) * 0x9E3779B97F4A7C15ull) >> 60];
    }

    // Within a TRunning of the calling thread.
    THeld chainOf(const QString& text, const TRunning& running) const {
        const QChar* data = text.constData();
        const qsizetype size = text.size();
        // Characters this way shares with the text cannot have changed (a write to a shared
        // text copies it first): they need no comparison. Others (a literal's, or raw data
        // changed in place) are compared as they lie.
#pragma GCC unroll 4
        for (const TRecent& way : setOf(running.cache(), data).Ways)
            if (way.Data == data && way.Text.size() == size && way.Compiled &&
                (way.Text.isSharedWith(text) ||
                 std::memcmp(way.Text.constData(), data, size_t(size) * sizeof(QChar)) == 0))
                return {way.Compiled.get(), nullptr};
        return chainOfNew(text, running);
    }

    // chainOf for a text none of the thread's ways holds.
    [[gnu::noinline]] THeld chainOfNew(const QString& text, const TRunning& running) const {
        TRecentCache& cache = running.cache();
        const QChar* data = text.constData();
        TRecentSet& set = setOf(cache, data);
        std::shared_ptr<const TCompiled> found = sharedChainOf(text);
        if (cache.Running > 1)
            return {found.get(), std::move(found)};
        TRecent& way = set.Ways[set.Next++ & 3];
        way.Text = ownedText(text);
        way.Data = data;
        way.Compiled = std::move(found);
        return {way.Compiled.get(), nullptr};
    }

    std::shared_ptr<const TCompiled> sharedChainOf(const QString& text) const {
        {
            std::lock_guard<std::mutex> lock(cacheLock);
            if (auto it = spelled.constFind(text); it != spelled.constEnd())
                return it.value();
        }
        // Texts that differ only in letter case share their tokens.
        const QString key = ownedText(text.toCaseFolded());
        {
            std::lock_guard<std::mutex> lock(cacheLock);
            auto it = cache.constFind(key);
            if (it != cache.constEnd()) {
                remember(text, it.value());
                return it.value();
            }
        }
        auto compiled = std::make_shared<TCompiled>();
        compiled->Chain = tokenize(prepare(text));
        compiled->Program = compile(compiled->Chain);
        for (const TExpressLink& t : compiled->Chain)
            compiled->HasNames = compiled->HasNames ||
                                 (t.Kind == TTokenKind::Name && !t.Text.trimmed().isEmpty());
        std::shared_ptr<const TCompiled> chain = std::move(compiled);
        std::lock_guard<std::mutex> lock(cacheLock);
        if (auto it = cache.constFind(key); it != cache.constEnd()) {
            chain = it.value();  // another thread was quicker
        } else {
            while (cacheOrder.size() >= static_cast<size_t>(MaxCachedExpressions)) {
                cache.remove(cacheOrder.front());
                cacheOrder.pop_front();
            }
            cache.insert(key, chain);
            cacheOrder.push_back(key);
        }
        remember(text, chain);
        return chain;
    }
    // Under cacheLock.
    void remember(const QString& text, const std::shared_ptr<const TCompiled>& chain) const {
        if (spelled.size() >= MaxCachedExpressions)
            spelled.clear();
        spelled.insert(ownedText(text), chain);
    }
};

TMathParser::TMathParser() : d(std::make_unique<Impl>()) {
    d->helpLines = QStringList{
        QStringLiteral("abs(B)=B的绝对值 "),
        QStringLiteral("atan(B) "),
        QStringLiteral("cos(D)  = D的余弦值,D以度为单位"),
        QStringLiteral("tan(D)  = D的正切值,D以度为单位"),
        QStringLiteral("cot(D)  = D的余切值,D以度为单位"),
        QStringLiteral("exp(B)  = B的指数 "),
        QStringLiteral("ln(B)   = B的自然对数 "),
        QStringLiteral("round(B)= 四舍五入取整  "),
        QStringLiteral("sin(D)  = D的正弦值,D以度为单位"),
        QStringLiteral("sqrt(B) = B的开方  "),
        QStringLiteral("sqr(B)  = B的平方 "),
        QStringLiteral("sqr3(B) = B的三次方 "),
        QStringLiteral("trunc(B) "),
        QStringLiteral("xsqz(B) = B向上取整 "),
        QStringLiteral("jw(B)   = 小数点进位取整"),
    };
    for (int n = 0; n <= 6; ++n)
        d->helpLines << QStringLiteral("r%1(B)= 四舍五入取%1位  ").arg(n);
    d->helpLines << QStringLiteral("if(B)= 条件取值,B 条件,真,假 , 例如 if(1>2,1,2)")
                 << QStringLiteral("      条件运算符: > 大于, = 等于, != 不等于, >= 大于等于")
                 << QStringLiteral("      多个条件: & 并且(全部成立), | 或者(一个成立即可)")
                 << QStringLiteral("      例如 if(2>=2&3=3,5,6) 结果为5");
    for (const char* name : kFunctionNames)
        d->functionNames << QLatin1String(name) + QLatin1String("()");
    d->functionNames << QStringLiteral("if()");
}

TMathParser::~TMathParser() = default;

model::HResult TMathParser::QueryInterface(const TGUID& iid, void** obj) {
    if (iid == IMathParser::IID || iid == IInterface::IID) {
        *obj = static_cast<IMathParser*>(this);
        return model::S_OK;
    }
    *obj = nullptr;
    return model::E_NOINTERFACE;
}

TMathOutcome TMathParser::Evaluate(TMathLookup* lookup, const QString& text, bool lateNames) const {
    TMathOutcome out;
    const Impl::TRunning running;
    const Impl::THeld compiled = d->chainOf(text, running);
    const TTokenChain* chain = &compiled.Compiled->Chain;
    // The substituted texts belong to this call only; the cached chain is never written.
    std::vector<QString> current;
    current.reserve(chain->size());
    qsizetype length = 0;
    for (const TExpressLink& t : *chain) {
        QString cur = t.Normal;
        if (t.Kind == TTokenKind::Bracket) {
            long double v = 0;
            if (!lookup || !lookup->FindValue(t.Text, v)) {
                out.Errors << mpeNoReferenceValue << mpeNothingToEvaluate;
                return out;
            }
            cur = valueText(v);
        } else if (t.Kind == TTokenKind::Name && !lateNames) {
            const QString name = t.Text.trimmed();
            long double v = 0;
            if (!name.isEmpty() && lookup && lookup->FindValue(name, v))
                cur = valueText(v);
        }
        length += cur.size();
        current.push_back(std::move(cur));
    }
    out.Assembled.reserve(length);
    if (!assemble(*chain, current, lookup, out.Assembled) || out.Assembled.trimmed().isEmpty()) {
        out.Assembled.clear();
        out.Errors << mpeNothingToEvaluate;
        return out;
    }
    int code = 0;
    out.Ok = readText(out.Assembled, lookup, out.Result, code);
    if (code != 0)
        out.Errors << code;
    return out;
}

// Inlined into each EvaluateNumber: the call is most of the work of a short formula.
template <class TSlot>
__attribute__((always_inline)) inline bool TMathParser::evaluateNumber(TMathLookup* lookup, TSlot&& slot,
                                                                       const QString& text,
                                                                       long double& result) const {
    const bool lateNames = d->lateNames.load(std::memory_order_relaxed);
    {
        const Impl::TRunning running;
        const Impl::THeld held = d->chainOf(text, running);
        const TCompiled& compiled = *held.Compiled;
        if (compiled.Program && (lateNames || !compiled.HasNames)) {
            switch (run(*compiled.Program, lookup, slot, result)) {
            case TRun::Done:
                return true;
            case TRun::Failed:
                result = 0;
                return false;
            case TRun::Assemble:
                break;
            }
        }
    }
    return evaluateByText(lookup, text, lateNames, result);
}

bool TMathParser::evaluateByText(TMathLookup* lookup, const QString& text, bool lateNames,
                                 long double& result) const {
    const TMathOutcome outcome = Evaluate(lookup, text, lateNames);
    result = outcome.Result;
    return outcome.Ok;
}

bool TMathParser::EvaluateNumber(TMathLookup* lookup, const QString& text, long double& result) const {
    return evaluateNumber(lookup, TLookupSlots(lookup), text, result);
}

bool TMathParser::EvaluateNumber(ICalcNode* context, const QString& text, long double& result) const {
    TNodeChainLookup lookup(context);
    return evaluateNumber(&lookup, TChainSlots(context), text, result);
}

TMathOutcome TMathParser::Evaluate(ICalcNode* context, const QString& text, bool lateNames) const {
    TNodeChainLookup lookup(context);
    return Evaluate(&lookup, text, lateNames);
}

void TMathParser::Report(const TMathOutcome& outcome) const {
    if (OnParseError)
        for (int code : outcome.Errors)
            OnParseError(this, code);
}

void TMathParser::Store(const TMathOutcome& outcome) {
    std::lock_guard<std::mutex> lock(d->stateLock);
    d->expression = outcome.Assembled;
    d->result = outcome.Ok ? outcome.Result : 0;
    d->error = !outcome.Ok;
}

QString TMathParser::Expression() const {
    std::lock_guard<std::mutex> lock(d->stateLock);
    return d->expression;
}

void TMathParser::SetExpression(const QString& text) {
    std::lock_guard<std::mutex> lock(d->stateLock);
    d->expression = text;
}

void TMathParser::Parse(TMathLookup* AContext) {
    const TMathOutcome outcome = Evaluate(AContext, Expression(), LateNames());
    Store(outcome);
    Report(outcome);
}

void TMathParser::Parse(ICalcNode* AContext) {
    TNodeChainLookup lookup(AContext);
    Parse(&lookup);
}

bool TMathParser::Calc(TMathLookup* ANode, const QString& AText) {
    const TMathOutcome outcome = Evaluate(ANode, AText, LateNames());
    Store(outcome);
    Report(outcome);
    return outcome.Ok;
}

bool TMathParser::Calc(ICalcNode* ANode, const QString& AText) {
    TNodeChainLookup lookup(ANode);
    return Calc(&lookup, AText);
}

double TMathParser::GetResult() { return static_cast<double>(Result()); }

long double TMathParser::Result() const {
    std::lock_guard<std::mutex> lock(d->stateLock);
    return d->result;
}

bool TMathParser::HasError() const {
    std::lock_guard<std::mutex> lock(d->stateLock);
    return d->error;
}

bool TMathParser::LateNames() const { return d->lateNames.load(); }
void TMathParser::SetLateNames(bool value) { d->lateNames.store(value); }

bool TMathParser::ExpandText(QString& AText, TMathLookup* AContext) const {
    // Not through the cache: the result keeps the letter case of this very text.
    const TTokenChain chain = tokenize(AText);
    const bool lateNames = LateNames();
    bool any = false;
    QString out;
    for (const TExpressLink& t : chain) {
        if (t.Kind == TTokenKind::Bracket) {
            QString value;
            if (!AContext || !AContext->FindText(t.Text, value))
                return false;
            out += value;
            any = true;
        } else if (t.Kind == TTokenKind::Name && !lateNames && !t.Text.trimmed().isEmpty()) {
            any = true;
            QString value;
            out += (AContext && AContext->FindText(t.Text.trimmed(), value)) ? value : t.Normal;
        } else {
            out += t.Normal;
        }
    }
    if (any)
        AText = out;
    return true;
}

bool TMathParser::ExpandText(QString& AText, ICalcNode* AContext) const {
    TNodeChainLookup lookup(AContext);
    return ExpandText(AText, &lookup);
}

const QStringList& TMathParser::HelpLines() const { return d->helpLines; }
const QStringList& TMathParser::FunctionNames() const { return d->functionNames; }

int TMathParser::CachedExpressionCount() const {
    std::lock_guard<std::mutex> lock(d->cacheLock);
    return static_cast<int>(d->cache.size());
}

}  // namespace qv::documents
