/*
 * Connects two menu actions to the dialogs that edit the active document's file rule and options.
 * Each handler looks up the document window when triggered, lets the dialog change the settings in
 * place, and marks the window modified only after OK. The update handlers use the same lookup to
 * disable the actions.
 */
#include "exchange/project_tools/settings/settings_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/project_window_intf.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "exchange/project_tools/settings/set_calc_pos_by_attrib_dlg.h"
#include "exchange/project_tools/settings/set_project_other_params_dlg.h"

#include <QAction>

namespace qv::exchange {

namespace {

// Null unless the window's kind is 1 to 4 and it has both a document and a base file, so callers
// may dereference both without another check.
app::TBaseChildwin* activeDocumentWindow(app::TMainDlg& main) {
    auto* w = qobject_cast<app::TBaseChildwin*>(main.ActiveDocWidget());
    return w && w->DocumentKind >= 1 && w->DocumentKind <= 4 && w->Document() && w->Document()->BaseFile() ? w
                                                                                                            : nullptr;
}

void otherParams(app::TMainDlg& main) {
    app::TBaseChildwin* w = activeDocumentWindow(main);
    documents::TBaseFile* file = w ? w->Document()->BaseFile() : nullptr;
    if (!file || !file->FileRule)
        return;
    auto* project = dynamic_cast<documents::TProjectFile*>(file);
    // A file that is not a project gives null options, and the dialog then works on the file rule
    // alone.
    documents::TFileCalcOption* options = project ? project->FileCalcOption.get() : nullptr;
    bool recalc = false;
    if (!EditOtherProjectParams(*file->FileRule, options, recalc))
        return;
    // Declining, or having no project window, skips only the recalculation; the options are
    // already stored, so the document is still marked modified.
    if (recalc)
        if (app::IProjectWindow* pw = app::ProjectWindowOf(w))
            if (app::ConfirmYesNo(QStringLiteral("重新计算定额工程计算式，并保留小数位。")))
                pw->RecalcAmountExpressions(8);
    w->SetModified(true);
}

}  // namespace

void InstallProjectSettingActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("actPriject_SetCalcPosByAttrib"), [&main](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow(main);
        documents::TBaseFile* file = w ? w->Document()->BaseFile() : nullptr;
        if (file && file->FileRule && EditCalcPrecision(*file->FileRule))
            w->SetModified(true);
    });
    a.SetExecute(QStringLiteral("actProject_OtherParams"), [&main](QAction*) { otherParams(main); });
    // Enabling does not look at the file rule, which is why the execute handlers test FileRule
    // themselves.
    for (const char* name : {"actPriject_SetCalcPosByAttrib", "actProject_OtherParams"})
        a.SetUpdate(QLatin1String(name),
                    [&main](QAction* act) { act->setEnabled(activeDocumentWindow(main) != nullptr); });
}

}  // namespace qv::exchange
