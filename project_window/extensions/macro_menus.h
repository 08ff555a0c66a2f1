#pragma once
// The extension menus (扩展功能) of the bill grid and the resource summary: each lists the
// extension functions of its macro list (the selected unit's, the project's) and an entry
// that opens the macro-list editor; choosing a function runs its script in the window's
// script host with the window's current objects.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace qv::app {
class TTreeListScriptGrid;
}
namespace qv::documents {
class TCostTable;
class TMacroList;
}
namespace qv::model {
class TStructNode;
}

namespace qv::project_window {
namespace cost_tables {
class TCostTablePage;
}
namespace index_tables {
class TIndexTablePage;
}

class TBasicListPage;
class TProjectChildwin;
class TWindowScripts;

// The tag an extension-function entry carries (k + 1 for entry k of its list); 0 for entries
// of the form itself.
int MacroEntryTag(const QAction* AEntry);
// Takes out of the root every direct entry with a positive tag (the ones a build added).
void RemoveMacroRootEntries(QWidget* ARoot);
// The entries of a list: "-" a separator in the submenu, a first-level entry into the root at
// its display position (appended when outside the root), the others into the submenu.
// ARun gets the entry's index in the list.
void AddMacroEntries(QWidget* ARoot, QMenu* ASubmenu, const documents::TMacroList& AList,
                     const std::function<void(int)>& ARun);

class TExtensionMenus : public QObject {
    Q_OBJECT
public:
    explicit TExtensionMenus(TProjectChildwin& AWindow);
    ~TExtensionMenus() override;

    // Rebuilt when a unit is opened and after its editor ran.
    void BuildBudgetMacroMenu(model::TStructNode* AUnit);
    // Rebuilt when the project is shown and after its editor ran.
    void BuildBasicListMacroMenu();
    // The click handlers: k is the entry's index in its list; nothing when it is outside.
    void RunBudgetMacro(int k);
    void RunBasicListMacro(int k);
    // A cost table's menu (the cost-table page's grid) or an index table's (AIndexTable): the
    // table's functions into ASubmenu and the grid's pop-up ARoot. Rebuilt when a table is
    // shown and after its editor ran.
    void BuildCostTableMacroMenu(documents::TCostTable* ATable, QMenu* ASubmenu, QWidget* ARoot, bool AIndexTable);
    // Runs function k of the table the current page shows.
    void RunCostTableMacro(int k);
    // The table the current page shows: the focused one of the cost-table page, elsewhere the
    // index-table page's active table (none on its first tab).
    documents::TCostTable* ShownCostTable() const;

    // A side page made after the menus (at open, or on its first show or ask): its grid gets the
    // extension menu. The index-table page also makes the cost-table page, whose toolbar and
    // edit action its menu uses, and builds its menu for the table it shows.
    void CostTablePageMade(cost_tables::TCostTablePage& APage);
    void IndexTablePageMade(index_tables::TIndexTablePage& APage);
    // The resource page made (at open, or on its first show or ask): its pop-up gets the
    // extension submenu and the scripts its grid; the menu is built when the project's was.
    void BasicListPageMade(TBasicListPage& APage);

    void actBudget_MarcoListExecute();
    void actBasicList_MacroListExecute();
    void actCostTable_MarcoListExecute();

    QMenu* tbxsbmntmBudgetMacroList = nullptr;
    QMenu* tbxsbmntmBasicListMacro = nullptr;
    QMenu* tbxsbmntmCostTableMacroList = nullptr;
    QMenu* tbxsbmntmIndexCostTableMacroList = nullptr;
    QAction* actBudget_MarcoList = nullptr;
    QAction* actBasicList_MacroList = nullptr;

private:
    documents::TMacroList* unitMacros(model::TStructNode* AUnit) const;
    documents::TMacroList* projectMacros() const;

    TProjectChildwin& W;
    std::unique_ptr<app::TTreeListScriptGrid> FBudgetGrid;
    std::unique_ptr<app::TTreeListScriptGrid> FBasicGrid;
    std::unique_ptr<TWindowScripts> FScripts;
    // The project's menu was built (the resource page's menu follows when the page comes).
    bool FBasicListMenuBuilt = false;
};

}  // namespace qv::project_window
