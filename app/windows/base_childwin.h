#pragma once
// The base of every document window of the main window: it binds one document to the window
// and owns the window-side life of it (title, modified state and its report to the main
// window, saving, the close question and the automatic backups written by a background
// thread while the document has unsaved changes).

#include "app/system/hooks.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QTimer;
class QVBoxLayout;

namespace qv::documents {
class TBaseFile;
class TCheckItem;
class TMacroItem;
class TVersion;
}
namespace qv::scripting {
class ITreeListGrid;
class TPascalScript;
class TScriptHost;
}
namespace qv::model {
class TBudgetColumn;
class TObjectNode;
struct TColumn;
}  // namespace qv::model

namespace qv::app {

class IBackupSnapshot;
class TAutoSaveThread;
class TChildwinScriptSite;

// What a document window needs of its document. The document classes are reached through
// this seam so that windows, their tests and the document layer can change apart; an adapter
// binds the real classes (ChildDocumentFactory).
class IChildDocument {
public:
    virtual ~IChildDocument() = default;

    virtual int FileType() const = 0;  // 1 project, 2 bill, 3 ration, 4 resource library
    virtual bool IsModified() const = 0;
    // Sets the state and fires OnUpdateModified.
    virtual void SetModified(bool value) = 0;
    // Loads the file (through the document's work copy); false with the reason.
    virtual bool LoadFile(const QString& path, bool untitled, bool damaged, QString* error) = 0;
    // Writes the document at the version; mode 0 a save (clears Modified), mode 1 a copy that
    // leaves the document's state and path alone. False with the reason.
    virtual bool SaveFile(const QString& path, int version, bool flag, int mode, QString* error) = 0;
    // A consistent copy of what a save writes, for a backup written on another thread.
    virtual std::shared_ptr<IBackupSnapshot> TakeBackupSnapshot() = 0;
    virtual documents::TVersion& Version() = 0;
    virtual bool HasAutoCalc() const = 0;
    virtual QString AdminPasswd() const = 0;
    // The file rule's edit password, stored as given.
    virtual void SetEditPasswd(const QString& /*value*/) {}
    virtual QString EditPasswd() const { return {}; }
    // Projects: the template part is loaded so that a save writes it.
    virtual void SetTemplateLoaded(bool /*value*/) {}
    virtual bool TemplateLoaded() const { return true; }
    // Loads every lazily loaded page; false with the reason.
    virtual bool LoadAllPages(QString* /*error*/) { return true; }
    // The name of the root structure node; empty for libraries.
    virtual QString RootName() const { return {}; }
    // The structure root of a project; null for libraries.
    virtual model::TObjectNode* StructureRoot() { return nullptr; }
    // The grid column set of the document; null when it keeps none.
    virtual model::TBudgetColumn* ColumnSet() { return nullptr; }
    // Projects: the second column set (the resource summary grid's); null for libraries.
    virtual model::TBudgetColumn* SecondColumnSet() { return nullptr; }
    // Projects: the show-structure flag.
    virtual bool ShowStructure() const { return true; }
    // Projects: the file rule's multi-project flag (several unit projects).
    virtual bool MultiProject() const { return false; }
    // The lock of the file the last save wrote: kept as the document's own file (a save that
    // binds the window to it) or let go (a copy); the document's file let go altogether.
    virtual void KeepSavedFile(bool /*keep*/) {}
    virtual void ReleaseFile() {}
    // True when the last load was refused because another window holds the file.
    virtual bool OpenRefusedInUse() const { return false; }
    // The document object itself, for the window's scripts; null for test doubles.
    virtual documents::TBaseFile* BaseFile() { return nullptr; }

    std::function<void(const QString&)> OnWriteLog;
    std::function<void()> OnUpdateModified;
};

// Creates the document of a kind (1 to 4); null when the kind has none. Empty: the document
// classes (CreateFileDocument); tests install their own.
using TChildDocumentFactory = std::function<std::unique_ptr<IChildDocument>(int kind)>;
TChildDocumentFactory& ChildDocumentFactory();

// What the window asks of the main window; each hook is empty until the main window fills it.
struct TChildwinHooks {
    // UpdateMainCaption, run when a window's path changes.
    std::function<void()> UpdateMainCaption;
    // A pop-up notice (kind 2: a warning of the backup thread; the start page announces a newer
    // version with kind 1, a notice that offers "不再提醒").
    std::function<void(int kind, const QString& text)> ShowNotice;
    // Opens the document's macro list (the extension-function list).
    std::function<void(class TBaseChildwin*)> EditMacros;
};
TChildwinHooks& ChildwinHooks();

// The short title of a path: its base name cut to 20 bytes of its code-page form (never
// inside a double-byte character), "..." appended when cut.
QString ShortTitleForPath(const QString& path);
// The kind's extension: 1 "yss", 2 "qds", 3 "deks", 4 "cls"; empty for other kinds.
QString DocumentExtForKind(int kind);
// "未命名.<ext>" by kind, "未命名" for other kinds.
QString UntitledPathForKind(int kind);
// A password answer against its stored form, without regard to letter case: an old clear
// value compares as text; a protected one was made from the lower-cased password (or, when
// written elsewhere, from the password as typed).
bool PasswordMatches(const QString& stored, const QString& answer);
// The protected form in which a password set here is stored (see PasswordMatches).
QString PasswordForStorage(const QString& plain);

class TBaseChildwin : public QWidget, public IChildwinState {
    Q_OBJECT
public:
    explicit TBaseChildwin(QWidget* parent = nullptr);
    ~TBaseChildwin() override;

    // ---- fields ------------------------------------------------------------------------
    bool updating = false;
    bool saving = false;
    bool loading = false;
    bool AutoModified = false;     // backup pending: changed since the last backup began
    bool calculating = false;
    bool HasAdminAccount = false;  // template administrator rights granted
    bool EditPasswdAccepted = false;
    int DocumentKind = 0;          // 0 start page, 1..4 documents, 6 regulation browser
    int WindowListIndex = -1;
    QString FileName;              // the document's path
    QString ShortTitle;

    QWidget* pnlBaseClient;
    QTimer* tmrautosave;
    QAction* actCoCreaetMarco;

    // ---- operations --------------------------------------------------------------------
    IChildDocument* Document() const { return FDocument.get(); }
    void AttachFile(std::unique_ptr<IChildDocument> document);
    bool OpenFile(const QString& path, bool untitled, bool damaged);
    bool OpenAsUntitled(const QString& path);
    // Saves under the path at the version; false with the reason in LastError(). The saving
    // flag is back to its old value on every path.
    bool SaveFile(const QString& path, int version, bool clearBackupEntry);
    void SetModified(bool value);
    bool IsModified() const;
    QString GetDocumentExt() const { return DocumentExtForKind(DocumentKind); }
    QString WindowListCaption() const;
    bool HasAdminAccounts(bool quiet);
    void DefineColumn(model::TColumn& column, const QString& code, const QString& caption,
                      int style, int displayIndex, bool visible, int width, int decimals,
                      qint32 colour, bool footer) const;
    void UpdateFonts(bool initial);
    // A window made ahead of the open that takes it backs nothing up meanwhile; its backups
    // start, and their interval counts, from that open.
    void HoldBackups();
    void ResumeBackups();
    // Shows the window once off the screen, at about the size it will open at, and hides it
    // again: its widgets are polished, shown and laid out while nobody waits, and the open
    // that takes it lays out again only what its file changes.
    virtual void LayOutAhead(const QSize& ASize);
    void NotifyActivated();
    QString LastError() const { return FLastError; }

    // ---- what the main window's window list reads --------------------------------------
    int GetFileKind() const { return DocumentKind; }
    int GetWindowListIndex() const { return WindowListIndex; }
    void SetWindowListIndex(int index) { WindowListIndex = index; }
    QString GetFileName() const { return FileName; }
    bool IsSaving() const { return saving; }
    bool IsMultiProject() const { return FDocument && FDocument->MultiProject(); }
    // The edition code: the template mark of the version record.
    QString EditionCode() const;

    // ---- virtual operations ------------------------------------------------------------
    virtual void InitColumnSets(model::TBudgetColumn& /*columns*/) {}
    virtual void BeforeSaveFile() {}
    virtual void InitAfterCreate() { UpdateFonts(true); }
    virtual void FinalizeWindow() {}
    virtual void ReloadColumns() {}
    // Projects: the given set becomes the document's second column set.
    virtual void ReplaceSecondColumnSet(const model::TBudgetColumn& /*columns*/) {}
    virtual void ShowAdminTools() {}
    virtual void RelayoutWindow() {}
    // Just shown in the document area: what waits to be laid out is placed before the first
    // paint, so the window is painted once (see app/windows/pending_layout.h).
    virtual void LayOutShown();
    // Shows the window in its frame of the document area through AShow and lays it out before
    // its first paint, with its title held back meanwhile: the frame measures and elides the
    // title at every layout step of the window's widgets, some two hundred times for a project
    // window. Placed, in the two rounds of layout that take, the window takes its title back
    // and the frame takes it in one step.
    void ShowLaidOut(const std::function<void()>& AShow);
    bool IsReadOnly() const override;
    bool IsAdminMode() const override { return HasAdminAccount; }
    virtual void AfterFileLoaded();
    virtual void UpdateChildwin() { UpdateFonts(false); }
    virtual void SetFileStatusMod(int mode);
    virtual void WriteErrorLog(const QString& text);

    // ---- scripts -----------------------------------------------------------------------
    // The window's script host: macros, checks and cost-table scripts run there against the
    // window's document; scripts see the facade as fPascalScript.
    scripting::TScriptHost& ScriptHost() const { return *FScriptHost; }
    scripting::TPascalScript& PascalScript() const;
    bool RunScript(const QStringList& lines);
    bool RunMacroScript(documents::TMacroItem* item, scripting::ITreeListGrid* treeList);
    bool RunCheckItemScript(documents::TCheckItem* item, model::TObjectNode* node);
    bool RunCheckScript(documents::TCheckItem* item);

    // ---- backups -----------------------------------------------------------------------
    // One tick of the backup timer (every second): starts a backup when one is due.
    void tmrautosaveTimer();
    // The running backup, null when none runs.
    TAutoSaveThread* BackupThread() const { return FBackup.get(); }
    // Waits for the running backup and takes its result (tests and closing).
    void WaitForBackup();

    // The main window's save action, run by the close question; true when the document was
    // saved. Unset: a window whose path names a file saves there.
    std::function<bool(TBaseChildwin*)> OnSaveRequest;
    // The close question's answer: true when the window may close.
    bool FormCloseQuery();

signals:
    // A backup ended: written (with its path) or not.
    void BackupFinished(bool written, const QString& path);
    void Closed(TBaseChildwin* window);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    QVBoxLayout* ClientLayout() const { return FClientLayout; }

private:
    void sendToMain(quint32 msg, quintptr wParam);
    void startBackup();
    void backupEnded();
    void setPath(const QString& path);
    void insertText(const QString& text);
    bool backupDue() const;

    std::unique_ptr<TChildwinScriptSite> FScriptSite;
    std::unique_ptr<scripting::TScriptHost> FScriptHost;
    std::unique_ptr<IChildDocument> FDocument;
    std::unique_ptr<TAutoSaveThread> FBackup;
    QVBoxLayout* FClientLayout;
    qint64 FLastBackupStart = 0;  // ms since epoch; 0 before the first backup
    QString FLastError;
};

}  // namespace qv::app
