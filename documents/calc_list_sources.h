#pragma once
// What the calc list and its code lookup need of the records that other parts of the
// document layer define: the cost tables of a unit, an index table's tables and the fee
// tracking. The records implement these narrow interfaces beside their own classes, so the
// schedule and the lookup never depend on the records' full headers.

#include <QString>
#include <vector>

namespace qv::model {
class TCalcNode;
}

namespace qv::documents {

// A cost-table list (a structure node's record "f", or the tables of an index table).
class ICalcTableList {
public:
    virtual ~ICalcTableList() = default;
    // All tables, in the list's own order.
    virtual int TableCount() = 0;
    virtual model::TCalcNode* Tables(int AIndex) = 0;
    virtual int TableGroupID(int AIndex) = 0;
    // The table is of type cot_calc (calculated by the schedule).
    virtual bool IsCalcTable(int AIndex) = 0;
    // The table whose Code is ACode (letter case ignored); nullptr when none.
    virtual model::TCalcNode* FindTableByCode(const QString& ACode) = 0;
    // The stored Total of a table of this list; false when ATable is not one of them.
    virtual bool GetTableTotal(model::TCalcNode* ATable, double& ATotal) = 0;
};

// The cot_calc tables of the list in table order: GroupID × 100 + position in the list,
// ascending (equal keys keep the list order).
void CalcTablesInOrder(ICalcTableList& AList, std::vector<model::TCalcNode*>& ATables);

}  // namespace qv::documents
