/*
 * Answers whether a held pointer is touched by a node about to leave the tree, and passes that
 * node to the subscribed holders. A removal reported by the attached document enters at
 * NodeRemoving, which drops it on a foreign thread, and goes on to Tell, which hands one shared
 * TLeavingNode to the handlers in turn. The tests read the node's children and parents, so they
 * must run while it is still linked.
 */
#include "project_window/node_leaving.h"

#include "model/nodes/object_node.h"

#include <QObject>
#include <QThread>

#include <vector>

namespace qv::project_window {

using model::TObjectNode;

bool TLeavingNode::Takes(const void* AHeld) const {
    if (!AHeld || !FNode)
        return false;
    if (AHeld == FNode)
        return true;
    // The subtree is collected only when the held pointer is not the leaving node itself, so a
    // direct hit costs no walk.
    if (!FWalked) {
        // Built once per removal, shared by every holder that asks.
        FWalked = true;
        std::vector<const TObjectNode*> todo{FNode};
        while (!todo.empty()) {
            const TObjectNode* n = todo.back();
            todo.pop_back();
            FSubtree.insert(n);
            for (int i = 0; i < n->NodeCount(); ++i)
                if (const TObjectNode* c = n->Nodes(i))
                    todo.push_back(c);
        }
    }
    return FSubtree.contains(AHeld);
}

bool TLeavingNode::LiesUnder(const void* AHeld) const {
    if (!AHeld || !FNode)
        return false;
    // Starts at the parent, so the leaving node does not lie under itself.
    for (const TObjectNode* up = FNode->ParentNode(); up; up = up->ParentNode())
        if (up == AHeld)
            return true;
    return false;
}

TNodeLeavingFanOut::TNodeLeavingFanOut(const QObject* AThread) : FThread(AThread) {}

TNodeLeavingFanOut::~TNodeLeavingFanOut() { Attach(nullptr); }

void TNodeLeavingFanOut::Attach(model::TModelDocument* ADocument) {
    // Attaching the same document again must not register the listener twice.
    if (FDocument == ADocument)
        return;
    if (FDocument)
        FDocument->RemoveNodeRemovalListener(this);
    FDocument = ADocument;
    if (FDocument)
        FDocument->AddNodeRemovalListener(this);
}

int TNodeLeavingFanOut::Subscribe(THandler AHandler) {
    // Tokens only rise, and the map iterates by key, which gives the order of subscription.
    const int token = FNext++;
    FHandlers.emplace(token, std::move(AHandler));
    return token;
}

void TNodeLeavingFanOut::Unsubscribe(int AToken) { FHandlers.erase(AToken); }

void TNodeLeavingFanOut::Tell(TObjectNode* ANode) {
    if (!ANode)
        return;
    const TLeavingNode leaving(ANode);
    // A holder may unsubscribe (its window closing) while it is told.
    std::vector<int> tokens;
    for (const auto& [token, handler] : FHandlers)
        tokens.push_back(token);
    // Each token is looked up again, because an earlier handler may have erased it; a handler
    // added meanwhile is first told at the next removal.
    for (int token : tokens)
        if (auto it = FHandlers.find(token); it != FHandlers.end() && it->second)
            it->second(leaving);
}

void TNodeLeavingFanOut::NodeRemoving(TObjectNode* ANode) {
    if (FThread && QThread::currentThread() != FThread->thread())
        return;
    Tell(ANode);
}

}  // namespace qv::project_window
