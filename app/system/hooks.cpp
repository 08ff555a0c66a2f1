/*
 * Keeps the two window hooks and calls them on request, answering null while a hook is unset.
 */
#include "app/system/hooks.h"

namespace qv::app {

namespace hooks {
std::function<QWidget*()> MainWindow;
std::function<QWidget*()> ActiveChildwin;
}  // namespace hooks

QWidget* MainWindow() {
    return hooks::MainWindow ? hooks::MainWindow() : nullptr;
}

QWidget* ActiveChildwin() {
    return hooks::ActiveChildwin ? hooks::ActiveChildwin() : nullptr;
}

}  // namespace qv::app
