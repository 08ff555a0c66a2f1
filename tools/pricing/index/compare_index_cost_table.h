#pragma once
// The comparison "经济指标水平对比" without its window: the base columns of a cost table (its
// printed columns that have a code), bands and columns of the compared column for each
// sub-project, the table's rows as a tree by their tree index, the compared values taken from
// the sub-projects' tables of the same code row by position, the removal of empty rows, and
// the workbook the window's "导出Excel" writes.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::model {
class TStructNode;
struct TColumn;
}
namespace qv::documents {
class TCostTable;
}

namespace qv::tools::pricing {

struct TCompareBand {
    QString Caption;
    bool Fixed = false;  // stays at the left while the rest scrolls
};

struct TCompareColumn {
    const model::TColumn* Definition = nullptr;  // the table's column it is made from
    QString Caption;
    int Band = 0;
    int Letter = -1;  // the row value it shows: 0 for A .. 25 for Z; -1 none
    // The sub-project whose table gives the values; null for a base column.
    model::TStructNode* Source = nullptr;
    QString DisplayFormat;  // number columns: a FormatFloat pattern; empty for text
    bool IsNumber = false;
};

struct TCompareRow {
    TCompareRow* Parent = nullptr;
    QString Treeidx;
    std::vector<QString> Values;  // one per column
    std::vector<std::unique_ptr<TCompareRow>> Children;
};

// The number display format of a column's decimal places.
QString CompareDisplayFormat(int APoint);
// The row value position of a column code: its first letter A..Z; -1 otherwise.
int CompareLetterOf(const QString& ACode);
// The direct parent's tree index of "2-1-3" ("2-1"); empty for a top-level index.
QString ParentTreeidx(const QString& ATreeidx);

class TCompareIndexModel {
public:
    TCompareIndexModel(model::TStructNode* ANode, documents::TCostTable* ATable);

    model::TStructNode* Node() const { return FNode; }
    documents::TCostTable* Table() const { return FTable; }
    QString Caption() const;
    // Captions of the base columns, and the one chosen at opening: the last for "FZZBQ",
    // otherwise the second-last.
    QStringList BaseCaptions() const;
    int DefaultChoice() const;

    // Columns and rows for the compared base column (-1: none), then, when asked and a column
    // is compared, the empty rows removed.
    void Build(int AChoice, bool ARemoveEmpty);
    void RemoveEmptyRows();

    const std::vector<TCompareBand>& Bands() const { return FBands; }
    const std::vector<TCompareColumn>& Columns() const { return FColumns; }
    const std::vector<std::unique_ptr<TCompareRow>>& Rows() const { return FRows; }
    // Every row in pre-order.
    std::vector<TCompareRow*> RowsInOrder() const;
    // The text a cell shows: a number column's figure in its format, "0" as empty.
    QString ShownText(const TCompareRow& ARow, int AColumn) const;

    // The export's default name and title: the table's code, "-", its title (and
    // "水平对比分析表" for the name).
    QString ExportName() const;
    QString ExportTitle() const;
    // The grid to a workbook: the title over A1:J1, the captions in row 2 from column B, one
    // row per grid row from row 3.
    bool WriteWorkbook(const QString& APath, QString* AError = nullptr) const;

private:
    void buildColumns();
    void buildRows();
    void fillCompared();

    model::TStructNode* FNode;
    documents::TCostTable* FTable;
    std::vector<const model::TColumn*> FBase;
    int FChoice = -1;
    std::vector<TCompareBand> FBands;
    std::vector<TCompareColumn> FColumns;
    std::vector<std::unique_ptr<TCompareRow>> FRows;
};

}  // namespace qv::tools::pricing
