/*
 * Offers template replacement and tax conversion as menu actions for the active project. Both go
 * through run, which refuses a locked tender, lets the user choose a template, has
 * CheckTemplateChange judge it and only then opens the dialog that does the work. The result is a
 * new file, opened as a document of its own if the dialog returned its path. Any refusal on the
 * way ends the command.
 */
#include "exchange/project_tools/template/template_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "exchange/project_tools/template/change_project_template_dlg.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/struct_root.h"
#include "tools/editing/structure/new_file_dlg.h"

#include <QAction>
#include <QFileInfo>

namespace qv::exchange {

namespace {

documents::TProjectFile* activeProject(app::TMainDlg& AMain) {
    auto* w = qobject_cast<app::TBaseChildwin*>(AMain.ActiveDocWidget());
    if (!w || w->DocumentKind != 1 || !w->Document())
        return nullptr;
    return dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile());
}

// Turns a standard exception during the read into false, so an unreadable file ends in the
// caller's warning instead of an exception leaving the action handler.
bool readsRule(const QString& APath, documents::TFileRule& ARule) {
    try {
        return ARule.LoadfromStroageFile(APath, QStringLiteral("r"));
    } catch (const std::exception&) {
        return false;
    }
}

// Both flags are needed: a tender whose rule does not set LockTenderProject can still change its
// template.
bool lockedTender(documents::TProjectFile& AProject) {
    if (AProject.StructRoot() && AProject.StructRoot()->IsTender && AProject.FileRule->LockTenderProject) {
        app::ShowWarning(QStringLiteral("投标文件不能替换模板。"));
        return true;
    }
    return false;
}

void run(app::TMainDlg& AMain, bool AConversion) {
    documents::TProjectFile* project = activeProject(AMain);
    if (!project || lockedTender(*project))
        return;
    int tab = 0;
    QString templ;
    // Only a choice on tab 0 counts; cancelling, another tab or an empty path ends the command
    // without a message.
    if (!tools::editing::ShowNewFile(tab, templ, AConversion) || tab != 0 || templ.isEmpty())
        return;
    if (!CheckTemplateChange(*project, templ, AConversion))
        return;
    QString path;
    const bool ok = AConversion ? ConvertToVatTemplate(templ, *project, path)
                                : ReplaceProjectTemplate(templ, *project, path);
    // Success with an empty path means that the save was cancelled or that the user did not want
    // the file opened.
    if (ok && !path.isEmpty() && QFileInfo::exists(path))
        AMain.Routines().OpenDocumentFile(path, false, false);
}

}  // namespace

bool CheckTemplateChange(documents::TProjectFile& AProject, const QString& ATemplate, bool AConversion) {
    documents::TFileRule rule;
    if (!readsRule(ATemplate, rule)) {
        app::ShowWarning(QStringLiteral("无效的模板"));
        return false;
    }
    if (!AConversion) {
        // The template as a separate project, for its name and attachments only.
        documents::TProjectFile separate;
        documents::TTemplateCopies copies;
        QString error;
        if (!documents::LoadTemplateCopy(separate, copies.Make(ATemplate), error)) {
            app::ShowError(QStringLiteral("打开模板出错"));
            return false;
        }
        // A template with the project's own TemplateName passes without a look at its attachments.
        // Under another name it needs at least one attachment, and none may be called
        // "ChangeModel".
        if (separate.TemplateName != AProject.TemplateName) {
            if (!separate.AttachFileList || separate.AttachFileList->GetCount() == 0)
                return false;
            if (separate.AttachFileList->GetIndexByFileName(QStringLiteral("ChangeModel")) >= 0) {
                app::ShowError(QStringLiteral("不能以该模板替换"));
                return false;
            }
        }
        separate.ReleaseFile();
    }
    // Differing calculation styles are allowed once the user confirms; with equal styles the &&
    // stops before the question is asked.
    if (rule.BudgetCalcRuleStyle != AProject.FileRule->BudgetCalcRuleStyle &&
        !app::ConfirmYesNo(AConversion ? QStringLiteral("计价模式不一样，是否强制执行(综合单价发，工料单价法)")
                                       : QStringLiteral("计价模式不一样，是否强制执行(综合单价法，工料单价法)")))
        return false;
    // A conversion needs a template with TaxMethod 1, while its action is offered only for
    // projects with TaxMethod 0.
    if (AConversion && rule.TaxMethod != 1) {
        app::ShowWarning(QStringLiteral("不是增值税模板，请重新选择模板"));
        return false;
    }
    return true;
}

void InstallTemplateActions(app::TMainDlg& AMain) {
    app::TActionList& a = AMain.ActionList();
    a.SetExecute(QStringLiteral("actFile_ChangeProjectTemplate"), [&AMain](QAction*) { run(AMain, false); });
    a.SetUpdate(QStringLiteral("actFile_ChangeProjectTemplate"),
                [&AMain](QAction* act) { act->setEnabled(activeProject(AMain) != nullptr); });
    a.SetExecute(QStringLiteral("actFile_ChangeTaxProTemplate"), [&AMain](QAction*) { run(AMain, true); });
    // Hides the conversion as well as disabling it when it does not apply; the replacement action
    // above is only disabled.
    a.SetUpdate(QStringLiteral("actFile_ChangeTaxProTemplate"), [&AMain](QAction* act) {
        documents::TProjectFile* p = activeProject(AMain);
        const bool offered = p && p->FileRule->TaxMethod == 0;
        act->setVisible(offered);
        act->setEnabled(offered);
    });
}

}  // namespace qv::exchange
