#pragma once
// The 2003 edition's own expression parser: bracketed references resolved through an event
// before the parse, referenced expressions evaluated nested, circular references detected.
// A class apart from the program's document evaluator of the same name.

#include "exchange/edition2003/reader/values.h"

#include <QString>
#include <functional>
#include <vector>

namespace qv::edition2003 {

class TMathParser {
public:
    // name; out: value, value found, expression text, expression found, found.
    using TGetFeeVarEvent = std::function<void(const QString& name, Extended& value,
                                               bool& valFound, QString& expressStr,
                                               bool& expressFound, bool& found)>;
    using TParseErrorEvent = std::function<void(int code)>;

    // More nested evaluations than this within one top-level evaluation fail it.
    static constexpr int kMaxEvalCount = 3000;
    static constexpr int kMaxStack = 30;

    QString ParseString;
    QString ParseLeftString;
    TGetFeeVarEvent OnGetFeeVar;
    TParseErrorEvent OnParseError;

    Extended ParseValue = 0;
    bool ParseError = false;
    int EvalCount = 0;
    int Position = 1;

    void Execute();

private:
    struct Link {
        QString text;
        int kind;  // 0 operator, 1 function, 2 other, 4 reference, 5 number
    };
    struct Frame {
        QString name;
        std::vector<Link> links;
        size_t next = 0;
        bool failed = false;
        bool prepFailed = false;  // failed in its preparation, which reported the code
    };

    bool prepare(const QString& text, Frame& frame);
    // Parses a resolved text; false on any error (code reported).
    bool parseText(const QString& text, Extended& value);
    void report(int code);

    int firstError_ = -1;
    int circularCount_ = 0;
    std::vector<QString> checkList_;
};

}  // namespace qv::edition2003
