/*
 * Puts an expression button into a cost cell's line editor and runs the expression dialog on a
 * stored cell value. The button commits and closes the edit through the delegate before it runs
 * the click callback. That order matters to a callback that calls EditCostCellExpression, which
 * reads the value from the table and not from the editor.
 */
#include "project_window/cost_tables/cost_expression_button.h"

#include "documents/cost_tables/cost_table.h"
#include "project_window/dialogs/dialog_service.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>

namespace qv::project_window {

void AttachCostExpressionButton(QWidget* editor, QAbstractItemDelegate* delegate, std::function<void()> click) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !delegate)
        return;
    line->setObjectName(QStringLiteral("edtCostExpression"));
    // A line-edit action shows only its icon: without one the button would not be seen.
    QAction* button = line->addAction(QIcon(QStringLiteral(":/icons/expression.png")), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("btnCostExpression"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("编辑表达式"));
    QObject::connect(button, &QAction::triggered, delegate,
                     [line = QPointer<QLineEdit>(line), delegate, click = std::move(click)] {
                         // The typed text is stored first, so the editor opens on it.
                         if (line) {
                             emit delegate->commitData(line);
                             emit delegate->closeEditor(line, QAbstractItemDelegate::NoHint);
                         }
                         click();
                     });
}

bool EditCostCellExpression(documents::TCostTable& table, int row, int valueCol, documents::TProjectFile* file) {
    documents::TCostTableItem* item = table.Items(row);
    if (!item || valueCol < 0 || valueCol >= documents::CostTableValueColumns)
        return false;
    const QString old = item->fValues[size_t(valueCol)];
    QString text = old;
    // A dialog that returns false and an unchanged text both store nothing. The comparison ignores
    // case, so turning a1 into A1 counts as unchanged.
    if (!ProjectDialogs().CostTableExpression(text, &table, file) || text.compare(old, Qt::CaseInsensitive) == 0)
        return false;
    table.SetCells(valueCol, row, text);
    return true;
}

}  // namespace qv::project_window
