/*
 * Ties the project option actions to Booleans in the active document through one table, whose rows
 * carry a field getter, a modified flag and a follow-up step. Installation gives each row an
 * execute and an update handler, and both look up the active window and file afresh when they run,
 * so no document pointer is kept between calls. Execution goes through runOption, which checks the
 * document kind, finds the field, flips it and does the step. The update handler applies the same
 * kind and field tests to set the enabled and checked state. Renumbering on request takes its own
 * path in updateLineNo.
 */
#include "app/frame/project_options.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/project_window_intf.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>

namespace qv::app {

namespace {

using documents::TBaseFile;
using documents::TFileCalcOption;
using documents::TProjectFile;

// Gives the address of the Boolean inside the rule record, so a caller can read and flip it in
// place. The address is good only as long as that record lives, which is why it is fetched anew
// for each use.
bool* ruleField(TBaseFile& f, bool documents::TFileRule::*m) { return f.FileRule ? &(f.FileRule.get()->*m) : nullptr; }
// The cast fails for a file that is not a TProjectFile, so such a file gives null just like a
// project without the record.
bool* calcField(TBaseFile& f, bool TFileCalcOption::*m) {
    auto* p = dynamic_cast<TProjectFile*>(&f);
    return p && p->FileCalcOption ? &(p->FileCalcOption.get()->*m) : nullptr;
}

// The lambdas capture nothing, so they convert to the plain function pointer that
// TProjectOption::Field needs.
#define RULE(member) [](TBaseFile& f) { return ruleField(f, &documents::TFileRule::member); }
#define CALC(member) [](TBaseFile& f) { return calcField(f, &TFileCalcOption::member); }

// The installed handlers keep references to these rows, so the table must stay in static storage.
const TProjectOption kOptions[] = {
    {"actProject_AutoCalc", RULE(HasAutoCalc), true, TOptionStep::AutoCalc},
    {"actProject_LockTenderProject", RULE(LockTenderProject), true, TOptionStep::LockTender},
    {"actProject_ShowPartLienNo", CALC(ShowPartLineNo), true, TOptionStep::Numbering},
    {"actProject_ShowBillLineNO", CALC(ShowBillLineNo), true, TOptionStep::Numbering},
    {"actProject_ShowRationLineNo", CALC(ShowRationLineNo), true, TOptionStep::Numbering},
    {"actProject_LockLineNo", CALC(LockLineNo), false, TOptionStep::None},
    {"actProject_AllowChangeRationPrice", RULE(AllowChangeRationPrice), false, TOptionStep::None},
    {"actProject_ShowExchangeDlg", CALC(ShowExchangeDlg), true, TOptionStep::None},
    {"actProject_UnitExchange", CALC(UnitExchange), true, TOptionStep::None},
    {"actProject_OneUnitEchange", CALC(OneUnitExchange), true, TOptionStep::None},
    {"actProject_AddRationAmountQ", CALC(AddRationAmountQ), true, TOptionStep::None},
    {"actProject_BillAmountPos", CALC(BillAmountPos), true, TOptionStep::BillAmountPos},
    {"actProject_UnData", CALC(UnData), true, TOptionStep::None},
    {"actProject_AutoRowHeight", CALC(AutoRowHeight), true, TOptionStep::AutoRowHeight},
    {"actProject_LockBill", CALC(LockBill), true, TOptionStep::None},
    {"actProject_BillZyDlg", CALC(BillZyDlg), true, TOptionStep::None},
    {"actProject_SaveNameIndUnits", CALC(SaveNameIndUnits), true, TOptionStep::None},
    {"actProject_BillFixPriceAdjustAmount", CALC(BillFixPriceAdjustAmount), true, TOptionStep::None},
    {"actProject_BillAutoincIdx", CALC(BillAutoincIdx), true, TOptionStep::None},
    {"actProject_IsChangeNameByExchange", RULE(IsChangeNameByExchange), true, TOptionStep::None},
    {"actProject_IsUseBudgetAmountvarCode", RULE(IsUseBudgetAmountvarCode), true, TOptionStep::AmountVar},
};

#undef RULE
#undef CALC

const QString kUnlockQuestion = QStringLiteral(
    "注意：\n\r招标人要求内容是不能修改，\r\n一但解锁后自行修改可能会影响投标，请谨慎使用。 \r\n（确定清单是否能写还有一个选项为锁定清单）");

TBaseChildwin* activeWindow(TMainDlg& main) { return qobject_cast<TBaseChildwin*>(main.ActiveDocWidget()); }

TBaseFile* activeFile(TMainDlg& main) {
    TBaseChildwin* w = activeWindow(main);
    return w && w->Document() ? w->Document()->BaseFile() : nullptr;
}

// A project from a tender file whose tender is locked refuses the numbering commands.
bool tenderRefuses(TBaseFile& file) {
    // All conditions must hold for a refusal: a project file, a root marked as tender, and a rule
    // record with the lock set. If any record is missing, the command goes through. The message is
    // shown here, so callers just return.
    auto* p = dynamic_cast<TProjectFile*>(&file);
    if (!p || !p->StructRoot() || !p->StructRoot()->IsTender || !file.FileRule || !file.FileRule->LockTenderProject)
        return false;
    ShowMessage(TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("需要解锁招标文件才能进行此操作"));
    return true;
}

// Walks depth first and adds a line before its descendants. A structure node is skipped with all
// that hangs below it, because recalcVariableUsers reaches structure nodes by its own recursion
// and their lines could otherwise be collected twice.
void collectVarLines(model::TObjectNode* node, QList<model::TObjectNode*>& out) {
    for (int i = 0; i < node->NodeCount(); ++i) {
        model::TObjectNode* c = node->Nodes(i);
        if (!c || c->NodeType == model::ntStruct)
            continue;
        if (!c->VarCode.Text().isEmpty())
            out << c;
        collectVarLines(c, out);
    }
}

// Handles one structure node with all its sheets, then its child structure nodes. Calc runs only
// when RecalcVarCodeUsersOf returns true, and a null root ends the walk at once.
void recalcVariableUsers(model::TStructNode* node) {
    if (!node)
        return;
    SetWaitFormTitle(node->View ? node->View->GetName() : QString());
    // Control does not return to the event loop during the walk, so pending events are handled
    // here to let the new title be painted.
    QCoreApplication::processEvents();
    QList<model::TObjectNode*> lines;
    for (int i = 0; i < node->GetSheetCount(); ++i)
        collectVarLines(node->GetSheetNodes(i), lines);
    // Every code's users first, then one calculation of the node for all of them.
    if (node->RecalcVarCodeUsersOf(std::vector<model::TObjectNode*>(lines.cbegin(), lines.cend())))
        node->Calc();
    for (int i = 0; i < node->GetStructCount(); ++i)
        recalcVariableUsers(node->GetStructNodes(i));
}

// The common order is check, flip, follow-up, mark as modified. Every early return comes before
// the flip, so a refused command leaves both the option and the modified state as they were.
void runOption(TMainDlg& main, const TProjectOption& o) {
    TBaseChildwin* window = activeWindow(main);
    TBaseFile* file = activeFile(main);
    // The kind is tested again here because the action's enabled state only reflects its last
    // update.
    if (!window || !file || !ProjectOptionEnabled(o, window->DocumentKind))
        return;
    bool* field = o.Field(*file);
    if (!field)
        return;
    // May be null when the window is not a project window, so the steps that use it test it first.
    IProjectWindow* project = ProjectWindowOf(window);
    switch (o.Step) {
    case TOptionStep::Numbering:
        if (tenderRefuses(*file))
            return;
        *field = !*field;
        // The flip comes before the refresh, so the numbers are shown under the new setting.
        if (project)
            project->RefreshSerialNumbers();
        break;
    case TOptionStep::LockTender: {
        // The check mark shows "unlocked"; unlocking asks first.
        const bool unlocking = *field;
        // Only unlocking asks. A negative answer returns with the lock still set.
        if (unlocking && !ShowMessage(TMessageKind::mkYesNo, QStringLiteral("提示"), kUnlockQuestion))
            return;
        *field = !*field;
        // LockBill takes the new value of the tender lock in both directions: unlocking turns true
        // into false and clears LockBill too, locking sets both. LockBill can still be changed
        // alone through its own action afterwards.
        if (auto* calc = calcField(*file, &TFileCalcOption::LockBill))
            *calc = *field;
        break;
    }
    case TOptionStep::BillAmountPos:
        *field = !*field;
        // The answer decides about the recalculation only; the option keeps its new value after a
        // no.
        if (ConfirmYesNo(QStringLiteral("重新计算清单工程计算式，并保留小数位。")) && project)
            project->RecalcAmountExpressions(7);
        break;
    case TOptionStep::AutoRowHeight:
        // The bill grid has no wrapping rows yet: only the option changes.
        *field = !*field;
        break;
    case TOptionStep::AutoCalc:
        *field = !*field;
        // Switching off never calculates, and for kinds 3 and 4 only the flag changes.
        if (*field && window->DocumentKind == 1)
            file->Calc();
        break;
    case TOptionStep::AmountVar: {
        // Only switching on is refused while there are unsaved changes; switching off goes ahead.
        if (!*field && window->IsModified()) {
            ShowWarning(QStringLiteral("必须先保存工程文件才能设置参数选项。"));
            return;
        }
        *field = !*field;
        auto* p = dynamic_cast<TProjectFile*>(file);
        ShowWaitForm(QStringLiteral("计算工程量..."), 0);
        try {
            // One calculation after the batch, not one per variable.
            documents::TAutoCalcGuard guard(file);
            // A file that is not a project passes null, and the walk then does nothing.
            recalcVariableUsers(p ? p->StructRoot() : nullptr);
        } catch (...) {
            // The option is already flipped when an exception arrives here. The rethrow bypasses
            // the common marking at the end of the function, so the document is marked as modified
            // before it.
            HideWaitForm();
            window->SetModified(true);
            throw;
        }
        HideWaitForm();
        break;
    }
    case TOptionStep::None:
        *field = !*field;
        break;
    }
    // LockLineNo and AllowChangeRationPrice are the two rows with false here: their value flips
    // without marking the document.
    if (o.MarksModified)
        window->SetModified(true);
}

void updateLineNo(TMainDlg& main) {
    TBaseChildwin* window = activeWindow(main);
    auto* file = dynamic_cast<TProjectFile*>(activeFile(main));
    // A null active file stays null through the cast, so one test covers both cases. tenderRefuses
    // stands last because it shows a message, which should appear only when the command would
    // otherwise run.
    if (!window || !file || window->DocumentKind != 1 || tenderRefuses(*file))
        return;
    if (ConfirmYesNo(QStringLiteral("是否刷新分部分项序号？")))
        if (IProjectWindow* project = ProjectWindowOf(window)) {
            bool* lock = calcField(*file, &TFileCalcOption::LockLineNo);
            bool ignored = false;
            // The lock is off for the renumbering only, back also when it fails.
            documents::TAutoCalcGuard guard(file, false);
            // Without calculation options the guard holds a local dummy, so one call serves both
            // cases. The dummy is declared before the guard and so is destroyed after it, which
            // keeps it valid for as long as the guard may write to it.
            guard.Hold(lock ? *lock : ignored, false);
            project->RenumberRows();
        }
    window->SetModified(true);
}

}  // namespace

// The count is written without a test, so the pointer must not be null. The table itself stays
// owned here.
const TProjectOption* ProjectOptions(int* count) {
    *count = static_cast<int>(std::size(kOptions));
    return kOptions;
}

// Letter case is ignored in the comparison, and an unknown name gives null.
const TProjectOption* FindProjectOption(const QString& action) {
    for (const TProjectOption& o : kOptions)
        if (action.compare(QLatin1String(o.Action), Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

// Looks at the kind alone. Whether the document really has the field is a separate test through
// Field.
bool ProjectOptionEnabled(const TProjectOption& option, int documentKind) {
    if (option.Step == TOptionStep::AutoCalc)
        return documentKind == 1 || documentKind == 3 || documentKind == 4;
    return documentKind == 1;
}

bool ProjectOptionChecked(const TProjectOption& option, TBaseFile& file) {
    const bool* field = option.Field(file);
    // This test comes before the inversion; otherwise a file without a rule record would show the
    // tender lock as unlocked.
    if (!field)
        return false;
    return option.Step == TOptionStep::LockTender ? !*field : *field;
}

// The handlers capture the main window by reference, so it must outlive any call of them.
void InstallProjectOptionActions(TMainDlg& main) {
    TActionList& a = main.ActionList();
    for (const TProjectOption& o : kOptions) {
        const QString name = QLatin1String(o.Action);
        a.SetExecute(name, [&main, &o](QAction*) { runOption(main, o); });
        a.SetUpdate(name, [&main, &o](QAction* act) {
            TBaseChildwin* w = activeWindow(main);
            TBaseFile* file = activeFile(main);
            // The order matters: Field dereferences the file, so it is called after the null
            // tests. The same flag protects the dereference in the check mark below.
            const bool on = w && file && ProjectOptionEnabled(o, w->DocumentKind) && o.Field(*file);
            act->setEnabled(on);
            act->setChecked(on && ProjectOptionChecked(o, *file));
        });
    }
    a.SetExecute(QStringLiteral("actProject_UpdateLineNo"), [&main](QAction*) { updateLineNo(main); });
    a.SetUpdate(QStringLiteral("actProject_UpdateLineNo"), [&main](QAction* act) {
        TBaseChildwin* w = activeWindow(main);
        act->setEnabled(w && w->DocumentKind == 1 && activeFile(main));
    });
    a.SetUpdate(QStringLiteral("act_Project_ShowParamMenu"), [&main](QAction* act) {
        TBaseChildwin* w = activeWindow(main);
        // The submenu shows for more kinds than most of its options accept. In a window of kind 3,
        // for example, AutoCalc is the only option of the table that can be enabled.
        const bool shown = w && w->DocumentKind >= 1 && w->DocumentKind <= 4 && activeFile(main);
        act->setVisible(shown);
        act->setEnabled(shown);
    });
}

}  // namespace qv::app
