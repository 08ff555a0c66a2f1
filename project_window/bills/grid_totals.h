#pragma once
// The footer of the bill grid and the totals of its selection, without a widget: which
// columns have a footer cell, what it shows for the page, and the texts of the selected
// bills and norm items.

#include <QString>

#include <vector>

namespace qv::model {
class TObjectNode;
class TColumn;
}

namespace qv::documents {
class TFee;
class TFeeItem;
}

namespace qv::project_window {

// The number format of the resource-detail fee grid's value columns ("费用", "调整后费用"):
// that of the fee's first "综合单价" item by its decimals (0 "0" .. 3 "0.###", more
// "0.####"); empty without such an item (the columns keep theirs).
QString BaseFeeDisplayFormat(documents::TFee* AFee);

// AFeeItem: a fee-item column. ADefinition: the column's record in the set (null when none).
bool FooterCellExists(int APosition, bool AFeeItem, const model::TColumn* ADefinition);
// The footer text of a column for the page (empty for a column without value); APosition 0
// shows AHighestSerialNo.
QString FooterText(int APosition, const model::TObjectNode* APage, int AHighestSerialNo);

// The footer text of a fee-item column for the page: the page's value of the item when the
// item sums its children on a page, nothing otherwise. A unit price such as "综合单价" is no
// sum: the page's copy of it is the page's 综合合价 (a page counts as one unit), which under
// a unit-price column would read as a price.
QString FeeFooterText(documents::TFeeItem* AItem, const model::TObjectNode* APage);

struct TSelectionTotals {
    int Bills = 0, Rations = 0;
    double BillTotal = 0, RationTotal = 0;
    double BillAudit = 0, RationAudit = 0;
};
// One walk over the selected rows: bills and norm items with their "综合合价" (and with
// AAudit their "送审综合合价").
TSelectionTotals SumSelection(const std::vector<model::TObjectNode*>& ARows, bool AAudit);
// The status text (AAudit) or the message text of the totals, norm items first.
QString SelectionTotalsText(const TSelectionTotals& ATotals, bool AAudit);

}  // namespace qv::project_window
