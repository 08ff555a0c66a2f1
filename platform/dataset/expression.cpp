/*
 * Turns expression text into a tree of nodes and computes values from it. A recursive-descent
 * parser builds the tree; evaluation walks it, asking the resolver for names, fields and functions
 * and falling back to the built-in functions. Values are converted late, by NumberOf, TextOf and
 * TruthOf, when an operator needs them. A data-set filter is the same machinery with a resolver
 * that reads one record. Syntax and arithmetic faults travel as EExpressionError: parsing turns
 * them into a false result with a message, and a filter predicate turns them into a record that
 * does not match.
 */
#include "platform/dataset/expression.h"

#include "platform/dataset/client_data_set.h"
#include "platform/rtl/rtl.h"

#include <cmath>
#include <vector>

namespace qv::dataset {

// A new operator needs an entry here, a place in the parser level that fits its precedence, and a
// case in eval, whose switch has no default and would otherwise answer an unassigned value.
enum class TOp {
    Const, Name, Field, Call, Neg, Not, Add, Sub, Mul, Div, IntDiv, Mod,
    Eq, Ne, Lt, Gt, Le, Ge, Like, And, Or
};

// eval indexes Kids without checking their number, so the parser must supply exactly one for Neg
// and Not and two for the binary operators. A Call may have none or many; Const, Name and Field
// have none.
struct TExprNode {
    TOp Op = TOp::Const;
    QVariant Value;        // Const
    QString Name;          // Name, Call (lower-cased for calls), Field set
    QString Field;         // Field
    std::vector<std::unique_ptr<TExprNode>> Kids;
};

namespace {

using Node = std::unique_ptr<TExprNode>;

Node make(TOp op) {
    auto n = std::make_unique<TExprNode>();
    n->Op = op;
    return n;
}

// The bound 0x2E7F admits Chinese characters, and with them full-width punctuation, as parts of
// names. Since # counts too, PAGE# is read as one name.
bool nameStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u'!' || c == u'$' || c == u'^' || c == u'~' ||
           c == u'#' || c == u'@' || c.unicode() > 0x2E7F;
}
bool namePart(QChar c) { return nameStart(c) || c.isDigit(); }

// Each parse method handles one level of precedence and calls the next tighter one: or, and, not,
// comparison, additive, multiplicative, sign, primary. There is no token list; all levels share
// the position i_, and a failed word() or sym() consumes nothing but white space.
class TParser {
public:
    explicit TParser(const QString& s) : s_(s) {}

    Node parseAll() {
        Node n = parseOr();
        skip();
        // The levels simply stop at text they cannot use, so leftovers must be rejected here;
        // otherwise "1 2" would pass as 1. The message quotes at most ten characters.
        if (i_ < s_.size()) fail(QStringLiteral("多余的字符“%1”").arg(s_.mid(i_, 10)));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) {
        throw EExpressionError(QStringLiteral("表达式错误：%1").arg(what));
    }
    void skip() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    // Matches a keyword only when no name character follows, so a field called "order" is not
    // taken for "or". The position moves past the word only on success.
    bool word(const char* w) {
        skip();
        const int n = int(qstrlen(w));
        if (s_.mid(i_, n).compare(QLatin1String(w), Qt::CaseInsensitive) != 0) return false;
        if (i_ + n < s_.size() && namePart(s_[i_ + n])) return false;
        i_ += n;
        return true;
    }
    bool sym(const char* t) {
        skip();
        const int n = int(qstrlen(t));
        if (s_.mid(i_, n) != QLatin1String(t)) return false;
        i_ += n;
        return true;
    }
    Node bin(TOp op, Node a, Node b) {
        Node n = make(op);
        n->Kids.push_back(std::move(a));
        n->Kids.push_back(std::move(b));
        return n;
    }
    Node parseOr() {
        Node a = parseAnd();
        while (word("or")) a = bin(TOp::Or, std::move(a), parseAnd());
        return a;
    }
    Node parseAnd() {
        Node a = parseNot();
        while (word("and")) a = bin(TOp::And, std::move(a), parseNot());
        return a;
    }
    // Binds looser than a comparison: "not A=1" means not (A=1). The recursion lets "not not A"
    // through.
    Node parseNot() {
        if (word("not")) {
            Node n = make(TOp::Not);
            n->Kids.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }
    // Takes at most one comparison, so "A=B=C" leaves "=C" behind and is refused by parseAll;
    // "(A=B)=C" is accepted.
    Node parseCompare() {
        Node a = parseAdd();
        // The two-character signs must be tried first. With "<" ahead of "<=", the text "A<=3"
        // would be split after "<" and the operand would start at "=".
        struct { const char* t; TOp op; } ops[] = {{"<>", TOp::Ne}, {"<=", TOp::Le}, {">=", TOp::Ge},
                                                   {"=", TOp::Eq}, {"<", TOp::Lt}, {">", TOp::Gt}};
        for (auto& o : ops)
            if (sym(o.t)) return bin(o.op, std::move(a), parseAdd());
        if (word("like")) return bin(TOp::Like, std::move(a), parseAdd());
        return a;
    }
    // The loop folds to the left, which matters for subtraction: 10-4-3 becomes (10-4)-3 = 3.
    // parseMul does the same for its operators.
    Node parseAdd() {
        Node a = parseMul();
        for (;;) {
            if (sym("+")) a = bin(TOp::Add, std::move(a), parseMul());
            else if (sym("-")) a = bin(TOp::Sub, std::move(a), parseMul());
            else return a;
        }
    }
    Node parseMul() {
        Node a = parseUnary();
        for (;;) {
            if (sym("*")) a = bin(TOp::Mul, std::move(a), parseUnary());
            else if (sym("/")) a = bin(TOp::Div, std::move(a), parseUnary());
            else if (word("div")) a = bin(TOp::IntDiv, std::move(a), parseUnary());
            else if (word("mod")) a = bin(TOp::Mod, std::move(a), parseUnary());
            else return a;
        }
    }
    // A sign binds tighter than multiplication and may be repeated, so -2*3 is (-2)*3 and 2--3
    // gives 5.
    Node parseUnary() {
        if (sym("-")) {
            Node n = make(TOp::Neg);
            n->Kids.push_back(parseUnary());
            return n;
        }
        if (sym("+")) return parseUnary();
        return parsePrimary();
    }
    // Only the quote character that opened the text closes it: 'it''s' and "it's" both read as
    // it's.
    QString quoted(QChar q) {
        // i_ is past the opening quote; a doubled quote stands for itself.
        QString out;
        for (;;) {
            if (i_ >= s_.size()) fail(QStringLiteral("文字没有结束"));
            const QChar c = s_[i_++];
            if (c == q) {
                if (i_ < s_.size() && s_[i_] == q) {
                    out += q;
                    ++i_;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }
    QString bracketInner() {
        // i_ is past '['; nested brackets are kept.
        int depth = 1;
        const int start = i_;
        while (i_ < s_.size()) {
            // For "[[PAGE#]+3]" the depth rises to 2, falls to 1 at the first "]" and reaches 0 at
            // the last, giving "[PAGE#]+3". The i_++ in the return steps over that last bracket
            // after its position has been used.
            if (s_[i_] == u'[') ++depth;
            else if (s_[i_] == u']' && --depth == 0) return s_.mid(start, i_++ - start);
            ++i_;
        }
        fail(QStringLiteral("缺少“]”"));
    }
    Node nameOrField(const QString& name) {
        // set."field", set.field
        if (i_ < s_.size() && s_[i_] == u'.') {
            const int save = i_;
            ++i_;
            QString field;
            if (i_ < s_.size() && (s_[i_] == u'"' || s_[i_] == u'\'')) {
                const QChar q = s_[i_++];
                field = quoted(q);
            } else {
                const int st = i_;
                while (i_ < s_.size() && namePart(s_[i_])) ++i_;
                field = s_.mid(st, i_ - st);
            }
            if (!field.isEmpty()) {
                Node n = make(TOp::Field);
                n->Name = name;
                n->Field = field;
                return n;
            }
            // No usable field followed the dot, so the dot is given back. The name then stands
            // alone and the dot is reported as a surplus character by parseAll.
            i_ = save;
        }
        Node n = make(TOp::Name);
        n->Name = name;
        return n;
    }
    Node parsePrimary() {
        skip();
        if (i_ >= s_.size()) fail(QStringLiteral("表达式不完整"));
        const QChar c = s_[i_];
        if (c == u'(') {
            ++i_;
            Node n = parseOr();
            if (!sym(")")) fail(QStringLiteral("缺少“)”"));
            return n;
        }
        if (c == u'\'' || c == u'"') {
            ++i_;
            Node n = make(TOp::Const);
            n->Value = quoted(c);
            return n;
        }
        if (c.isDigit() || (c == u'.' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
            const int st = i_;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.')) ++i_;
            // The exponent is consumed only when a digit really follows, with or without a sign.
            // In "2e" the number ends at 2 and the "e" is left for the caller.
            if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
                int j = i_ + 1;
                if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-')) ++j;
                if (j < s_.size() && s_[j].isDigit()) {
                    i_ = j;
                    while (i_ < s_.size() && s_[i_].isDigit()) ++i_;
                }
            }
            double v = 0;
            if (!qv::rtl::TryStrToFloat(s_.mid(st, i_ - st), v)) fail(QStringLiteral("数字不正确"));
            Node n = make(TOp::Const);
            // Number constants are doubles even when written whole, so arithmetic on them has a
            // single type.
            n->Value = v;
            return n;
        }
        if (c == u'[') {
            ++i_;
            const QString inner = bracketInner().trimmed();
            // A bracket holds an expression ([[PAGE#]+3], [cdsTable."A"]) or a bare name
            // with characters an expression cannot hold ([总 金额]).
            TParser sub(inner);
            // The parser needs the whole bracket to be an expression. "总 金额" stops after the first
            // word, parseAll refuses the rest, and the full inner text becomes the name instead. A
            // syntax error inside brackets is therefore never reported; it ends up as a name for
            // the resolver.
            try {
                return sub.parseAll();
            } catch (const EExpressionError&) {
                Node n = make(TOp::Name);
                n->Name = inner;
                return n;
            }
        }
        // Only reached where an operand is expected. The less-than sign of "A<B" has already been
        // taken by parseCompare, so the two uses do not collide.
        if (c == u'<') {
            // <cdsTable."A"> and <PAGE#>: the second engine's field and variable forms.
            const int close = s_.indexOf(u'>', i_ + 1);
            if (close > i_ + 1) {
                const QString inner = s_.mid(i_ + 1, close - i_ - 1).trimmed();
                if (!inner.isEmpty() && nameStart(inner[0])) {
                    i_ = close + 1;
                    // Unlike the square-bracket form, a syntax error in here is passed on to the
                    // caller.
                    TParser sub(inner);
                    return sub.parseAll();
                }
            }
        }
        if (nameStart(c)) {
            const int st = i_;
            while (i_ < s_.size() && namePart(s_[i_])) ++i_;
            const QString name = s_.mid(st, i_ - st);
            if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                Node n = make(TOp::Const);
                n->Value = name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                return n;
            }
            // sym() skips white space even when it finds no parenthesis, so a blank between a name
            // and the following "(" or "." is accepted.
            if (sym("(")) {
                Node n = make(TOp::Call);
                // The name keeps the case it was written in. The resolver's Function sees it that
                // way; eval lower-cases it only for builtin.
                n->Name = name;
                if (!sym(")")) {
                    for (;;) {
                        n->Kids.push_back(parseOr());
                        if (sym(")")) break;
                        if (!sym(",") && !sym(";")) fail(QStringLiteral("缺少“,”"));
                    }
                }
                return n;
            }
            return nameOrField(name);
        }
        fail(QStringLiteral("不能识别“%1”").arg(c));
    }

    // A reference, not a copy: the string must outlive the parser. TExpression passes its own
    // text_, and the sub-parsers use a local that lives until they return.
    const QString& s_;
    int i_ = 0;
};

// Two texts compare as texts, case-sensitively, so '10' is less than '9'. As soon as one side is a
// number and the other reads as one, the comparison is numeric and 10 is greater than '9'. A
// missing value takes part as empty text unless both sides are numbers.
int compare(const QVariant& a, const QVariant& b) {
    if (IsNumberValue(a) && IsNumberValue(b)) {
        const double x = NumberOf(a), y = NumberOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsNumberValue(a) || IsNumberValue(b)) {
        // A text that reads as a number compares as one (a field of numbers held as text).
        double x = 0, y = 0;
        if (qv::rtl::TryStrToFloat(TextOf(a), x) && qv::rtl::TryStrToFloat(TextOf(b), y))
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    return TextOf(a).compare(TextOf(b));
}

// Expects f in lower case. A known name with the wrong number of arguments matches no line and
// falls through to known = false, so it is reported as an unknown function.
QVariant builtin(const QString& f, const QVariantList& a, bool& known) {
    known = true;
    const int n = int(a.size());
    auto num = [&](int i) { return i < n ? NumberOf(a[i]) : 0.0; };
    auto txt = [&](int i) { return i < n ? TextOf(a[i]) : QString(); };
    // Both branches were evaluated before the call: if(B=0, 0, A/B) still throws when B is 0.
    if ((f == u"if" || f == u"iif") && n == 3) return TruthOf(a[0]) ? a[1] : a[2];
    if (f == u"abs" && n == 1) return std::fabs(num(0));
    if ((f == u"int" || f == u"trunc") && n == 1) return std::trunc(num(0));
    if (f == u"frac" && n == 1) return num(0) - std::trunc(num(0));
    if (f == u"round" && n == 1) return std::round(num(0));
    if (f == u"str" && n == 1) return txt(0);
    if (f == u"length" && n == 1) return double(txt(0).size());
    if (f == u"trim" && n == 1) return qv::rtl::Trim(txt(0));
    if (f == u"uppercase" && n == 1) return txt(0).toUpper();
    if (f == u"lowercase" && n == 1) return txt(0).toLower();
    // The text sought comes first and positions count from 1: pos('b','abc') is 2. indexOf answers
    // -1 for no match, which becomes 0.
    if (f == u"pos" && n == 2) return double(txt(1).indexOf(txt(0)) + 1);
    // The start counts from 1: copy('abcdef', 3, 2) takes two characters from index 2, "cd". A
    // count beyond the end yields what is left; a start outside the text yields empty text.
    if (f == u"copy" && n == 3) {
        const qint64 from = qint64(num(1)), count = qint64(num(2));
        if (from < 1 || count <= 0 || from > txt(0).size()) return QString();
        return txt(0).mid(qsizetype(from - 1), qsizetype(std::min<qint64>(count, txt(0).size())));
    }
    if (f == u"formatfloat" && n == 2) return qv::rtl::FormatFloat(txt(0), num(1));
    if ((f == u"min" || f == u"minnum") && n == 2) return std::min(num(0), num(1));
    if ((f == u"max" || f == u"maxnum") && n == 2) return std::max(num(0), num(1));
    if (f == u"mod" && n == 2) {
        const double x = std::trunc(num(0)), y = std::trunc(num(1));
        if (y == 0) throw EExpressionError(QStringLiteral("除数为零"));
        return std::fmod(x, y);
    }
    // Text that is no number gives 0 here, whereas strtodate below throws on unreadable text.
    if (f == u"s2f" && n == 1) {
        double v = 0;
        return qv::rtl::TryStrToFloat(qv::rtl::Trim(txt(0)), v) ? v : 0.0;
    }
    if (f == u"namecase" && n == 1) {
        // The first letter of every word upper case, the others lower case.
        QString t = txt(0).toLower();
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i].isLetter() && (i == 0 || !t[i - 1].isLetterOrNumber())) t[i] = t[i].toUpper();
        return t;
    }
    if (f == u"formatdatetime" && n == 2) {
        double v = 0;
        // A number is used as the date value directly; anything else must be readable as a date.
        // An unreadable date or a failing format gives empty text, so no exception leaves this
        // function.
        if (!IsNumberValue(a[1]) && !qv::rtl::TryStrToDateTime(txt(1), v)) return QString();
        try {
            return qv::rtl::FormatDateTime(txt(0), IsNumberValue(a[1]) ? num(1) : v);
        } catch (const std::exception&) {
            return QString();
        }
    }
    if ((f == u"strtodate" || f == u"strtotime") && n == 1) {
        double v = 0;
        if (qv::rtl::TryStrToDateTime(qv::rtl::Trim(txt(0)), v)) return v;
        throw EExpressionError(QStringLiteral("“%1”不是有效的日期时间").arg(txt(0)));
    }
    known = false;
    return QVariant();
}

QVariant eval(const TExprNode& n, TExpressionResolver& r) {
    auto kid = [&](int i) { return eval(*n.Kids[size_t(i)], r); };
    switch (n.Op) {
    case TOp::Const: return n.Value;
    case TOp::Name: {
        // The resolver's false means "not mine" and leads to Unknown, which may supply a value or
        // throw. An unassigned value that is answered with true is passed on as it is.
        QVariant v;
        if (r.Name(n.Name, v)) return v;
        return r.Unknown(n.Name);
    }
    case TOp::Field: {
        QVariant v;
        if (r.Field(n.Name, n.Field, v)) return v;
        return r.Unknown(n.Name + QLatin1Char('.') + n.Field);
    }
    case TOp::Call: {
        QVariantList args;
        // Arguments are evaluated left to right, before anyone knows whether the function exists.
        // The resolver is asked first and can thus replace a built-in function.
        for (size_t i = 0; i < n.Kids.size(); ++i) args.append(kid(int(i)));
        QVariant v;
        if (r.Function(n.Name, args, v)) return v;
        bool known = false;
        v = builtin(n.Name.toLower(), args, known);
        if (known) return v;
        throw EExpressionError(QStringLiteral("未知的函数“%1”").arg(n.Name));
    }
    case TOp::Neg: return -NumberOf(kid(0));
    case TOp::Not: return !TruthOf(kid(0));
    // The right side is evaluated only when the left does not settle the result, so "B<>0 and
    // A/B>2" does not divide by zero. Or behaves likewise.
    case TOp::And: return TruthOf(kid(0)) && TruthOf(kid(1));
    case TOp::Or: return TruthOf(kid(0)) || TruthOf(kid(1));
    case TOp::Add: {
        // One text operand is enough to join: '1'+'2' is "12", while '1'*'2' converts both and
        // gives 2.
        const QVariant a = kid(0), b = kid(1);
        // Texts join; a missing value joins as empty text.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return TextOf(a) + TextOf(b);
        return NumberOf(a) + NumberOf(b);
    }
    case TOp::Sub: return NumberOf(kid(0)) - NumberOf(kid(1));
    case TOp::Mul: return NumberOf(kid(0)) * NumberOf(kid(1));
    case TOp::Div: {
        // The divisor is evaluated and checked before the dividend. A missing value or text that
        // is no number counts as 0 and throws as well.
        const double b = NumberOf(kid(1));
        if (b == 0) throw EExpressionError(QStringLiteral("除数为零"));
        return NumberOf(kid(0)) / b;
    }
    case TOp::IntDiv:
    case TOp::Mod: {
        // Both operands lose their fraction first: 7.9 div 2 is 3, and a divisor of 0.5 becomes 0
        // and throws. Results go toward zero, so -7 div 2 is -3 and -7 mod 2 is -1.
        const double a = std::trunc(NumberOf(kid(0))), b = std::trunc(NumberOf(kid(1)));
        if (b == 0) throw EExpressionError(QStringLiteral("除数为零"));
        return n.Op == TOp::IntDiv ? std::trunc(a / b) : std::fmod(a, b);
    }
    case TOp::Eq: return compare(kid(0), kid(1)) == 0;
    case TOp::Ne: return compare(kid(0), kid(1)) != 0;
    case TOp::Lt: return compare(kid(0), kid(1)) < 0;
    case TOp::Gt: return compare(kid(0), kid(1)) > 0;
    case TOp::Le: return compare(kid(0), kid(1)) <= 0;
    case TOp::Ge: return compare(kid(0), kid(1)) >= 0;
    case TOp::Like: return LikeMatch(TextOf(kid(0)), TextOf(kid(1)));
    }
    return QVariant();
}

// Looks at names and calls but not at set.field nodes, so a data-set field that happens to have
// the name does not count.
bool mentions(const TExprNode& n, const QString& name) {
    if ((n.Op == TOp::Name || n.Op == TOp::Call) && n.Name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& k : n.Kids)
        if (mentions(*k, name)) return true;
    return false;
}

}  // namespace

// Defaulted here and not in the header because unique_ptr must see the complete TExprNode to
// delete it, and the header only declares that type.
TExpression::TExpression() = default;
TExpression::~TExpression() = default;
TExpression::TExpression(TExpression&&) noexcept = default;
TExpression& TExpression::operator=(TExpression&&) noexcept = default;

bool TExpression::Parse(const QString& text, QString* error) {
    text_ = text;
    // The old tree goes before parsing starts, so after a failure Valid() is false and Evaluate
    // throws instead of using the previous expression.
    root_.reset();
    try {
        TParser p(text_);
        root_ = p.parseAll();
        return true;
    } catch (const EExpressionError& e) {
        if (error) *error = e.Message;
        return false;
    }
}

QVariant TExpression::Evaluate(TExpressionResolver& resolver) const {
    if (!root_) throw EExpressionError(QStringLiteral("表达式错误：%1").arg(text_));
    return eval(*root_, resolver);
}

bool TExpression::Mentions(const QString& name) const { return root_ && mentions(*root_, name); }

// Bool counts as a number, so True equals 1 in comparisons and adds as 1.
bool IsNumberValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Bool:
        return true;
    default: return false;
    }
}

double NumberOf(const QVariant& v) {
    if (IsNumberValue(v)) return v.toDouble();
    double d = 0;
    if (v.isValid() && qv::rtl::TryStrToFloat(qv::rtl::Trim(v.toString()), d)) return d;
    return 0;
}

QString TextOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    // Must come before the number test, which also accepts Bool and would print a number. Null
    // values have already become empty text above.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (IsNumberValue(v)) return qv::rtl::FloatToStr(v.toDouble());
    return v.toString();
}

// Stricter for texts than for numbers: the number 2 is true, but the text '2' is false. A missing
// value is false.
bool TruthOf(const QVariant& v) {
    if (IsNumberValue(v)) return v.toDouble() != 0;
    const QString t = v.toString().trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == u"1";
}

bool LikeMatch(const QString& text, const QString& pattern) {
    // Iterative matcher with one back-track point per '%': linear in practice.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && (pattern[p] == u'%' || pattern[p] == u'*')) {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            // On a mismatch the last wildcard swallows one more character and matching resumes
            // behind it. With "abcb" and "%b", the b at index 1 matches too early; the retry moves
            // on until the b at index 3 ends both strings.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == u'%' || pattern[p] == u'*')) ++p;
    // The text is used up, so whatever remains of the pattern may only be wildcards for a run:
    // "ab" matches "ab%" but not "ab_".
    return p == pattern.size();
}

namespace {

// Made afresh for each record and holds only a reference to it. Function is not overridden, so
// calls in a filter go to the built-in functions.
class TRecordResolver : public TExpressionResolver {
public:
    explicit TRecordResolver(const TRecordRef& rec) : rec_(rec) {}
    bool Name(const QString& name, QVariant& value) override {
        value = rec_.Value(name);  // EDatabaseError for an unknown field
        return true;
    }

private:
    const TRecordRef& rec_;
};

}  // namespace

void SetFilterText(TClientDataSet& set, const QString& filter) {
    // FilterFunction runs before SetFilter is entered, so a text that does not parse throws and
    // leaves the set's present filter in place.
    set.SetFilter(FilterFunction(filter), filter);
}

// A blank text gives an empty function, which a caller must test for before calling, since
// invoking it throws std::bad_function_call.
TFilterFunc FilterFunction(const QString& filter) {
    if (filter.trimmed().isEmpty())
        return TFilterFunc();
    // Shared because std::function needs a copyable callable and TExpression can only be moved.
    // Copies of the predicate use the same tree, which evaluation does not change.
    auto expr = std::make_shared<TExpression>();
    QString error;
    if (!expr->Parse(filter, &error))
        throw EDatabaseError(QStringLiteral("过滤条件“%1”不正确：%2").arg(filter, error).toStdString());
    // Syntax errors were thrown above, once; faults during evaluation concern one record and only
    // exclude that one. The exception leaves the whole expression, so "not X=1" with an unknown
    // field X also matches nothing.
    return [expr](const TRecordRef& rec) {
            TRecordResolver r(rec);
            try {
                return TruthOf(expr->Evaluate(r));
            } catch (const std::exception&) {
                return false;  // an unknown field or a fault in the value matches nothing
            }
        };
}

}  // namespace qv::dataset
