/*
 * Turns mouse events on a grid's viewport into row drags by filtering them before the grid sees
 * them. A press records the point and the row, a move far enough from that point asks for the
 * row's text and runs the drag, and a release forgets the row.
 */
#include "libraries/windows/row_drag.h"

#include "app/grid/budget_tree_list.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace qv::libraries {

TRowDragSource::TRowDragSource(app::TBudgetTreeList* grid, const QString& format,
                               std::function<QString(app::TTreeListRow)> text)
    : QObject(grid), FGrid(grid), FFormat(format), FText(std::move(text)) {
    grid->viewport()->installEventFilter(this);
}

bool TRowDragSource::eventFilter(QObject* watched, QEvent* e) {
    if (watched != FGrid->viewport())
        return false;
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        FPressed = m->position().toPoint();
        // Row 0 stands for no row: a press with another button stores it, and later moves are then
        // ignored.
        FPressedRow = m->button() == Qt::LeftButton ? FGrid->NodeOf(FGrid->indexAt(FPressed)) : 0;
    } else if (e->type() == QEvent::MouseMove && FPressedRow) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!(m->buttons() & Qt::LeftButton) ||
            (m->position().toPoint() - FPressed).manhattanLength() < QApplication::startDragDistance())
            return false;
        const QString text = FText ? FText(FPressedRow) : QString();
        if (text.isEmpty())
            return false;
        auto* mime = new QMimeData();
        mime->setText(text);
        mime->setData(FFormat, QByteArray::number(quintptr(FPressedRow)));
        FDragged = FPressedRow;
        // Cleared before exec, which blocks until the drop, so no further move restarts the drag;
        // FDragged stays set just for that time.
        FPressedRow = 0;
        auto* drag = new QDrag(FGrid);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        FDragged = 0;
        return true;
    } else if (e->type() == QEvent::MouseButtonRelease) {
        FPressedRow = 0;
    }
    return false;
}

}  // namespace qv::libraries
