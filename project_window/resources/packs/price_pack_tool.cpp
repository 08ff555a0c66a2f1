/*
 * Brackets the pack editor between two passes over the price panels that already exist: one
 * empties their pack lists, the other loads them again. Both passes use the one list gathered
 * before the editor opens. The command reaches the main window through its hook for installing
 * actions.
 */
#include "project_window/resources/packs/price_pack_tool.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "tools/pricing/packs/edit_price_pack_dlg.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <vector>

namespace qv::project_window {

namespace {

// Windows whose resource page or panel has not been made are left out. Without a main window the
// list is empty.
std::vector<QPointer<TBasicPricePanel>> pricePanels() {
    std::vector<QPointer<TBasicPricePanel>> panels;
    app::TMainDlg* main = app::MainDlg();
    if (!main)
        return panels;
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
        if (auto* w = qobject_cast<TProjectChildwin*>(sub->widget()); w && w->MadeBasicListPage() && w->MadeBasicListPage()->MadePricePanel())
            panels.push_back(w->MadeBasicListPage()->MadePricePanel());
    return panels;
}

}  // namespace

void RunPricePackTool() {
    // The panels hold pack objects over the files the editor rewrites.
    const std::vector<QPointer<TBasicPricePanel>> panels = pricePanels();
    for (const QPointer<TBasicPricePanel>& p : panels)
        if (p)
            p->ClearPricePackList();
    tools::pricing::ShowEditPricePackDlg(app::MainDlg());
    // A panel destroyed while the editor was open has become a null QPointer and is passed over.
    for (const QPointer<TBasicPricePanel>& p : panels)
        if (p)
            p->actBasicList_LoadPricePackExecute();
}

void InstallPricePackTool() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    // The earlier hook is captured by value, since the local is gone when this lambda runs, and is
    // called first so that its actions are still installed.
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        main.ActionList().SetExecute(QStringLiteral("actTool_EditPricePack"), [](QAction*) { RunPricePackTool(); });
    };
}

}  // namespace qv::project_window
