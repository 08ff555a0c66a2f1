/*
 * Keeps an ordered list of node pointers and offers it both as objects and through an interface.
 * Entries are implementing objects, so interface references are converted before they are stored
 * or looked up.
 */
#include "model/core/search_custom_node_list.h"

namespace qv::model {

TSearchCustomNodeList::~TSearchCustomNodeList() = default;

// Each entry is deleted, so an object must not be listed twice here.
void TSearchCustomNodeList::FreeNodes() {
    for (TCustomNode* object : fList)
        delete object;
    fList.Clear();
}

ICustomNode* TSearchCustomNodeList::GetObject(int32_t Aindex) {
    TCustomNode* object = fList.Items(Aindex);
    return object ? static_cast<ICustomNode*>(object) : nullptr;
}

// Null entries are skipped, so later positions can shift down; a null source empties the list.
void TSearchCustomNodeList::Assign(ISearchCustomNodeList* ASource) {
    // Taken into a fresh list first: the source may be this list itself.
    TtheList<TCustomNode> items;
    if (ASource) {
        const int count = ASource->GetCount();
        for (int i = 0; i < count; ++i)
            if (ICustomNode* reference = ASource->GetObject(i))
                items.Add(GetImplementingObject(reference));
    }
    fList = items;
}

int32_t TSearchCustomNodeList::IndexOfObjectIntf(ICustomNode* AObject) {
    TCustomNode* object = GetImplementingObject(AObject);
    // Without an implementing object the answer is -1, not the position of a null entry.
    return object ? fList.IndexOf(object) : -1;
}

bool TSearchCustomNodeList::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ISearchCustomNodeList::IID) {
        *obj = static_cast<ISearchCustomNodeList*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

}  // namespace qv::model
