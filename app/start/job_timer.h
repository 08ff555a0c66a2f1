#pragma once
// The main window's background jobs in the program: the job timer's ticks step the
// scheduler, "网络校验" fetches the work-group information at once, and exit waits for a
// fetch that is still running.

namespace qv::app {

class TTimerDoList;

// The scheduler of the run (null before InstallJobTimer).
TTimerDoList* JobScheduler();
// Fills MainDlgHooks().RunJobs, the handlers of "网络校验" and the exit wait.
void InstallJobTimer();

}  // namespace qv::app
