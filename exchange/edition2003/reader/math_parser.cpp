/*
 * Evaluates arithmetic texts whose references may stand for further texts. Execute cuts a text
 * into links with prepare, asks OnGetFeeVar for each reference and puts a number in its place,
 * working on an explicit stack of frames. A frame with no open reference is joined again and
 * handed through parseText to Parse, which computes the value in one pass. Errors travel as
 * integer codes, and the first one reported is kept. The event may call Execute again on the same
 * object, so the enclosing run's error and circular state is set aside meanwhile.
 */
#include "exchange/edition2003/reader/math_parser.h"

#include "platform/rtl/rtl.h"

#include <QHash>
#include <cmath>

namespace qv::edition2003 {
namespace {

// A name listed here needs a branch in Parse::apply as well, otherwise a call of it ends as a math
// error. Names are compared in upper case.
const char* const kFunctions[] = {"ABS", "ATAN", "COS", "TAN", "EXP", "LN",
                                  "ROUND", "SIN", "SQRT", "SQR", "TRUNC", "CEIL"};

bool isFunctionName(const QString& upper) {
    for (const char* f : kFunctions)
        if (upper == QLatin1String(f)) return true;
    return false;
}

// prepare ends a piece of plain text at these characters. The power sign is not among them, so 2^3
// stays one piece and is taken apart only by Parse.
bool isOperatorChar(QChar c) {
    return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('*') ||
           c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('/');
}

bool isAsciiLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool isHigh(QChar c) { return c.unicode() >= 127; }

enum TokenKind { tkPlus, tkMinus, tkTimes, tkDivide, tkPower, tkOpen, tkClose, tkNumber,
                 tkFunction, tkMod, tkEnd, tkBang, tkBad };

// One parse of a resolved text: recursive descent over the fixed grammar, with the error
// codes the table-driven original gave and its bound on pending symbols.
class Parse {
public:
    Parse(const QString& text, const TMathParser::TGetFeeVarEvent& vars) : s_(text), vars_(vars) {}

    // Error code (-1 none, 0 math error) and value.
    int run(Extended& value, int& position) {
        // Loads the first token: each grammar method expects its first token in tok_ and, on
        // success, leaves the token behind its own text there.
        next();
        Extended v = 0;
        if (expression(v)) {
            if (tok_ != tkEnd) fail(4);
        }
        position = tokStart_ + 1;
        // A syntax code outranks a math error: 1/0) first sets math_ and then fails with 4 at the
        // bracket, and 4 is returned.
        if (code_ >= 0) return code_;
        if (math_) return 0;
        value = v;
        return -1;
    }

private:
    // The first code stays: number() fails with 7 and leaves tkBad, for which primary then fails
    // with 3, yet 7 is the result.
    void fail(int code) {
        if (code_ < 0) code_ = code;
    }
    bool failed() const { return code_ >= 0; }
    // Counts pending symbols and thereby also bounds the recursion: each open bracket, leading
    // minus and right side of a power adds to depth_ before the next level is entered. Finished
    // operands give their share back, so 1+1+1 needs no more than 1+1.
    bool push(int n) {
        if (depth_ + n > TMathParser::kMaxStack) {
            fail(1);
            return false;
        }
        depth_ += n;
        return true;
    }

    // At the end of the text each further call sets tkEnd again. An unknown character becomes
    // tkBad, which fails with 3 where an operand is due and with 4 behind a complete outer
    // expression.
    void next() {
        while (pos_ < s_.size() && s_[pos_] == QLatin1Char(' ')) ++pos_;
        tokStart_ = int(pos_);
        if (pos_ >= s_.size()) {
            tok_ = tkEnd;
            return;
        }
        const QChar c = s_[pos_];
        switch (c.unicode()) {
            case '+': tok_ = tkPlus; ++pos_; return;
            case '-': tok_ = tkMinus; ++pos_; return;
            case '*': tok_ = tkTimes; ++pos_; return;
            case '/': tok_ = tkDivide; ++pos_; return;
            case '^': tok_ = tkPower; ++pos_; return;
            case '(': tok_ = tkOpen; ++pos_; return;
            case ')': tok_ = tkClose; ++pos_; return;
            case '!': tok_ = tkBang; ++pos_; return;
            default: break;
        }
        if (isDigit(c) || c == QLatin1Char('.')) {
            number();
            return;
        }
        if (isAsciiLetter(c) || c == QLatin1Char('[') || c == QLatin1Char(']') || isHigh(c)) {
            word();
            return;
        }
        tok_ = tkBad;
        ++pos_;
    }

    void number() {
        const qsizetype start = pos_;
        bool dot = false;
        while (pos_ < s_.size() && (isDigit(s_[pos_]) || (s_[pos_] == QLatin1Char('.') && !dot))) {
            if (s_[pos_] == QLatin1Char('.')) dot = true;
            ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('E') || s_[pos_] == QLatin1Char('e'))) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('+') || s_[pos_] == QLatin1Char('-')))
                ++pos_;
            int digits = 0;
            while (pos_ < s_.size() && digits < 4 && isDigit(s_[pos_])) {
                ++pos_;
                ++digits;
            }
        }
        QString text = s_.mid(start, pos_ - start);
        if (text == QLatin1String(".")) {
            tok_ = tkBad;
            return;
        }
        if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('0'));
        long double v = 0;
        if (!rtl::TryStrToFloatExt(text, v) || !std::isfinite(v)) {
            math_ = true;
            fail(7);
            tok_ = tkBad;
            return;
        }
        tok_ = tkNumber;
        value_ = v;
    }

    void word() {
        const qsizetype start = pos_;
        qsizetype p = pos_;
        // The whole run of letters, digits and underscores must equal the keyword: ROUND( is a
        // function, while ROUND2( is looked up as a name.
        while (p < s_.size() && (isAsciiLetter(s_[p]) || isDigit(s_[p]) || s_[p] == QLatin1Char('_')))
            ++p;
        const QString run = s_.mid(start, p - start).toUpper();
        if (isFunctionName(run)) {
            tok_ = tkFunction;
            func_ = run;
            pos_ = p;
            return;
        }
        if (run == QLatin1String("MOD")) {
            tok_ = tkMod;
            pos_ = p;
            return;
        }
        // No keyword, so the scan starts again, now with brackets and characters outside ASCII.
        // next() calls word only on a character accepted here, so pos_ always moves on.
        p = start;
        while (p < s_.size() && (isAsciiLetter(s_[p]) || isDigit(s_[p]) || s_[p] == QLatin1Char('[') ||
                                 s_[p] == QLatin1Char(']') || s_[p] == QLatin1Char('_') || isHigh(s_[p])))
            ++p;
        const QString name = s_.mid(start, p - start);
        pos_ = p;
        Extended value = 0;
        bool valFound = false, exprFound = false, found = false;
        QString expr;
        if (vars_) vars_(name, value, valFound, expr, exprFound, found);
        // Only a direct value counts here; an answer in the form of an expression leaves the token
        // bad, because Execute resolves such references before the text reaches this stage.
        if (valFound) {
            tok_ = tkNumber;
            value_ = value;
        } else {
            tok_ = tkBad;
        }
    }

    // Expression -> Expression "+" Term | Expression "-" Term | Term
    bool expression(Extended& v) {
        if (!term(v)) return false;
        while (tok_ == tkPlus || tok_ == tkMinus) {
            const TokenKind op = tok_;
            if (!push(2)) return false;
            next();
            Extended r = 0;
            if (!term(r)) return false;
            depth_ -= 2;
            v = op == tkPlus ? v + r : v - r;
        }
        return true;
    }

    // Term -> Term "*" Factor | Term "/" Factor | Modulo
    bool term(Extended& v) {
        if (!modulo(v)) return false;
        while (tok_ == tkTimes || tok_ == tkDivide) {
            const TokenKind op = tok_;
            if (!push(2)) return false;
            next();
            Extended r = 0;
            // The right side is a factor, so MOD can only stand in the first operand of a term:
            // 17MOD(5)*3 is 2*3 = 6.
            if (!factor(r)) return false;
            depth_ -= 2;
            if (op == tkTimes) {
                v = v * r;
            } else if (r == 0) {
                // Parsing goes on with 0, so a syntax error further right is still found; run
                // turns math_ into code 0 at the end.
                math_ = true;
                v = 0;
            } else {
                v = v / r;
            }
        }
        return true;
    }

    // Modulo -> Modulo "MOD" Factor | Factor
    bool modulo(Extended& v) {
        if (!factor(v)) return false;
        while (tok_ == tkMod) {
            if (!push(2)) return false;
            next();
            Extended r = 0;
            if (!factor(r)) return false;
            depth_ -= 2;
            v = mod(v, r);
        }
        return true;
    }

    // Both sides become whole numbers first, and the result takes the sign of a: 7.6 and 3 give 8
    // % 3 = 2, -7 and 3 give -1. A divisor such as 0.4 rounds to 0 and is a math error. The limits
    // keep both values within long long, outside which llrint has no defined result.
    Extended mod(Extended a, Extended b) {
        if (b == 0 || std::fabs(a) >= 9.2e18L || std::fabs(b) >= 9.2e18L) {
            math_ = true;
            return 0;
        }
        const long long ia = std::llrint(a);  // the current mode: halves to even
        const long long ib = std::llrint(b);
        if (ib == 0) {
            math_ = true;
            return 0;
        }
        if (ia == LLONG_MIN && ib == -1) return 0;
        return Extended(ia % ib);
    }

    // Factor -> Signed "^" Factor | Signed
    bool factor(Extended& v) {
        if (!signedPrimary(v)) return false;
        if (tok_ == tkPower) {
            if (!push(2)) return false;
            next();
            Extended r = 0;
            // The right side is again a factor, so powers group from the right: 2^3^2 is 2^9 =
            // 512.
            if (!factor(r)) return false;
            depth_ -= 2;
            // The power is computed as exp(r*ln v), which needs v above 0. A leading minus is
            // already part of v, so -2^2 is a math error just as 0^2 is.
            if (v <= 0) {
                math_ = true;
                v = 0;
            } else {
                const Extended e = r * std::log(v);
                if (!(e >= -11356 && e <= 11356)) {
                    math_ = true;
                    v = 0;
                } else {
                    v = std::exp(e);
                }
            }
        }
        return true;
    }

    // Signed -> "-" Primary | Primary
    bool signedPrimary(Extended& v) {
        // One sign is taken per operand, since primary knows no minus: 2*-3 gives -6, while --3
        // fails with 3.
        if (tok_ == tkMinus) {
            if (!push(1)) return false;
            next();
            if (!primary(v)) return false;
            depth_ -= 1;
            v = -v;
            return true;
        }
        return primary(v);
    }

    // Primary -> "(" Expression ")" | number | function "(" Expression ")"
    bool primary(Extended& v) {
        if (!push(1)) return false;
        bool ok = false;
        if (tok_ == tkNumber) {
            v = value_;
            next();
            ok = true;
        } else if (tok_ == tkOpen) {
            next();
            if (expression(v)) {
                if (tok_ != tkClose) {
                    fail(6);
                } else {
                    next();
                    ok = true;
                }
            }
        } else if (tok_ == tkFunction) {
            // Copied before the argument is parsed, because a function inside it, as in
            // ABS(SIN(1)), overwrites func_.
            const QString f = func_;
            next();
            if (tok_ != tkOpen) {
                fail(5);
            } else if (push(1)) {
                next();
                Extended x = 0;
                if (expression(x)) {
                    if (tok_ != tkClose) {
                        fail(6);
                    } else {
                        next();
                        v = apply(f, x);
                        ok = true;
                    }
                }
                depth_ -= 1;
            }
        } else if (tok_ == tkBang) {
            // "!" where an operand is expected stops the parse as a math error.
            math_ = true;
            fail(0);
        } else {
            fail(3);
        }
        depth_ -= 1;
        return ok;
    }

    // An argument outside a tested range gives 0 and sets math_; a NaN fails these tests too.
    // ROUND follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4. TRUNC and CEIL both turn -1.7 into -1.
    Extended apply(const QString& f, Extended x) {
        auto bad = [this]() -> Extended {
            math_ = true;
            return 0;
        };
        if (f == QLatin1String("ABS")) return std::fabs(x);
        if (f == QLatin1String("ATAN")) return std::atan(x);
        if (f == QLatin1String("COS")) return std::fabs(x) <= 9e18L ? std::cos(x) : bad();
        if (f == QLatin1String("SIN")) return std::fabs(x) <= 9e18L ? std::sin(x) : bad();
        if (f == QLatin1String("TAN")) return std::fabs(x) <= 9e18L ? std::tan(x) : bad();
        if (f == QLatin1String("EXP")) return (x >= -11356 && x <= 11356) ? std::exp(x) : bad();
        if (f == QLatin1String("LN")) return x > 0 ? std::log(x) : bad();
        if (f == QLatin1String("SQRT")) return x >= 0 ? std::sqrt(x) : bad();
        if (f == QLatin1String("SQR")) return std::fabs(x) <= 1e2466L ? x * x : bad();
        if (f == QLatin1String("ROUND")) return std::fabs(x) <= 1e9L ? std::nearbyint(x) : bad();
        if (f == QLatin1String("TRUNC")) return std::fabs(x) <= 1e9L ? std::trunc(x) : bad();
        if (f == QLatin1String("CEIL")) return std::fabs(x) <= 1e9L ? std::ceil(x) : bad();
        return bad();
    }

    const QString& s_;
    const TMathParser::TGetFeeVarEvent& vars_;
    qsizetype pos_ = 0;
    int tokStart_ = 0;
    TokenKind tok_ = tkEnd;
    Extended value_ = 0;
    QString func_;
    int code_ = -1;
    bool math_ = false;
    int depth_ = 1;  // the start state
};

}  // namespace

// Keeps the first code of a run. A frame that fails because of its child reports 10 as well, but
// the code found deeper, such as 3 for a missing operand, came earlier and stays.
void TMathParser::report(int code) {
    if (firstError_ < 0) firstError_ = code;
}

// Position counts within this resolved text, where references have already become numbers, and not
// within the text given to Execute.
bool TMathParser::parseText(const QString& text, Extended& value) {
    Parse parse(text, OnGetFeeVar);
    const int code = parse.run(value, Position);
    if (code >= 0) {
        report(code);
        return false;
    }
    return true;
}

// Steps 1 to 3 of an evaluation: preparation, splitting into links, the circular check.
bool TMathParser::prepare(const QString& input, Frame& frame) {
    QString t = input;
    // The signs become factors: 5% is 5*(0.01) = 0.05, and 100/5% runs from the left as 20*(0.01)
    // = 0.2.
    t.replace(QLatin1Char('%'), QStringLiteral("*(0.01)"));
    t.replace(QChar(0x2030), QStringLiteral("*(0.001)"));
    // Unit descriptions in angle brackets are blanked out.
    int depth = 0;
    qsizetype open = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('<')) {
            if (depth == 0) open = i;
            ++depth;
        } else if (t[i] == QLatin1Char('>')) {
            if (depth == 0) {
                report(9);
                return false;
            }
            // An outermost pair is blanked with all it encloses, and in place, so that i and open
            // stay valid: 12<m2>+3 becomes 12+3 once the spaces are removed.
            if (--depth == 0)
                for (qsizetype k = open; k <= i; ++k) t[k] = QLatin1Char(' ');
        }
    }
    if (depth > 0) {
        // An unclosed "<" fails the evaluation as a math error.
        report(0);
        return false;
    }
    t.remove(QLatin1Char(' '));

    // Link kinds are 0 for an operator, 1 for a function, 2 for other text, 4 for a reference and
    // 5 for a number. Execute acts only on kind 4; the other texts reach Parse unchanged.
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (isOperatorChar(c)) {
            frame.links.push_back({QString(c), 0});
            ++i;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
            // The scan for the closing character stops at the end of the text.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('}');
            qsizetype j = t.indexOf(close, i + 1);
            j = j < 0 ? t.size() : j + 1;
            frame.links.push_back({t.mid(i, j - i), 4});
            i = j;
        } else {
            qsizetype j = i;
            while (j < t.size() && !isOperatorChar(t[j])) ++j;
            const QString piece = t.mid(i, j - i);
            int kind = 2;
            if (isFunctionName(piece.toUpper())) {
                kind = 1;
            } else {
                bool number = !piece.isEmpty();
                for (QChar p : piece)
                    if (!isDigit(p) && p != QLatin1Char('.')) number = false;
                if (number) kind = 5;
            }
            frame.links.push_back({piece, kind});
            i = j;
        }
    }
    // checkList_ holds the names of the frames still being resolved, this one included. With [A]
    // defined as [B]+1 and [B] as [A]*2, preparing the frame of [B] finds [A] in the list and
    // raises circularCount_, which fails every open frame. Names are compared exactly, including
    // case. The early returns above leave the list without this name, which Execute allows for.
    checkList_.push_back(frame.name);
    for (const Link& link : frame.links) {
        if (link.kind != 4) continue;
        for (const QString& name : checkList_)
            if (name == link.text) ++circularCount_;
    }
    return true;
}

void TMathParser::Execute() {
    // An evaluation may start another from inside its reference event: the state of the
    // enclosing one is kept aside and restored.
    const int outerCircular = circularCount_;
    const int outerError = firstError_;
    std::vector<QString> outerCheck = std::move(checkList_);
    struct Restore {
        TMathParser* p;
        int circular, error;
        std::vector<QString>* check;
        ~Restore() {
            p->circularCount_ = circular;
            p->firstError_ = error;
            p->checkList_ = std::move(*check);
        }
    } restore{this, outerCircular, outerError, &outerCheck};
    circularCount_ = 0;
    firstError_ = -1;
    // A moved-from vector has no specified content, so it is emptied explicitly.
    checkList_.clear();
    ParseValue = 0;
    ParseError = true;

    // Nested evaluations run on an explicit stack of frames, so that a long chain of
    // references never nests calls. A chain deeper than the evaluation cap could never
    // complete within it, so such a frame fails at once.
    std::vector<Frame> frames;
    frames.emplace_back();
    // ParseLeftString and ParseString are taken over before the first event is raised, so a nested
    // Execute that overwrites them does not disturb this run.
    frames.back().name = ParseLeftString;
    if (!prepare(ParseString, frames.back())) frames.back().failed = frames.back().prepFailed = true;

    bool haveResult = false;
    Extended childValue = 0;
    bool childFailed = false;
    bool topOk = false;
    Extended topValue = 0;

    // Example: [A]*2, with [A] answered by the expression [B]+1 and [B] by the value 3. The frame
    // of [A] becomes 3+1 and yields 4; the waiting frame takes 4 into its link and computes 4*2 =
    // 8. EvalCount has then grown by 2.
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (haveResult) {
            haveResult = false;
            if (childFailed) {
                f.failed = true;
            } else {
                // f.next still stands at the reference that opened the child, since it moves only
                // once a value is in place.
                f.links[f.next].text = FloatText(childValue);
                f.links[f.next].kind = 5;
                ++f.next;
            }
        }
        bool waiting = false;
        while (!f.failed && circularCount_ == 0 && f.next < f.links.size()) {
            Link& link = f.links[f.next];
            if (link.kind != 4) {
                ++f.next;
                continue;
            }
            Extended value = 0;
            bool valFound = false, exprFound = false, found = false;
            QString expr;
            if (OnGetFeeVar) {
                OnGetFeeVar(link.text, value, valFound, expr, exprFound, found);
            }
            // An answer must carry either a value or an expression; both or neither count as
            // unresolved.
            if (!OnGetFeeVar || !found || valFound == exprFound) {
                f.failed = true;
                break;
            }
            if (valFound) {
                link.text = FloatText(value);
                link.kind = 5;
                ++f.next;
                continue;
            }
            if (int(frames.size()) > kMaxEvalCount) {
                f.failed = true;
                break;
            }
            Frame child;
            child.name = link.text;
            if (!prepare(expr, child)) child.failed = child.prepFailed = true;
            // This may reallocate the vector and leave f and link dangling, so the inner loop is
            // left at once and the outer one fetches the top frame again.
            frames.push_back(std::move(child));
            waiting = true;
            break;
        }
        if (waiting) continue;

        Frame& g = frames.back();
        bool ok = false;
        Extended value = 0;
        if (g.failed || circularCount_ > 0) {
            // A frame that failed in its preparation has reported already; otherwise the
            // resolution failed: circular (8) or unresolved (10).
            if (!g.prepFailed) report(circularCount_ > 0 ? 8 : 10);
            // The name is missing from the list when prepare failed before adding it, so only a
            // matching last entry is removed.
            if (!checkList_.empty() && checkList_.back() == g.name) checkList_.pop_back();
        } else {
            QString text;
            for (const Link& link : g.links) text += link.text;
            ParseString = text;
            // Taking the name out here lets a reference occur twice side by side, as in [A]+[A],
            // without counting as circular.
            if (!checkList_.empty()) checkList_.pop_back();
            if (text.isEmpty()) {
                report(11);
            } else {
                ok = parseText(text, value);
                // Execute does not reset this count at its start; the caller does, as
                // TOrvikFieldControl::Evaluate shows.
                if (++EvalCount > kMaxEvalCount) {
                    EvalCount = 0;
                    ok = false;
                }
            }
        }
        frames.pop_back();
        if (frames.empty()) {
            topOk = ok;
            topValue = value;
        } else {
            haveResult = true;
            childFailed = !ok;
            childValue = value;
        }
    }
    checkList_.clear();
    if (topOk) {
        ParseValue = topValue;
        ParseError = false;
    } else {
        ParseValue = 0;
        ParseError = true;
        if (firstError_ >= 0 && OnParseError) OnParseError(firstError_);
    }
}

}  // namespace qv::edition2003
