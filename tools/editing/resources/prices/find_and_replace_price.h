#pragma once
// "查找改价" without its widgets: the summary items whose code, name, 规格型号 or unit
// hold a keyword, and the save of typed market prices.

#include <QString>

#include <utility>
#include <vector>

namespace qv::model {
class TBasicItem;
class TBasicList;
}  // namespace qv::model

namespace qv::tools::editing {

// The items with consumption whose code, name, 规格型号 or unit contain the trimmed
// keyword (letter case kept). False for a blank keyword: the list then stays as it is.
bool FindPriceItems(const model::TBasicList* AList, const QString& AKey, std::vector<model::TBasicItem*>& AItems);
// The name column of a found item: name, one blank, 规格型号.
QString FindPriceItemName(const model::TBasicItem* AItem);

// Sets each item's market price to its typed text (no number keeps the price), with the
// automatic calculation off, then calculates the file once.
void SaveFoundPrices(model::TBasicList* AList, const std::vector<std::pair<model::TBasicItem*, QString>>& ARows);

}  // namespace qv::tools::editing
