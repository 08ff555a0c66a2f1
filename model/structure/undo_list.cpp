#include "model/structure/undo_list.h"

#include "model/content/obj_view.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/object_node.h"

namespace qv::model {

TUndoitem::TUndoitem() = default;
TUndoitem::~TUndoitem() = default;

TUndoList::TUndoList() = default;
TUndoList::~TUndoList() = default;

void TUndoList::MakeRoom() {
    while (Count() >= MaxRecords)
        fItems.erase(fItems.begin());
}

PUndoitem TUndoList::NewRecord() {
    MakeRoom();
    fItems.push_back(std::make_unique<TUndoitem>());
    return fItems.back().get();
}

bool TUndoList::CanRecord(const TObjectNode* ANode) {
    return ANode && !ANode->IsAnalysis() && !(ANode->Attrib >= saRoot && ANode->Attrib <= saSheet);
}

std::unique_ptr<TObjectNode> TUndoList::EditCopy(const TObjectNode& ANode) {
    std::unique_ptr<TObjectNode> copy = CreateObjectNode(ANode.NodeType);
    copy->View->Assign(*ANode.View);
    return copy;
}

PUndoitem TUndoList::NewEditRecord(const TObjectNode& ANode) {
    // A full stack drops its oldest record for the new one. When that is an edit record whose
    // copy EditCopy made for a node of the same type, record and copy are taken over instead
    // of being freed and made again: such a copy is a fresh node of the class the factory
    // makes for the type, whose view alone was ever assigned (a replayed edit swaps in a new
    // copy, it never changes one), so assigning ANode's view over it leaves it as EditCopy
    // would.
    if (Count() >= MaxRecords && Count() > 0) {
        std::unique_ptr<TUndoitem>& oldest = fItems.front();
        if (oldest->Action == acEdit && oldest->Copy && oldest->EditCopyType == ANode.NodeType) {
            std::unique_ptr<TUndoitem> record = std::move(oldest);
            fItems.erase(fItems.begin());
            MakeRoom();
            record->NodeId = ANode.ID;
            record->ParentId = -1;
            record->Position = -1;
            record->Copy->View->Assign(*ANode.View);
            fItems.push_back(std::move(record));
            return fItems.back().get();
        }
    }
    PUndoitem record = NewRecord();
    record->NodeId = ANode.ID;
    record->Copy = EditCopy(ANode);
    record->Action = acEdit;
    record->EditCopyType = ANode.NodeType;
    return record;
}

void TUndoList::CopyIds(TObjectNode* ACopy, const TObjectNode* AOriginal) {
    ACopy->ID = AOriginal->ID;
    const int n = std::min(ACopy->NodeCount(), AOriginal->NodeCount());
    for (int i = 0; i < n; ++i)
        CopyIds(ACopy->Nodes(i), AOriginal->Nodes(i));
}

PUndoitem TUndoList::AddItem(TObjectNode* AParent, TObjectNode* ANode, TUndoAction AAction) {
    if (!CanRecord(ANode))
        return nullptr;
    PUndoitem record = NewRecord();
    record->ParentId = AParent ? AParent->ID : -1;
    record->NodeId = ANode->ID;
    record->Copy = ANode->Clone();
    CopyIds(record->Copy.get(), ANode);
    record->Action = AAction;
    if (AAction == acInsert || AAction == acDelete) {
        const TObjectNode* next = ANode->GetNextSibling2();
        record->Position = next ? next->ID : -1;
    }
    return record;
}

void TUndoList::RemoveNodeRecords(int AID) {
    std::erase_if(fItems, [AID](const std::unique_ptr<TUndoitem>& r) { return r->NodeId == AID; });
}

void TUndoList::Push(std::unique_ptr<TUndoitem> ARecord) {
    if (!ARecord)
        return;
    MakeRoom();
    fItems.push_back(std::move(ARecord));
}

std::unique_ptr<TUndoitem> TUndoList::Pop() {
    if (fItems.empty())
        return nullptr;
    std::unique_ptr<TUndoitem> top = std::move(fItems.back());
    fItems.pop_back();
    return top;
}

PUndoitem TUndoList::Items(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? fItems[size_t(AIndex)].get() : nullptr;
}

}  // namespace qv::model
