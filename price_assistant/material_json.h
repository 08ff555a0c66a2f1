#pragma once
// The material records the bridge writes for the price assistant, built from the project's
// resource lines through the model's interfaces only.

#include <QString>

namespace qv::model {
class IBasicItem;
}
namespace qv::text {
class TJsonWriter;
}

namespace qv::kalvex {

inline const QString kRegion = QStringLiteral("浙江_杭州");

// Resource kind to the assistant's material type: labour 1, material 2, machine 3, main
// material 4, equipment 5, no kind 6, any other 1.
int MaterialTypeOfAttrib(int AAttrib);

// A line offered in the full lists: quantity not 0, not from a tender, not provisional.
bool OfferedInList(model::IBasicItem* AItem);

// One record, keys in their fixed order; the four tax keys only with tax method 1.
void FillMaterialJson(text::TJsonWriter& AWriter, model::IBasicItem& AItem, int AMaterialID, int ATaxMethod);

// A number as the records carry it (general format, 15 digits).
QString NumberText(double AValue);

}  // namespace qv::kalvex
