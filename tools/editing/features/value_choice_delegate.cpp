#include "tools/editing/features/value_choice_delegate.h"

#include <QComboBox>
#include <QLineEdit>

namespace qv::tools::editing {

TValueChoiceDelegate::TValueChoiceDelegate(TChoices AChoices, QObject* AParent)
    : QStyledItemDelegate(AParent), FChoices(std::move(AChoices)) {}

QWidget* TValueChoiceDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem&,
                                            const QModelIndex& AIndex) const {
    if (!FChoices)
        return nullptr;
    auto* box = new QComboBox(AParent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(FChoices(AIndex.row()));
    const int row = AIndex.row();
    connect(box, &QComboBox::activated, this, [this, box, row](int i) { emit Picked(row, box->itemText(i)); });
    return box;
}

void TValueChoiceDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const {
    if (auto* box = qobject_cast<QComboBox*>(AEditor))
        box->setEditText(AIndex.data(Qt::EditRole).toString());
}

void TValueChoiceDelegate::setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const {
    if (auto* box = qobject_cast<QComboBox*>(AEditor))
        AModel->setData(AIndex, box->currentText(), Qt::EditRole);
}

}  // namespace qv::tools::editing
