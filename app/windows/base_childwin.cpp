#include "app/windows/base_childwin.h"

#include "app/windows/auto_save_thread.h"
#include "app/windows/base_dlg.h"
#include "app/system/budget_error.h"
#include "app/windows/child_document.h"
#include "app/windows/childwin_script_site.h"
#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/pending_layout.h"
#include "documents/files/base_file.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/files/version.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/core/model_document.h"
#include "platform/messages/messages.h"
#include "platform/secret/secret.h"
#include "platform/text/codepage.h"
#include "scripting/script_host.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::app {

TChildDocumentFactory& ChildDocumentFactory() {
    static TChildDocumentFactory factory;
    return factory;
}

TChildwinHooks& ChildwinHooks() {
    static TChildwinHooks hooks;
    return hooks;
}

QString DocumentExtForKind(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("yss");
    case 2: return QStringLiteral("qds");
    case 3: return QStringLiteral("deks");
    case 4: return QStringLiteral("cls");
    default: return {};
    }
}

QString UntitledPathForKind(int kind) {
    const QString ext = DocumentExtForKind(kind);
    return ext.isEmpty() ? QStringLiteral("未命名") : QStringLiteral("未命名.") + ext;
}

QString ShortTitleForPath(const QString& path) {
    const QString base = FileBaseName(path);
    // The title is cut by code-page bytes, as the window list's width was measured.
    const QString cut = text::cp936LeftBytes(base, 20);
    return cut.size() < base.size() ? cut + QStringLiteral("...") : cut;
}

bool PasswordMatches(const QString& stored, const QString& answer) {
    if (stored.isEmpty())
        return true;
    if (!secret::isPasswordHash(stored))
        return stored.compare(answer, Qt::CaseInsensitive) == 0;
    return secret::verifyPassword(stored, answer.toLower()) ||
           secret::verifyPassword(stored, answer);
}

QString PasswordForStorage(const QString& plain) {
    return secret::hashPassword(plain.toLower());
}

// ---- TBaseChildwin -----------------------------------------------------------------------

TBaseChildwin::TBaseChildwin(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BaseChildwin"));
    setWindowTitle(QStringLiteral("BaseChildwin"));
    setAttribute(Qt::WA_DeleteOnClose);
    ShortTitle = QStringLiteral("未命名");
    FScriptSite = std::make_unique<TChildwinScriptSite>(*this);
    FScriptHost = std::make_unique<scripting::TScriptHost>(*FScriptSite);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlBaseClient = new QWidget(this);
    pnlBaseClient->setObjectName(QStringLiteral("pnlBaseClient"));
    outer->addWidget(pnlBaseClient);
    FClientLayout = new QVBoxLayout(pnlBaseClient);
    FClientLayout->setContentsMargins(0, 0, 0, 0);

    actCoCreaetMarco = new QAction(QStringLiteral("新建/编辑扩展功能..."), this);
    actCoCreaetMarco->setObjectName(QStringLiteral("actCoCreaetMarco"));
    actCoCreaetMarco->setEnabled(false);  // until a document is bound
    connect(actCoCreaetMarco, &QAction::triggered, this, [this] {
        if (!FDocument)
            return;
        if (ChildwinHooks().EditMacros)
            ChildwinHooks().EditMacros(this);
        SetModified(true);
    });
    addAction(actCoCreaetMarco);

    tmrautosave = new QTimer(this);
    tmrautosave->setObjectName(QStringLiteral("tmrautosave"));
    tmrautosave->setInterval(1000);
    connect(tmrautosave, &QTimer::timeout, this, &TBaseChildwin::tmrautosaveTimer);
}

TBaseChildwin::~TBaseChildwin() {
    FScriptHost->Cancel();
    if (documents::TBaseFile* file = FDocument ? FDocument->BaseFile() : nullptr)
        file->OnExecScript = nullptr;
    tmrautosave->stop();
    // The thread writes a snapshot, never the document; it is only waited for so that no
    // thread outlives the window that started it.
    if (FBackup) {
        FBackup->Cancel();
        FBackup->wait();
    }
}

void TBaseChildwin::AttachFile(std::unique_ptr<IChildDocument> document) {
    FDocument = std::move(document);
    if (!FDocument)
        return;
    FDocument->OnWriteLog = [this](const QString& text) { WriteErrorLog(text); };
    FDocument->OnUpdateModified = [this] { AutoModified = true; };
    if (documents::TBaseFile* file = FDocument->BaseFile()) {
        // A cost table marked to calculate by its script runs it here, before its formulas;
        // on the calculation thread the host takes its second engine.
        file->OnExecScript = [this](model::TBaseNode* node, bool& succeeded) {
            if (auto* table = dynamic_cast<documents::TCostTable*>(node))
                succeeded = FScriptHost->ExecCostTableScript(table);
        };
    }
    if (model::TBudgetColumn* columns = FDocument->ColumnSet()) {
        model::TBudgetColumn copy;
        copy.Assign(*columns);
        InitColumnSets(copy);
        columns->Assign(copy);
    }
    actCoCreaetMarco->setEnabled(true);
    FLastBackupStart = QDateTime::currentMSecsSinceEpoch();
    tmrautosave->start();
}

void TBaseChildwin::HoldBackups() { tmrautosave->stop(); }

void TBaseChildwin::ResumeBackups() {
    FLastBackupStart = QDateTime::currentMSecsSinceEpoch();
    if (FDocument)
        tmrautosave->start();
}

void TBaseChildwin::LayOutAhead(const QSize& ASize) {
    if (!isWindow() || isVisible())
        return;
    setAttribute(Qt::WA_DontShowOnScreen);
    const bool clientHidden = pnlBaseClient->isHidden();
    pnlBaseClient->show();
    if (!ASize.isEmpty())
        resize(ASize);
    show();
    LayOutShown();
    LayOutShown();
    hide();
    // Hidden as a window that was never shown, not by a call: in the frame of the document
    // area it shows with the frame.
    setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    // The platform window that the show made goes again: the document area takes the window in
    // among its own widgets, as it takes one that was never shown.
    destroy();
    pnlBaseClient->setHidden(clientHidden);
    setAttribute(Qt::WA_DontShowOnScreen, false);
}

void TBaseChildwin::setPath(const QString& path) {
    FileName = path;
    setWindowTitle(path);
    if (ChildwinHooks().UpdateMainCaption)
        ChildwinHooks().UpdateMainCaption();
}

void TBaseChildwin::LayOutShown() { LayOutShownWindow(this); }

void TBaseChildwin::ShowLaidOut(const std::function<void()>& AShow) {
    const QString title = windowTitle();
    setWindowTitle(QString());
    AShow();
    LayOutShown();
    // The second round of the layouts the first one asked for, still without the title.
    LayOutShown();
    setWindowTitle(title);
    RunPendingLayouts();
}

bool TBaseChildwin::OpenFile(const QString& path, bool untitled, bool damaged) {
    if (!FDocument)
        return false;
    FileName = path;
    QString error;
    if (!FDocument->LoadFile(path, untitled, damaged, &error)) {
        FileName.clear();
        FLastError = error;
        if (!error.isEmpty())
            WriteErrorLog(error);
        return false;
    }
    const QString title = ShortTitleForPath(path);
    if (untitled) {
        setPath(UntitledPathForKind(FDocument->FileType()));
        ShortTitle = QStringLiteral("未命名");
        SetModified(true);
    } else {
        ShortTitle = title;
        setPath(path);
    }
    return true;
}

bool TBaseChildwin::OpenAsUntitled(const QString& path) {
    const model::TFlagGuard guard(loading, true);
    if (!OpenFile(path, false, false))
        return false;
    // The file was only the source of a new document, which holds no file until it is saved.
    FDocument->ReleaseFile();
    setPath(UntitledPathForKind(FDocument->FileType()));
    ShortTitle = QStringLiteral("未命名");
    return true;
}

bool TBaseChildwin::SaveFile(const QString& path, int version, bool clearBackupEntry) {
    const model::TFlagGuard guard(saving, true);
    FLastError.clear();
    if (!FDocument)
        return false;
    BeforeSaveFile();
    TClientSystem* system = ClientSystem();
    documents::TVersion& record = FDocument->Version();
    if (system)
        record.InstallDirName = QFileInfo(ExpandLongPathName(system->GetExeDir())).fileName();
    if (FDocument->FileType() == 1) {
        FDocument->SetTemplateLoaded(true);
        if (system)
            record.SaveAccount = system->FUserName;
    }
    QString error;
    if (!FDocument->SaveFile(path, version, clearBackupEntry, 0, &error)) {
        FLastError = error.isEmpty() ? QStringLiteral("保存文件失败：") + path : error;
        WriteErrorLog(FLastError);
        return false;
    }
    // The window is bound to the saved file from now on, and holds it.
    FDocument->KeepSavedFile(true);
    WriteDebugLog(QStringLiteral("清空备份列表内容中..."));
    if (clearBackupEntry && system)
        RemoveBackupEntry(BackupListFileName(system->GetProgramDir()), FileBaseName(FileName),
                          false);
    if (path.compare(FileName, Qt::CaseInsensitive) != 0) {
        setPath(path);
        ShortTitle = ShortTitleForPath(path);
    }
    if (!record.IsCloudProject && system)
        system->AddRecentFile(path);
    WriteDebugLog(QStringLiteral("刷界面编辑按钮中..."));
    sendToMain(messages::WM_MODIFIED_CHANGED, 0);
    return true;
}

void TBaseChildwin::SetModified(bool value) {
    if (!FDocument)
        return;
    AutoModified = true;
    if (FDocument->IsModified() != value) {
        FDocument->SetModified(value);
        sendToMain(messages::WM_MODIFIED_CHANGED, 0);
    }
}

bool TBaseChildwin::IsModified() const {
    return DocumentKind != 0 && FDocument && FDocument->IsModified();
}

QString TBaseChildwin::WindowListCaption() const {
    if (!FDocument || FDocument->FileType() != 1 || !FDocument->Version().IsCloudProject)
        return ShortTitle;
    QString title = ShortTitle;
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    return QStringLiteral("%1:%2").arg(title).arg(FDocument->Version().CloudVersion);
}

QString TBaseChildwin::EditionCode() const {
    return FDocument ? FDocument->Version().TemplateMark : QString();
}

bool TBaseChildwin::IsReadOnly() const {
    if (!FDocument)
        return false;
    const int mode = FDocument->Version().StatusMod;
    if (FDocument->FileType() == 1) {
        const bool autoCalc = FDocument->HasAutoCalc();
        return (mode != documents::fstEdit && !autoCalc) || (mode > documents::fstCalc && autoCalc);
    }
    return mode != documents::fstEdit;
}

void TBaseChildwin::AfterFileLoaded() {
    TClientSystem* system = ClientSystem();
    if (!system)
        return;
    QList<QAction*> own;
    for (QAction* a : actions())
        if (a != actCoCreaetMarco)
            own.append(a);
    system->LoadHotkeys(DocumentKind, own);
}

void TBaseChildwin::SetFileStatusMod(int mode) {
    if (FDocument && mode >= documents::fstEdit && mode <= documents::fstPrint)
        FDocument->Version().SetStatusMod(mode);
}

void TBaseChildwin::WriteErrorLog(const QString& text) {
    WriteDebugLog(text);
}

scripting::TPascalScript& TBaseChildwin::PascalScript() const { return FScriptHost->PascalScript(); }

bool TBaseChildwin::RunScript(const QStringList& lines) { return FScriptHost->RunScript(lines); }

bool TBaseChildwin::RunMacroScript(documents::TMacroItem* item, scripting::ITreeListGrid* treeList) {
    return FScriptHost->RunMacroScript(item, treeList);
}

bool TBaseChildwin::RunCheckItemScript(documents::TCheckItem* item, model::TObjectNode* node) {
    return FScriptHost->RunCheckItemScript(item, node);
}

bool TBaseChildwin::RunCheckScript(documents::TCheckItem* item) { return FScriptHost->RunCheckScript(item); }

bool TBaseChildwin::HasAdminAccounts(bool quiet) {
    if (HasAdminAccount)
        return true;
    const QString stored = FDocument ? FDocument->AdminPasswd() : QString();
    if (stored.isEmpty()) {
        HasAdminAccount = true;
        ShowAdminTools();
        return true;
    }
    QString answer;
    if (!ShowInputQueryPassword(QStringLiteral("模板密码"), QStringLiteral("输入密码"), answer) ||
        !PasswordMatches(stored, answer))
        return false;
    if (!quiet) {
        HasAdminAccount = true;
        ShowAdminTools();
    }
    return true;
}

void TBaseChildwin::DefineColumn(model::TColumn& column, const QString& code,
                                 const QString& caption, int style, int displayIndex,
                                 bool visible, int width, int decimals, qint32 colour,
                                 bool footer) const {
    column.fCode = code;
    column.fCaption = caption;
    column.fColumnStyle = static_cast<model::TColumnStyle>(style);
    column.fColIndex = displayIndex;
    column.fVisible = visible;
    column.fColumnSize = width;
    column.fPoint = decimals;
    column.fColor = colour;
    column.fHasTotal = footer;
    column.fValueCol = 0;
    column.fOnlyRead = false;
    column.fTabStop = true;
    column.fTag = 0;
    switch (style) {
    case model::csFloat:
    case model::csinteger: column.fAlignment = model::taRightJustify; break;
    case model::csBoolean: column.fAlignment = model::taCenter; break;
    default: column.fAlignment = model::taLeftJustify; break;
    }
}

void TBaseChildwin::UpdateFonts(bool initial) {
    ApplyFontSizeTo(this, initial);
}

void TBaseChildwin::NotifyActivated() {
    sendToMain(messages::WM_CHILDWIN_ACTIVATED, static_cast<quintptr>(WindowListIndex));
}

void TBaseChildwin::sendToMain(quint32 msg, quintptr wParam) {
    if (QWidget* main = MainWindow())
        messages::SendMessage(main, msg, wParam);
}

// ---- backups -----------------------------------------------------------------------------

bool TBaseChildwin::backupDue() const {
    if (!IsModified() || !AutoModified || saving)
        return false;
    // Backups are spaced by the interval of the settings (minutes); 0 backs up at every tick.
    const qint64 minutes = ClientSystem() ? ClientSystem()->FAutoSaveTime : 0;
    if (minutes <= 0)
        return true;
    return QDateTime::currentMSecsSinceEpoch() - FLastBackupStart >= minutes * 60000;
}

void TBaseChildwin::tmrautosaveTimer() {
    if (!FDocument || FBackup)
        return;
    if (!backupDue())
        return;
    // The log notes each backup that starts, not every tick of the timer: a modified
    // document waiting for its interval would otherwise write a line every second.
    WriteDebugLog(QStringLiteral("进入备份: Modified: %1 AutoModified: %2 Saveing: %3")
                      .arg(IsModified() ? "True" : "False", AutoModified ? "True" : "False",
                           saving ? "True" : "False"));
    WriteDebugLog(QStringLiteral("启动备份"));
    startBackup();
    AutoModified = false;
}

void TBaseChildwin::startBackup() {
    TClientSystem* system = ClientSystem();
    TBackupJob job;
    job.DocumentKind = DocumentKind;
    job.DocumentPath = FileName;
    job.Ext = GetDocumentExt();
    if (system) {
        job.BackupRoot = system->GetBackupDir();
        job.ProgramFolderName = system->GetProgramFolderName();
    }
    // The snapshot is the consistent copy the thread writes; the user edits on meanwhile.
    try {
        job.Snapshot = FDocument->TakeBackupSnapshot();
    } catch (const std::exception& e) {
        WriteErrorLog(QString::fromUtf8(e.what()));
        return;
    }
    if (!job.Snapshot)
        return;
    FLastBackupStart = QDateTime::currentMSecsSinceEpoch();
    const bool wasSaving = saving;
    saving = true;
    FBackup = std::make_unique<TAutoSaveThread>(std::move(job));
    connect(FBackup.get(), &QThread::finished, this,
            [this, wasSaving] {
                saving = wasSaving;
                backupEnded();
            },
            Qt::QueuedConnection);
    FBackup->start();
}

void TBaseChildwin::WaitForBackup() {
    if (!FBackup)
        return;
    FBackup->wait();
    // The queued end runs now rather than at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TBaseChildwin::backupEnded() {
    if (!FBackup)
        return;
    const std::unique_ptr<TAutoSaveThread> thread = std::move(FBackup);
    thread->wait();
    const TBackupResult& r = thread->Result();
    if (!r.Notice.isEmpty()) {
        WriteErrorLog(r.Notice);
        if (ChildwinHooks().ShowNotice)
            ChildwinHooks().ShowNotice(2, r.Notice);
    }
    if (r.Damaged)
        ShowMessage(TMessageKind::mkError, QStringLiteral("提示"), r.Error);
    else if (!r.Error.isEmpty())
        WriteErrorLog(r.Error);
    if (r.Written) {
        if (TClientSystem* system = ClientSystem())
            PutBackupEntry(BackupListFileName(system->GetProgramDir()),
                           FileBaseName(thread->Job().DocumentPath), r.BackupPath);
    } else if (!r.Cancelled && r.Notice.isEmpty()) {
        // A write that failed is tried again at the next interval; a missing backup folder
        // waits for the next change, so its notice comes once per change.
        AutoModified = true;
    }
    emit BackupFinished(r.Written, r.BackupPath);
}

// ---- closing -----------------------------------------------------------------------------

bool TBaseChildwin::FormCloseQuery() {
    if (saving) {
        if (!ConfirmYesNo(QStringLiteral("工程正在自动备份保存中，确定要关闭？")))
            return false;
        saving = false;
    }
    if (!FDocument || (!FDocument->IsModified() && QFileInfo(FileName).isFile()))
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("询问"),
                    QStringLiteral("文件 %1 已修改,是否要保存修改内容").arg(FileName),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    const int answer = ExecDialog(&box);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    QCoreApplication::processEvents();
    show();
    // Only a document that really reached its file lets the window go; a failed or
    // cancelled save keeps the window and its changes.
    if (OnSaveRequest)
        return OnSaveRequest(this);
    return QFileInfo(FileName).isFile() && SaveFile(FileName, kBackupFileVersion, false);
}

void TBaseChildwin::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    if (DocumentKind == 0 || DocumentKind == 6) {
        e->ignore();
        return;
    }
    FScriptHost->Cancel();
    tmrautosave->stop();
    if (FBackup) {
        FBackup->Cancel();
        FBackup->wait();
        FBackup.reset();
    }
    sendToMain(messages::WM_CHILDWIN_CLOSED, static_cast<quintptr>(WindowListIndex));
    if (TClientSystem* system = ClientSystem())
        RemoveBackupEntry(BackupListFileName(system->GetProgramDir()), FileBaseName(FileName),
                          true);
    FinalizeWindow();
    // The file is free from the moment the window closes, before the window is deleted.
    if (FDocument)
        FDocument->ReleaseFile();
    emit Closed(this);
    e->accept();
}

// ---- messages ----------------------------------------------------------------------------

bool TBaseChildwin::event(QEvent* e) {
    if (e->type() == messages::TMessageEvent::eventType()) {
        auto* m = static_cast<messages::TMessageEvent*>(e);
        if (m->Msg == messages::WM_INSERT_TEXT && m->WParam) {
            insertText(*reinterpret_cast<const QString*>(m->WParam));
            return true;
        }
    }
    if (e->type() == QEvent::WindowActivate)
        NotifyActivated();
    return QWidget::event(e);
}

void TBaseChildwin::insertText(const QString& text) {
    if (IsReadOnly())
        return;
    QWidget* w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        if (!view->currentIndex().isValid())
            return;
        view->edit(view->currentIndex());
        // The editor opens with its text selected: the text goes after it, not over it.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            editor->end(false);
            editor->insert(text);
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(memo->toPlainText() + text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setPlainText(rich->toPlainText() + text);
    }
}

}  // namespace qv::app
