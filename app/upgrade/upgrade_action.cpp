#include "app/upgrade/upgrade_action.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/window_list.h"
#include "app/start/group_info_fetch.h"
#include "app/system/client_system.h"
#include "app/upgrade/soft_upgrade_dlg.h"
#include "app/windows/message_boxes.h"

#include <QApplication>
#include <QProcess>

namespace qv::app {

std::function<void(TMainDlg&)>& UpgradeRestart() {
    static std::function<void(TMainDlg&)> restart = [](TMainDlg& main) {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        main.close();
    };
    return restart;
}

std::function<bool()>& UpgradeDialog() {
    static std::function<bool()> dialog = [] { return ShowUpgradeDialog(); };
    return dialog;
}

void actnet_UpgradeExecute(TMainDlg& AMain) {
    TClientSystem* system = ClientSystem();
    if (!system)
        return;
    if (!system->FGroupInfoFetched) {
        AMain.ActionList().UpdateActions();
        AMain.ActionList().Execute(QStringLiteral("actnet_Checkgroup"));
        TGetGrupInfoThread::WaitForAll();
        QCoreApplication::processEvents();
        if (!system->FGroupInfoFetched)
            return;
    }
    // Only the start page and the regulation browser may stay open.
    for (IMainChildwin* c : AMain.ChildWindows())
        if (c->GetFileKind() != ckStartPage && c->GetFileKind() != ckRuleFile) {
            ShowWarning(QStringLiteral("工程已打开，为了防止你的数据丢失，请保存并关闭后再升级软件。"));
            return;
        }
    if (UpgradeDialog() && UpgradeDialog()())
        if (UpgradeRestart())
            UpgradeRestart()(AMain);
}

void InstallUpgradeAction() {
    auto previous = MainDlgHooks().InstallActions;
    MainDlgHooks().InstallActions = [previous](TMainDlg& main) {
        if (previous)
            previous(main);
        main.ActionList().SetExecute(QStringLiteral("actnet_Upgrade"), [&main](QAction*) { actnet_UpgradeExecute(main); });
    };
}

}  // namespace qv::app
