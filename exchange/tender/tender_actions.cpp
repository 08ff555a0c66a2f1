/*
 * Connects the tender actions of the main window to their work and decides when they are enabled.
 * InstallTenderActions registers an execute and an update handler for each action name. The
 * handlers find the active project window again at every call, because the active window can
 * change between calls. Exports go to the routines that take a TTenderRoadContext, import and
 * update go through the wizard, and the info action opens its dialog.
 */
#include "exchange/tender/tender_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/windows/base_childwin.h"
#include "documents/files/project_file.h"
#include "exchange/tender/new_bid_dlg.h"
#include "exchange/tender/show_tender_info_dlg.h"
#include "exchange/tender/tender_export.h"
#include "model/structure/struct_root.h"
#include "model/structure/tender_file_info.h"

#include <QAction>
#include <QFileInfo>

namespace qv::exchange {

namespace {

// A window returned from here has document kind 1 and a non-null Document(), so callers may
// dereference the document after checking the window alone.
app::TBaseChildwin* activeProjectWindow(app::TMainDlg& main) {
    auto* w = qobject_cast<app::TBaseChildwin*>(main.ActiveDocWidget());
    return w && w->DocumentKind == 1 && w->Document() ? w : nullptr;
}

// Adds the two callbacks that need the main window to the default context. Both hold it by
// reference, so the context must not outlive the main window.
TTenderRoadContext roadContext(app::TMainDlg& main) {
    TTenderRoadContext c = DefaultTenderRoadContext();
    c.SaveAs = [&main](app::TBaseChildwin* w) { return main.Routines().SaveDocumentAs(w); };
    c.RebuildWindowList = [&main] { main.RebuildWindowList(); };
    return c;
}

// The project is opened only when the wizard reports completion and the target exists on disk; a
// cancelled wizard leaves the open documents alone.
void runWizard(app::TMainDlg& main, int mode) {
    QString path;
    if (RunTenderWizard(mode, path) && QFileInfo::exists(path))
        main.Routines().OpenDocumentFile(path, false, false);
}

}  // namespace

// A project window whose file is not a TProjectFile, or has no structure root yet, also gives -1.
int ActiveTenderFlag(app::TMainDlg& main) {
    app::TBaseChildwin* w = activeProjectWindow(main);
    auto* file = w ? dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile()) : nullptr;
    if (!file || !file->StructRoot())
        return -1;
    return file->StructRoot()->IsTender ? 1 : 0;
}

void InstallTenderActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("actTender_BuildTender"), [&main](QAction*) {
        if (app::TBaseChildwin* w = activeProjectWindow(main))
            BuildTenderFile(w, roadContext(main));
    });
    // Building needs flag 0, exporting a bid file needs flag 1. The value -1 matches neither, so
    // both actions are disabled without a usable project.
    a.SetUpdate(QStringLiteral("actTender_BuildTender"),
                [&main](QAction* act) { act->setEnabled(ActiveTenderFlag(main) == 0); });
    a.SetExecute(QStringLiteral("actTender_ExportBidFile"), [&main](QAction*) {
        if (app::TBaseChildwin* w = activeProjectWindow(main))
            ExportBidFile(w, roadContext(main));
    });
    a.SetUpdate(QStringLiteral("actTender_ExportBidFile"),
                [&main](QAction* act) { act->setEnabled(ActiveTenderFlag(main) == 1); });
    a.SetExecute(QStringLiteral("actTender_ImportTenderFile"), [&main](QAction*) { runWizard(main, 0); });
    a.SetUpdate(QStringLiteral("actTender_ImportTenderFile"), [](QAction* act) { act->setEnabled(true); });
    a.SetExecute(QStringLiteral("actTender_UpdateTenderFile"), [&main](QAction*) { runWizard(main, 1); });
    a.SetUpdate(QStringLiteral("actTender_UpdateTenderFile"), [](QAction* act) { act->setEnabled(true); });
    a.SetExecute(QStringLiteral("actTender_TenderFileInfo"), [&main](QAction*) {
        app::TBaseChildwin* w = activeProjectWindow(main);
        auto* file = w ? dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile()) : nullptr;
        // The window's admin account decides whether the version and GUID rows appear.
        if (file && file->TenderFileInfo)
            ShowTenderFileInfo(*file->TenderFileInfo, w->HasAdminAccount);
    });
    a.SetUpdate(QStringLiteral("actTender_TenderFileInfo"), [&main](QAction* act) {
        app::TBaseChildwin* w = activeProjectWindow(main);
        auto* file = w ? dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile()) : nullptr;
        // The action needs at least one history entry, not just an info object.
        act->setEnabled(file && file->TenderFileInfo && file->TenderFileInfo->GetItemCount() > 0);
    });
}

}  // namespace qv::exchange
