/*
 * Holds a tree of nodes on the heap, where a row handle is the node's address and 0 means the
 * hidden root. Adding, removing and clearing announce themselves to the listener before and after
 * the change, unless an update block is open, which reports one reset instead. Handles are
 * followed as they come, so a caller must pass only rows that still exist in this source.
 */
#include "app/grid/tree_list_rows.h"

#include "model/core/custom_node.h"

#include <algorithm>

namespace qv::app {

// Ownership runs downwards through Children, and Parent is a plain back link. The unique_ptr keeps
// a node's address fixed while the vector grows or shifts, so the address can serve as the handle.
struct TTreeListRows::TNode {
    TNode* Parent = nullptr;
    QStringList Texts;
    void* Data = nullptr;
    std::vector<std::unique_ptr<TNode>> Children;
    // A script that kept the row's handle is told the row is gone.
    ~TNode() { model::NotifyFreed(this); }

    int IndexOf(const TNode* child) const {
        for (size_t i = 0; i < Children.size(); ++i)
            if (Children[i].get() == child)
                return static_cast<int>(i);
        return -1;
    }
};

TTreeListRows::TTreeListRows() : FRoot(std::make_unique<TNode>()) {}

TTreeListRows::~TTreeListRows() = default;

TTreeListRows::TNode* TTreeListRows::node(TTreeListRow row) const {
    return row ? reinterpret_cast<TNode*>(row) : FRoot.get();
}

int TTreeListRows::RowCount(TTreeListRow parent) const {
    return static_cast<int>(node(parent)->Children.size());
}

TTreeListRow TTreeListRows::Row(TTreeListRow parent, int index) const {
    const TNode* p = node(parent);
    if (index < 0 || index >= static_cast<int>(p->Children.size()))
        return 0;
    return reinterpret_cast<TTreeListRow>(p->Children[static_cast<size_t>(index)].get());
}

TTreeListRow TTreeListRows::Parent(TTreeListRow row) const {
    const TNode* p = row ? node(row)->Parent : nullptr;
    // The hidden root is reported as 0, so its address never leaves as a handle.
    return p == FRoot.get() || !p ? 0 : reinterpret_cast<TTreeListRow>(p);
}

int TTreeListRows::IndexOf(TTreeListRow row) const {
    const TNode* n = node(row);
    return n->Parent ? n->Parent->IndexOf(n) : -1;
}

QString TTreeListRows::Text(TTreeListRow row, int slot) const {
    const TNode* n = node(row);
    return row && slot >= 0 && slot < n->Texts.size() ? n->Texts.at(slot) : QString();
}

bool TTreeListRows::SetText(TTreeListRow row, int slot, const QString& text) {
    if (!row || slot < 0)
        return false;
    TNode* n = node(row);
    // Slots may be written in any order: slot 3 of a row with one text first appends three empty
    // ones.
    while (n->Texts.size() <= slot)
        n->Texts.append(QString());
    n->Texts[slot] = text;
    if (Listener() && FUpdateCount == 0)
        Listener()->SourceChanged(row, slot);
    return true;
}

void* TTreeListRows::Data(TTreeListRow row) const { return row ? node(row)->Data : nullptr; }

void TTreeListRows::SetData(TTreeListRow row, void* data) {
    if (row)
        node(row)->Data = data;
}

TTreeListRow TTreeListRows::Add(TTreeListRow parent, const QStringList& texts, void* data) {
    return Insert(parent, RowCount(parent), texts, data);
}

TTreeListRow TTreeListRows::Insert(TTreeListRow parent, int index, const QStringList& texts,
                                   void* data) {
    TNode* p = node(parent);
    // With three children, index 9 becomes 3 and appends, and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(p->Children.size()));
    auto child = std::make_unique<TNode>();
    child->Parent = p;
    child->Texts = texts;
    child->Data = data;
    TNode* raw = child.get();
    // Decided once, so that the begin and end notices pair up.
    const bool tell = Listener() && FUpdateCount == 0;
    if (tell)
        Listener()->SourceBeginInsert(parent, index, index);
    p->Children.insert(p->Children.begin() + index, std::move(child));
    if (tell)
        Listener()->SourceEndInsert();
    return reinterpret_cast<TTreeListRow>(raw);
}

void TTreeListRows::Remove(TTreeListRow row) {
    if (!row)
        return;
    TNode* n = node(row);
    TNode* p = n->Parent;
    const int index = p->IndexOf(n);
    if (index < 0)
        return;
    const bool tell = Listener() && FUpdateCount == 0;
    // The notice goes out while the row still exists, as Parent reads it; the erase then frees the
    // row and its descendants.
    if (tell)
        Listener()->SourceBeginRemove(Parent(row), index, index);
    p->Children.erase(p->Children.begin() + index);
    if (tell)
        Listener()->SourceEndRemove();
}

void TTreeListRows::Clear() {
    const bool tell = Listener() && FUpdateCount == 0;
    if (tell)
        Listener()->SourceBeginReset();
    FRoot->Children.clear();
    if (tell)
        Listener()->SourceEndReset();
}

void TTreeListRows::BeginUpdate() {
    if (FUpdateCount++ == 0 && Listener())
        Listener()->SourceBeginReset();
}

void TTreeListRows::EndUpdate() {
    // A surplus call is ignored: a count below zero would keep the next BeginUpdate from starting
    // its reset.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && Listener())
        Listener()->SourceEndReset();
}

}  // namespace qv::app
