#pragma once
// The page numbers "1" .. n of a paged cloud list, made as they are shown: the count is the
// server's word, and a combo box filled item by item with a count in the millions took
// seconds and most of a gigabyte.

#include <QAbstractListModel>

class QComboBox;

namespace qv::cloud {

class TPageNumberModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void SetCount(int ACount);
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;

    // Gives the combo box this model and a width that does not measure every number.
    static TPageNumberModel* Install(QComboBox* ACombo);

private:
    int FCount = 0;
};

}  // namespace qv::cloud
