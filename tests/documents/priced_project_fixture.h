#pragma once
// Pieces of the small projects built line by line for the whole-project calculation tests: the
// record classes registered first, priced lines, and a fee record reduced to the unit price and
// the total.

#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/files/project_file.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv::documents::testing {

// The record classes are registered before the document makes its root.
struct TClassesRegistered {
    TClassesRegistered() { test_support::RegisterClassesOnce(); }
};

// A line of the kind under AParent with its code, amount and price.
inline model::TObjectNode* AddLine(model::TObjectNode* AParent, model::TNodeType AType, model::TAttrib AAttrib,
                                   const QString& ACode, double AAmount, double APrice = 0) {
    std::unique_ptr<model::TObjectNode> node = model::CreateObjectNode(AType);
    node->Attrib = AAttrib;
    node->View->Code = node->FData->Code = ACode;
    node->View->Amount = AAmount;
    node->View->AmountExpression = rtl::FloatToStr(AAmount);
    node->View->Price = node->View->DePrice = node->FData->Price = APrice;
    model::TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

// The text a node answers for a code, "<none>" when it has none.
inline QString CodeText(model::TObjectNode* ANode, const char* ACode) {
    QString text;
    return ANode->GetStrByCode(QString::fromUtf8(ACode), text) ? text : QStringLiteral("<none>");
}

// Appends an item of two places to the fee record.
inline void AppendFeeItem(TFee& AFee, const QString& ACode, const QString& AExpression,
                          const QString& ASumKinds = QString()) {
    model::TFeeItemValues v;
    v.Code = ACode;
    v.Expression = v.EffectiveExpression = AExpression;
    v.SumNodeType = ASumKinds;
    v.Point = 2;
    std::unique_ptr<TFeeItem> added = AFee.AddItem();
    added->AssignValues(v);
    AFee.AppendItem(std::move(added));
}

// The project's fee record "@" with only 综合单价 = 单价 on every line and 综合合价 = 综合单价 ×
// 工程量, summed over the children on pages, units and the root; null when it has none.
inline TFee* SetPlainFeeRecord(TProjectFile& AFile) {
    TFee* fee = AFile.FeeList->GetItemsByCode(QStringLiteral("@"));
    EXPECT_NE(fee, nullptr);
    if (!fee)
        return nullptr;
    while (fee->GetItemCount() > 0)
        fee->DeleteItem(0);
    AppendFeeItem(*fee, QStringLiteral("综合单价"), QStringLiteral("单价"));
    AppendFeeItem(*fee, QStringLiteral("综合合价"), QStringLiteral("综合单价*工程量"), QStringLiteral("235"));
    return fee;
}

}  // namespace qv::documents::testing
