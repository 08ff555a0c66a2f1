#pragma once
// The main window's cloud commands and the cloud steps of a save: uploading the active
// project, refreshing the work groups, the cloud platform page. Installed on the main
// window's actions by the program wiring.

#include <QString>
#include <functional>

namespace qv::app {
class TBaseChildwin;
class TMainDlg;
class TUserClass;
}  // namespace qv::app
namespace qv::documents {
class TProjectFile;
}  // namespace qv::documents

namespace qv::cloud {

void InstallCloudMainActions(app::TMainDlg& main);

// Runs a cloud step; a server that cannot be reached (its socket error) ends it, told in the
// socket layer's own words.
void GuardCloudRequest(const std::function<void()>& run);

// Whether a save of the project by a signed-out user asks for the sign-in: only a cloud
// project of a user who has signed in before.
bool SaveOffersCloudSignIn(const documents::TProjectFile& AProject, const app::TUserClass& AUser);
// "上传工程" and the save of a new or plain project: the upload road of the active window.
void UploadToCloud(app::TMainDlg& main, app::TBaseChildwin* window);
// Uploads the saved project of the window as a new cloud project and reloads the window
// from the stamped file.
void UploadProjectFile(app::TMainDlg& main, app::TBaseChildwin* window);
// "下载打开": the cloud project dialog, then the chosen local copy opened as a cloud project.
void OpenCloudProject(app::TMainDlg& main);
// "协同更新": the update dialog for the window's project; the window loads its file again
// when the update asks for it.
void UpdateFromServer(app::TMainDlg& main, app::TBaseChildwin* window);
// "另存为普通工程" (run by the program): a cloud project its user created, saved as a plain
// project under a new name.
void SaveAsCommonProject(app::TMainDlg& main, app::TBaseChildwin* window);
// The cloud search: the address of the search page for a text, and the search itself.
QString BuildCloudSearchAddress(const QString& searchUrl, const QString& text, const QString& loginName);
void RunCloudSearch(app::TMainDlg& main, const QString& text);
// After a save of an existing file; wasModified is the document's state before the save.
// "提交到协同服务器" for the project of window.
void SubmitToServer(app::TMainDlg& main, app::TBaseChildwin* window);
void AfterSaveCloudSync(app::TMainDlg& main, app::TBaseChildwin* window, bool wasModified);

}  // namespace qv::cloud
