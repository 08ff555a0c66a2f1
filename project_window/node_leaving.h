#pragma once
// Everything of the project window that keeps node pointers past the call that handed them
// over (the bill grid's rows, the panels under the grid, the docks and the modeless windows)
// hears here of every node that is about to leave the document's tree: deleted, cut, replaced,
// taken back by an undo, dropped by a conversion or by a page read again. The document tells
// its removal listeners before the node is unlinked and freed, on every road, whether the
// document's events are on or not; each holder then lets go of what it keeps of that node and
// of the subtree below it, before anything can paint it again.

#include "model/core/model_document.h"

#include <QSet>

#include <functional>
#include <map>

class QObject;

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

// The node that leaves, with the tests a holder needs. A holder's pointers are only compared
// with the leaving subtree's addresses, never followed: what a holder keeps may already be
// stale when some other road freed it.
class TLeavingNode {
public:
    explicit TLeavingNode(model::TObjectNode* ANode) : FNode(ANode) {}
    model::TObjectNode* Node() const { return FNode; }
    // AHeld is the leaving node or lies below it.
    bool Takes(const void* AHeld) const;
    // The leaving node lies strictly below AHeld (a line of a shown norm item goes).
    bool LiesUnder(const void* AHeld) const;
    // Either of the two: what is shown of AHeld changes or goes.
    bool Touches(const void* AHeld) const { return Takes(AHeld) || LiesUnder(AHeld); }

private:
    model::TObjectNode* FNode;
    mutable QSet<const void*> FSubtree;
    mutable bool FWalked = false;
};

class TNodeLeavingFanOut : private model::TModelDocument::INodeRemovalListener {
public:
    using THandler = std::function<void(const TLeavingNode&)>;

    // AThread: the object whose thread the holders live in; removals on any other thread (a
    // background calculation) reach no holder, the window reads everything again when the
    // thread ends.
    explicit TNodeLeavingFanOut(const QObject* AThread);
    ~TNodeLeavingFanOut();
    TNodeLeavingFanOut(const TNodeLeavingFanOut&) = delete;
    TNodeLeavingFanOut& operator=(const TNodeLeavingFanOut&) = delete;

    // Listens to ADocument (null: to none).
    void Attach(model::TModelDocument* ADocument);
    // Holders are told in the order they subscribed; the result unsubscribes.
    int Subscribe(THandler AHandler);
    void Unsubscribe(int AToken);

    // Tells every holder (what the document does before it frees a node).
    void Tell(model::TObjectNode* ANode);

private:
    void NodeRemoving(model::TObjectNode* ANode) override;

    const QObject* FThread;
    model::TModelDocument* FDocument = nullptr;
    std::map<int, THandler> FHandlers;
    int FNext = 1;
};

}  // namespace qv::project_window
