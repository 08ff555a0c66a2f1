/*
 * Implements the main window: it hosts document windows in an MDI area, shows them as a checkable
 * list in a toolbar and connects the commands of the action list to their handlers. Document
 * windows are handled through IMainChildwin, which TChildwinSite supplies for a TBaseChildwin,
 * while TDocumentHost gives the document routines access to the frame. Activations and closings
 * arrive as Qt signals or message events, change FWinList and are then drawn by RenderWindowList;
 * FWinListUpdating blocks that path while the list is rebuilt or the frame goes down. Other parts
 * of the program plug in through the function objects of MainDlgHooks. The constructor wires
 * everything, the first show event runs the start sequence, and a one-shot timer does the final
 * check.
 */
#include "app/frame/main_dlg.h"
#include "app/frame/project_window_intf.h"
#include "app/frame/struct_selector.h"

#include "app/frame/first_start.h"
#include "app/frame/action_list.h"
#include "app/windows/base_childwin.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/frame/main_actions.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/windows/share_data.h"
#include "app/system/skin_source.h"
#include "app/system/user_class.h"
#include "app/system/web_address.h"
#include "model/core/budget_exception.h"
#include "documents/files/version.h"
#include "platform/messages/messages.h"
#include "platform/text/codepage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace qv::app {

namespace {

// The frame that MainDlg() and the global hooks reach. It is set late in the constructor and
// cleared in the destructor, so code running during the menu set-up still sees null here.
TMainDlg* gMainDlg = nullptr;

constexpr int kJobTimerMs = 60 * 1000;
constexpr int kStartCheckMs = 1000;
// Mouse messages of the notification-area icon.
constexpr qintptr kLeftButtonDown = 513;
constexpr qintptr kLeftDoubleClick = 515;
constexpr qintptr kRightButtonUp = 517;

// The title before InitMainWindow has run, the fallback for the skin's own title text, and the
// caption used when the client system reports an empty title.
QString defaultAppTitle() { return QStringLiteral("TesmorPelvan云计价软件"); }

}  // namespace

// A document window as the frame reads it.
class TMainDlg::TChildwinSite : public IMainChildwin {
public:
    explicit TChildwinSite(TBaseChildwin* window) : FWindow(window) {}
    int GetFileKind() const override { return FWindow->DocumentKind; }
    int GetWindowListIndex() const override { return FWindow->WindowListIndex; }
    void SetWindowListIndex(int index) override { FWindow->WindowListIndex = index; }
    // The start page is listed under its plain window title; the other kinds supply a caption of
    // their own.
    QString WindowListCaption() const override {
        return FWindow->DocumentKind == ckStartPage ? FWindow->windowTitle() : FWindow->WindowListCaption();
    }
    QString GetFileName() const override { return FWindow->FileName; }
    bool IsSaving() const override { return FWindow->saving; }
    bool IsModified() const override { return FWindow->IsModified(); }
    bool IsReadOnly() const override { return FWindow->IsReadOnly(); }
    // The edition of a document is its version record's template mark, as the open
    // command checks it.
    QString EditionCode() const override {
        // A window without a document gives an empty edition code instead of failing.
        IChildDocument* d = FWindow->Document();
        return d ? d->Version().TemplateMark : QString();
    }
    void RelayoutWindow() override { FWindow->RelayoutWindow(); }
    // Asks the window's closing question without closing it. False means the closing is refused,
    // and closeEvent then keeps the whole frame open.
    bool CloseQuery() override { return FWindow->FormCloseQuery(); }

private:
    // Not owned. siteOf removes this adapter when the window reports its destruction.
    TBaseChildwin* FWindow;
};

// The frame as the document routines reach it.
class TMainDlg::TDocumentHost : public IDocumentHost {
public:
    explicit TDocumentHost(TMainDlg& main) : FMain(main) {}
    QWidget* HostWidget() const override { return &FMain; }
    // Windows come in the order they were created, the default of subWindowList. Sub-windows whose
    // content is not a TBaseChildwin are left out.
    QList<TBaseChildwin*> DocumentWindows() const override {
        QList<TBaseChildwin*> out;
        for (QMdiSubWindow* sub : FMain.MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TBaseChildwin*>(sub->widget()))
                out.append(w);
        return out;
    }
    // Null when no document is active, and also when the active one is not a TBaseChildwin.
    TBaseChildwin* ActiveDocumentWindow() const override {
        return qobject_cast<TBaseChildwin*>(FMain.ActiveDocWidget());
    }
    // The area's size: a maximized window fills it but for its frame's title bar and border.
    QSize DocumentWindowSize() const override { return FMain.MdiArea()->viewport()->size(); }
    void AddDocumentWindow(TBaseChildwin* window) override { FMain.AddChildWindow(window); }
    void ShowDocumentWindow(TBaseChildwin* window) override { FMain.ShowChildWindow(window); }
    void RebuildWindowList() override { FMain.RebuildWindowList(); }
    void CheckActiveWindowEntry() override { FMain.CheckActiveEntry(); }
    void UpdateWindowEntryCaption(TBaseChildwin* window) override { FMain.UpdateEntryCaption(window); }
    void RefreshRecentFileMenu(const QStringList& files) override { FMain.SetRecentFiles(files); }

private:
    TMainDlg& FMain;
};

// Built at the first call, so parts can fill the hooks without depending on the order in which
// static objects are initialized. Hooks tested at the moment of use may be filled at a later time,
// but InstallActions and the enabling of the regulation command are evaluated in the TMainDlg
// constructor and have to be set before it runs.
TMainDlgHooks& MainDlgHooks() {
    static TMainDlgHooks hooks;
    return hooks;
}

TMainDlg* MainDlg() { return gMainDlg; }

// The order matters: actions come first because menus and handlers use them, the host and the
// routines before the file commands that refer to them, and automatic updating last, when the
// rules are in place. The document name is merely stored; FormShow opens it.
TMainDlg::TMainDlg(const QString& document, QWidget* parent)
    : QMainWindow(parent), actlstMain(std::make_unique<TActionList>(this)), FDocument(document) {
    setObjectName(QStringLiteral("MainDlg"));
    setWindowTitle(defaultAppTitle());
    CreateMainActions(*actlstMain);
    addActions(actlstMain->Actions());  // shortcuts work while any part of the frame has focus

    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(FMdiArea);
    FHost = std::make_unique<TDocumentHost>(*this);
    FRoutines = std::make_unique<TDocumentRoutines>(*FHost);
    // A window coming to the front checks its entry, as its own activation message does.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // Qt also emits this signal with a null sub-window when none is active. ChildOf answers
        // null for it, and the list keeps its present check.
        if (IMainChildwin* c = ChildOf(sub))
            WindowActivated(c->GetWindowListIndex());
    });
    // Fills FMenus. The connections below and the window list use its pointers, so nothing that
    // touches a menu can move above this line.
    BuildMainMenus(*this, *actlstMain, FMenus);
    FWinListGroup = new QActionGroup(this);
    // The exclusive group unchecks the other buttons at a click, but the state that counts is
    // FWinList; the buttons are redrawn from it afterwards.
    FWinListGroup->setExclusive(true);

    TActionList& a = *actlstMain;
    a.SetExecute(QStringLiteral("actWindow_StartWin"), [this](QAction* act) { SwitchToWindow(act); });
    a.SetExecute(QStringLiteral("actWindow_RuleFile"), [this](QAction* act) { actWindow_RuleFileExecute(act); });
    a.SetExecute(QStringLiteral("actwin_Close"), [this](QAction*) { actwin_CloseExecute(); });
    a.SetExecute(QStringLiteral("actwin_CloseAll"), [this](QAction*) { actwin_CloseAllExecute(); });
    a.SetExecute(QStringLiteral("actfile_exit"), [this](QAction*) { close(); });
    a.SetExecute(QStringLiteral("WindowTileHorizontal1"), [this](QAction*) { TileChildWindows(Qt::Vertical); });
    a.SetExecute(QStringLiteral("WindowTileVertical1"), [this](QAction*) { TileChildWindows(Qt::Horizontal); });
    // The framework's tiling actions: there is something to tile once a window is open.
    for (const char* tile : {"WindowTileHorizontal1", "WindowTileVertical1"})
        a.SetUpdate(QLatin1String(tile), [this](QAction* act) { act->setEnabled(!FMdiArea->subWindowList().isEmpty()); });
    // The regulation browser opens once its part fills the hook.
    if (QAction* rule = a.Action(QStringLiteral("actWindow_RuleFile")))
        rule->setEnabled(static_cast<bool>(MainDlgHooks().CreateRuleFileWin));
    a.SetUpdate(QStringLiteral("actWindow_StartWin"), [this](QAction*) { UpdateStartPageAction(); });
    a.SetExecute(QStringLiteral("actxt_UserLogin"), [this](QAction*) { actxt_UserLoginExecute(); });
    a.SetUpdate(QStringLiteral("actxt_UserLogin"), [this](QAction* act) { actxt_UserLoginUpdate(act); });
    UpdateStartPageAction();

    // Created stopped; SetJobTimerEnabled starts it. The hook is tested at each tick, so it may be
    // filled or emptied while the timer runs.
    FJobTimer = new QTimer(this);
    FJobTimer->setInterval(kJobTimerMs);
    connect(FJobTimer, &QTimer::timeout, this, [] {
        if (MainDlgHooks().RunJobs)
            MainDlgHooks().RunJobs();
    });
    // Started at the end of FormActivate, not here. The delay of one second lets the start
    // sequence return to the event loop before StartCheck may show a warning.
    tmrStartCheck = new QTimer(this);
    tmrStartCheck->setObjectName(QStringLiteral("tmrStartCheck"));
    tmrStartCheck->setSingleShot(true);
    tmrStartCheck->setInterval(kStartCheckMs);
    connect(tmrStartCheck, &QTimer::timeout, this, &TMainDlg::StartCheck);

    // Evaluated each time one of these menus is about to open, because the result depends on the
    // document that is active then.
    for (QMenu* m : {FMenus.tbxsbmntmTool, FMenus.tbxsbmntm3})
        connect(m, &QMenu::aboutToShow, this, [this, m] { UpdatePluginItemVisibility(m); });
    // FPlatformUrl is filled at sign-in and emptied at sign-out, so without an address a click has
    // no effect.
    connect(FMenus.tbxlnkAcountName, &QPushButton::clicked, this, [this] {
        if (!FPlatformUrl.isEmpty())
            OpenWebPage(FPlatformUrl);
    });
    connect(FMenus.tbxtmWorkGroup, &QAction::triggered, this, [] {
        if (MainDlgHooks().SelectWorkGroup)
            MainDlgHooks().SelectWorkGroup(QString());  // the personal cloud
    });

    // Needs FRoutines, to which the file handlers keep a reference.
    InstallFileActions();

    // Set before the hooks are installed and InstallActions is called, so that code running from
    // there can already use MainDlg().
    gMainDlg = this;
    // Looks the frame up at each call and captures no pointer, so a call after the frame is gone
    // gets null.
    hooks::ActiveChildwin = [] { return gMainDlg ? gMainDlg->ActiveDocWidget() : nullptr; };
    // A provider set earlier is left in place. Unlike ActiveChildwin, this hook is not withdrawn
    // by the destructor; it then simply returns null.
    if (!hooks::MainWindow)
        hooks::MainWindow = [] { return static_cast<QWidget*>(gMainDlg); };
    if (MainDlgHooks().InstallActions)
        MainDlgHooks().InstallActions(*this);
    // Kept until the other parts have had their chance to add rules in InstallActions, so no
    // update pass sees a half-wired frame.
    actlstMain->SetAutoUpdate(true);
}

TMainDlg::~TMainDlg() {
    // Document windows that announce their closing find the list frozen.
    FWinListUpdating = true;
    // The update rules read the windows and the routines, so they stop before either is taken
    // down.
    actlstMain->SetAutoUpdate(false);
    FRoutines->DropPreparedDocument();
    // Deleted here and not left to QObject's cleanup of children. That would run after the members
    // of this class are destroyed, and the destroyed handler of siteOf would then reach an FSites
    // that no longer exists.
    const QList<QMdiSubWindow*> subs = FMdiArea->subWindowList();
    for (QMdiSubWindow* sub : subs)
        delete sub;
    FRuleFileWin = nullptr;
    FSites.clear();
    // Only the registered frame withdraws the registration; if another one has been created since,
    // that one stays reachable.
    if (gMainDlg == this) {
        gMainDlg = nullptr;
        hooks::ActiveChildwin = nullptr;
    }
}

// ---- child windows ---------------------------------------------------------------------

IMainChildwin* TMainDlg::siteOf(TBaseChildwin* window) const {
    // One adapter is kept per window and handed out again on later calls. The pointers can
    // therefore be compared, as ShowChild and actwin_CloseAllExecute do to find the sub-window of
    // a document.
    auto it = FSites.find(window);
    if (it != FSites.end())
        return it->second.get();
    IMainChildwin* site = FSites.emplace(window, std::make_unique<TChildwinSite>(window)).first->second.get();
    // When destroyed is emitted, the derived parts of the window are already gone, so the pointer
    // serves purely as a key and must not be cast or called. FWinList is not touched here; its
    // entries leave through WindowClosed or a rebuild.
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { FSites.erase(gone); });
    return site;
}

IMainChildwin* TMainDlg::ChildOf(QWidget* window) const {
    if (!window)
        return nullptr;
    // A widget that implements the interface itself takes precedence over an adapter. QWidget and
    // IMainChildwin are unrelated types, so this sideways cast needs dynamic_cast.
    if (auto* c = dynamic_cast<IMainChildwin*>(window))
        return c;
    if (auto* w = qobject_cast<TBaseChildwin*>(window))
        return siteOf(w);
    return nullptr;
}

IMainChildwin* TMainDlg::ChildOf(QMdiSubWindow* sub) const {
    if (!sub)
        return nullptr;
    // AddChildWindow also accepts a ready-made sub-window, so the sub-window itself may be the
    // document. It is tried before the widget it contains.
    if (IMainChildwin* c = ChildOf(static_cast<QWidget*>(sub)))
        return c;
    return ChildOf(sub->widget());
}

void TMainDlg::ShowChildWindow(QWidget* window) {
    if (IMainChildwin* c = ChildOf(window))
        ShowChild(c);
}

void TMainDlg::CheckActiveEntry() {
    const int index = FWinList.IndexOf(ActiveDocWindow());
    // Drawing the list recreates its buttons, so it is done only when Check returns true.
    if (FWinList.Check(index))
        RenderWindowList();
}

void TMainDlg::UpdateEntryCaption(QWidget* window) {
    IMainChildwin* c = ChildOf(window);
    if (c && FWinList.SetCaption(FWinList.IndexOf(c), c->WindowListCaption()))
        RenderWindowList();
}

// Takes a ready QMdiSubWindow or a plain widget, which the area wraps in one, and returns the
// sub-window in both cases. The area becomes the parent and WA_DeleteOnClose destroys the window
// when it closes, so the caller must not delete it. FWinList gets no entry here; that is left to
// the caller or to RebuildWindowList.
QMdiSubWindow* TMainDlg::AddChildWindow(QWidget* window) {
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window);
    // Captures sub by reference: for a plain widget, the sub-window made inside becomes the one
    // returned at the end.
    auto add = [&] {
        if (sub)
            FMdiArea->addSubWindow(sub);
        else
            sub = FMdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    };
    // Placed before its first paint, as the document area of the routines does: laid out by
    // the loop, the window would be painted two and three times.
    auto* child = qobject_cast<TBaseChildwin*>(sub ? sub->widget() : window);
    if (child)
        child->ShowLaidOut(add);
    else
        add();
    // A start page may just have been added, and its command is enabled only while one is hosted.
    UpdateStartPageAction();
    return sub;
}

QList<IMainChildwin*> TMainDlg::ChildWindows() const {
    QList<IMainChildwin*> out;
    // StackingOrder lists the windows from the bottom to the top, and the loop runs backwards, so
    // the frontmost comes first: sub-windows stacked A, B, C give C, B, A. Code that takes the
    // first match of a kind therefore gets the topmost one.
    const QList<QMdiSubWindow*> subs = FMdiArea->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype k = subs.size() - 1; k >= 0; --k)
        if (IMainChildwin* c = ChildOf(subs.at(k)))
            out.append(c);
    return out;
}

// currentSubWindow keeps its answer while another top-level window, such as a dialog, is active;
// activeSubWindow would then return null.
IMainChildwin* TMainDlg::ActiveDocWindow() const { return ChildOf(FMdiArea->currentSubWindow()); }

QWidget* TMainDlg::ActiveDocWidget() const {
    QMdiSubWindow* sub = FMdiArea->currentSubWindow();
    if (!ChildOf(sub))
        return nullptr;
    // Returns the object ChildOf recognised: the sub-window when it is the document itself, else
    // the widget inside it. A sub-window that is no document gave null above.
    return ChildOf(static_cast<QWidget*>(sub)) ? static_cast<QWidget*>(sub) : sub->widget();
}

void TMainDlg::ShowChild(IMainChildwin* window) {
    for (QMdiSubWindow* sub : FMdiArea->subWindowList()) {
        if (ChildOf(sub) != window)
            continue;
        // Only a hidden window is maximized. One that is already visible keeps its state, for
        // example its place after tiling.
        if (!sub->isVisible())
            sub->showMaximized();
        FMdiArea->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
}

// ---- window list ----------------------------------------------------------------------

QIcon TMainDlg::mainImage(int index) const {
    // Gives an empty icon when there is no skin or the index lies outside the image list, so
    // callers need no check of their own.
    TSkinSourceDlg* skin = SkinSource();
    if (!skin || index < 0 || index >= skin->ilMain.Count())
        return {};
    return QIcon(QPixmap::fromImage(skin->ilMain.Image(index)));
}

void TMainDlg::RebuildWindowList() {
    // The earlier value is restored at the end instead of false, so a rebuild inside a longer
    // freeze does not lift it. While the flag is set, WindowActivated and WindowClosed return at
    // once and switching is refused.
    const bool was = FWinListUpdating;
    FWinListUpdating = true;
    TClientSystem* system = ClientSystem();
    // The list is told whether the regulation folder holds an index.xml. Without a client system
    // there is no folder to ask, and the answer is false.
    const bool hasRuleFile =
        system && QFileInfo::exists(system->GetRegulationsDir() + QStringLiteral("/index.xml"));
    FWinList.Rebuild(hasRuleFile, ChildOf(FRuleFileWin), ChildWindows());
    RenderWindowList();
    UpdateStartPageAction();
    FWinListUpdating = was;
}

// Discards the buttons and makes a new one for every entry. A button knows its entry by index
// alone, so this has to run after any change to the order or number of entries, not just after a
// change of caption or check.
void TMainDlg::RenderWindowList() {
    QToolBar* bar = FMenus.tbxtlbrWinList;
    // Deferred: this runs inside the click of one of the items.
    for (QAction* item : std::as_const(FWinListItems)) {
        bar->removeAction(item);
        // Deletion is deferred, so the old button leaves the exclusive group now; otherwise it
        // would still take part in the checking of the new buttons.
        item->setActionGroup(nullptr);
        item->deleteLater();
    }
    FWinListItems.clear();
    for (int i = 0; i < FWinList.Count(); ++i) {
        const TWinListEntry& e = FWinList.Entry(i);
        auto* item = new QAction(mainImage(e.ImageIndex), e.Caption, bar);
        item->setCheckable(true);
        item->setChecked(e.Checked);
        item->setActionGroup(FWinListGroup);
        // The regulation window and the start page go through their commands, which lets the first
        // one create its window on demand. A document is switched to directly by its index.
        connect(item, &QAction::triggered, this, [this, i] {
            if (!FWinList.IsValidIndex(i))
                return;
            switch (FWinList.Entry(i).Kind) {
            case TWinEntryKind::RuleFile:
                actlstMain->Execute(QStringLiteral("actWindow_RuleFile"));
                break;
            case TWinEntryKind::StartPage:
                actlstMain->Execute(QStringLiteral("actWindow_StartWin"));
                break;
            case TWinEntryKind::Document:
                SwitchToWindow(i);
                break;
            }
            // A refused switch leaves the check where it was.
            RenderWindowList();
        });
        bar->addAction(item);
        FWinListItems.append(item);
    }
}

// Shows the warning itself, so on true the caller just returns. The file check is asked first;
// with both windows open its text is the one shown. A hook that is not filled counts as a closed
// window.
bool TMainDlg::RefusedByToolWindows(const QString& checkText, const QString& importText) const {
    const TMainDlgHooks& h = MainDlgHooks();
    if (h.IsFileCheckOpen && h.IsFileCheckOpen()) {
        ShowWarning(checkText);
        return true;
    }
    if (h.IsProjectImportShowing && h.IsProjectImportShowing()) {
        ShowWarning(importText);
        return true;
    }
    return false;
}

bool TMainDlg::SwitchRefused() const {
    // During a list update the switch is refused silently: the test stops here, before a tool
    // window can cause a warning.
    return FWinListUpdating ||
           RefusedByToolWindows(QStringLiteral("检查窗口正在打开中，不能切换到其他文件"),
                                QStringLiteral("工程导入窗口正在打开中，不能切换到其他文件"));
}

void TMainDlg::BringToFront(IMainChildwin* window) {
    // One repaint of the frame once the window is in front, also when there is none to show.
    setUpdatesEnabled(false);
    if (window)
        ShowChild(window);
    // Painting is on again before the window is laid out, so what the layout paints is not
    // suppressed.
    setUpdatesEnabled(true);
    FMdiArea->update();
    if (window)
        window->RelayoutWindow();
}

void TMainDlg::SwitchToWindow(int entryIndex) {
    if (SwitchRefused())
        return;
    // Stays null for an invalid index or for an entry without a window. BringToFront then just
    // repaints the area.
    IMainChildwin* shown = nullptr;
    if (FWinList.IsValidIndex(entryIndex) && FWinList.Entry(entryIndex).Window) {
        FWinList.Check(entryIndex);
        shown = FWinList.Entry(entryIndex).Window;
    }
    BringToFront(shown);
}

void TMainDlg::UpdateStartPageAction() {
    // F11 brings the start page to the front: with none hosted it has nothing to show.
    QAction* start = actlstMain->Action(QStringLiteral("actWindow_StartWin"));
    if (!start)
        return;
    // Walks all hosted windows and not the list, so the answer is right even before a rebuild has
    // entered a new window.
    bool hosted = false;
    for (IMainChildwin* c : ChildWindows())
        hosted = hosted || c->GetFileKind() == ckStartPage;
    start->setEnabled(hosted);
}

void TMainDlg::SwitchToWindow(QAction* action) {
    if (!action || SwitchRefused())
        return;
    // The table gives actWindow_StartWin the tag 0 and actWindow_RuleFile the tag 1, so one
    // handler serves both commands.
    const int kind = actlstMain->Tag(action) == 0 ? ckStartPage : ckRuleFile;
    IMainChildwin* shown = nullptr;
    for (IMainChildwin* c : ChildWindows())
        if (c->GetFileKind() == kind) {
            shown = c;
            break;
        }
    // A click toggles a checkable action, so choosing the command a second time would clear its
    // mark although the window is in front. Setting the check here keeps it.
    if (shown)
        action->setChecked(true);
    BringToFront(shown);
    // A window already in front is not activated again: its entry is checked here.
    if (shown && FWinList.Check(FWinList.IndexOf(shown)))
        RenderWindowList();
}

void TMainDlg::UpdateCheckedCaption() {
    // Writes the caption of the active window into the checked entry, so it relies on the two
    // being the same document. With no check or no active document it does nothing.
    const int checked = FWinList.CheckedIndex();
    IMainChildwin* active = ActiveDocWindow();
    if (checked < 0 || !active)
        return;
    FWinList.SetCaption(checked, active->WindowListCaption());
    RenderWindowList();
}

// Reached both from the signal of the MDI area and from WM_CHILDWIN_ACTIVATED, each carrying the
// index the window holds. One activation may arrive both ways; the second call sets the same state
// again. An index outside the list is ignored.
void TMainDlg::WindowActivated(int index) {
    if (FWinListUpdating || !FWinList.IsValidIndex(index))
        return;
    IMainChildwin* w = FWinList.Entry(index).Window;
    // Only a project window changes this item. When another kind comes to the front, the item
    // keeps the visibility it had.
    if (w && w->GetFileKind() == ckProject && FMenus.StructListItem)
        FMenus.StructListItem->setVisible(w->IsMultiProject());
    FWinList.Check(index);
    RenderWindowList();
    if (MainDlgHooks().RefillStructList)
        MainDlgHooks().RefillStructList(*this);
}

// Runs on WM_CHILDWIN_CLOSED with the index of the closed window. The destructor sets
// FWinListUpdating before it deletes the windows, so their closing messages change nothing.
void TMainDlg::WindowClosed(int index) {
    if (FWinListUpdating || !FWinList.IsValidIndex(index))
        return;
    bool startPageDue = false;
    // Remove decides through startPageDue whether the start page has to come forward; the first
    // one found is then shown.
    FWinList.Remove(index, &startPageDue);
    RenderWindowList();
    if (startPageDue)
        for (IMainChildwin* c : ChildWindows())
            if (c->GetFileKind() == ckStartPage) {
                ShowChild(c);
                break;
            }
}

void TMainDlg::actWindow_RuleFileExecute(QAction* action) {
    // The window is made at the first use and remembered in FRuleFileWin; later calls go straight
    // to the switch. If the hook returns null, nothing is remembered and the next call tries
    // again.
    if (!FRuleFileWin && MainDlgHooks().CreateRuleFileWin) {
        QWidget* win = MainDlgHooks().CreateRuleFileWin();
        if (!win)
            return;
        // A document window takes its part in the list through its site, made as it is added.
        AddChildWindow(win);
        IMainChildwin* c = ChildOf(win);
        // From here on an activation of this window reports entry 0. The index is set after
        // AddChildWindow, because the interface is looked up from the window that was added.
        if (c)
            c->SetWindowListIndex(0);
        FRuleFileWin = win;
        FWinList.SetRuleFileWindow(c);
    }
    SwitchToWindow(action);
}

void TMainDlg::TileChildWindows(Qt::Orientation AStacking) {
    QList<QMdiSubWindow*> shown;
    // Hidden and minimized windows take no share of the area.
    for (QMdiSubWindow* sub : FMdiArea->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            shown.append(sub);
    if (shown.isEmpty())
        return;
    const QRect area = FMdiArea->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = shown.at(i);
        // Ends the maximized state first, so that the rectangle set below becomes the visible
        // size.
        sub->showNormal();
        // "水平排列" stacks the windows one above the other, each as wide as the area;
        // "垂直排列" sets them side by side, each as high as the area.
        QRect r;
        if (AStacking == Qt::Vertical) {
            // Both edges are computed from the whole height, multiplying before dividing, so
            // rounding leaves neither gap nor overlap. For a height of 100 and three windows the
            // edges are 0, 33, 66 and 100, and the windows are 33, 33 and 34 high.
            const int top = area.top() + area.height() * i / n;
            r = QRect(area.left(), top, area.width(), area.top() + area.height() * (i + 1) / n - top);
        } else {
            const int left = area.left() + area.width() * i / n;
            r = QRect(left, area.top(), area.left() + area.width() * (i + 1) / n - left, area.height());
        }
        sub->setGeometry(r);
    }
}

void TMainDlg::actwin_CloseExecute() {
    QMdiSubWindow* sub = FMdiArea->currentSubWindow();
    if (!sub)
        return;
    if (RefusedByToolWindows(QStringLiteral("检查窗口正在打开中，不能关闭工程文件窗口"),
                             QStringLiteral("工程导入窗口正在打开中，不能关闭工程文件窗口")))
        return;
    sub->close();  // the window's own close query asks about saving
}

void TMainDlg::actwin_CloseAllExecute() {
    if (RefusedByToolWindows(QStringLiteral("检查窗口正在打开中，不能关闭工程文件窗口"),
                             QStringLiteral("工程导入窗口正在打开中，不能关闭工程文件窗口")))
        return;
    if (!ShowMessage(TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("全部关闭吗?")))
        return;
    // Collected first: every close renumbers the list.
    QList<IMainChildwin*> windows;
    for (int i = 0; i < FWinList.Count(); ++i) {
        IMainChildwin* w = FWinList.Entry(i).Window;
        // The start page and the regulation window stay open, and entries without a window are
        // skipped.
        if (w && w->GetFileKind() != ckStartPage && w->GetFileKind() != ckRuleFile)
            windows.append(w);
    }
    // The area is searched again for each window, since the previous close may have changed its
    // contents. If one window refuses to close, the loop still goes on to the next.
    for (IMainChildwin* w : windows)
        for (QMdiSubWindow* sub : FMdiArea->subWindowList())
            if (ChildOf(sub) == w) {
                sub->close();
                break;
            }
}

// ---- documents -----------------------------------------------------------------------------

bool TMainDlg::OpenDocument(const QString& path, bool untitled, bool damaged) {
    // A filled hook replaces the routines completely, and its result is returned as it is.
    // PrepareStartDocument tests the same hook.
    if (MainDlgHooks().OpenDocumentFile)
        return MainDlgHooks().OpenDocumentFile(path, untitled, damaged);
    return FRoutines->OpenDocumentFile(path, untitled, damaged);
}

void TMainDlg::InstallFileActions() {
    TActionList& a = *actlstMain;
    // The handlers below hold this reference and not the smart pointer, so FRoutines must not be
    // replaced while the actions can still run.
    TDocumentRoutines& r = *FRoutines;
    a.SetExecute(QStringLiteral("actfile_new"), [&r](QAction*) { r.actfile_newExecute(); });
    a.SetExecute(QStringLiteral("actfile_open"), [&r](QAction*) { r.actfile_openExecute(); });
    a.SetExecute(QStringLiteral("actfile_save"), [&r](QAction*) { r.actfile_saveExecute(); });
    a.SetExecute(QStringLiteral("actfile_saveto"), [&r](QAction*) { r.actfile_savetoExecute(); });
    a.SetExecute(QStringLiteral("actfile_savetobyversion"), [&r](QAction*) { r.actfile_savetobyversionExecute(); });
    a.SetExecute(QStringLiteral("actfile_openbackupfile"), [&r](QAction*) { r.actfile_openbackupfileExecute(); });
    a.SetExecute(QStringLiteral("actfile_openbadfile"), [&r](QAction*) { r.actfile_openbadfileExecute(); });
    a.SetExecute(QStringLiteral("actfile_OpenYssOrXomq"), [&r](QAction*) { r.actfile_OpenYssOrXomqExecute(); });
    a.SetExecute(QStringLiteral("actfile_SetPasswd"), [&r](QAction*) { r.actfile_SetPasswdExecute(); });
    a.SetExecute(QStringLiteral("actFile_ClearHistoryFile"), [&r](QAction*) { r.actFile_ClearHistoryFileExecute(); });

    // The icon of the save command also shows the state of the document: image 3 when the active
    // one is modified, image 2 when it is not or when none is active.
    a.SetUpdate(QStringLiteral("actfile_save"), [this, &r](QAction* act) {
        act->setEnabled(r.CanSave());
        const IMainChildwin* c = ActiveDocWindow();
        act->setIcon(mainImage(c && c->IsModified() ? 3 : 2));
    });
    for (const char* name : {"actfile_saveto", "actfile_savetobyversion"})
        a.SetUpdate(QLatin1String(name), [&r](QAction* act) { act->setEnabled(r.CanSaveAs()); });
    // The password and backup dialogs come with their own parts.
    a.SetUpdate(QStringLiteral("actfile_SetPasswd"), [&r](QAction* act) {
        act->setEnabled(r.CanSetPasswd() && static_cast<bool>(OpenSaveHooks().EditFilePasswords));
    });
    a.SetUpdate(QStringLiteral("actfile_openbackupfile"), [](QAction* act) {
        act->setEnabled(static_cast<bool>(OpenSaveHooks().ChooseBackupFile));
    });
    // Hidden, not disabled, while there is no recent file to clear.
    a.SetUpdate(QStringLiteral("actFile_ClearHistoryFile"), [&r](QAction* act) { act->setVisible(r.HasRecentFiles()); });
}

// ---- caption, timers, links -------------------------------------------------------------

void TMainDlg::UpdateMainCaption() {
    TClientSystem* system = ClientSystem();
    if (!system)
        return;
    // The caption is the title, a space and the version text. Without a client system the title
    // set by the constructor stays.
    const QString title = system->GetAppTitle().isEmpty() ? defaultAppTitle() : system->GetAppTitle();
    setWindowTitle(title + QLatin1Char(' ') + system->GetVersionText());
}

// Leaves a timer alone that is already in the wanted state. Calling start() on a running one would
// begin its minute anew, and frequent calls could keep it from ever firing.
void TMainDlg::SetJobTimerEnabled(bool on) {
    if (FJobTimer->isActive() == on)
        return;
    if (on)
        FJobTimer->start();
    else
        FJobTimer->stop();
}

bool TMainDlg::JobTimerEnabled() const { return FJobTimer->isActive(); }

bool TMainDlg::OpenWebPage(const QString& address) { return OpenWebAddress(address); }

void TMainDlg::RefreshRecentFileMenu() {
    SetRecentFiles(ClientSystem() ? ClientSystem()->FRecentFiles : QStringList());
}

void TMainDlg::SetRecentFiles(const QStringList& files) {
    // Deferred: a click on an entry may end in this refill.
    for (QAction* item : std::as_const(FHistoryItems)) {
        FMenus.tbxsbmntmFile->removeAction(item);
        FMenus.OpenDropDown->removeAction(item);
        item->deleteLater();
    }
    FHistoryItems.clear();
    for (int i = 0; i < files.size(); ++i) {
        // A copy, since the click handlers capture it and run long after the list passed in may be
        // gone.
        const QString file = files.at(i);
        // The ampersand makes the number the entry's access key, so the first file is caught by 1.
        // The number is inserted before the path, so a percent sign in a path is not taken for a
        // placeholder.
        const QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file));
        // A file that has since been moved or deleted is skipped silently; its entry stays in the
        // menu.
        auto open = [this, file] {
            if (QFileInfo(file).isFile())
                OpenDocument(file, false, false);
        };
        auto* inMenu = new QAction(caption, FMenus.tbxsbmntmFile);
        // The caption holds a changed form of the path, so the original is kept as data, where
        // RecentFileItems reads it.
        inMenu->setData(file);
        connect(inMenu, &QAction::triggered, this, open);
        // Inserting before the fixed anchor keeps the files in the order of the list.
        FMenus.tbxsbmntmFile->insertAction(FMenus.HistoryAnchor, inMenu);
        auto* inDropDown = new QAction(caption, FMenus.OpenDropDown);
        inDropDown->setData(file);
        connect(inDropDown, &QAction::triggered, this, open);
        FMenus.OpenDropDown->addAction(inDropDown);
        // Both copies are remembered, so the next refill can take each out of its menu.
        FHistoryItems << inMenu << inDropDown;
    }
    FMenus.HistoryAnchor->setVisible(!files.isEmpty());
}

// Reads the file menu as it is shown, in its order. The copies in the drop-down are not counted,
// because the actions of that menu are not walked.
QStringList TMainDlg::RecentFileItems() const {
    QStringList out;
    for (const QAction* a : FMenus.tbxsbmntmFile->actions())
        if (FHistoryItems.contains(const_cast<QAction*>(a)))
            out << a->data().toString();
    return out;
}

// Gives the link one of three texts: the software name alone without a sign-in, the user's name
// before it when signed in, and the unread count between them when it is above zero. Three unread
// messages add 【未读消息: 3】. Without the count hook the number is 0.
void TMainDlg::UpdateAccountLink() {
    const QString soft = ClientSystem() ? ClientSystem()->FSoftName : QString();
    TUserClass* user = UserClass();
    if (!user || !user->IsJointLoggedIn()) {
        FMenus.tbxlnkAcountName->setText(soft);
        return;
    }
    const int unread = MainDlgHooks().GetFeedbackMessageCount ? MainDlgHooks().GetFeedbackMessageCount() : 0;
    if (unread <= 0)
        FMenus.tbxlnkAcountName->setText(user->FDisplayName + QLatin1Char(' ') + soft);
    else
        FMenus.tbxlnkAcountName->setText(user->FDisplayName + QStringLiteral(" 【未读消息: ") +
                                         QString::number(unread) + QStringLiteral("】 ") + soft);
}

// Adds entries without removing earlier ones. ClearWorkGroupMenu takes the previous groups away at
// sign-out.
void TMainDlg::FillWorkGroupMenu() {
    TUserClass* user = UserClass();
    if (!user || !MainDlgHooks().GetWorkGroups)
        return;
    const auto groups = MainDlgHooks().GetWorkGroups(user->JointLoginName);
    for (const auto& [id, name] : groups) {
        auto* item = new QAction(name, FMenus.tbxsbmntmWorkGroup);
        // The id is copied into the handler, which runs long after the loop variable has ended.
        connect(item, &QAction::triggered, this, [id = id] {
            if (MainDlgHooks().SelectWorkGroup)
                MainDlgHooks().SelectWorkGroup(id);
        });
        FMenus.tbxsbmntmWorkGroup->insertAction(FMenus.tbxsprtrtmAddWorkGroup, item);
        FWorkGroupItems.append(item);
    }
}

// One command for both directions: a signed-in user is asked to confirm signing out, otherwise the
// login dialog opens. The part after the branches also runs when the dialog was cancelled.
void TMainDlg::actxt_UserLoginExecute() {
    TUserClass* user = UserClass();
    if (!user)
        return;
    if (user->IsJointLoggedIn()) {
        if (!ConfirmYesNo(QStringLiteral("退出当前Tesmor云账号？")))
            return;
        user->FAccountId.clear();
        user->FLevel = 1;
        // The sign-out does not reset FUserKind, so it can still tell here whether a group menu
        // was filled.
        if (user->FUserKind == 2)
            ClearWorkGroupMenu();
        UpdateAccountLink();
        FPlatformUrl.clear();
    } else {
        const TMainDlgHooks& h = MainDlgHooks();
        // A confirmed dialog is not enough; the user record must say signed in as well. The
        // address, the link and the group menu are filled only after both.
        if (h.ShowLoginDialog && h.ShowLoginDialog() && user->IsJointLoggedIn()) {
            UpdateAccountLink();
            FPlatformUrl = h.GetPlatformAddress ? h.GetPlatformAddress() : QString();
            if (user->FUserKind == 2) {
                FMenus.tbxtmWorkGroup->setText(user->FAccountId);
                FMenus.tbxsbmntmWorkGroup->setTitle(QStringLiteral("个人云(") + user->FAccountId +
                                                    QLatin1Char(')'));
                FillWorkGroupMenu();
                if (h.SetBillPriceUser)
                    h.SetBillPriceUser(user->JointLoginName);
            }
        }
    }
    FMenus.tbxsbmntmWorkGroup->menuAction()->setVisible(false);
    // The active project window's smart-pricing page follows the sign-in: users of kind 1 and
    // 2 get it.
    if (IProjectWindow* pw = ActiveProjectWindow())
        pw->ShowSmartPricingTab(user->IsJointLoggedIn() && (user->FUserKind == 1 || user->FUserKind == 2));
}

void TMainDlg::actxt_UserLoginUpdate(QAction* action) {
    const TUserClass* user = UserClass();
    const bool signedIn = user && user->IsJointLoggedIn();
    action->setText(signedIn ? QStringLiteral("注销(") + user->FAccountId + QLatin1Char(')')
                             : QStringLiteral("用户登录"));
    // Every cloud action checks the sign-in and opens the login dialog itself.
    action->setVisible(signedIn);
}

void TMainDlg::ClearWorkGroupMenu() {
    // Deleting a QAction removes it from the menus that show it. The deletion is immediate, which
    // is possible because this is called from the login command and not from a click on one of
    // these entries.
    qDeleteAll(FWorkGroupItems);
    FWorkGroupItems.clear();
}

// Qualified, because the plain name would find this method instead of the free function.
void TMainDlg::HideEmptyMenus() { qv::app::HideEmptyMenus(FMenus.tbxtlbrMain); }

void TMainDlg::UpdatePluginItemVisibility(QMenu* menu) {
    IMainChildwin* c = ActiveDocWindow();
    if (!c || !FPluginLookup)
        return;
    // Kinds from ckProject to ckBasicLibrary and those above ckRuleFile decide which plug-in items
    // are visible. For any other kind the method returns and the items keep their last visibility.
    const int kind = c->GetFileKind();
    if (!((kind >= ckProject && kind <= ckBasicLibrary) || kind > ckRuleFile))
        return;
    qv::app::UpdatePluginItemVisibility(menu, c->EditionCode(), FPluginLookup);
}

// An empty result means there is nothing to report. The test has an effect of its own: a missing
// folder is created, and the warning comes only when that fails.
QString TMainDlg::BackupFolderWarning(const QString& backupDir) {
    const QString dir = QDir::cleanPath(backupDir);
    if (dir.isEmpty() || QDir(dir).exists() || QDir().mkpath(dir))
        return {};
    // Names the parent of the folder. For E:/Backup, path() gives E:/, which already ends in a
    // slash, so none is added. cleanPath has removed a trailing slash before, without which path()
    // would return the folder itself.
    QString drive = QFileInfo(dir).path();
    if (!drive.endsWith(QLatin1Char('/')))
        drive += QLatin1Char('/');
    return QStringLiteral("备份文件夹盘符不存在：") + drive + QStringLiteral(".") + QLatin1Char('\r') +
           QStringLiteral("请前往工具-系统选项-常规设置中进行备份路径的修改，否则工程无法生成备份文件。");
}

// ---- start-up ---------------------------------------------------------------------------

void TMainDlg::showEvent(QShowEvent* e) {
    // Show events come again whenever the window has been hidden and shown. FShown lets the start
    // sequence run once; PrepareStartDocument also uses it to see that it is too late.
    QMainWindow::showEvent(e);
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

// InitMainWindow has to run before a document is opened, since it fills the window list and then
// ends its freeze. The backup offer follows the start document, and the sign-in comes after both.
void TMainDlg::FormShow() {
    TClientSystem* system = ClientSystem();
    if (system && system->FSkinAction && SkinSource())
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            SkinSource()->ApplyToApplication(*app);
    InitMainWindow();
    // The command line's document; on a new user's first starts, the sample project.
    if (const QString document = startDocument(); !document.isEmpty() && QFileInfo(document).isFile())
        OpenDocument(document, false, false);
    // Drops a prepared window that the open above did not take, for example because the file is
    // missing.
    FRoutines->DropPreparedDocument();
    FormActivate();
    if (const TMainDlgHooks& hooks = MainDlgHooks(); hooks.StartPriceAssistant)
        hooks.StartPriceAssistant(*this);

    TUserClass* user = UserClass();
    FMenus.tbxsbmntmWorkGroup->menuAction()->setVisible(user && !user->FAccountId.isEmpty() &&
                                                        user->FUserKind == 2);
    const TMainDlgHooks& h = MainDlgHooks();
    // An exception must not leave a show event, because Qt does not support exceptions passing
    // through its event delivery. A failed sign-in is written to the debug log and the start goes
    // on without it.
    try {
        if (h.AutoLogin && h.AutoLogin()) {
            UpdateAccountLink();
            // Asked again, since the sign-in may have changed what UserClass returns.
            user = UserClass();
            if (user && user->FUserKind == 2) {
                FPlatformUrl = h.GetPlatformAddress ? h.GetPlatformAddress() : QString();
                FMenus.tbxtmWorkGroup->setText(user->FAccountId);
                FMenus.tbxsbmntmWorkGroup->setTitle(QStringLiteral("个人云(") + user->FAccountId +
                                                    QLatin1Char(')'));
                FillWorkGroupMenu();
                if (h.SetBillPriceUser)
                    h.SetBillPriceUser(user->JointLoginName);
            }
        }
    } catch (const std::exception& ex) {
        WriteDebugLog(QStringLiteral("自动登陆Tesmor云: ") + QString::fromUtf8(ex.what()));
    } catch (...) {
        WriteDebugLog(QStringLiteral("自动登陆Tesmor云: "));
    }
    FRoutines->KeepSpareProjectWindow(app::SpareProjectWindowEnabled());
}

// Used for both the preparation and the opening, so the two apply the same choice. Without a
// client system it is the document given to the constructor.
QString TMainDlg::startDocument() const {
    TClientSystem* system = ClientSystem();
    return system ? StartupDocument(*system, FDocument) : FDocument;
}

void TMainDlg::PrepareStartDocument() {
    // Another open road (a hook) would not take the prepared window.
    if (FShown || MainDlgHooks().OpenDocumentFile)
        return;
    // Only prepares. FormShow opens the document later and drops the prepared window if it was not
    // used.
    if (const QString document = startDocument(); !document.isEmpty())
        FRoutines->PrepareDocumentFile(document);
}

void TMainDlg::InitMainWindow() {
    TClientSystem* system = ClientSystem();
    FTitleSuffix.clear();
    if (system) {
        QFile v(system->GetHomeDir() + QStringLiteral("/v.txt"));
        if (v.open(QIODevice::ReadOnly)) {
            // Bounded: the file holds a few short lines.
            const QStringList lines =
                text::fromCp936(v.read(64 * 1024)).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
            // The second line becomes the title suffix, but only when the split gives at least
            // three parts. "1\nA\n" gives "1", "A" and an empty part, so A is used; "1\nA" gives
            // two parts and is ignored. Carriage returns are removed before, so Windows line ends
            // do not reach the title.
            if (lines.size() > 2)
                FTitleSuffix = lines.at(1);
        }
    }
    QString title = defaultAppTitle();
    if (TSkinSourceDlg* skin = SkinSource())
        title = skin->GetResString(2, title);
    title += FTitleSuffix;
    // Stored before UpdateMainCaption, which reads the title back from the client system.
    if (system)
        system->SetAppTitle(title);
    UpdateMainCaption();
    RebuildWindowList();
    for (int i = 0; i < FWinList.Count(); ++i)
        if (FWinList.Entry(i).Kind == TWinEntryKind::StartPage) {
            FWinList.Check(i);
            ShowChild(FWinList.Entry(i).Window);
        }
    RenderWindowList();
    // Ends the freeze outright, where RebuildWindowList merely restores the earlier value. From
    // here on WindowActivated and WindowClosed take effect and the user can switch windows.
    FWinListUpdating = false;
    RefreshRecentFileMenu();

    FMenus.tbxlnkAcountName->setText(system ? system->FSoftName : QString());
    FMenus.tbxlnkAcountName->setIcon(mainImage(25));
    if (QAction* qq = actlstMain->Action(QStringLiteral("actHelp_QQ")))
        qq->setIcon(mainImage(69));
    if (system)
        actlstMain->LoadHotkeys(*system, hkMainWin);

    ShowTopMenusWithItems(FMenus.tbxtlbrMain);
    FMenus.tbxsbmntmJoint->menuAction()->setVisible(true);
    if (QAction* marquel = actlstMain->Action(QStringLiteral("actfile_OpenYssOrXomq")))
        marquel->setText(QStringLiteral("导入Marquel2.2及以上工程"));
    HideEmptyMenus();
    // Comes after the general passes over the menu bar, so that they cannot make these two menus
    // visible again.
    FMenus.tbxsbmntm7->menuAction()->setVisible(false);
    FMenus.tbxsbmntmIndexTable->menuAction()->setVisible(false);
    FSearchEnter = false;
}

void TMainDlg::FormActivate() {
    if (FActivated)
        return;
    FActivated = true;
    // A filled hook replaces the offer of the routines, so the user is asked by one of them and
    // not by both.
    if (MainDlgHooks().OfferUnsavedBackups)
        MainDlgHooks().OfferUnsavedBackups();
    else
        FRoutines->OfferUnsavedBackups();
    // Started after the offer of backups has returned, so the warning of StartCheck does not fall
    // due while that is still being handled.
    tmrStartCheck->start();
}

void TMainDlg::StartCheck() {
    tmrStartCheck->stop();
    // Cuts the timer off from the frame, so even a later start of it would not repeat the check.
    disconnect(tmrStartCheck, nullptr, this, nullptr);
    if (TClientSystem* system = ClientSystem()) {
        const QString warning = BackupFolderWarning(system->GetBackupDir());
        if (!warning.isEmpty())
            ShowWarning(warning);
    }
}

// ---- messages and closing ----------------------------------------------------------------

namespace {

// The messages that other windows post to run one of the main window's actions.
const char* actionOfMessage(quint32 msg) {
    // Maps message numbers to action names. For a number that is not listed the result is null,
    // and event() hands the message on to QMainWindow.
    static const struct {
        quint32 msg;
        const char* action;
    } kMessageActions[] = {
        {messages::WM_SHOW_SCRIPT_HELP, "acthelp_Script"},
        {messages::WM_SPECIAL_CHARACTERS, "actTool_CalcandChar"},
        {messages::WM_RUN_CALCULATION, "actFlow_Calc"},
        {messages::WM_RUN_FILE_CHECK, "actFlow_Check"},
    };
    for (const auto& m : kMessageActions)
        if (m.msg == msg)
            return m.action;
    return nullptr;
}

}  // namespace

bool TMainDlg::event(QEvent* e) {
    // The test of the event type is what makes the static_cast below valid.
    if (e->type() != messages::TMessageEvent::eventType())
        return QMainWindow::event(e);
    auto* m = static_cast<messages::TMessageEvent*>(e);
    const int w = static_cast<int>(m->WParam);
    switch (m->Msg) {
    case messages::WM_CHILDWIN_ACTIVATED:
        WindowActivated(w);
        break;
    case messages::WM_CHILDWIN_CLOSED:
        WindowClosed(w);
        break;
    case messages::WM_TRAY_ICON:
        // LParam carries the mouse message. A left press or a right release opens the icon's menu
        // at the pointer; a left double click brings the window forward, provided it is visible.
        if (m->LParam == kLeftButtonDown || m->LParam == kRightButtonUp) {
            raise();
            activateWindow();
            FMenus.tbxpmnIcon->popup(QCursor::pos());
            raise();
        } else if (m->LParam == kLeftDoubleClick && isVisible()) {
            raise();
            activateWindow();
        }
        break;
    case messages::WM_MODIFIED_CHANGED:
        FWinList.UpdateModifiedImages();
        RenderWindowList();
        break;
    case messages::WM_STRUCTURE_CHANGED:
        // 1: the structure panel's check mark, 2: the current node's entry, else a new list.
        if (TStructSelector* s = StructSelectorOf(*this); s && (m->WParam == 1 || m->WParam == 2))
            s->StructureMessage(m->WParam);
        else if (MainDlgHooks().RefillStructList)
            MainDlgHooks().RefillStructList(*this);
        break;
    default:
        if (const char* action = actionOfMessage(m->Msg)) {
            // Runs through the action list, so a message takes the same handler as the menu
            // command.
            actlstMain->Execute(QLatin1String(action));
            break;
        }
        return QMainWindow::event(e);
    }
    // Reports the message as handled with result 0. An unknown one has left through the default
    // branch with its Result untouched.
    m->Result = 0;
    return true;
}

// All windows are tested for a running save before the first is asked, so the user does not answer
// questions for a close that is then refused. The questions come from the frontmost window down;
// the first refusal ends them and every window stays open.
void TMainDlg::closeEvent(QCloseEvent* e) {
    // Never while a document is being written, also by its auto-save.
    for (IMainChildwin* c : ChildWindows())
        if (c->IsSaving()) {
            e->ignore();
            return;
        }
    // Each window asks about its own document; the windows go with the frame.
    for (IMainChildwin* c : ChildWindows())
        if (!c->CloseQuery()) {
            e->ignore();
            return;
        }
    e->accept();
}

// ---- program hooks -----------------------------------------------------------------------

void InstallDocumentDialogs() {
    // The dialogs look ShareData up when they are called, so these hooks can be installed before
    // it exists. Without it they answer with an empty file name.
    TOpenSaveHooks& os = OpenSaveHooks();
    os.AskOpenFileName = [](const QString& ext, const QString& filter, const QString& dir) {
        return ShareData() ? ShareData()->AskOpenFileName(ext, filter, dir) : QString();
    };
    os.AskSaveFileName = [](const QString& ext, const QString& filter, const QString& proposed,
                            const QString& dir) {
        return ShareData() ? ShareData()->AskSaveFileName(ext, filter, proposed, dir) : QString();
    };
    // Gives the document routines the same two tests that RefusedByToolWindows makes, evaluated at
    // each call.
    os.FileCheckWindowOpen = [] { return MainDlgHooks().IsFileCheckOpen && MainDlgHooks().IsFileCheckOpen(); };
    os.ProjectImportShowing = [] {
        return MainDlgHooks().IsProjectImportShowing && MainDlgHooks().IsProjectImportShowing();
    };
}

// Stores function objects and creates no window. Those that need the frame ask for it when called,
// so a call before it is made or after it is deleted does nothing.
void InstallMainWindowHooks() {
    TProgramHooks& h = ProgramHooks();
    // Created without a parent, so no other object deletes it; DestroyForms does.
    h.CreateMainWindow = [](const QString& document) -> QWidget* { return new TMainDlg(document); };
    h.PrepareStartDocument = [] {
        if (TMainDlg* m = MainDlg())
            m->PrepareStartDocument();
    };
    InstallDocumentDialogs();
    ChildwinHooks().UpdateMainCaption = [] {
        if (TMainDlg* m = MainDlg())
            m->UpdateMainCaption();
    };
    h.SetJobTimerEnabled = [](bool on) {
        if (TMainDlg* m = MainDlg())
            m->SetJobTimerEnabled(on);
    };
    // Needs the client system and keeps an existing object, so a repeated call neither replaces
    // nor leaks it.
    h.CreateShareData = [] {
        if (ClientSystem() && !ShareData())
            SetShareData(new TShareData(*ClientSystem()));
    };
    h.LoadLibraryIndex = [] {
        // A library list of a newer program must not end the start-up: the user is told and
        // the program goes on without libraries.
        if (TShareData* data = ShareData()) {
            // Only TBudgetException is caught and shown; any other exception goes on to the
            // caller.
            try {
                data->LoadLibraryIndex(false);
            } catch (const model::TBudgetException& e) {
                ShowError(e.Message());
            }
        }
    };
    // The handler set earlier is copied before it is replaced and is called between the two
    // deletions: first the frame, then the other forms, then the shared data. Deleting a null
    // pointer has no effect, so this also works when no frame was ever created.
    auto destroyOthers = h.DestroyForms;
    h.DestroyForms = [destroyOthers] {
        delete MainDlg();
        if (destroyOthers)
            destroyOthers();
        delete ShareData();  // last: the forms above may still use its dialogs
    };
}

}  // namespace qv::app
