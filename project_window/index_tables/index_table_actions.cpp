/*
 * Connects the main window's index-table commands to whichever project window is active when a
 * command runs. The handlers look that window up again each time, so switching windows needs no
 * rebinding. Without an active project window the execute handlers do nothing and the update
 * handlers disable their command. The handlers keep a reference to the main window, which
 * therefore has to outlive them.
 */
#include "project_window/index_tables/index_table_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/hooks.h"
#include "model/structure/struct_node.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/project_childwin.h"

#include <QAction>

namespace qv::project_window::index_tables {

void InstallIndexTableActions(app::TMainDlg& main) {
    // The cast gives null both when no document is active and when the active one is not a project
    // window.
    auto pageOf = [&main]() -> TIndexTablePage* {
        auto* w = qobject_cast<TProjectChildwin*>(main.ActiveDocWidget());
        return w ? w->pgIndexTable() : nullptr;
    };
    // Wraps a page operation without parameters as an action handler. The returned lambda outlives
    // this call, so it holds copies of pageOf and the member pointer.
    auto onPage = [pageOf](void (TIndexTablePage::*AOperation)()) {
        return [pageOf, AOperation](QAction*) {
            if (TIndexTablePage* page = pageOf())
                (page->*AOperation)();
        };
    };
    app::TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("actfile_CreateIndxTable"), onPage(&TIndexTablePage::CreateIndexTableFromTemplate));
    a.SetExecute(QStringLiteral("actfile_CreateIndexByFileName"), onPage(&TIndexTablePage::CreateIndexTableFromFile));
    a.SetExecute(QStringLiteral("actfile_IndexTableSaveto"), onPage(&TIndexTablePage::SaveIndexTableToFile));
    // Creating changes the project, so a read-only window refuses it; saving only needs a
    // selected node that has a table.
    auto creating = [&main](QAction* act) {
        auto* w = qobject_cast<TProjectChildwin*>(main.ActiveDocWidget());
        act->setEnabled(w && !w->IsReadOnly());
    };
    a.SetUpdate(QStringLiteral("actfile_CreateIndxTable"), creating);
    a.SetUpdate(QStringLiteral("actfile_CreateIndexByFileName"), creating);
    a.SetUpdate(QStringLiteral("actfile_IndexTableSaveto"), [&main](QAction* act) {
        auto* w = qobject_cast<TProjectChildwin*>(main.ActiveDocWidget());
        model::TStructNode* n = w ? w->SelectedStructNode() : nullptr;
        act->setEnabled(n && n->HasIndexTable());
    });
}

}  // namespace qv::project_window::index_tables
