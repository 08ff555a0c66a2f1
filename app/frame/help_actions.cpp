#include "app/frame/help_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/about_dlg.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace qv::app {

const char* const kHelpManualFile = "TesmorPelvan操作手册.CHM";
const char* const kVersionNotesFile = "版本注释.html";
const char* const kHelpGuideFile = "TesmorPelvan操作手册.html";

namespace {

// Hands a file of the program folder to the desktop; nothing when it does not exist.
void openProgramFile(const QString& name) {
    const TClientSystem* system = ClientSystem();
    if (!system)
        return;
    const QString path = system->GetProgramDir() + QLatin1Char('/') + name;
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

QString HelpDocumentPath() {
    const TClientSystem* system = ClientSystem();
    if (!system)
        return {};
    // The manual of the program folder when one is there; else the HTML guide that ships
    // beside the program (a desktop without a CHM viewer reads it in its browser).
    QStringList candidates = {system->GetProgramDir() + QLatin1Char('/') + QString::fromUtf8(kHelpManualFile)};
    for (const QString& dir : {system->GetProgramDir(), system->GetExeDir()})
        candidates << dir + QLatin1Char('/') + QString::fromUtf8(kHelpGuideFile);
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile())
            return path;
    return {};
}

void InstallHelpActions(TMainDlg& main) {
    TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("actHelp_chm"), [](QAction*) {
        const QString path = HelpDocumentPath();
        if (!path.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    a.SetExecute(QStringLiteral("actHelp_SoftVersion"),
                 [](QAction*) { openProgramFile(QString::fromUtf8(kVersionNotesFile)); });
    a.SetExecute(QStringLiteral("actHelp_DeDug"), [](QAction*) { openProgramFile(QStringLiteral("debug.log")); });
    a.SetExecute(QStringLiteral("actHelp_About"), [](QAction*) { ShowAbout(); });
    a.SetExecute(QStringLiteral("actHelp_CompanyNet"), [&main](QAction*) {
        if (const TClientSystem* system = ClientSystem())
            main.OpenWebPage(system->FWebAddress);
    });
    // The consultation page hands the conversation to the user's chat program; the desktop's
    // browser opens it (no hidden browser of our own).
    a.SetExecute(QStringLiteral("actHelp_QQ"), [&main](QAction*) {
        if (const TClientSystem* system = ClientSystem())
            main.OpenWebPage(system->FQQServiceUrl);
    });
}

}  // namespace qv::app
