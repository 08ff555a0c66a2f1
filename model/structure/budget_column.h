#pragma once
// The ordered columns of one grid, stored inside the record of the set's owner.

#include "model/structure/column.h"
#include "model/core/model_fwd.h"

#include <memory>
#include <vector>

namespace qv::model {

class TBudgetColumn {
public:
    int ColumnVersion = 0;
    int FixedColumns = 0;  // 固定列数

    void Assign(const TBudgetColumn& ASource);
    void ClearColumns() { fColumns.clear(); }
    // Added positions get columns with initial values.
    void SetColumnCount(int ACount);
    void SetColumnVersion(int AVersion) { ColumnVersion = AVersion; }
    int GetColumnCount() const { return int(fColumns.size()); }
    TColumn* GetColumns(int AIndex) const;

    // A column that fails to read ends the read with false: the columns before it stay,
    // the failed position keeps initial values and FixedColumns is not read.
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;

private:
    std::vector<std::unique_ptr<TColumn>> fColumns;
};

}  // namespace qv::model
