// The program as app/main.cpp wires it: every hook that is still empty waits for a feature
// that is not built yet, and every hook whose feature has landed is filled.

#include "app/check/file_checker.h"
#include "app/windows/base_childwin.h"
#include "app/system/hooks.h"
#include "app/frame/adjust_actions.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/system/system_clipboard.h"
#include "app/wiring/program_wiring.h"
#include "cloud/projects/coop_new_file_dlg.h"
#include "model/core/model_document.h"
#include "scripting/script_host_hooks.h"

#include "app/frame/action_list.h"
#include "app/frame/main_menus.h"
#include "app/windows/share_data.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/project_window_harness.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qv::app::test {
namespace {

// Hooks still empty because their feature is not built yet, with the feature they wait for.
// Each issue that builds one of these fills its hooks and takes them off this list.
const std::map<std::string, std::string> kNotBuiltYet = {
};

// Hooks whose empty value is the built feature itself: the frame's own routine answers.
const std::map<std::string, std::string> kEmptyMeansBuiltIn = {
    {"MainDlgHooks.OpenDocumentFile", "the main window's open routine"},
    {"MainDlgHooks.OfferUnsavedBackups", "the main window's backup offer"},
    {"ChildDocumentFactory", "the document classes"},
};

// One hook at the moment AllHooks ran. Name is the key into the two lists above, so it has to be
// spelled exactly as it is there; Filled is a copied flag and does not follow later changes.
struct THookState {
    std::string Name;
    bool Filled;
};

// Every hook of the frame. A hook added to one of the structures must be added here: the
// size checks below fail until it is.
std::vector<THookState> AllHooks() {
    // Counts fields by size: a std::function takes the same space whatever its signature in the
    // common standard libraries, so a structure of 12 hooks is 12 times this size. The check works
    // as long as the structures hold nothing but std::function members. When one fails, add the
    // line below and raise the number together.
    constexpr size_t hook = sizeof(std::function<void()>);
    static_assert(sizeof(TProgramHooks) == 12 * hook, "list the new program hook below");
    static_assert(sizeof(TMainDlgHooks) == 16 * hook, "list the new main-window hook below");
    static_assert(sizeof(TOpenSaveHooks) == 13 * hook, "list the new open/save hook below");
    static_assert(sizeof(TChildwinHooks) == 3 * hook, "list the new document-window hook below");
    static_assert(sizeof(TAdjustmentHooks) == 3 * hook, "list the new adjustment hook below");
    std::vector<THookState> out;
    // std::function converts to bool explicitly, true when it has a target, which is why each call
    // below spells out bool(...).
    auto add = [&out](const char* name, bool filled) { out.push_back({name, filled}); };
    const TProgramHooks& p = ProgramHooks();
    add("ProgramHooks.CreatePluginList", bool(p.CreatePluginList));
    add("ProgramHooks.FreePluginList", bool(p.FreePluginList));
    add("ProgramHooks.CreateMainWindow", bool(p.CreateMainWindow));
    add("ProgramHooks.PrepareStartDocument", bool(p.PrepareStartDocument));
    add("ProgramHooks.CreateHelpWindow", bool(p.CreateHelpWindow));
    add("ProgramHooks.CreateShareData", bool(p.CreateShareData));
    add("ProgramHooks.CreateStartPage", bool(p.CreateStartPage));
    add("ProgramHooks.FinalizeStartPage", bool(p.FinalizeStartPage));
    add("ProgramHooks.LoadPlugins", bool(p.LoadPlugins));
    add("ProgramHooks.LoadLibraryIndex", bool(p.LoadLibraryIndex));
    add("ProgramHooks.SetJobTimerEnabled", bool(p.SetJobTimerEnabled));
    add("ProgramHooks.DestroyForms", bool(p.DestroyForms));
    // OpenDocumentFile and OfferUnsavedBackups may stay empty, since kEmptyMeansBuiltIn lists
    // them. The others in this table have to be filled by the time the main window has been made.
    const TMainDlgHooks& m = MainDlgHooks();
    add("MainDlgHooks.OpenDocumentFile", bool(m.OpenDocumentFile));
    add("MainDlgHooks.OfferUnsavedBackups", bool(m.OfferUnsavedBackups));
    add("MainDlgHooks.InstallActions", bool(m.InstallActions));
    add("MainDlgHooks.IsFileCheckOpen", bool(m.IsFileCheckOpen));
    add("MainDlgHooks.IsProjectImportShowing", bool(m.IsProjectImportShowing));
    add("MainDlgHooks.CreateRuleFileWin", bool(m.CreateRuleFileWin));
    add("MainDlgHooks.RefillStructList", bool(m.RefillStructList));
    add("MainDlgHooks.RunJobs", bool(m.RunJobs));
    add("MainDlgHooks.AutoLogin", bool(m.AutoLogin));
    add("MainDlgHooks.GetPlatformAddress", bool(m.GetPlatformAddress));
    add("MainDlgHooks.GetWorkGroups", bool(m.GetWorkGroups));
    add("MainDlgHooks.SelectWorkGroup", bool(m.SelectWorkGroup));
    add("MainDlgHooks.GetFeedbackMessageCount", bool(m.GetFeedbackMessageCount));
    add("MainDlgHooks.SetBillPriceUser", bool(m.SetBillPriceUser));
    add("MainDlgHooks.ShowLoginDialog", bool(m.ShowLoginDialog));
    add("MainDlgHooks.StartPriceAssistant", bool(m.StartPriceAssistant));
    const TOpenSaveHooks& o = OpenSaveHooks();
    add("OpenSaveHooks.AskOpenFileName", bool(o.AskOpenFileName));
    add("OpenSaveHooks.AskSaveFileName", bool(o.AskSaveFileName));
    add("OpenSaveHooks.ChooseNewDocument", bool(o.ChooseNewDocument));
    add("OpenSaveHooks.ShapeNewProjectStructure", bool(o.ShapeNewProjectStructure));
    add("OpenSaveHooks.ChooseSaveVersion", bool(o.ChooseSaveVersion));
    add("OpenSaveHooks.ChooseBackupFile", bool(o.ChooseBackupFile));
    add("OpenSaveHooks.EditFilePasswords", bool(o.EditFilePasswords));
    add("OpenSaveHooks.FileCheckWindowOpen", bool(o.FileCheckWindowOpen));
    add("OpenSaveHooks.ProjectImportShowing", bool(o.ProjectImportShowing));
    add("OpenSaveHooks.CloudUserSignedIn", bool(o.CloudUserSignedIn));
    add("OpenSaveHooks.AfterSaveCloudSync", bool(o.AfterSaveCloudSync));
    add("OpenSaveHooks.UploadToCloud", bool(o.UploadToCloud));
    add("OpenSaveHooks.RefreshStructureSelector", bool(o.RefreshStructureSelector));
    const TChildwinHooks& c = ChildwinHooks();
    add("ChildwinHooks.UpdateMainCaption", bool(c.UpdateMainCaption));
    add("ChildwinHooks.ShowNotice", bool(c.ShowNotice));
    add("ChildwinHooks.EditMacros", bool(c.EditMacros));
    // From here on come hooks outside the size checks above, apart from the adjustment table:
    // single fields, factories and plain function variables. A new one of these has to be listed
    // by hand.
    add("FileCheckHooks.BillLimits", bool(FileCheckHooks().BillLimits));
    add("CoopNewFileHooks.ChooseTemplate", bool(cloud::CoopNewFileHooks().ChooseTemplate));
    add("CoopNewFileHooks.EditStructure", bool(cloud::CoopNewFileHooks().EditStructure));
    add("ChildDocumentFactory", bool(ChildDocumentFactory()));
    add("ProjectWindowFactory", bool(ProjectWindowFactory()));
    add("LibraryWindowFactory", bool(LibraryWindowFactory()));
    // A std::function variable and not an accessor, so it is tested without being called. The
    // parentheses that the factories above need would run the hook here.
    add("hooks::MainWindow", bool(hooks::MainWindow));
    add("hooks::ActiveChildwin", bool(hooks::ActiveChildwin));
    const TAdjustmentHooks& adj = AdjustmentHooks();
    add("AdjustmentHooks.ShowDreamProjectDlg", bool(adj.ShowDreamProjectDlg));
    add("AdjustmentHooks.ShowBasicNodeRateProjectDlg", bool(adj.ShowBasicNodeRateProjectDlg));
    add("AdjustmentHooks.ShowBasicNodePriceProjectDlg", bool(adj.ShowBasicNodePriceProjectDlg));
    add("ScriptHostHooks.ShowReplaceDialog", bool(scripting::ScriptHostHooks().ShowReplaceDialog));
    add("ScriptHostHooks.RegisterForms", bool(scripting::ScriptHostHooks().RegisterForms));
    return out;
}

// ---- every action has a road ---------------------------------------------------------------

// What the windows under ARoot offer a user: the entries of their menus, menu bars, toolbars,
// tool buttons and the pop-ups of widgets that show their own actions.
QSet<QAction*> OfferedActions(QWidget* ARoot) {
    // Doubles as the result and as the record of what has been visited.
    QSet<QAction*> out;
    // A std::function because the lambda calls itself, which it can do only through a name that it
    // captures by reference.
    std::function<void(QAction*)> take = [&](QAction* a) {
        // Null comes from tool buttons that have no default action. The test for known actions
        // keeps a submenu from being walked again when it is reached both through its parent and
        // as a child widget, and it would end a cycle of menus.
        if (!a || out.contains(a))
            return;
        out.insert(a);
        // An entry that opens a submenu counts as offered, and so do the entries below it, at
        // whatever depth.
        if (a->menu())
            for (QAction* sub : a->menu()->actions())
                take(sub);
    };
    // findChildren searches the whole widget tree below ARoot, hidden widgets included, but not
    // ARoot itself. An entry counts as offered even while it is disabled or invisible: the
    // question is whether a road exists, not whether it is open now.
    for (QMenu* m : ARoot->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            take(a);
    for (QMenuBar* b : ARoot->findChildren<QMenuBar*>())
        for (QAction* a : b->actions())
            take(a);
    for (QToolBar* t : ARoot->findChildren<QToolBar*>())
        for (QAction* a : t->actions())
            take(a);
    for (QToolButton* b : ARoot->findChildren<QToolButton*>()) {
        take(b->defaultAction());
        // Going in through the menu's own action lets take() walk the entries as it does for a
        // submenu.
        if (b->menu())
            take(b->menu()->menuAction());
    }
    // A pop-up is a widget's actions: shown by Qt, or by the widget's own handler where it
    // says so (it refreshes the entries' states at the right-click).
    for (QWidget* w : ARoot->findChildren<QWidget*>())
        if (w->contextMenuPolicy() == Qt::ActionsContextMenu || w->property("qvActionsPopup").toBool())
            for (QAction* a : w->actions())
                take(a);
    return out;
}

// The actions of AList that no menu, toolbar, key or pop-up of ARoot offers, less AKnown.
QStringList UnreachedActions(const TActionList& AList, QWidget* ARoot, const std::map<std::string, std::string>& AKnown) {
    // Taken once, as the widgets stand at this moment. Menus made later are not in it, so a caller
    // has to bring up lazily made pages first.
    const QSet<QAction*> offered = OfferedActions(ARoot);
    // A menu may carry an entry of its own caption that runs the action ("<name>_item").
    QSet<QString> items;
    // The ending "_item" has 5 characters, so chopped(5) gives back the action's name: "actA_item"
    // counts as a road to "actA".
    for (QAction* a : offered)
        if (a->objectName().endsWith(QStringLiteral("_item")))
            items.insert(a->objectName().chopped(5));
    QStringList out;
    for (QAction* a : AList.Actions()) {
        // A shortcut is a road by itself, even if no widget shows the action.
        const bool key = !a->shortcut().isEmpty();
        // An action is reported when all four fail: it is not offered itself, has no "_item"
        // entry, has no key and is not among the known exceptions. The text is added to the name
        // so that a failure message can be matched with what the user sees.
        if (!offered.contains(a) && !items.contains(a->objectName()) && !key &&
            !AKnown.count(a->objectName().toStdString()))
            out << a->objectName() + QStringLiteral(" \"") + a->text() + QLatin1Char('"');
    }
    return out;
}

// Main-window actions that no menu, toolbar or key offers, each with why.
const std::map<std::string, std::string> kMainActionsWithoutAMenu = {
    {"act_Project_ShowParamMenu", "the 工程参数 submenu itself: its enabled state drives the submenu"},
    {"actnet_Checkgroup", "run by the program when the download addresses are needed, never chosen"},
    {"actWindow_RuleFile", "run by the window list's 政策法规 entry, there while the regulation index is"},
    {"actTool_CalcandChar", "run by message 1235 from the document windows' 特征字符与品牌产地"},
};

// Project-window actions that no menu, toolbar, key or pop-up offers, each with why.
const std::map<std::string, std::string> kProjectActionsWithoutAMenu = {
    {"actRep_Saveto", "run by the report list pop-up's entry 另存报表"},
    {"actRep_QuickReport", "run by the report toolbar's check box 快速显示报表"},
    {"actIndexTable_Calc", "run by the index table page's button"},
    {"actIndexTable_dcAmount", "run by the index table page's button"},
    {"actIndexTable_ExportExcel", "run by the index table page's button"},
    {"actIndexTable_IndexTotal", "run by the index table page's button"},
    {"actBudgetScript_XParam", "on the script panel, shown for a script ration only"},
    {"actBudgetScript_YParam", "on the script panel, shown for a script ration only"},
    {"actBudgetScript_ZParam", "on the script panel, shown for a script ration only"},
    {"actBudgetScript_SaveScript", "on the script panel, shown for a script ration only"},
    {"actBudget_ManpowerCopy", "run by the quantity-detail pop-up's entry 复制"},
    {"actBudget_ManpowerPaste", "run by the quantity-detail pop-up's entry 粘贴"},
    {"actOthre_FeeTrack", "run by a click on the status bar's lamp"},
};

// Gives each test empty hook tables and puts the saved ones back afterwards. The private members
// take their copies while the fixture is constructed, which is before SetUp empties the tables.
class ProgramWiringTest : public ::testing::Test {
protected:
    // Starting from empty tables means that a filled hook was filled by the wiring under test. One
    // left over from an earlier test would hide that InstallProgramHooks had forgotten it.
    void SetUp() override {
        ProgramHooks() = {};
        MainDlgHooks() = {};
        OpenSaveHooks() = {};
        ChildwinHooks() = {};
        FileCheckHooks() = {};
        cloud::CoopNewFileHooks() = {};
        hooks::MainWindow = nullptr;
        hooks::ActiveChildwin = nullptr;
        AdjustmentHooks() = {};
        scripting::ScriptHostHooks() = {};
    }
    // The tables belong to the process, and InstallProgramHooks has filled them with the real
    // program's routines. Tests that run later in the same process should find what was there
    // before.
    void TearDown() override {
        ProgramHooks() = FProgram;
        MainDlgHooks() = FMainDlg;
        OpenSaveHooks() = FOpenSave;
        ChildwinHooks() = FChildwin;
        cloud::CoopNewFileHooks() = FCoopNewFile;
        hooks::MainWindow = FMainWindow;
        hooks::ActiveChildwin = FActiveChildwin;
        AdjustmentHooks() = FAdjustment;
        // Not touched in SetUp, but InstallProgramHooks replaces the backend, so the earlier one
        // is put back through its setter.
        model::TModelDocument::SetDefaultClipboardBackend(FClipboard);
        scripting::ScriptHostHooks() = FScriptHost;
    }

private:
    // These have to be copies: a reference to the table would be emptied together with it in
    // SetUp, and TearDown would have nothing to restore.
    TProgramHooks FProgram = ProgramHooks();
    TMainDlgHooks FMainDlg = MainDlgHooks();
    TOpenSaveHooks FOpenSave = OpenSaveHooks();
    TChildwinHooks FChildwin = ChildwinHooks();
    TAdjustmentHooks FAdjustment = AdjustmentHooks();
    cloud::TCoopNewFileHooks FCoopNewFile = cloud::CoopNewFileHooks();
    std::function<QWidget*()> FMainWindow = hooks::MainWindow;
    std::function<QWidget*()> FActiveChildwin = hooks::ActiveChildwin;
    // Just the pointer is kept; the fixture does not own the backend and does not delete it.
    model::IClipboardBackend* FClipboard = model::TModelDocument::DefaultClipboardBackend();
    scripting::TScriptHostHooks FScriptHost = scripting::ScriptHostHooks();
};

TEST_F(ProgramWiringTest, EveryEmptyHookWaitsForAFeatureNotBuiltYet) {
    InstallProgramHooks();
    // The main window fills its own hooks as the program makes it.
    ASSERT_TRUE(ProgramHooks().CreateMainWindow);
    // An empty path stands for a start without a document. The test owns the window that the hook
    // returns.
    std::unique_ptr<QWidget> main(ProgramHooks().CreateMainWindow(QString()));
    ASSERT_TRUE(main);
    // Read while the window is alive, since making it fills part of the tables. The result holds
    // names and flags only, so the window can go before the checks begin.
    const std::vector<THookState> hooks = AllHooks();
    main.reset();

    // Collects the names that exist, for the check of the two lists at the end.
    std::map<std::string, bool> known;
    for (const THookState& h : hooks) {
        known[h.Name] = h.Filled;
        const bool waits = kNotBuiltYet.count(h.Name) > 0;
        const bool builtIn = kEmptyMeansBuiltIn.count(h.Name) > 0;
        // Two ways to fail. A filled hook must not be on the waiting list, and an empty one must
        // be on one of the lists. ChildDocumentFactory, for example, passes while empty because
        // its built-in routine is listed, whereas an empty ProgramHooks.LoadPlugins is on neither
        // list and fails. A filled hook on the built-in list is accepted.
        if (h.Filled)
            EXPECT_FALSE(waits) << h.Name << " is filled now: take it off the list of features not built yet";
        else
            EXPECT_TRUE(waits || builtIn) << h.Name << " is empty, but its feature has landed: fill it";
    }
    // The opposite direction: a hook that was renamed or removed must not leave its old name in a
    // list, where it would excuse nothing and go unnoticed.
    for (const auto& lists : {kNotBuiltYet, kEmptyMeansBuiltIn})
        for (const auto& [name, feature] : lists)
            EXPECT_TRUE(known.count(name)) << name << " (" << feature << ") names no hook";
}

TEST_F(ProgramWiringTest, TheSystemClipboardIsEveryDocumentsBackend) {
    // Cleared first, so that a backend left by an earlier test cannot stand in for the one
    // InstallProgramHooks has to set. If none is set, the dynamic_cast gets null and the check
    // fails as well.
    model::TModelDocument::SetDefaultClipboardBackend(nullptr);
    InstallProgramHooks();
    EXPECT_TRUE(dynamic_cast<TSystemClipboardBackend*>(model::TModelDocument::DefaultClipboardBackend()));
}

TEST_F(ProgramWiringTest, EveryActionOfTheMainWindowHasARoad) {
    InstallProgramHooks();
    std::unique_ptr<QWidget> main(ProgramHooks().CreateMainWindow(QString()));
    // The hook returns a plain QWidget, while the action list belongs to TMainDlg. frame only
    // borrows the window; main still owns it.
    auto* frame = dynamic_cast<TMainDlg*>(main.get());
    ASSERT_TRUE(frame);
    // The window is looked at as it was made, without being shown or given a document, so the
    // menus and toolbars must exist by then.
    const QStringList unreached = UnreachedActions(frame->ActionList(), frame, kMainActionsWithoutAMenu);
    EXPECT_TRUE(unreached.isEmpty()) << "no road to: " << unreached.join(u'\n').toStdString();
    // Each exception must still name a real action. Otherwise a rename would leave a dead entry
    // here, and the action would turn up above under its new name.
    for (const auto& [name, why] : kMainActionsWithoutAMenu)
        EXPECT_TRUE(frame->ActionList().Action(QString::fromStdString(name))) << name << " is no action";
}

// Puts the project-window harness on top of ChildwinTest and adds nothing but a suite name. It
// does not share the hook handling of ProgramWiringTest.
class ProjectWindowRoadsTest : public qv::test::TProjectWindowHarness<ChildwinTest> {};

TEST_F(ProjectWindowRoadsTest, EveryActionOfTheProjectWindowHasARoad) {
    // Opened through the file menu, so the window is set up in the way a user would get it.
    project_window::TProjectChildwin* w = openByFileMenu(saveSmallProject(QStringLiteral("道路.yss"), true));
    ASSERT_TRUE(w);
    // Pages and panels are made on their first show, with their pop-ups: every node of the
    // structure is chosen and every tab of the window shown, as a user finds them.
    w->CompleteWindowActions();
    w->BasicListPage();
    // Gathered before the first node is chosen: selecting one runs the window's own code, and the
    // walk over the tree should be finished by then.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(w->tvStructTree); *it; ++it)
        nodes << *it;
    for (QTreeWidgetItem* node : nodes) {
        w->tvStructTree->setCurrentItem(node);
        // Lets the work that the selection queued finish, so that the tab bars searched for next
        // belong to this node.
        w->ProcessQueued();
        // Two rounds, because showing a page can create further tab bars inside it. findChildren
        // returns the bars that exist when a round begins, so new ones get their turn in the
        // second.
        for (int round = 0; round < 2; ++round)
            for (QTabBar* bar : w->findChildren<QTabBar*>())
                for (int i = 0; i < bar->count(); ++i) {
                    // Setting the index that is already current changes nothing. With 3 tabs and
                    // the first one current, round one switches to 1 and 2, and round two comes
                    // back to 0, so the first tab is switched to as well. count() is read again at
                    // each step in case the number of tabs changes.
                    bar->setCurrentIndex(i);
                    // Gives the page its show and paint events before the next tab replaces it.
                    QCoreApplication::processEvents();
                }
        w->ProcessQueued();
    }
    // Asked only after the whole walk, when the pages and their pop-ups have been made; earlier,
    // their actions would be reported as having no road.
    const QStringList unreached = UnreachedActions(*w->actlst1, w, kProjectActionsWithoutAMenu);
    EXPECT_TRUE(unreached.isEmpty()) << "no road to: " << unreached.join(u'\n').toStdString();
    // As for the main window, an exception that names no action of this list is a leftover and
    // fails.
    for (const auto& [name, why] : kProjectActionsWithoutAMenu)
        EXPECT_TRUE(w->actlst1->Action(QString::fromStdString(name))) << name << " is no action";
}

}  // namespace
}  // namespace qv::app::test
