#pragma once
// Edits of a row's unit-price composition ("查看单价构成") without widgets: only the
// expression and the rate of a fee item are typed; the first such edit gives the row a fee
// record of its own, copied from its structure node's, which then takes the change.

#include <QString>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TFeeItem;
}

namespace qv::project_window::details {

inline constexpr int FeeExpressionColumn = 4;  // "表达式"
inline constexpr int FeeRateColumn = 5;        // "费率"
inline constexpr int FeeShownRateColumn = 16;  // the rate text the row was filled with

// Every other column shows values that the fee record computes or keeps elsewhere.
bool FeeCellEditable(bool AReadOnly, int ACol);

// The typed text of the expression or rate cell of the row showing AShown (an item of the
// record the list was filled from; AShownRate is the row's column 16). The text is trimmed;
// letter case alone changes nothing. The node's own record (made on the first edit when it has
// a structure node) or else its effective record takes the text at AShown's position; a record
// without that position stores nothing and a copy made for it is dropped again. True when
// something was stored.
bool CommitOwnFeeCell(model::TObjectNode& ANode, documents::TFeeItem& AShown, int ACol, const QString& AText,
                      const QString& AShownRate);

}  // namespace qv::project_window::details
