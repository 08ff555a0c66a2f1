#include "exchange/exchange_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "exchange/project_tools/merge/merger_project_dlg.h"
#include "exchange/project_tools/settings/settings_actions.h"
#include "exchange/tender/tender_actions.h"

#include <QAction>
#include <QFileInfo>

namespace qv::exchange {

namespace {

// "合并工程文件" opens what the merge wrote.
void installMergeAction(app::TMainDlg& main) {
    main.ActionList().SetExecute(QStringLiteral("actFile_MergerProject"), [&main](QAction*) {
        QString path;
        if (MergeProjects(path) && !path.isEmpty() && QFileInfo::exists(path))
            main.Routines().OpenDocumentFile(path, false, false);
    });
}

}  // namespace

void InstallExchangeActions() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        InstallTenderActions(main);
        InstallProjectSettingActions(main);
        installMergeAction(main);
    };
}

}  // namespace qv::exchange
