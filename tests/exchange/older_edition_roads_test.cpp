// The road to the imports of the two older editions: the 文件 menu offers both beside the
// other imports, and each entry asks for a file of its edition.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/main_menus.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "exchange/older_editions/older_edition_actions.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

// Opens a main window over a temporary folder with the older-edition actions as its installed
// ones, then looks up a known import caption in the file menu and expects the two older imports
// right after it. Each entry is triggered, and the answerer records the name filters of the file
// dialog it opens before rejecting it, so no file is read. The hooks, client system, shared data
// and answerer are process-wide: they are set before the window is built and put back after its
// scope has closed.
TEST(OlderEditionRoads, TheFileMenuOffersBothImportsBesideTheOthers) {
    QTemporaryDir dir;
    app::TClientSystem system(dir.path(), dir.path());
    app::SetClientSystem(&system);
    auto* share = new app::TShareData(system);
    app::SetShareData(share);
    const app::TMainDlgHooks saved = app::MainDlgHooks();
    app::MainDlgHooks().InstallActions = [](app::TMainDlg& m) { InstallOlderEditionActions(m); };
    QStringList filters;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* fd = qobject_cast<QFileDialog*>(d))
            filters << fd->nameFilters().join(u';');
        return int(QDialog::Rejected);
    });
    {
        app::TMainDlg main;
        QStringList captions;
        QMenu* file = main.Menus().tbxsbmntmFile;
        for (QAction* a : file->actions())
            captions << a->text();
        const qsizetype other = captions.indexOf(QStringLiteral("导入Marquel2.2及以上工程"));
        ASSERT_GE(other, 0) << captions.join(u'|').toStdString();
        EXPECT_EQ(captions.value(other + 1), QStringLiteral("导入计价2003文件..."));
        EXPECT_EQ(captions.value(other + 2), QStringLiteral("导入计价2007文件..."));
        main.ActionList().UpdateActions();
        for (qsizetype i : {other + 1, other + 2}) {
            QAction* entry = file->actions().at(i);
            EXPECT_TRUE(entry->isEnabled());
            entry->trigger();
        }
    }
    // The list follows trigger order, one string per file dialog. An entry that opened no file
    // dialog, or a second one, would fail this just as a wrong filter would.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("03计价工程文件(*.ys5)"), QStringLiteral("07计价工程文件(*.yszj)")}));
    app::SetDialogAnswerer({});
    app::MainDlgHooks() = saved;
    app::SetShareData(nullptr);
    delete share;
    app::SetClientSystem(nullptr);
}

}  // namespace
}  // namespace qv::exchange
