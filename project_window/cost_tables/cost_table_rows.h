#pragma once
// The rows of the cost-table page without widgets: the cells of a row and of a list row, the
// tree of a tree-mode table (a row sits under the first earlier row it is a direct child of),
// the tree keys, where a child row goes, the block moves of "行上移"/"行下移", the rows a
// deletion takes, and the edit rules and commits of the table grid and the table list.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv::documents {
class TCostTable;
struct TCostTableItem;
}  // namespace qv::documents

namespace qv::project_window::cost_tables {

inline constexpr int CostGridColumns = 30;  // row number, 特项, A..Z, 打印, 树ID

// Cells 1 .. 29 of a row (cell 0, the number, is the grid's).
QStringList CostTableRowCells(const documents::TCostTableItem& ARow);
// 序号, 标题, *代码.
QStringList CostTableListRowCells(const documents::TCostTable& ATable, int ARowNumber);

// Splits a key at "-": the parts, the parent key (all parts but the last), the part count.
int SplitTreeidx(QStringList& AParts, const QString& ATreeidx, QString& AParent);

// The grid's tree of a table's rows by index; flat tables have every row at the top.
struct TCostTree {
    std::vector<int> Parent;                 // -1 at the top
    std::vector<std::vector<int>> Children;  // in row order
    std::vector<int> Roots;
    static TCostTree Build(const documents::TCostTable& ATable);
    // The rows in tree order (pre-order).
    std::vector<int> Order() const;
    // The next row after ARow in tree order: first child, next sibling, an ancestor's next
    // sibling; -1 when none.
    int NextInOrder(int ARow) const;
    int NextSibling(int ARow) const;
    // The first next sibling of ARow or of an ancestor; -1 when none.
    int NextNodeAfterSubtree(int ARow) const;
    // ARow and all its descendants.
    void Subtree(int ARow, std::vector<int>& AOut) const;
};

// "增加子行" on row AFocused: gives the row a key when it has none, inserts the child where the
// tree puts it and gives it the first free key under the row's. The new row's index.
int AddChildRow(documents::TCostTable& ATable, int AFocused);

// "行上移" (AUp) or "行下移" of row AFocused in a tree table; false when nothing moved (a total
// row, no neighbour).
bool MoveTreeRow(documents::TCostTable& ATable, int AFocused, bool AUp);

// The rows a deletion of the selected rows takes: each with its descendants in tree tables,
// each once, in row order.
std::vector<documents::TCostTableItem*> RowsToDelete(const documents::TCostTable& ATable,
                                                     const std::vector<int>& ASelected);

// ---- editing -------------------------------------------------------------------------------
bool CostCellEditable(bool AReadOnly, documents::TCostTable* ATable, int ARow, int ACol);

struct TCostCommit {
    bool Changed = false;
    bool NeedsRecalc = false;
};
// Stores an edited grid cell. AAskLoseFormula answers "直接修改内容,表达式将丢失关联计算".
TCostCommit CommitCostCell(documents::TCostTable& ATable, int ARow, int ACol, const QString& AText, bool AChecked,
                           const std::function<bool()>& AAskLoseFormula);

// Which cells of the table list may be edited (titles and codes).
bool CostTableListEditable(bool AReadOnly, documents::TCostTable* ATable, bool ATenderLock);
// Column 1 the title, column 2 the code, trimmed, only when they differ; true on a change.
bool CommitCostTableListCell(documents::TCostTable& ATable, int ACol, const QString& AText);

}  // namespace qv::project_window::cost_tables
