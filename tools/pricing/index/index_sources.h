#pragma once
// What the two "来源反查" views show: the bills and rations below a structure node that name an
// index item, each under its divisions and bills (shared ancestors once, a parent's quantity
// the sum of its children's), and the resource items of a node's summary that carry a
// big-material code. Names and codes compare without regard to letter case.

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TStructNode;
class TBasicItem;
}

namespace qv::tools::pricing {

struct TIndexSourceRow {
    model::TObjectNode* Node = nullptr;
    TIndexSourceRow* Parent = nullptr;
    QString LineNo, Code, Name, Features, Units, Quantity;
    std::vector<std::unique_ptr<TIndexSourceRow>> Children;
};
using TIndexSourceRows = std::vector<std::unique_ptr<TIndexSourceRow>>;

TIndexSourceRows BuildIndexItemSource(model::TStructNode* ANode, const QString& AName);

struct TBulkMaterialSourceRow {
    int Position = 0;  // 1-based, in the summary
    model::TBasicItem* Item = nullptr;
};
std::vector<TBulkMaterialSourceRow> BuildBulkMaterialSource(model::TStructNode* ANode, const QString& ACode);

}  // namespace qv::tools::pricing
