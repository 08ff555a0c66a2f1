#pragma once
// The undo and redo stacks of a page: bounded stacks of records, each holding a deep copy
// of the node it is about.

#include "model/core/model_document.h"

#include <memory>
#include <vector>

namespace qv::model {

class TObjectNode;

struct TUndoitem {
    int NodeId = -1;
    std::unique_ptr<TObjectNode> Copy;  // with the ids of the nodes it copies
    int ParentId = -1;
    int Position = -1;                  // id of the next sibling, -1 for none
    TUndoAction Action = acInsert;
    // The node type EditCopy made the copy for (a fresh node with the view assigned); -1 for
    // a copy made otherwise.
    int EditCopyType = -1;
    // Records made by one batch of operations share a number and are taken back together;
    // 0 for a record of its own.
    int Group = 0;

    TUndoitem();
    ~TUndoitem();
};
using PUndoitem = TUndoitem*;

class TUndoList {
public:
    static constexpr int MaxRecords = 10;

    TUndoList();
    ~TUndoList();
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    // A fresh record on top; the oldest is dropped first when MaxRecords are held.
    PUndoitem NewRecord();
    // The record of a tree operation; nullptr when the node is not recorded.
    PUndoitem AddItem(TObjectNode* AParent, TObjectNode* ANode, TUndoAction AAction);
    static bool CanRecord(const TObjectNode* ANode);
    // The copy an edit record keeps: a node of ANode's class holding ANode's view. Replaying
    // an edit puts back the view alone, so the rest of the node is not copied.
    static std::unique_ptr<TObjectNode> EditCopy(const TObjectNode& ANode);
    // A fresh edit record of ANode on top, its copy as EditCopy makes it.
    PUndoitem NewEditRecord(const TObjectNode& ANode);
    static void CopyIds(TObjectNode* ACopy, const TObjectNode* AOriginal);
    void RemoveNodeRecords(int AID);
    // Puts a record taken from another stack on top (dropping the oldest when full).
    void Push(std::unique_ptr<TUndoitem> ARecord);
    std::unique_ptr<TUndoitem> Pop();
    int Count() const { return int(fItems.size()); }
    // Index 0 is the bottom (oldest) record.
    PUndoitem Items(int AIndex) const;
    void Clear() { fItems.clear(); }

private:
    void MakeRoom();
    std::vector<std::unique_ptr<TUndoitem>> fItems;
};

}  // namespace qv::model
