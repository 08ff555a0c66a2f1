#pragma once
// The main window's cloud commands of the shared disk, the password, the rights and the
// feedback, installed on its actions by the program wiring.

namespace qv::app {
class TMainDlg;
}

namespace qv::cloud {

void InstallCloudExtraActions(app::TMainDlg& main);

}  // namespace qv::cloud
