/*
 * Runs the bill grid of the project window: it wires the grid's events, builds its columns, keeps
 * focus, expansion and the division index in step with the model, and carries cell edits into it.
 * An edit passes Editing, which decides whether the cell opens, then Edited, which takes the
 * source's pending text to CommitCell, then afterCommit, which repaints and queues the focus of
 * the next cell. W.updating is the shared switch: while it is set, row, expansion and edit events
 * are ignored. Columns are addressed by AbsoluteIndex, not by visible place, and ids from FFeeSlot
 * upward belong to fee items, so BuildColumns must have run for the current structure node before
 * fee columns can be recognised.
 */
#include "project_window/pages/bill_grid_view.h"
#include "project_window/cloud/smart_pricing_panel.h"

#include "app/system/budget_error.h"
#include "app/grid/budget_tree_list.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/fee.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/bill_grid_tools.h"
#include "project_window/bills/cell_editing.h"
#include "project_window/bills/column_sets.h"
#include "project_window/details/detail_pages.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"
#include "project_window/bills/launchers/double_click_launcher.h"
#include "app/grid/row_kind.h"
#include "project_window/grid_columns.h"
#include "app/grid/struct_tree_fill.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

// Moves the focus from an open cell editor to the grid itself. The object name is tested so that
// another focused child of the grid keeps its focus.
void CloseCellEditor(QWidget* grid) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && grid->isAncestorOf(focus) && focus->objectName() == QStringLiteral("InplaceEditor"))
        grid->setFocus();
}

// Called once the window's grid and source exist, since both are used at once. The lambdas given
// to the grid and the source capture this view, so it must live as long as they can be called.
void TBillGridView::Connect() {
    app::TBudgetTreeList* grid = W.lstBudgetNode;
    TBudgetNodeSource& source = W.FSource;
    grid->SetSource(&source);
    // The flush runs from the event loop, after the call that asked for it has returned; with W as
    // context the timer is dropped if the window goes first.
    source.OnNeedFlush = [this] { QTimer::singleShot(0, &W, [this] { W.FSource.Flush(); }); };
    grid->OnEditing = [this](app::TBudgetTreeList*, app::TTreeListRow row, int col, bool& allow) {
        Editing(row, col, allow);
    };
    grid->OnEdited = [this](app::TBudgetTreeList*, app::TTreeListRow row, int col) { Edited(row, col); };
    grid->installEventFilter(&W);
    grid->viewport()->installEventFilter(&W);
    InstallBillGridDoubleClick(W);
    QObject::connect(grid, &app::TBudgetTreeList::ButtonClick, &W, [this](app::TTreeListRow, int col) {
        // 11 is the amount expression's column id, the same one ExpressionButtonClick commits to.
        if (col == 11)
            W.BudgetExpressionButtonClick();
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &W,
                     [this](const QModelIndex& at) {
                         // Fills, background calculations and drags move the current row without
                         // the user choosing one; filling the panels then would read a model that
                         // is still changing.
                         if (W.updating || W.FCalcThread || (W.FBillTools && W.FBillTools->Dragging))
                             return;
                         TObjectNode* n = TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(at));
                         ShowRowPanels(n);
                         // The user moving to a row finds its cell open for typing (not on a
                         // locked bill, not in a read-only document).
                         documents::TProjectFile* f = W.ProFile();
                         if (n && W.lstBudgetNode->hasFocus() && !W.IsReadOnly() &&
                             !(app::RowKind(n) == model::saBill && f && f->FileCalcOption->LockBill))
                             QTimer::singleShot(0, &W, [this, id = n->ID, sheet = W.ActiveSheetNode()] {
                                 app::TBudgetTreeList* g = W.lstBudgetNode;
                                 // Everything is checked again, as the sheet, the focus or the row
                                 // may have changed since the timer was set.
                                 if (W.updating || !sheet || sheet != W.ActiveSheetNode() || !g->hasFocus())
                                     return;
                                 TObjectNode* focused = Focused();
                                 const QModelIndex at = g->currentIndex();
                                 app::TBudgetTreeListColumn* c = g->Column(at.column());
                                 // Check columns are left out because moving through rows should
                                 // not open an editor on a check box.
                                 if (!focused || focused->ID != id || !at.isValid() || !c || c->ReadOnly() ||
                                     c->Kind() == app::TColumnKind::Check)
                                     return;
                                 // The grid's own permission check is asked first, so a cell that
                                 // refuses typing is not opened; the call also moves the division
                                 // index to this row.
                                 bool allow = false;
                                 Editing(g->FocusedNode(), c->AbsoluteIndex, allow);
                                 if (allow)
                                     g->edit(at);
                             });
                     });
    // The user's expanding and collapsing is stored in the node, from where RestoreExpansion reads
    // it after a refill. Expansion done under W.updating is not written back.
    QObject::connect(grid, &QTreeView::expanded, &W, [this](const QModelIndex& at) {
        if (!W.updating)
            if (TObjectNode* n = TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(at)))
                n->Expanded = true;
    });
    QObject::connect(grid, &QTreeView::collapsed, &W, [this](const QModelIndex& at) {
        if (!W.updating)
            if (TObjectNode* n = TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(at)))
                n->Expanded = false;
    });
}

void TBillGridView::ShowFocusedRowPanels() {
    // The row was focused with the row events held: its panels are filled once the fill is
    // over (an outer fill does it at its own end).
    if (!W.updating && !W.FCalcThread)
        ShowRowPanels(Focused());
}

// Brings the panels around the grid to the row n. A null n is passed on to the panels for the case
// that no row is focused, but the library dock is not called then.
void TBillGridView::ShowRowPanels(TObjectNode* n) {
    W.LoadExchangeTree(n);
    W.FillFeeList(n);
    if (W.pgcBudgetBottom)
        W.pgcBudgetBottom->ShowNodeProperties(n);
    W.FillAmountExpressionList(n);
    W.LoadBillNameValues(n);
    if (W.SmartPricing)
        W.SmartPricing->FocusedRowChanged(n);
    if (n) {
        W.LibraryDock->ShowBillGuidance(n);
        W.LibraryDock->FollowGrid(n);
        W.LibraryDock->LocateAnswer(n);
    }
}

// Opens the rows whose nodes are marked Expanded. It descends only through expanded rows, so an
// expanded node below a collapsed one keeps its mark but is not opened here.
void TBillGridView::RestoreExpansion() {
    TSheetNode* sheet = W.FSource.Sheet();
    if (!sheet)
        return;
    // Keeps the expanded handler from answering each row opened below.
    const model::TFlagGuard guard(W.updating, true);
    // One pass over the expanded rows: the view lays out once, after the last.
    std::function<void(TObjectNode*)> walk = [&](TObjectNode* parent) {
        for (int i = 0; i < parent->NodeCount(); ++i) {
            TObjectNode* c = parent->Nodes(i);
            if (c->IsAnalysis() || !c->Expanded || !c->HasChild())
                continue;
            W.lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(c), true);
            walk(c);
        }
    };
    walk(sheet);
}

// Rebuilds the grid's columns for a structure node: the project's own columns first, then one for
// each fee item that has a show column. Without a project or node the present columns stay.
void TBillGridView::BuildColumns(TStructNode* n) {
    documents::TProjectFile* f = W.ProFile();
    if (!f || !n)
        return;
    model::TBudgetColumn working;
    // The fee columns are appended to a working copy, so the project's stored column set does not
    // grow with each build.
    working.Assign(*f->Columns);
    const int first = working.GetColumnCount();
    std::vector<TFeeColumnSource> fees;
    QStringList codes;
    if (auto* fee = dynamic_cast<documents::TFee*>(n->GetFee2()))
        for (int i = 0; i < fee->GetItemCount(); ++i) {
            documents::TFeeItem* item = fee->GetItems(i);
            if (!item->GetHasShowColumn())
                continue;
            fees.push_back({item->GetCode(), item->GetCaption(), item->GetWidth(), item->GetColIndex(),
                            item->GetPoint(), item->GetColor()});
            // Codes are added in step with the fee columns, so the k-th code belongs to the column
            // at first + k.
            codes << item->GetCode();
        }
    AppendFeeItemColumns(working, fees);
    // The first fee column takes the index after the project's last one: with 70 project columns
    // (0 to 69) fee columns start at 70, and the second shown item is 71.
    FFeeSlot = first;
    FFeeUnitPriceName = FeeItemColumnName(QStringLiteral("综合单价"));
    W.FSource.SetFeeColumns(first, codes);
    const TBandPlan plan = BuildBandedColumns(working, n->BidStr, false);
    app::TBudgetTreeList* grid = W.lstBudgetNode;
    // One width unit is the width of a Chinese character in the grid's font. With 14 pixels, 8
    // units give 112, and 1 unit is raised to the minimum of two characters, 28.
    const int unit = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("测"));
    struct TColumnBatch {
        app::TBudgetTreeList* Grid;
        explicit TColumnBatch(app::TBudgetTreeList* AGrid) : Grid(AGrid) { Grid->BeginColumnUpdate(); }
        // Ending the update in the destructor pairs it with the begin on every way out of the
        // function, an exception included.
        ~TColumnBatch() { Grid->EndColumnUpdate(); }
    } batch(grid);
    grid->ClearColumns();
    for (const TColumnDescriptor& d : plan.Columns) {
        app::TBudgetTreeListColumn* c = grid->AddColumn(ColumnKindOf(d.Class), d.Caption);
        // The plan's position becomes the column's lasting id; edits, ColumnById and the fee tests
        // use it wherever the column is displayed.
        c->AbsoluteIndex = d.Position;
        c->DataIndexOverride = d.Position;
        c->SetWidth(std::max(unit * d.WidthUnits, unit * 2));
        c->SetVisible(d.Visible);
        c->SetBand(d.Band == TBand::Left ? app::TColumnBand::Left
                                         : d.Band == TBand::Right ? app::TColumnBand::Right
                                                                  : app::TColumnBand::Middle);
        c->SetDisplayFormat(d.DisplayFormat);
        c->SetAlignment(ColumnAlignment(d.Alignment));
        c->SetReadOnly(d.ReadOnly);
        // The pick list is a copy of the item names taken now, so the names are as current as the
        // last column build.
        if (d.Position == 67) {
            QStringList items;
            for (const documents::TBudgetIndexItem& i : f->BudgetIndexItems)
                items << i.Name;
            c->SetPickItems(items);
        }
    }
}

// Finds a column by its AbsoluteIndex, hidden ones included; null when the grid has none with that
// id.
app::TBudgetTreeListColumn* TBillGridView::ColumnById(int id) const {
    for (int i = 0; i < W.lstBudgetNode->ColumnCount(); ++i)
        if (W.lstBudgetNode->Column(i)->AbsoluteIndex == id)
            return W.lstBudgetNode->Column(i);
    return nullptr;
}

// Tells whether id is the fee column of the comprehensive unit price. The answer comes from the
// selected node's fee, whose shown items must still be those the columns were built from.
bool TBillGridView::isFeeUnitPriceColumn(int id) const {
    if (FFeeSlot < 0 || id < FFeeSlot)
        return false;
    documents::TProjectFile* f = W.ProFile();
    TStructNode* n = W.SelectedStructNode();
    auto* fee = n ? dynamic_cast<documents::TFee*>(n->GetFee2()) : nullptr;
    if (!f || !fee)
        return false;
    int k = 0;
    for (int i = 0; i < fee->GetItemCount(); ++i) {
        documents::TFeeItem* item = fee->GetItems(i);
        if (!item->GetHasShowColumn())
            continue;
        // Only shown items are counted, as in BuildColumns. With FFeeSlot 70 and items hidden,
        // shown, shown, id 71 is reached at k = 1, the third item.
        if (FFeeSlot + k == id)
            return FeeItemColumnName(item->GetCode()) == FFeeUnitPriceName;
        ++k;
    }
    return false;
}

// Rebuilds the tree of divisions from the active sheet; without a sheet it stays empty.
void TBillGridView::FillDivisionIndex() {
    QTreeWidget* index = W.lstReference;
    index->clear();
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!sheet)
        return;
    std::function<void(TObjectNode*, QTreeWidgetItem*)> walk = [&](TObjectNode* parent, QTreeWidgetItem* at) {
        for (int i = 0; i < parent->NodeCount(); ++i) {
            TObjectNode* c = parent->Nodes(i);
            // The first analysis node ends the scan of this level, while RestoreExpansion merely
            // steps over such nodes.
            if (c->IsAnalysis())
                break;
            // Rows of other kinds are not descended into, so a division is listed only when its
            // parents up to the sheet are divisions too.
            if (app::RowKind(c) != model::saPart)
                continue;
            auto* item = at ? new QTreeWidgetItem(at) : new QTreeWidgetItem(index);
            item->setText(0, c->View->GetName());
            // The bare pointer serves as the item's key: Editing compares it to find the division,
            // and nodeLeaving drops the item when the node goes.
            item->setData(0, app::kStructNodeRole, QVariant::fromValue(static_cast<void*>(c)));
            walk(c, item);
        }
    };
    walk(sheet, nullptr);
    index->expandAll();
}

TObjectNode* TBillGridView::Focused() const { return TBudgetNodeSource::NodeOf(W.lstBudgetNode->FocusedNode()); }

// Moves the focus to a shown node and, for an id of 0 or more, to that column. A missing or hidden
// column leaves the current one, and a node not shown changes nothing.
void TBillGridView::Focus(TObjectNode* n, int id) {
    app::TBudgetTreeList* grid = W.lstBudgetNode;
    if (!n || !W.FSource.IsShown(n))
        return;
    // The ancestors up to the sheet are opened first, since a row under a collapsed parent cannot
    // be seen or scrolled to.
    for (TObjectNode* p = n->ParentNode(); p && p != W.FSource.Sheet(); p = p->ParentNode())
        grid->ExpandNode(TBudgetNodeSource::RowOf(p), true);
    grid->SetFocusedNode(TBudgetNodeSource::RowOf(n));
    if (id >= 0)
        if (app::TBudgetTreeListColumn* c = ColumnById(id); c && c->Visible())
            grid->SetFocusedColumn(grid->VisiblePositionOf(c));
    grid->scrollTo(grid->currentIndex());
}

// The selected rows' nodes, or the focused one when no row is selected; empty when there is
// neither.
std::vector<TObjectNode*> TBillGridView::Selected() const {
    std::vector<TObjectNode*> nodes;
    for (const QModelIndex& at : W.lstBudgetNode->selectionModel()->selectedRows())
        if (TObjectNode* n = TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(at)))
            nodes.push_back(n);
    if (nodes.empty())
        if (TObjectNode* n = Focused())
            nodes.push_back(n);
    return nodes;
}

// Decides whether a cell may be edited and sets allow either way.
void TBillGridView::Editing(app::TTreeListRow row, int col, bool& allow) {
    if (W.updating || (W.FBillTools && W.FBillTools->Dragging)) {
        allow = false;
        return;
    }
    TObjectNode* n = TBudgetNodeSource::NodeOf(row);
    documents::TProjectFile* f = W.ProFile();
    // A running calculation counts as read-only, as it works on the same document.
    TEditRowFacts facts = RowFacts(n, f, W.SelectedStructNode(), W.IsReadOnly() || W.FCalcThread);
    // Fee columns lie past the project's own, so def is null for them and the fee flag speaks
    // instead: with 70 project columns, column 71 has no definition and fee is true.
    model::TColumn* def = f && col >= 0 && col < f->Columns->GetColumnCount() ? f->Columns->GetColumns(col) : nullptr;
    const bool fee = FFeeSlot >= 0 && col >= FFeeSlot;
    allow = AllowCellEdit(facts, col, def, fee);
    // The division index follows the row being edited (blank rows leave it).
    if (n && app::RowKind(n) != model::saBlank) {
        TObjectNode* division = n;
        while (division && app::RowKind(division) != model::saPart)
            division = division->ParentNode();
        if (division)
            for (QTreeWidgetItemIterator it(W.lstReference); *it; ++it)
                if ((*it)->data(0, app::kStructNodeRole).value<void*>() == division) {
                    W.lstReference->setCurrentItem(*it);
                    W.lstReference->scrollToItem(*it);
                    break;
                }
    }
}

// Sets a cell from code by the same road as typing: permission, text, commit. True means the edit
// was allowed and passed on; CommitCell may still have reverted it.
bool TBillGridView::EditCell(TObjectNode* n, int id, const QString& text) {
    bool allow = false;
    Editing(TBudgetNodeSource::RowOf(n), id, allow);
    if (!allow)
        return false;
    W.FSource.SetText(TBudgetNodeSource::RowOf(n), id, text);
    Edited(TBudgetNodeSource::RowOf(n), id);
    return true;
}

void TBillGridView::Edited(app::TTreeListRow row, int id) {
    if (W.updating)
        return;
    TObjectNode* n = TBudgetNodeSource::NodeOf(row);
    // The pending text is copied before it is cleared, and cleared even when the row has no node,
    // so it cannot slip into a later edit.
    const QString text = W.FSource.HasPending() ? W.FSource.PendingText() : QString();
    W.FSource.ClearPending();
    if (!n)
        return;
    TCommitResult result;
    {
        // The guard ends with this block, so afterCommit runs with W.updating back at its former
        // value.
        const model::TFlagGuard guard(W.updating, true);
        TCommitContext c;
        c.File = W.ProFile();
        c.Unit = W.SelectedStructNode();
        c.EnterPressed = W.EnterPressed;
        c.CodeEntry = [this](TObjectNode* r, const QString& code) { return W.ReplaceByCode(r, code); };
        try {
            result = CommitCell(c, n, id, text, isFeeUnitPriceColumn(id));
        } catch (const std::exception& e) {
            // A failing rule never reaches the grid: the cell shows the model's value.
            app::WriteDebugLog(QString::fromUtf8(e.what()));
            result.Revert = true;
        }
    }
    // Cleared after the commit has read it, so one Enter counts for one edit.
    W.EnterPressed = false;
    afterCommit(result.Focus ? result.Focus : n, id, result);
}

// The common end of a typed edit and of one from the expression dialog.
void TBillGridView::afterCommit(TObjectNode* n, int id, const TCommitResult& r) {
    if (!r.Warning.isEmpty())
        app::ShowWarning(r.Warning);
    if (r.Changed)
        W.SetModified(true);
    // Done for unchanged results too, so that a reverted cell is drawn again with the model's
    // value.
    W.FSource.MarkAllChanged();
    // The index items hold copies of the divisions' names, so a change in column 5 of a division
    // row fills them anew.
    if (r.Changed && id == 5 && app::RowKind(n) == model::saPart)
        FillDivisionIndex();
    if (!r.SetNext || !W.FSource.IsShown(n))
        return;
    const TNextEdit next = NextEditColumns(n, r.NextId);
    TObjectNode* target = next.Focus ? next.Focus : n;
    // -1 means no particular column: Focus then moves to the row and keeps the current column.
    int column = -1;
    if (!next.TabStops.empty()) {
        const int stop = next.TabStops.front();
        // kFeeUnitPriceId stands for a column whose real id depends on the fee items shown, so it
        // is looked up among the present columns; if none matches, column stays -1.
        if (stop == kFeeUnitPriceId) {
            for (int i = 0; i < W.lstBudgetNode->ColumnCount() && column < 0; ++i)
                if (isFeeUnitPriceColumn(W.lstBudgetNode->Column(i)->AbsoluteIndex))
                    column = W.lstBudgetNode->Column(i)->AbsoluteIndex;
        } else {
            column = stop;
        }
    }
    // The next input cell is focused once the editor has closed.
    W.queueForRow(target, [this, column](TObjectNode* t) {
        if (t)
            Focus(t, column);
    });
}

// Edits the focused row's amount expression in a dialog and commits it directly, without passing
// Editing or the pending text.
void TBillGridView::ExpressionButtonClick() {
    TObjectNode* n = Focused();
    if (W.IsReadOnly() || !n)
        return;
    // Closed before the expression is read, so the dialog does not open over a cell still being
    // edited.
    CloseCellEditor(W.lstBudgetNode);
    QString text = n->View->AmountExpression;
    // Cancelling ends here, and so does a text that differs only in case: "a*2" against "A*2" is
    // no change.
    if (!ProjectDialogs().ExpressionEditor(text, n) ||
        text.compare(n->View->AmountExpression, Qt::CaseInsensitive) == 0)
        return;
    TCommitContext c;
    c.File = W.ProFile();
    c.Unit = W.SelectedStructNode();
    const TCommitResult r = CommitCell(c, n, 11, text);
    // The document is marked modified also when a locked bill kept its expression.
    W.SetModified(true);
    afterCommit(n, 11, r);
}

}  // namespace qv::project_window
