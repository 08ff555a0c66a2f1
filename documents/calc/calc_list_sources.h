#pragma once
// What the calc list and its code lookup need of the tables of a unit: its cost-table list
// (the structure node's record "f") and the tables of its index table. A holder of tables
// other than the cost-table list answers through the narrow interface below.

#include <QString>
#include <vector>

namespace qv::model {
class TCalcNode;
class TStructNode;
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

// A unit's index table as the unit's table step calculates it: its summed amounts (big
// materials, index items) before the unit's cost tables, whose formulas may read them; its
// own cost tables (through ICalcTableList) after the unit's; then its cost per square metre.
class IIndexTableCalc {
public:
    virtual ~IIndexTableCalc() = default;
    virtual model::TCalcNode* AmountsCalcNode() = 0;
    virtual model::TCalcNode* AreaCalcNode() = 0;
};

// The cot_calc tables of the list in table order: GroupID × 100 + position in the list,
// ascending (equal keys keep the list order).
void CalcTablesInOrder(ICalcTableList& AList, std::vector<model::TCalcNode*>& ATables);

// The cot_calc tables of a unit's own cost-table list, in table order; none without a list.
void UnitCalcTables(model::TStructNode* AUnit, std::vector<model::TCalcNode*>& ATables);
// The objects of the unit's index table that its table step calculates before and after the
// unit's own tables, in calculation order; both empty without an index table.
void UnitIndexTableObjects(model::TStructNode* AUnit, std::vector<model::TCalcNode*>& ABefore,
                           std::vector<model::TCalcNode*>& AAfter);
// The unit's table with that code, else its index table's; nullptr when none. ATotal is the
// table's stored Total.
model::TCalcNode* FindUnitTable(model::TStructNode* AUnit, const QString& ACode, double& ATotal);

}  // namespace qv::documents
