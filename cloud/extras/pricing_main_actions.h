#pragma once
// The main window's smart-pricing command "智能组价": installed on the main window's actions by
// the program wiring.

namespace qv::app {
class TMainDlg;
}

namespace qv::cloud {

void InstallPricingMainActions(app::TMainDlg& main);

}  // namespace qv::cloud
