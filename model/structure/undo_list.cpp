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
