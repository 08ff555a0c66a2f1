#pragma once
// Copying a cost table, or one cell of it, from a unit to other structure nodes: the start
// and edit rules of the pick rows and the copy itself, GUI-free. Targets come in tree order;
// the source node, targets without a cost-table list or without the table, and rows out of
// range are skipped silently.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::documents {
class TCostTable;
class TCostTableList;
}  // namespace qv::documents
namespace qv::model {
class TStructNode;
}

namespace qv::tools::pricing {

documents::TCostTableList* CostTablesOf(const model::TStructNode* ANode);
documents::TCostTable* CostTableOf(const model::TStructNode* ANode, const QString& ACode);

// The whole table: a target's table with the code becomes a copy of the source's; a target
// without one gets a copy before its "FF" table, or at the end. False without the source table.
bool CopyCostTableTo(model::TStructNode* ASource, const QString& ACode,
                     const std::vector<model::TStructNode*>& ATargets);

// The key list of a cell (row r, column letter L): the table code, r, the row's "Ind" value,
// then the row's values in the columns "A" up to L. Empty when the column is no letter A-Z.
QStringList CostTableCellKeys(documents::TCostTable& ATable, int ARow, const QString& AColumnCode);

// The cell: written into a target's same table where row r exists, has the same "Ind" and the
// same texts in the columns before L. The number of tables written.
int CopyCostTableCellTo(model::TStructNode* ASource, const QStringList& AKeys,
                        const std::vector<model::TStructNode*>& ATargets);

}  // namespace qv::tools::pricing
