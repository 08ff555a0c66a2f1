#pragma once
// The main window's "数据库索引": the library panels of every document window let go of the
// index, the editor runs over the live index, and the index is kept (saved to "dbi") or put
// back as it was, then loaded again and the panels refilled.

namespace qv::app {
class TMainDlg;
}

namespace qv::libraries {

void RunLibraryIndexCommand(app::TMainDlg& AMain);
// Gives the main window's action its handler.
void InstallLibraryIndexAction(app::TMainDlg& AMain);

}  // namespace qv::libraries
