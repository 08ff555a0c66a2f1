#pragma once
// The 2003 fee lists as cost tables: a fee list as a table coded "F20" onwards, the project
// fee list as table "FF" with its references in the cost-table syntax.

#include <QString>

namespace qv::documents {
class TCostTableList;
}
namespace qv::edition2003 {
class TOrvikCustomFeeList;
}

namespace qv::exchange {

// "F20", else the first of "F21" .. "F98" the tables do not have (letter case ignored);
// empty when all are taken.
QString NewCostTableCode(const documents::TCostTableList& ATables);

// A new table of the fee list: its columns as letter columns, its items as rows in tree
// order and, with a computed column, a "计算式" column whose cells compute it per row (a
// parent row sums its children). The new table's code; empty (and no table) when no code is
// free.
QString ImportFeeList(documents::TCostTableList& ATables, const edition2003::TOrvikCustomFeeList& AList);

// The 2003 references of a project fee expression in the cost-table syntax: by the number
// of jobs (3 or more: the whole project's pages) and the file style (1: norm-based).
QString TranslateProjectFeeReferences(const QString& AText, bool AManyJobs, int AFileStyle);

// The project fee list as table "FF" (replacing the one there): rows in tree order, cell C
// translated and its row references made "[!Dn]", the last row the total.
void ImportProjectFeeList(documents::TCostTableList& ATables, const edition2003::TOrvikCustomFeeList& AList,
                          bool AManyJobs, int AFileStyle);

}  // namespace qv::exchange
