#pragma once
// The machine-shift cost panel's rules without the window: which variable each value cell of
// the 7 × 3 grid holds, how a typed value is stored, the batch edit of the base data, and
// creating and deleting the calculations of many rows.

#include <QString>

#include <vector>

namespace qv::model {
class TJXDetailItem;
class TObjectNode;
}  // namespace qv::model

namespace qv::libraries {

constexpr int JxRowCount = 7;
constexpr int JxPairCount = 3;

// The letter of a pair's row (A..S), 0 for an empty cell.
char JxLetterAt(int APair, int ARow);
// "A 折旧费" and the like.
QString JxCaption(char ALetter);
bool JxIsInteger(char ALetter);
// The variable as its value cell shows it.
QString JxValueText(const model::TJXDetailItem& AItem, char ALetter);
// A typed value cell: a number (0 when none), an integer for integer variables; stored when it
// differs by 1e-8 or more, M and N through their setters (J follows). True when stored.
bool ApplyJxValue(model::TJXDetailItem& AItem, char ALetter, const QString& AText);

// The resource node's calculation, null for other nodes and nodes without one.
model::TJXDetailItem* JxDetailOf(model::TObjectNode* ANode);
// Every resource node without a calculation gets one; the number of resource nodes met.
int CreateJxDetails(const std::vector<model::TObjectNode*>& ANodes);
int DeleteJxDetails(const std::vector<model::TObjectNode*>& ANodes);

// "批量修改": the checked steps, in this order, on every calculation.
struct TJxBatchEdit {
    bool SetBudgetPrice = false;
    QString BudgetPrice;
    bool ScaleBudgetPrice = false;
    QString BudgetPriceRate;
    bool SetK = false;
    QString K;
    bool YearsUpper = false;
    bool YearsLower = false;
    bool SetYears = false;
    QString Years;
};
// The number of calculations edited.
int ApplyJxBatchEdit(const std::vector<model::TObjectNode*>& ANodes, const TJxBatchEdit& AEdit);

}  // namespace qv::libraries
