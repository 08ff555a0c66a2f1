// The project window in the program: its factory for the open routine and the main window's
// flow actions (edit, calculate, calculation options, check, F5) and the structure panel's
// switch, which act on the active document window.

#include "app/windows/base_dlg.h"
#include "app/check/check_file_data_dlg.h"
#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/calc/cale_option_dlg.h"
#include "project_window/exports/tender_materials_export.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/library_dock.h"
#include "project_window/window_rules.h"

#include <QAction>
#include <QDockWidget>

namespace qv::project_window {

namespace {

app::TBaseChildwin* activeDocumentWindow() {
    return qobject_cast<app::TBaseChildwin*>(app::ActiveChildwin());
}

void installFlowActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    auto state = [](TFlowAction action) {
        app::TBaseChildwin* w = activeDocumentWindow();
        const bool doc = w && w->Document();
        return FlowActionEnabled(action, w ? w->DocumentKind : 0, doc,
                                 doc ? w->Document()->Version().StatusMod : 0,
                                 doc && w->Document()->HasAutoCalc());
    };
    a.SetExecute(QStringLiteral("actFlow_Calc"), [](QAction*) {
        if (app::TBaseChildwin* w = activeDocumentWindow())
            StartDocumentCalculation(w, true);
    });
    a.SetExecute(QStringLiteral("actFlow_F5"), [](QAction*) {
        if (app::TBaseChildwin* w = activeDocumentWindow())
            CalculateInPlace(w);
    });
    a.SetExecute(QStringLiteral("actFlow_Cale_Option"), [](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow();
        if (!w)
            return;
        bool rebuild = true;
        if (!ShowCaleOptionDlg(rebuild))
            return;
        StartDocumentCalculation(w, rebuild);
    });
    a.SetExecute(QStringLiteral("actFlow_Edit"), [](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow();
        auto* doc = w ? dynamic_cast<app::TFileDocument*>(w->Document()) : nullptr;
        if (!doc)
            return;
        const QString password = doc->File()->FileRule->EditPasswd;
        if (!password.isEmpty() && !w->EditPasswdAccepted) {
            QString answer;
            if (!app::ShowInputQueryPassword(QStringLiteral("编辑密码保护"), QStringLiteral("输入密码:"), answer) ||
                !app::PasswordMatches(password, answer))
                return;
            w->EditPasswdAccepted = true;
        }
        w->SetFileStatusMod(documents::fstEdit);
        w->UpdateChildwin();
    });
    // 检查: the file check window runs the scheme over the active document, which then
    // stands in the checked state that printing asks for.
    a.SetExecute(QStringLiteral("actFlow_Check"), [](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow();
        auto* doc = w ? dynamic_cast<app::TFileDocument*>(w->Document()) : nullptr;
        if (!doc || w->Document()->Version().StatusMod != documents::fstCalc)
            return;
        app::ShowCheckFileData(doc->File(), w->HasAdminAccount, 0);
        w->SetFileStatusMod(documents::fstCheck);
        w->UpdateChildwin();
    });
    // 检查结果: the findings of the last check; the state stays.
    a.SetExecute(QStringLiteral("actFlow_Check_view"), [](QAction*) {
        app::TBaseChildwin* w = activeDocumentWindow();
        auto* doc = w ? dynamic_cast<app::TFileDocument*>(w->Document()) : nullptr;
        if (doc)
            app::ShowCheckFileData(doc->File(), w->HasAdminAccount, 2);
    });
    const struct {
        const char* name;
        TFlowAction action;
    } updates[] = {{"actFlow_Edit", TFlowAction::Edit},     {"actFlow_Calc", TFlowAction::Calc},
                   {"actFlow_Cale_Option", TFlowAction::CalcOption}, {"actFlow_Check", TFlowAction::Check},
                   {"actFlow_Check_view", TFlowAction::CheckView},   {"actFlow_F5", TFlowAction::F5}};
    for (const auto& u : updates)
        a.SetUpdate(QString::fromLatin1(u.name), [state, action = u.action](QAction* act) {
            act->setEnabled(!CalculationRunning() && state(action));
        });
    // "结构" (F2): the check mark, already inverted by the trigger, shows or hides the panel.
    a.SetExecute(QStringLiteral("actPro_ShowStructTree"), [](QAction* act) {
        if (auto* p = qobject_cast<TProjectChildwin*>(activeDocumentWindow()))
            p->tbxdckblpnlProStruct->setVisible(act->isChecked());
    });
    // "数据浏览": the project window's own "库" toggle, so that the document keeps the state.
    a.SetExecute(QStringLiteral("actPro_ShowDataBrowser"), [](QAction* act) {
        auto* p = qobject_cast<TProjectChildwin*>(activeDocumentWindow());
        QAction* toggle = p ? p->actlst1->Action(QStringLiteral("tbxvsbltytgltm2")) : nullptr;
        if (!toggle)
            return;
        // The trigger inverts the check mark, to the state asked for.
        toggle->setChecked(!act->isChecked());
        toggle->trigger();
    });
    a.SetUpdate(QStringLiteral("actPro_ShowDataBrowser"), [](QAction* act) {
        auto* p = qobject_cast<TProjectChildwin*>(activeDocumentWindow());
        QDockWidget* dock = p && p->LibraryDock ? p->LibraryDock->tbxdckblpnlDB : nullptr;
        act->setEnabled(dock && p->ProFile());
        act->setChecked(dock && !dock->isHidden());
    });
    a.SetUpdate(QStringLiteral("actPro_ShowStructTree"), [](QAction* act) {
        auto* p = qobject_cast<TProjectChildwin*>(activeDocumentWindow());
        act->setEnabled(p && p->ProFile());
        if (p && p->ProFile())
            act->setChecked(p->ProFile()->ShowProjectStructure);
    });
}

// "招标要求材料导出到Excel" for a project from a tender file.
void installTenderMaterialAction(app::TMainDlg& main) {
    auto tenderRoot = [] {
        app::TBaseChildwin* w = activeDocumentWindow();
        auto* f = w && w->DocumentKind == 1 && w->Document()
                      ? dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile())
                      : nullptr;
        return f && f->StructRoot() && f->StructRoot()->IsTender ? f->StructRoot() : nullptr;
    };
    main.ActionList().SetExecute(QStringLiteral("actTender_BasicNodesToExcel"), [tenderRoot](QAction*) {
        if (model::TStructRoot* root = tenderRoot())
            ExportProjectTenderMaterials(root, ExportFolderOf(activeDocumentWindow()->FileName));
    });
    main.ActionList().SetUpdate(QStringLiteral("actTender_BasicNodesToExcel"),
                                [tenderRoot](QAction* act) { act->setEnabled(tenderRoot() != nullptr); });
}

}  // namespace

void InstallProjectWindow() {
    app::ProjectWindowFactory() = [] { return new TProjectChildwin(); };
    app::SpareProjectWindowEnabled() = true;
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        installFlowActions(main);
        installTenderMaterialAction(main);
    };
}

}  // namespace qv::project_window
