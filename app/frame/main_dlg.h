#pragma once
// The main window: a maximised frame that hosts every document window in its multi-document
// area, carries the menus and toolbars over the one action list of its commands, keeps the
// window list in step with the document windows (messages 1224, 1225, 1228), shows the
// caption and the account link, and runs the start-up steps when it is first shown.

#include "app/frame/main_menus.h"
#include "app/frame/window_list.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace qv::app {

class TActionList;
class TBaseChildwin;
class TDocumentRoutines;
class TMainDlg;

// What the main window reaches through other parts of the program. Each hook is empty until
// its part fills it; an empty hook is skipped (or answers false / nothing).
struct TMainDlgHooks {
    // Documents (the open and save routines).
    std::function<bool(const QString& path, bool untitled, bool damaged)> OpenDocumentFile;
    std::function<void()> OfferUnsavedBackups;
    // Fills the handlers of the actions whose work lives elsewhere; run once per main window
    // after its actions exist.
    std::function<void(TMainDlg&)> InstallActions;
    // Windows that forbid switching and closing while they are open.
    std::function<bool()> IsFileCheckOpen;
    std::function<bool()> IsProjectImportShowing;
    // The regulation browser: a new window that the main window then hosts and keeps.
    std::function<QWidget*()> CreateRuleFileWin;
    // The structure selector: refilled on every activation of a document window.
    std::function<void(TMainDlg&)> RefillStructList;
    // The background jobs, run by the 60-second job timer.
    std::function<void()> RunJobs;

    // The cloud.
    std::function<bool()> AutoLogin;                                // CoopAutoLogin
    std::function<QString()> GetPlatformAddress;                    // CoopGetPlatformAddress
    // Work groups of a login name as (id, name) pairs (CoopGetWorkGroupInfo).
    std::function<QList<QPair<QString, QString>>(const QString& loginName)> GetWorkGroups;
    std::function<void(const QString& id)> SelectWorkGroup;
    std::function<int()> GetFeedbackMessageCount;
    // Tells the cloud bill-price search who is signed in (no work group).
    std::function<void(const QString& loginName)> SetBillPriceUser;
    // The cloud login dialog; true when a user is signed in afterwards.
    std::function<bool()> ShowLoginDialog;
    // The price assistant's link at the first show: started off the main thread.
    std::function<void(TMainDlg&)> StartPriceAssistant;
};
TMainDlgHooks& MainDlgHooks();

class TMainDlg : public QMainWindow {
    Q_OBJECT
public:
    // The format version the plug-in host reports.
    static constexpr int kFileFormatVersion = 139;

    // document: a file named on the command line, opened when the window is first shown.
    explicit TMainDlg(const QString& document = QString(), QWidget* parent = nullptr);
    ~TMainDlg() override;

    TActionList& ActionList() { return *actlstMain; }
    // The menu bar is Menus().tbxtlbrMain inside the window's menu row; QMainWindow::menuBar()
    // would replace that row and is not used.
    const TMainMenus& Menus() const { return FMenus; }
    QMdiArea* MdiArea() const { return FMdiArea; }

    // Hosts a document window (or the start page) in the frame and shows it maximised; the
    // frame owns it from now on. Returns the sub-window that carries it.
    QMdiSubWindow* AddChildWindow(QWidget* window);
    // The frame's child windows from the front one to the back one.
    QList<IMainChildwin*> ChildWindows() const;
    // The active document window; null without one.
    IMainChildwin* ActiveDocWindow() const;
    QWidget* ActiveDocWidget() const;
    // The child window a sub-window of the frame carries; null for a foreign one.
    IMainChildwin* ChildOf(QMdiSubWindow* sub) const;
    IMainChildwin* ChildOf(QWidget* window) const;
    // Brings a hosted window to the front.
    void ShowChildWindow(QWidget* window);
    // The opening and saving of documents behind the file commands.
    TDocumentRoutines& Routines() { return *FRoutines; }
    // Builds the window of the document that the first show opens, before the show (while the
    // splash waits out its minimum); the show then only takes it in.
    void PrepareStartDocument();

    const TWindowList& WindowList() const { return FWinList; }
    void RebuildWindowList();
    // Brings the window of a window-list entry to the front.
    void SwitchToWindow(int entryIndex);
    // Brings the start page (actWindow_StartWin) or the regulation browser
    // (actWindow_RuleFile) to the front.
    void SwitchToWindow(QAction* action);
    // The start-page action is enabled exactly while a start page is hosted.
    void UpdateStartPageAction();
    // The checked entry shows the active window's list caption again (after a save).
    void UpdateCheckedCaption();

    void UpdateMainCaption();
    void SetJobTimerEnabled(bool on);
    bool JobTimerEnabled() const;
    // Opens a web address in the desktop's browser; true when the desktop took it.
    bool OpenWebPage(const QString& address);

    // The recent-file list of the File menu and of the open button, from the system object.
    void RefreshRecentFileMenu();
    void SetRecentFiles(const QStringList& files);
    // The checked entry is the active window's; the entry of a window shows its caption.
    void CheckActiveEntry();
    void UpdateEntryCaption(QWidget* window);
    QStringList RecentFileItems() const;
    void UpdateAccountLink();
    void FillWorkGroupMenu();
    void ClearWorkGroupMenu();
    // Signs in through the login dialog, or out after the user's yes.
    void actxt_UserLoginExecute();
    void actxt_UserLoginUpdate(QAction* action);

    void HideEmptyMenus();
    // Shows the plug-in items of the tool and data-interface menus for the active document.
    void UpdatePluginItemVisibility(QMenu* menu);
    void SetPluginItemLookup(TPluginItemLookup lookup) { FPluginLookup = std::move(lookup); }

    QString PlatformUrl() const { return FPlatformUrl; }
    QString TitleSuffix() const { return FTitleSuffix; }
    // The warning of the one-shot check of the backup folder; empty when the folder is usable.
    static QString BackupFolderWarning(const QString& backupDir);

    // Field of the structure selector (kept here, used by the structure-selector part).
    bool FWinListUpdating = false;
    int FStructIndex = 0;
    bool FSearchEnter = false;
    bool FUploadAfterSave = false;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormShow();
    // What the first show opens: the command line's document, else the sample on a new
    // user's first starts.
    QString startDocument() const;
    void InitMainWindow();
    void FormActivate();
    void StartCheck();
    void RenderWindowList();
    void WindowActivated(int index);
    void WindowClosed(int index);
    void ShowChild(IMainChildwin* window);
    bool SwitchRefused() const;
    void BringToFront(IMainChildwin* window);
    bool RefusedByToolWindows(const QString& checkText, const QString& importText) const;
    // Lays the shown document windows out one above the other (Qt::Vertical) or side by side.
    void TileChildWindows(Qt::Orientation AStacking);
    void actwin_CloseExecute();
    void actwin_CloseAllExecute();
    void actWindow_RuleFileExecute(QAction* action);
    QIcon mainImage(int index) const;
    void InstallFileActions();
    bool OpenDocument(const QString& path, bool untitled, bool damaged);
    IMainChildwin* siteOf(TBaseChildwin* window) const;

    std::unique_ptr<TActionList> actlstMain;
    class TDocumentHost;
    std::unique_ptr<TDocumentHost> FHost;
    std::unique_ptr<TDocumentRoutines> FRoutines;
    class TChildwinSite;
    // The main window's view of each document window, made when first needed.
    mutable std::map<const QObject*, std::unique_ptr<IMainChildwin>> FSites;
    TMainMenus FMenus;
    QMdiArea* FMdiArea = nullptr;
    TWindowList FWinList;
    QActionGroup* FWinListGroup = nullptr;
    QList<QAction*> FWinListItems;
    QList<QAction*> FHistoryItems;
    QList<QAction*> FWorkGroupItems;
    QWidget* FRuleFileWin = nullptr;
    QTimer* FJobTimer = nullptr;
    QTimer* tmrStartCheck = nullptr;
    TPluginItemLookup FPluginLookup;
    QString FDocument;
    QString FTitleSuffix;
    QString FPlatformUrl;
    bool FShown = false;
    bool FActivated = false;
};

// The main window of the run (null before it exists and after it is gone).
TMainDlg* MainDlg();

// The document routines ask for files through the data module's document dialogs and are
// refused while the frame's tool windows are open.
void InstallDocumentDialogs();
// Fills the program hooks so that start-up creates this main window, shows it maximised and
// destroys it with its document windows at exit; installs the document dialogs.
void InstallMainWindowHooks();

}  // namespace qv::app
