#pragma once
// Services of a node beside the tree operations: lookups by key text, walks that stay inside
// a subtree, and copies of another node's children.

#include <QString>

namespace qv::model {

class TObjectNode;

// ANode when its Codeid matches (letter case ignored); else its first direct child that
// matches; else the same search in each child that has children and is no analysis line.
TObjectNode* GetObjectByCodeid(TObjectNode* ANode, const QString& ACodeid);
// True when ANode or one of its descendants that is no analysis line has that Codeid.
bool ContainsCodeid(const TObjectNode* ANode, const QString& ACodeid);

// The pre-order successor of ANode while it lies inside AParent's subtree; nullptr after the
// subtree's last node. The Nofx form passes analysis lines by.
TObjectNode* GetNextWithin(TObjectNode* ANode, TObjectNode* AParent);
TObjectNode* GetNofxNextWithin(TObjectNode* ANode, TObjectNode* AParent);

// Copies each child of ASource (blank rows only with AWithBlank) into ATarget, before its last
// child when that is a blank row, else at the end, with the tree's events and undo records.
// AByCopy fills a new node of the child's class with Copyfrom; otherwise a Clone is taken.
void CopyChildNodesFrom(TObjectNode* ATarget, TObjectNode* ASource, bool AWithBlank,
                        bool AByCopy);

// Puts ANode on its document's clipboard (added to the nodes listed for copying) and copies
// the list there; false without a document or when the clipboard refuses.
bool CopyNodeToClipboard(TObjectNode* ANode);

}  // namespace qv::model
