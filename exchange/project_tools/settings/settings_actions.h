#pragma once
// "计算精度设置..." and "其他参数" of the submenu "工程参数(&R)".

namespace qv::app {
class TMainDlg;
}

namespace qv::exchange {

void InstallProjectSettingActions(app::TMainDlg& main);

}  // namespace qv::exchange
