#pragma once
// The one road by which windows, dialogs and tools change a document's node tree. Each
// operation checks what the tree allows, makes the change through the node's own editing
// members (which record the undo on the page's undo list and raise the document's events:
// before-delete, the node-leaving notice, after-add, changed), and reports whether it happened.
// Callers keep the presenting and the asking; they never call the node's editing members.

#include <functional>
#include <memory>
#include <vector>

namespace qv::model {
class TModelDocument;
class TObjectNode;
}  // namespace qv::model

namespace qv::documents {

class TProjectFile;

class TNodeEditor {
public:
    // AFile: the document whose rules (which kinds go under which) the kind checks ask; null
    // for a document without them (the checks then allow every kind).
    explicit TNodeEditor(TProjectFile* AFile = nullptr) : FFile(AFile) {}
    // An editor over the project document that owns ANode (none when it has no project).
    static TNodeEditor For(model::TObjectNode* ANode);

    TProjectFile* File() const { return FFile; }

    // Whether a node of kind AChild may go under AParent by the document's rules.
    bool CanPlace(const model::TObjectNode* AParent, int AChild) const;

    // Appends ANode under AParent; the placed node, or null (ANode freed) without a parent.
    model::TObjectNode* Add(model::TObjectNode* AParent, std::unique_ptr<model::TObjectNode> ANode);
    // ANode before ABefore, a child of AParent; appended when ABefore is null. Null (ANode
    // freed) when ABefore is given but no child of AParent.
    model::TObjectNode* Insert(model::TObjectNode* AParent, const model::TObjectNode* ABefore,
                               std::unique_ptr<model::TObjectNode> ANode);
    // As Insert, before ABefore: the node in front of a trailing input row, say.
    model::TObjectNode* InsertBefore(const model::TObjectNode* ABefore,
                                     std::unique_ptr<model::TObjectNode> ANode);
    // A deep copy of ASource placed as Insert places a node.
    model::TObjectNode* CloneInto(const model::TObjectNode* ASource, model::TObjectNode* AParent,
                                  const model::TObjectNode* ABefore);
    // Deletes ANode with its subtree; false when it has no parent, is the project root, or a
    // before-delete listener vetoes it.
    bool Delete(model::TObjectNode* ANode);
    // Puts ANew in AOld's place (AOld is freed); the placed node, or null (ANew freed) when
    // AOld has no parent.
    model::TObjectNode* Replace(model::TObjectNode* AOld, std::unique_ptr<model::TObjectNode> ANew);
    // Replaces AOld by a clone of it that AChange altered first.
    model::TObjectNode* ReplaceWithClone(model::TObjectNode* AOld,
                                         const std::function<void(model::TObjectNode*)>& AChange);
    // Moves ANode under AParent before the child at AIndex (appended when AIndex is no child
    // index); false for the root, a node without parent and a target inside ANode's subtree.
    bool Move(model::TObjectNode* ANode, model::TObjectNode* AParent, int AIndex);
    // Exchanges the places of AParent's children at AFrom and ATo, as a page tab moves: no
    // undo record and no events, the caller redraws. False for an index out of range or
    // equal indexes.
    bool Reorder(model::TObjectNode* AParent, int AFrom, int ATo);
    // Hangs ANode under AParent before ABefore (appended when it is no child of AParent), as
    // a division is moved a level down or up: no undo record and no add or delete events,
    // the caller reads the rows again. False outside a project document or when the
    // document's rules refuse the kind under AParent.
    bool Attach(model::TObjectNode* ANode, model::TObjectNode* AParent, const model::TObjectNode* ABefore);
    // One place of a paste: a copy of Source under Parent before Before (null: appended).
    struct TPastePlace {
        const model::TObjectNode* Source = nullptr;
        model::TObjectNode* Parent = nullptr;
        const model::TObjectNode* Before = nullptr;
    };
    // Copies placed in order, as one undo step; places whose parent does not take the
    // source's kind, or whose Before is gone, are skipped. The new nodes in order.
    std::vector<model::TObjectNode*> Paste(const std::vector<TPastePlace>& APlaces);
    // Changes values of ANode through AChange, which uses the view's and node's setters (they
    // record the edit on the page's undo list and raise the edit events). False for no node.
    bool SetField(model::TObjectNode* ANode, const std::function<void(model::TObjectNode*)>& AChange);

    // While it lives, the operations on the editor's document make one undo step: one undo
    // takes them all back, one redo makes them all again. A batch inside another joins it.
    class TBatch {
    public:
        explicit TBatch(const TNodeEditor& AEditor);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        model::TModelDocument* FDocument = nullptr;
        int FOuter = 0;
    };

private:
    TProjectFile* FFile = nullptr;
};

}  // namespace qv::documents
