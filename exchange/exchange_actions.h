#pragma once
// Gives the main window's exchange and project-tool actions their work: chained into the main
// window's action installation at program start.

namespace qv::app {
class TMainDlg;
}

namespace qv::exchange {

void InstallExchangeActions();
// "工程对比分析" and "导入送审文件" on one main window.
void InstallCompareAndAuditActions(app::TMainDlg& AMain);

}  // namespace qv::exchange
