#pragma once
// Acting on a norm item's linked sub-items: each selected link takes its old contribution
// back out of the linked line and adds the new one, inserting the linked norm item into the
// project when it is not there yet.

#include <QString>

namespace qv::model {

class TObjectNode;
class TUnData;
class TUnDataItem;

// The value of a link: its expression times its coefficient in the owning node's context;
// 0 when it does not evaluate.
double UnDataValue(const TUnDataItem& AItem, TObjectNode* ANode);
// The link number the linked line carries: an over-height link with a conversion script
// adds its height times 10000 to UnId.
int UnDataLinkNo(const TUnDataItem& AItem);
// The line that already carries link ALinkNo for ANode at APosition ("" beside ANode, "1"
// under it, else under the node of that Codeid).
TObjectNode* FindUnDataTarget(TObjectNode* ANode, int ALinkNo, const QString& APosition);

void ApplyUnDataItem(TUnDataItem& AItem, TObjectNode* ANode);
void RevokeUnDataItem(TUnDataItem& AItem, TObjectNode* ANode);
// Every link that is selected and has a link number, in list order.
void ApplyUnDataItems(TUnData& AData, TObjectNode* ANode);
void RevokeUnDataItems(TUnData& AData, TObjectNode* ANode);

}  // namespace qv::model
