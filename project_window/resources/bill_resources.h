#pragma once
// The resources a bill consumes, as the conversion panel lists them for a focused bill: one
// row per summary line, its quantity summed over the bill's own resource lines and the lines
// of its norm items (lines taken out by a conversion not counted), ordered by kind.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TBasicList;
class TObjectNode;
}  // namespace qv::model

namespace qv::project_window {

struct TBillResourceRow {
    model::TObjectNode* Line = nullptr;  // the first line counted for the row's key
    // By list position: kind, code, name, 规格型号, units, norm price, real price,
    // quantity per bill unit (twice), 1, category, quantity, amount.
    QStringList Cells;
};

// The working values; with ASubmitted the submitted values (the norm items' submitted
// copies, the summary's submitted quantities and submitted real prices). Nothing for a
// missing list or bill.
std::vector<TBillResourceRow> BillResourceRows(model::TBasicList* AList, model::TObjectNode* ABill,
                                               bool ASubmitted = false);

}  // namespace qv::project_window
