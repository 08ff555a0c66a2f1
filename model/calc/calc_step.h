#pragma once
// What a node's fee calculation needs of the calc-list step that is calculating it: the
// step's evaluation context, its kind and its value store. The calc list's steps implement
// it; the document finds a step by id (INodeKindHost::FindCalcStep).

#include <QString>
#include <memory>

namespace qv::model {

class ICalcNode;

class ICalcStep {
public:
    virtual ~ICalcStep() = default;
    // The step as the context handed to the expression parser.
    virtual ICalcNode* StepCalcNode() = 0;
    // 0 plain, 1 script step, 2 collecting (stored values may be overwritten).
    virtual int GetKind() const = 0;
    virtual void SetKind(int AKind) = 0;
    virtual void ClearValues() = 0;
    virtual void StoreValue(const QString& ACode, const QString& AValue) = 0;
    // A new step without list that holds a copy of this step's values.
    virtual std::unique_ptr<ICalcStep> CopyOfValues() = 0;
    // Replaces the store by a copy of ASource's.
    virtual void CopyValuesFrom(ICalcStep* ASource) = 0;

    // ---- keeping the values across a node's collection without copying them
    // Sets the store aside and starts an empty one; false when the step cannot (the caller
    // then keeps a copy). RestoreValuesAside drops the current store and puts the one set
    // aside last back; pairs nest.
    virtual bool SetValuesAside() { return false; }
    virtual void RestoreValuesAside() {}

    // The node being calculated read a value beyond its own view and the step's store (a
    // child's, a summary line's): a step that repeats a calculation only where nothing it
    // read can have changed must not leave this one out.
    virtual void NoteOutsideRead() {}
};

}  // namespace qv::model
