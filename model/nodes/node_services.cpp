/*
 * Looks nodes up by Codeid, walks a subtree in pre-order, and copies children or a node to another
 * place. The lookups and walks only read the tree. The copying goes through AddNode and
 * InsertNodeBefore of the target, so those methods do the linking and bookkeeping for the copies.
 */
#include "model/nodes/node_services.h"

#include "model/storage/budget_clipboard.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <memory>
#include <vector>

namespace qv::model {

TObjectNode* GetObjectByCodeid(TObjectNode* ANode, const QString& ACodeid) {
    if (!ANode)
        return nullptr;
    if (rtl::SameText(ANode->Codeid, ACodeid))
        return ANode;
    // Direct children are tested before any deeper level, so a match here wins over one further
    // down. An analysis line can match here; only its own children stay unsearched.
    for (int i = 0; i < ANode->NodeCount(); ++i)
        if (TObjectNode* child = ANode->Nodes(i); rtl::SameText(child->Codeid, ACodeid))
            return child;
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (child->HasChild() && !child->IsAnalysis())
            if (TObjectNode* found = GetObjectByCodeid(child, ACodeid))
                return found;
    }
    return nullptr;
}

bool ContainsCodeid(const TObjectNode* ANode, const QString& ACodeid) {
    if (!ANode)
        return false;
    // ANode itself is tested even when it is an analysis line; only analysis lines below it are
    // left out.
    if (rtl::SameText(ANode->Codeid, ACodeid))
        return true;
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        const TObjectNode* child = ANode->Nodes(i);
        if (!child->IsAnalysis() && ContainsCodeid(child, ACodeid))
            return true;
    }
    return false;
}

namespace {

TObjectNode* Within(TObjectNode* ANext, TObjectNode* AParent, bool ANofx) {
    if (!ANext || !AParent)
        return nullptr;
    // A pre-order step taken inside the subtree stays there while it lands deeper than AParent, so
    // the level settles this case without climbing.
    if (ANext->Level > AParent->Level)
        return ANext;
    TObjectNode* sibling = AParent->GetNextSibling2();
    if (sibling && ANext != sibling && !(ANofx && ANext->IsAnalysis()))
        return ANext;
    return nullptr;
}

}  // namespace

TObjectNode* GetNextWithin(TObjectNode* ANode, TObjectNode* AParent) {
    return ANode ? Within(ANode->GetNext2(), AParent, false) : nullptr;
}

TObjectNode* GetNofxNextWithin(TObjectNode* ANode, TObjectNode* AParent) {
    return ANode ? Within(ANode->GetNofxNext2(), AParent, true) : nullptr;
}

void CopyChildNodesFrom(TObjectNode* ATarget, TObjectNode* ASource, bool AWithBlank,
                        bool AByCopy) {
    if (!ATarget || !ASource || ATarget == ASource)
        return;
    // The sources are listed first: copying into a node of the source's own subtree must not
    // copy the copies again.
    std::vector<TObjectNode*> sources;
    for (int i = 0; i < ASource->NodeCount(); ++i)
        if (TObjectNode* child = ASource->Nodes(i); AWithBlank || child->Attrib != saBlank)
            sources.push_back(child);
    for (TObjectNode* child : sources) {
        std::unique_ptr<TObjectNode> copy;
        if (AByCopy) {
            copy = CreateObjectNode(child->NodeType);
            if (!copy)
                continue;
            copy->Copyfrom(child, false, false, true);
        } else {
            copy = child->Clone();
        }
        if (!copy)
            continue;
        // Looked up anew for each copy, which keeps the source order: children a and b copied into
        // x, blank give x, a, b, blank.
        TObjectNode* last = ATarget->GetLastChild2();
        if (last && last->Attrib == saBlank)
            ATarget->InsertNodeBefore(last, std::move(copy));
        else
            ATarget->AddNode(std::move(copy));
    }
}

bool CopyNodeToClipboard(TObjectNode* ANode) {
    TModelDocument* doc = ANode ? ANode->BaseFile() : nullptr;
    if (!doc)
        return false;
    TBudgetClipboard* clipboard = doc->Clipboard();
    // The clipboard's list must hold ANode before the copy call below.
    clipboard->AddNode(ANode);
    return clipboard->CopyToClipboard();
}

}  // namespace qv::model
