// The bill grid's batch tools that the window runs itself or hands to an editing dialog: the
// special marks ("批量设置特项符"), check items ("设置打勾项"), key bills ("设置/取消重点清单")
// and the conversion mark of norm items ("设置/取消定额换字").

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/system/hooks.h"
#include "platform/messages/messages.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "tools/editing/bills/batch_ind_str_dlg.h"
#include "tools/editing/bills/batch_set_abc_dlg.h"
#include "tools/pricing/index/index_tools.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace qv::project_window {

using model::TObjectNode;

// Creates the tool actions and ties each to its command and its update rule. The action list and
// the budget toolbar must exist before the call, and the tools menu must already carry its object
// name to be found.
void TProjectChildwin::buildBillToolLaunchers() {
    const QString rows = QStringLiteral("3、工程量项目");
    // One row per batch tool. Run is a member pointer, so a single loop can wire them all; Enabled
    // holds only what the tool needs beyond an open document, which the loop tests itself.
    struct TEntry {
        const char* Name;
        const char* Caption;
        void (TProjectChildwin::*Run)();
        std::function<bool()> Enabled;
    };
    auto editable = [this] { return !IsReadOnly(); };
    const TEntry entries[] = {
        {"actBudget_BatcSetIndStr", "批量设置特项符", &TProjectChildwin::actBudget_BatcSetIndStrExecute,
         [this] { return !IsReadOnly() && ActiveSheetNode(); }},
        {"actBudget_BatchSetABCXz", "设置打勾项", &TProjectChildwin::actBudget_BatchSetABCXzExecute, editable},
        {"actBudget_BatchImportantBillNode", "设置/取消重点清单",
         &TProjectChildwin::actBudget_BatchImportantBillNodeExecute,
         [this] {
             documents::TProjectFile* f = ProFile();
             model::TStructNode* unit = SelectedStructNode();
             // The lock applies only when the file rule asks for it and the selected unit is a
             // tender. Without a file or a selected unit nothing counts as locked, and the other
             // tests decide.
             const bool locked = f && f->FileRule->LockTenderProject && unit && unit->IsTender;
             return !IsReadOnly() && !locked && FocusedNode();
         }},
        {"actBudget_BatchClearExChangeChar", "设置/取消定额换字",
         &TProjectChildwin::actBudget_BatchClearExChangeCharExecute, editable},
        {"actBasic_SelectBudgetIndexItem", "设置指标项", &TProjectChildwin::actBasic_SelectBudgetIndexItemExecute,
         [this] { return !IsReadOnly() && FocusedNode(); }},
    };
    // "特征字符与品牌产地": the main window's character tool answers message 1235.
    QAction* chars = actlst1->Add(QStringLiteral("actBudget_CalcAndChar"), QStringLiteral("特征字符与品牌产地"), rows, {},
                                  QStringLiteral("特征字符与品牌产地"));
    addAction(chars);
    actlst1->SetExecute(chars->objectName(), [](QAction*) {
        // The main window is looked up when the command runs, not when the action is built, and
        // without one the command does nothing.
        if (QWidget* main = app::MainWindow())
            messages::SendMessage(main, messages::WM_SPECIAL_CHARACTERS);
    });
    tbBudget->addAction(chars);
    // "脚本说明": the main window's script reference answers message 1231.
    QAction* scriptHelp = actlst1->Add(QStringLiteral("actBudget_ScriptHelp"), QStringLiteral("脚本说明"), rows, {},
                                       QStringLiteral("变量说明"));
    addAction(scriptHelp);
    actlst1->SetExecute(scriptHelp->objectName(), [](QAction*) {
        if (QWidget* main = app::MainWindow())
            messages::SendMessage(main, messages::WM_SHOW_SCRIPT_HELP);
    });
    auto* tools = findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"));
    // Without the menu the actions are still registered and belong to the window; they just have
    // no menu entry.
    if (tools) {
        tools->addSeparator();
        tools->addAction(scriptHelp);
        tools->addSeparator();
    }
    for (const TEntry& e : entries) {
        QAction* a = actlst1->Add(QString::fromLatin1(e.Name), QString::fromUtf8(e.Caption), rows);
        // The shortcut works while the focus is in this window or one of its children, so several
        // project windows do not compete for it. That requires the action to be added to the
        // window, as the next line does.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        // Run and Enabled are copied into the lambdas, because the table is a local that is gone
        // when the actions fire.
        actlst1->SetExecute(a->objectName(), [this, run = e.Run](QAction*) { (this->*run)(); });
        actlst1->SetUpdate(a->objectName(), [this, enabled = e.Enabled](QAction* act) {
            // During a calculation the action keeps its last state, and Enabled, which looks at
            // the document's nodes, is not called.
            if (!FCalcThread)
                act->setEnabled(Document() && enabled());
        });
        if (tools)
            tools->addAction(a);
    }
}

void TProjectChildwin::actBudget_BatcSetIndStrExecute() {
    documents::TProjectFile* f = ProFile();
    // The conditions are tested again here because the enabled state is not refreshed during a
    // calculation and may be out of date.
    if (!f || IsReadOnly() || !ActiveSheetNode())
        return;
    tools::editing::TSetBatchIndStrDlg dlg(f->FileRule->IndStrList.ToStringList());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return;
    const QString text = dlg.edtIndStr->text();
    for (TObjectNode* n : SelectedNodes()) {
        if (!n || !n->View)
            continue;
        const QString mark = n->View->GetIndStr();
        // The new mark is derived from the row's own old mark, the entered text and the chosen
        // mode, so rows of one selection can end up with different marks.
        const QString next = tools::editing::ApplyIndStr(mark, text, dlg.Mode());
        if (next != mark)
            n->View->SetIndStr(next);
        FSource.MarkChanged(n);
        SetModified(true);
    }
    // Edits of the list count only on OK.
    f->FileRule->IndStrList.Assign(dlg.Marks());
    // The grid paints its rows on the viewport, so that is the widget to refresh.
    lstBudgetNode->viewport()->update();
}

void TProjectChildwin::actBudget_BatchSetABCXzExecute() {
    documents::TProjectFile* f = ProFile();
    if (!f || IsReadOnly())
        return;
    // The dialog takes all lines at once, so null entries are removed beforehand. An empty
    // selection ends with the warning, before any calculation.
    std::vector<TObjectNode*> lines;
    for (TObjectNode* n : SelectedNodes())
        if (n)
            lines.push_back(n);
    if (lines.empty()) {
        app::ShowWarning(QStringLiteral("请选择要设置的行。"));
        return;
    }
    if (tools::editing::ShowBatchSetABCXZDlg(f, lines)) {
        for (TObjectNode* n : lines)
            FSource.MarkChanged(n);
        SetModified(true);
    }
    // The choices take part in the fee calculation: the document is calculated either way.
    f->Calc();
    // Must follow Calc, so that the rows are refilled with the new results.
    RefillAfterCalc();
}

void TProjectChildwin::actBudget_BatchImportantBillNodeExecute() {
    if (IsReadOnly())
        return;
    std::vector<model::TBillNode*> bills;
    // Both tests are needed: the cast gives access to IsKeyBill, and Attrib narrows the choice to
    // nodes that are exactly saBill.
    for (TObjectNode* n : SelectedNodes())
        if (auto* b = dynamic_cast<model::TBillNode*>(n); b && b->Attrib == model::saBill)
            bills.push_back(b);
    // Also keeps all_of away from an empty list, for which it would return true.
    if (bills.empty())
        return;
    // Mixed or none: all become key bills; all key: none stays one.
    const bool allKey = std::all_of(bills.begin(), bills.end(), [](const model::TBillNode* b) { return b->IsKeyBill; });
    for (model::TBillNode* b : bills) {
        // Bills flagged yes, no, yes give allKey false, so all three become key bills. A second
        // run finds all three set and clears them.
        b->IsKeyBill = !allKey;
        FSource.MarkChanged(b);
    }
    lstBudgetNode->viewport()->update();
    SetModified(true);
}

void TProjectChildwin::actBudget_BatchClearExChangeCharExecute() {
    if (IsReadOnly() || !app::ConfirmYesNo(QStringLiteral("确定要设置或取消定额编号后面的换字吗")))
        return;
    // Closed before the marks change, so that no open editor keeps showing the cell's earlier
    // text.
    lstBudgetNode->closePersistentEditor(lstBudgetNode->currentIndex());
    bool changed = false;
    for (TObjectNode* n : SelectedNodes())
        if (auto* r = dynamic_cast<model::TRationNode*>(n); r && r->Attrib == model::saRation) {
            // Each norm item flips on its own, unlike the key bills, which all get one value: a
            // selection with marks on, off becomes off, on.
            r->ShowExchangeMark = !r->ShowExchangeMark;
            FSource.MarkChanged(r);
            changed = true;
        }
    lstBudgetNode->viewport()->update();
    // A selection without norm items leaves the document unmodified.
    if (changed)
        SetModified(true);
}

void TProjectChildwin::actBasic_SelectBudgetIndexItemExecute() {
    documents::TProjectFile* f = ProFile();
    if (!f || IsReadOnly() || !FocusedNode())
        return;
    QString name;
    // When the choice is not confirmed, no bill is touched.
    if (!tools::pricing::SelectIndexItem(f->BudgetIndexItems, name))
        return;
    // The focused row only permits the command; the item goes to the selected bills, and selected
    // rows of other kinds are passed over.
    for (TObjectNode* n : SelectedNodes())
        if (auto* b = dynamic_cast<model::TBillNode*>(n); b && b->Attrib == model::saBill) {
            b->IndexItem = name;
            FSource.MarkChanged(b);
        }
    lstBudgetNode->viewport()->update();
    SetModified(true);
}

}  // namespace qv::project_window
