/*
 * Puts off header and scroll placement while the tree is hidden, and catches up once after the
 * base class has handled the show event.
 */
#include "app/grid/tree_widget.h"

#include <QEvent>

namespace qv::app {

void TTreeWidget::updateGeometries() {
    if (!isVisible()) {
        FGeometryPending = true;
        return;
    }
    FGeometryPending = false;
    QTreeWidget::updateGeometries();
}

bool TTreeWidget::event(QEvent* AEvent) {
    const bool done = QTreeWidget::event(AEvent);
    if (AEvent->type() == QEvent::Show && FGeometryPending)
        updateGeometries();
    return done;
}

}  // namespace qv::app
