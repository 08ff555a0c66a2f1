/*
 * Runs a script by walking its tree: statements answer Exec, expressions answer Eval, and the
 * TExec passed down carries the globals, the current frame and the step count. Expressions that
 * name storage also give its address through Ref or RefKeep, and an assignment ends in the
 * target's Store. Loops and branches start their children through RunStmt, which notes the
 * position and counts a step. The TFlow that comes back climbs until a loop takes a Break or
 * Continue. Child pointers are plain because TProgram::nodes owns what its Make creates, so a node
 * must not outlive its program.
 */
#pragma once
// The nodes of the typed tree and how each one runs. Included by the compiler only.

#include "platform/pascal/script_internal.h"

#include <cmath>

namespace qv::pascal {

// ---- expressions ----------------------------------------------------------------------------
struct TConstExpr : TExpr {
    TValue v;
    QString wide;        // string literals keep their source text for WideString use
    // An empty wide cannot tell an empty literal from a constant without source text, hence the
    // flag.
    bool hasWide = false;
    TValue Eval(TExec&) override { return v; }
    bool IsConst() const override { return true; }
};

struct TVarExpr : TExpr {
    bool global = false;
    bool byRef = false;
    // Static links to follow from the running frame: 0 is the routine's own cells, 1 those of the
    // routine around it. Not used for globals.
    int depth = 0;
    int slot = 0;
    TValue* Ref(TExec& x) override
    {
        TValue* v;
        if (global) {
            v = &x.globals[slot];
        } else {
            TFrame* f = x.frame;
            for (int d = depth; d > 0; --d) f = f->up;
            v = &f->cells[slot];
        }
        // The cell of a reference holds an address in p, as TWithStmt stores it, so reads and
        // writes both land on the value referred to.
        if (byRef) v = static_cast<TValue*>(v->p);
        return v;
    }
    TValue Eval(TExec& x) override { return *Ref(x); }
    bool Addressable() const override { return true; }
};

// A record's field, found by its position in the aggregate's items. The position is part of the
// tree and is not range-tested here, so it must fit the record type of base.
struct TFieldExpr : TExpr {
    TExpr* base = nullptr;
    int index = 0;
    TValue* RefKeep(TExec& x, std::shared_ptr<TAggregate>& keep) override
    {
        TValue* b = base->RefKeep(x, keep);
        if (!b || !b->agg) return nullptr;
        // Takes the place of whatever holder the base put there: the address returned points into
        // this aggregate, so this is the one to hold.
        keep = b->agg;
        return &b->agg->items[size_t(index)];
    }
    TValue* Ref(TExec& x) override
    {
        // This holder ends with the call, so the address is good only while the script's own
        // variable still holds the aggregate. Callers that run script code before using the
        // address need RefKeep.
        std::shared_ptr<TAggregate> keep;
        return RefKeep(x, keep);
    }
    TValue Eval(TExec& x) override
    {
        if (base->Addressable()) {
            TValue* r = Ref(x);
            return r ? *r : TValue();
        }
        // A base without an address, such as a property, gives a temporary record; the field is
        // copied out before that record goes.
        TValue b = base->Eval(x);
        return b.agg ? b.agg->items[size_t(index)] : TValue();
    }
    bool Addressable() const override { return base->Addressable(); }
};

struct TIndexExpr : TExpr {
    TExpr* base = nullptr;
    TExpr* index = nullptr;
    // The array's declared lower bound. For array[5..9], index 7 becomes item 2, while 4 becomes
    // -1 and 10 becomes 5, both refused by At.
    qint64 lo = 0;
    // Takes an index already reduced by lo. A missing array or aggregate is reported like a bad
    // index, so callers may use the result and arr without a null test.
    static TValue* At(TExec& x, TValue* arr, qint64 i)
    {
        if (!arr || !arr->agg || i < 0 || i >= qint64(arr->agg->items.size()))
            x.Error(QStringLiteral("Out of array range"));
        return &arr->agg->items[size_t(i)];
    }
    TValue* RefKeep(TExec& x, std::shared_ptr<TAggregate>& keep) override
    {
        // The index first: its evaluation may replace the array the base points into.
        qint64 i = index->Eval(x).i - lo;
        TValue* b = base->RefKeep(x, keep);
        TValue* r = At(x, b, i);
        // Only after At, which has ruled out a null b. Assigning earlier could also let go of the
        // outer container that b points into.
        keep = b->agg;
        return r;
    }
    TValue* Ref(TExec& x) override
    {
        std::shared_ptr<TAggregate> keep;
        return RefKeep(x, keep);
    }
    TValue Eval(TExec& x) override
    {
        if (base->Addressable()) return *Ref(x);
        qint64 i = index->Eval(x).i - lo;
        TValue b = base->Eval(x);
        return *At(x, &b, i);
    }
    bool Addressable() const override { return base->Addressable(); }
};

// s[i] of a string: a byte of an ANSI string, a code unit of a WideString.
struct TStrIndexExpr : TExpr {
    TExpr* base = nullptr;
    TExpr* index = nullptr;
    bool wide = false;
    TValue Eval(TExec& x) override
    {
        TValue s = base->Eval(x);
        qint64 i = index->Eval(x).i;
        // Indexes count from 1: in 'abc', 1 gives 97, while 0 and 4 are errors. The quint8 cast
        // below keeps bytes from 128 up positive.
        qint64 n = wide ? s.w.size() : s.a.size();
        if (i < 1 || i > n) x.Error(QStringLiteral("Out of string range"));
        return TValue::Int(wide ? qint64(s.w.at(i - 1).unicode()) : qint64(quint8(s.a.at(i - 1))));
    }
    // Storable but not Addressable: one character has no TValue of its own to point at, so Store
    // edits the string in place.
    bool Storable() const override { return base->Addressable(); }
    void Store(TExec& x, TValue v) override
    {
        // The index runs before the string is located and measured, since a function called in it
        // may change that string.
        qint64 i = index->Eval(x).i;
        TValue* s = base->Ref(x);
        qint64 n = wide ? s->w.size() : s->a.size();
        if (i < 1 || i > n) x.Error(QStringLiteral("Out of string range"));
        if (wide) s->w[i - 1] = QChar(char16_t(v.i));
        else s->a[i - 1] = char(v.i);
    }
};

enum class TConv : quint8 {
    CharToA, CharToW, AToW, WToA, IntToFloat, ToSingle, ToDouble, Narrow, ToVariant, CharToVariant,
    Generic, ClassCheck, AToChar, WToChar, IntToCurr, FloatToCurr, CurrToFloat
};

struct TConvExpr : TExpr {
    TExpr* e = nullptr;
    TConv mode = TConv::Generic;
    TValue Eval(TExec& x) override;
};

enum class TOp : quint8 {
    Add, Sub, Mul, FDiv, IDiv, Mod, And, Or, Xor, Shl, Shr, Eq, Ne, Lt, Gt, Le, Ge, Neg, Not
};
enum class TCat : quint8 { Int, Float, Currency, Bool, AStr, WStr, Set, Ptr, Variant };

struct TUnaryExpr : TExpr {
    TOp op = TOp::Neg;
    TCat cat = TCat::Int;
    TExpr* e = nullptr;
    TValue Eval(TExec& x) override;
};

struct TBinaryExpr : TExpr {
    TOp op = TOp::Add;
    TCat cat = TCat::Int;
    bool wrap32 = false;
    TExpr* l = nullptr;
    TExpr* r = nullptr;
    TValue Eval(TExec& x) override;
};

struct TSetCtorExpr : TExpr {
    std::vector<std::pair<TExpr*, TExpr*>> items;  // low, high (null for one element)
    TValue Eval(TExec& x) override;
};

struct TArrayCtorExpr : TExpr {
    std::vector<TExpr*> items;
    TValue Eval(TExec& x) override
    {
        TValue r;
        r.k = TValueKind::Array;
        // A new aggregate for each evaluation, so results do not share items between passes of a
        // loop. An empty list still gets one, with no items.
        r.agg = std::make_shared<TAggregate>();
        r.agg->items.reserve(items.size());
        for (TExpr* e : items) r.agg->items.push_back(e->Eval(x));
        return r;
    }
};

struct TInExpr : TExpr {
    TExpr* elem = nullptr;
    TExpr* set = nullptr;
    TValue Eval(TExec& x) override
    {
        qint64 v = elem->Eval(x).i;
        return TValue::Bool(set->Eval(x).SetHas(int(v)));
    }
};

struct TIsExpr : TExpr {
    TExpr* e = nullptr;
    TScriptClass* cls = nullptr;
    bool as = false;
    TValue Eval(TExec& x) override
    {
        TValue v = e->Eval(x);
        // For nil, "is" gives False, while "as" lets it through unchanged; only an object of an
        // unrelated or unknown class fails the cast.
        if (!as) return TValue::Bool(v.p && v.cls && v.cls->InheritsFrom(cls));
        if (v.p && !(v.cls && v.cls->InheritsFrom(cls))) x.Error(QStringLiteral("Invalid type cast"));
        return v;
    }
};

struct TScriptCallExpr : TExpr {
    TRoutine* routine = nullptr;
    std::vector<TExpr*> args;
    int hops = -1;   // frames to walk up from the caller for the static link; -1: none
    TValue Eval(TExec& x) override;
};

struct THostCallExpr : TExpr {
    const TSignature* sig = nullptr;
    const TNativeProc* fn = nullptr;
    TExpr* self = nullptr;          // methods
    TScriptClass* ctorClass = nullptr;
    std::vector<TExpr*> args;
    TValue Eval(TExec& x) override;
};

struct TPropExpr : TExpr {
    TExpr* self = nullptr;
    TPropInfo* prop = nullptr;
    std::vector<TExpr*> idx;
    TValue Eval(TExec& x) override;
    // Addressable stays false, so a property has no address for Ref to give. That is why Store is
    // overridden, and why a field of a record property is read from a copy.
    bool Storable() const override { return prop->access != TPropertyAccess::ReadOnly; }
    void Store(TExec& x, TValue v) override;
};

enum class TIntr : quint8 {
    Length, SetLength, High, Low, Copy, Pos, Delete, Insert, Inc, Dec, Ord, Chr, Succ, Pred,
    Assigned, Abs, Sqr, Min, Max, Random, Include, Exclude, Odd, FreeAndNil, Free, ClassName,
    Randomize, IntToHex
};

struct TIntrinsicExpr : TExpr {
    TIntr id = TIntr::Length;
    std::vector<TExpr*> args;
    const TType* argType = nullptr;   // the type the intrinsic works on
    TValue Eval(TExec& x) override;
};

// ---- statements -----------------------------------------------------------------------------
struct TEmptyStmt : TStmt {
    // Even an empty body costs a step when started by RunStmt, so a loop around it still meets the
    // step limit and Cancel.
    TFlow Exec(TExec&) override { return TFlow::Normal; }
};

struct TBlockStmt : TStmt {
    std::vector<TStmt*> body;
    TFlow Exec(TExec& x) override
    {
        for (TStmt* s : body) {
            TFlow f = RunStmt(x, s);
            // Break, Continue and Exit all skip the rest of the block; the caller decides where
            // they stop.
            if (f != TFlow::Normal) return f;
        }
        return TFlow::Normal;
    }
};

struct TAssignStmt : TStmt {
    TExpr* target = nullptr;
    TExpr* value = nullptr;
    bool clone = false;
    TFlow Exec(TExec& x) override
    {
        // The value comes first, and the target is located only inside Store. In a[i] := F, F may
        // change i or replace a, and the store then uses what F left.
        TValue v = value->Eval(x);
        // Aggregates are held by shared pointers, so without the clone, source and target could
        // end up with the same items.
        if (clone) v = CloneValue(v);
        target->Store(x, std::move(v));
        return TFlow::Normal;
    }
};

struct TExprStmt : TStmt {
    TExpr* e = nullptr;
    TFlow Exec(TExec& x) override
    {
        e->Eval(x);
        return TFlow::Normal;
    }
};

struct TIfStmt : TStmt {
    TExpr* cond = nullptr;
    TStmt* then = nullptr;
    TStmt* els = nullptr;
    TFlow Exec(TExec& x) override
    {
        // A missing branch is allowed here, but RunStmt itself needs a statement.
        if (cond->Eval(x).i) return then ? RunStmt(x, then) : TFlow::Normal;
        return els ? RunStmt(x, els) : TFlow::Normal;
    }
};

struct TWhileStmt : TStmt {
    TExpr* cond = nullptr;
    TStmt* body = nullptr;
    TFlow Exec(TExec& x) override
    {
        while (cond->Eval(x).i) {
            TFlow f = RunStmt(x, body);
            // Continue needs no case: it falls through to the next test of the condition.
            if (f == TFlow::Break) break;
            if (f == TFlow::Exit) return f;
        }
        return TFlow::Normal;
    }
};

struct TRepeatStmt : TStmt {
    TExpr* cond = nullptr;
    TBlockStmt* body = nullptr;
    TFlow Exec(TExec& x) override
    {
        for (;;) {
            // The body's Exec is called directly, not through RunStmt, and may hold no statements.
            // Without this tick, "repeat until False" would never reach the step limit or notice
            // Cancel.
            x.Tick();
            TFlow f = body->Exec(x);
            if (f == TFlow::Break) break;
            if (f == TFlow::Exit) return f;
            // Reached after Continue too, so the condition is still tested then.
            if (cond->Eval(x).i) break;
        }
        return TFlow::Normal;
    }
};

struct TForStmt : TStmt {
    TExpr* var = nullptr;
    TExpr* from = nullptr;
    TExpr* to = nullptr;
    bool down = false;
    TStmt* body = nullptr;
    TFlow Exec(TExec& x) override
    {
        // Both bounds are read once, so the body cannot move the end of the loop.
        qint64 a = from->Eval(x).i, b = to->Eval(x).i;
        // An empty range such as 5 to 4, or 4 downto 5, leaves the variable untouched.
        if (down ? a < b : a > b) return TFlow::Normal;
        TValue start = TValue::Int(a);
        // The loop counts in integers, but a Boolean variable must keep its own value kind.
        if (var->type->k == TK::Boolean) start.k = TValueKind::Bool;
        // The counter is separate from the script's variable, which is rewritten on each pass.
        // "for i := 1 to 3" therefore runs three times even if the body assigns i.
        for (qint64 i = a;; down ? --i : ++i) {
            TValue* v = var->Ref(x);
            *v = start;
            v->i = i;
            TFlow f = RunStmt(x, body);
            if (f == TFlow::Break) break;
            if (f == TFlow::Exit) return f;
            if (i == b) break;   // before the step, so the last value of Int64 does not overflow
        }
        return TFlow::Normal;
    }
};

struct TCaseStmt : TStmt {
    struct TBranch {
        std::vector<std::pair<TValue, TValue>> labels;   // ranges (equal ends for one value)
        TStmt* body = nullptr;
    };
    TExpr* sel = nullptr;
    bool text = false;   // string case: labels compare as the selector's kind
    std::vector<TBranch> branches;
    TStmt* els = nullptr;
    // The selector is evaluated once and the first matching label wins, so the order of branches
    // matters when ranges overlap. Ordinals match from lo to hi, both included: 3..7 takes 3 and
    // 7. Texts match lo exactly, and their hi is not read.
    TFlow Exec(TExec& x) override
    {
        TValue v = sel->Eval(x);
        for (TBranch& b : branches)
            for (auto& [lo, hi] : b.labels) {
                bool hit;
                if (!text) hit = v.i >= lo.i && v.i <= hi.i;
                else if (v.k == TValueKind::WStr) hit = v.w == lo.w;
                else hit = v.a == lo.a;
                if (hit) return RunStmt(x, b.body);
            }
        return els ? RunStmt(x, els) : TFlow::Normal;
    }
};

struct TTryExceptStmt : TStmt {
    struct THandler {
        TScriptClass* cls = nullptr;   // null: every exception (bare except)
        TExpr* var = nullptr;          // the E of "on E: Exception do"
        TStmt* body = nullptr;
    };
    TBlockStmt* body = nullptr;
    std::vector<THandler> handlers;
    TStmt* els = nullptr;   // "else" of the handlers
    bool bare = false;
    TFlow Exec(TExec& x) override;
};

struct TTryFinallyStmt : TStmt {
    TBlockStmt* body = nullptr;
    TBlockStmt* fin = nullptr;
    TFlow Exec(TExec& x) override;
};

struct TRaiseStmt : TStmt {
    TExpr* e = nullptr;   // null: raise the exception being handled again
    TFlow Exec(TExec& x) override;
};

// Break, Continue and Exit travel as return values, not as C++ exceptions. Blocks, if, case and
// with pass them up; loops use up the first two and hand Exit on.
struct TFlowStmt : TStmt {
    TFlow flow = TFlow::Break;
    TFlow Exec(TExec&) override { return flow; }
};

struct TWithStmt : TStmt {
    std::vector<std::pair<TExpr*, TExpr*>> binds;   // hidden slot, value (or address)
    // Runs parallel to binds, so both must have the same length.
    std::vector<bool> byRef;
    TStmt* body = nullptr;
    TFlow Exec(TExec& x) override
    {
        for (size_t i = 0; i < binds.size(); ++i) {
            // This expression must not be byRef itself, or Ref would follow the old reference
            // instead of giving the hidden cell.
            TValue* slot = binds[i].first->Ref(x);
            if (byRef[i]) {
                TValue r;
                r.k = TValueKind::Ref;
                // The holder goes into the slot beside the address, so the record lives on if the
                // body replaces the container it came from. The address is found once, and the
                // body keeps working on that same record.
                r.p = binds[i].second->RefKeep(x, r.agg);
                *slot = r;
            } else {
                *slot = binds[i].second->Eval(x);
            }
        }
        return RunStmt(x, body);
    }
};

}  // namespace qv::pascal
