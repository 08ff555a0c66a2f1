#include "app/plugins/plugin_runner.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/frame/project_window_intf.h"
#include "app/plugins/plugin_abi.h"
#include "app/plugins/plugin_call.h"
#include "app/plugins/plugin_file_check.h"
#include "app/plugins/plugin_host.h"
#include "app/plugins/plugin_list.h"
#include "app/system/budget_error.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/records/price_pack.h"
#include "platform/messages/messages.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QUrl>

namespace qv::app {

namespace {

// Inserts at the index when it lies inside the menu's entries, else appends.
void insertAt(QMenu* menu, QAction* action, int index) {
    const QList<QAction*> items = menu->actions();
    if (index >= 0 && index < items.size())
        menu->insertAction(items.at(index), action);
    else
        menu->addAction(action);
}

// The menu a "move" plug-in's entry goes into; null when no top-level entry matches.
QMenu* movedTarget(QMenuBar* bar, const TPluginItem& p) {
    QMenu* top = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->text().compare(p.MenuParent, Qt::CaseInsensitive) == 0) {
            top = a->menu();
            break;
        }
    if (!top || p.MenuSubChild.isEmpty())
        return top;
    for (QAction* a : top->actions())
        if (a->menu() && a->text() == p.MenuSubChild)
            return a->menu();
    auto* sub = new QMenu(p.MenuSubChild, top);
    insertAt(top, sub->menuAction(), p.MenuSubChildIndex);
    return sub;
}

// The project of the active document window when it is a project window.
documents::TProjectFile* activeProject(TMainDlg& main) {
    auto* w = qobject_cast<TBaseChildwin*>(main.ActiveDocWidget());
    if (!w || !dynamic_cast<IProjectWindow*>(w) || !w->Document())
        return nullptr;
    return dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile());
}

bool activeIsProjectWindow(TMainDlg& main) {
    return dynamic_cast<IProjectWindow*>(main.ActiveDocWidget()) != nullptr;
}

void missingFunction() { ShowWarning(QStringLiteral("无效的插件方法")); }

template <class F>
F entry(const TPluginItem& p, const QString& name) {
    return reinterpret_cast<F>(p.Resolve(name));
}

// A new project from a template the user chooses, handed to the plug-in; saved and opened
// when the plug-in answers true.
void runTemplate(TMainDlg& main, TPluginItem& p) {
    QString templatePath;
    const int tab = OpenSaveHooks().ChooseNewDocument ? OpenSaveHooks().ChooseNewDocument(templatePath) : -1;
    if (tab != 0 || templatePath.isEmpty())
        return;
    documents::TProjectFile file;
    if (!file.Loadfromfile(templatePath)) {
        ShowError(QStringLiteral("打开模板出错。"));
        return;
    }
    file.SetTemplateLoaded(true);
    if (ShareData())
        file.DataBase = ShareData()->BudgetDataBase.get();
    auto f = entry<TPluginTemplateCall>(p, p.FuncName);
    if (!f) {
        missingFunction();
        return;
    }
    QString fileName;
    bool made = false;
    if (!GuardPluginCall(p, [&] { made = f(&main, &file, &fileName); }) || !made)
        return;
    if (!file.Savetofile(fileName)) {
        ShowError(file.LastError);
        return;
    }
    if (QFileInfo::exists(fileName))
        main.Routines().OpenDocumentFile(fileName, false, false);
}

void runOnOpenProject(TMainDlg& main, TPluginItem& p) {
    documents::TProjectFile* file = activeProject(main);
    if (!file) {
        ShowWarning(QStringLiteral("新建工程文件或打开工程文件才能操作该功能。"));
        return;
    }
    if (auto f = entry<TPluginOpenProjectCall>(p, p.FuncName)) {
        int32_t modified = 0;
        if (GuardPluginCall(p, [&] { f(&main, file, &modified); }) && modified == 1) {
            main.ActionList().UpdateActions();
            main.ActionList().Execute(QStringLiteral("actfile_save"));
        }
        return;
    }
    if (auto bare = entry<TPluginOpenProjectBareCall>(p, QStringLiteral("LoadPluginDll"))) {
        GuardPluginCall(p, [&] { bare(&main, file); });
        return;
    }
    missingFunction();
}

void runLibrary(TMainDlg& main, TPluginItem& p) {
    if (p.SelectTemplate) {
        runTemplate(main, p);
    } else if (p.WorksOnOpenProject()) {
        runOnOpenProject(main, p);
    } else if (p.Style == 5) {
        auto f = entry<TPluginHostCall>(p, p.FuncName);
        if (!f)
            return missingFunction();
        TPluginHost* host = TPluginHost::Create();
        GuardPluginCall(p, [&] { f(&main, host); });
        host->Release();
    } else {
        auto f = entry<TPluginPlainCall>(p, p.FuncName);
        if (!f)
            return missingFunction();
        GuardPluginCall(p, [&] { f(&main); });
    }
}

void runPricePack(TMainDlg& main, TPluginItem& p) {
    auto f = entry<TPluginPricePackCall>(p, p.FuncName);
    if (!f)
        return missingFunction();
    TPluginHost* host = TPluginHost::Create();
    {
        documents::TPricePackManage manager;
        GuardPluginCall(p, [&] { f(&main, host, &manager); });
    }
    host->Release();
}

// Programs start without a shell; documents go to the desktop.
void openFile(TPluginItem& p, const QString& missingText) {
    const QString path = p.GetFilePath();
    if (!QFileInfo::exists(path)) {
        ShowWarning(missingText + path);
        return;
    }
    QString reason;
    const QString file = CheckPluginFile(p.List()->Folder(), p.Dll, &reason);
    if (file.isEmpty()) {
        WriteDebugLog(QStringLiteral("插件%1(%2)不打开: %3").arg(p.Name, p.Dll, reason));
        ShowError(QStringLiteral("加载附加工具-") + p.Name + QStringLiteral("出错。"));
        return;
    }
    if (p.Style == 1 && QFileInfo(file).isExecutable())
        QProcess::startDetached(file, {}, QFileInfo(file).absolutePath());
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// Message 1327 of the project window and the script host.
class TPluginMessageFilter : public QObject {
public:
    explicit TPluginMessageFilter(TMainDlg& main) : QObject(&main), FMain(main) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &FMain && e->type() == messages::TMessageEvent::eventType()) {
            auto* m = static_cast<messages::TMessageEvent*>(e);
            if (m->Msg == messages::WM_RUN_PLUGIN) {
                RunPluginByIndex(FMain, static_cast<int>(m->WParam));
                m->Result = 0;
                return true;
            }
        }
        return false;
    }

private:
    TMainDlg& FMain;
};

}  // namespace

void BuildPluginMenus(TMainDlg& AMain, TPluginList& AList) {
    if (AList.GetCount() == 0)
        return;
    const TMainMenus& menus = AMain.Menus();
    menus.tbxsbmntmTool->addSeparator();
    for (int i = 0; i < AList.GetCount(); ++i) {
        TPluginItem& p = *AList.GetItem(i);
        if (p.Style == 2 || p.Style == 3 || p.Style == 6)
            continue;
        QMenu* target = p.MenuMove ? movedTarget(menus.tbxtlbrMain, p) : menus.tbxsbmntmTool;
        if (!target)
            continue;
        QAction* a = p.Action();
        a->setText(p.Name);
        SetMenuItemTag(a, i);
        if (p.MenuMove)
            insertAt(target, a, p.MenuChildIndex);
        else
            target->addAction(a);
        // The plug-in's index, not the entry's tag: a page of a project window tags the same
        // action with its own numbering.
        QObject::connect(a, &QAction::triggered, &AMain, [&AMain, a, i] {
            if (!a->property(kPluginRunsInWindowProperty).toBool())
                RunPluginByIndex(AMain, i);
        });
        if (QAction* borrowed = AMain.ActionList().Action(p.ActionEnable); borrowed && !p.ActionEnable.isEmpty()) {
            // The named action's update rule decides: its enabled state is mirrored.
            a->setEnabled(borrowed->isEnabled());
            QObject::connect(borrowed, &QAction::changed, a, [a, borrowed] { a->setEnabled(borrowed->isEnabled()); });
        }
        if (p.HasProducts())
            a->setVisible(false);
    }
}

void RunPluginByIndex(TMainDlg& AMain, int AIndex) {
    TPluginList* list = PluginList();
    TPluginItem* item = list ? list->GetItem(AIndex) : nullptr;
    if (!item)
        return;
    TPluginItem& p = *item;
    if (p.Enable == 2 && !activeIsProjectWindow(AMain)) {
        ShowWarning(QStringLiteral("不能运行") + p.Name);
        return;
    }
    const TPluginUnloader unload(p);
    switch (p.Style) {
    case 0:
    case 2:
    case 5:
        if (LoadPluginForRun(p))
            runLibrary(AMain, p);
        break;
    case 7:
        if (LoadPluginForRun(p))
            runPricePack(AMain, p);
        break;
    case 1:
        openFile(p, QStringLiteral("无执行文件-"));
        break;
    case 3:
    case 4:
        openFile(p, QStringLiteral("打开文件不存在-"));
        break;
    default:
        break;
    }
}

bool RunMainActionOverride(TMainDlg& AMain, QAction* AAction) {
    TPluginList* list = PluginList();
    if (!list || !list->HasActionOverrides() || !AAction)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        const TPluginItem& p = *list->GetItem(i);
        if ((p.Style == 2 || p.Style == 3) && p.ActionName.compare(AAction->objectName(), Qt::CaseInsensitive) == 0) {
            RunPluginByIndex(AMain, i);
            return true;
        }
    }
    return false;
}

void InstallPluginRunner(TMainDlg& AMain) {
    AMain.installEventFilter(new TPluginMessageFilter(AMain));
    AMain.ActionList().SetExecuteHook([&AMain](QAction* a) { return RunMainActionOverride(AMain, a); });
    AMain.SetPluginItemLookup([](int tag, TPluginItemInfo& info) {
        const TPluginItem* p = PluginList() ? PluginList()->GetItem(tag) : nullptr;
        if (!p)
            return false;
        info.ActionName = p->ActionName;
        info.Products = p->Products;
        info.Action = p->Action();
        return true;
    });
}

void InstallPlugins() {
    TProgramHooks& h = ProgramHooks();
    h.CreatePluginList = [](const QString& folder) { CreatePluginList(folder); };
    h.FreePluginList = [] { FreePluginList(); };
    h.LoadPlugins = [] {
        TPluginList* list = PluginList();
        if (!list)
            return;
        list->Load();
        if (TMainDlg* main = MainDlg())
            BuildPluginMenus(*main, *list);
    };
    auto previous = MainDlgHooks().InstallActions;
    MainDlgHooks().InstallActions = [previous](TMainDlg& main) {
        if (previous)
            previous(main);
        InstallPluginRunner(main);
    };
}

}  // namespace qv::app
