#pragma once
// The main window's index-table commands ("经济指标(&B)"): "生成经济指标", "打开经济指标模板..."
// and "保存经济指标模块..." act on the active project window's index-table page.

namespace qv::app {
class TMainDlg;
}

namespace qv::project_window::index_tables {

void InstallIndexTableActions(app::TMainDlg& AMain);

}  // namespace qv::project_window::index_tables
