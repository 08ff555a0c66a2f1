#pragma once
// One closed expression language shared by data-set filters and the report engine: numbers,
// texts in '' or "", comparisons (= <> < > <= >= like), and, or, not, + - * / div mod,
// names, data-set fields (set."field" or set.field), bracketed names ([名称], [PAGE#]) and
// function calls. An expression is parsed once into a tree and evaluated many times against
// a resolver that answers names, fields and functions; nothing outside the resolver is
// reachable, so a text that arrives inside a template can do no more than compute a value.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace qv::dataset {

class TClientDataSet;
class TRecordRef;

// Answers the names of one evaluation. Each answer returns false for "not mine".
class TExpressionResolver {
public:
    virtual ~TExpressionResolver() = default;
    // A plain or bracketed name.
    virtual bool Name(const QString& name, QVariant& value) { (void)name; (void)value; return false; }
    // set."field" and set.field.
    virtual bool Field(const QString& set, const QString& field, QVariant& value) {
        (void)set; (void)field; (void)value; return false;
    }
    // A call whose arguments are already evaluated. The built-in functions (if, iif, abs,
    // int, round, frac, str, copy, pos, length, trim, uppercase, lowercase, formatfloat,
    // min, max) answer only when the resolver does not.
    virtual bool Function(const QString& name, const QVariantList& args, QVariant& value) {
        (void)name; (void)args; (void)value; return false;
    }
    // A name nobody answered: unassigned by default (a filter makes it an error).
    virtual QVariant Unknown(const QString& name) { (void)name; return QVariant(); }
};

class EExpressionError : public std::runtime_error {
public:
    explicit EExpressionError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString()), Message(message) {}
    QString Message;
};

struct TExprNode;

class TExpression {
public:
    TExpression();
    ~TExpression();
    TExpression(TExpression&&) noexcept;
    TExpression& operator=(TExpression&&) noexcept;

    // Parses text; false with a message when it is not an expression.
    bool Parse(const QString& text, QString* error = nullptr);
    bool Valid() const { return bool(root_); }
    const QString& Text() const { return text_; }
    // Evaluates; throws EExpressionError on a type or arithmetic fault.
    QVariant Evaluate(TExpressionResolver& resolver) const;
    // Whether the expression refers to a name (letter case ignored), e.g. "TOTALPAGES".
    bool Mentions(const QString& name) const;

private:
    QString text_;
    std::unique_ptr<TExprNode> root_;
};

// Values in this language: a QVariant holding double, QString, bool or nothing.
bool IsNumberValue(const QVariant& v);
double NumberOf(const QVariant& v);   // texts that are numbers convert; others 0
QString TextOf(const QVariant& v);     // numbers through the runtime library
bool TruthOf(const QVariant& v);       // non-zero numbers, true, "True" and "1"
// SQL-like match: % any run, _ one character, letter case kept.
bool LikeMatch(const QString& text, const QString& pattern);

// A filter text ("ZTYPE=1 and ZNAME like '%土%'") over a data set's fields. Throws
// EDatabaseError with the system's message when the text is no expression.
void SetFilterText(TClientDataSet& set, const QString& filter);
// The predicate of such a text (empty for a blank text), for callers that test records
// themselves; the same errors.
std::function<bool(const TRecordRef&)> FilterFunction(const QString& filter);

}  // namespace qv::dataset
