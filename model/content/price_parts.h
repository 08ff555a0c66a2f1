#pragma once
// The six price parts of a line (labour, material, machine, main material, equipment,
// other) in their fixed order, and the part each resource kind prices.

#include "model/core/model_types.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"

namespace qv::model {

class TObjectNode;

inline constexpr int PartCount = 6;
inline constexpr double TObjView::*ViewParts[PartCount] = {
    &TObjView::Rgf, &TObjView::Clf, &TObjView::Jxf, &TObjView::Zcf, &TObjView::Sbf, &TObjView::Qtf};
inline constexpr double TObjView::*ViewNormParts[PartCount] = {
    &TObjView::DeRgf, &TObjView::DeClf, &TObjView::DeJxf,
    &TObjView::DeZcf, &TObjView::DeSbf, &TObjView::DeQtf};
inline constexpr double TObjData::*DataParts[PartCount] = {
    &TObjData::Rgf, &TObjData::Clf, &TObjData::Jxf, &TObjData::Zcf, &TObjData::Sbf, &TObjData::Qtf};
inline constexpr int MachinePart = 2;
inline constexpr int OtherPart = 5;

// Labour 0 .. equipment 4; every other kind prices the other part.
inline int PartOfKind(int AAttrib) { return AAttrib >= saRG && AAttrib <= saSB ? AAttrib - saRG : OtherPart; }
inline bool IsResourceKind(int AAttrib) { return AAttrib >= saBasic && AAttrib <= saSB; }
// Deleted and replaced lines price nothing.
inline bool IsPricedAway(int AMode) { return AMode == 3 || AMode == 5 || AMode == 7; }

// The conversion state of a norm item or a composed resource: coefficients other than 1
// (the other part's excluded) or a converted line below it.
bool HasExchangeBelow(const TObjectNode& ANode);

}  // namespace qv::model
