#pragma once
// The rules of the column switch ("列开关") without its window: which editor columns an entry
// point shows, what each editor cell reads from and writes into a column record, and which
// cells may be edited.

#include "model/structure/column.h"

#include <QString>
#include <QStringList>

namespace qv::app {

// The three ways in: a plain column set (data tables, libraries), the resource list, the
// bill grid.
enum class TColumnEntry { Plain, BasicList, BillGrid };

// Editor columns, in grid order.
enum TColumnEditorColumn {
    ecNo = 0, ecVisible, ecCode, ecCaption, ecStyle, ecSize, ecAlignment, ecPoint, ecColor,
    ecOnlyRead, ecValueCol, ecBidNoShow, ecColIndex, ecEnableAttrib, ecHasTotal, ecCount
};

// Columns that the bill grid's opener generated from fee items carry this tag.
constexpr qint32 kFeeItemColumnTag = 88;

struct TColumnEditorLayout {
    bool Style = false;
    bool ValueCol = false;
    bool BidNoShow = false;
    bool ColIndex = false;
    bool EnableAttrib = false;
    bool HasTotal = false;
    bool CodeReadOnly = false;
};

// flag: the caller's argument (true for data tables and the resource library).
TColumnEditorLayout ColumnEditorLayout(TColumnEntry entry, bool flag, bool admin);

QStringList ColumnStyleNames();      // "字符" .. "选择数据"
QStringList ColumnAlignmentNames();  // "左", "中", "右" as the pick list offers them
QString AlignmentName(model::TAlignment alignment);

// A record is listed unless its column order is -1 and the user is no administrator.
bool ColumnListed(const model::TColumn& column, bool admin);
// The cell text of a record (Booleans "True"/"False").
QString ColumnCellText(const model::TColumn& column, int editorColumn);
// Writes a cell's text into the record; false, with the record unchanged, when the text is
// refused ("大小", "小数位" and "颜色" that are no integer).
bool StoreColumnCell(model::TColumn& column, int editorColumn, const QString& text);
// Nothing is editable in a read-only window; generated fee-item columns keep their code,
// alignment and read-only flag.
bool ColumnCellEditable(const model::TColumn& column, int editorColumn, bool readOnly, bool codeReadOnly);

}  // namespace qv::app
