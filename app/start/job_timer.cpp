#include "app/start/job_timer.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/program.h"
#include "app/start/group_info_fetch.h"
#include "app/start/timer_do_list.h"
#include "app/system/client_system.h"
#include "app/windows/progress_form.h"

#include <QAction>

#include <memory>

namespace qv::app {

namespace {

std::unique_ptr<TTimerDoList>& scheduler() {
    static std::unique_ptr<TTimerDoList> s;
    return s;
}

// "网络校验": the wait window around the start of the fetch, which runs on its own thread.
void checkGroupExecute() {
    ShowWaitForm(QStringLiteral("请稍候..."), 0);
    JobScheduler()->RunGroupInfoNow();
    HideWaitForm();
}

bool checkGroupEnabled() {
    const TClientSystem* system = ClientSystem();
    return system && !system->FCloseNet && !system->FGroupInfoFetched;
}

}  // namespace

TTimerDoList* JobScheduler() { return scheduler().get(); }

void InstallJobTimer() {
    scheduler() = std::make_unique<TTimerDoList>([] { TGetGrupInfoThread::Start(); });
    MainDlgHooks().RunJobs = [] { JobScheduler()->Tick(); };
    auto previous = MainDlgHooks().InstallActions;
    MainDlgHooks().InstallActions = [previous](TMainDlg& main) {
        if (previous)
            previous(main);
        TActionList& a = main.ActionList();
        a.SetExecute(QStringLiteral("actnet_Checkgroup"), [](QAction*) { checkGroupExecute(); });
        a.SetUpdate(QStringLiteral("actnet_Checkgroup"), [](QAction* act) { act->setEnabled(checkGroupEnabled()); });
    };
    auto destroy = ProgramHooks().DestroyForms;
    ProgramHooks().DestroyForms = [destroy] {
        TGetGrupInfoThread::WaitForAll();
        if (destroy)
            destroy();
    };
}

}  // namespace qv::app
