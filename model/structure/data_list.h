#pragma once
// The data pool of a project: library records that many nodes share, held once. A node
// whose own record has a Dataid of 0 or more takes its library values from that entry.

#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"
#include "model/core/string_hash.h"

#include <memory>
#include <vector>

namespace qv::model {

class TObjData;
class TObjectNode;

class TDataItem {
public:
    TDataItem();
    ~TDataItem();
    std::unique_ptr<TObjData> Data;  // its own Dataid stays negative
    int RefCount = 0;
    int ObjId = 0;                   // the library object id (SortCode of the first node)
    TNodeType NodeType = ntNone;
    QString Bid;                     // the library of the first node (not stored)
};

class TDataList : public TBudgetStroage {
public:
    TDataList() : KeyIndex(256) {}
    ~TDataList() override;

    TzpStringHash KeyIndex;  // decimal object id -> positions, newest first

    int GetCount() const { return int(fItems.size()); }
    TDataItem* GetItem(int AIndex) const;
    // Lets the pool take over ANode's library record: it joins a record of the same object,
    // library, code, name, unit and node kind, or becomes a new record.
    void AddToDataList(TObjectNode* ANode);
    void ClearItems() { fItems.clear(); }

    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    bool Matches(const TDataItem& AItem, TObjectNode* ANode) const;
    std::vector<std::unique_ptr<TDataItem>> fItems;
};

}  // namespace qv::model
