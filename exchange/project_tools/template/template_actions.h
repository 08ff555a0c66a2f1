#pragma once
// The file menu's "替换工程模板" and "营业税转增值税": the checks before either dialog (tender
// lock, the template chosen, its file rule, its "ChangeModel" attachment, the pricing mode, the
// tax method) and the new project opened afterwards.

#include <QString>

namespace qv::app {
class TMainDlg;
}
namespace qv::documents {
class TProjectFile;
}

namespace qv::exchange {

// The checks of the replacement (AConversion false) or the conversion for AProject and the
// chosen template; false (after the message, if any) when the dialog must not open.
bool CheckTemplateChange(documents::TProjectFile& AProject, const QString& ATemplate, bool AConversion);

void InstallTemplateActions(app::TMainDlg& AMain);

}  // namespace qv::exchange
