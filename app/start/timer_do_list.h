#pragma once
// The background jobs of the main window: a cycle of six steps, one per tick of the main
// window's one-minute job timer. Steps 0, 1, 3 and 5 run once per program run, steps 2
// and 4 every cycle; only step 0 has work: it starts the fetch of the work-group
// information. "网络校验" does step 0's work at once and finishes the current step.

#include <QList>

#include <functional>

namespace qv::app {

class TTimerDoList {
public:
    // AStartFetch: step 0's work (starting the work-group fetch).
    explicit TTimerDoList(std::function<void()> AStartFetch);

    void Tick();
    void RunGroupInfoNow();

    int CurrentStep() const { return FCurrentStep; }
    const QList<int>& StepsRun() const { return FStepsRun; }

    static constexpr int kStepCount = 6;

private:
    static bool runsOnce(int step) { return step == 0 || step == 1 || step == 3 || step == 5; }
    void finishStep();

    std::function<void()> FStartFetch;
    QList<int> FStepsRun;
    int FCurrentStep = 0;
};

}  // namespace qv::app
