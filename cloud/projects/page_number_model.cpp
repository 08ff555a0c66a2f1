/*
 * Serves the page numbers of a combo box from a single count, building each text on request.
 */
#include "cloud/projects/page_number_model.h"

#include <QComboBox>
#include <QListView>

namespace qv::cloud {

// A negative count becomes 0; the reset makes attached views read the rows again.
void TPageNumberModel::SetCount(int ACount) {
    beginResetModel();
    FCount = qMax(0, ACount);
    endResetModel();
}

int TPageNumberModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FCount; }

QVariant TPageNumberModel::data(const QModelIndex& AIndex, int ARole) const {
    // Rows start at 0 and pages at 1, so row 0 reads "1".
    if (!AIndex.isValid() || AIndex.row() >= FCount || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
        return {};
    return QString::number(AIndex.row() + 1);
}

TPageNumberModel* TPageNumberModel::Install(QComboBox* ACombo) {
    auto* model = new TPageNumberModel(ACombo);
    ACombo->setModel(model);
    ACombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ACombo->setMinimumContentsLength(7);
    // Lets the view measure one row for all.
    if (auto* view = qobject_cast<QListView*>(ACombo->view()))
        view->setUniformItemSizes(true);
    return model;
}

}  // namespace qv::cloud
