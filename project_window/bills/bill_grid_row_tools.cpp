// The row tools of the bill grid: cut, same-code delete, division down and up, sub-division,
// first and last row, select all, the cell editor's text clipboard, and the window's part of
// a node deletion the model is about to make.

#include "project_window/bills/bill_grid_tools.h"
#include "app/grid/row_kind.h"

#include "project_window/bills/row_tools.h"
#include "project_window/project_childwin.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "documents/edit/node_editor.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/storage/budget_clipboard.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

namespace {

// Focus may sit on a widget inside the editor, such as the line edit of a combo box, so the search
// climbs the parents. The first one with the editor's name decides: if it belongs to another grid,
// the result is null.
QWidget* openEditor(QWidget* grid) {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (w->objectName() == QStringLiteral("InplaceEditor"))
            return grid->isAncestorOf(w) ? w : nullptr;
    return nullptr;
}

// Moving the focus to the grid is what ends the edit. Without an open editor of this grid the
// focus stays where it is.
void closeEditor(QWidget* grid) {
    if (openEditor(grid))
        grid->setFocus();
}
}  // namespace

// Runs several changes with automatic calculation off and then calculates the unit once, if the
// work reports a change and calculation was on before. The rows are refreshed in either case.
void TBillGridTools::batch(const std::function<bool()>& work, bool holdUpdating) {
    documents::TProjectFile* f = file();
    if (!f)
        return;
    // Must be read before TAutoCalcOff is created, since that switches the setting off.
    const bool wasOn = f->HasAutoCalc();
    bool changed = false;
    {
        // With holdUpdating false the guard sets the flag to the value it already has, so nothing
        // changes for the handlers. Both guards end with this block, before the calculation below.
        const model::TFlagGuard guard(W.updating, holdUpdating ? true : W.updating);
        model::TAutoCalcOff noCalc(f);
        changed = work();
    }
    if (changed && wasOn)
        if (TStructNode* u = unit())
            u->Calc();
    afterRowsChanged();
}

// Queued events go first so that the rows are complete before they are marked and numbered.
// Marking here is not redundant: RefreshSerialNumbers returns without marking when the numbers are
// locked.
void TBillGridTools::afterRowsChanged() {
    W.ProcessQueued();
    W.Source().MarkAllChanged();
    RefreshSerialNumbers();
}

// Turns the map from node to position into a list from position to node. This relies on the
// positions running from 0 to size - 1 without gaps, as a larger one would index past the list.
std::vector<TObjectNode*> TBillGridTools::rowsInOrder() const {
    const TBudgetNodeSource& source = W.Source();
    const auto positions = RowPositions(page(), [&source](const TObjectNode* x) { return source.IsRowNode(x); });
    std::vector<TObjectNode*> rows(positions.size(), nullptr);
    for (auto it = positions.begin(); it != positions.end(); ++it)
        rows[it.value()] = const_cast<TObjectNode*>(it.key());
    return rows;
}

void TBillGridTools::deleteNodes(const std::vector<TObjectNode*>& nodes, bool holdUpdating) {
    TSheetNode* sheet = page();
    // Ids, not pointers: a deletion the document allows may free nodes listed after it.
    std::vector<int> ids;
    for (TObjectNode* n : nodes)
        ids.push_back(n->ID);
    documents::TNodeEditor editor(file());
    // Declared outside the call to batch, so it spans all deletions as well as the calculation and
    // refresh that follow them.
    const documents::TNodeEditor::TBatch oneStep(editor);
    batch([&] {
        // A node that went with an earlier one is no longer found and is skipped. An empty list
        // reports no change, so no calculation follows.
        for (int id : ids)
            if (TObjectNode* n = sheet ? sheet->GetObjectByID(id) : nullptr)
                editor.Delete(n);
        return !ids.empty();
    }, holdUpdating);
    W.SetModified(true);
}

bool TBillGridTools::CellEditorOpen() const { return openEditor(W.lstBudgetNode) != nullptr; }

// Command 0 cuts, 1 copies, and any other value pastes. The text field is either the editor itself
// or a line edit inside it. A multi-line editor is tried after that.
void TBillGridTools::EditorClipboard(int command) {
    QWidget* editor = openEditor(W.lstBudgetNode);
    if (!editor)
        return;
    QLineEdit* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        line = editor->findChild<QLineEdit*>();
    if (line) {
        command == 0 ? line->cut() : command == 1 ? line->copy() : line->paste();
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        command == 0 ? memo->cut() : command == 1 ? memo->copy() : memo->paste();
}

void TBillGridTools::RowCut() {
    documents::TProjectFile* f = file();
    TSheetNode* sheet = page();
    if (!f || !sheet || readOnly())
        return;
    closeEditor(W.lstBudgetNode);
    const TBudgetNodeSource& source = W.Source();
    const std::vector<TObjectNode*> chosen = selected();
    // The plan holds two separate lists, one for the clipboard and one for deletion. A warning in
    // it refuses the whole cut before the clipboard or the document is touched.
    const TCutPlan plan =
        PlanCut(chosen, RowPositions(sheet, [&source](const TObjectNode* x) { return source.IsRowNode(x); }),
                f->FileCalcOption->LockBill);
    if (!plan.Warning.isEmpty()) {
        app::ShowWarning(plan.Warning);
        return;
    }
    model::TBudgetClipboard* clip = f->Clipboard();
    // The old contents are cleared first so that the two cuts don't mix. The copy must be finished
    // before deleteNodes, because the nodes may not exist afterwards.
    clip->ClearNodes();
    for (TObjectNode* n : plan.Clipboard)
        clip->AddNode(n);
    clip->CopyToClipboard();
    deleteNodes(plan.Delete, false);
}

void TBillGridTools::DeleteSameCodeNodes() {
    documents::TProjectFile* f = file();
    TSheetNode* sheet = page();
    if (!f || !sheet || readOnly())
        return;
    if (!app::ConfirmOkCancel(QStringLiteral("确定删除相同编号项吗？")))
        return;
    W.lstBudgetNode->setFocus();
    closeEditor(W.lstBudgetNode);
    const std::vector<TObjectNode*> chosen = selected();
    // One locked bill among the selected rows refuses the whole command, before anything is
    // deleted.
    for (TObjectNode* n : chosen)
        if (IsLockedBill(n, f->FileCalcOption->LockBill)) {
            app::ShowWarning(QStringLiteral("选择行中含有锁定清单，不能删除！"));
            return;
        }
    // A node inside the subtree of another listed node goes with that node.
    deleteNodes(WithoutNested(SameCodeClosure(chosen, rowsInOrder())), true);
}

// Takes the ID rather than the node and looks the division up again once the rows are rebuilt.
// Needs an open file and an active page, and is called after Attach has succeeded. The focus comes
// after restoreExpansion, when the rows are in place again.
void TBillGridTools::divisionMoved(int AId) {
    // The move fires no events: the rows of both parents are read again.
    W.Source().Reset();
    W.restoreExpansion();
    file()->Calc();
    if (TObjectNode* n = page()->GetObjectByID(AId))
        W.FocusNode(n);
    W.FillDivisionIndex();
    RefreshSerialNumbers();
    W.SetModified(true);
}

void TBillGridTools::DivisionDown() {
    TObjectNode* d = W.FocusedNode();
    documents::TProjectFile* f = file();
    if (!f || app::RowKind(d) != model::saPart || readOnly())
        return;
    TObjectNode* target = DivisionDownTarget(d);
    if (!target) {
        app::ShowWarning(QStringLiteral("当前分部无法降级!"));
        return;
    }
    const int id = d->ID;
    // A refused move returns here with the rows, the expansion and the modified state untouched.
    if (!documents::TNodeEditor(f).Attach(d, target, nullptr))
        return;
    // Set before divisionMoved, whose restoreExpansion call rebuilds the open rows, so that the
    // moved division is visible under its new parent.
    target->Expanded = true;
    divisionMoved(id);
}

void TBillGridTools::DivisionUp() {
    TObjectNode* d = W.FocusedNode();
    documents::TProjectFile* f = file();
    if (!f || app::RowKind(d) != model::saPart || readOnly())
        return;
    TObjectNode* parent = nullptr;
    TObjectNode* before = nullptr;
    // Fills in the new parent and the sibling to stand in front of. Both are used just when it
    // returns true.
    if (!DivisionUpPlace(d, parent, before)) {
        app::ShowWarning(QStringLiteral("当前分部无法升级!"));
        return;
    }
    const int id = d->ID;
    if (!documents::TNodeEditor(f).Attach(d, parent, before))
        return;
    divisionMoved(id);
}

void TBillGridTools::AddSubPart() {
    TObjectNode* d = W.FocusedNode();
    documents::TProjectFile* f = file();
    if (!f || app::RowKind(d) != model::saPart || !f->FileCalcOption->PartAllowPart || readOnly())
        return;
    std::unique_ptr<TObjectNode> part = model::CreateObjectNode(model::ntPart);
    part->Attrib = model::saPart;
    documents::TNodeEditor(f).Insert(d, SubDivisionBefore(d), std::move(part));
    W.SetModified(true);
    W.ProcessQueued();
    // Filled after ProcessQueued, so the index is built once the events of the insertion have been
    // handled.
    W.FillDivisionIndex();
}

void TBillGridTools::GotoFirst() {
    if (TSheetNode* sheet = page())
        for (int i = 0; i < sheet->NodeCount(); ++i)
            if (W.Source().IsShown(sheet->Nodes(i))) {
                W.FocusNode(sheet->Nodes(i));
                return;
            }
}

void TBillGridTools::GotoLast() {
    TSheetNode* sheet = page();
    if (!sheet)
        return;
    // The last row shown: the last top row, then its last open sub-row, and so on.
    TObjectNode* last = nullptr;
    // Searches from the end and passes over nodes the grid does not show. With no shown row at
    // all, last stays null and the focus doesn't move.
    for (int i = sheet->NodeCount() - 1; i >= 0 && !last; --i)
        if (W.Source().IsShown(sheet->Nodes(i)))
            last = sheet->Nodes(i);
    // Goes down as long as the row is open. If the last top row B is open and holds B1 and a
    // filtered-out B2, the focus goes to B1. An open row without a shown child ends the descent.
    while (last && W.lstBudgetNode->IsNodeExpanded(TBudgetNodeSource::RowOf(last))) {
        TObjectNode* child = nullptr;
        for (int i = last->NodeCount() - 1; i >= 0 && !child; --i)
            if (W.Source().IsShown(last->Nodes(i)))
                child = last->Nodes(i);
        if (!child)
            break;
        last = child;
    }
    if (last)
        W.FocusNode(last);
}

void TBillGridTools::SelectAll() {
    // Selection across levels: every row opens and all are selected.
    W.lstBudgetNode->expandAll();
    W.lstBudgetNode->selectAll();
}

bool TBillGridTools::FocusedDivisionHasBill() const {
    const TBudgetNodeSource& source = W.Source();
    return DivisionHoldsBill(W.FocusedNode(), [&source](const TObjectNode* x) { return source.IsRowNode(x); });
}

// ---- before the model deletes a node ----------------------------------------------------------

void TBillGridTools::BeforeDeleteNode(TObjectNode* n, bool& allow) {
    // From here on just structure nodes matter. If the shown unit is about to go, another one is
    // selected first, and if none is found allow becomes false. In all other cases allow keeps the
    // caller's value.
    if (!n)
        return;
    if (n->IsAnalysis())
        return;  // the conversion grid drops its own rows when it is filled again
    // Rows and panels let go of a leaving node through the window's node-leaving fan-out.
    if (n->NodeType != model::ntStruct)
        return;
    closeEditor(W.lstBudgetNode);
    auto* shown = W.SelectedStructNode();
    // The tree items carry their structure node as a plain pointer in this data role, so the cast
    // back must name the same type.
    auto itemNode = [](QTreeWidgetItem* item) {
        return static_cast<TStructNode*>(item->data(0, Qt::UserRole + 1).value<void*>());
    };
    if (n == shown && n->ParentNode()) {
        TObjectNode* parent = n->ParentNode();
        TStructNode* next = nullptr;
        // Looks at the direct children of one holder for another structure node with the same
        // Attrib and keeps the first. A null holder is accepted, which the second call relies on
        // when the parent has no parent.
        auto search = [&](TObjectNode* holder) {
            for (int i = 0; holder && i < holder->NodeCount() && !next; ++i)
                if (auto* s = dynamic_cast<TStructNode*>(holder->Nodes(i)); s && s != n && s->Attrib == n->Attrib)
                    next = s;
        };
        search(parent);
        if (!next)
            search(parent->ParentNode());
        // No sibling and no child of the grandparent can take over, so the deletion is refused
        // instead of leaving the window without a unit.
        if (!next) {
            allow = false;
            return;
        }
        W.SelectStructNode(next);
        return;
    }
    // A node counts as inside itself, so the search below also rules out n.
    auto inside = [](const TObjectNode* x, const TObjectNode* root) {
        for (; x; x = x->ParentNode())
            if (x == root)
                return true;
        return false;
    };
    // The parent of the shown unit is leaving, and its whole subtree with it. A replacement must
    // therefore have the same Attrib and lie outside that subtree.
    if (shown && n == shown->ParentNode()) {
        // Every item from the first, expanded or not (a scrolled tree must not refuse).
        for (QTreeWidgetItemIterator it(W.tvStructTree); *it; ++it)
            if (TStructNode* s = itemNode(*it); s && s->Attrib == shown->Attrib &&
                                                 s->ParentNode() != shown->ParentNode() && !inside(s, n)) {
                W.SelectStructNode(s);
                return;
            }
        allow = false;
    }
}

}  // namespace qv::project_window
