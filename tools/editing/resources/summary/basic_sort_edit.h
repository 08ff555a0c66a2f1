#pragma once
// "工料机排序设置" without its widgets: the project's sort keys as the dialog's rows (the chosen
// fields first, in key order, then the others by field number), the moves of a row and the
// keys read back from the rows.

#include <QString>

#include <vector>

namespace qv::documents {
struct TBasicListSort;
}
namespace qv::model {
class TBudgetColumn;
}

namespace qv::tools::editing {

constexpr int kBasicSortFieldCount = 15;

// The field's name (0 "类型" .. 14 "备注"); for the A..E prices (9..13) the caption of the
// summary column whose code is that name ignoring case, when the set has one. Empty for a
// number outside 0..14.
QString BasicSortFieldName(int AField, const model::TBudgetColumn* AColumns);

struct TBasicSortRow {
    bool Chosen = false;    // "选取"
    QString Name;           // "名称"
    QString Direction;      // "升降序": "升序", "降序" or empty (not chosen yet)
    int Field = 0;          // "类型"
    bool operator==(const TBasicSortRow&) const = default;
};

std::vector<TBasicSortRow> BasicSortRows(const std::vector<documents::TBasicListSort>& ASorts,
                                         const model::TBudgetColumn* AColumns);
// "上移" and "下移": false, nothing moved, for the first (last) row or a row outside.
bool MoveBasicSortRowUp(std::vector<TBasicSortRow>& ARows, int ARow);
bool MoveBasicSortRowDown(std::vector<TBasicSortRow>& ARows, int ARow);
// The chosen rows from top to bottom; "降序" sorts descending, anything else ascending.
std::vector<documents::TBasicListSort> BasicSortsFromRows(const std::vector<TBasicSortRow>& ARows);

}  // namespace qv::tools::editing
