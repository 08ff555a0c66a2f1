#pragma once
// The main window's "导入计价2003文件..." and "导入计价2007文件...": a file of the older
// edition, the conversion question "数据转化", the edition's import, and the new project
// opened in a document window.

#include <QString>
#include <functional>

namespace qv::app {
class TMainDlg;
}

namespace qv::exchange {

// The question both actions ask before converting.
QString OlderEditionQuestionText();

// Asks for a file (default extension and filter as the actions give them), confirms the
// conversion, runs AImport and opens the path it returns. False when nothing was opened.
bool ImportOlderEdition(app::TMainDlg& AMain, const QString& ADefaultExt, const QString& AFilter,
                        const std::function<QString(const QString&)>& AImport);

void InstallOlderEditionActions(app::TMainDlg& AMain);

}  // namespace qv::exchange
