#include "app/settings/setting_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/project_window_intf.h"
#include "app/settings/app_setting_dlg.h"
#include "app/settings/set_shortcut_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace qv::app {

namespace {
void reportError(const QString& text) {
    if (TBudgetError* log = BudgetError())
        log->LogAndShowError(text);
    else
        ShowError(text);
}
}  // namespace

namespace {

struct TActionLook {
    QAction* Action;
    QString Text;
    QString ToolTip;
    QString StatusTip;
    QKeySequence Shortcut;
    bool Visible;
};

QList<TActionLook> lookOf(const TActionList& list) {
    QList<TActionLook> out;
    for (QAction* a : list.Actions())
        out.append({a, a->text(), a->toolTip(), a->statusTip(), a->shortcut(), a->isVisible()});
    return out;
}

void restore(const QList<TActionLook>& looks) {
    for (const TActionLook& l : looks) {
        l.Action->setText(l.Text);
        l.Action->setToolTip(l.ToolTip);
        l.Action->setStatusTip(l.StatusTip);
        l.Action->setShortcut(l.Shortcut);
        l.Action->setVisible(l.Visible);
    }
}

void refreshProjectWindows() {
    TMainDlg* main = MainDlg();
    if (!main)
        return;
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
        auto* window = qobject_cast<TBaseChildwin*>(sub->widget());
        if (!window || !ProjectWindowOf(window))
            continue;
        window->UpdateFonts(false);
        window->UpdateChildwin();
    }
}

}  // namespace

bool RunAppSettings() {
    TClientSystem* system = ClientSystem();
    if (!system)
        return false;
    const bool ok = ShowAppSetting(false);
    if (ok) {
        system->SaveSettingOrReport();
    } else {
        try {
            system->LoadSetting();
        } catch (const ESettingsError& e) {
            reportError(QString::fromUtf8(e.what()));
        }
    }
    refreshProjectWindows();
    return ok;
}

bool RunShortCutSettings(TActionList& list, int windowKind) {
    TClientSystem* system = ClientSystem();
    const QList<TActionLook> before = lookOf(list);
    const bool ok = ShowActionShortCutDlg(list);
    if (!system)
        return ok;
    if (ok) {
        try {
            list.SaveHotkeys(*system, windowKind);
        } catch (const ESettingsError& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    } else {
        // hotkey.xml holds only what was kept before; an action it does not name gets back
        // what it showed when the dialog opened.
        restore(before);
        list.LoadHotkeys(*system, windowKind);
    }
    return ok;
}

void InstallSettingActions(TMainDlg& main) {
    TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("actTool_AppSetting"), [](QAction*) { RunAppSettings(); });
    a.SetExecute(QStringLiteral("actTool_MainShortCut"), [&main](QAction*) {
        RunShortCutSettings(main.ActionList(), hkMainWin);
        main.HideEmptyMenus();
        const TUserClass* user = UserClass();
        main.Menus().tbxsbmntmWorkGroup->menuAction()->setVisible(user && user->IsJointLoggedIn() &&
                                                                  user->FUserKind == 2);
    });
    a.SetExecute(QStringLiteral("actTool_ProjectShortCut"), [](QAction*) {
        IProjectWindow* w = ActiveProjectWindow();
        if (w && w->WindowActions()) {
            w->CompleteWindowActions();
            RunShortCutSettings(*w->WindowActions(), hkProjectFile);
        }
    });
    a.SetUpdate(QStringLiteral("actTool_ProjectShortCut"),
                [](QAction* act) { act->setEnabled(ActiveProjectWindow() != nullptr); });
    for (const char* name : {"actTool_AppSetting", "actTool_MainShortCut"})
        if (QAction* act = a.Action(QLatin1String(name)))
            act->setEnabled(true);
}

}  // namespace qv::app
