#include "tools/templates/template_wiring.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/program.h"
#include "scripting/script_host_hooks.h"
#include "tools/templates/grade_replace_dlg.h"
#include "tools/templates/help_dlg.h"
#include "tools/templates/rule_replace_dlg.h"
#include "tools/templates/script_forms.h"
#include "tools/templates/template_editor_dlg.h"
#include "app/windows/base_childwin.h"

namespace qv::tools::templates {

void InstallTemplateActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("acthelp_Script"), [](QAction*) { ShowHelpWindow(); });
    a.SetExecute(QStringLiteral("actTool_TemplateEditor"), [&main](QAction*) {
        RunTemplateEditorAction(qobject_cast<app::TBaseChildwin*>(main.ActiveDocWidget()));
    });
    a.SetUpdate(QStringLiteral("actTool_TemplateEditor"), [&main](QAction* act) {
        auto* w = qobject_cast<app::TBaseChildwin*>(main.ActiveDocWidget());
        act->setEnabled(w && w->DocumentKind != 0 && w->DocumentKind != 6 && w->Document());
    });
}

void InstallReplaceDialogs() {
    scripting::ScriptHostHooks().RegisterForms = [](pascal::TScriptEngine& e) { RegisterScriptForms(e); };
    scripting::ScriptHostHooks().ShowReplaceDialog = [](const scripting::TReplaceDialogRequest& r) {
        switch (r.Kind) {
            case scripting::TReplaceDialogKind::Concrete:
                return ShowConcreteReplaceDlg(r.Nodes, r.File, r.Document);
            case scripting::TReplaceDialogKind::Cement:
                return ShowCementReplaceDlg(r.Nodes, r.File, r.Document);
            case scripting::TReplaceDialogKind::CementEx:
                return ShowCementReplaceDlgEx(r.Nodes, r.File, r.Title);
            case scripting::TReplaceDialogKind::CementEx2:
                return ShowCementReplaceDlgEx2(r.Nodes, r.File, r.SzFile, r.Title);
        }
        return false;
    };
}

void InstallTemplateTools() {
    app::ProgramHooks().CreateHelpWindow = [] { CreateHelpWindow(); };
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        InstallTemplateActions(main);
    };
    auto destroyOthers = app::ProgramHooks().DestroyForms;
    app::ProgramHooks().DestroyForms = [destroyOthers] {
        FreeHelpWindow();
        if (destroyOthers)
            destroyOthers();
    };
    InstallReplaceDialogs();
}

}  // namespace qv::tools::templates
