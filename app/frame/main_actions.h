#pragma once
// The command list of the main window: every command by name, caption, category, shortcut
// and hint. Menus, toolbars, hotkey.xml (window kind "mainwin"), the shortcut dialog and
// plug-ins address these actions by their names.

#include <QStringList>

namespace qv::app {

class TActionList;

// Adds every command of the main window to the list, in menu-category order. Commands that
// work on a document or a signed-in user start disabled until their update rules enable them;
// they are the names PendingMainActions gives.
void CreateMainActions(TActionList& list);

// Names of the main-window commands that start disabled until their update rules enable them.
QStringList PendingMainActions();

}  // namespace qv::app
