/*
 * Answers a Qt view directly from a row table held by reference, so that table has to outlive the
 * model. Edits made in the grid go through setData(), which writes into the row and signals the
 * change itself. Code that alters the table from outside must call Reset() or TypesChanged()
 * afterwards, or attached views keep showing stale rows.
 */
#include "exchange/excel/excel_preview_model.h"

#include "exchange/excel/excel_columns.h"

namespace qv::exchange {

TExcelPreviewModel::TExcelPreviewModel(TExcelRowTable& ATable, QObject* AParent)
    : QAbstractTableModel(AParent), fTable(ATable) {}

int TExcelPreviewModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : fTable.RowCount();
}

int TExcelPreviewModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : FixedColumns + fTable.ColumnCount;
}

QVariant TExcelPreviewModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || AIndex.row() >= fTable.RowCount())
        return {};
    const TExcelRow& row = fTable.Rows[size_t(AIndex.row())];
    const int c = AIndex.column();
    // This column answers the check state alone, so no text appears beside the box.
    if (c == 2) {
        if (ARole == Qt::CheckStateRole)
            return row.Excluded ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (ARole != Qt::DisplayRole && ARole != Qt::EditRole)
        return {};
    if (c == 0)
        return QString::number(AIndex.row() + 1);
    if (c == 1)
        return row.RowType;
    // Cell() counts sheet columns from 1: grid column 3 gives 3 - 3 + 1 = 1, the sheet's column A.
    return fTable.Cell(AIndex.row(), c - FixedColumns + 1);
}

bool TExcelPreviewModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
    if (!AIndex.isValid() || AIndex.row() >= fTable.RowCount())
        return false;
    TExcelRow& row = fTable.Rows[size_t(AIndex.row())];
    if (AIndex.column() == 2 && ARole == Qt::CheckStateRole) {
        // The value is a Qt::CheckState as an integer; a partial check counts as not excluded.
        row.Excluded = AValue.toInt() == Qt::Checked;
    } else if (AIndex.column() == 1 && ARole == Qt::EditRole) {
        // A pick list: only the four types (or none) are taken.
        const QString t = AValue.toString();
        if (!t.isEmpty() && t != RowTypePart && t != RowTypeBill && t != RowTypeRation && t != RowTypeMaterial)
            return false;
        row.RowType = t;
    } else {
        return false;
    }
    emit dataChanged(AIndex, AIndex);
    return true;
}

Qt::ItemFlags TExcelPreviewModel::flags(const QModelIndex& AIndex) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(AIndex);
    if (AIndex.column() == 1)
        f |= Qt::ItemIsEditable;
    if (AIndex.column() == 2)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TExcelPreviewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    switch (ASection) {
    case 0: return QStringLiteral("行号");
    case 1: return QStringLiteral("行类型");
    case 2: return QStringLiteral("排除");
    default: return ColumnLetters(ASection - FixedColumns + 1);
    }
}

void TExcelPreviewModel::Reset() {
    // The table already holds its new content here; the pair makes views drop old indexes and ask
    // for both counts again.
    beginResetModel();
    endResetModel();
}

void TExcelPreviewModel::TypesChanged() {
    // Covers the type and exclusion columns of existing rows only; a changed row count needs
    // Reset(). An empty table has no valid index to signal.
    if (fTable.RowCount() > 0)
        emit dataChanged(index(0, 1), index(fTable.RowCount() - 1, 2));
}

}  // namespace qv::exchange
