#pragma once
// The help commands of the main window: the manual, the version notes and the debug log of
// the program folder (a missing file does nothing), the about box, the maker's site and the
// online consultation in the web browser.

#include <QString>

namespace qv::app {

class TMainDlg;

// The file names the help commands open in the program folder.
extern const char* const kHelpManualFile;
extern const char* const kVersionNotesFile;
// The user guide that ships beside the program; 帮助文档 opens it when the program folder
// holds no manual of its own.
extern const char* const kHelpGuideFile;
// What 帮助文档 opens: the manual, else the guide; empty when neither is there.
QString HelpDocumentPath();

// Fills the handlers of the help actions of the window's action list.
void InstallHelpActions(TMainDlg& main);

}  // namespace qv::app
