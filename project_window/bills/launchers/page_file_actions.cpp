// The page tabs' file, group and fee-code actions: "替换页面...", "页面另存为...", "打开页面...",
// "设置分组..." and "设置取费号". They sit in the page tabs' pop-up menu.

#include "project_window/bills/launchers/page_files.h"

#include "project_window/fees/fee_code_popup.h"
#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/struct_node.h"
#include "project_window/pages/page_tabs.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QFileDialog>
#include <QTabBar>

namespace qv::project_window {

using model::TSheetNode;
using model::TStructNode;

namespace {

// An empty result covers a missing dialog, a cancelled one and one without a chosen file, so
// callers test for that alone.
QString askPageFile(bool ASave, const QString& AName = QString()) {
    app::TShareData* share = app::ShareData();
    QFileDialog* d = share ? (ASave ? share->dlgSaveOther.get() : share->dlgOpenOther.get()) : nullptr;
    if (!d)
        return {};
    // The dialogs belong to the shared data and keep what was last set on them, so suffix and
    // filter are set before each use.
    d->setDefaultSuffix(kPageFileExt);
    d->setNameFilter(kPageFileFilter.section(u'|', 0, 0) + QStringLiteral(" (*.") + kPageFileExt + u')');
    if (!AName.isEmpty())
        d->selectFile(AName);
    if (app::ExecDialog(d) != QDialog::Accepted || d->selectedFiles().isEmpty())
        return {};
    return d->selectedFiles().first();
}

}  // namespace

// The table drives one loop that registers each action, adds it to the window and the tabs' menu,
// and ties its run and enabled functions to the action list.
void TProjectChildwin::buildPageFileActions() {
    const QString sheets = QStringLiteral("--工程量项目页面");
    struct TEntry {
        const char* Name;
        const char* Caption;
        void (TProjectChildwin::*Run)();
        std::function<bool()> Enabled;
    };
    // Shared by the entries that need both a unit and a page on show.
    auto currentPage = [this] { return SelectedStructNode() && ActiveSheetNode(); };
    const TEntry entries[] = {
        {"actSheet_Replace", "替换页面...", &TProjectChildwin::actSheet_ReplaceExecute,
         [=, this] { return !IsReadOnly() && currentPage() && tsSheetPage->count() >= 2; }},
        {"actSheet_Save", "页面另存为...", &TProjectChildwin::actSheet_SaveExecute,
         [=, this] { return currentPage() && tsSheetPage->count() >= 2; }},
        {"actSheet_Open", "打开页面...", &TProjectChildwin::actSheet_OpenExecute,
         [this] { return !IsReadOnly() && SelectedStructNode(); }},
        {"actSheet_SetGroupID", "设置分组...", &TProjectChildwin::actSheet_SetGroupIDExecute, currentPage},
        {"actSheet_SetFeeCode", "设置取费号", &TProjectChildwin::actSheet_SetFeeCodeExecute, [] { return true; }},
    };
    // With this policy Qt builds the pop-up menu from the widget's own actions, so the order of
    // the addAction calls is the menu's order.
    tsSheetPage->setContextMenuPolicy(Qt::ActionsContextMenu);
    // These actions are looked up, not made here, so they must be registered beforehand; a name
    // not found is left out of the menu.
    for (const char* name : {"actSheet_Add", "actSheet_Ins", "actSheet_Reman", "actSheet_Del", "actSheet_MoveLeft",
                             "actSheet_MoveRight"})
        if (QAction* a = actlst1->Action(QString::fromLatin1(name)))
            tsSheetPage->addAction(a);
    for (const TEntry& e : entries) {
        QAction* a = actlst1->Add(QString::fromLatin1(e.Name), QString::fromUtf8(e.Caption), sheets);
        addAction(a);
        tsSheetPage->addAction(a);
        // The method pointer is copied into the handler, because the table is local and gone when
        // the action runs. The enabled function below is copied for the same reason.
        actlst1->SetExecute(a->objectName(), [this, run = e.Run](QAction*) { (this->*run)(); });
        const bool adminOnly = QByteArray(e.Name) == "actSheet_SetGroupID";
        actlst1->SetUpdate(a->objectName(), [this, enabled = e.Enabled, adminOnly](QAction* act) {
            if (adminOnly)
                act->setVisible(IsAdminMode());
            // While a calculation thread exists the enabled state stays as it was, and the
            // document is not asked.
            if (!FCalcThread)
                act->setEnabled(Document() && enabled());
        });
    }
}

// Common end of replacing and opening a page. The unit is calculated before the tabs are refilled,
// and without an active tab entry the refill is skipped while the project still counts as
// modified.
void TProjectChildwin::afterPageFileChange(TStructNode* AUnit) {
    if (ProFile() && ProFile()->HasAutoCalc())
        AUnit->Calc();
    if (model::TBudgetTabSetItem* entry = GetActiveSheetTabItem())
        FillSheetTabs(AUnit, entry);
    SetModified(true);
}

void TProjectChildwin::actSheet_ReplaceExecute() {
    TStructNode* unit = SelectedStructNode();
    TSheetNode* old = ActiveSheetNode();
    if (IsReadOnly() || !unit || !old)
        return;
    const QString path = askPageFile(false);
    if (path.isEmpty())
        return;
    // The file is read completely before the old page is touched, so an unreadable one leaves the
    // project unchanged.
    std::unique_ptr<TSheetNode> page = ReadPageFile(path);
    if (!page) {
        app::ShowError(QStringLiteral("文件格式出错，无法替换"));
        return;
    }
    // The page keeps the key text the project knows it by.
    page->Codeid = old->Codeid;
    // The grid lets go of the old page before it goes; the tabs then show the new one.
    LoadSheetNodeToTreeList(nullptr);
    unit->ReplaceNode(old, std::move(page));
    afterPageFileChange(unit);
}

// Saving has no read-only check, as it writes a separate file; the page's title is offered as the
// file name.
void TProjectChildwin::actSheet_SaveExecute() {
    TSheetNode* page = ActiveSheetNode();
    if (!page || !SelectedStructNode())
        return;
    const QString path = askPageFile(true, page->GetTitle());
    if (path.isEmpty())
        return;
    if (!WritePageFile(page, path))
        app::ShowError(QStringLiteral("另存出现异常错误。"));
}

void TProjectChildwin::actSheet_OpenExecute() {
    TStructNode* unit = SelectedStructNode();
    documents::TProjectFile* f = ProFile();
    if (IsReadOnly() || !unit || !f)
        return;
    // Fetched before the file is asked for, because its Tag is needed for the new page's group.
    model::TBudgetTabSetItem* entry = GetActiveSheetTabItem();
    if (!entry) {
        app::ShowWarning(QStringLiteral("异常出错，无法读取当前页面。"));
        return;
    }
    const QString path = askPageFile(false);
    if (path.isEmpty())
        return;
    std::unique_ptr<TSheetNode> page = ReadPageFile(path);
    if (!page) {
        app::ShowError(QStringLiteral("文件格式出错，无法打开"));
        return;
    }
    if (f->TemplateMode()) {
        // A template's active page takes the content, once the whole file has been read.
        if (TSheetNode* active = ActiveSheetNode()) {
            LoadSheetNodeToTreeList(nullptr);
            active->Copyfrom(page.get(), false, true, true);
        }
    } else {
        // The group number read from the file gives way to the active entry's: with a Tag of 3 the
        // page joins group 3. It is set before the unit takes ownership.
        page->GroupNo = entry->Tag;
        unit->AddNode(std::move(page));
    }
    afterPageFileChange(unit);
}

void TProjectChildwin::actSheet_SetGroupIDExecute() {
    TSheetNode* page = ActiveSheetNode();
    if (!page || !SelectedStructNode())
        return;
    // The dialog edits a local copy, so cancelling leaves the page's group untouched.
    qint32 group = page->GroupNo;
    if (!app::ShowInputQueryInt(QStringLiteral("分组"), QStringLiteral("输入分组号:"), group))
        return;
    page->GroupNo = group;
    SetModified(true);
}

void TProjectChildwin::actSheet_SetFeeCodeExecute() {
    TSheetNode* page = ActiveSheetNode();
    if (!page)
        return;
    // The menu entry is enabled whenever a document is open, so a read-only file can get here and
    // the user is told why nothing happens.
    if (IsReadOnly()) {
        app::ShowWarning(QStringLiteral("文件只读，不能修改。"));
        return;
    }
    TStructNode* unit = SelectedStructNode();
    if (!unit)
        return;
    // A page without a fee code starts from "a". Accepting that unchanged still differs from the
    // empty code, so "a" is then stored.
    QString code = page->GetFeeCode().isEmpty() ? QStringLiteral("a") : page->GetFeeCode();
    const TFeeCodePopupResult popup = RunFeeCodePopup(*this, unit, code);
    if (!popup.Go)
        return;
    // Case is ignored: "A" against "a" is no change and the page keeps its own spelling.
    const bool differs = code.compare(page->GetFeeCode(), Qt::CaseInsensitive) != 0;
    // Data changed in the pop-up is reason enough to recalculate and mark the project, even when
    // the code stays the same.
    if (!popup.DataChanged && !differs)
        return;
    if (differs)
        page->SetFeeCode(code);
    if (ProFile() && ProFile()->HasAutoCalc())
        unit->Calc();
    SetModified(true);
}

}  // namespace qv::project_window
