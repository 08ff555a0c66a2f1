#pragma once
// Linked sub-items of a node as stored in its record: the norm items that go with it.
// Applying and revoking them is the norm item's part.

#include "model/core/base_node.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_fwd.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {

class TObjectNode;
class TUnData;

class TUnDataItem : public TBaseNode {
public:
    TUnData* Owner = nullptr;  // not owned
    int UnId = -1;
    QString Code, AmountExp;
    float Coefficient = 0;
    QString Name, Note;
    bool Selected = false;
    double SuperHigh = 0;
    QString PostCode;
    QString XParam, YParam, ZParam;
    bool HasExchange = false;
    TtheStringList ExchangeScript;
    QString BillCode;

    void Assign(const TUnDataItem& ASource);
    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    bool LoadfromReader(filer::TReader& AReader, int AVer);
};

class TUnData : public TBudgetStroage {
public:
    TObjectNode* Node = nullptr;  // not owned

    int GetItemCount() const { return int(fItems.size()); }
    TUnDataItem* GetItem(int AIndex) const;
    int AddItem(std::unique_ptr<TUnDataItem> AItem);
    void ClearItems() { fItems.clear(); }
    bool GetHasSelected() const;
    void Assign(const TUnData& ASource);

    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    bool SaveToStream(QIODevice* AStream, int AVer) override;
    bool LoadfromStream(QIODevice* AStream) override;

private:
    std::vector<std::unique_ptr<TUnDataItem>> fItems;
};

}  // namespace qv::model
