/*
 * Runs the file commands of the main window: new, open, save, save as, recovery of backups and
 * file passwords. An open looks first for a window that already has the file, then checks the
 * file's header, then loads it into a prepared, a spare or a fresh window. The host receives a
 * window only after its load has succeeded; until then a unique_ptr owns it, so a failed road
 * leaves nothing behind. Saves end in refreshes of the recent-file menu, the start page and the
 * window's entry. Dialogs and features from elsewhere are reached through hooks that are tested
 * before they are called.
 */
#include "app/frame/open_save.h"

#include "app/windows/auto_save_thread.h"
#include "app/windows/base_childwin.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "documents/files/version.h"
#include "model/structure/budget_column.h"
#include "platform/messages/messages.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/run_record.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qv::app {

namespace {

// Runs its work when the scope that holds it ends, by whatever road.
class TAtExit {
public:
    // The work runs in the destructor, so whatever it captures by reference has to be declared
    // before this object. It must also be callable: an empty function would throw out of the
    // destructor and end the program.
    explicit TAtExit(std::function<void()> AWork) : FWork(std::move(AWork)) {}
    // A copy would run the same work a second time.
    TAtExit(const TAtExit&) = delete;
    TAtExit& operator=(const TAtExit&) = delete;
    ~TAtExit() { FWork(); }

private:
    std::function<void()> FWork;
};

// Ordinary saves write the version number that backups use; only SaveDocumentByVersion writes
// another one.
constexpr int kSaveVersion = kBackupFileVersion;
// Lowest header version that is turned away: 139 still opens, 140 does not.
constexpr int kFirstRefusedVersion = 140;

QString openCaption() { return QStringLiteral("打开"); }

// A refusal names the file and why: the kept text first, then the file, then the cause.
QString withFileAndCause(const QString& AText, const QString& APath, const QString& ACause) {
    // A blank cause gives two lines, text and file. A cause with content adds a third line,
    // trimmed.
    QString text = AText + QLatin1Char('\n') + QStringLiteral("文件：") + QDir::toNativeSeparators(APath);
    if (!ACause.trimmed().isEmpty())
        text += QLatin1Char('\n') + QStringLiteral("原因：") + ACause.trimmed();
    return text;
}

// Why the document header of a file cannot be read, in the system's words.
QString headerFailureCause(const QString& APath) {
    // Called after the header could not be read. The tests run from the plainest cause to the most
    // special, so a missing or empty file is named as such and not as a broken container.
    const QFileInfo info(APath);
    if (!info.exists())
        return QStringLiteral("文件不存在");
    if (!info.isFile())
        return QStringLiteral("不是文件");
    if (info.size() == 0)
        return QStringLiteral("文件为空（0 字节）");
    QString error;
    // Opened only to learn the error text. When the container does open, its version record is
    // left as the cause.
    if (!cfb::CompoundFile::open(APath, cfb::CompoundFile::Mode::ReadOnlyShared, &error))
        return error.isEmpty() ? QStringLiteral("不是工程文件（复合文件结构无法读取）") : error;
    return QStringLiteral("文件的版本记录无法读取");
}

// Kinds 1 to 4 can be opened and saved as files here; 0 and 5 have a display name but are refused.
bool isDocumentKind(int kind) { return kind >= 1 && kind <= 4; }

// Returns an empty string on cancel, which the callers take as "do nothing".
QString runFileDialog(QFileDialog::AcceptMode mode, const QString& defaultExt,
                      const QString& filter, const QString& proposed, const QString& dir) {
    QFileDialog dialog(MainWindow(), QString(), dir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Qt adds this suffix to a typed name that has none and drops a leading dot, so "yss" and
    // ".xomq" are both accepted.
    dialog.setDefaultSuffix(defaultExt);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// An installed hook replaces the dialog entirely, and its answer is returned unchecked; the
// callers test the path where they need to.
QString askOpenFileName(const QString& defaultExt, const QString& filter, const QString& dir) {
    if (OpenSaveHooks().AskOpenFileName)
        return OpenSaveHooks().AskOpenFileName(defaultExt, filter, dir);
    return runFileDialog(QFileDialog::AcceptOpen, defaultExt, filter, QString(), dir);
}

// Empty without a system object, as is the version text below; callers need no test of their own.
QString programDir() { return ClientSystem() ? ClientSystem()->GetProgramDir() : QString(); }

QString versionText() { return ClientSystem() ? ClientSystem()->GetVersionText() : QString(); }

// A file error in the system's words, with the platform's own text after it.
QString fileErrorText(const QFile& AFile) {
    QString what;
    // The error state belongs to the last operation on this QFile, so the text has to be taken
    // before the object is used again.
    switch (AFile.error()) {
    case QFileDevice::ReadError: what = QStringLiteral("读取失败"); break;
    case QFileDevice::WriteError: what = QStringLiteral("写入失败（磁盘已满或没有写入权限）"); break;
    case QFileDevice::OpenError: what = QStringLiteral("无法打开"); break;
    case QFileDevice::PermissionsError: what = QStringLiteral("没有权限"); break;
    case QFileDevice::ResourceError: what = QStringLiteral("磁盘已满或资源不足"); break;
    case QFileDevice::RenameError: what = QStringLiteral("无法改名（目标已存在或没有写入权限）"); break;
    case QFileDevice::CopyError: what = QStringLiteral("复制失败"); break;
    default: what = QStringLiteral("文件操作失败"); break;
    }
    const QString detail = AFile.errorString();
    return detail.isEmpty() ? what : what + QStringLiteral("（") + detail + QStringLiteral("）");
}

// Copies a file so that the target is either the old copy or the complete new one; on
// failure *error says why.
bool copyReplacing(const QString& from, const QString& to, QString* error = nullptr) {
    // The data goes to a part file first and takes the target's name only once the copy is
    // complete, so a copy that breaks off never stands under the target's name.
    const QString part = PartFileName(QFileInfo(to).absolutePath());
    // QFile::copy refuses an existing target, so a part file left from an earlier run would block
    // each later copy.
    QFile::remove(part);
    QFile source(from);
    if (!source.copy(part)) {
        if (error)
            *error = fileErrorText(source);
        QFile::remove(part);
        return false;
    }
    // QFile::rename does not overwrite either: an existing target has to go before the part file
    // can take its name.
    QFile::remove(to);
    QFile copy(part);
    if (!copy.rename(to)) {
        if (error)
            *error = fileErrorText(copy);
        QFile::remove(part);
        return false;
    }
    return true;
}

// mkpath also succeeds for a folder that exists already, so true means the folder is there, new or
// old.
bool ensureFolder(const QString& folder) { return !folder.isEmpty() && QDir().mkpath(folder); }

}  // namespace

// One shared instance, made at the first call. It is returned by reference, so a hook assigned
// anywhere is seen by all the routines.
TOpenSaveHooks& OpenSaveHooks() {
    static TOpenSaveHooks hooks;
    return hooks;
}

// Empty until it is assigned; NewDocumentWindow tests it before use and passes it the kind.
TLibraryWindowFactory& LibraryWindowFactory() {
    static TLibraryWindowFactory factory;
    return factory;
}

// ---- pure rules --------------------------------------------------------------------------

QString DocumentKindName(int kind) {
    // Indexed by kind, so the order of the names is fixed. A kind outside 0 to 5 gives an empty
    // string.
    static const char* const names[] = {"无", "工程项目", "清单库", "定额库", "材料库", "其他文件"};
    return kind >= 0 && kind <= 5 ? QString::fromUtf8(names[kind]) : QString();
}

QString SaveFilterForKind(int kind) {
    // With "yss" as the extension of kind 1 the result is "工程项目(*.yss)".
    const QString ext = DocumentExtForKind(kind);
    return QStringLiteral("%1(*.%2)").arg(DocumentKindName(kind), ext);
}

QString OpenFilter() {
    // The first entry covers all four kinds at once and spells out their extensions, so a changed
    // extension has to be changed there too. Qt separates the entries by ";;".
    QStringList parts;
    for (int kind = 1; kind <= 4; ++kind)
        parts << SaveFilterForKind(kind);
    return QStringLiteral("所有支持的文件(*.yss *.qds *.deks *.cls);;") + parts.join(QStringLiteral(";;"));
}

bool NeedsEditionQuestion(const QString& code, const QString& appvind, const QString& appcind) {
    // An empty code, or one containing "@@", never raises the question.
    if (code.isEmpty() || code.contains(QStringLiteral("@@")))
        return false;
    // The question is asked only when all three conditions hold. For code "B10", program mark "A"
    // and accepted letters "AC": the mark is set, "B10" does not contain "A", and "AC" does not
    // contain "B", so the user is asked. With "ABC" as accepted letters the third condition fails
    // and the file opens without a question.
    const bool a = !appvind.isEmpty() || !code.startsWith(QLatin1Char('-'));
    const bool b = appvind.isEmpty() || !code.toUpper().contains(appvind.toUpper());
    // The code is not empty here, so left(1) is a real character; an empty string would count as
    // contained in everything.
    const bool c = !appcind.toUpper().contains(code.left(1).toUpper());
    return a && b && c;
}

QString CleanProposedName(const QString& name) {
    // The text on both sides of a removed character closes up: "A", a line break and "B" become
    // "AB".
    QString s = name;
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\t'));
    return s;
}

namespace {

// The copy's name holds the base name, "(" + 12 digits + ").yss": a name that would pass the
// file system's 255 bytes is shortened, whole characters only.
constexpr int kHistoryStampBytes = 18;
// The limit counts encoded bytes and not characters, which matters for Chinese names.
constexpr int kMaxNameBytes = 255;

// AReserve is the room that the caller's own suffix needs. In UTF-8, 100 Chinese characters of
// three bytes take 300 bytes; with 18 reserved the name is cut to 79 characters, since 79 * 3 + 18
// is exactly 255.
QString fitName(QString AName, int AReserve) {
    // Measured again after each cut, as characters differ in byte length. A surrogate pair is
    // removed as a whole, because half of one is no valid character.
    while (!AName.isEmpty() && QFile::encodeName(AName).size() + AReserve > kMaxNameBytes)
        AName.chop(AName.size() >= 2 && AName.at(AName.size() - 1).isLowSurrogate() ? 2 : 1);
    return AName;
}

// Compiled once and shared. It matches only at the end of a name and needs exactly twelve digits,
// so a name with other brackets is not taken for a history copy.
const QRegularExpression& historyStamp() {
    static const QRegularExpression stamp(QStringLiteral("\\(\\d{12}\\)\\.yss$"));
    return stamp;
}

}  // namespace

// ACopy is the copy just made; its name tells which other files belong to the same document. A
// name without a stamp, or an AKeep below 1, removes nothing.
void PruneHistoryCopies(const QString& ACopy, int AKeep) {
    const QFileInfo info(ACopy);
    const QString name = info.fileName();
    const QRegularExpressionMatch m = historyStamp().match(name);
    if (!m.hasMatch() || AKeep < 1)
        return;
    // The part before the stamp has to be equal, not just similar: copies of "A" and of "A2" in
    // one folder are counted apart.
    const QString prefix = name.left(m.capturedStart());
    QStringList copies;
    for (const QString& f : info.absoluteDir().entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch fm = historyStamp().match(f);
        if (fm.hasMatch() && f.left(fm.capturedStart()) == prefix)
            copies << f;
    }
    // The stamps sort as time: the oldest go first.
    std::sort(copies.begin(), copies.end());
    // With five copies and AKeep 3, i takes the values 0 and 1, so the two oldest go. With no more
    // than AKeep copies the loop does not run.
    for (qsizetype i = 0; i + AKeep < copies.size(); ++i)
        QFile::remove(info.absoluteDir().filePath(copies.at(i)));
}

QString HistoryCopyPath(const QString& backupRoot, const QString& programFolderName,
                        const QString& savedPath, const QDateTime& when) {
    // Creates the folders as it goes and falls back to the one above when a folder cannot be made.
    // For root "/b", program folder "P" and a saved file with base name "A", the copy lands in
    // "/b/P/A"; if "P" cannot be made, in "/b/A".
    QString folder = QDir(backupRoot).absolutePath();
    const QString programFolder = folder + QLatin1Char('/') + programFolderName;
    if (!programFolderName.isEmpty() && ensureFolder(programFolder))
        folder = programFolder;
    const QString base = FileBaseName(savedPath);
    // The subfolder is made only for a saved file that exists, so a wrong path leaves no empty
    // folder behind.
    if (QFileInfo(savedPath).isFile() && ensureFolder(folder + QLatin1Char('/') + base))
        folder += QLatin1Char('/') + base;
    // The stamp goes down to the minute. Two saves of one document within the same minute get the
    // same path, and the later copy replaces the earlier.
    return folder + QLatin1Char('/') + fitName(base, kHistoryStampBytes) + QLatin1Char('(') +
           when.toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(").yss");
}

// Sorts the list's unowned lines into those worth offering and those whose file is gone. Only the
// latter are struck from the list; lines skipped for another reason stay in it.
QList<TUnsavedBackup> CollectUnsavedBackups(const QString& listFile) {
    QList<TUnsavedBackup> kept;
    // Lines a running program owns are its open documents' backups, not lost work.
    const QList<TBackupList::TEntry> entries = UnownedBackupEntries(listFile);
    QList<TBackupList::TEntry> gone;
    for (const TBackupList::TEntry& e : entries) {
        if (!QFileInfo(e.Path).isFile()) {
            gone.append(e);
            continue;
        }
        // Several lines may name one backup. The first line that passed the checks decides the
        // name shown to the user.
        bool seen = false;
        for (const TUnsavedBackup& k : kept)
            seen = seen || k.Path == e.Path;
        if (seen)
            continue;
        // A backup whose header cannot be read, or whose version is 140 or higher, could not be
        // opened, so it is not offered.
        documents::TVersion version;
        if (!version.LoadfromStroageFile(e.Path) || version.readfilever >= kFirstRefusedVersion)
            continue;
        kept.append({e.Name, e.Path});
    }
    // A line whose backup is gone can never be offered.
    if (!gone.isEmpty())
        DropBackupEntries(listFile, gone);
    return kept;
}

// ---- host over a window area -------------------------------------------------------------

QWidget* TMdiDocumentHost::HostWidget() const {
    return FArea->window();
}

QList<TBaseChildwin*> TMdiDocumentHost::DocumentWindows() const {
    QList<TBaseChildwin*> windows;
    // The area may hold other widgets too; the cast leaves them out.
    for (QMdiSubWindow* sub : FArea->subWindowList())
        if (auto* w = qobject_cast<TBaseChildwin*>(sub->widget()))
            windows.append(w);
    return windows;
}

TBaseChildwin* TMdiDocumentHost::ActiveDocumentWindow() const {
    // The area can have no active window although it holds some. The last one in the list then
    // stands in, so commands still find a document. The result is null for an empty area or a
    // window of another type.
    QMdiSubWindow* sub = FArea->activeSubWindow();
    if (!sub && !FArea->subWindowList().isEmpty())
        sub = FArea->subWindowList().last();
    return sub ? qobject_cast<TBaseChildwin*>(sub->widget()) : nullptr;
}

// The room a document window can fill; makeSpare lays out the spare window to this size before it
// is shown.
QSize TMdiDocumentHost::DocumentWindowSize() const { return FArea->viewport()->size(); }

void TMdiDocumentHost::AddDocumentWindow(TBaseChildwin* window) {
    // The insertion is handed over as a callback that holds the bare pointer, so the window has to
    // stay alive until the callback has run.
    window->ShowLaidOut([this, window] {
        QMdiSubWindow* sub = FArea->addSubWindow(window);
        // Closing the subwindow deletes it together with the document window inside. The destroyed
        // signal this sends is what watchForLastProjectWindow waits for.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        FArea->setActiveSubWindow(sub);
    });
}

void TMdiDocumentHost::ShowDocumentWindow(TBaseChildwin* window) {
    for (QMdiSubWindow* sub : FArea->subWindowList())
        if (sub->widget() == window) {
            // A minimized window has to be restored first, or activating it would leave its
            // content hidden.
            sub->showNormal();
            FArea->setActiveSubWindow(sub);
        }
}

// ---- the routines ------------------------------------------------------------------------

bool TDocumentRoutines::refused(bool backupText) const {
    // A hook that is not installed counts as "not open". On true the user has already been told,
    // and the caller just returns.
    if (OpenSaveHooks().FileCheckWindowOpen && OpenSaveHooks().FileCheckWindowOpen()) {
        ShowWarning(QStringLiteral("检查窗口正在打开中，不能新建或打开文件"));
        return true;
    }
    if (OpenSaveHooks().ProjectImportShowing && OpenSaveHooks().ProjectImportShowing()) {
        ShowWarning(backupText ? QStringLiteral("从其他工程导入正在打开中，不能新建或打开别的文件")
                               : QStringLiteral("从其他工程导入正在打开中，不能新建或打开文件"));
        return true;
    }
    return false;
}

TBaseChildwin* TDocumentRoutines::findOpen(const QString& path) const {
    // Both sides are made absolute and cleaned, so "a/../b.yss" and "b.yss" are equal, and letter
    // case is ignored. Links are not resolved: a file reached by another name is left to the lock
    // test in checkBeforeOpen.
    const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (TBaseChildwin* w : FHost.DocumentWindows()) {
        if (w->FileName.isEmpty())
            continue;
        const QString own = QDir::cleanPath(QFileInfo(w->FileName).absoluteFilePath());
        if (own.compare(wanted, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

// Makes windows of kind 1; the library factory makes kinds 2 to 4. It is empty until assigned.
TDocumentWindowFactory& ProjectWindowFactory() {
    static TDocumentWindowFactory factory;
    return factory;
}

// Off until the program sets it through the returned reference.
bool& SpareProjectWindowEnabled() {
    static bool keep = false;
    return keep;
}

// The caller owns the returned window and puts it into a unique_ptr at once. Kinds outside 1 to 4
// give null without a log line.
TBaseChildwin* TDocumentRoutines::NewDocumentWindow(int kind) const {
    TBaseChildwin* window = nullptr;
    if (kind == 1 && ProjectWindowFactory())
        window = ProjectWindowFactory()();
    else if (kind >= 2 && kind <= 4 && LibraryWindowFactory())
        window = LibraryWindowFactory()(kind);
    // A kind without its window is a wiring fault of the program, not of the file: it is
    // logged for the developer and the file stays closed.
    if (!window && kind >= 1 && kind <= 4)
        WriteDebugLog(QStringLiteral("没有安装文档窗口（类型 %1），文件未打开。").arg(kind));
    return window;
}

void TDocumentRoutines::afterWindowCreated(TBaseChildwin* window) {
    // The window keeps a function that refers to this object, so the routines have to outlive the
    // windows they create.
    window->OnSaveRequest = [this](TBaseChildwin* w) { return SaveDocument(w); };
}

// A window built and loaded ahead of its open, with what the open needs of that work.
struct TDocumentRoutines::TPreparedOpen {
    // Empty in a spare window until a file is assigned to it. For a prepared window this exact
    // string is compared with the path being opened.
    QString Path;
    int Kind = 0;
    std::unique_ptr<TBaseChildwin> Window;
    // The window's own column set, against which the loaded one is judged.
    model::TBudgetColumn Defaults;
    // A project's second set (the resource summary grid's) as the window made it.
    model::TBudgetColumn SecondDefaults;
    // False when the document has no second set; SecondDefaults then holds nothing to compare
    // with.
    bool HasSecondDefaults = false;
    // What OpenFile returned. It stays false in a spare window, which has not read a file yet.
    bool Loaded = false;
};

TDocumentRoutines::TDocumentRoutines(IDocumentHost& host) : FHost(host) {}

// Defined here because the members own a TPreparedOpen, and its type is complete only from this
// point on.
TDocumentRoutines::~TDocumentRoutines() = default;

// The checks run in a fixed order: lock, readable header, version, cloud sign-in, edition,
// password. With quiet set nothing is shown, and a check that would need a message or an answer
// counts as refused, so the file is left to an ordinary open.
bool TDocumentRoutines::checkBeforeOpen(const QString& path, bool untitled, bool quiet, int& kind) {
    // A file that a document window holds, in this program under another name of it or in
    // another program, would be saved over by both: it opens in one window only.
    if (!untitled && cfb::IsLockedByOther(path)) {
        if (!quiet)
            ShowMessage(TMessageKind::mkWarning, openCaption(), documents::TBaseFile::InUseMessage(path));
        return false;
    }
    documents::TVersion version;
    if (!version.LoadfromStroageFile(path)) {
        if (!quiet)
            ShowMessage(TMessageKind::mkError, openCaption(),
                        withFileAndCause(QStringLiteral("文件格式损坏，无法打开。"), path, headerFailureCause(path)));
        return false;
    }
    if (version.readfilever >= kFirstRefusedVersion) {
        if (!quiet)
            ShowWarning(QStringLiteral("不能打开高版本的文件，请升级你的软件。"));
        return false;
    }
    // For an ordinary open this is a notice only, and the open goes on without a sign-in.
    if (version.FileType == model::ftPro && version.IsCloudProject &&
        !(OpenSaveHooks().CloudUserSignedIn && OpenSaveHooks().CloudUserSignedIn())) {
        if (quiet)
            return false;
        ShowInfo(QStringLiteral("你打开离线Tesmor云工程文件，请登录Tesmor云服务器及时保存修改内容。"));
    }
    // Without a system object both marks are empty. NeedsEditionQuestion then asks for each code
    // that does not start with "-" and does not contain "@@".
    TClientSystem* system = ClientSystem();
    const QString appvind = system ? system->FAppVInd : QString();
    const QString appcind = system ? system->FAppCInd : QString();
    // The edition code is the template mark: it names the region and norm edition the
    // project was made for.
    if (NeedsEditionQuestion(version.TemplateMark, appvind, appcind) &&
        (quiet || !ConfirmYesNo(QStringLiteral("当前打开文件与软件主程序版本不符（如10定额软件打开03定额工程），是否强制打开。"))))
        return false;
    // Cancelling and a wrong password end the same way: no open and no further message.
    if (!version.OpenPassword.isEmpty()) {
        if (quiet)
            return false;
        QString answer;
        if (!ShowInputQueryPassword(QStringLiteral("工程密码保护"), QStringLiteral("输入密码:"), answer) ||
            !PasswordMatches(version.OpenPassword, answer))
            return false;
    }
    // Written only when each check has passed; on a refusal the caller's value stays as it was.
    kind = version.FileType;
    return true;
}

bool TDocumentRoutines::OpenDocumentFile(const QString& path, bool untitled, bool damaged) {
    // This search comes before the lock test, so a file already shown here is brought to the front
    // and not reported as in use. Raising that window counts as success.
    if (TBaseChildwin* open = findOpen(path)) {
        FHost.ShowDocumentWindow(open);
        return true;
    }
    int kind = 0;
    // A prepared window passed these checks without a word when it was built, and holds its
    // file since.
    if (FPrepared && FPrepared->Path == path && !untitled && !damaged)
        kind = FPrepared->Kind;
    else if (!checkBeforeOpen(path, untitled, false, kind))
        return false;
    TBaseChildwin* window = CreateDocumentWindow(kind, path, damaged, untitled);
    // The list is rebuilt after a failed open as well. An entry is checked only when the active
    // window has an index of 0 or more.
    FHost.RebuildWindowList();
    if (window && FHost.ActiveDocumentWindow() && FHost.ActiveDocumentWindow()->WindowListIndex >= 0)
        FHost.CheckActiveWindowEntry();
    return window != nullptr;
}

void TDocumentRoutines::prepareWindow(TPreparedOpen& AOpen) {
    // The work on a window that does not depend on a file, common to prepared, spare and fresh
    // windows.
    TBaseChildwin* window = AOpen.Window.get();
    // Hidden until the document is complete, so no half-built content shows. Whoever takes the
    // window has to show the panel again.
    window->pnlBaseClient->hide();
    window->InitAfterCreate();
    afterWindowCreated(window);
    // The column sets are copied now, before any file is read, because the load puts the file's
    // sets in their place and CreateDocumentWindow needs the originals to compare with.
    IChildDocument* document = window->Document();
    if (document && document->ColumnSet())
        AOpen.Defaults.Assign(*document->ColumnSet());
    if (model::TBudgetColumn* second = document ? document->SecondColumnSet() : nullptr) {
        AOpen.SecondDefaults.Assign(*second);
        AOpen.HasSecondDefaults = true;
    }
}

void TDocumentRoutines::loadWindow(TPreparedOpen& AOpen, bool damaged, bool untitled) {
    // Has to come before OpenFile: afterwards the window's own column sets could no longer be
    // copied.
    prepareWindow(AOpen);
    AOpen.Loaded = AOpen.Window->OpenFile(AOpen.Path, untitled, damaged);
}

void TDocumentRoutines::KeepSpareProjectWindow(bool AKeep) {
    // Set before the timer starts, since makeSpare tests it. When it is turned off, the spare
    // window is destroyed, and a shot still pending finds the flag off and does nothing.
    FKeepSpare = AKeep;
    if (AKeep)
        scheduleSpare(0);
    else
        FSpare.reset();
}

// For looking only: the window stays owned here and disappears when an open takes it.
const TBaseChildwin* TDocumentRoutines::SpareProjectWindow() const { return FSpare ? FSpare->Window.get() : nullptr; }

QTimer& TDocumentRoutines::spareTimer() {
    // Made at first use. The timer is also the context of its own connection, so once it is
    // destroyed with this object no late shot can arrive.
    if (!FSpareTimer) {
        FSpareTimer = std::make_unique<QTimer>();
        FSpareTimer->setSingleShot(true);
        QObject::connect(FSpareTimer.get(), &QTimer::timeout, FSpareTimer.get(), [this] { makeSpare(); });
    }
    return *FSpareTimer;
}

// Starting a running timer restarts it, so several requests close together give one shot. A delay
// of 0 means as soon as the event loop runs again, after the current command has returned.
void TDocumentRoutines::scheduleSpare(int ADelayMs) { spareTimer().start(ADelayMs); }

void TDocumentRoutines::makeSpare() {
    // At most one spare is kept, and none beside a prepared document or an open project window.
    // The state is tested here and not by the callers, so they may ask at any time.
    if (!FKeepSpare || FSpare || FPrepared || !ProjectWindowFactory())
        return;
    for (TBaseChildwin* w : FHost.DocumentWindows())
        if (w->DocumentKind == 1)
            return;
    // Not in the middle of someone else's wait or question: the window is made a little later.
    const TProgressForm* wait = ProgressForm();
    // Tries again every half second for as long as a progress form, a modal dialog or a popup is
    // showing.
    if ((wait && wait->isVisible()) || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        scheduleSpare(500);
        return;
    }
    auto spare = std::make_unique<TPreparedOpen>();
    spare->Kind = 1;
    spare->Window.reset(NewDocumentWindow(1));
    if (!spare->Window)
        return;
    try {
        prepareWindow(*spare);
        // The layout is done now so that the later open need not wait for it.
        if (spare->Window->Document())
            spare->Window->LayOutAhead(FHost.DocumentWindowSize());
    } catch (const std::exception& e) {
        // The open builds its window on its own road and reports what goes wrong there.
        WriteDebugLog(QString::fromUtf8(e.what()));
        return;
    }
    if (!spare->Window->Document())
        return;
    // An idle spare window has no work to back up. takeSpare switches the backups on again.
    spare->Window->HoldBackups();
    FSpare = std::move(spare);
}

std::unique_ptr<TDocumentRoutines::TPreparedOpen> TDocumentRoutines::takeSpare(int kind) {
    // Spare windows are made for kind 1 only. Moving it out leaves FSpare empty, which lets
    // makeSpare build the next one.
    if (kind != 1 || !FSpare)
        return nullptr;
    std::unique_ptr<TPreparedOpen> spare = std::move(FSpare);
    spare->Window->ResumeBackups();
    return spare;
}

void TDocumentRoutines::watchForLastProjectWindow(TBaseChildwin* window) {
    if (!window || window->DocumentKind != 1)
        return;
    // Each project window is watched, and makeSpare decides whether it was the last one. The
    // signal comes while the window is still being destroyed, so the work waits for the timer.
    QObject::connect(window, &QObject::destroyed, &spareTimer(), [this] { scheduleSpare(0); });
}

void TDocumentRoutines::PrepareDocumentFile(const QString& path) {
    // Goes first, so the window prepared earlier and the file it holds are released before another
    // one is built.
    DropPreparedDocument();
    // A file that loads well within the splash's minimum; a larger one opens on its usual
    // road, after the main window shows.
    constexpr qint64 kMaxPreparedBytes = 4 << 20;
    const QFileInfo info(path);
    // The limit is 4 * 1048576 = 4194304 bytes, and a file of exactly that size is still prepared.
    if (!info.isFile() || info.size() > kMaxPreparedBytes || findOpen(path))
        return;
    auto open = std::make_unique<TPreparedOpen>();
    open->Path = path;
    // Asked quietly: a file that needs a password or a question is not prepared, and the ordinary
    // open talks to the user later.
    if (!checkBeforeOpen(path, false, true, open->Kind))
        return;
    open->Window.reset(NewDocumentWindow(open->Kind));
    if (!open->Window)
        return;
    try {
        loadWindow(*open, false, false);
    } catch (...) {
        // The open does it again on its own road and reports what goes wrong there.
        return;
    }
    // A load that returned false is kept too. CreateDocumentWindow then finds Loaded false and
    // reports the error without reading the file again.
    FPrepared = std::move(open);
}

// Destroys the waiting window, if there is one; the file then opens on the ordinary road.
void TDocumentRoutines::DropPreparedDocument() { FPrepared.reset(); }

// Takes its window from one of three sources, in this order: the prepared one for just this file,
// the spare one, a new one. Returns null after a failure, with the window already destroyed.
TBaseChildwin* TDocumentRoutines::CreateDocumentWindow(int kind, const QString& path,
                                                       bool damaged, bool untitled) {
    std::unique_ptr<TPreparedOpen> open;
    // Path and kind must match and the open must be a plain one, because the prepared window was
    // loaded with damaged and untitled both false. Otherwise FPrepared is left where it is.
    if (FPrepared && FPrepared->Path == path && FPrepared->Kind == kind && !damaged && !untitled)
        open = std::move(FPrepared);
    const bool prepared = open != nullptr;
    // Declared before the guard, which reads it by reference when the function is left.
    bool spare = false;
    // Once this road has ended another spare is asked for: it is made only when the road
    // failed and left no project window.
    const TAtExit respare([this, &spare] {
        if (spare)
            scheduleSpare(0);
    });
    if (!prepared) {
        open = takeSpare(kind);
        spare = open != nullptr;
        if (!spare) {
            open = std::make_unique<TPreparedOpen>();
            open->Kind = kind;
            open->Window.reset(NewDocumentWindow(kind));
            if (!open->Window)
                return nullptr;
        }
        open->Path = path;
    }
    // A reference to the member of open, not a second owner: reset and release below act on that
    // one window.
    std::unique_ptr<TBaseChildwin>& window = open->Window;
    try {
        // A spare window has been through prepareWindow and needs only the file. A fresh one needs
        // both steps, a prepared one neither.
        if (spare)
            open->Loaded = window->OpenFile(path, untitled, damaged);
        else if (!prepared)
            loadWindow(*open, damaged, untitled);
        IChildDocument* document = window->Document();
        const bool loaded = open->Loaded;
        // A damaged file goes on even when the load reports failure, so that what could be read is
        // shown. The exception is a file refused because it is in use, where nothing was read.
        if (!loaded && (!damaged || (document && document->OpenRefusedInUse()))) {
            // The flag and the error text are fetched before reset destroys the window, and the
            // document pointer with it.
            const bool inUse = document && document->OpenRefusedInUse();
            const QString cause = window->LastError();
            window.reset();
            // A backup that fails is no case for the backup road again: the advice points to
            // another backup or to the damaged-file road.
            const QString advice = FOpeningBackup ? QStringLiteral("打开文件出错，请选择另一个备份文件，或在文件菜单下用“打开受损文件...”打开")
                                            : QStringLiteral("打开文件出错，请在文件菜单下尝试恢复备份文件");
            ShowMessage(TMessageKind::mkWarning, openCaption(),
                        inUse ? documents::TBaseFile::InUseMessage(path) : withFileAndCause(advice, path, cause));
            return nullptr;
        }
        // A project's stored second set of the current version that lacks columns takes the
        // window's; an older one the window upgrades as it takes the loaded file.
        if (model::TBudgetColumn* second = document ? document->SecondColumnSet() : nullptr;
            second && open->HasSecondDefaults && second->ColumnVersion == open->SecondDefaults.ColumnVersion &&
            second->GetColumnCount() < open->SecondDefaults.GetColumnCount())
            window->ReplaceSecondColumnSet(open->SecondDefaults);
        model::TBudgetColumn* columns = document ? document->ColumnSet() : nullptr;
        // With a window default of version 5 and a file's set of version 3, a library window takes
        // over the whole default, while a project window keeps its own set. Both reload their
        // columns. A set of the same or a higher version is left alone.
        if (columns && columns->ColumnVersion < open->Defaults.ColumnVersion) {
            // An older set is upgraded by the project window itself (with its column
            // builders); the other windows take their current default.
            if (kind != 1)
                columns->Assign(open->Defaults);
            window->ReloadColumns();
        }
        // Runs after the column sets are settled, so what it does with the loaded file sees the
        // final columns.
        window->AfterFileLoaded();
        // A project window has built its grids again for the loaded file.
        if (kind == 1)
            window->UpdateFonts(true);
        // Undoes the hide from prepareWindow, as the last step of a successful load.
        window->pnlBaseClient->show();
    } catch (const std::exception& e) {
        WriteDebugLog(QString::fromUtf8(e.what()));
        // Destroyed before the message appears, so no half-loaded window lives on while the dialog
        // runs its event loop.
        window.reset();
        ShowMessage(TMessageKind::mkWarning, openCaption(),
                    withFileAndCause(QStringLiteral("打开文件出错。"), path, QString::fromUtf8(e.what())));
        return nullptr;
    }
    // From here the host owns the window, and it dies with its subwindow.
    TBaseChildwin* result = window.release();
    FHost.AddDocumentWindow(result);
    watchForLastProjectWindow(result);
    return result;
}

// For new documents: the same first steps as prepareWindow, but the panel stays visible and no
// column defaults are kept, as no stored set is compared later. Returns null when the kind has no
// factory.
std::unique_ptr<TBaseChildwin> TDocumentRoutines::createInitialised(int kind) {
    std::unique_ptr<TBaseChildwin> window(NewDocumentWindow(kind));
    if (window) {
        window->InitAfterCreate();
        afterWindowCreated(window.get());
    }
    return window;
}

TBaseChildwin* TDocumentRoutines::showNew(std::unique_ptr<TBaseChildwin> window) {
    // The window must have a document. NewBlankDocument tests for it, and NewFromTemplate comes
    // here only after a successful load.
    window->Document()->Version().CreatedByVersion = versionText();
    TBaseChildwin* result = window.release();
    FHost.AddDocumentWindow(result);
    watchForLastProjectWindow(result);
    // The window has to be with the host before this, or the new list would lack it.
    FHost.RebuildWindowList();
    result->NotifyActivated();
    return result;
}

TBaseChildwin* TDocumentRoutines::NewBlankDocument(int kind) {
    std::unique_ptr<TBaseChildwin> window = createInitialised(kind);
    if (!window)
        return nullptr;
    if (!window->Document()) {
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("新建"), QStringLiteral("文件损坏，不能新建"));
        return nullptr;
    }
    // A placeholder name. SaveDocumentAs compares with the same function to tell it from a name
    // that was given to the document.
    window->FileName = UntitledPathForKind(kind);
    window->setWindowTitle(window->FileName);
    return showNew(std::move(window));
}

namespace {

// Null at each missing step: no window, no document, or a base file of another type. Callers need
// only one test.
documents::TProjectFile* projectOf(TBaseChildwin* window) {
    IChildDocument* doc = window ? window->Document() : nullptr;
    return doc ? dynamic_cast<documents::TProjectFile*>(doc->BaseFile()) : nullptr;
}

}  // namespace

TBaseChildwin* TDocumentRoutines::NewFromTemplate(const QString& templatePath) {
    // The template is judged before anything is copied, so a wrong file ends here without leaving
    // temporary files.
    const documents::TTemplateKind kind = documents::ReadTemplateKind(templatePath);
    const QString broken = QStringLiteral("文件损坏，不能新建");
    if (kind == documents::TTemplateKind::Unreadable) {
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("新建"),
                    withFileAndCause(broken, templatePath, headerFailureCause(templatePath)));
        return nullptr;
    }
    if (kind == documents::TTemplateKind::NotProject) {
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("新建"),
                    withFileAndCause(QStringLiteral("文件类型出错，不能新建"), templatePath, QString()));
        return nullptr;
    }
    // Copies go to the program's temp folder; without a system object to the system's.
    std::function<QString()> newName;
    if (ClientSystem())
        newName = [] { return ClientSystem()->NewTempFileName(); };
    // Declared before the shaped document, which loads from one of these copies, so that the
    // document is destroyed first.
    documents::TTemplateCopies temp(newName);
    const QString copy = temp.Make(templatePath);
    if (copy.isEmpty()) {
        // The template is whole; its work copy could not be written.
        const QString tempDir = ClientSystem() ? ClientSystem()->GetTempDir() : QDir::tempPath();
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("新建"),
                    withFileAndCause(QStringLiteral("模板无法复制到临时文件夹，不能新建"), templatePath,
                                     QStringLiteral("临时文件夹 %1 无法写入（磁盘已满或没有写入权限）")
                                         .arg(QDir::toNativeSeparators(tempDir))));
        return nullptr;
    }
    // A multi-project template is shaped first in a separate document over a copy of its own.
    std::unique_ptr<documents::TProjectFile> shaped;
    // Without the hook, a multi-project template is taken as it is, like a single one.
    if (kind == documents::TTemplateKind::Multi && OpenSaveHooks().ShapeNewProjectStructure) {
        shaped = std::make_unique<documents::TProjectFile>();
        QString error;
        if (!documents::LoadTemplateCopy(*shaped, temp.Make(templatePath), error, 1)) {
            ShowMessage(TMessageKind::mkWarning, QStringLiteral("新建"),
                        withFileAndCause(error, templatePath, shaped->LastError));
            return nullptr;
        }
        model::TStructNode* root = shaped->StructRoot();
        // Visits each node from the root on and loads its sheets now, so the structure is complete
        // when the hook changes it and when it is copied later.
        for (model::TObjectNode* n = root; n; n = n->GetStructNext2())
            if (auto* s = dynamic_cast<model::TStructNode*>(n))
                s->LoadAllSheetsByLazy();
        root->ClonefromInTemplate = -1;
        // A false answer ends the command without a message. No window has been made or taken at
        // this point.
        if (!OpenSaveHooks().ShapeNewProjectStructure(*shaped))
            return nullptr;
        QCoreApplication::processEvents();
    }
    // The template's copy loads into the spare window when there is one: nothing of the blank
    // document it was made with stays.
    std::unique_ptr<TBaseChildwin> window;
    // The same arrangement as in CreateDocumentWindow: a spare window lost to a failed load is
    // replaced.
    bool spareTaken = false;
    const TAtExit respare([this, &spareTaken] {
        if (spareTaken)
            scheduleSpare(0);
    });
    if (std::unique_ptr<TPreparedOpen> spare = takeSpare(1)) {
        spareTaken = true;
        // Only the window is taken over. The stored column defaults are dropped, as this road does
        // not compare them.
        window = std::move(spare->Window);
        // prepareWindow hid the panel, and this road does not pass the place in
        // CreateDocumentWindow that shows it.
        window->pnlBaseClient->show();
    } else {
        window = createInitialised(1);
    }
    if (!window->OpenAsUntitled(copy)) {
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("新建"),
                    withFileAndCause(broken, templatePath, window->LastError()));
        return nullptr;
    }
    // The shaped tree is copied over the one just loaded, so the window ends up with the structure
    // the hook produced.
    if (documents::TProjectFile* f = projectOf(window.get()); f && shaped) {
        f->SetTemplateLoaded(true);
        f->StructRoot()->Copyfrom(shaped->StructRoot(), false, false, true);
        // The current node set by the template may not suit the new tree, so the first project
        // node in walking order becomes current. If there is none, the stored id stays.
        if (f->CurrentStructNode() || f->CurrentStructNodeid >= 0)
            for (model::TObjectNode* n = f->StructRoot(); n; n = n->GetStructNext2())
                if (n->Attrib == model::saPro) {
                    f->CurrentStructNodeid = n->ID;
                    break;
                }
    }
    window->AfterFileLoaded();
    // Runs a second time: the window went through it while still empty, and now it holds the
    // template's content.
    window->InitAfterCreate();
    return showNew(std::move(window));
}

void TDocumentRoutines::actfile_newExecute() {
    if (refused(false))
        return;
    QString templatePath;
    // 0 means a template, with its path filled in by the hook; 1 to 4 mean a blank document of
    // that kind; any other number cancels. Without the hook a blank project is made.
    const int choice = OpenSaveHooks().ChooseNewDocument
                           ? OpenSaveHooks().ChooseNewDocument(templatePath)
                           : 1;
    if (choice == 0)
        NewFromTemplate(templatePath);
    else if (isDocumentKind(choice))
        NewBlankDocument(choice);
}

void TDocumentRoutines::actfile_openExecute() {
    if (refused(false))
        return;
    const QString dir = ClientSystem() ? ClientSystem()->GetProjectDir() : QString();
    const QString file = askOpenFileName(QStringLiteral("yss"), OpenFilter(), dir);
    if (file.isEmpty())
        return;
    // A path that is not an existing file gets its own message here, before the header checks
    // would call it damaged.
    if (!QFileInfo(file).isFile()) {
        ShowMessage(TMessageKind::mkInformation, QString(), QStringLiteral("文件路径中含有非法字符或文件目录过长…!"));
        return;
    }
    OpenDocumentFile(file, false, false);
}

QString TDocumentRoutines::askSave(TBaseChildwin* window, const QString& proposed) const {
    const int kind = window->DocumentKind;
    const QString dir = ClientSystem() ? ClientSystem()->GetProjectDir() : QString();
    if (OpenSaveHooks().AskSaveFileName)
        return OpenSaveHooks().AskSaveFileName(DocumentExtForKind(kind), SaveFilterForKind(kind),
                                               proposed, dir);
    // The dialog needs a place to start: with project folder "/p", the proposal "A" becomes
    // "/p/A". Empty and absolute proposals are passed on unchanged, and the hook above receives
    // the bare proposal and the folder separately.
    const QString start = proposed.isEmpty() || QFileInfo(proposed).isAbsolute()
                              ? proposed
                              : QDir(dir).filePath(proposed);
    return runFileDialog(QFileDialog::AcceptSave, DocumentExtForKind(kind), SaveFilterForKind(kind),
                         start, dir);
}

bool TDocumentRoutines::SaveDocument(TBaseChildwin* window) {
    if (!window || !window->Document() || !isDocumentKind(window->DocumentKind))
        return false;
    // The document is being written in the background; a second write at the same time is refused,
    // and the user has to repeat the save.
    if (window->saving) {
        ShowWarning(QStringLiteral("自动备份中,暂不能保存..."));
        return false;
    }
    IChildDocument* document = window->Document();
    // Read before the save, because the cloud hook has to know whether there were changes and a
    // save may clear the flag.
    const bool wasModified = document->IsModified();
    // Has to be set before SaveFile, so that the stamp is part of what is written.
    document->Version().SavedByVersion = versionText();
    // An existing file is saved in place. Anything else goes through the save dialog further down.
    if (QFileInfo(window->FileName).isFile()) {
        const QString path = window->FileName;
        WriteDebugLog(QStringLiteral("保存文件中...【") + path + QStringLiteral("】"));
        if (!window->SaveFile(path, kSaveVersion, false)) {
            ShowError(window->LastError());
            return false;
        }
        WriteDebugLog(QStringLiteral("处理历史文件中..."));
        // The result is not tested: a failed history copy is reported there and does not turn the
        // save into a failure.
        CopyToHistory(path);
        RefreshRecentFileMenu();
        WriteDebugLog(QStringLiteral("刷新起始页面中..."));
        RefreshStartPageRecentFiles();
        WriteDebugLog(QStringLiteral("刷新wintab页面..."));
        if (OpenSaveHooks().AfterSaveCloudSync)
            OpenSaveHooks().AfterSaveCloudSync(window, wasModified);
        FHost.UpdateWindowEntryCaption(window);
        return true;
    }
    QString proposed;
    // A placeholder name is of no use as a proposal, so the name of the project's root is offered,
    // without line breaks and tabs.
    if (window->FileName.contains(QStringLiteral("未命名."))) {
        proposed = CleanProposedName(document->RootName());
    } else {
        proposed = window->FileName;
        // A document whose folder has gone (a removed or unplugged drive) is not quietly
        // saved elsewhere: the user learns why the save dialog comes, and under which name.
        const QFileInfo saved(window->FileName);
        if (saved.isAbsolute() && !saved.absoluteDir().exists()) {
            ShowMessage(TMessageKind::mkWarning, QStringLiteral("保存"),
                        QStringLiteral("文件夹 %1 已不存在，文件 %2 无法保存到原处，请另存为。")
                            .arg(QDir::toNativeSeparators(saved.absolutePath()), saved.fileName()));
            // Without its lost folder the name is relative, and askSave places it in the project
            // folder.
            proposed = saved.fileName();
        }
    }
    const QString file = askSave(window, proposed);
    if (file.isEmpty())
        return false;
    WriteDebugLog(QStringLiteral("保存文件中...【") + file + QStringLiteral("】"));
    if (!window->SaveFile(file, kSaveVersion, false)) {
        ShowError(window->LastError());
        return false;
    }
    WriteDebugLog(QStringLiteral("刷新wintab页面..."));
    FHost.UpdateWindowEntryCaption(window);
    WriteDebugLog(QStringLiteral("处理历史文件中..."));
    // This road refreshes the menu but makes no history copy; the first one comes with the next
    // save in place.
    RefreshRecentFileMenu();
    WriteDebugLog(QStringLiteral("刷新起始页面中..."));
    RefreshStartPageRecentFiles();
    WriteDebugLog(QStringLiteral("上传Tesmor云..."));
    if (OpenSaveHooks().UploadToCloud)
        OpenSaveHooks().UploadToCloud(window);
    return true;
}

bool TDocumentRoutines::SaveDocumentAs(TBaseChildwin* window) {
    if (!window || !window->Document() || !isDocumentKind(window->DocumentKind))
        return false;
    // A project opened from a file that is gone (an imported one, whose temporary file the
    // import deleted) keeps only the name it was given: that name is proposed.
    const bool named = !window->FileName.isEmpty() && !window->FileName.contains(QLatin1Char('/')) &&
                       window->FileName != UntitledPathForKind(window->DocumentKind);
    // The window's own base name is proposed for an existing file or a bare given name such as
    // "A.yss". An untitled document, or a full path whose file is gone, gets the root's name.
    const QString proposed = QFileInfo(window->FileName).isFile() || named
                                 ? FileBaseName(window->FileName)
                                 : CleanProposedName(window->Document()->RootName());
    const QString file = askSave(window, proposed);
    if (file.isEmpty())
        return false;
    if (!window->SaveFile(file, kSaveVersion, true)) {
        ShowError(window->LastError());
        return false;
    }
    FHost.UpdateWindowEntryCaption(window);
    RefreshRecentFileMenu();
    RefreshStartPageRecentFiles();
    return true;
}

bool TDocumentRoutines::SaveDocumentByVersion(TBaseChildwin* window) {
    if (!window || !window->Document() || !isDocumentKind(window->DocumentKind))
        return false;
    IChildDocument* document = window->Document();
    if (document->Version().StatusMod != documents::fstEdit) {
        ShowWarning(QStringLiteral("工程在编辑状态下才能另存低版本"));
        return false;
    }
    // Serves as the preset of the question and receives the answer.
    int version = kSaveVersion;
    const bool chosen = OpenSaveHooks().ChooseSaveVersion
                            ? OpenSaveHooks().ChooseSaveVersion(document->Version(), version)
                            : ShowInputQueryInt(QStringLiteral("另存为低版本文件"),
                                                QStringLiteral("文件版本:"), version);
    if (!chosen)
        return false;
    const int kind = window->DocumentKind;
    // Other kinds than projects go down to version 70; below that the command ends without a
    // message.
    if (kind != 1 && version < 70)
        return false;
    // 109 is the lowest version for a cloud project.
    if (kind == 1 && document->Version().IsCloudProject && version < 109) {
        ShowWarning(QStringLiteral("Tesmor云工程另存版本号过低。"));
        return false;
    }
    // The number may have been typed freely, so it has to be one of the known versions before a
    // file name is asked for.
    if (!documents::FindVersionInfo(version)) {
        ShowWarning(QStringLiteral("不支持的文件版本：%1").arg(version));
        return false;
    }
    // For base name "A", version 100 and extension "yss" the proposal is "A-V100.yss", which keeps
    // the copy apart from the original.
    const QString file = askSave(window, QStringLiteral("%1-V%2.%3")
                                             .arg(FileBaseName(window->FileName))
                                             .arg(version)
                                             .arg(DocumentExtForKind(kind)));
    if (file.isEmpty())
        return false;
    QString error;
    // Pages not read yet would be missing from the complete file written below. This is done
    // before any flag is changed, so the early return has nothing to put back.
    if (!document->LoadAllPages(&error)) {
        ShowError(QStringLiteral("数据准备产生错误(懒加载)"));
        return false;
    }
    // From here to the restoring lines there must be no return, or the open document would keep
    // the changed flags.
    const bool templateWas = document->TemplateLoaded();
    if (kind == 1)
        document->SetTemplateLoaded(true);
    // A complete file (with its data index, so libraries saved this way stay searchable); the
    // document keeps its path and its unsaved state, so its own changes are still asked
    // about on close.
    const bool wasModified = document->IsModified();
    // Saves through the document and not through the window, as the window goes on with its own
    // file.
    const bool saved = document->SaveFile(file, version, true, 0, &error);
    // The copy is not the window's file: no lock stays on it.
    document->KeepSavedFile(false);
    // Put back whether or not the save succeeded.
    document->SetModified(wasModified);
    if (kind == 1)
        document->SetTemplateLoaded(templateWas);
    if (!saved) {
        ShowError(error.isEmpty() ? QStringLiteral("保存文件失败：") + file : error);
        return false;
    }
    ShowInfo(QStringLiteral("另存低版本成功，切记另存为低版本的工程必须重新计算。"));
    return true;
}

QString TDocumentRoutines::CopyToHistory(const QString& path) {
    TClientSystem* system = ClientSystem();
    // A history count of 0 or less switches history copies off. The empty result means that no
    // copy was made.
    if (!system || !QFileInfo(path).isFile() || system->FHistoryCount <= 0)
        return {};
    const QString target = HistoryCopyPath(system->GetBackupDir(), system->GetProgramFolderName(),
                                           path, QDateTime::currentDateTime());
    QString cause;
    if (!copyReplacing(path, target, &cause)) {
        WriteDebugLog(QStringLiteral("历史文件复制失败：") + target);
        // The save itself succeeded; the user learns that this state has no history copy.
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("保存"),
                    withFileAndCause(QStringLiteral("文件已保存，但历史文件复制失败。"), target, cause));
        return {};
    }
    // Runs after the new copy exists, so that copy counts: with a limit of 3, it and two earlier
    // ones remain.
    PruneHistoryCopies(target, system->FHistoryCount);
    return target;
}

void TDocumentRoutines::RefreshRecentFileMenu() {
    // The host gets an empty list when there is no system object.
    FHost.RefreshRecentFileMenu(ClientSystem() ? ClientSystem()->FRecentFiles : QStringList());
}

void TDocumentRoutines::RefreshStartPageRecentFiles() {
    // The start page is the window of kind 0. The search ends at the first one, so only that
    // window gets the message.
    for (TBaseChildwin* w : FHost.DocumentWindows())
        if (w->DocumentKind == 0) {
            messages::SendMessage(w, messages::WM_REFRESH_RECENT_FILES);
            return;
        }
}

void TDocumentRoutines::tbxmrlstHistoryFileClick(const QString& fileName) {
    // An entry whose file is gone is passed over without a message.
    if (QFileInfo(fileName).isFile())
        OpenDocumentFile(fileName, false, false);
}

void TDocumentRoutines::actFile_ClearHistoryFileExecute() {
    TClientSystem* system = ClientSystem();
    if (!system || !ConfirmYesNo(QStringLiteral("是否清空最近使用的文件?")))
        return;
    // Cleared before the two refreshes, since the menu is filled from this same list.
    system->FRecentFiles.clear();
    system->SaveSettingOrReport();
    RefreshRecentFileMenu();
    RefreshStartPageRecentFiles();
}

void TDocumentRoutines::OfferUnsavedBackups() {
    const QString listFile = BackupListFileName(programDir());
    if (!QFileInfo(listFile).isFile())
        return;
    // Does nothing more when no line is worth offering, so the dialog never appears empty.
    const QList<TUnsavedBackup> backups = CollectUnsavedBackups(listFile);
    if (backups.isEmpty())
        return;
    TResumeFilesDlg dialog(FHost.HostWidget());
    // The list only informs: accepting opens all the backups, whichever line is selected.
    for (const TUnsavedBackup& b : backups)
        dialog.lstFiles->addItem(b.Name);
    // A Cancel keeps the lines: the lost work is offered again at the next start, until the
    // user takes it (or the backup is deleted).
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    // Every line naming a backup that is opened now goes, whatever name it carries.
    QList<TBackupList::TEntry> taken;
    // The list is read again because CollectUnsavedBackups dropped repeated paths. Comparing by
    // path finds those lines as well, so the same backup is not offered again.
    for (const TBackupList::TEntry& e : UnownedBackupEntries(listFile))
        for (const TUnsavedBackup& b : backups)
            if (e.Path == b.Path)
                taken.append(e);
    DropBackupEntries(listFile, taken);
    // While this is set, a failed open advises another backup or the damaged-file command, and not
    // the backup road the user is already on.
    const model::TFlagGuard backupRoad(FOpeningBackup, true);
    // Opened as untitled, so the lock test is skipped and a prepared window is not used. Each file
    // is tested again because the dialog may have stood open for a long time.
    for (const TUnsavedBackup& b : backups)
        if (QFileInfo(b.Path).isFile())
            OpenDocumentFile(b.Path, true, false);
}

void TDocumentRoutines::actfile_openbackupfileExecute() {
    // Without a hook to choose the file, the command does nothing.
    if (refused(true) || !OpenSaveHooks().ChooseBackupFile)
        return;
    const QString path = OpenSaveHooks().ChooseBackupFile();
    const model::TFlagGuard backupRoad(FOpeningBackup, true);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        OpenDocumentFile(path, true, false);
}

void TDocumentRoutines::actfile_openbadfileExecute() {
    if (refused(false))
        return;
    // No start folder is proposed here, unlike in the ordinary open.
    const QString file = askOpenFileName(QStringLiteral("yss"), OpenFilter(), QString());
    if (!file.isEmpty())
        OpenDocumentFile(file, false, true);
}

void TDocumentRoutines::actfile_OpenYssOrXomqExecute() {
    if (refused(false))
        return;
    const QString dir = ClientSystem() ? ClientSystem()->GetProjectDir() : QString();
    const QString file = askOpenFileName(QStringLiteral(".xomq"), QStringLiteral("Marquel软件(*.xomq)"), dir);
    if (file.isEmpty())
        return;
    if (!QFileInfo(file).isFile()) {
        ShowMessage(TMessageKind::mkInformation, QString(), QStringLiteral("文件路径中含有非法字符…!"));
        return;
    }
    // The window is created directly below and not through OpenDocumentFile, so the header,
    // version and password checks are made here. The cloud notice and the edition question have no
    // part in this road.
    documents::TVersion version;
    if (!version.LoadfromStroageFile(file)) {
        ShowMessage(TMessageKind::mkError, openCaption(),
                    withFileAndCause(QStringLiteral("文件格式损坏，无法打开。"), file, headerFailureCause(file)));
        return;
    }
    if (version.readfilever >= kFirstRefusedVersion) {
        ShowWarning(QStringLiteral("不能导入高版本的文件，请升级你的软件。"));
        return;
    }
    if (!version.OpenPassword.isEmpty()) {
        QString answer;
        if (!ShowInputQueryPassword(QStringLiteral("工程密码保护"), QStringLiteral("输入密码:"), answer) ||
            !PasswordMatches(version.OpenPassword, answer))
            return;
    }
    if (version.FileType != model::ftPro) {
        ShowWarning(QStringLiteral("非工程文件，不能打开！"));
        return;
    }
    // Opened as untitled, since the document is to become a project file of its own and not write
    // back to the imported one.
    TBaseChildwin* window = CreateDocumentWindow(1, file, false, true);
    FHost.RebuildWindowList();
    FHost.CheckActiveWindowEntry();
    if (!window)
        return;
    // A bare name without a folder: SaveDocumentAs recognizes it as a given name and proposes it.
    window->FileName = FileBaseName(file) + QStringLiteral(".yss");
    window->setWindowTitle(window->FileName);
    documents::TVersion& record = window->Document()->Version();
    const QString appvind = ClientSystem() ? ClientSystem()->FAppVInd : QString();
    // The first character of the mark gives way to the program's own: with "A", the mark "-10"
    // becomes "A10". An empty mark becomes "A" alone.
    record.TemplateMark = appvind + record.TemplateMark.mid(1);
    // The new name and mark exist only in memory, so the document counts as changed.
    window->SetModified(true);
    if (OpenSaveHooks().RefreshStructureSelector)
        OpenSaveHooks().RefreshStructureSelector();
}

void TDocumentRoutines::actfile_SetPasswdExecute() {
    TBaseChildwin* window = FHost.ActiveDocumentWindow();
    // CanSetPasswd looks at the same active window and requires a document, so both pointers are
    // valid after this test.
    if (!CanSetPasswd() || !OpenSaveHooks().EditFilePasswords)
        return;
    TFilePasswordEdit passwords;
    // The dialog learns only whether a password is set, not the stored value.
    passwords.OpenSet = !window->Document()->Version().OpenPassword.isEmpty();
    passwords.EditSet = !window->Document()->EditPasswd().isEmpty();
    if (!OpenSaveHooks().EditFilePasswords(passwords))
        return;
    // An empty password means none; a group left alone keeps what is stored.
    auto stored = [](const QString& plain) { return plain.isEmpty() ? QString() : PasswordForStorage(plain); };
    // Unchanged and emptied are different answers: only a group marked as changed is written, and
    // an empty text then removes the password.
    if (passwords.OpenChanged)
        window->Document()->Version().OpenPassword = stored(passwords.Open);
    if (passwords.EditChanged)
        window->Document()->SetEditPasswd(stored(passwords.Edit));
    window->SetModified(true);
}

bool TDocumentRoutines::CanSave() const {
    TBaseChildwin* w = FHost.ActiveDocumentWindow();
    // Closed while a backup is being written, in line with the refusal in SaveDocument.
    return w && isDocumentKind(w->DocumentKind) && !w->saving;
}

bool TDocumentRoutines::CanSaveAs() const {
    TBaseChildwin* w = FHost.ActiveDocumentWindow();
    return w && isDocumentKind(w->DocumentKind);
}

bool TDocumentRoutines::CanSetPasswd() const {
    TBaseChildwin* w = FHost.ActiveDocumentWindow();
    // Asks for more than CanSaveAs: the document must exist and the window must not be read-only,
    // because the change goes into the document itself.
    return w && w->Document() && isDocumentKind(w->DocumentKind) && !w->IsReadOnly();
}

bool TDocumentRoutines::HasRecentFiles() const {
    return ClientSystem() && !ClientSystem()->FRecentFiles.isEmpty();
}

// ---- TResumeFilesDlg ---------------------------------------------------------------------

TResumeFilesDlg::TResumeFilesDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("ResumeFilesDlg"));
    setWindowTitle(QStringLiteral("文件恢复"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    // Filled by OfferUnsavedBackups with one line per backup. The dialog is the parent, so the
    // list is destroyed with it.
    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    // Qt may then measure one item for all, which fits the fixed height set below.
    lstFiles->setUniformItemSizes(true);
    lstFiles->setStyleSheet(QStringLiteral("QListWidget::item { height: 20px; }"));
    layout->addWidget(lstFiles);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // The buttons only set the dialog's result; the caller drops the list entries and opens the
    // files.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace qv::app
