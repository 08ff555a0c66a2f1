#pragma once
// The command list of the main window: every command by name, caption, category, shortcut
// and hint. Menus, toolbars, hotkey.xml (window kind "mainwin"), the shortcut dialog and
// plug-ins address these actions by their names.

#include <QStringList>

namespace qv::app {

class TActionList;

// Adds every command of the main window to the list, in menu-category order. Commands whose
// work belongs to parts of the program that are not built yet start disabled; they are the
// names PendingMainActions gives.
void CreateMainActions(TActionList& list);

// Names of the main-window commands that start disabled because their work is not built yet.
QStringList PendingMainActions();

}  // namespace qv::app
