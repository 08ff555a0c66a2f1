/*
 * Fills the window's menus with the script macros stored in the document and runs the one picked.
 * The budget grid, the material summary, the cost table and the index table each have a submenu,
 * which a Build method empties and fills again from the current macro list. An entry carries only
 * its index, and the Run methods look that up afresh in the list that applies at the time of the
 * click. Pages can be made later than the window, so their menus are attached by the PageMade
 * methods, and the other methods have to allow for pages that do not exist yet.
 */
#include "project_window/extensions/macro_menus.h"

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/grid/tree_list_script_grid.h"
#include "app/grid/tree_widget_script_grid.h"
#include "app/macros/edit_macor_list.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/files/project_file.h"
#include "documents/records/macro_list.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_list.h"
#include "project_window/plugins/plugin_page_steps.h"
#include "model/structure/budget_tab_set.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/extensions/window_scripts.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "scripting/script_host.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace qv::project_window {

namespace {
// Marks an action as a macro entry. An action without the property reads as 0, which is why tags
// start at 1 and why the removal below leaves all other actions alone.
const char* const kTagProperty = "qvMacroTag";

// The parent owns the action and is also the context of the connection, so the callback cannot run
// after the parent is gone.
QAction* entry(QObject* parent, const QString& caption, int tag, const std::function<void()>& click) {
    auto* a = new QAction(caption, parent);
    a->setProperty(kTagProperty, tag);
    QObject::connect(a, &QAction::triggered, parent, click);
    return a;
}
}  // namespace

int MacroEntryTag(const QAction* AEntry) { return AEntry ? AEntry->property(kTagProperty).toInt() : 0; }

// Needed besides clearing the submenu: entries placed directly in the root menu are owned by the
// submenu but not listed in it, so clear() does not reach them. The loop runs over the list
// returned by actions(), so removing entries on the way does not disturb it.
void RemoveMacroRootEntries(QWidget* ARoot) {
    for (QAction* a : ARoot->actions())
        if (MacroEntryTag(a) > 0) {
            ARoot->removeAction(a);
            // Deletion waits for the event loop, so an action whose signal is still being handled
            // is not destroyed under it.
            a->deleteLater();
        }
}

void AddMacroEntries(QWidget* ARoot, QMenu* ASubmenu, const documents::TMacroList& AList,
                     const std::function<void(int)>& ARun) {
    for (int k = 0; k < AList.ItemCount(); ++k) {
        const documents::TMacroItem* item = AList.Items(k);
        if (item->Caption == QLatin1String("-")) {
            ASubmenu->addSeparator();
            continue;
        }
        // Separators use up an index too, so k stays the position in the macro list: with the
        // items A, "-", B, the entry for B has tag 3 and calls ARun(2). ARun is captured by copy
        // because the click comes long after this call has returned.
        QAction* a = entry(ASubmenu, item->Caption, k + 1, [ARun, k] { ARun(k); });
        if (!item->ShowInMainMenu) {
            ASubmenu->addAction(a);
            continue;
        }
        // Read again for each entry, since earlier insertions have moved the positions; MenuPos
        // therefore counts macros already placed.
        const QList<QAction*> root = ARoot->actions();
        // With five actions, positions 0 to 4 insert before the action found there; a negative
        // position, 5 or more puts the entry at the end.
        if (item->MenuPos >= 0 && item->MenuPos < root.size())
            ARoot->insertAction(root[item->MenuPos], a);
        else
            ARoot->addAction(a);
    }
}

// The window is the QObject parent, so it deletes this object with itself. The commands are
// registered before the menus are built, because the Build methods add these same actions to them.
TExtensionMenus::TExtensionMenus(TProjectChildwin& AWindow) : QObject(&AWindow), W(AWindow) {
    app::TActionList& list = *W.actlst1;
    actBudget_MarcoList = list.Add(QStringLiteral("actBudget_MarcoList"), QStringLiteral("新增\\删除扩展功能"),
                                   QStringLiteral("3、工程量项目"));
    actBasicList_MacroList = list.Add(QStringLiteral("actBasicList_MacroList"), QStringLiteral("新增\\删除扩展功能"),
                                      QStringLiteral("5、工料机汇总"));
    list.SetExecute(QStringLiteral("actBudget_MarcoList"), [this](QAction*) { actBudget_MarcoListExecute(); });
    list.SetExecute(QStringLiteral("actBasicList_MacroList"), [this](QAction*) { actBasicList_MacroListExecute(); });
    list.SetUpdate(QStringLiteral("actBudget_MarcoList"),
                   [this](QAction* a) { a->setEnabled(!W.IsReadOnly() && W.SelectedStructNode()); });
    list.SetUpdate(QStringLiteral("actBasicList_MacroList"), [this](QAction* a) { a->setEnabled(!W.IsReadOnly()); });

    tbxsbmntmBudgetMacroList = new QMenu(QStringLiteral("扩展功能"), W.lstBudgetNode);
    tbxsbmntmBudgetMacroList->setObjectName(QStringLiteral("tbxsbmntmBudgetMacroList"));
    W.lstBudgetNode->addAction(tbxsbmntmBudgetMacroList->menuAction());
    // Under the default policy Qt leaves the menu to the widget's own event handler and does not
    // show the added actions. A policy that has been set to something else is kept.
    if (W.lstBudgetNode->contextMenuPolicy() == Qt::DefaultContextMenu)
        W.lstBudgetNode->setContextMenuPolicy(Qt::ActionsContextMenu);
    if (TBasicListPage* page = W.MadeBasicListPage())
        BasicListPageMade(*page);
    FBudgetGrid = std::make_unique<app::TTreeListScriptGrid>(*W.lstBudgetNode);
    // Comes after the grid adapter, to which it is given a reference.
    FScripts = std::make_unique<TWindowScripts>(W, *FBudgetGrid);
    // A plug-in whose enable rule is a command of a page made on its first show binds to it
    // below, as at open: those pages come now.
    if (PluginRulesMissFrom(W))
        W.CompleteWindowActions();
    if (cost_tables::TCostTablePage* page = W.MadeCostTablePage())
        CostTablePageMade(*page);
    if (index_tables::TIndexTablePage* page = W.MadeIndexTablePage())
        IndexTablePageMade(*page);
    else
        // What the index table's menu, built at open for no table, does beyond its page: the
        // plug-ins' actions of other tables' codes hidden, the others bound to the window.
        AddCostTablePlugins(W, nullptr, nullptr, QString(), true);
}

void TExtensionMenus::CostTablePageMade(cost_tables::TCostTablePage& APage) {
    cost_tables::TCostTablePage* page = &APage;
    tbxsbmntmCostTableMacroList = new QMenu(QStringLiteral("扩展功能"), page->lstCostTable);
    tbxsbmntmCostTableMacroList->setObjectName(QStringLiteral("tbxsbmntmCostTableMacroList"));
    page->lstCostTable->addAction(tbxsbmntmCostTableMacroList->menuAction());
    // The edit command is looked up by name and may be missing, in which case the submenu stays
    // empty until it is built for a table.
    if (QAction* edit = W.actlst1->Action(QStringLiteral("actCostTable_MarcoList")))
        tbxsbmntmCostTableMacroList->addAction(edit);
    // The buttons the index table's menu put on the shared toolbar at open, while no page of
    // it was made.
    if (!W.MadeIndexTablePage())
        AddCostTablePluginButtons(page->tbxtlbrCostTable, true);
}

void TExtensionMenus::BasicListPageMade(TBasicListPage& APage) {
    tbxsbmntmBasicListMacro = new QMenu(QStringLiteral("扩展功能"), APage.tbxpmnBasicList);
    tbxsbmntmBasicListMacro->setObjectName(QStringLiteral("tbxsbmntmBasicListMacro"));
    APage.tbxpmnBasicList->addMenu(tbxsbmntmBasicListMacro);
    FBasicGrid = std::make_unique<app::TTreeListScriptGrid>(*APage.lstBasicList);
    // The menu may have been asked for before the page existed. The flag remembers that request,
    // and it is carried out now.
    if (FBasicListMenuBuilt)
        BuildBasicListMacroMenu();
}

void TExtensionMenus::IndexTablePageMade(index_tables::TIndexTablePage& APage) {
    index_tables::TIndexTablePage* page = &APage;
    // The result is not used; the call comes first because building the index table's menu needs
    // the toolbar of the cost-table page.
    W.pgCostTable();
    tbxsbmntmIndexCostTableMacroList = new QMenu(QStringLiteral("扩展功能..."), page->lstIndexTableCostTable);
    tbxsbmntmIndexCostTableMacroList->setObjectName(QStringLiteral("tbxsbmntmIndexCostTableMacroList"));
    page->lstIndexTableCostTable->addAction(tbxsbmntmIndexCostTableMacroList->menuAction());
    page->OnCostTableShown = [this, page](documents::TCostTable* ATable) {
        BuildCostTableMacroMenu(ATable, tbxsbmntmIndexCostTableMacroList, page->lstIndexTableCostTable, true);
    };
    // Called once by hand, since the page may already show a table for which the handler just set
    // has not run.
    page->OnCostTableShown(page->CurrentCostTable());
}

// Defined here, where the types held by the smart pointers are complete, as their deletion
// requires.
TExtensionMenus::~TExtensionMenus() = default;

documents::TMacroList* TExtensionMenus::unitMacros(model::TStructNode* AUnit) const {
    // Gives null for a null unit and for a list of another type alike; callers treat both as
    // having no macros.
    return AUnit ? dynamic_cast<documents::TMacroList*>(AUnit->MacroList.get()) : nullptr;
}

documents::TMacroList* TExtensionMenus::projectMacros() const {
    documents::TProjectFile* f = W.ProFile();
    return f ? f->SummaryMacros.get() : nullptr;
}

void TExtensionMenus::BuildBudgetMacroMenu(model::TStructNode* AUnit) {
    documents::TMacroList* list = unitMacros(AUnit);
    tbxsbmntmBudgetMacroList->clear();
    tbxsbmntmBudgetMacroList->setTitle(list ? list->MenuCaption : documents::TMacroList::DefaultMenuCaption());
    if (!list || list->ItemCount() == 0) {
        tbxsbmntmBudgetMacroList->addAction(actBudget_MarcoList);
        return;
    }
    RemoveMacroRootEntries(W.lstBudgetNode);
    // Comes before the macros, so that actions added here are already counted when a macro's
    // MenuPos is applied.
    AddBudgetPagePlugins(W, W.lstBudgetNode, W.tbBudget, AUnit && AUnit->GetSheetCount() > 0);
    AddMacroEntries(W.lstBudgetNode, tbxsbmntmBudgetMacroList, *list, [this](int k) { RunBudgetMacro(k); });
    tbxsbmntmBudgetMacroList->addSeparator();
    tbxsbmntmBudgetMacroList->addAction(actBudget_MarcoList);
}

void TExtensionMenus::BuildBasicListMacroMenu() {
    // Set before the test for the submenu, so that a call made too early is not lost but made up
    // for in BasicListPageMade.
    FBasicListMenuBuilt = true;
    if (!tbxsbmntmBasicListMacro)
        return;
    documents::TMacroList* list = projectMacros();
    tbxsbmntmBasicListMacro->clear();
    tbxsbmntmBasicListMacro->setTitle(list ? list->MenuCaption : documents::TMacroList::DefaultMenuCaption());
    // Needs no null test: the submenu is created only in BasicListPageMade, so getting this far
    // means that the page exists.
    TBasicListPage* page = W.MadeBasicListPage();
    QMenu* root = page->tbxpmnBasicList;
    RemoveMacroRootEntries(root);
    AddBasicListPlugins(W, root, page->tbBasicList);
    if (list)
        AddMacroEntries(root, tbxsbmntmBasicListMacro, *list, [this](int k) { RunBasicListMacro(k); });
    tbxsbmntmBasicListMacro->addSeparator();
    tbxsbmntmBasicListMacro->addAction(actBasicList_MacroList);
}

void TExtensionMenus::BuildCostTableMacroMenu(documents::TCostTable* ATable, QMenu* ASubmenu, QWidget* ARoot,
                                              bool AIndexTable) {
    if (!ASubmenu || !ARoot)
        return;
    documents::TMacroList* list = ATable ? ATable->MacroList.get() : nullptr;
    QAction* edit = W.actlst1->Action(QStringLiteral("actCostTable_MarcoList"));
    ASubmenu->clear();
    ASubmenu->setTitle(list ? list->MenuCaption : documents::TMacroList::DefaultMenuCaption());
    RemoveMacroRootEntries(ARoot);
    // Both grids share the cost-table toolbar; the plug-ins' buttons follow the table's code.
    AddCostTablePlugins(W, ARoot, W.pgCostTable()->tbxtlbrCostTable, ATable ? ATable->Code() : QString(), AIndexTable);
    // Stands after the removal and the plug-in update, so that a table without macros still loses
    // the entries of the table shown before it.
    if (!list || list->ItemCount() == 0) {
        if (edit)
            ASubmenu->addAction(edit);
        return;
    }
    AddMacroEntries(ARoot, ASubmenu, *list, [this](int k) { RunCostTableMacro(k); });
    ASubmenu->addSeparator();
    if (edit)
        ASubmenu->addAction(edit);
}

// Finds the table that a macro or the edit command applies to. Without a selected structure node
// there is none, whatever page is open; kind 16 is answered by the cost-table page and every other
// kind by the index-table page.
documents::TCostTable* TExtensionMenus::ShownCostTable() const {
    model::TBudgetTabSetItem* entry = W.SelectedStructNode() ? W.CurrentPageEntry() : nullptr;
    if (!entry)
        return nullptr;
    // A page not made yet was never filled: it shows no table.
    if (entry->Kind == 16)
        return W.MadeCostTablePage() ? W.MadeCostTablePage()->FocusedTable() : nullptr;
    return W.MadeIndexTablePage() ? W.MadeIndexTablePage()->CurrentCostTable() : nullptr;
}

void TExtensionMenus::RunCostTableMacro(int k) {
    documents::TCostTable* table = ShownCostTable();
    documents::TMacroList* list = table ? table->MacroList.get() : nullptr;
    documents::TMacroItem* item = list ? list->Items(k) : nullptr;
    if (!item)
        return;
    // Set before the run, so that the script finds the table it was started for.
    W.ScriptHost().Context.CurrentCostTable = table;
    W.RunMacroScript(item, FScripts->CostTableGrid());
    // The page is asked for again, because the script may have changed what is shown. The index
    // table is reloaded only if it still shows the table the macro ran on.
    if (W.CurrentPageEntry() && W.CurrentPageEntry()->Kind == 16)
        W.pgCostTable()->RefreshRows();
    else if (W.MadeIndexTablePage() && W.MadeIndexTablePage()->CurrentCostTable() == table)
        W.MadeIndexTablePage()->LoadCostTableToTreeList(table);
}

void TExtensionMenus::actCostTable_MarcoListExecute() {
    documents::TCostTable* table = ShownCostTable();
    if (!table || !table->MacroList)
        return;
    // The dialog gets the table's own list by reference, so the menu built afterwards reads the
    // same object.
    app::ShowEditMacorList(*table->MacroList);
    if (W.CurrentPageEntry() && W.CurrentPageEntry()->Kind == 16)
        BuildCostTableMacroMenu(table, tbxsbmntmCostTableMacroList, W.pgCostTable()->lstCostTable, false);
    else if (index_tables::TIndexTablePage* index = W.MadeIndexTablePage())
        BuildCostTableMacroMenu(table, tbxsbmntmIndexCostTableMacroList, index->lstIndexTableCostTable, true);
    W.SetModified(true);
}

void TExtensionMenus::RunBudgetMacro(int k) {
    model::TStructNode* unit = W.SelectedStructNode();
    documents::TMacroList* list = unitMacros(unit);
    documents::TMacroItem* item = list ? list->Items(k) : nullptr;
    if (!item)
        return;
    W.ScriptHost().Context.CurrentObjectNode = W.FocusedNode();
    // Bound anew before each run, so that the grid adapter works from the root of the present
    // project and not from that of an earlier run.
    if (documents::TProjectFile* f = W.ProFile())
        app::BindDocumentNodes(*FBudgetGrid, f->StructRoot());
    W.RunMacroScript(item, FBudgetGrid.get());
}

void TExtensionMenus::RunBasicListMacro(int k) {
    documents::TMacroList* list = projectMacros();
    documents::TMacroItem* item = list ? list->Items(k) : nullptr;
    if (!item)
        return;
    W.RunMacroScript(item, FBasicGrid.get());
    // The script may have changed the figures, so the summary is filled again; with no unit
    // selected there is nothing to fill it from.
    if (model::TStructNode* unit = W.SelectedStructNode())
        W.FillBasicList(unit);
}

void TExtensionMenus::actBudget_MarcoListExecute() {
    model::TStructNode* unit = W.SelectedStructNode();
    documents::TMacroList* list = unitMacros(unit);
    if (!list)
        return;
    app::ShowEditMacorList(*list);
    BuildBudgetMacroMenu(unit);
    W.SetModified(true);
}

void TExtensionMenus::actBasicList_MacroListExecute() {
    // This list belongs to the project and not to a unit, which is why the command's update rule,
    // unlike the budget one, asks for no selected structure node.
    documents::TMacroList* list = projectMacros();
    if (!list)
        return;
    app::ShowEditMacorList(*list);
    BuildBasicListMacroMenu();
    W.SetModified(true);
}

}  // namespace qv::project_window
