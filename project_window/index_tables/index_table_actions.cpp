#include "project_window/index_tables/index_table_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/hooks.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/project_childwin.h"

#include <QAction>

namespace qv::project_window::index_tables {

void InstallIndexTableActions(app::TMainDlg& main) {
    auto onPage = [](void (TIndexTablePage::*AOperation)()) {
        return [AOperation](QAction*) {
            auto* w = qobject_cast<TProjectChildwin*>(app::ActiveChildwin());
            if (w && w->pgIndexTable)
                (w->pgIndexTable->*AOperation)();
        };
    };
    app::TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("actfile_CreateIndxTable"), onPage(&TIndexTablePage::CreateIndexTableFromTemplate));
    a.SetExecute(QStringLiteral("actfile_CreateIndexByFileName"), onPage(&TIndexTablePage::CreateIndexTableFromFile));
    a.SetExecute(QStringLiteral("actfile_IndexTableSaveto"), onPage(&TIndexTablePage::SaveIndexTableToFile));
}

}  // namespace qv::project_window::index_tables
