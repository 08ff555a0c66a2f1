#include "exchange/older_editions/older_edition_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "exchange/edition2003/import/import_budget2003_dlg.h"
#include "exchange/edition2007/import_budget2007.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

namespace qv::exchange {

namespace {

QString askOldFile(const QString& ADefaultExt, const QString& AFilter) {
    app::TShareData* share = app::ShareData();
    if (!share || !share->dlgOpenOther)
        return {};
    QFileDialog& d = *share->dlgOpenOther;
    const QFileDialog::FileMode saved = d.fileMode();
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDefaultSuffix(ADefaultExt);
    d.setNameFilters(app::FilterToNameFilters(AFilter));
    if (!share->FProjectDir.isEmpty() && QFileInfo(share->FProjectDir).isDir() && d.directory().path() == QStringLiteral("."))
        d.setDirectory(share->FProjectDir);
    const bool ok = app::ExecDialog(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty();
    d.setFileMode(saved);
    return ok ? d.selectedFiles().first() : QString();
}

}  // namespace

QString OlderEditionQuestionText() {
    return QStringLiteral(
        "由于新软件与Pelvan2003计价软件的软件构结不一样，工程文件存储格式不样。\r\n"
        "导入完成后，工程总报价会与原来Pelvan2003计价软件中的报价有所偏差。是否续继导入？");
}

bool ImportOlderEdition(app::TMainDlg& AMain, const QString& ADefaultExt, const QString& AFilter,
                        const std::function<QString(const QString&)>& AImport) {
    const QString file = askOldFile(ADefaultExt, AFilter);
    if (file.isEmpty())
        return false;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("数据转化"), OlderEditionQuestionText()))
        return false;
    const QString project = AImport(file);
    if (project.isEmpty())
        return false;
    // Opened as the main window opens any document: through its hook when one is set.
    if (app::MainDlgHooks().OpenDocumentFile)
        return app::MainDlgHooks().OpenDocumentFile(project, false, false);
    return AMain.Routines().OpenDocumentFile(project, false, false);
}

void InstallOlderEditionActions(app::TMainDlg& AMain) {
    app::TActionList& a = AMain.ActionList();
    const QString a2003 = QStringLiteral("actFile_importbudget2003");
    const QString a2007 = QStringLiteral("actfile_Importbudget2007");
    a.SetExecute(a2003, [&AMain](QAction*) {
        ImportOlderEdition(AMain, QStringLiteral("ys5"), QStringLiteral("03计价工程文件(*.ys5)|*.ys5"),
                           [](const QString& p) { return ImportBudget2003File(p); });
    });
    a.SetExecute(a2007, [&AMain](QAction*) {
        ImportOlderEdition(AMain, QStringLiteral("yszj"), QStringLiteral("07计价工程文件(*.yszj)|*.yszj"),
                           [](const QString& p) { return ImportBudget2007File(p); });
    });
    // Both are always offered.
    for (const QString& name : {a2003, a2007}) {
        a.SetUpdate(name, [](QAction* act) { act->setEnabled(true); });
        if (QAction* act = a.Action(name))
            act->setEnabled(true);
    }
}

}  // namespace qv::exchange
