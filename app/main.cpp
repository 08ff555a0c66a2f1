#include "app/main_dlg.h"
#include "app/program.h"
#include "cloud/coop_session.h"
#include "project_window/project_childwin.h"
#include "libraries/library_windows.h"

#include <QApplication>

namespace {

// The main window reaches the cloud through its hooks: the cloud library builds on the
// frame, so the frame cannot call it directly.
void InstallCloudHooks() {
    using namespace qv;
    app::TMainDlgHooks& h = app::MainDlgHooks();
    h.AutoLogin = [] { return cloud::CoopAutoLogin(); };
    h.GetPlatformAddress = [] { return cloud::CoopGetPlatformAddress(); };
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
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallCloudHooks();
    qv::project_window::InstallProjectWindow();
    qv::libraries::InstallLibraryWindows();
    return qv::app::RunProgram(app);
}
