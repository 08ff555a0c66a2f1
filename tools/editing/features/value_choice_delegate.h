#pragma once
// The value cell of a feature row: an editable drop-down that offers the row's choices and
// takes free text too. Without a choice function the cells of the column are read-only.

#include <QStyledItemDelegate>

#include <functional>

namespace qv::tools::editing {

class TValueChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using TChoices = std::function<QStringList(int ARow)>;
    explicit TValueChoiceDelegate(TChoices AChoices, QObject* AParent = nullptr);

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;

signals:
    // A value chosen from the drop-down list (not typed).
    void Picked(int ARow, const QString& AValue) const;

private:
    TChoices FChoices;
};

}  // namespace qv::tools::editing
