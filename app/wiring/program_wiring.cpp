#include "app/wiring/program_wiring.h"

#include "app/check/check_file_data_dlg.h"
#include "app/check/file_checker.h"
#include "app/frame/action_list.h"
#include "app/frame/adjust_actions.h"
#include "app/frame/main_dlg.h"
#include "app/tools/calc_and_char_dlg.h"
#include "app/settings/setting_actions.h"
#include "app/tools/quota_backup.h"
#include "app/macros/edit_macor_list.h"
#include "app/rules/rule_file_childwin.h"
#include "app/windows/base_childwin.h"
#include "documents/files/base_file.h"
#include "documents/records/macro_list.h"
#include "app/system/model_classes.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/frame/help_actions.h"
#include "app/frame/project_options.h"
#include "app/frame/struct_selector.h"
#include "app/plugins/plugin_runner.h"
#include "app/start/job_timer.h"
#include "app/upgrade/upgrade_action.h"
#include "app/start/notice_form.h"
#include "app/start/start_page.h"
#include "app/windows/set_password_dlg.h"
#include "app/system/system_clipboard.h"
#include "app/system/user_class.h"
#include "cloud/cloud_web_api.h"
#include "cloud/coop_session.h"
#include "cloud/coop_user_login_dlg.h"
#include "cloud/extras/cloud_extra_actions.h"
#include "cloud/projects/cloud_main_actions.h"
#include "app/system/budget_error.h"
#include "cloud/extras/bill_price_exchange.h"
#include "cloud/extras/pricing_main_actions.h"
#include "cloud/projects/coop_new_file_dlg.h"
#include "exchange/exchange_actions.h"
#include "exchange/project_tools/backup/open_backup_file_dlg.h"
#include "exchange/project_file/import_project_file_dlg.h"
#include "exchange/older_editions/older_edition_actions.h"
#include "libraries/browser/library_index_command.h"
#include "libraries/library_windows.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/tools/script_node_tool.h"
#include "model/nodes/object_node.h"
#include "project_window/index_tables/index_table_actions.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/packs/price_pack_tool.h"
#include "tools/editing/bills/add_script_node_dlg.h"
#include "tools/editing/structure/new_file_dlg.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"
#include "tools/pricing/adjust/basic_node_adjust_dlg.h"
#include "tools/pricing/adjust/dream_project_dlg.h"
#include "tools/pricing/index/index_tools.h"
#include "tools/pricing/assistant/start_zuvk_exe.h"
#include "tools/editing/structure/save_version_dlg.h"
#include "tools/editing/resources/prices/batch_set_basic_price_dlg.h"
#include "tools/templates/template_editor_dlg.h"
#include "tools/templates/template_wiring.h"
#include "scripting/script_host.h"

namespace qv {

namespace {

// The main window reaches the cloud through its hooks: the cloud library builds on the
// frame, so the frame cannot call it directly.
void InstallCloudHooks() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    h.AutoLogin = [] { return cloud::CoopAutoLogin(); };
    h.GetPlatformAddress = [] { return cloud::CoopGetPlatformAddress(); };
    // The run's bill-price library follows the sign-in; a server out of reach leaves the saved
    // mirror as it is.
    h.SetBillPriceUser = [](const QString& loginName) {
        try {
            cloud::SetBillPriceUser(loginName);
        } catch (const std::exception& ex) {
            app::WriteDebugLog(QStringLiteral("清单组价库: ") + QString::fromUtf8(ex.what()));
        }
    };
    h.GetWorkGroups = [](const QString& loginName) {
        QList<cloud::TWorkGroupInfo> groups;
        cloud::CoopGetWorkGroupInfo(loginName, groups);
        QList<QPair<QString, QString>> out;
        for (const cloud::TWorkGroupInfo& g : groups)
            out.append({g.ID, g.Name});
        return out;
    };
    h.SelectWorkGroup = [](const QString& id) {
        const cloud::TWorkGroupInfo* chosen = nullptr;
        for (const cloud::TWorkGroupInfo& g : cloud::CoopWorkGroups())
            if (g.ID == id)
                chosen = &g;
        cloud::SelectWorkGroup(chosen);
    };
    h.GetFeedbackMessageCount = [] { return cloud::CoopGetFeedbackMessageCount(); };
    h.ShowLoginDialog = [] { return cloud::ShowCoopUserLoginDlg(); };
    app::OpenSaveHooks().CloudUserSignedIn = [] {
        const app::TUserClass* user = app::UserClass();
        return user && user->IsJointLoggedIn();
    };
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        cloud::InstallCloudMainActions(main);
        cloud::InstallCloudExtraActions(main);
        cloud::InstallPricingMainActions(main);
    };
    app::OpenSaveHooks().AfterSaveCloudSync = [](app::TBaseChildwin* window, bool wasModified) {
        if (app::TMainDlg* main = app::MainDlg())
            cloud::GuardCloudRequest([&] { cloud::AfterSaveCloudSync(*main, window, wasModified); });
    };
    // "新建工程文件" of the new cloud project: a template of the new-file dialog, then the
    // structure editor over the copy.
    cloud::CoopNewFileHooks().ChooseTemplate = [](QString& AFile) {
        int tab = 0;
        QString chosen;
        if (!tools::editing::ShowNewFile(tab, chosen, false) || tab != 0 || chosen.isEmpty())
            return false;
        AFile = chosen;
        return true;
    };
    cloud::CoopNewFileHooks().EditStructure = [](documents::TProjectFile& AFile) {
        return tools::editing::ShowProStructEditDlg(&AFile, true);
    };
    app::OpenSaveHooks().UploadToCloud = [](app::TBaseChildwin* window) {
        if (app::TMainDlg* main = app::MainDlg()) {
            main->FUploadAfterSave = true;
            cloud::GuardCloudRequest([&] { cloud::UploadToCloud(*main, window); });
        }
    };
}

// "新建" reaches the new-file dialog and, for a multi-project template, the structure editor
// in its new-project form; both live in the editing tools, above the frame.
void InstallNewFileHooks() {
    app::TOpenSaveHooks& h = app::OpenSaveHooks();
    h.ChooseNewDocument = [](QString& templatePath) {
        int tab = 0;
        QString file;
        if (!tools::editing::ShowNewFile(tab, file, false))
            return -1;
        if (tab == 0)
            templatePath = file;
        return tab;
    };
    h.ShapeNewProjectStructure = [](documents::TProjectFile& file) {
        return tools::editing::ShowProStructEditDlg(&file, true);
    };
    // "另存为低版本文件" offers the older versions beside the document's own.
    h.ChooseSaveVersion = [](const documents::TVersion& document, int& version) {
        return tools::editing::ShowSavetoFileByVersionDlg(document, version);
    };
}

// The resource library window's "批量设置价格" opens the editing tools' batch price dialog.
void InstallLibraryToolHooks() {
    libraries::TBasicDataChildwin::BatchPriceTool() =
        [](documents::TBasicFile* file, const std::vector<model::TObjectNode*>& all,
           const std::vector<model::TObjectNode*>& selected,
           const std::function<bool(model::TObjectNode*, int, const QString&)>& write, bool& changed) {
            return tools::editing::ShowBatchSetLibraryPriceDlg(file, {all, selected, write}, changed);
        };
    // "增加脚本材料", "编辑脚本材料" and "编辑脚本..." of the ration and resource libraries.
    libraries::ScriptNodeTool() = {[](int attrib) { return tools::editing::NewScriptNode(attrib); },
                                   [](model::TObjectNode* node) { return tools::editing::EditScriptNode(node); }};
}

// The help commands, the file-password dialog, the structure selector and the project options
// of the main window.
void InstallFrameToolHooks() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        app::InstallHelpActions(main);
        app::InstallStructSelector(main);
        app::InstallProjectOptionActions(main);
    };
    app::InstallStructSelectorHooks();
    app::OpenSaveHooks().EditFilePasswords = [](app::TFilePasswordEdit& p) { return app::ShowSetPassword(p); };
}

// The project-file import acts on the open project: that project stays open and in front
// while its window shows.
void InstallProjectImportHooks() {
    app::MainDlgHooks().IsProjectImportShowing = [] { return exchange::IsImportProjectFileShowing(); };
}

// The file check: its window keeps the main window from switching documents, and kind 15
// asks the collaboration service for the bills' price limits when the user is signed in.
void InstallFileCheckHooks() {
    app::MainDlgHooks().IsFileCheckOpen = [] { return app::IsCheckFileDataShowing(); };
    app::FileCheckHooks().BillLimits = [](const QStringList& codes) {
        QHash<QString, app::TBillPriceLimit> out;
        const app::TUserClass* user = app::UserClass();
        QHash<QString, cloud::TNrvyunBillPriceLimit> limits;
        if (!user || !user->IsJointLoggedIn() || !cloud::CloudGetBillLimits(codes, limits))
            return out;
        for (auto it = limits.cbegin(); it != limits.cend(); ++it)
            out.insert(it.key(), {it->Max, it->Min});
        return out;
    };
}

// Pop-up notices: the backup thread's warnings plain, the start page's version announcements
// with their "不再提醒"; those still open go with the program.
void InstallNotices() {
    app::ChildwinHooks().ShowNotice = [](int kind, const QString& text) {
        if (kind == 2)
            app::ShowWarningNotice(text);
        else
            app::ShowUpdateNotice(text, kind, QString());
    };
    app::TProgramHooks& h = app::ProgramHooks();
    auto destroyOthers = h.DestroyForms;
    h.DestroyForms = [destroyOthers] {
        app::FreeOpenNotices();
        if (destroyOthers)
            destroyOthers();
    };
}

// "特符与品牌产地" (and message 1235) opens the character window.
void InstallToolWindowActions() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        main.ActionList().SetExecute(QStringLiteral("actTool_CalcandChar"), [](QAction*) { app::ShowCalcAndCharDlg(); });
        app::InstallSettingActions(main);
        app::InstallQuotaBackupActions(main);
    };
    // "政策法规" opens the regulation browser.
    app::MainDlgHooks().CreateRuleFileWin = [] { return app::CreateRuleFileWin(); };
    // "新建/编辑扩展功能..." of every document window edits the document's own list.
    app::ChildwinHooks().EditMacros = [](app::TBaseChildwin* window) {
        documents::TBaseFile* file = window && window->Document() ? window->Document()->BaseFile() : nullptr;
        if (file && file->MacroList)
            app::ShowEditMacorList(*file->MacroList);
    };
}

// "数据库索引" edits the library index of the library windows' part.
void InstallLibraryIndexAction() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        libraries::InstallLibraryIndexAction(main);
    };
}

// "更新经济指标标识..." marks the active project's bills, rations and resources from the open
// libraries; the project is modified when the dialog closes with OK.
void InstallIndexMarkAction() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        const QString name = QStringLiteral("actfile_IndexTableWriteIndexNameOrDcNae");
        auto project = [] {
            auto* w = qobject_cast<project_window::TProjectChildwin*>(app::ActiveChildwin());
            return w && w->ProFile() && !w->IsReadOnly() ? w : nullptr;
        };
        main.ActionList().SetUpdate(name, [project](QAction* a) { a->setEnabled(project() != nullptr); });
        main.ActionList().SetExecute(name, [project](QAction*) {
            project_window::TProjectChildwin* w = project();
            if (w && tools::pricing::UpdateIndexMarks(w->ProFile()))
                w->SetModified(true);
        });
    };
}

// "导入计价2003文件..." and "导入计价2007文件..." convert older editions' projects.
void InstallOlderEditionImports() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        exchange::InstallOlderEditionActions(main);
    };
}

// "调整理想造价", "人材机含量调整" and "人材机单价调整" of the main window run their adjustment
// on the active project.
void InstallAdjustmentHooks() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        app::InstallAdjustmentActions(main);
    };
    app::AdjustmentHooks().ShowDreamProjectDlg = [](documents::TProjectFile& AFile) {
        return tools::pricing::ShowDreamProjectDlg(AFile);
    };
    app::AdjustmentHooks().ShowBasicNodeRateProjectDlg = [](documents::TProjectFile& AFile) {
        return tools::pricing::ShowBasicNodeRateProjectDlg(AFile);
    };
    app::AdjustmentHooks().ShowBasicNodePriceProjectDlg = [](documents::TProjectFile& AFile, const QString& APath) {
        return tools::pricing::ShowBasicNodePriceProjectDlg(AFile, APath);
    };
}

// "生成经济指标", "打开经济指标模板..." and "保存经济指标模块..." act on the active project
// window's index-table page.
void InstallIndexTableActions() {
    app::TMainDlgHooks& h = app::MainDlgHooks();
    auto previous = h.InstallActions;
    h.InstallActions = [previous](app::TMainDlg& main) {
        if (previous)
            previous(main);
        project_window::index_tables::InstallIndexTableActions(main);
    };
}

// The price assistant is looked for, or started, as the main window first shows.
void InstallPriceAssistantStart() {
    app::MainDlgHooks().StartPriceAssistant = [](app::TMainDlg& main) {
        tools::pricing::TStartZuvkExe::Launch(quint64(main.winId()));
    };
}

}  // namespace

void InstallProgramHooks() {
    app::RegisterModelClasses();
    app::InstallMainWindowHooks();
    app::InstallStartPage();
    InstallFrameToolHooks();
    app::InstallSystemClipboard();
    InstallCloudHooks();
    InstallNewFileHooks();
    project_window::InstallProjectWindow();
    project_window::InstallPricePackTool();
    libraries::InstallLibraryWindows();
    InstallLibraryToolHooks();
    InstallFileCheckHooks();
    InstallProjectImportHooks();
    exchange::InstallExchangeActions();
    app::OpenSaveHooks().ChooseBackupFile = [] { return exchange::ChooseBackupFile(); };
    InstallToolWindowActions();
    InstallLibraryIndexAction();
    InstallIndexMarkAction();
    InstallOlderEditionImports();
    InstallNotices();
    app::InstallPlugins();
    app::InstallJobTimer();
    app::InstallUpgradeAction();
    tools::templates::InstallTemplateTools();
    // A run from the template editor sees the project window's focused row and page.
    tools::templates::TemplateEditorHooks().WindowObjects = [](app::TBaseChildwin& window, scripting::TScriptContext& c) {
        if (auto* w = qobject_cast<project_window::TProjectChildwin*>(&window)) {
            c.CurrentObjectNode = w->FocusedNode();
            c.CurrentSheetNode = w->ActiveSheetNode();
        }
    };
    InstallAdjustmentHooks();
    InstallIndexTableActions();
    InstallPriceAssistantStart();
}

}  // namespace qv
