#include "app/start/timer_do_list.h"

namespace qv::app {

TTimerDoList::TTimerDoList(std::function<void()> AStartFetch) : FStartFetch(std::move(AStartFetch)) {}

void TTimerDoList::Tick() {
    if (runsOnce(FCurrentStep) && FStepsRun.contains(FCurrentStep)) {
        FCurrentStep = (FCurrentStep + 1) % kStepCount;
        return;
    }
    // Step 0 finishes as soon as the fetch is started; the other steps have no work.
    if (FCurrentStep == 0 && FStartFetch)
        FStartFetch();
    finishStep();
}

void TTimerDoList::RunGroupInfoNow() {
    if (FStartFetch)
        FStartFetch();
    finishStep();
}

void TTimerDoList::finishStep() {
    if (!FStepsRun.contains(FCurrentStep))
        FStepsRun.append(FCurrentStep);
    FCurrentStep = (FCurrentStep + 1) % kStepCount;
}

}  // namespace qv::app
