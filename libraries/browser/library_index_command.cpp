#include "libraries/browser/library_index_command.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "libraries/browser/budget_data_base_dlg.h"
#include "model/core/budget_exception.h"
#include "platform/messages/messages.h"

#include <QBuffer>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qv::libraries {

namespace {

QList<app::TBaseChildwin*> documentWindows(app::TMainDlg& AMain) {
    QList<app::TBaseChildwin*> out;
    for (QMdiSubWindow* sub : AMain.MdiArea()->subWindowList())
        if (auto* w = qobject_cast<app::TBaseChildwin*>(sub->widget()))
            out << w;
    return out;
}

}  // namespace

void RunLibraryIndexCommand(app::TMainDlg& AMain) {
    app::TShareData* data = app::ShareData();
    if (!data || !data->BudgetDataBase)
        return;
    documents::TBudgetDataBase& db = *data->BudgetDataBase;
    QBuffer kept;
    kept.open(QIODevice::WriteOnly);
    db.WriteIndexFile(&kept);
    kept.close();
    const QList<app::TBaseChildwin*> windows = documentWindows(AMain);
    for (app::TBaseChildwin* w : windows)
        messages::SendMessage(w, messages::WM_CLEAR_LIBRARIES);
    if (EditLibraryIndex(db, &AMain)) {
        if (!data->SaveLibraryIndex())
            app::ShowError(QStringLiteral("数据库索引保存失败！"));
    } else {
        kept.open(QIODevice::ReadOnly);
        db.ReadIndexFile(&kept);
    }
    try {
        data->LoadLibraryIndex(true);
    } catch (const model::TBudgetException& e) {
        app::ShowError(e.Message());
    }
    for (app::TBaseChildwin* w : windows)
        messages::SendMessage(w, messages::WM_REFRESH_LIBRARIES);
}

void InstallLibraryIndexAction(app::TMainDlg& AMain) {
    AMain.ActionList().SetExecute(QStringLiteral("actTool_DataBase"),
                                  [&AMain](QAction*) { RunLibraryIndexCommand(AMain); });
}

}  // namespace qv::libraries
