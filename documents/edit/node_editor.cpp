/*
 * Carries out changes to a node tree by checking the arguments and handing the work to the nodes'
 * own members. The placing operations funnel into Add and Insert, which take ownership of the new
 * node and give back a plain pointer to it once the tree owns it. Paste combines the kind check,
 * cloning and insertion inside a TBatch, which gives all its changes one undo group number.
 */
#include "documents/edit/node_editor.h"

#include "documents/files/project_file.h"
#include "model/nodes/object_node.h"

namespace qv::documents {

using model::TObjectNode;

namespace {
// The row kind without the display flag bits.
int kindOf(const TObjectNode* n) { return n ? int(n->Attrib) % 128 : 0; }
}  // namespace

// A document that is no TProjectFile gives a null FFile too; CanPlace then allows every kind and
// TBatch does nothing.
TNodeEditor TNodeEditor::For(TObjectNode* ANode) {
    return TNodeEditor(ANode ? dynamic_cast<TProjectFile*>(ANode->BaseFile()) : nullptr);
}

bool TNodeEditor::CanPlace(const TObjectNode* AParent, int AChild) const {
    if (!AParent)
        return false;
    return !FFile || FFile->CanAddChild(kindOf(AParent), AChild);
}

TObjectNode* TNodeEditor::Add(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode) {
    if (!AParent || !ANode)
        return nullptr;
    // Taken before the move, which leaves ANode empty.
    TObjectNode* placed = ANode.get();
    AParent->AddNode(std::move(ANode));
    return placed;
}

TObjectNode* TNodeEditor::Insert(TObjectNode* AParent, const TObjectNode* ABefore,
                                 std::unique_ptr<TObjectNode> ANode) {
    if (!ABefore)
        return Add(AParent, std::move(ANode));
    // A refused node is freed on return, as the parameter still owns it.
    if (!AParent || !ANode || AParent->IndexOf(ABefore) < 0)
        return nullptr;
    TObjectNode* placed = ANode.get();
    AParent->InsertNodeBefore(ABefore, std::move(ANode));
    return placed;
}

// Unlike Insert, a null ABefore does not append: there is no node to take the parent from.
TObjectNode* TNodeEditor::InsertBefore(const TObjectNode* ABefore, std::unique_ptr<TObjectNode> ANode) {
    return ABefore ? Insert(ABefore->ParentNode(), ABefore, std::move(ANode)) : nullptr;
}

TObjectNode* TNodeEditor::CloneInto(const TObjectNode* ASource, TObjectNode* AParent,
                                    const TObjectNode* ABefore) {
    if (!ASource)
        return nullptr;
    return Insert(AParent, ABefore, ASource->Clone());
}

bool TNodeEditor::Delete(TObjectNode* ANode) {
    if (!ANode || kindOf(ANode) == model::saRoot)
        return false;
    return ANode->DeleteSelf();
}

TObjectNode* TNodeEditor::Replace(TObjectNode* AOld, std::unique_ptr<TObjectNode> ANew) {
    if (!AOld || !ANew || !AOld->ParentNode())
        return nullptr;
    TObjectNode* placed = ANew.get();
    return AOld->ParentNode()->ReplaceNode(AOld, std::move(ANew)) ? placed : nullptr;
}

TObjectNode* TNodeEditor::ReplaceWithClone(TObjectNode* AOld,
                                           const std::function<void(TObjectNode*)>& AChange) {
    if (!AOld || !AOld->ParentNode())
        return nullptr;
    // AChange works on a clone that is not in the tree yet, so AOld stays untouched until Replace.
    // After success use the returned node, not AOld.
    std::unique_ptr<TObjectNode> clone = AOld->Clone();
    if (AChange)
        AChange(clone.get());
    return Replace(AOld, std::move(clone));
}

bool TNodeEditor::Move(TObjectNode* ANode, TObjectNode* AParent, int AIndex) {
    // The node refuses the root, a missing parent and a target inside its own subtree.
    return ANode && ANode->MoveToParent(AParent, AIndex);
}

bool TNodeEditor::Reorder(TObjectNode* AParent, int AFrom, int ATo) {
    return AParent && AParent->Move(AFrom, ATo);
}

bool TNodeEditor::Attach(TObjectNode* ANode, TObjectNode* AParent, const TObjectNode* ABefore) {
    return ANode && AParent && ANode->AttachToParent(AParent, ABefore);
}

// Copies that share one Before keep their order: A, then B, each put directly before X, give A, B,
// X.
std::vector<TObjectNode*> TNodeEditor::Paste(const std::vector<TPastePlace>& APlaces) {
    std::vector<TObjectNode*> made;
    const TBatch batch(*this);
    for (const TPastePlace& p : APlaces) {
        if (!p.Source || !CanPlace(p.Parent, kindOf(p.Source)))
            continue;
        if (TObjectNode* n = CloneInto(p.Source, p.Parent, p.Before))
            made.push_back(n);
    }
    return made;
}

TNodeEditor::TBatch::TBatch(const TNodeEditor& AEditor) : FDocument(AEditor.File()) {
    if (!FDocument)
        return;
    // Group 0 means that none is open. If an outer batch opened group 7, an inner one finds 7,
    // keeps it and puts 7 back at its end; the outer one then restores 0.
    FOuter = FDocument->UndoGroup;
    if (FOuter == 0)
        FDocument->UndoGroup = FDocument->NewUndoGroup();
}

TNodeEditor::TBatch::~TBatch() {
    if (FDocument)
        FDocument->UndoGroup = FOuter;
}

// True says that AChange was called, not that it altered a value.
bool TNodeEditor::SetField(TObjectNode* ANode, const std::function<void(TObjectNode*)>& AChange) {
    if (!ANode || !AChange)
        return false;
    AChange(ANode);
    return true;
}

}  // namespace qv::documents
