#pragma once
// The main window's tender actions: "生成招标项目", "生成组价文件", "导入招标文件" and
// "更新招标文件", with their update rules.

namespace qv::app {
class TMainDlg;
class TBaseChildwin;
}

namespace qv::exchange {

void InstallTenderActions(app::TMainDlg& main);

// The active project window's tender flag: -1 without a project window, else 0 or 1.
int ActiveTenderFlag(app::TMainDlg& main);

}  // namespace qv::exchange
