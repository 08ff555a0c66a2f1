#pragma once
// "强制修改清单综合单价": forces a bill's composite unit price by one supplementary "补" item in
// place of its pricing, by scaling the quantities of its norm items, or by scaling the
// consumptions outside the chosen cost categories.

#include <QString>
#include <vector>

namespace qv::documents {
class TFeeItem;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

enum class TAdjustWay { Replace, RationAmount, BasicAmount };

// The cost categories "人工", "材料", "机械", "主材", "设备" in this order.
enum TAdjustCategory { acRg, acCl, acJx, acZc, acSb, acCount };

struct TAdjustOsPriceOptions {
    TAdjustWay Way = TAdjustWay::BasicAmount;
    QString NewPrice;   // "调整后综合单价"
    QString OldPrice;   // "调整前综合单价" as shown ("0.##")
    bool LeftOut[acCount] = {false, false, false, true, true};  // "不参与调整内容"
};

// The old-price box's text.
QString ShownOsPrice(const model::TObjectNode* ABill);
// AFactor in front of an expression: "10" gives "0.75*10", an expression of more than one
// number is bracketed ("0.75*(2+3)"), an empty expression stays empty.
QString ScaledInFront(double AFactor, const QString& AExpression);

// Applies the way; empty on success, else the warning to show (nothing changed then). The
// first way replaces the bill by its copy: ABill then points at the copy.
QString AdjustBillOsPrice(documents::TProjectFile* AFile, model::TObjectNode*& ABill,
                          const std::vector<documents::TFeeItem*>& AFeeItems, const TAdjustOsPriceOptions& AOptions);

}  // namespace qv::tools::editing
