#pragma once
// The help commands of the main window: the manual, the version notes and the debug log of
// the program folder (a missing file does nothing), the about box, the maker's site and the
// online consultation in the web browser.

namespace qv::app {

class TMainDlg;

// The file names the help commands open in the program folder.
extern const char* const kHelpManualFile;
extern const char* const kVersionNotesFile;

// Fills the handlers of the help actions of the window's action list.
void InstallHelpActions(TMainDlg& main);

}  // namespace qv::app
