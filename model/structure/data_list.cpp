/*
 * Lets nodes with matching data share one stored record. AddToDataList finds or creates the
 * record, puts its position into the node's Dataid, clears the node's own value and counts the
 * user in RefCount. KeyIndex leads from the SortCode text to positions and may chain several under
 * one key. Since nodes and index both refer to records by position, the order of fItems must not
 * change while they are in use. A stream holds the items first and the index last.
 */
#include "model/structure/data_list.h"

#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"
#include "model/storage/record_stream.h"

namespace qv::model {

// Every item starts with its own data object, so the methods below use Data without a null test.
TDataItem::TDataItem() : Data(std::make_unique<TObjData>()) {}
TDataItem::~TDataItem() = default;

TDataList::~TDataList() = default;

TDataItem* TDataList::GetItem(int AIndex) const {
    return AIndex >= 0 && AIndex < GetCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

bool TDataList::Matches(const TDataItem& AItem, TObjectNode* ANode) const {
    // Object ids are only unique within one library: the library and the code must agree
    // too, or a node would show another library's code and prices.
    const TObjData* own = ANode->OwnData();
    return AItem.Data->Name.compare(own->Name, Qt::CaseInsensitive) == 0 &&
           AItem.Data->Units.compare(own->Units, Qt::CaseInsensitive) == 0 &&
           AItem.Data->Code.compare(own->Code, Qt::CaseInsensitive) == 0 &&
           AItem.Bid.compare(ANode->Bid, Qt::CaseInsensitive) == 0 &&
           AItem.NodeType == ANode->NodeType;
}

void TDataList::AddToDataList(TObjectNode* ANode) {
    TObjData* own = ANode ? ANode->OwnData() : nullptr;
    // A Dataid of 0 or more means the node already refers to a record; going on would count it
    // twice.
    if (!own || own->Dataid >= 0)
        return;
    const QString key = QString::number(ANode->SortCode);
    int joined = -1;
    std::vector<qint32> removed;
    if (!fItems.empty()) {
        // The index returns just the head of the key's chain, and a negative value when there is
        // none.
        qint32 p = KeyIndex.ValueOf(key);
        if (p >= 0 && p < GetCount()) {
            if (Matches(*fItems[size_t(p)], ANode)) {
                joined = p;
            } else {
                // Older records of the same object id lie behind the head of the chain.
                removed.push_back(p);
                // The next position becomes visible only once the head is removed. In a chain 7,
                // 4, 2 with the match at 4, 7 is taken out, 4 is joined and 7 goes back on top.
                KeyIndex.Remove(key);
                for (p = KeyIndex.ValueOf(key); p >= 0; p = KeyIndex.ValueOf(key)) {
                    if (p < GetCount() && Matches(*fItems[size_t(p)], ANode)) {
                        joined = p;
                        break;
                    }
                    removed.push_back(p);
                    KeyIndex.Remove(key);
                }
            }
        }
    }
    if (joined < 0) {
        auto item = std::make_unique<TDataItem>();
        // Copied before ClearValue below empties the node's own data.
        item->Data->Assign(*ANode->Data());
        // The record is shared, so it must not point back to the node it came from, nor carry a
        // reference to another record.
        item->Data->Owner = nullptr;
        item->Data->Dataid = -1;
        item->ObjId = ANode->SortCode;
        item->NodeType = ANode->NodeType;
        item->Bid = ANode->Bid;
        item->RefCount = 1;
        fItems.push_back(std::move(item));
        const int position = GetCount() - 1;
        own->Dataid = position;
        own->ClearValue();
        // Added while the passed-over positions are still out, so it ends up behind them: 7, 4, 2
        // without a match becomes 7, 4, 2, 9 for a new position 9.
        KeyIndex.Add(key, position);
    } else {
        own->Dataid = joined;
        own->ClearValue();
        ++fItems[size_t(joined)]->RefCount;
    }
    // Back in the order they were taken out; each Add goes to the head of the chain.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        KeyIndex.Add(key, *it);
}

bool TDataList::LoadfromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream, [this](filer::TReader& r, int version) {
        // The old items go first, so a failed read does not restore them: the list then holds the
        // items read so far.
        ClearItems();
        const int count = r.ReadInteger();
        // An item takes well over four bytes.
        if (count < 0 || count > r.BytesLeft() / 4)
            return false;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TDataItem>();
            item->RefCount = r.ReadInteger();
            item->ObjId = r.ReadInteger();
            item->NodeType = TNodeType(uint8_t(r.ReadInteger()));
            if (!item->Data->LoadfromReader(r, version))
                return false;
            fItems.push_back(std::move(item));
        }
        // The index is read as stored, not rebuilt; its positions are valid because the items were
        // appended in their saved order.
        return KeyIndex.LoadfromReader(r);
    });
}

bool TDataList::SaveToStream(QIODevice* AStream, int Aver) {
    // Aver serves both as the stored version and for the item data, since loading passes the
    // stored version on to the data's reader.
    return SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        w.WriteInteger(GetCount());
        for (const auto& item : fItems) {
            w.WriteInteger(item->RefCount);
            w.WriteInteger(item->ObjId);
            w.WriteInteger(item->NodeType);
            item->Data->SavetoWriter(w, Aver);
        }
        KeyIndex.SavetoWriter(w);
    });
}

}  // namespace qv::model
