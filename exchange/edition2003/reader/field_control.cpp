/*
 * Keeps the registered objects, which it does not own, and answers bracketed references by asking
 * them. FindVariable asks the context first, then the one object the reference names, then the
 * first object of type 7. Evaluate runs on the single parser inside MathParser and can be entered
 * again while a reference is being answered, so it puts the enclosing run's parser state back
 * after a nested one. Lookup ignores case and takes the first match, which makes registration
 * order significant.
 */
#include "exchange/edition2003/reader/field_control.h"

#include "exchange/edition2003/reader/constants_table.h"

#include <algorithm>

namespace qv::edition2003 {

TOrvikFieldControl::TOrvikFieldControl(TOrvikFieldFactory* owner)
    : Owner(owner), MathParser(std::make_unique<TOrvikMathParser>(this)) {}

TOrvikFieldControl::~TOrvikFieldControl() {
    // Objects can outlive the control, and their destructor calls UnregisterObject through this
    // pointer; left set, it would reach a destroyed control.
    for (TOrvikFieldFactory* o : objects_) o->FieldControl = nullptr;
    objects_.clear();
    MathParser->FieldControl = nullptr;
}

void TOrvikFieldControl::RegisterObject(TOrvikFieldFactory* object) {
    if (!object) return;
    // Registering an object again moves it to the end instead of listing it twice, which also
    // changes its turn in FindVariable and NotifyAll.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
    object->FieldControl = this;
    if (object->fFactoryId.isEmpty()) {
        QString prefix;
        switch (object->fFactoryType) {
            case 1: prefix = QStringLiteral("W"); break;
            case 3: prefix = QStringLiteral("Z"); break;
            case 6: prefix = QStringLiteral("Y"); break;
            case 7: prefix = QStringLiteral("v"); break;
            case 8: prefix = QStringLiteral("X"); break;
            default: prefix = QStringLiteral("P"); break;
        }
        if (object->fFactoryType == 1) {
            object->fFactoryId = prefix;
        } else {
            // Takes the lowest free number: with P1 and P3 registered, the next object with prefix
            // P becomes P2. The test ignores case because FindVariable upper-cases both sides.
            for (int n = 1;; ++n) {
                const QString id = prefix + QString::number(n);
                const bool taken = std::any_of(objects_.begin(), objects_.end(), [&](auto* o) {
                    return o->fFactoryId.compare(id, Qt::CaseInsensitive) == 0;
                });
                if (!taken) {
                    object->fFactoryId = id;
                    break;
                }
            }
        }
    }
    objects_.push_back(object);
}

void TOrvikFieldControl::UnregisterObject(TOrvikFieldFactory* object) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
}

void TOrvikFieldControl::ClearObjects() { objects_.clear(); }

TOrvikFieldFactory* TOrvikFieldControl::Objects(int index) const {
    return index >= 0 && index < ObjectCount() ? objects_[size_t(index)] : nullptr;
}

void TOrvikFieldControl::NotifyAll(TOrvikFieldFactory* sender, int code, int extra) {
    // A notified object may register or unregister others: walk a copy.
    const auto copy = objects_;
    // An object destroyed during the round has left objects_ through its destructor, so its old
    // pointer in the copy is compared but not followed. Objects registered during the round wait
    // for the next one.
    for (TOrvikFieldFactory* o : copy)
        if (std::find(objects_.begin(), objects_.end(), o) != objects_.end())
            o->Notify(sender, code, extra);
}

bool TOrvikFieldControl::FindVariable(TOrvikFieldFactory* context, const QString& reference,
                                      QString& value) {
    if (context && context->GetVariableValue(context, reference, value)) return true;
    const QString upper = AnsiUpper(reference);
    bool answer = false;
    bool asked = false;
    // Each object is tested against the three forms in turn, in registration order.
    TOrvikFieldFactory* chosen = nullptr;
    for (TOrvikFieldFactory* o : objects_) {
        if (o == context) continue;
        const QString n = AnsiUpper(o->fFactoryName), id = AnsiUpper(o->fFactoryId);
        // The last form has no dot, so [P1 is also found in [P12.Qty]; with both ids registered,
        // the earlier object is asked.
        if ((!n.isEmpty() && upper.contains(QLatin1Char('[') + n + QLatin1Char('.'))) ||
            (!id.isEmpty() && upper.contains(QLatin1Char('[') + id + QLatin1Char('.'))) ||
            (!id.isEmpty() && upper.contains(QLatin1Char('[') + id))) {
            chosen = o;
            break;
        }
    }
    if (chosen) {
        asked = true;
        answer = chosen->GetVariableValue(context, reference, value);
    }
    if (!answer) {
        for (TOrvikFieldFactory* o : objects_) {
            if (o->fFactoryType == 7) {
                asked = true;
                answer = o->GetVariableValue(context, reference, value);
                break;
            }
        }
    }
    return asked && answer;
}

Extended TOrvikFieldControl::Evaluate(TOrvikFieldFactory* context, const QString& expression,
                                      const QString& ownReference, bool& error) {
    // Answering a reference may evaluate another expression (a fee-list row, an object's
    // quantity) from inside this one: such nesting is bounded in depth and in work, so that
    // no file can recurse without end.
    if (depth_ >= kMaxNesting || (depth_ > 0 && ++work_ > kMaxNestedWork)) {
        error = true;
        return 0;
    }
    // Only an outermost call resets the count, so one outer evaluation gets kMaxNestedWork nested
    // ones in total. Once that is used up, further nested calls fail until the outer one ends.
    if (depth_ == 0) work_ = 0;
    TOrvikMathParser& table = *MathParser;
    const QString text = table.RemoveUnitNames(expression);
    const int outerCount = table.Parser.EvalCount;
    const int outerCode = table.ErrorCode;
    const QString outerText = table.ErrorText;
    const bool outerError = table.HasError;
    table.Parser.EvalCount = 0;
    table.ErrorCode = -1;
    table.ErrorText.clear();
    table.HasError = false;
    TOrvikFieldFactory* previous = table.Context;
    table.Context = context;
    table.Parser.ParseString = text;
    table.Parser.ParseLeftString = ownReference;
    ++depth_;
    table.Parser.Execute();
    --depth_;
    const Extended value = table.Parser.ParseError ? 0 : table.Parser.ParseValue;
    table.Context = previous;
    // Must be read before the restore below, which puts back the enclosing evaluation's flag.
    // After an outermost call nothing but Context is restored, so ErrorCode and ErrorText stay as
    // this run left them.
    error = table.HasError;
    if (depth_ > 0) {
        // The enclosing evaluation goes on with its own count and error state.
        table.Parser.EvalCount = outerCount;
        table.ErrorCode = outerCode;
        table.ErrorText = outerText;
        table.HasError = outerError;
    }
    return value;
}

}  // namespace qv::edition2003
