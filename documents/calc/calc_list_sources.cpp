/*
 * Puts the cost tables of a unit into calculation order and finds one of them by its code. The
 * other functions reach tables by casting a unit's records to the interfaces of the header, so a
 * record that is null or lacks the interface simply gives no tables. Both list builders sort
 * through CalcTablesInOrder.
 */
#include "documents/calc/calc_list_sources.h"

#include "model/structure/struct_node.h"

#include <algorithm>

namespace qv::documents {

using model::TCalcNode;
using model::TStructNode;

void CalcTablesInOrder(ICalcTableList& AList, std::vector<TCalcNode*>& ATables) {
    struct TKeyed {
        qint64 Key;
        TCalcNode* Table;
    };
    std::vector<TKeyed> keyed;
    const int count = AList.TableCount();
    // The key uses the position among all tables, skipped ones included. Position 3 of group 2
    // gives 203 and position 105 of group 1 gives 205, so past position 99 a table can sort behind
    // the next group.
    for (int i = 0; i < count; ++i)
        if (AList.IsCalcTable(i))
            keyed.push_back({qint64(AList.TableGroupID(i)) * 100 + i, AList.Tables(i)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const TKeyed& a, const TKeyed& b) { return a.Key < b.Key; });
    ATables.clear();
    for (const TKeyed& k : keyed)
        ATables.push_back(k.Table);
}

void UnitCalcTables(TStructNode* AUnit, std::vector<TCalcNode*>& ATables) {
    ATables.clear();
    model::TStructRecord* record = AUnit ? AUnit->CostTableList.get() : nullptr;
    if (auto* tables = dynamic_cast<ICalcTableList*>(record))
        CalcTablesInOrder(*tables, ATables);
}

void UnitIndexTableObjects(TStructNode* AUnit, std::vector<TCalcNode*>& ABefore,
                           std::vector<TCalcNode*>& AAfter) {
    // Cleared before the early return, so a caller's reused vectors never keep another unit's
    // objects.
    ABefore.clear();
    AAfter.clear();
    model::TStructRecord* record = AUnit ? AUnit->GetIndexTable() : nullptr;
    auto* calc = dynamic_cast<IIndexTableCalc*>(record);
    if (!calc)
        return;
    ABefore.push_back(calc->AmountsCalcNode());
    if (auto* tables = dynamic_cast<ICalcTableList*>(record))
        CalcTablesInOrder(*tables, AAfter);
    AAfter.push_back(calc->AreaCalcNode());
}

namespace {

TCalcNode* FindIn(model::TStructRecord* ARecord, const QString& ACode, double& ATotal) {
    if (auto* tables = dynamic_cast<ICalcTableList*>(ARecord)) {
        TCalcNode* table = tables->FindTableByCode(ACode);
        // A table found without a stored total reports 0; when no table matches, ATotal is not set
        // here.
        if (table && !tables->GetTableTotal(table, ATotal))
            ATotal = 0;
        return table;
    }
    return nullptr;
}

}  // namespace

TCalcNode* FindUnitTable(TStructNode* AUnit, const QString& ACode, double& ATotal) {
    if (!AUnit)
        return nullptr;
    // The unit's own list wins when both hold the code.
    if (TCalcNode* table = FindIn(AUnit->CostTableList.get(), ACode, ATotal))
        return table;
    return AUnit->HasIndexTable() ? FindIn(AUnit->GetIndexTable(), ACode, ATotal) : nullptr;
}

}  // namespace qv::documents
