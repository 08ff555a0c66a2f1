#include "project_window/pages/row_actions.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/edit/node_editor.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/row_commands.h"
#include "project_window/project_childwin.h"
#include "app/grid/row_kind.h"

#include <QApplication>

#include <functional>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

std::unique_ptr<TObjectNode> NewGridRow(bool division) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(division ? model::ntPart : model::ntObject);
    n->Attrib = division ? model::saPart : model::saBlank;
    return n;
}

void TRowActions::recalcUnit() {
    if (documents::TProjectFile* f = W.ProFile(); f && f->HasAutoCalc())
        if (TStructNode* unit = W.SelectedStructNode())
            unit->Calc();
}

TObjectNode* TRowActions::rowAbove(TObjectNode* n) const {
    TSheetNode* sheet = W.FSource.Sheet();
    if (!n || (n->ParentNode() == sheet && n->IndexInParent() == 0))
        return nullptr;
    TObjectNode* prev = n->GetPrevSibling2();
    while (prev && prev->IsAnalysis())
        prev = prev->GetPrevSibling2();
    if (!prev)
        return n->ParentNode() == sheet ? nullptr : n->ParentNode();
    for (;;) {
        TObjectNode* last = nullptr;
        for (int i = prev->NodeCount() - 1; i >= 0 && !last; --i)
            if (!prev->Nodes(i)->IsAnalysis())
                last = prev->Nodes(i);
        if (!last)
            return prev;
        prev = last;
    }
}

void TRowActions::AddNode() {
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!sheet || W.IsReadOnly())
        return;
    TObjectNode* focused = W.FocusedNode();
    TObjectNode* parent = focused ? focused->ParentNode() : sheet;
    TObjectNode* added = documents::TNodeEditor(W.ProFile())
                             .Add(parent, NewGridRow(!focused || app::RowKind(focused) == model::saPart));
    const int id = added ? added->ID : -1;
    W.SetModified(true);
    W.ProcessQueued();
    if (focused)
        focusInputRow(id);
    // On an empty page the first row is a division: the code typed next is meant for a bill,
    // so the cursor goes to the input row under it.
    if (!focused && W.FocusedNode() == added && added->NodeCount() > 0) {
        TObjectNode* input = added->GetLastChild2();
        if (app::RowKind(input) == model::saBlank)
            W.FocusNode(input, 4);
    }
}

void TRowActions::AddPart() {
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!sheet || W.IsReadOnly())
        return;
    TObjectNode* focused = W.FocusedNode();
    TObjectNode* parent = focused ? focused->ParentNode() : sheet;
    documents::TNodeEditor(W.ProFile()).Add(parent, NewGridRow(true));
    W.FillDivisionIndex();
    W.SetModified(true);
    W.ProcessQueued();
}

bool TRowActions::DivisionAllowed(bool needsRow) const {
    TSheetNode* sheet = W.ActiveSheetNode();
    documents::TProjectFile* f = W.ProFile();
    if (!sheet || !f)
        return false;
    TObjectNode* focused = W.FocusedNode();
    if (!focused)
        return !needsRow;  // no focused row: a division appended to the page
    const int kind = app::RowKind(focused);
    if (f->FileCalcOption->PartAllowPart)
        return kind == model::saPart || kind == model::saBill;
    // Divisions only directly under the page.
    return kind == model::saPart && focused->ParentNode() == sheet;
}

void TRowActions::InsertPart() {
    TObjectNode* focused = W.FocusedNode();
    if (!focused || W.IsReadOnly())
        return;
    documents::TNodeEditor(W.ProFile()).InsertBefore(focused, NewGridRow(true));
    W.FillDivisionIndex();
    W.SetModified(true);
    W.ProcessQueued();
}

void TRowActions::focusInputRow(int AId) {
    // A new input row takes what is typed next as a code: its code cell has the focus (and,
    // as on every row change, the open editor), not the cell the focus left.
    TSheetNode* sheet = W.ActiveSheetNode();
    TObjectNode* row = sheet && AId >= 0 ? sheet->GetObjectByID(AId) : nullptr;
    if (row && app::RowKind(row) == model::saBlank)
        W.FocusNode(row, 4);
}

void TRowActions::InsNode() {
    TObjectNode* focused = W.FocusedNode();
    if (!focused || W.IsReadOnly())
        return;
    TObjectNode* inserted = documents::TNodeEditor(W.ProFile())
                                .InsertBefore(focused, NewGridRow(app::RowKind(focused) == model::saPart));
    const int id = inserted ? inserted->ID : -1;
    W.SetModified(true);
    W.ProcessQueued();
    focusInputRow(id);
}

void TRowActions::AddSubNode() {
    TObjectNode* focused = W.FocusedNode();
    if (!focused || W.IsReadOnly())
        return;
    TObjectNode* added = documents::TNodeEditor(W.ProFile()).Add(focused, NewGridRow(false));
    const int id = added ? added->ID : -1;
    W.SetModified(true);
    W.ProcessQueued();
    focusInputRow(id);
}

void TRowActions::DelNode() {
    documents::TProjectFile* f = W.ProFile();
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!f || !sheet || W.IsReadOnly())
        return;
    if (sheet->GetLocalCost()) {
        app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("删除"),
                         QStringLiteral("此数据处于局部造价状态，不允许删除！"));
        return;
    }
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("删除"),
                          QStringLiteral("确定删除当前选中的行")))
        return;
    W.lstBudgetNode->setFocus();
    const TDeletePlan plan = PlanDelete(
        W.SelectedNodes(), [] { return app::ConfirmYesNo(QStringLiteral("是否保留分部下内容")); },
        [this](TObjectNode* n) { return rowAbove(n); });
    if (!plan.Error.isEmpty()) {
        app::ShowError(plan.Error);
        return;
    }
    TObjectNode* focusAfter = plan.Entries.empty() ? nullptr : rowAbove(plan.Entries.front().Node);
    const int focusId = focusAfter ? focusAfter->ID : -1;
    bool deleted = false;
    {
        const model::TFlagGuard guard(W.updating, true);
        model::TAutoCalcOff noCalc(f);
        // No conversion window opens for the rows the deletion touches.
        const model::TFlagGuard noExchange(f->FileCalcOption->ShowExchangeDlg, false);
        deleted = ExecuteDelete(plan);
    }
    if (deleted)
        recalcUnit();
    W.SetModified(true);
    if (TObjectNode* n = focusId >= 0 ? sheet->GetObjectByID(focusId) : nullptr)
        W.FocusNode(n);
    W.FillDivisionIndex();
    W.ProcessQueued();
}

void TRowActions::replay(bool redo) {
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!sheet || !(redo ? sheet->CanRedo() : sheet->CanUndo()))
        return;
    if (QApplication::overrideCursor())
        return;  // one request at a time
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const model::TFlagGuard replaying(W.FReplaying, true);
        if (redo)
            sheet->Redo();
        else
            sheet->Undo();
    }
    QApplication::restoreOverrideCursor();
    W.FSource.Reset();
    W.restoreExpansion();
    recalcUnit();
    W.SetModified(true);
}

void TRowActions::Undo() { replay(false); }

void TRowActions::Redo() { replay(true); }

void TRowActions::Copy() {
    documents::TProjectFile* f = W.ProFile();
    if (!f)
        return;
    model::TBudgetClipboard* clip = f->Clipboard();
    clip->ClearNodes();
    for (TObjectNode* n : TopSelected(W.SelectedNodes()))
        clip->AddNode(n);
    clip->CopyToClipboard();
}

void TRowActions::Paste() {
    documents::TProjectFile* f = W.ProFile();
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!f || !sheet || W.IsReadOnly())
        return;
    model::TBudgetClipboard* clip = f->Clipboard();
    if (!clip->PasteFromClipboard() || !clip->Holder()) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("行粘贴出现异常错误"));
        return;
    }
    std::vector<const TObjectNode*> nodes;
    for (int i = 0; i < clip->Holder()->NodeCount(); ++i)
        nodes.push_back(clip->Holder()->Nodes(i));
    const std::vector<TPasteStep> steps =
        PlanPaste(W.FocusedNode(), sheet, nodes, [f](int p, int c) { return f->CanAddChild(p, c); });
    // Many rows show the wait window (nodes counted level by level, not below norm items).
    std::function<int(const TObjectNode*)> count = [&](const TObjectNode* n) {
        int c = 1;
        if (app::RowKind(n) != model::saRation)
            for (int i = 0; i < n->NodeCount(); ++i)
                c += count(n->Nodes(i));
        return c;
    };
    int total = 0;
    for (const TObjectNode* n : nodes)
        total += count(n);
    const bool wait = total > 15 && !steps.empty();
    if (wait)
        app::ShowWaitForm(QStringLiteral("正在行粘贴..."), 0);
    std::vector<TObjectNode*> made;
    struct THide {
        bool on;
        ~THide() {
            if (on)
                app::HideWaitForm();
        }
    } hide{wait};
    {
        const model::TFlagGuard bulk(W.FBulk, true);
        const model::TFlagGuard pasting(f->Pasteing, true);
        model::TAutoCalcOff noCalc(f);
        made = ExecutePaste(steps);
    }
    bool amounts = false;
    for (TObjectNode* n : made)
        amounts = amounts || n->View->GetAmount() != 0;
    if (amounts)
        recalcUnit();
    W.SetModified(true);
    W.FSource.MarkAllChanged();
    W.ProcessQueued();
}

}  // namespace qv::project_window
