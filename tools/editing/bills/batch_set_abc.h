#pragma once
// "批量设置ABC选择": the user choices A, B and C and the local-cost tick set or cleared on many
// lines at once. The choices take the row-kind rule of their column in the bill column set.

#include <QString>

#include <array>
#include <vector>

namespace qv::model {
class TBudgetColumn;
class TObjectNode;
}  // namespace qv::model

namespace qv::tools::editing {

enum class TChoiceAction { None, Set, Clear };
enum class TLocalCostAction { None, Select, Cancel };

// One of the groups A, B, C: the column found for it (index -1 when the set has none).
struct TChoiceColumn {
    int Index = -1;
    QString Caption;
    int RowKind = 0;  // the column's style: 2 every row, 7 divisions, 8 bills, 9 norm items
};

// The columns named "A选择", "B选择" and "C选择", searched from the first column; the search ends
// at the column of "C选择", so that columns of A or B after it are not found.
std::array<TChoiceColumn, 3> FindChoiceColumns(const model::TBudgetColumn* AColumns);

struct TBatchABCChoice {
    std::array<TChoiceAction, 3> Choices{TChoiceAction::None, TChoiceAction::None, TChoiceAction::None};
    TLocalCostAction LocalCost = TLocalCostAction::None;
};

void ApplyBatchABC(const std::vector<model::TObjectNode*>& ALines, const std::array<TChoiceColumn, 3>& AColumns,
                   const TBatchABCChoice& AChoice);

// The tick on the line and every ancestor up to, not including, its page.
void SetLocalCostUpwards(model::TObjectNode* ALine);

}  // namespace qv::tools::editing
