// The batch, audit and unit tools of the bill grid: clearing, the provisional flag, template
// positions, bill renumbering, the submitted copies, the re-evaluation of quantity
// expressions, the norm items' unit tools and the number of identical buildings.

#include "project_window/bills/bill_grid_tools.h"
#include "app/grid/row_kind.h"

#include "project_window/bills/batch_tools.h"
#include "project_window/bills/bill_dialogs.h"
#include "project_window/bills/row_tools.h"
#include "project_window/bills/unit_tools.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/bills/column_sets.h"
#include "project_window/project_childwin.h"

#include "app/windows/base_dlg.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "documents/edit/node_editor.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"
#include "model/content/un_data_links.h"
#include "platform/rtl/rtl.h"

#include <QSet>
#include <QTreeWidget>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

namespace {

// Passes an empty text to the view's setter. Rows without a view are skipped, so callers can hand
// over a mixed list unchecked.
void clearExpression(TObjectNode* n) {
    if (n->View)
        n->View->SetAmountExpression(QString());
}
}  // namespace

// ---- clearing ---------------------------------------------------------------------------------

void TBillGridTools::ClearBillPrice() {
    // The question stands last in the condition, so a missing project or a read-only state ends
    // the call without asking the user.
    documents::TProjectFile* f = file();
    if (!f || readOnly() || !app::ConfirmYesNo(QStringLiteral("是否清空选中清单中的所有组价")))
        return;
    const bool tender = f->StructRoot()->IsTender, locked = f->FileRule->LockTenderProject;
    // The rows to delete are gathered into a list of their own before deleteNodes changes the
    // tree, so no child list is walked while it shrinks. Protected rows, judged by the tender flag
    // and the tender lock together, never enter the list.
    std::vector<TObjectNode*> children;
    for (TObjectNode* c : BillChildren(selected()))
        if (!IsProtectedRow(c, tender, locked))
            children.push_back(c);
    deleteNodes(children, false);
}

void TBillGridTools::ClearBillRationAmount() {
    documents::TProjectFile* f = file();
    if (!f || readOnly() || !app::ConfirmYesNo(QStringLiteral("是否清空选择项中的所有组价的工程量")))
        return;
    const bool tender = f->StructRoot()->IsTender, locked = f->FileRule->LockTenderProject;
    // The norm items are looked up before the batch starts. Protected ones are passed over inside
    // the loop, yet they still count for the lambda's result, which reports whether the selection
    // held norm items at all.
    const std::vector<TObjectNode*> rations = RationsOf(selected());
    batch([&] {
        for (TObjectNode* r : rations)
            if (!IsProtectedRow(r, tender, locked))
                clearExpression(r);
        return !rations.empty();
    });
    W.SetModified(true);
}

void TBillGridTools::ClearBillAmount() {
    if (!file() || readOnly() || !app::ConfirmYesNo(QStringLiteral("是否清空清单的工程量")))
        return;
    const std::vector<TObjectNode*> bills = BillsOf(selected());
    batch([&] {
        for (TObjectNode* b : bills)
            clearExpression(b);
        return !bills.empty();
    });
    W.SetModified(true);
}

// Clears the quantities of the selected norm items and of the rows SameCodeClosure adds to them
// from the page's rows. The whole selection is checked first, so a refusal leaves the rows as they
// were.
void TBillGridTools::ClearSameCodeRationAmounts() {
    TSheetNode* sheet = page();
    if (!file() || !sheet || readOnly() || !app::ConfirmOkCancel(QStringLiteral("确定清除相同编号定额工程量吗？")))
        return;
    W.lstBudgetNode->setFocus();
    std::vector<TObjectNode*> start;
    for (TObjectNode* n : selected()) {
        const int k = app::RowKind(n);
        // Blank rows are tolerated but give no starting point. One norm item and one blank row
        // yield a single start row, while a norm item and a bill stop the call with a warning.
        if (k != model::saRation && k != model::saBlank) {
            app::ShowWarning(QStringLiteral("选择行中含有非定额节点，不能删除！"));
            return;
        }
        if (k == model::saRation)
            start.push_back(n);
    }
    const std::vector<TObjectNode*> list = SameCodeClosure(start, rowsInOrder());
    batch([&] {
        for (TObjectNode* n : list)
            clearExpression(n);
        return !list.empty();
    }, true);
    W.SetModified(true);
}

void TBillGridTools::ToggleProvisional() {
    if (!file() || readOnly())
        return;
    // Each row flips its own flag, so a mixed selection stays mixed: on and off become off and on.
    // The focused row is passed along with the selection when the targets are chosen.
    for (TObjectNode* n : ProvisionalTargets(selected(), W.FocusedNode()))
        n->SetHasZanguNode(!n->GetHasZanguNode());
    W.lstBudgetNode->viewport()->update();
    if (file()->HasAutoCalc())
        if (TStructNode* u = unit())
            u->Calc();
    W.Source().MarkAllChanged();
    W.SetModified(true);
}

void TBillGridTools::BatchSetTemplatePosition() {
    TStructNode* u = unit();
    documents::TProjectFile* f = file();
    if (!u || !f || readOnly())
        return;
    // Looked up before the dialog opens, so the user isn't asked for a position that no row could
    // take.
    const std::vector<TObjectNode*> rations = TemplateRations(selected());
    if (rations.empty()) {
        app::ShowWarning(QStringLiteral("无模板定额"));
        return;
    }
    QString position;
    if (!BillGridDialogs().ShowPickSingleObjectNodeDlg(u, position))
        return;
    // A position with an opening bracket is refused here, before any item is altered.
    if (position.contains(u'(')) {
        app::ShowWarning(QStringLiteral("不支持集合变量。"));
        return;
    }
    // Read before the guard below switches automatic calculation off, since the closing
    // recalculation depends on the earlier setting.
    const bool wasOn = f->HasAutoCalc();
    {
        // The guard spans the block, so the many edits inside cause no calculation of their own.
        // It's declared first and therefore destroyed last, after the undo batch and the editor
        // have been closed.
        model::TAutoCalcOff noCalc(f);
        // Just the items marked as selected take the new position; the others of the same row keep
        // theirs.
        for (TObjectNode* r : rations)
            for (int i = 0; i < r->UnData->GetItemCount(); ++i)
                if (model::TUnDataItem* item = r->UnData->GetItem(i); item->Selected)
                    item->PostCode = position;
        // IDs are kept instead of pointers because deleting one line may take another listed one
        // with it. The lookup by ID then gives null and the line is skipped, where a stored
        // pointer would dangle.
        std::vector<int> generated;
        for (TObjectNode* n : GeneratedLines(u))
            generated.push_back(n->ID);
        // The generated lines go and come again as one undo step.
        documents::TNodeEditor editor(f);
        const documents::TNodeEditor::TBatch oneStep(editor);
        for (int id : generated)
            if (TObjectNode* n = u->GetObjectByID(id))
                editor.Delete(n);
        // Every holder of selected template items generates its lines again, so that no other
        // item's lines stay deleted.
        for (TObjectNode* r : TemplateHolders(u))
            model::ApplyUnDataItems(*r->UnData, r);
    }
    // One calculation replaces those held back above, and it's left out if the user had automatic
    // calculation switched off.
    if (wasOn)
        u->Calc();
    afterRowsChanged();
    W.SetModified(true);
    app::ShowInfo(QStringLiteral("重新定额完成"));
}

void TBillGridTools::ReorderBills() {
    documents::TProjectFile* f = file();
    TStructNode* u = unit();
    if (!f || readOnly())
        return;
    // Two separate locks bar renumbering: the tender lock, which counts only when the unit is a
    // tender, and the bill lock below, which counts for any unit. Each has its own message telling
    // the user what to release.
    if (u && u->IsTender && f->FileRule->LockTenderProject) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("需要解锁招标文件才能进行此操作"));
        return;
    }
    if (f->FileCalcOption->LockBill) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"),
                         QStringLiteral("工程参数菜单下“锁清单”钩去掉才能进行此操作!"));
        return;
    }
    // The dialog does the renumbering itself. The grid and the modified flag are touched only when
    // it reports success, so a cancelled dialog leaves the project unmarked.
    if (BillGridDialogs().ShowReorderSerialNumberDlg(f, u)) {
        W.Source().MarkAllChanged();
        W.SetModified(true);
    }
}

// ---- audit -------------------------------------------------------------------------------------

void TBillGridTools::CopySheetToAudit() {
    TSheetNode* sheet = page();
    if (!sheet || readOnly() || !app::ConfirmYesNo(QStringLiteral("是否将审定拷贝到送审")))
        return;
    // The copies are updated before the source is reset, so the rows read again already show them.
    // Expansion is restored last because it has to apply to the new rows.
    sheet->UpdateVsViews();
    W.Source().Reset();
    W.restoreExpansion();
    app::ShowInfo(QStringLiteral("拷贝完成"));
    W.SetModified(true);
    RefreshFooter();
}

void TBillGridTools::CopySelectedToAudit() {
    if (readOnly() || !W.FocusedNode() || !app::ConfirmYesNo(QStringLiteral("是否将当前选择项目拷贝到送审")))
        return;
    // Stays false when a row has the focus but nothing is selected. The grid is then repainted,
    // but there is neither a success message nor a modified mark.
    bool any = false;
    for (TObjectNode* n : WithoutNested(selected())) {
        n->UpdateVsViews();
        any = true;
    }
    W.Source().MarkAllChanged();
    if (any) {
        app::ShowInfo(QStringLiteral("拷贝完成"));
        W.SetModified(true);
    }
}

// Marks the focused row as cut in the audit by putting an empty row of the same type and kind in
// its place. The row needs a submitted side (VsView) and a parent; otherwise nothing happens.
void TBillGridTools::AuditDecrease() {
    TObjectNode* n = W.FocusedNode();
    documents::TProjectFile* f = file();
    if (!f || !n || !n->VsView || !n->ParentNode() || readOnly())
        return;
    std::unique_ptr<TObjectNode> empty = model::CreateObjectNode(n->NodeType);
    empty->Attrib = n->Attrib;
    empty->Origin = model::OtTemp;
    // The editor takes ownership of the new node and hands back a plain pointer to it. From here
    // on the code works with that pointer and no longer with the replaced row.
    TObjectNode* raw = documents::TNodeEditor(f).Replace(n, std::move(empty));
    if (!raw)
        return;
    // The audit mark lives in the submitted view, so one is created if the replacement arrived
    // without it.
    if (!raw->VsView)
        raw->VsView = std::make_unique<model::TObjVsView>(raw);
    raw->VsView->AuditMark = QStringLiteral("核减");
    if (f->HasAutoCalc())
        if (TStructNode* u = unit())
            u->Calc();
    W.ProcessQueued();
    W.SetModified(true);
}

// Works in two passes over the project: first the expressions of the given kind are evaluated,
// then the units they belong to are calculated. Kinds other than bill and norm item return before
// the wait form appears.
void TBillGridTools::RecalcAmountExpressions(int kind) {
    documents::TProjectFile* f = file();
    if (!f || (kind != model::saBill && kind != model::saRation))
        return;
    app::ShowWaitForm(QStringLiteral("表达式计算..."), 0);
    // Hides the wait form on leaving the function by any path, an exception included.
    struct TEnd {
        ~TEnd() { app::HideWaitForm(); }
    } end;
    // Sheets are loaded up front, as the walk below sees only nodes that are already in memory.
    f->StructRoot()->LoadAllSheetsByLazy();
    std::vector<TStructNode*> units;
    QSet<const TObjectNode*> seen;
    std::vector<TObjectNode*> stack{f->StructRoot()};
    // An explicit stack replaces recursion. Children are pushed from last to first, so A, B, C go
    // on as C, B, A and come off in document order.
    while (!stack.empty()) {
        TObjectNode* n = stack.back();
        stack.pop_back();
        // Leaving here also skips the children, since they are pushed further down; the whole
        // subtree of an analysis row is passed over.
        if (n->IsAnalysis())
            continue;
        if (app::RowKind(n) == kind && n->View) {
            f->ReevaluateAmount(n);
            // The set keeps each unit from being listed twice, and the vector keeps the order of
            // discovery. A unit with fifty matching rows is calculated once, after the last
            // expression has been evaluated.
            if (auto* s = dynamic_cast<TStructNode*>(n->StructNode()); s && !seen.contains(s)) {
                seen.insert(s);
                units.push_back(s);
            }
        }
        for (int i = n->NodeCount() - 1; i >= 0; --i)
            stack.push_back(n->Nodes(i));
    }
    app::ShowWaitForm(QStringLiteral("结果计算..."), int(units.size()));
    int at = 0;
    for (TStructNode* s : units) {
        app::SetWaitFormTitle(QStringLiteral("%1 %2").arg(s->Codeid, s->View->GetName()));
        s->Calc();
        app::SetWaitFormPosition(++at);
    }
    W.Source().MarkAllChanged();
}

// ---- unit tools --------------------------------------------------------------------------------

namespace {
// The frame of the unit tools: no automatic calculation and no undo records while they
// change the items; afterwards the page's older records go too, since replayed over a
// rescaled item they would put back the old unit's values.
struct TUnitFrame {
    documents::TProjectFile* File;
    model::TSheetNode* Page;
    model::TAutoCalcOff NoCalc;
    model::TFlagGuard NoUndo;
    TUnitFrame(documents::TProjectFile* f, model::TSheetNode* p) : File(f), Page(p), NoCalc(f), NoUndo(f->Undoing, true) {}
    // The body runs before the members are destroyed, so the page's records are cleared while
    // calculation is still off and undo still suppressed. A null page is allowed.
    ~TUnitFrame() {
        if (Page)
            Page->ClearUndo();
    }
};

// Writes the field directly, then has the project evaluate it, so text and quantity change
// together. The node must have a view.
void setExpression(documents::TProjectFile* f, TObjectNode* n, const QString& text) {
    n->View->AmountExpression = text;
    f->ReevaluateAmount(n);
}
}  // namespace

// The common end of the unit tools, called once their frame has closed. ACalc is the automatic
// calculation setting from before the frame, because the frame itself turns it off.
void TBillGridTools::unitToolDone(bool ACalc) {
    if (ACalc)
        if (TStructNode* u = unit())
            u->Calc();
    W.LoadExchangeTree(W.FocusedNode());
    W.Source().MarkAllChanged();
    W.SetModified(true);
}

void TBillGridTools::BranchOneUnit() {
    documents::TProjectFile* f = file();
    if (!f || readOnly() || !app::ConfirmYesNo(QStringLiteral("将选中定额行设置为一单位?")))
        return;
    const bool wasOn = f->HasAutoCalc();
    {
        TUnitFrame frame(f, page());
        for (TObjectNode* n : selected()) {
            // Rows that aren't norm items are passed over silently, as are those whose rate is
            // already 1 and need no conversion.
            auto* r = dynamic_cast<model::TRationNode*>(n);
            if (!r || app::RowKind(r) != model::saRation || r->View->UnitsRate == 1)
                continue;
            // Rate and expression are saved before the conversion, which may change both. A row
            // with a rate of 100 has its old expression scaled by 100, because the same quantity
            // counted in single units is a hundred times as large.
            const int rate = r->View->UnitsRate;
            const QString expression = r->View->AmountExpression;
            r->BranchOneUnit();
            r->View->Units = StripUnitsNumber(r->View->GetUnits());
            setExpression(f, r, ScaledExpression(expression, QString::number(rate)));
        }
    }
    unitToolDone(wasOn);
}

void TBillGridTools::BranchLibraryUnit() {
    documents::TProjectFile* f = file();
    if (!f || readOnly() || !app::ConfirmYesNo(QStringLiteral("将选中定额行设置原单位?")))
        return;
    const bool wasOn = f->HasAutoCalc();
    // The callback type passes a const node while the lookup takes a mutable one, hence the cast.
    auto lookup = [this](const TObjectNode* x) { return LibraryUnitsOfRation(const_cast<TObjectNode*>(x)); };
    {
        TUnitFrame frame(f, page());
        for (TObjectNode* n : selected()) {
            auto* r = dynamic_cast<model::TRationNode*>(n);
            if (!r || app::RowKind(r) != model::saRation)
                continue;
            const QString library = LibraryUnitsOfRation(r);
            // The plan compares the row's present units and rate with the library's units. It
            // yields one number for the item (Multiple) and one for its expression (Factor); a
            // skipped row isn't touched at all.
            const TLibraryUnitStep step = PlanLibraryUnit(r->View->GetUnits(), r->View->UnitsRate, library);
            if (step.Skip)
                continue;
            const QString expression = r->View->AmountExpression;
            r->BranchUnit(step.Multiple, library, lookup);
            setExpression(f, r, ScaledExpression(expression, rtl::FloatToStr(step.Factor)));
        }
    }
    unitToolDone(wasOn);
}

// Finds the units the library gives for a norm item. An empty text stands for every failure: no
// view, no database, no project or no hit.
QString TBillGridTools::LibraryUnitsOfRation(TObjectNode* r) const {
    app::TShareData* data = app::ShareData();
    documents::TProjectFile* f = file();
    if (!r || !r->View || !data || !data->BudgetDataBase || !f)
        return {};
    documents::TBudgetDataBase& db = *data->BudgetDataBase;
    QStringList letters;
    for (int i = 0; i < db.GetItemCount(); ++i)
        if (documents::TDataBaseItem* item = db.GetItems(i))
            letters << item->ShortCutBeforeChar;
    TStructNode* u = unit();
    // Takes the part before the first semicolon, so "a;b" gives "a". Without a unit the default
    // stays empty.
    const QString defaultBid = u ? u->DataBaseIndexStr.section(u';', 0, 0) : QString();
    const QString shown = r->View->GetCode();
    auto search = [&](const QString& code) -> QString {
        // A search that succeeds but lists no results is treated like a failed one; otherwise the
        // first result supplies the units.
        if (!db.SearchObject(code, documents::TFileTypeSet{model::ftRation}, f->FileRule->BudgetDataBaseIndstr,
                             QString(), r->Bid) ||
            db.GetSearchDataIndexCount() == 0)
            return {};
        return db.GetSearchDataIndexs(0)->GetUnits();
    };
    QString units = search(LibraryLookupCode(shown, r->Bid, defaultBid, letters));
    // Second try for a code carrying the conversion mark: "1-2换" is searched again as "1-2". It
    // runs only if the first search brought no units, so a direct hit wins.
    if (units.isEmpty() && shown.contains(QStringLiteral("换")))
        units = search(QString(shown).remove(QStringLiteral("换")));
    return units;
}

void TBillGridTools::SetBuildingCount() {
    TStructNode* n = unit();
    documents::TProjectFile* f = file();
    if (!n || !f || readOnly())
        return;
    int count = n->BuildingCount;
    // Cancelling, a count below 1 and an unchanged count all end here. With 3 buildings set,
    // entering 0 or 3 changes nothing and no wait form is shown.
    if (!app::ShowInputQueryInt(QStringLiteral("设置相同栋数"), QStringLiteral("栋数:"), count) || count <= 0 ||
        count == n->BuildingCount)
        return;
    app::ShowWaitForm(QStringLiteral("计算中..."), 0);
    struct TEnd {
        ~TEnd() { app::HideWaitForm(); }
    } end;
    n->SetBuildingCount(count);
    // The item's text shows the number of buildings before the name.
    W.FillStructTree();
    // Filling the tree builds its items anew, so the unit's item has to be looked up again before
    // it can be made current. The updating flag is held meanwhile, marking the selection change as
    // the program's own.
    if (QTreeWidgetItem* again = W.StructItemOf(n)) {
        const model::TFlagGuard quiet(W.updating, true);
        W.tvStructTree->setCurrentItem(again);
    }
    W.SetModified(true);
}

}  // namespace qv::project_window
