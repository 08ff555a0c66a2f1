#pragma once
// The main window's settings commands: "系统选项" (also the project window's font-size panel),
// "主窗口快捷键" and "工程快捷键", each with what the opener does after the dialog.

namespace qv::app {

class TActionList;
class TMainDlg;

// "系统选项" and its aftermath: OK keeps the files the dialog wrote, Cancel reads setting.xml
// again (undoing a skin chosen in the dialog); then every project window rescales its fonts
// and refreshes itself. True on OK.
bool RunAppSettings();

// The shortcut dialog over a list and its aftermath: OK writes the list's table of
// hotkey.xml (window kind), Cancel puts back what the actions showed before the dialog and
// applies hotkey.xml again. True on OK.
bool RunShortCutSettings(TActionList& list, int windowKind);

// Fills the three commands of the main window.
void InstallSettingActions(TMainDlg& main);

}  // namespace qv::app
