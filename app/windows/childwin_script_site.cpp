#include "app/windows/childwin_script_site.h"

#include "app/windows/base_childwin.h"
#include "app/plugins/plugin_list.h"
#include "app/system/hooks.h"
#include "platform/messages/messages.h"
#include "app/windows/base_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"

namespace qv::app {

bool TChildwinScriptSite::IsAdminMode() const { return fWindow.IsAdminMode(); }

documents::TBaseFile* TChildwinScriptSite::Document() {
    return fWindow.Document() ? fWindow.Document()->BaseFile() : nullptr;
}

documents::TBudgetDataBase* TChildwinScriptSite::BudgetDataBase() {
    TShareData* data = ShareData();
    return data ? data->BudgetDataBase.get() : nullptr;
}

scripting::TScriptFolders TChildwinScriptSite::Folders() const {
    scripting::TScriptFolders f;
    const TClientSystem* s = ClientSystem();
    if (!s)
        return f;
    f.AppDir = s->GetProgramDir();
    f.HomeDir = s->GetHomeDir();
    f.SysTempDir = s->GetSystemTempDir();
    f.MyDocumentDir = s->GetMyDocumentsDir();
    f.TempDir = s->GetTempDir();
    f.BackupDir = s->FBackupSetting;
    f.DataBaseDir = s->FDataBaseSetting;
    f.FormulaDir = s->FFormulaSetting;
    f.ProjectDir = s->FProjectSetting;
    f.DownLoadDir = s->FDownloadSetting;
    f.TemplateDir = s->FMarketSetting;
    f.DataBaseFolder = s->GetDataBaseDir();
    f.ProjectFolder = s->GetProjectDir();
    f.TemplatesFolder = s->GetTemplatesDir();
    f.CloseNet = s->FCloseNet;
    f.AutoLogin = s->FAutoLogin;
    return f;
}

QString TChildwinScriptSite::ApplicationTitle() const {
    const TClientSystem* s = ClientSystem();
    return s ? s->GetAppTitle() : QString();
}

void TChildwinScriptSite::UpdateChildwin() { fWindow.UpdateChildwin(); }
bool TChildwinScriptSite::HasAdminAccounts() { return fWindow.HasAdminAccounts(false); }
void TChildwinScriptSite::SetModified(bool AValue) { fWindow.SetModified(AValue); }
QString TChildwinScriptSite::ProtectPassword(const QString& APlain) const { return PasswordForStorage(APlain); }
void TChildwinScriptSite::WriteDebugLog(const QString& AText) { fWindow.WriteErrorLog(AText); }

bool TChildwinScriptSite::InputQuery(const QString& ACaption, const QString& APrompt, QString& AValue) {
    return ShowInputQuery(ACaption, APrompt, AValue);
}

void TChildwinScriptSite::ShowMessage(const QString& AText) { app::ShowInfo(AText); }

int TChildwinScriptSite::MessageDlg(const QString& AText, int AType, int AButtons) {
    // mbYes (bit 0) or mbOK (bit 2) asks for a confirmation; anything else is a notice.
    const bool yesNo = AButtons & 1;
    const bool okCancel = (AButtons & 4) && (AButtons & 8);
    if (yesNo)
        return ConfirmYesNo(AText) ? 6 : 7;
    if (okCancel)
        return ConfirmOkCancel(AText) ? 1 : 2;
    if (AType == 1)
        ShowError(AText);
    else if (AType == 0)
        app::ShowWarning(AText);
    else
        ShowInfo(AText);
    return 1;
}

void TChildwinScriptSite::ShowWarning(const QString& ACaption, const QString& AText) {
    app::ShowMessage(TMessageKind::mkWarning, ACaption, AText);
}

QStringList TChildwinScriptSite::PluginNames() const {
    return PluginList() ? PluginList()->Names() : QStringList();
}

void TChildwinScriptSite::RunPlugin(int AIndex) {
    messages::SendMessage(MainWindow(), messages::WM_RUN_PLUGIN, static_cast<quintptr>(AIndex));
}

}  // namespace qv::app
