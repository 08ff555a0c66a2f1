#pragma once
// The rows of a sheet as the import reads them: each row's cell texts, its row type ("分部",
// "清单", "定额", "主材" or empty) and whether it is excluded; the recognition of row types from
// the code column and the grid tools that set types and exclusions by hand.

#include "exchange/excel/excel_columns.h"
#include "platform/workbook/sheet_texts.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::exchange {

inline const QString RowTypePart = QStringLiteral("分部");
inline const QString RowTypeBill = QStringLiteral("清单");
inline const QString RowTypeRation = QStringLiteral("定额");
inline const QString RowTypeMaterial = QStringLiteral("主材");

struct TExcelRow {
    workbook::TTextRow Cells;  // sheet columns from "A" (column 0), only the cells present
    QString RowType;
    bool Excluded = false;
    workbook::TTextRow Values; // the plain values of the cells whose shown text differs
};

class TExcelRowTable {
public:
    int RowCount() const { return int(Rows.size()); }
    int ColumnCount = 0;
    // The text of a row (from 0) in a sheet column (from 1); empty outside the table.
    QString Cell(int ARow, int AColumn) const;
    // The cell's plain value: a number shown under a format ("1,245.60") is its value
    // ("1245.6"); otherwise the text Cell() gives.
    QString Value(int ARow, int AColumn) const;
    void Clear() {
        Rows.clear();
        ColumnCount = 0;
    }
    std::vector<TExcelRow> Rows;
};

struct TRecognizeOptions {
    bool ByDivisionBill = true;      // "识别分部、清单"
    bool ByRationMaterial = true;    // "识别定额、主材"
    int DefaultKind = 7;             // "无法识别默认：" 7 清单, 8 定额, 9 主材
};

// The node kind a code stands for (6 division, 7 bill, 8 norm item, 9 main material).
// Lengths count code-page 936 bytes: a Chinese character counts two.
int ClassifyRowCode(const QString& ACode, const TRecognizeOptions& AOptions);

// Fills the row type and exclusion of every row. False, nothing changed, without a code
// column.
bool RecognizeRowTypes(TExcelRowTable& ATable, const TExcelColumnMap& AMap, const TRecognizeOptions& AOptions);

// "全部设置清单" / "全部设置定额": every row, excluded ones too, keeping their exclusion.
void SetAllRowTypes(TExcelRowTable& ATable, const QString& ARowType);
// "相同的使用同类型": rows whose cell in the column equals the row's take its type.
void UseSameType(TExcelRowTable& ATable, int ARow, int AColumn);
// "相同的都排除掉": rows whose cell in the column equals the row's are excluded.
void ExcludeSame(TExcelRowTable& ATable, int ARow, int AColumn);
// "取消所有排除".
void ClearAllExcluded(TExcelRowTable& ATable);

// The node kind of a row type as the imports take it: 6 分部, 8 定额, 13 主材, 7 otherwise.
int KindOfRowType(const QString& ARowType);

}  // namespace qv::exchange
