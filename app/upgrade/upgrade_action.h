#pragma once
// "软件升级" of the main window: the work-group information first, refused while documents
// are open, then the upgrade dialog; after an installation the program ends by its exit
// steps and starts again.

#include <functional>

namespace qv::app {

class TMainDlg;

// What ends the program after an installation; the default starts the program anew and
// closes the main window. Tests replace it.
std::function<void(TMainDlg&)>& UpgradeRestart();
// What opens the dialog (ShowUpgradeDialog unless replaced).
std::function<bool()>& UpgradeDialog();

void actnet_UpgradeExecute(TMainDlg& AMain);
// Fills the handler of "软件升级".
void InstallUpgradeAction();

}  // namespace qv::app
