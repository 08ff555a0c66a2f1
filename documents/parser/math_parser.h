#pragma once
// The expression evaluator behind quantities, fee formulas, cost-table cells, surcharge rates
// and parameters. An expression is read against a calculation object: names are answered by
// the object and, when it does not know them, by its chain of parent objects.
//
// Evaluation keeps all of its working state in the call, so the calculation thread and the
// window may evaluate through the same parser at once; only the token cache is shared (and
// locked). Parse/Calc/GetResult keep the "last evaluation" of the classic interface for the
// callers that read it right after their own call.

#include "documents/files/document_interfaces.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv::documents {

// What an expression may ask of the object it is evaluated against. The parser adapts an
// ICalcNode chain to this; other callers (tests, tables that are not nodes) may implement it.
class TMathLookup {
public:
    virtual ~TMathLookup() = default;
    // The numeric value of a name; false when nothing in the chain knows it.
    virtual bool FindValue(const QString& name, long double& value) = 0;
    // The text value of a name (ExpandText); false when nothing in the chain knows it.
    virtual bool FindText(const QString& name, QString& value) = 0;
};

// Error codes reported through OnParseError.
enum TMathParseError : int {
    mpeStackFull = 1,          // nesting deeper than the parse stack
    mpeOperandExpected = 3,
    mpeOperatorExpected = 4,   // operator or end expected
    mpeOpenParenExpected = 5,  // "(" expected after a function name
    mpeCloseParenExpected = 6, // ")" or operator expected
    mpeBadNumber = 7,
    mpeNoReferenceValue = 8,   // a [reference] without value
    mpeNothingToEvaluate = 11,
};

// The outcome of one evaluation.
struct TMathOutcome {
    bool Ok = false;
    long double Result = 0;    // 0 after an error
    QList<int> Errors;         // codes in the order they arose (arithmetic errors have none)
    QString Assembled;         // the text read: values put in, IF constructs replaced
};

// The document owns its parser; interface references, like those of the model, neither keep
// it alive nor free it.
class TMathParser : public virtual IMathParser {
public:
    // Depth of the parse stack; deeper nesting is error 1.
    static constexpr int ParseStackSize = 30;
    // Distinct expression texts whose tokens are kept; the oldest go first beyond this.
    static constexpr int MaxCachedExpressions = 4096;

    TMathParser();
    ~TMathParser();
    TMathParser(const TMathParser&) = delete;
    TMathParser& operator=(const TMathParser&) = delete;

    model::HResult QueryInterface(const TGUID& iid, void** obj) override;
    int32_t AddRef() override { return -1; }
    int32_t Release() override { return -1; }

    // Reentrant evaluation: no state of the parser is touched except the token cache.
    // Without lookup nothing is found.
    TMathOutcome Evaluate(TMathLookup* lookup, const QString& text, bool lateNames) const;
    TMathOutcome Evaluate(ICalcNode* context, const QString& text, bool lateNames) const;
    TMathOutcome Evaluate(ICalcNode* context, const QString& text) const {
        return Evaluate(context, text, LateNames());
    }
    // The value alone, as Evaluate gives it (false where it fails), without the assembled
    // text: most expressions are read once and run on their values afterwards.
    bool EvaluateNumber(TMathLookup* lookup, const QString& text, long double& result) const;
    bool EvaluateNumber(ICalcNode* context, const QString& text, long double& result) const;

    // Classic interface: Expression is read by Parse and holds the assembled text afterwards.
    QString Expression() const;
    void SetExpression(const QString& text);
    void Parse(ICalcNode* AContext);
    void Parse(TMathLookup* AContext);
    bool Calc(ICalcNode* ANode, const QString& AText) override;
    bool Calc(TMathLookup* ANode, const QString& AText);
    double GetResult() override;
    long double Result() const;
    bool HasError() const;

    // When true (the default) names are resolved while the text is read; when false their
    // values are put into the tokens first. A name without value keeps its text then.
    bool LateNames() const;
    void SetLateNames(bool value);

    // Puts the text values of [references] (and, with LateNames off, of names) into AText;
    // {comments} go with them. AText is left as it is when a reference has no text value,
    // and the answer is false then (the error a calculation of the text would report).
    bool ExpandText(QString& AText, ICalcNode* AContext) const;
    bool ExpandText(QString& AText, TMathLookup* AContext) const;

    // Called with each error code, on the evaluating thread.
    std::function<void(const TMathParser* Sender, int ACode)> OnParseError;

    // For the expression editor.
    const QStringList& HelpLines() const;
    const QStringList& FunctionNames() const;

    int CachedExpressionCount() const;

private:
    struct TCompiled;
    struct Impl;
    std::unique_ptr<Impl> d;
    // EvaluateNumber with the value of each [reference] from slot(code, value).
    template <class TSlot>
    bool evaluateNumber(TMathLookup* lookup, TSlot&& slot, const QString& text,
                        long double& result) const;
    // The evaluation of the assembled text, where a program does not answer.
    [[gnu::noinline]] bool evaluateByText(TMathLookup* lookup, const QString& text, bool lateNames,
                                          long double& result) const;
    void Store(const TMathOutcome& outcome);
    void Report(const TMathOutcome& outcome) const;
};

}  // namespace qv::documents
