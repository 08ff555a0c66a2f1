#include "exchange/exchange_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"
#include "exchange/project_tools/audit/import_vs_file_dlg.h"
#include "exchange/project_tools/compare/comparing_results_dlg.h"
#include "exchange/project_tools/compare/project_open_file_dlg.h"
#include "exchange/project_tools/merge/merger_project_dlg.h"
#include "exchange/project_tools/settings/settings_actions.h"
#include "exchange/project_tools/template/template_actions.h"
#include "exchange/tender/tender_actions.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace qv::exchange {

namespace {

// "合并工程文件" opens what the merge wrote.
void installMergeAction(app::TMainDlg& main) {
    main.ActionList().SetExecute(QStringLiteral("actFile_MergerProject"), [&main](QAction*) {
        QString path;
        if (MergeProjects(path) && !path.isEmpty() && QFileInfo::exists(path))
            main.Routines().OpenDocumentFile(path, false, false);
    });
}

// "工程对比分析": the comparison, then its result window.
void installCompareAction(app::TMainDlg& main) {
    main.ActionList().SetExecute(QStringLiteral("actfile_ProjectComparisonAndAnalysis"), [](QAction*) {
        QString path;
        if (ShowProjectOpenFileDlg(path) && !path.isEmpty())
            ShowComparingResults(path);
    });
    main.ActionList().SetUpdate(QStringLiteral("actfile_ProjectComparisonAndAnalysis"),
                                [](QAction* act) { act->setEnabled(true); });
}

// "导入送审文件": the audit project opens from the temporary file, which then goes; the
// window keeps only the name, so its first save asks where the project belongs.
void installAuditAction(app::TMainDlg& main) {
    main.ActionList().SetExecute(QStringLiteral("actFile_ImportVsBudgetfir"), [&main](QAction*) {
        QString path;
        if (!ShowImportVsFileDlg(path) || path.isEmpty() || !QFileInfo::exists(path))
            return;
        const bool opened = main.Routines().OpenDocumentFile(path, false, false);
        if (opened)
            if (auto* w = qobject_cast<app::TBaseChildwin*>(main.ActiveDocWidget());
                w && QFileInfo(w->FileName) == QFileInfo(path)) {
                w->FileName = QFileInfo(path).fileName();
                if (w->Document())
                    w->Document()->SetModified(true);
            }
        QFile::remove(path);
    });
    main.ActionList().SetUpdate(QStringLiteral("actFile_ImportVsBudgetfir"), [](QAction* act) { act->setEnabled(true); });
}

}  // namespace

void InstallCompareAndAuditActions(app::TMainDlg& AMain) {
    installCompareAction(AMain);
    installAuditAction(AMain);
}

void InstallExchangeActions() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        InstallTenderActions(main);
        InstallProjectSettingActions(main);
        installMergeAction(main);
        InstallTemplateActions(main);
        InstallCompareAndAuditActions(main);
    };
}

}  // namespace qv::exchange
