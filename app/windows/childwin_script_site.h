#pragma once
// What the script host of a document window asks of the window: its rights, document,
// library database, folders and dialogs.

#include "scripting/script_host.h"

namespace qv::app {

class TBaseChildwin;

class TChildwinScriptSite : public scripting::IScriptHostSite {
public:
    explicit TChildwinScriptSite(TBaseChildwin& AWindow) : fWindow(AWindow) {}

    bool IsAdminMode() const override;
    documents::TBaseFile* Document() override;
    documents::TBudgetDataBase* BudgetDataBase() override;
    scripting::TScriptFolders Folders() const override;
    QString ApplicationTitle() const override;
    void UpdateChildwin() override;
    bool HasAdminAccounts() override;
    void SetModified(bool AValue) override;
    QString ProtectPassword(const QString& APlain) const override;
    void WriteDebugLog(const QString& AText) override;
    bool InputQuery(const QString& ACaption, const QString& APrompt, QString& AValue) override;
    void ShowMessage(const QString& AText) override;
    int MessageDlg(const QString& AText, int AType, int AButtons) override;
    void ShowWarning(const QString& ACaption, const QString& AText) override;
    // The run's plug-in list; a plug-in runs in the main window (message 1327).
    QStringList PluginNames() const override;
    void RunPlugin(int AIndex) override;

private:
    TBaseChildwin& fWindow;
};

}  // namespace qv::app
