/*
 * Carries out the main window's cloud commands: uploading, opening, updating and submitting
 * projects, searching, and turning a cloud project back into a plain one. InstallCloudMainActions
 * ties the commands to the action list, and those that talk to the server run inside
 * GuardCloudRequest, which shows connection and cooperation errors as messages. UploadToCloud
 * decides by sign-in, cloud flag, record, ownership and account kind what an upload means;
 * AfterSaveCloudSync leads into it with FUploadAfterSave set, which keeps declined files quiet.
 * Uploads and updates change the file on disk, so the window is closed and the file opened anew;
 * window and project pointers from before are then invalid.
 */
#include "cloud/projects/cloud_main_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/system/user_class.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_cloud_project_info_dlg.h"
#include "cloud/projects/coop_local_paths.h"
#include "cloud/projects/coop_open_file_dlg.h"
#include "cloud/projects/coop_submit_dlg.h"
#include "cloud/projects/coop_update_dlg.h"
#include "cloud/projects/coop_new_file_dlg.h"
#include "cloud/projects/coop_upload_project_dlg.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QLineEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QUrl>

#include <functional>

namespace qv::cloud {

namespace {

constexpr int kSaveVersion = 139;

// Null unless the active window is of kind 1 and has a document. The command handlers pass that
// null on; projectOf turns it into a null project, and they return without a word.
app::TBaseChildwin* activeProjectWindow() {
    auto* w = qobject_cast<app::TBaseChildwin*>(app::ActiveChildwin());
    return w && w->DocumentKind == 1 && w->Document() ? w : nullptr;
}

documents::TProjectFile* projectOf(app::TBaseChildwin* window) {
    return window && window->Document() ? dynamic_cast<documents::TProjectFile*>(window->Document()->BaseFile())
                                        : nullptr;
}

bool signedIn() {
    const app::TUserClass* user = app::UserClass();
    return user && user->IsJointLoggedIn();
}

// Put together on each call from the temporary folder and the current login, so a change of login
// also changes which list is asked.
TUploadDeclinedList declinedList() {
    const app::TClientSystem* system = app::ClientSystem();
    const app::TUserClass* user = app::UserClass();
    return TUploadDeclinedList(system ? system->GetTempDir() : QString(), user ? user->JointLoginName : QString());
}

// Every structure node below the root, at any depth, belongs to the user the root names.
bool ownedByRootUser(const documents::TProjectFile& project) {
    const model::TStructNode* root = project.StructRoot();
    const model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
    if (!rj)
        return false;
    const QString owner = rj->SubmitUser;
    // Held in a std::function because the lambda calls itself for each child.
    std::function<bool(const model::TStructNode*)> all = [&](const model::TStructNode* node) {
        for (int i = 0; i < node->GetStructCount(); ++i) {
            const model::TStructNode* child = node->GetStructNodes(i);
            const model::TJointClass* j = child->GetJointClass();
            // A node without a record counts as foreign. The root is not compared, since it names
            // the owner, and a root without children passes.
            if (!j || j->SubmitUser.compare(owner, Qt::CaseInsensitive) != 0 || !all(child))
                return false;
        }
        return true;
    };
    return all(root);
}

bool isEnterpriseProject(const documents::TProjectFile& project) {
    const model::TStructNode* root = project.StructRoot();
    const model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
    // The same 36-character test that decides in TUserPowerModel::CanEdit whether rights can be
    // edited.
    return rj && rj->JointText.size() == 36;
}

// The root, its structure children or theirs carry a changed record the user may edit.
bool userEditsAnyNode(const documents::TProjectFile& project) {
    const model::TStructNode* root = project.StructRoot();
    if (!root)
        return false;
    // Both conditions must hold for the same node: a change in a node the user may only read does
    // not count.
    const auto edits = [](const model::TStructNode* n) {
        const model::TJointClass* j = n->GetJointClass();
        return j && j->Changed && j->CanEdit();
    };
    if (edits(root))
        return true;
    for (int i = 0; i < root->GetStructCount(); ++i) {
        const model::TStructNode* unit = root->GetStructNodes(i);
        if (edits(unit))
            return true;
        for (int k = 0; k < unit->GetStructCount(); ++k)
            if (edits(unit->GetStructNodes(k)))
                return true;
    }
    return false;
}

// Opens the login dialog when nobody is signed in; true when somebody is afterwards.
bool ensureSignIn(app::TMainDlg& main) {
    if (!signedIn())
        main.actxt_UserLoginExecute();
    // Asked again after the dialog, because the user may have closed it without signing in.
    return signedIn();
}


void refreshWorkGroups(app::TMainDlg& main) {
    main.ClearWorkGroupMenu();
    main.FillWorkGroupMenu();
}

void enterPlatform(app::TMainDlg& main) {
    const QString address = CoopGetPlatformAddress();
    if (address.isEmpty()) {
        app::ShowError(QStringLiteral("获取平台地址失败!"));
        return;
    }
    // Only web addresses leave the program, through the desktop's handler.
    const QString scheme = QUrl(address).scheme().toLower();
    // The scheme is tested first, so an address of another kind never reaches OpenWebPage. An
    // address without a scheme fails here too, and a page that could not be opened gives the same
    // message.
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !main.OpenWebPage(address))
        app::ShowError(QStringLiteral("平台路径:") + address + QStringLiteral("不正确!"));
}

void guarded(const std::function<void()>& run) { GuardCloudRequest(run); }

}  // namespace

// Ends the request at the first socket or cooperation error and shows its text; whatever was done
// before the error stays done. Other exceptions pass through to the caller.
void GuardCloudRequest(const std::function<void()>& run) {
    try {
        run();
    } catch (const ESocketError& e) {
        app::ShowError(QString::fromUtf8(e.what()));
    } catch (const ECoopError& e) {
        app::ShowError(e.message());
    }
}

// The file of a window opened again in a new window. Loading it in place would replace the
// document under the window's tree, grids and side pages, which the wait window's event loop
// paints and updates while a project loads; so the window goes (its file is saved) and the main
// window opens the file anew. The new window, or null.
app::TBaseChildwin* reopenInNewWindow(app::TMainDlg& main, app::TBaseChildwin* window, QString path) {
    // Counted as unmodified from here on, so that closing does not treat the contents as unsaved
    // work. The path parameter is a copy on purpose: UpdateFromServer passes window->FileName, and
    // a reference to it would dangle once the window is destroyed.
    window->SetModified(false);
    if (window->Document())
        window->Document()->ReleaseFile();
    // Inside the MDI area the window sits in a subwindow frame, and it is the frame that has to
    // close; a window without one is closed directly.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
    // Qt puts off deleting a widget that is deleted on close until control returns to the event
    // loop. Delivering those events now removes the old window before the same file is opened
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!main.Routines().OpenDocumentFile(path, false, false))
        return nullptr;
    // Relies on the window just opened being the active one.
    return activeProjectWindow();
}

void UploadProjectFile(app::TMainDlg& main, app::TBaseChildwin* window) {
    documents::TProjectFile* project = projectOf(window);
    if (!project)
        return;
    const QString path = window->FileName;
    // The upload reads the file on disk, so edits that exist only in memory would be missing from
    // it.
    if (!QFileInfo(path).isFile() || window->Document()->IsModified()) {
        app::ShowWarning(QStringLiteral("请先保存文件后再上传"));
        return;
    }
    if (project->Version && project->Version->IsCloudProject) {
        // Marks of an earlier cloud life are removed before the file goes up as a new project. The
        // document was unmodified at the check above, so the modified flag set here and below
        // means exactly that such a mark was removed, and only then is the file written again.
        ClearCloudProjectFlag(*project);
        window->Document()->SetModified(true);
    }
    if (IndexOfProjectCreatorAttachment(*project) >= 0) {
        RemoveProjectCreatorAttachment(*project);
        window->Document()->SetModified(true);
    }
    if (window->Document()->IsModified() && !window->SaveFile(path, kSaveVersion, false)) {
        app::ShowError(window->LastError());
        return;
    }
    QString name = QFileInfo(path).completeBaseName();
    QString info, remark;
    if (!ShowCoopCloudProjectInfoDlg(name, info, remark, *project)) {
        // Cancelling is remembered only when a save led here, so that later saves of this file do
        // not ask again; the upload command itself keeps asking.
        if (main.FUploadAfterSave)
            declinedList().Add(path);
        return;
    }
    // The window holds its file; the upload reads and stamps it, so the window lets it go and
    // takes the file up again afterwards.
    window->Document()->ReleaseFile();
    QString stamped = path;
    const bool uploaded = ShowCoopUploadProject(project, stamped, name, remark, info);
    // After a failed upload the original path is opened again, because the window has already let
    // go of its file. After a successful one the path left in stamped is used, unless it is empty.
    const QString reload = uploaded && !stamped.isEmpty() ? stamped : path;
    app::TBaseChildwin* reopened = reopenInNewWindow(main, window, reload);
    if (!reopened)
        return;
    // The attachment goes to the newly loaded project; the one uploaded belonged to the closed
    // window.
    if (uploaded && !stamped.isEmpty())
        if (documents::TProjectFile* reloaded = projectOf(reopened))
            AddProjectCreatorAttachment(*reloaded);
    main.UpdateCheckedCaption();
}

// Tests the login name that is kept, not the session, since UploadToCloud asks this while nobody
// is signed in.
bool SaveOffersCloudSignIn(const documents::TProjectFile& AProject, const app::TUserClass& AUser) {
    return AProject.Version && AProject.Version->IsCloudProject && !AUser.JointLoginName.trimmed().isEmpty();
}

// Chooses between asking for a sign-in, uploading, saving and making a new cloud project. Started
// by a command it asks or explains; started by a save it drops out silently for declined files and
// for users who never signed in.
void UploadToCloud(app::TMainDlg& main, app::TBaseChildwin* window) {
    documents::TProjectFile* project = projectOf(window);
    if (!project)
        return;
    const QString path = window->FileName;
    if (!signedIn()) {
        if (main.FUploadAfterSave && declinedList().Contains(path))
            return;
        // A save is no invitation to the cloud: only a cloud project of a user who has signed
        // in before asks for the sign-in again; a plain project, or a user who never used the
        // cloud, is saved without a word.
        if (main.FUploadAfterSave && (!app::UserClass() || !SaveOffersCloudSignIn(*project, *app::UserClass())))
            return;
        main.actxt_UserLoginExecute();
        if (!signedIn()) {
            if (main.FUploadAfterSave)
                declinedList().Add(path);
            return;
        }
    }
    const app::TUserClass* user = app::UserClass();
    // The user object exists at this point, because signedIn() requires it.
    const TCoopAccount account = ReadCoopAccount(*user);
    if (project->Version && project->Version->IsCloudProject) {
        model::TStructNode* root = project->StructRoot();
        const model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
        // A cloud flag without a record at the root cannot be matched to a server project, so the
        // file is made a plain one and saved; nothing is uploaded this time.
        if (!rj) {
            // The window holds its file: the record goes back through the window's own save.
            ClearCloudProjectFlag(*project);
            if (!window->SaveFile(path, kSaveVersion, false))
                app::ShowError(window->LastError());
            return;
        }
        if (CanUserEditProject(user->JointLoginName, *project)) {
            int value = 0, structVersion = 0;
            bool archived = false;
            // Three outcomes for a user with edit rights: a project unknown to the server may be
            // uploaded again after a question, an archived one is refused, and any other goes
            // through the normal save command.
            if (!CoopProjectExists(rj->ProjectKey, value, structVersion, archived)) {
                if (app::ConfirmYesNo(QStringLiteral("Tesmor云平台无法找到当前工程，可能已经被删除，是否重新上传？")))
                    UploadProjectFile(main, window);
            } else if (archived) {
                app::ShowWarning(QStringLiteral("工程已归档, 不允许提交更新"));
            } else {
                // This does not loop back: AfterSaveCloudSync calls UploadToCloud only for
                // projects without the cloud flag, and this branch requires it.
                main.ActionList().Execute(QStringLiteral("actfile_save"));
            }
        } else if (isEnterpriseProject(*project)) {
            // Without edit rights an enterprise project may go up again only if a single user owns
            // all of its nodes; otherwise the upload would take in other people's parts.
            if (ownedByRootUser(*project))
                UploadProjectFile(main, window);
            else
                app::ShowInfo(QStringLiteral("该工程是企业云工程, 多人编辑, 不允许再次上传"));
        } else {
            UploadProjectFile(main, window);
        }
        return;
    }
    // A plain project: kind 2 uploads it as it stands; the other kinds make a new cloud
    // project from it and open its local copy.
    if (account.JointUserKind == 2) {
        // Repeated here because the test at the top runs only for users who are not signed in.
        if (main.FUploadAfterSave && declinedList().Contains(path))
            return;
        UploadProjectFile(main, window);
        return;
    }
    // Goes in as the path of the plain project and comes back as the path of the file to open; an
    // empty path means there is nothing to open.
    QString file = path;
    if (ShowCoopNewFile(file, &main) && !file.isEmpty())
        main.Routines().OpenDocumentFile(file, false, false);
}

// The caller passes the modified state from before the save, since the save itself clears it. A
// modified cloud project goes no further when nobody is signed in or when no changed node is
// editable by the user.
void AfterSaveCloudSync(app::TMainDlg& main, app::TBaseChildwin* window, bool wasModified) {
    documents::TProjectFile* project = projectOf(window);
    if (!project)
        return;
    const bool cloud = project->Version && project->Version->IsCloudProject;
    if (wasModified && signedIn() && cloud && userEditsAnyNode(*project)) {
        // With edit rights the changes are submitted to the existing server project. Without them
        // the project is uploaded as a new one, except for an enterprise project with several
        // owners, which only gets the notice.
        if (CanUserEditProject(app::UserClass()->JointLoginName, *project))
            SubmitToServer(main, window);
        else if (isEnterpriseProject(*project) && !ownedByRootUser(*project))
            app::ShowInfo(QStringLiteral("该工程是企业云工程, 多人编辑, 不允许再次上传"));
        else
            UploadProjectFile(main, window);
    } else if (wasModified && !cloud) {
        // Tells UploadToCloud and UploadProjectFile that a save led here, so a refusal is
        // remembered and a declined file is not asked about again. The command actxtfile_New
        // resets it before its own call.
        main.FUploadAfterSave = true;
        UploadToCloud(main, window);
    } else if (!wasModified && IsCloudProjectChanged(*project)) {
        SubmitToServer(main, window);
    }
}

void OpenCloudProject(app::TMainDlg& main) {
    if (!ensureSignIn(main))
        return;
    QString file;
    int version = 0;
    if (!ShowCoopOpenFileVer(file, version))
        return;
    // Only the version record is read first, so an unreadable file is noticed before any window is
    // opened for it.
    documents::TVersion record;
    if (!record.LoadfromStroageFile(file)) {
        // Renamed aside, not deleted: the folder keeps it under the time of the failure.
        const QString aside = QFileInfo(file).absolutePath() + QLatin1Char('/') +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        // QFile::rename does not overwrite, and the name is exact only to the second, so a file
        // left by a failure in the same second has to go first.
        QFile::remove(aside);
        QFile::rename(file, aside);
        app::ShowInfo(QStringLiteral("文件打开出错, 请重新下载"));
        return;
    }
    // The file is rewritten only if something changes: a file already flagged, with version 0 from
    // the dialog, stays as it is, while version 7 is written into it even when the flag was set.
    const bool stamp = !record.IsCloudProject || version != 0;
    record.IsCloudProject = true;
    if (version != 0)
        record.CloudVersion = version;
    // Must happen before the file is opened, because an open window holds it. If the stamp cannot
    // be written, the project is not opened.
    if (stamp && !record.SavetoStroageFile(file)) {
        app::ShowError(QStringLiteral("保存文件失败：") + file);
        return;
    }
    if (!main.Routines().OpenDocumentFile(file, false, false))
        return;
    // SaveAsCommonProject refuses projects that lack this attachment.
    if (documents::TProjectFile* project = projectOf(activeProjectWindow()))
        AddProjectCreatorAttachment(*project);
}

void UpdateFromServer(app::TMainDlg& main, app::TBaseChildwin* window) {
    documents::TProjectFile* project = projectOf(window);
    if (!project || !ensureSignIn(main))
        return;
    bool reopen = false;
    // Goes on only if the dialog succeeded and also asks for a reopening; otherwise the window
    // keeps the project it has loaded.
    if (!ShowCoopUpdatetoSrvfDlg(project, window->FileName, reopen) || !reopen)
        return;
    // The window and project pointers are invalid after this call; only main may still be used.
    reopenInNewWindow(main, window, window->FileName);
    main.UpdateCheckedCaption();
}

void SubmitToServer(app::TMainDlg& main, app::TBaseChildwin* window) {
    documents::TProjectFile* project = projectOf(window);
    if (!project || !ensureSignIn(main))
        return;
    // The dialog's result is not needed, as the caption is brought up to date either way.
    ShowCoopSubmitfromSrvDlg(project, window->FileName);
    main.UpdateCheckedCaption();
}

QString BuildCloudSearchAddress(const QString& searchUrl, const QString& text, const QString& loginName) {
    // Base64 may contain "+", "/" and "=", which have their own meaning in an address, so it is
    // percent-encoded as well: "ab" becomes "YWI=" and then "YWI%3D". Going through UTF-8 keeps
    // Chinese search words intact.
    const QByteArray name = QUrl::toPercentEncoding(QString::fromLatin1(text.toUtf8().toBase64()));
    // The password field stays empty: a digest of the password would be a password
    // equivalent left in browser histories and server logs; the page asks for it.
    return searchUrl + QStringLiteral("getListComms&sech_name=") + QString::fromLatin1(name) +
           QStringLiteral("&username=") + QString::fromLatin1(QUrl::toPercentEncoding(loginName)) +
           QStringLiteral("&userpwd=");
}

void RunCloudSearch(app::TMainDlg& main, const QString& text) {
    // Only warns and does not open the login dialog, unlike the commands that use ensureSignIn.
    // The test also guarantees that the user object read below exists.
    if (!signedIn()) {
        app::ShowWarning(QStringLiteral("请登录Tesmor云，才能使用智慧搜索"));
        return;
    }
    const app::TClientSystem* system = app::ClientSystem();
    const QString address =
        BuildCloudSearchAddress(system ? system->FCloudSearchUrl : QString(), text, app::UserClass()->JointLoginName);
    const QString scheme = QUrl(address).scheme().toLower();
    // Without a configured search address the text has no scheme, so the user gets the error
    // message and no page is opened.
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !main.OpenWebPage(address))
        app::ShowError(QStringLiteral("平台路径:") + address + QStringLiteral("不正确!"));
}

void SaveAsCommonProject(app::TMainDlg& main, app::TBaseChildwin* window) {
    documents::TProjectFile* project = projectOf(window);
    model::TStructNode* root = project ? project->StructRoot() : nullptr;
    if (!root || !root->GetJointClass())
        return;
    // Checked before the file dialog, so that nobody picks a name for a conversion that is then
    // refused.
    if (IndexOfProjectCreatorAttachment(*project) < 0) {
        app::ShowWarning(QStringLiteral("该工程不是登录帐号创建，不能转为普通工程"));
        return;
    }
    // A project that exists on disk proposes its own base name; one without a file proposes the
    // cleaned name of its root.
    const QString proposed = QFileInfo(window->FileName).isFile()
                                 ? QFileInfo(window->FileName).completeBaseName()
                                 : app::CleanProposedName(window->Document()->RootName());
    const QString ext = app::DocumentExtForKind(1);
    const QString filter = app::SaveFilterForKind(1);
    const QString dir = QFileInfo(window->FileName).absolutePath();
    // An installed hook takes the place of the system dialog; both return an empty text on cancel.
    const QString file = app::OpenSaveHooks().AskSaveFileName
                             ? app::OpenSaveHooks().AskSaveFileName(ext, filter, proposed, dir)
                             : QFileDialog::getSaveFileName(nullptr, QString(), QDir(dir).filePath(proposed), filter);
    if (file.isEmpty())
        return;
    // Nothing in the project is touched until a file has been chosen, so cancelling leaves it a
    // cloud project.
    ClearCloudProjectFlag(*project);
    // The records go from the root, its children and their children, the same levels that
    // userEditsAnyNode looks at.
    root->DeleteJointClass();
    for (int i = 0; i < root->GetStructCount(); ++i) {
        model::TStructNode* unit = root->GetStructNodes(i);
        unit->DeleteJointClass();
        for (int k = 0; k < unit->GetStructCount(); ++k)
            unit->GetStructNodes(k)->DeleteJointClass();
    }
    window->Document()->SetModified(true);
    if (!window->SaveFile(file, kSaveVersion, true)) {
        app::ShowError(window->LastError());
        return;
    }
    main.UpdateCheckedCaption();
    // The project now lives under the chosen name, so the menu and the start page have to show the
    // new entry.
    main.Routines().RefreshRecentFileMenu();
    main.Routines().RefreshStartPageRecentFiles();
}

// The handlers capture main by pointer and are stored in its own action list, so main has to
// outlive them. Each one looks up the active window when it runs, not here, because windows come
// and go after the installation.
void InstallCloudMainActions(app::TMainDlg& main) {
    app::TActionList& a = main.ActionList();
    app::TMainDlg* m = &main;
    a.SetExecute(QStringLiteral("actxtfile_New"), [m](QAction*) {
        // Marks this as a direct command, so the declined list is not consulted and a missing
        // sign-in opens the login dialog.
        m->FUploadAfterSave = false;
        guarded([m] { UploadToCloud(*m, activeProjectWindow()); });
    });
    a.SetUpdate(QStringLiteral("actxtfile_New"), [](QAction* act) { act->setEnabled(activeProjectWindow()); });
    a.SetExecute(QStringLiteral("actxtfile_Open"), [m](QAction*) { guarded([m] { OpenCloudProject(*m); }); });
    a.SetExecute(QStringLiteral("acttxt_UpdatetoSrv"),
                 [m](QAction*) { guarded([m] { UpdateFromServer(*m, activeProjectWindow()); }); });
    a.SetUpdate(QStringLiteral("acttxt_UpdatetoSrv"), [](QAction* act) {
        const documents::TProjectFile* project = projectOf(activeProjectWindow());
        act->setEnabled(project && project->Version && project->Version->IsCloudProject);
    });
    a.SetExecute(QStringLiteral("acttxt_SubmitfromSrv"),
                 [m](QAction*) { guarded([m] { SubmitToServer(*m, activeProjectWindow()); }); });
    a.SetUpdate(QStringLiteral("acttxt_SubmitfromSrv"), [](QAction* act) {
        const documents::TProjectFile* project = projectOf(activeProjectWindow());
        act->setEnabled(project && project->Version && project->Version->IsCloudProject);
    });
    // Runs without the guard, since the search only builds an address and hands it to the desktop.
    // A missing search box counts as an empty text.
    a.SetExecute(QStringLiteral("actxt_nrvsearch"), [m](QAction*) {
        RunCloudSearch(*m, m->Menus().tbxdtmNrvSearch ? m->Menus().tbxdtmNrvSearch->text() : QString());
    });
    // Enter in the box starts the same search as the action. With main as the context object, Qt
    // drops the connection when main is destroyed.
    if (QLineEdit* box = main.Menus().tbxdtmNrvSearch)
        QObject::connect(box, &QLineEdit::returnPressed, &main, [m, box] { RunCloudSearch(*m, box->text()); });
    a.SetExecute(QStringLiteral("actfile_savetocommonproject"),
                 [m](QAction*) { SaveAsCommonProject(*m, activeProjectWindow()); });
    a.SetExecute(QStringLiteral("actxt_RefreshWorkGroup"), [m](QAction*) { guarded([m] { refreshWorkGroups(*m); }); });
    a.SetUpdate(QStringLiteral("actxt_RefreshWorkGroup"), [](QAction* act) { act->setEnabled(true); });
    a.SetExecute(QStringLiteral("actxt_loginPlat"), [m](QAction*) { guarded([m] { enterPlatform(*m); }); });
    a.SetUpdate(QStringLiteral("actxt_loginPlat"), [](QAction* act) {
        const app::TUserClass* user = app::UserClass();
        // Without a user the kind is 0, which hides the command; it shows only for signed-in users
        // of kind 1 or 2.
        const int kind = user ? ReadCoopAccount(*user).JointUserKind : 0;
        act->setEnabled(true);
        act->setVisible(signedIn() && (kind == 1 || kind == 2));
    });
}

}  // namespace qv::cloud
