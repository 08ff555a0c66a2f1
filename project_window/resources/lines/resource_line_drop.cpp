// The drag events of the resource-line list "人材机明细": drags of this process only, the row
// under the mouse focused while dragging, the drop made by line_drop.h.

#include "project_window/resources/lines/line_drop.h"
#include "project_window/resources/lines/resource_line_actions.h"

#include "project_window/bills/drop_rules.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/project_childwin.h"
#include "model/nodes/object_node.h"

#include <QDropEvent>
#include <QTreeWidget>

namespace qv::project_window::lines {

using model::TObjectNode;

TLineDropFacts TResourceLineActions::DropFacts() const {
    TLineDropFacts f;
    f.ReadOnly = FWindow->IsReadOnly();
    f.HasFocusedRow = FPages->lstBudgetExChange->currentItem() != nullptr;
    f.Line = FPages->FocusedLine();
    f.TreeNode = FPages->TreeNode();
    return f;
}

bool TResourceLineActions::DropOnList(const TBillDragData& AData) {
    const TLineDropFacts facts = DropFacts();
    if (!AcceptLineDrop(AData, facts))
        return false;
    const int row = focusedRow();
    TObjectNode* added = DropLine(AData, facts, FWindow->ProFile());
    if (!added)
        return false;
    // With a line the row after it, without one the new line before the empty row.
    FWindow->ProcessQueued();
    FPages->ShowNodeDetail(FPages->TreeNode());
    QTreeWidget* list = FPages->lstBudgetExChange;
    const int at = facts.Line ? row + 1 : list->topLevelItemCount() - 2;
    if (QTreeWidgetItem* item = list->topLevelItem(at))
        list->setCurrentItem(item);
    FWindow->SetModified(true);
    return true;
}

bool TResourceLineActions::eventFilter(QObject* AWatched, QEvent* AEvent) {
    QTreeWidget* list = FPages->lstBudgetExChange;
    if (AWatched != list->viewport())
        return QObject::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(AEvent);
        TBillDragData libraryRow;
        const auto* data = qobject_cast<const TBillDragData*>(d->mimeData());
        if (!data && LibraryRowDrag(d->mimeData(), d->source(), libraryRow))
            data = &libraryRow;
        if (!data) {
            d->ignore();
            return true;
        }
        if (QTreeWidgetItem* item = list->itemAt(d->position().toPoint()))
            list->setCurrentItem(item);
        // A drag of ours is let in, so that the moves over the rows are seen; each move says
        // whether the row under the mouse takes it.
        if (AEvent->type() == QEvent::DragEnter || AcceptLineDrop(*data, DropFacts()))
            d->acceptProposedAction();
        else
            d->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(AEvent);
        TBillDragData libraryRow;
        const auto* data = qobject_cast<const TBillDragData*>(d->mimeData());
        if (!data && LibraryRowDrag(d->mimeData(), d->source(), libraryRow))
            data = &libraryRow;
        if (QTreeWidgetItem* item = list->itemAt(d->position().toPoint()))
            list->setCurrentItem(item);
        if (data && DropOnList(*data))
            d->acceptProposedAction();
        else
            d->ignore();
        return true;
    }
    default:
        return QObject::eventFilter(AWatched, AEvent);
    }
}

}  // namespace qv::project_window::lines
