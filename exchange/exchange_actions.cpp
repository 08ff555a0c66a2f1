#include "exchange/exchange_actions.h"

#include "app/frame/main_dlg.h"
#include "exchange/project_tools/settings/settings_actions.h"
#include "exchange/tender/tender_actions.h"

namespace qv::exchange {

void InstallExchangeActions() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        InstallTenderActions(main);
        InstallProjectSettingActions(main);
    };
}

}  // namespace qv::exchange
