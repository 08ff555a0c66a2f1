#pragma once
// The preview grid's table over the sheet rows: "行号", "行类型" (editable pick list), "排除"
// (check box) and one column per sheet column, answered from the rows themselves (no second
// copy of the cells).

#include "exchange/excel/excel_rows.h"

#include <QAbstractTableModel>
#include <vector>

namespace qv::exchange {

class TExcelPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TExcelPreviewModel(TExcelRowTable& ATable, QObject* AParent = nullptr);
    // Grid columns before the sheet's: row number, row type, exclusion.
    static constexpr int FixedColumns = 3;

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    // The table was refilled or its types changed.
    void Reset();
    void TypesChanged();

private:
    TExcelRowTable& fTable;
};

}  // namespace qv::exchange
