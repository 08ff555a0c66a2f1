// The import windows opened from the bill page and the JSON export of a line: "从Excel导入项目...",
// "从其他工程导入...", "从平台工程导入..." and "导出JSON文件" in the window's action list and the bill
// grid's "功能菜单" (the platform import also on the grid's pop-up).

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/system/budget_error.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "cloud/coop_account.h"
#include "cloud/projects/cloud_main_actions.h"
#include "cloud/projects/coop_open_file_dlg.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/import_data_from_excel_dlg.h"
#include "exchange/project_file/import_project_file_dlg.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/struct_node.h"
#include <QTabBar>
#include "model/structure/column.h"
#include "model/structure/joint_class.h"
#include "platform/text/codepage.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>

namespace qv::project_window {

namespace {
// The submitted-value (送审) columns of the bill column set.
bool isSubmittedColumn(int AIndex) { return (AIndex >= 45 && AIndex <= 62) || AIndex == 65 || AIndex == 66; }

// The platform import is offered to signed-in cloud users of kind 1 only.
bool platformImportUser() {
    // The order of the tests matters: the account is read only for a user that exists and is
    // signed in, so a missing user gives false instead of a null access.
    const app::TUserClass* user = cloud::CoopUser();
    return user && user->IsJointLoggedIn() && cloud::ReadCoopAccount(*user).JointUserKind == 1;
}

// Holds a widget's painting off for a scope and gives it back on every way out.
class TPaintHold {
public:
    // The current state is saved before painting is switched off. A null widget is accepted and
    // makes the whole hold a no-op.
    explicit TPaintHold(QWidget* AWidget) : fWidget(AWidget), fWas(AWidget && AWidget->updatesEnabled()) {
        if (fWidget)
            fWidget->setUpdatesEnabled(false);
    }
    // Gives back the saved state rather than plain true, so an inner hold that ends does not
    // switch painting on while an outer one still wants it off.
    ~TPaintHold() {
        if (fWidget)
            fWidget->setUpdatesEnabled(fWas);
    }
    // A copy would restore the state a second time, at the end of its own scope, so copying is
    // ruled out.
    TPaintHold(const TPaintHold&) = delete;
    TPaintHold& operator=(const TPaintHold&) = delete;

private:
    // Not owned; the widget has to outlive the hold, because the destructor still calls it.
    QWidget* fWidget;
    bool fWas;
};
}  // namespace

// Creates the four actions, ties each to its Execute method and its enabling rule, then places
// them in the menus. The bill grid must exist by now, since it is used without a test, and the
// function menu must already be there to receive its entries.
void TProjectChildwin::buildImportActions() {
    const QString rows = QStringLiteral("3、工程量项目");
    QAction* excel = actlst1->Add(QStringLiteral("actBudget_ImportExcel"), QStringLiteral("从Excel导入项目..."), rows);
    QAction* other = actlst1->Add(QStringLiteral("actBudget_ImportFromProject"), QStringLiteral("从其他工程导入..."), rows);
    QAction* platform =
        actlst1->Add(QStringLiteral("actBudget_ImportFromPTProject"), QStringLiteral("从平台工程导入..."), rows);
    QAction* json = actlst1->Add(QStringLiteral("actBudget_ExportJSON"), QStringLiteral("导出JSON文件"), rows);
    for (QAction* a : {excel, other, platform, json}) {
        // With this context a shortcut answers only while the focus is in a widget that holds the
        // action or in one of its children. That is why the action is also added to the window
        // itself.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    actlst1->SetExecute(excel->objectName(), [this](QAction*) { actBudget_ImportFromExcelExecute(); });
    // While FCalcThread is set the action keeps its last enabled state and the model is not asked.
    // Otherwise a page with 0 rows enables it without a focused row, while a page with 5 rows
    // needs one.
    actlst1->SetUpdate(excel->objectName(), [this](QAction* a) {
        if (!FCalcThread)
            // An empty page has no row to focus, and filling it is what the import is for.
            a->setEnabled(Document() && !IsReadOnly() && ActiveSheetNode() &&
                          (FocusedNode() || ActiveSheetNode()->NodeCount() == 0));
    });
    actlst1->SetExecute(other->objectName(), [this](QAction*) { actBudget_ImportFromProjectExecute(); });
    actlst1->SetUpdate(other->objectName(), [this](QAction* a) {
        if (!FCalcThread)
            a->setEnabled(Document() && !IsReadOnly() && ActiveSheetNode() &&
                          (FocusedNode() || ActiveSheetNode()->NodeCount() == 0));
    });
    actlst1->SetExecute(platform->objectName(), [this](QAction*) { actBudget_ImportFromPTProjectExecute(); });
    actlst1->SetUpdate(platform->objectName(), [this](QAction* a) {
        // Visibility depends on the account alone, so it is refreshed even during a calculation;
        // only the enabling below reads the document.
        a->setVisible(platformImportUser());
        if (!FCalcThread) {
            model::TStructNode* unit = SelectedStructNode();
            a->setEnabled(Document() && !IsReadOnly() && FocusedNode() && unit && unit->GetJointClass());
        }
    });
    // The grid's pop-up carries it beside "另存组价库".
    lstBudgetNode->addAction(platform);
    // Qt shows a widget's own actions as a pop-up only under this policy. Any policy other than
    // the default is left alone, so a menu handled in another way keeps working.
    if (lstBudgetNode->contextMenuPolicy() == Qt::DefaultContextMenu)
        lstBudgetNode->setContextMenuPolicy(Qt::ActionsContextMenu);
    actlst1->SetExecute(json->objectName(), [this](QAction*) { actBudget_ExportJSONExecute(); });
    actlst1->SetUpdate(json->objectName(), [this](QAction* a) {
        a->setVisible(HasAdminAccount);
        if (!FCalcThread)
            a->setEnabled(Document() && HasAdminAccount && FocusedNode());
    });
    // The menu is looked up by object name. If it is not found, the actions remain in the action
    // list and on the window.
    if (auto* tools = findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"))) {
        tools->addSeparator();
        tools->addAction(excel);
        tools->addAction(other);
        tools->addAction(platform);
        tools->addAction(json);
    }
}

// Runs the import with grid updates held, then brings the grid, serial numbers and, for some
// tenders, the columns up to date. The order counts: the hold must end before the page is
// reloaded.
void TProjectChildwin::actBudget_ImportFromExcelExecute() {
    model::TStructNode* unit = SelectedStructNode();
    model::TSheetNode* page = ActiveSheetNode();
    documents::TProjectFile* file = ProFile();
    if (!unit || !page || !file || IsReadOnly())
        return;
    bool audit = false;
    bool imported = false;
    {
        documents::TAutoCalcGuard batch(file, false);
        // Both holds last until the closing brace of this block, which is why imported is declared
        // outside it.
        batch.Pasteing().Hold(updating);
        imported = exchange::ShowImportDataFromExcel(*this, page, &audit);
    }
    if (!imported)
        return;
    // The grid shows the rows again now that it takes its events.
    ImportReloadPage();
    app::WriteDebugLog(QStringLiteral("开始导入数据！"));
    RefreshSerialNumbers();
    app::WriteDebugLog(QStringLiteral("刷新序号！"));
    // Without a file rule the type counts as 0, which fails the test below. Types 1, 2, 3 and 5
    // pass it; 0 and 4 do not.
    const int tender = file->FileRule ? file->FileRule->GetTenderType() : 0;
    if (audit && (tender % 2 == 1 || tender == 2)) {
        // Indexes 45 to 62, 65 and 66 are switched on, while 63 and 64 keep their state. The flags
        // are set before BuildBudgetColumns runs, and the rows are loaded after it.
        if (model::TBudgetColumn* set = file->Columns.get())
            for (int i = 0; i < set->GetColumnCount(); ++i)
                if (isSubmittedColumn(i))
                    if (model::TColumn* c = set->GetColumns(i))
                        c->fVisible = true;
        app::WriteDebugLog(QStringLiteral("开始获取列！"));
        BuildBudgetColumns(unit);
        app::WriteDebugLog(QStringLiteral("获取列结束！"));
        // The active page is asked for again; the pointer taken before the import is not reused,
        // because an import can replace a page.
        if (model::TSheetNode* shown = ActiveSheetNode()) {
            for (int i = 0; i < shown->NodeCount(); ++i)
                shown->Nodes(i)->UpdateVsViews();
            app::WriteDebugLog(QStringLiteral("开始写入数据！"));
            LoadSheetNodeToTreeList(shown);
            app::WriteDebugLog(QStringLiteral("写入数据结束！"));
        }
    }
    SetModified(true);
    app::WriteDebugLog(QStringLiteral("导入数据结束！"));
}

// The showing test comes first, so a second call only warns: it asks for no file and holds
// nothing.
void TProjectChildwin::actBudget_ImportFromProjectExecute() {
    if (exchange::IsImportProjectFileShowing()) {
        app::ShowWarning(QStringLiteral("工程导入窗口已打开。"));
        return;
    }
    documents::TProjectFile* file = ProFile();
    app::TShareData* data = app::ShareData();
    if (!file || !data || IsReadOnly())
        return;
    documents::TAutoCalcGuard batch(file, false);
    batch.Pasteing().Hold(updating);
    const QString path = data->AskOpenFileName(QStringLiteral("yss"), QStringLiteral("计价工程文件(*.yss)|*.yss"),
                                               QFileInfo(GetFileName()).absolutePath());
    if (path.isEmpty())
        return;
    exchange::ShowImportProjectFile(file, path, ActiveSheetNode(), SelectedStructNode());
    // Reached only once a file was chosen; a cancelled dialog leaves above without marking the
    // document.
    SetModified(true);
}

void TProjectChildwin::actBudget_ImportFromPTProjectExecute() {
    if (exchange::IsImportProjectFileShowing()) {
        app::ShowWarning(QStringLiteral("工程导入窗口已打开。"));
        return;
    }
    documents::TProjectFile* file = ProFile();
    model::TStructNode* unit = SelectedStructNode();
    // A null unit also gives a null record, so the single test of record below covers both, and
    // unit can be used afterwards.
    const model::TJointClass* record = unit ? unit->GetJointClass() : nullptr;
    if (!file || !record || IsReadOnly())
        return;
    // No undo records and no grid events or painting while the platform's project is chosen and
    // the import window opens; all of it given back on every way out.
    documents::TAutoCalcGuard batch(file, false);
    batch.Hold(file->Undoing).Hold(updating);
    // Declared after the batch and therefore destroyed before it: painting comes back first, then
    // the held flags.
    const TPaintHold paint(lstBudgetNode);
    QString path;
    bool picked = false;
    // The lambda fills path and picked by reference. If the dialog call does not complete, picked
    // is still false and the method leaves as if cancelled.
    cloud::GuardCloudRequest([&] { picked = cloud::ShowCoopOpenFile(path, false, record->ProjectKey, QString()); });
    if (!picked || path.isEmpty())
        return;
    exchange::ShowImportProjectFile(file, path, ActiveSheetNode(), unit);
    SetModified(true);
}

// Tests the focus and the admin flag itself, so it does not rely on the action having been hidden
// or disabled.
void TProjectChildwin::actBudget_ExportJSONExecute() {
    model::TObjectNode* n = FocusedNode();
    app::TShareData* data = app::ShareData();
    if (!n || !data || !HasAdminAccount)
        return;
    const QString path = data->AskSaveOtherFileName(QStringLiteral("json"), QStringLiteral("JSON|*.json"), QString(),
                                                    QFileInfo(GetFileName()).absolutePath());
    if (path.isEmpty())
        return;
    // Written beside the target and renamed over it, so a failed write leaves the old file.
    QSaveFile out(path);
    // The three steps run in order and the first failure skips the rest: open, write the code page
    // 936 bytes with a closing line feed, then commit. Without a successful commit QSaveFile never
    // replaces the target.
    if (!out.open(QIODevice::WriteOnly) || out.write(text::toCp936(n->SavetoJSON()) + "\n") < 0 || !out.commit())
        app::ShowError(QStringLiteral("文件保存失败：") + path);
}

// Brings a page to the front after an import. A page that belongs to another unit than the
// selected one is ignored, as the tabs list only the selected unit's pages.
void TProjectChildwin::ImportShowPage(model::TSheetNode* APage) {
    model::TStructNode* unit = SelectedStructNode();
    model::TBudgetTabSetItem* entry = GetActiveSheetTabItem();
    // The tabs hold their pages: a replaced page's tab is built again.
    if (!APage || !unit || !entry || APage->ParentNode() != unit)
        return;
    FillSheetTabs(unit, entry);
    // Tabs are matched by the page address in their data, which is compared but not followed. The
    // refill above has to come first, or a new page would have no tab to match.
    for (int t = 0; t < tsSheetPage->count(); ++t)
        if (tsSheetPage->tabData(t).value<void*>() == static_cast<void*>(APage))
            tsSheetPage->setCurrentIndex(t);
    // Covers the case where switching the tab did not make the page active, for example when no
    // tab carries it.
    if (ActiveSheetNode() != APage)
        LoadSheetNodeToTreeList(APage);
}

// Needed because grid updates are held during an import, so the rows shown before it can be out of
// date. Without an active page it does nothing.
void TProjectChildwin::ImportReloadPage() {
    if (model::TSheetNode* page = ActiveSheetNode())
        LoadSheetNodeToTreeList(page);
}

}  // namespace qv::project_window
