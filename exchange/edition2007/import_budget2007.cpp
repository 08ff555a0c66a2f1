/*
 * Runs one import from the user's file choice to the new project's path: it obtains a reader,
 * hands it to the wizard and shows the wizard modally. A missing reader, a failed preparation and
 * a cancelled wizard all give an empty path.
 */
#include "exchange/edition2007/import_budget2007.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "exchange/edition2007/edition2007_source.h"
#include "exchange/edition2007/import_budget2007_dlg.h"

#include <QApplication>

namespace qv::exchange {

QString Edition2007ReaderMissingText() {
    return QStringLiteral("本机未安装计价2007文件读取组件，无法导入。");
}

QString ImportBudget2007File(const QString& APath) {
    // Nothing is copied or shown before a reader is known to be there.
    std::unique_ptr<TEdition2007Source> source = CreateEdition2007Source();
    if (!source) {
        app::ShowInfo(Edition2007ReaderMissingText());
        return {};
    }
    TImportBudget2007Dlg dlg(std::move(source), QApplication::activeWindow());
    const app::TClientSystem* system = app::ClientSystem();
    // Without a client system the template folder is empty; a template can then still be looked
    // for with "打开其它模板".
    if (!dlg.InitWizard(APath, system ? system->GetTemplatesDir() : QString()))
        return {};
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return {};
    return dlg.TargetPath;
}

}  // namespace qv::exchange
