// The project window's own actions: the commands of the structure tree, the bill grid's rows
// and the sheet tabs with their captions, categories, keys and enable rules, and the two
// toolbars that show them.

#include "app/find/find_and_replace_dlg.h"
#include "app/frame/action_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/structure/struct_node.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/pages/library_box.h"
#include "project_window/pages/row_actions.h"
#include "project_window/plugins/plugin_window_runner.h"
#include "project_window/project_childwin.h"

#include "project_window/bills/bill_grid_tools.h"
#include "project_window/bills/column_switch.h"
#include "project_window/bills/row_tools.h"
#include "project_window/reports/report_panel.h"
#include "app/grid/row_kind.h"

#include <QAction>
#include <QTabBar>
#include <QToolBar>

namespace qv::project_window {

using model::TObjectNode;
using model::TStructNode;

// Builds the window's commands from one table and then places some of them on the toolbars. Each
// table row becomes an action with a handler to run it and a rule that decides whether it is
// enabled; the toolbars fetch the finished actions by name, so the table has to be registered
// first. The toolbars, ReportPanel and FLibraryBox are used without a null test and must exist
// before this runs, while FBillTools and the document may still be missing because the rules test
// for them later.
void TProjectChildwin::buildActions() {
    actlst1 = new app::TActionList(this);
    actlst1->setObjectName(QStringLiteral("actlst1"));
    // The table holds pointers to these three strings. They are read while the loop below runs, so
    // it is enough that they live until this method returns.
    const QString structure = QStringLiteral("1、项目结构");
    const QString rows = QStringLiteral("3、工程量项目");
    const QString sheets = QStringLiteral("--工程量项目页面");
    // The name is the key for every later lookup and is read as Latin-1, while the caption holds
    // Chinese text and is read as UTF-8. An empty key means no shortcut.
    struct TEntry {
        const char* name;
        const char* caption;
        const QString* category;
        QKeySequence key;
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    // These small tests are copied into the rules that use them, so they remain usable after this
    // method ends. They run at each update and not now, and so follow the current selection and
    // read-only state.
    auto editable = [this] { return !IsReadOnly(); };
    auto node = [this] { return SelectedStructNode() != nullptr; };
    // Without a document this answers true; the common update handler below tests the document
    // before any rule is asked.
    auto notCloud = [this] { return !(Document() && Document()->Version().IsCloudProject); };
    // A rule states just what its command needs beyond an open document. Commands that change the
    // project include editable(), while saving a node, searching, copying rows and exporting leave
    // it out and so stay available when read-only. A rule returning true, as for copying, still
    // gives a disabled action when no document is open.
    const std::vector<TEntry> entries = {
        {"actStructTree_Rename", "重命名", &structure, {}, [this] { actStructTree_RenameExecute(); },
         [=] { return node() && editable(); }},
        {"actStructTree_CopyPaste", "复制并粘贴", &structure, {}, [this] { actStructTree_CopyPasteExecute(); },
         [=, this] {
             // Duplicating is offered for nodes of kind saUnit or saPro, so the root of the
             // project cannot be copied. Cloud projects refuse it as well.
             TStructNode* n = SelectedStructNode();
             return n && (n->Attrib == model::saUnit || n->Attrib == model::saPro) && editable() && notCloud();
         }},
        {"actStructTree_Save", "保存...", &structure, {}, [this] { actStructTree_SaveExecute(); }, node},
        {"actStructTree_Open", "打开...", &structure, {}, [this] { actStructTree_OpenExecute(); },
         [=] { return node() && editable() && notCloud(); }},
        {"actStructTree_ShowTemplateNode", "显示专业模板", &structure, {},
         [this] { actStructTree_ShowTemplateNodeExecute(); }, [this] { return HasAdminAccount; }},
        {"actStructTree_Manage", "项目结构设置", &structure, {}, [this] { actStructTree_ManageExecute(); },
         [] { return ProjectDialogs().Available(TProjectDialog::StructureSettings); }},
        {"actBudget_AddNode", "添加行", &rows, {}, [this] { actBudget_AddNodeExecute(); },
         [=, this] { return editable() && ActiveSheetNode(); }},
        {"actBudget_AddPart", "添加分部行", &rows, {}, [this] { actBudget_AddPartExecute(); },
         [=, this] { return editable() && FRowActions->DivisionAllowed(false); }},
        {"actBudget_InsertPart", "插入分部", &rows, {}, [this] { actBudget_InsertPartExecute(); },
         [=, this] { return editable() && FRowActions->DivisionAllowed(true); }},
        {"actBudget_InsNode", "插入行", &rows, QKeySequence(Qt::Key_Insert), [this] { actBudget_InsNodeExecute(); },
         [=, this] { return editable() && FocusedNode(); }},
        {"actBudget_AddSubNode", "插入子行", &rows, {}, [this] { actBudget_AddSubNodeExecute(); },
         [=, this] {
             // A row can take a child when its kind is saPart or saBill; on other kinds the
             // command is disabled.
             const int k = app::RowKind(FocusedNode());
             return editable() && (k == model::saPart || k == model::saBill);
         }},
        {"actBudget_DelNode", "删除行", &rows, QKeySequence(Qt::CTRL | Qt::Key_Delete),
         [this] { actBudget_DelNodeExecute(); },
         [=, this] {
             // The decision itself lies in CanDeleteRow. This rule gathers the locks of the file
             // and of the selected structure node, and passes them on as plain facts.
             documents::TProjectFile* f = ProFile();
             TObjectNode* n = FocusedNode();
             // This must come before the facts are filled, since the file's options and rule are
             // read through f.
             if (!f || !n)
                 return false;
             TDeleteFacts facts;
             facts.ReadOnly = !editable();
             facts.LockBill = f->FileCalcOption->LockBill;
             facts.LockTender = f->FileRule->LockTenderProject;
             TStructNode* unit = SelectedStructNode();
             // No selected structure node counts as not locked.
             facts.UnitTenderLocked = unit && unit->IsTender;
             // The division is searched for a bill just when the bill is locked. With an unlocked
             // bill the fact stays false even if the division holds one, so false does not prove
             // that the division is empty.
             facts.DivisionHoldsBill = facts.LockBill && FBillTools && FBillTools->FocusedDivisionHasBill();
             return CanDeleteRow(n, facts);
         }},
        {"actBudget_Undo", "撤消", &rows, QKeySequence::Undo, [this] { actBudget_UndoExecute(); },
         [this] { return ActiveSheetNode() && ActiveSheetNode()->CanUndo() && !IsReadOnly(); }},
        {"actBudget_Redo", "重做", &rows, QKeySequence::Redo, [this] { actBudget_RedoExecute(); },
         [this] { return ActiveSheetNode() && ActiveSheetNode()->CanRedo() && !IsReadOnly(); }},
        {"actBudget_Copy", "行复制", &rows, QKeySequence::Copy, [this] { actBudget_CopyExecute(); },
         [] { return true; }},
        {"actBudget_Paste", "行粘贴", &rows, QKeySequence::Paste, [this] { actBudget_PasteExecute(); },
         [=, this] {
             // The clipboard belongs to the project file, so the file is tested before its
             // clipboard is asked for a usable format.
             return editable() && ActiveSheetNode() && ProFile() && ProFile()->Clipboard()->HasFormat();
         }},
        {"actSheet_Add", "增加页面", &sheets, {}, [this] { actSheet_AddExecute(); },
         [=] { return editable() && node(); }},
        {"actSheet_Reman", "重命名...", &sheets, {}, [this] { actSheet_RemanExecute(); },
         [=, this] { return editable() && node() && ActiveSheetNode(); }},
        {"actSheet_Ins", "插入页面", &sheets, {}, [this] { actSheet_InsExecute(); },
         [=, this] { return editable() && node() && ActiveSheetNode(); }},
        {"actSheet_MoveLeft", "向左移", &sheets, {}, [this] { actSheet_MoveExecute(-1); },
         [=, this] { return editable() && node() && ActiveSheetNode() && tsSheetPage->currentIndex() > 0; }},
        {"actSheet_MoveRight", "向右移", &sheets, {}, [this] { actSheet_MoveExecute(1); },
         [=, this] {
             // With three tabs the last index is 2: tab 1 can still move right, tab 2 cannot.
             return editable() && node() && ActiveSheetNode() &&
                    tsSheetPage->currentIndex() < tsSheetPage->count() - 1;
         }},
        // The find window searches the lines of the page shown in the grid.
        {"actBudget_FindandReplace", "查找替换", &rows, QKeySequence(Qt::CTRL | Qt::Key_F),
         [this] { app::ShowFindAndReplaceDlg(ActiveSheetNode(), {}, this); }, [=, this] { return node() && ActiveSheetNode(); }},
        {"actBudget_ExporttoExcel", "导出Excel", &rows, {}, [this] { actBudget_ExporttoExcelExecute(); },
         [] { return true; }},
        {"actBudget_FastPrice", "清单快速组价", &rows, {}, [this] { actBudget_FastPriceExecute(); },
         [=, this] { return editable() && FocusedNode(); }},
        {"actBudget_Column", "列开关...", &rows, {}, [this] { actBudget_ColumnExecute(*this); },
         [=] { return node() && ProjectDialogs().Available(TProjectDialog::ColumnSwitch); }},
        {"actSheet_Del", "删除页面", &sheets, {}, [this] { actSheet_DelExecute(); },
         [=, this] { return editable() && node() && ActiveSheetNode() && tsSheetPage->count() >= 2; }},
        // The editing tools of the bill grid.
        {"actBudget_BlockExchange", "块系数调整", &rows, {}, [this] { actBudget_BlockExchangeExecute(); },
         [=, this] { return editable() && FocusedNode(); }},
        // Saving into the user's own libraries stays open while read-only.
        {"actBudget_SaveDeNode", "另存到企业定额", &rows, {}, [this] { actBudget_SaveDeNodeExecute(); },
         [this] { return FocusedNode() != nullptr; }},
        {"actBudget_EditZcsbPrice", "修改主材价格", &rows, {}, [this] { actBudget_EditZcsbPriceExecute(); },
         [=, this] { return editable() && SelectedStructNode() && ActiveSheetNode(); }},
    };
    // The report panel receives the list before the table is registered, so anything it adds
    // stands ahead of the table's commands.
    ReportPanel->RegisterActions(actlst1);
    for (const TEntry& e : entries) {
        QAction* a = actlst1->Add(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), *e.category, e.key);
        // The shortcut works while the focus is in this window or one of its children, so with
        // several project windows open Ctrl+C reaches the focused one. This depends on addAction
        // below, which ties the action to this window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        // The function is copied into the handler because the table is destroyed when this method
        // returns.
        actlst1->SetExecute(a->objectName(), [run = e.run](QAction*) { run(); });
        // The thread test comes first, so no rule reads the document during a calculation and the
        // action keeps its last state. The document is tested next, which lets the rules assume
        // that one is open.
        actlst1->SetUpdate(a->objectName(), [this, enabled = e.enabled](QAction* act) {
            // While the calculation thread owns the document its actions are left alone.
            if (!FCalcThread)
                act->setEnabled(Document() && enabled());
        });
    }
    // This command is hidden from accounts without the admin flag instead of being greyed, so it
    // is given its own update rule after the loop. That rule reads a flag of the window and not
    // the document, and therefore needs no test for the calculation thread.
    if (QAction* a = actlst1->Action(QStringLiteral("actStructTree_ShowTemplateNode"))) {
        a->setCheckable(true);
        actlst1->SetUpdate(a->objectName(), [this](QAction* act) { act->setVisible(HasAdminAccount); });
    }
    // The names must match those in the table exactly. The toolbar shows the same action object
    // that carries the shortcut, so caption and enabled state need no separate upkeep.
    for (const char* name : {"actStructTree_Rename", "actStructTree_CopyPaste", "actStructTree_Save",
                             "actStructTree_Open"})
        tbStruct->addAction(actlst1->Action(QString::fromLatin1(name)));
    tbStruct->addAction(actlst1->Action(QStringLiteral("actStructTree_Manage")));
    // The order of the names is the order of the buttons. Commands left out here, such as
    // inserting a division or a child row, are still registered in the list.
    for (const char* name : {"actBudget_AddNode", "actBudget_AddPart", "actBudget_InsNode",
                             "actBudget_DelNode", "actBudget_Undo", "actBudget_Redo", "actBudget_Copy",
                             "actBudget_Paste", "actSheet_Add", "actBudget_FastPrice"})
        tbBudget->addAction(actlst1->Action(QString::fromLatin1(name)));
    tbBudget->addSeparator();
    for (const char* name : {"actBudget_BlockExchange", "actBudget_EditZcsbPrice", "actBudget_SaveDeNode"})
        tbBudget->addAction(actlst1->Action(QString::fromLatin1(name)));
    // The hint says more than the caption: it adds that the prices are changed in bulk.
    actlst1->SetHint(actlst1->Action(QStringLiteral("actBudget_EditZcsbPrice")), QStringLiteral("批量修改主材价格"));
    tbBudget->addSeparator();
    FLibraryBox->Build();
    // Plug-ins that name one of these commands run in its place.
    InstallPluginWindowRunner(*this);
    // Automatic updating starts last, when each command of the table has its handlers and the
    // toolbars are filled.
    actlst1->SetAutoUpdate(true);
}

}  // namespace qv::project_window
