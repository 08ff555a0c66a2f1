#pragma once
// A host over a project built in code, with a site whose answers the tests set.

#include "documents/files/project_file.h"
#include "scripting/script_host.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace qv::scripting::test {

class TTestSite : public IScriptHostSite {
public:
    bool Admin = false;
    documents::TBaseFile* Doc = nullptr;
    documents::TBudgetDataBase* Db = nullptr;
    TScriptFolders Dirs;
    QStringList Log;
    QStringList Warnings;
    QStringList Plugins;
    QList<int> PluginsRun;
    QString InputAnswer;
    bool InputOk = false;
    int Updates = 0;
    bool Modified = false;

    bool IsAdminMode() const override { return Admin; }
    documents::TBaseFile* Document() override { return Doc; }
    documents::TBudgetDataBase* BudgetDataBase() override { return Db; }
    TScriptFolders Folders() const override { return Dirs; }
    QString ApplicationTitle() const override { return QStringLiteral("quantiva"); }
    void UpdateChildwin() override { ++Updates; }
    bool HasAdminAccounts() override { return Admin; }
    void SetModified(bool AValue) override { Modified = AValue; }
    QString ProtectPassword(const QString& APlain) const override { return QStringLiteral("protected:") + APlain; }
    void WriteDebugLog(const QString& AText) override { Log << AText; }
    bool InputQuery(const QString&, const QString&, QString& AValue) override {
        if (InputOk) AValue = InputAnswer;
        return InputOk;
    }
    void ShowMessage(const QString&) override {}
    int MessageDlg(const QString&, int, int) override { return 2; }
    void ShowWarning(const QString& ACaption, const QString& AText) override { Warnings << ACaption + QLatin1Char('|') + AText; }
    QStringList PluginNames() const override { return Plugins; }
    void RunPlugin(int AIndex) override { PluginsRun << AIndex; }
};

struct TProjectHost {
    QTemporaryDir Temp;
    documents::TProjectFile File;
    test_support::TSmallProject Project;
    TTestSite Site;
    std::unique_ptr<TScriptHost> Host;

    TProjectHost() {
        Project = test_support::BuildSmallProject(File);
        Site.Doc = &File;
        QDir(Temp.path()).mkpath(QStringLiteral("app"));
        QDir(Temp.path()).mkpath(QStringLiteral("tmp"));
        Site.Dirs.AppDir = Temp.path() + QStringLiteral("/app");
        Site.Dirs.TempDir = Temp.path() + QStringLiteral("/tmp");
        Host = std::make_unique<TScriptHost>(Site);
    }
    // Runs a main block; the run-time error text, empty when it ran through, "compile: "
    // and the messages when it did not compile.
    QString Run(const QString& ABody) {
        bool compiled = false;
        Host->RunScriptLines({ABody}, &compiled);
        if (!compiled) return QStringLiteral("compile: ") + Host->LastMessages().join(QLatin1Char(';'));
        const QStringList& m = Host->LastMessages();
        for (const QString& line : m)
            if (!line.startsWith(QLatin1String("Compiler:"))) return line;
        return {};
    }
};

}  // namespace qv::scripting::test
