#pragma once
// Puts the template tools into the program: the script reference window made at start and
// shown by "变量说明" (and message 1231), and the replacement dialogs the script host opens.

namespace qv::app {
class TMainDlg;
}

namespace qv::tools::templates {

void InstallTemplateTools();
// "变量说明" and "编辑模板" of a main window made already.
void InstallTemplateActions(app::TMainDlg& main);
// The grade dialogs the script host opens.
void InstallReplaceDialogs();

}  // namespace qv::tools::templates
