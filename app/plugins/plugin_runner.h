#pragma once
// The main window's side of plug-ins: the tool-menu entries of the plug-in list, the run of
// a plug-in by its index (entries, message 1327, scripts), the actions that plug-ins take
// over by name, and the wiring of all of it into the program's hooks.

class QAction;

namespace qv::app {

class TMainDlg;
class TPluginList;

// Appends a separator to the tools menu and an entry per plug-in of styles other than
// 2, 3 and 6 (in the menu their descriptor names when "move" is set).
void BuildPluginMenus(TMainDlg& AMain, TPluginList& AList);
// Runs plug-in number AIndex of the run's list from the main window.
void RunPluginByIndex(TMainDlg& AMain, int AIndex);
// Set on a plug-in's action once a project window shows it on a page: one action is one
// button or entry wherever it shows, and the window's handler then runs it (in the active
// project window, or through message 1327 without one), so that a choice runs it once.
inline constexpr char kPluginRunsInWindowProperty[] = "qvPluginRunsInWindow";
// The main action list's hook: true when a style 2 or 3 plug-in named the action and ran
// in its place.
bool RunMainActionOverride(TMainDlg& AMain, QAction* AAction);
// Message 1327 reaches RunPluginByIndex; the action list's hook and the menu lookup are set.
void InstallPluginRunner(TMainDlg& AMain);

// Fills the program hooks that create, load and free the plug-in list.
void InstallPlugins();

}  // namespace qv::app
