#pragma once
// Conversion data of a node: its ordered conversion items with their content lines and
// parameters, as stored in the node record and its JSON form. Running the lines against the
// owner is the conversion engine's part.

#include "model/base_node.h"
#include "model/model_fwd.h"
#include "model/the_string_list.h"

#include <QString>
#include <memory>
#include <vector>

class QJsonObject;

namespace qv::model {

class TObjectNode;

class TExchangeItem : public TCustomNode {
public:
    explicit TExchangeItem(TObjectNode* AOwner = nullptr) : Owner(AOwner) {}
    TObjectNode* Owner = nullptr;  // not owned
    QString Title;
    bool Selected = false;
    TtheStringList ExchangeContent;
    QString XParam, YParam, ZParam;
    QString ParamDefX, ParamDefY, ParamDefZ;

    void Assign(const TExchangeItem& ASource);
};

class TObjExData : public TCustomNode {
public:
    TObjectNode* Owner = nullptr;  // not owned
    bool PropagationMark = false;

    int ItemCount() const { return int(fItems.size()); }
    TExchangeItem* Items(int AIndex) const;
    // A new item titled "新的换算名称".
    TExchangeItem* AddExChangeItem();
    void DeleteExChangeItem(int AIndex);
    void ItemClear() { fItems.clear(); }
    void Assign(const TObjExData& ASource);

    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    // The "exchangeitem" array, written only when there is an item.
    void SavetoJSONObject(QJsonObject& AObject) const;
    bool LoadfromJSONObject(const QJsonObject& AObject);

private:
    std::vector<std::unique_ptr<TExchangeItem>> fItems;
};

}  // namespace qv::model
