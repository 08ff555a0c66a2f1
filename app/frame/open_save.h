#pragma once
// Opening, creating and saving documents for the main window: the open road shared by every
// caller that opens a file, new documents (blank or from a template), save, save as, save a
// copy for an older version, history copies, the recent-file list and the offer to reopen
// backups left behind by a crashed run.

#include "app/windows/base_dlg.h"
#include "app/windows/file_password_edit.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;
class QMdiArea;
class QTimer;
class QPushButton;

namespace qv::documents {
class TProjectFile;
class TVersion;
}

namespace qv::app {

class TBaseChildwin;

// What the routines need of the main window's window area and window list.
class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;
    // Owner of new document windows and target of their messages.
    virtual QWidget* HostWidget() const = 0;
    virtual QList<TBaseChildwin*> DocumentWindows() const = 0;
    virtual TBaseChildwin* ActiveDocumentWindow() const = 0;
    // The size a window shown in the window area has, as near as the host knows it.
    virtual QSize DocumentWindowSize() const = 0;
    // Takes a loaded window into the window area and shows it.
    virtual void AddDocumentWindow(TBaseChildwin* window) = 0;
    // Brings a window to the front.
    virtual void ShowDocumentWindow(TBaseChildwin* window) = 0;
    virtual void RebuildWindowList() {}
    // Checks the window-list entry of the active window.
    virtual void CheckActiveWindowEntry() {}
    virtual void UpdateWindowEntryCaption(TBaseChildwin* /*window*/) {}
    // Refills the recent-file menu and the open button's drop-down.
    virtual void RefreshRecentFileMenu(const QStringList& /*files*/) {}
};

// The host over a window area (QMdiArea), used by the main window and by tests.
class TMdiDocumentHost : public IDocumentHost {
public:
    explicit TMdiDocumentHost(QMdiArea* area) : FArea(area) {}
    QWidget* HostWidget() const override;
    QList<TBaseChildwin*> DocumentWindows() const override;
    TBaseChildwin* ActiveDocumentWindow() const override;
    QSize DocumentWindowSize() const override;
    void AddDocumentWindow(TBaseChildwin* window) override;
    void ShowDocumentWindow(TBaseChildwin* window) override;
    void RefreshRecentFileMenu(const QStringList& files) override { RecentFiles = files; }

    QStringList RecentFiles;  // what the menu would show

private:
    QMdiArea* FArea;
};

// Dialogs and neighbours of the routines; each has a plain default or does nothing while
// empty, so the main window fills in what exists.
struct TOpenSaveHooks {
    // File dialogs; an empty result cancels. The defaults show Qt file dialogs.
    std::function<QString(const QString& defaultExt, const QString& filter,
                          const QString& initialDir)>
        AskOpenFileName;
    std::function<QString(const QString& defaultExt, const QString& filter,
                          const QString& proposedName, const QString& initialDir)>
        AskSaveFileName;
    // The new-file choice: -1 cancel, 0 a template (its path in templatePath), 1..4 a blank
    // document of that kind. Empty: a blank project.
    std::function<int(QString& templatePath)> ChooseNewDocument;
    // The structure step of a new project from a multi-project template: the user shapes
    // the structure of a separate document over a copy of the template; false cancels.
    // Empty: the template opens as it stands.
    std::function<bool(documents::TProjectFile& file)> ShapeNewProjectStructure;
    // The older format version to save as, shown with the document's version record; false
    // cancels. Empty: an integer input.
    std::function<bool(const documents::TVersion& document, int& version)> ChooseSaveVersion;
    // The restore dialog of backups; the chosen backup path or empty.
    std::function<QString()> ChooseBackupFile;
    // The file-password dialog: edits the open and the edit password; false cancels. A group
    // not marked changed keeps its stored password.
    std::function<bool(TFilePasswordEdit& passwords)> EditFilePasswords;
    // Windows that forbid new documents while they are open.
    std::function<bool()> FileCheckWindowOpen;
    std::function<bool()> ProjectImportShowing;
    // Cloud neighbours.
    std::function<bool()> CloudUserSignedIn;
    std::function<void(TBaseChildwin*, bool wasModified)> AfterSaveCloudSync;
    std::function<void(TBaseChildwin*)> UploadToCloud;
    std::function<void()> RefreshStructureSelector;
};
TOpenSaveHooks& OpenSaveHooks();

// Creates the window of project documents (kind 1); filled at program start by the project
// window. The program always installs it: left empty, no project opens and the log says why.
using TDocumentWindowFactory = std::function<TBaseChildwin*()>;
TDocumentWindowFactory& ProjectWindowFactory();
// Whether the frame keeps a project window built ahead while no project is open
// (TDocumentRoutines::KeepSpareProjectWindow), from its first show; set with the factory.
bool& SpareProjectWindowEnabled();

// Creates the window of a library document (kinds 2 to 4); filled at program start by the
// library windows, which build on the frame. Empty, or null for a kind: no window (logged).
using TLibraryWindowFactory = std::function<TBaseChildwin*(int kind)>;
TLibraryWindowFactory& LibraryWindowFactory();

// "工程项目(*.yss)" and the like: the save filter of a kind.
QString SaveFilterForKind(int kind);
// Every document kind the program opens.
QString OpenFilter();
// The name of a kind: 0 "无", 1 "工程项目", 2 "清单库", 3 "定额库", 4 "材料库", 5 "其他文件".
QString DocumentKindName(int kind);
// True when opening a file of this edition code asks whether to force it open.
bool NeedsEditionQuestion(const QString& code, const QString& appvind, const QString& appcind);
// A root name as a proposed file name: line breaks and tabs removed.
QString CleanProposedName(const QString& name);
// Keeps the newest AKeep history copies of the file whose copy ACopy is (same folder, same
// name before the time stamp); older ones are removed.
void PruneHistoryCopies(const QString& ACopy, int AKeep);
// "<backup>/<program folder>/<base>/<base>(yyyyMMddHHmm).yss" for a saved path (folders
// falling back as they cannot be made; a base name too long for the
// file system is shortened in the copy's name).
QString HistoryCopyPath(const QString& backupRoot, const QString& programFolderName,
                        const QString& savedPath, const QDateTime& when);

// The entries of a backup list worth offering: the path exists, its version record reads and
// is below 140; each path once.
struct TUnsavedBackup {
    QString Name;
    QString Path;
};
QList<TUnsavedBackup> CollectUnsavedBackups(const QString& listFile);

class TDocumentRoutines {
public:
    explicit TDocumentRoutines(IDocumentHost& host);
    ~TDocumentRoutines();

    // The open road: false when nothing was opened (refused, cancelled or failed).
    bool OpenDocumentFile(const QString& path, bool untitled, bool damaged);
    // Builds the window of `path` and loads its file ahead, hidden, while nothing can show
    // yet (the splash's minimum); the next OpenDocumentFile of that path takes it and goes
    // on from there, so that what the user sees, and when, stays as on the usual road. Only a
    // small file whose open would ask or tell nothing before its window exists is prepared.
    void PrepareDocumentFile(const QString& path);
    // Closes a prepared window that no open took.
    void DropPreparedDocument();
    // While no project window is open, one is kept built and bound to a blank document, hidden,
    // made when the program is idle: the next open of a project (or a new project from a
    // template) loads its file into it, so that building the window is not part of the wait.
    // Off until the frame has shown (see app::SpareProjectWindowEnabled()).
    void KeepSpareProjectWindow(bool AKeep);
    // The window kept ahead; null while there is none.
    const TBaseChildwin* SpareProjectWindow() const;
    // Creates and loads one window of the kind; null when it failed (reported).
    TBaseChildwin* CreateDocumentWindow(int kind, const QString& path, bool damaged,
                                        bool untitled);
    // A new window of the kind (1..4), set up but not loaded.
    TBaseChildwin* NewDocumentWindow(int kind) const;
    // New documents.
    TBaseChildwin* NewBlankDocument(int kind);
    TBaseChildwin* NewFromTemplate(const QString& templatePath);

    // Saves; true when the document reached its file.
    bool SaveDocument(TBaseChildwin* window);
    bool SaveDocumentAs(TBaseChildwin* window);
    bool SaveDocumentByVersion(TBaseChildwin* window);
    // Copies a saved file into the history folder; the copy's path, empty when none.
    QString CopyToHistory(const QString& path);
    void OfferUnsavedBackups();
    void RefreshRecentFileMenu();
    void RefreshStartPageRecentFiles();

    // Action handlers of the main window.
    void actfile_newExecute();
    void actfile_openExecute();
    bool actfile_saveExecute() { return SaveDocument(FHost.ActiveDocumentWindow()); }
    bool actfile_savetoExecute() { return SaveDocumentAs(FHost.ActiveDocumentWindow()); }
    bool actfile_savetobyversionExecute() {
        return SaveDocumentByVersion(FHost.ActiveDocumentWindow());
    }
    void actfile_openbackupfileExecute();
    void actfile_openbadfileExecute();
    void actfile_OpenYssOrXomqExecute();
    void actfile_SetPasswdExecute();
    void actFile_ClearHistoryFileExecute();
    void tbxmrlstHistoryFileClick(const QString& fileName);
    // Enabled rules of the Update handlers.
    bool CanSave() const;          // actfile_save
    bool CanSaveAs() const;        // actfile_saveto, actfile_savetobyversion
    bool CanSetPasswd() const;     // actfile_SetPasswd
    bool HasRecentFiles() const;   // actFile_ClearHistoryFile visible

private:
    struct TPreparedOpen;
    // The questions and notices before a file's window is built: shown, true when the open
    // goes on; quiet, true only when there would be none. Gives the file's kind.
    bool checkBeforeOpen(const QString& path, bool untitled, bool quiet, int& kind);
    // Builds up the window of AOpen and loads its file.
    void loadWindow(TPreparedOpen& AOpen, bool damaged, bool untitled);
    // Builds up the window of AOpen up to the load of its file.
    void prepareWindow(TPreparedOpen& AOpen);
    // The spare project window, taken out for an open; null when there is none.
    std::unique_ptr<TPreparedOpen> takeSpare(int kind);
    QTimer& spareTimer();
    void scheduleSpare(int ADelayMs);
    void makeSpare();
    // A project window taken into the area makes a new spare once it and the others are gone.
    void watchForLastProjectWindow(TBaseChildwin* window);
    bool refused(bool backupText) const;
    TBaseChildwin* findOpen(const QString& path) const;
    QString askSave(TBaseChildwin* window, const QString& proposed) const;
    void afterWindowCreated(TBaseChildwin* window);
    std::unique_ptr<TBaseChildwin> createInitialised(int kind);
    // Stamps the creating version, takes the window into the area and announces it.
    TBaseChildwin* showNew(std::unique_ptr<TBaseChildwin> window);

    IDocumentHost& FHost;
    std::unique_ptr<TPreparedOpen> FPrepared;
    std::unique_ptr<TPreparedOpen> FSpare;
    bool FKeepSpare = false;
    // Set while a backup is being restored: a failure then advises another backup.
    bool FOpeningBackup = false;
    // Fires the spare's making; also the context of the connections that ask for it, so that
    // none reaches the routines once they are gone.
    std::unique_ptr<QTimer> FSpareTimer;
};

// Lists backups a crashed run left; OK reopens them.
class TResumeFilesDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TResumeFilesDlg(QWidget* parent = nullptr);

    QListWidget* lstFiles;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

}  // namespace qv::app
