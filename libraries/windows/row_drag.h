#pragma once
// Dragging rows out of a tree-list grid: pressing a row and moving the mouse far enough with
// the left button starts a drag that carries the row's drag text and a format that names
// where it came from, so that a target takes only the rows it knows.

#include "app/grid/tree_list_source.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

namespace qv::app {
class TBudgetTreeList;
}

namespace qv::libraries {

class TRowDragSource : public QObject {
public:
    // text: the drag text of a row; empty refuses the drag of that row.
    TRowDragSource(app::TBudgetTreeList* grid, const QString& format,
                   std::function<QString(app::TTreeListRow)> text);

    // The row a drag of this source carries (the pressed row), 0 when none is under way.
    app::TTreeListRow DraggedRow() const { return FDragged; }
    QString Format() const { return FFormat; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    app::TBudgetTreeList* FGrid;
    QString FFormat;
    std::function<QString(app::TTreeListRow)> FText;
    QPoint FPressed;
    app::TTreeListRow FPressedRow = 0;
    app::TTreeListRow FDragged = 0;
};

}  // namespace qv::libraries
