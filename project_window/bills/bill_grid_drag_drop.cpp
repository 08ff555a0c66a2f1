// Drag and drop on the bill grid: rows dragged within the grid, library content and model
// nodes dragged in from the panels. Only drags of this process are taken.

#include "project_window/bills/bill_grid_tools.h"
#include "app/grid/row_kind.h"

#include "project_window/bills/drop_rules.h"
#include "project_window/project_childwin.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/share_data.h"
#include "documents/edit/node_editor.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace qv::project_window {

using model::TObjectNode;
using model::TStructNode;

namespace {
}  // namespace

void TBillGridTools::installDragDrop() {
    // Qt delivers an item view's mouse and drop events to its viewport, so both the drop setting
    // and the filter belong there and not on the list itself.
    QWidget* viewport = W.lstBudgetNode->viewport();
    viewport->setAcceptDrops(true);
    viewport->installEventFilter(this);
}

// Callers must expect null, which stands for a position without a row.
TObjectNode* TBillGridTools::rowAt(const QPoint& at) const {
    return TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(W.lstBudgetNode->indexAt(at)));
}

// Collects the state of project and unit and leaves the decision to AcceptDrop. Hovering and
// dropping both ask here, so the cursor and the actual drop follow the same rule.
bool TBillGridTools::AcceptsDrag(const TBillDragData& d, TObjectNode* target) const {
    documents::TProjectFile* f = file();
    if (!f)
        return false;
    TStructNode* u = unit();
    TDropFacts facts;
    facts.ReadOnly = readOnly();
    // Bills count as locked through the bill lock alone, or through the tender lock together with
    // a tender unit. Without a current unit just the bill lock matters.
    facts.LockBill = f->FileCalcOption->LockBill || (f->FileRule->LockTenderProject && u && u->IsTender);
    return AcceptDrop(d, target, facts, [f](int p, int c) { return f->CanAddChild(p, c); });
}

// Returning true ends the handling of an event here; returning false lets the list process it as
// usual.
bool TBillGridTools::eventFilter(QObject* watched, QEvent* e) {
    if (watched != W.lstBudgetNode->viewport())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Remembers where a left press began. The point (-1, -1) means that no drag can start,
        // which is what any other button leaves behind.
        FPressAt = m->button() == Qt::LeftButton ? m->position().toPoint() : QPoint(-1, -1);
        return false;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        Dragging = false;
        // The distance is the sum of both axes: with a start distance of 10, a move of 6 across
        // and 4 down begins a drag, while 5 and 4 doesn't.
        if (!(m->buttons() & Qt::LeftButton) || FPressAt.x() < 0 || readOnly() ||
            (m->position().toPoint() - FPressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        // The row comes from the press position, as the pointer may already be over a neighbour.
        // Resetting the point afterwards lets one press start at most one drag.
        TObjectNode* row = rowAt(FPressAt);
        FPressAt = QPoint(-1, -1);
        if (!row)
            return false;
        auto* data = new TBillDragData;
        data->Source = TDragSource::GridRow;
        data->Node = row;
        data->Origin = W.lstBudgetNode;
        // The drag takes ownership of the data, and Qt disposes of the drag object, so neither is
        // deleted here. The call to exec returns only when the drag has ended; the drop is handled
        // inside it.
        auto* drag = new QDrag(W.lstBudgetNode);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        Dragging = false;
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(e);
        const auto* data = qobject_cast<const TBillDragData*>(d->mimeData());
        // Drops from other programs carry no link of ours: refused.
        if (!data) {
            d->ignore();
            return true;
        }
        Dragging = true;
        TObjectNode* target = rowAt(d->position().toPoint());
        if (target && e->type() == QEvent::DragMove)
            W.lstBudgetNode->SetFocusedNode(TBudgetNodeSource::RowOf(target));
        // Entering is accepted whatever lies under the pointer, because Qt sends no move events
        // after a refused enter. The real check is made on each move and again at the drop.
        if (e->type() == QEvent::DragEnter || AcceptsDrag(*data, target))
            d->acceptProposedAction();
        else
            d->ignore();
        return true;
    }
    case QEvent::ToolTip: {
        // Over the code of a converted norm item: its conversion description, for 10 s.
        auto* h = static_cast<QHelpEvent*>(e);
        const QModelIndex at = W.lstBudgetNode->indexAt(h->pos());
        app::TBudgetTreeListColumn* c = W.lstBudgetNode->Column(at.column());
        auto* ration = dynamic_cast<model::TRationNode*>(rowAt(h->pos()));
        // The column is compared by its absolute index. The chain also covers a pointer beyond the
        // last column or off any norm item: the text stays empty and a tip still showing is
        // hidden.
        const QString text = c && c->AbsoluteIndex == 4 && ration && ration->GetHasExchange()
                                 ? ration->GetExchangeText()
                                 : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), text, W.lstBudgetNode->viewport(), {}, 10000);
        return true;
    }
    case QEvent::DragLeave:
        Dragging = false;
        return false;
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        Dragging = false;
        const auto* data = qobject_cast<const TBillDragData*>(d->mimeData());
        TObjectNode* target = rowAt(d->position().toPoint());
        // Checked afresh, since the drop counts for the row now under the pointer.
        if (!data || !AcceptsDrag(*data, target)) {
            d->ignore();
            return true;
        }
        DropOn(*data, target);
        d->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

// Carries out an accepted drop. New rows go under the target's parent, so a target without one is
// refused. Cases that end with break reach the common refresh at the bottom; those that return
// skip it.
void TBillGridTools::DropOn(const TBillDragData& d, TObjectNode* target) {
    documents::TProjectFile* f = file();
    Dragging = false;
    if (!f || !target || !target->ParentNode())
        return;
    TObjectNode* parent = target->ParentNode();
    documents::TNodeEditor editor(f);
    auto division = [&](const QString& name, const QString& code, const QString& units, int partId) {
        std::unique_ptr<TObjectNode> part = model::CreateObjectNode(model::ntPart);
        part->Attrib = model::saPart;
        part->View->Name = name;
        part->View->Code = code;
        part->View->Units = units;
        part->PartID = partId;
        editor.Insert(parent, target, std::move(part));
    };
    // Takes a null node for a search without a result. The editor becomes the owner, so the
    // returned pointer is used for the calculation, which covers just the new row.
    auto insertFetched = [&](std::unique_ptr<TObjectNode> n) {
        if (!n)
            return;
        TObjectNode* raw = editor.Insert(parent, target, std::move(n));
        if (f->HasAutoCalc() && raw)
            raw->Calc();
    };
    switch (d.Source) {
    case TDragSource::TreeChapter:
        if (d.Chapter)
            division(d.Chapter->Name, QString(), QString(), d.Chapter->Partid);
        break;
    case TDragSource::TreeEntry:
    case TDragSource::ListEntry:
        if (!d.Entry)
            break;
        // Tree entries of kinds 0, 5 and 6 become division rows carrying the entry's name, code
        // and units. Other tree entries, and list entries of any kind, are fetched from the
        // library as complete nodes.
        if (d.Source == TDragSource::TreeEntry && (d.EntryKind == 0 || d.EntryKind == 5 || d.EntryKind == 6)) {
            division(d.Entry->GetName(), d.Entry->Code, d.Entry->GetUnits(), d.Entry->Objectid);
        } else if (app::TShareData* data = app::ShareData(); data && data->BudgetDataBase) {
            insertFetched(data->BudgetDataBase->SearchObjectNode(d.Entry, false, f->FileRule.get()));
        }
        break;
    case TDragSource::TreeNode: {
        if (!d.Node)
            break;
        // A copy is inserted, so the node in the panel stays where it is.
        std::unique_ptr<TObjectNode> clone = d.Node->Clone();
        if (!clone->TenderGUID.isEmpty()) {
            // A tender material becomes a main material line of tender origin priced like the row.
            const int sourceKind = app::RowKind(clone.get());
            if (clone->View->Price == 0)
                clone->View->Price = target->View->Price;
            // The target's library price goes into Price and into one part: Rgf for saRG, Jxf for
            // saJX, Clf for the rest. A target priced 12.5 thus gives a saRG source 12.5 in Price
            // and Rgf; without target data both become 0.
            const double libraryPrice = target->Data() ? target->Data()->Price : 0;
            if (model::TObjData* data = clone->OwnData()) {
                data->Price = libraryPrice;
                (sourceKind == model::saRG ? data->Rgf : sourceKind == model::saJX ? data->Jxf : data->Clf) = libraryPrice;
            }
            clone->Origin = model::OtTender;
            clone->Attrib = model::saZC;
        }
        // Dropping on a main material line replaces it. The copy takes over the expression first,
        // while the old line still exists.
        if (app::RowKind(target) == model::saZC) {
            clone->View->AmountExpression = target->View->AmountExpression;
            editor.Add(parent, std::move(clone));
            editor.Delete(target);
        } else if (app::RowKind(parent) != model::saBill) {
            clone->View->AmountExpression = QStringLiteral("Q");
            editor.Insert(parent, target, std::move(clone));
            if (f->HasAutoCalc())
                target->Calc();
        } else {
            clone->PostionMode = model::TPostionModeType(2);  // an attached line of the bill
            // A trailing blank row stays last: the copy goes in before it, or at the end if there
            // is none. The count is checked before the last child is asked for.
            TObjectNode* last = parent->NodeCount() ? parent->GetLastChild2() : nullptr;
            editor.Insert(parent, last && app::RowKind(last) == model::saBlank ? last : nullptr,
                          std::move(clone));
        }
        break;
    }
    case TDragSource::ListBillPrice: {
        if (!d.Node)
            break;
        std::unique_ptr<TObjectNode> bill = d.Node->Clone();
        // The copy is prepared before it enters the tree, so the calculation after the insertion
        // works on the prepared values.
        PrepareBillPriceCopy(bill.get());
        insertFetched(std::move(bill));
        break;
    }
    case TDragSource::GridRow: {
        const TRowMove move = PlanRowMove(d.Node, target, [f](int p, int c) { return f->CanAddChild(p, c); });
        // No permitted place was found, so the call ends without a refresh or a modified mark.
        if (!move.Parent)
            return;
        TObjectNode* dragged = d.Node;
        // The index is taken before the move; -1 stands for no row to go before.
        const int at = move.Before ? move.Parent->IndexOf(move.Before) : -1;
        if (!editor.Move(dragged, move.Parent, at))
            return;
        // The new parent is opened before the rows are read again, so the moved row can be seen
        // and focused. The page itself needs no opening.
        if (move.Parent != page())
            move.Parent->Expanded = true;
        // The move fires no events: the rows are read again, the moved one focused.
        W.Source().Reset();
        W.restoreExpansion();
        W.FocusNode(dragged);
        if (f->HasAutoCalc())
            if (TStructNode* u = unit())
                u->Calc();
        break;
    }
    }
    W.ProcessQueued();
    RefreshSerialNumbers();
    W.SetModified(true);
}

}  // namespace qv::project_window
