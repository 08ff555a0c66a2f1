#include "documents/files/base_file.h"

#include "documents/files/attach_file_list_intf.h"
#include "documents/calc/calc_list.h"
#include "documents/records/check_list.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/index_table.h"
#include "documents/library/data_index.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "documents/parser/math_parser.h"
#include "documents/records/report_list.h"
#include "documents/files/version.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_exception.h"
#include "model/storage/deferred_streams.h"
#include "model/core/hash_table.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/node_kinds.h"
#include "model/nodes/object_node.h"
#include "model/content/obj_view.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/run_record.h"

#include <utility>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

namespace qv::documents {

using model::TBudgetException;

namespace {

const char* const kTooNew = "无法打开高版本文件,请升级你的主程序。";
const char* const kDamaged = "文件格式损坏,无法打开";

// Pre-order over the structure nodes of a tree, the root included.
template <class F>
void ForEachStructNode(model::TStructNode* ANode, F&& AVisit) {
    if (!ANode)
        return;
    AVisit(ANode);
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        ForEachStructNode(ANode->GetStructNodes(i), AVisit);
}

QString systemError(int ACode) { return QString::fromLocal8Bit(::strerror(ACode)); }

// The permission bits a file the user creates gets: 0666 less the process's umask. The
// umask can only be read by setting it, so the read is serialised.
mode_t NewFileMode() {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const QString& AFolder) {
    const int fd = ::open(QFile::encodeName(AFolder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void RegisterDocumentClasses() {
    // Once per process: every document's constructor calls it, possibly from more than one
    // thread.
    static std::once_flag once;
    std::call_once(once, [] {
        model::RegisterObjectNodeClass();
        model::RegisterNodeKindClasses();
        model::RegisterStructureClasses();
        model::RegisterBasicListClass();
        RegisterMacroListClass();
        RegisterFeeClasses();
        // The cost tables are the structure nodes' record "f".
        RegisterCostTableListClass();
        RegisterDynamicDataClass();
        RegisterIndexTableClass();
        // Node files carry the version record with the node's class kind and kind.
        model::TNodeFileHeaderIO io;
        io.Write = [](cfb::Storage* AStorage, int AVer, model::TNodeType AClassKind,
                      model::TAttrib AKind) {
            TVersion version;
            version.NodeClassKind = AClassKind;
            version.NodeKind = AKind;
            return version.SavetoStroage(AStorage, AVer);
        };
        io.Read = [](cfb::Storage* AStorage, int& AVer) {
            TVersion version;
            if (!version.LoadfromStroage(AStorage))
                return false;
            AVer = version.readfilever;
            return true;
        };
        model::RegisterNodeFileHeaderIO(std::move(io));
    });
}

// ---- construction ------------------------------------------------------------------------------

TBaseFile::TBaseFile(TFileType AFileType) {
    // The root and its records are made from the registered classes: a document made before
    // anyone registered them would hold placeholder records that store nothing.
    RegisterDocumentClasses();
    FileType = AFileType;
    NextId = 1;
    fStructRoot = std::make_unique<model::TStructRoot>();
    fStructRoot->SetBaseFile(this);
    fStructRoot->NodeType = model::ntStruct;
    fStructRoot->Attrib = model::saRoot;
    fStructRoot->View->Name = QStringLiteral("整体项目");
    fStructRoot->ID = NewNodeId();
    Version = std::make_unique<TVersion>(AFileType);
    Version->OnGetOwnerStorage = [this] { return fWorkFile ? fWorkFile->root() : nullptr; };
    FileRule = std::make_unique<TFileRule>();
    MacroList = std::make_unique<TMacroList>();
    CheckList = std::make_unique<TCheckList>();
    Columns = std::make_unique<model::TBudgetColumn>();
    DataIndex = std::make_unique<TDataIndex>(this);
    ReportList = std::make_unique<TReportList>();
    ReportList->SetDocument(this, &OnReportStreamToVersion);
    MathParser = std::make_unique<TMathParser>();
    AttachFileList = std::make_unique<model::TAttachFileList>(this);
    HashTable = std::make_unique<model::THashTable>();
    HashTable->LogSite = this;
    LocalResults = std::make_unique<model::TSearchCustomNodeList>();
    FindResults = std::make_unique<model::TSearchCustomNodeList>();
    LocatedNodes = std::make_unique<model::TSearchCustomNodeList>();
    CalcList = std::make_unique<TCalcList>(this);
    fFileLock = std::make_unique<cfb::TFileLock>();
    fSavedLock = std::make_unique<cfb::TFileLock>();
}

TBaseFile::~TBaseFile() {
    // Scripts hold documents by this address.
    model::NotifyFreed(this);
    LocalResults->FreeNodes();
    FindResults->Clear();
    LocatedNodes->Clear();
    // The tree goes before the storage its lazy pages live in.
    fStructRoot.reset();
    CloseWorkCopy();
}

void TBaseFile::CloseWorkCopy() {
    // The work copy is deleted next: a closing commit would only rewrite it.
    if (fWorkFile)
        fWorkFile->discard();
    fWorkFile.reset();
    if (!WorkFileName.isEmpty() && QFile::exists(WorkFileName))
        QFile::remove(WorkFileName);
    WorkFileName.clear();
}

bool TBaseFile::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IBaseFile::IID) {
        *obj = static_cast<IBaseFile*>(this);
        return true;
    }
    if (iid == model::IFileStroage::IID) {
        *obj = static_cast<model::IFileStroage*>(this);
        return true;
    }
    if (iid == model::ICalcNode::IID) {
        *obj = static_cast<model::ICalcNode*>(this);
        return true;
    }
    if (iid == model::IBaseNode::IID) {
        *obj = static_cast<model::IBaseNode*>(this);
        return true;
    }
    if (iid == model::ICustomNode::IID) {
        *obj = static_cast<model::ICustomNode*>(this);
        return true;
    }
    if (iid == IFreshView::IID) {
        *obj = static_cast<IFreshView*>(this);
        return true;
    }
    return TCustomComponent::GetInterface(iid, obj);
}

// ---- properties --------------------------------------------------------------------------------

cfb::Storage* TBaseFile::StgRoot() {
    if (!fWorkFile) {
        // A document that was never opened still needs a store for its attachments and for
        // pages moved out of memory: an empty work copy in the private temporary folder.
        const QString name = model::TStructRoot::MakeWorkCopyName(
            QStringLiteral("新建.%1").arg(FileType == model::ftPro ? QStringLiteral("yss")
                                                                    : QStringLiteral("lib")),
            true);
        if (name.isEmpty())
            return nullptr;
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(name);
        if (!file)
            return nullptr;
        QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
        file->root()->createStorage(AttachFileList->StorageName);
        fWorkFile = std::move(file);
        WorkFileName = name;
    }
    return fWorkFile->root();
}

cfb::Storage* TBaseFile::OpenStorage() const { return fWorkFile ? fWorkFile->root() : nullptr; }

int TBaseFile::FileStatusMod() const { return Version->StatusMod; }

bool TBaseFile::HasAutoCalc() const { return FileRule && FileRule->HasAutoCalc; }

model::TStructNode* TBaseFile::CurrentStructNode() {
    if (CurrentStructNodeid < 0)
        return nullptr;
    TObjectNode* node = fStructRoot->GetObjectByID(CurrentStructNodeid);
    return node && node->NodeType == model::ntStruct ? dynamic_cast<model::TStructNode*>(node)
                                                     : nullptr;
}

// ---- opening -----------------------------------------------------------------------------------

bool TBaseFile::LoadfromfileEx(const QString& AFileName, uint8_t AMode, bool ATolerant) {
    const int oldMode = SaveMode;
    const bool oldTolerant = LoadTolerant;
    SaveMode = AMode;
    LoadTolerant = ATolerant;
    struct TRestore {
        TBaseFile* F;
        int Mode;
        bool Tolerant;
        ~TRestore() {
            F->SaveMode = Mode;
            F->LoadTolerant = Tolerant;
        }
    } restore{this, oldMode, oldTolerant};
    return Loadfromfile(AFileName);
}

bool TBaseFile::LoadfromStroageFile(const QString& AFileName) { return Loadfromfile(AFileName); }

bool TBaseFile::LoadfromStroageFile(const QString& AFileName, const QString&) {
    return LoadfromStroageFile(AFileName);
}

bool TBaseFile::Loadfromfile(const QString& AFileName) {
    bool accept = true;
    Fire(OnBeforeLoad, static_cast<void*>(this), accept);
    LastError.clear();
    bool result = false;
    std::exception_ptr failure;
    {
        model::TFlagGuard loading(Loading, true);
        if (accept) {
            try {
                result = OpenAndLoad(AFileName);
            } catch (const TBudgetException& e) {
                // A too new or damaged record: the caller hears it in the record's words.
                LastError = e.Message();
                failure = std::current_exception();
            } catch (const std::exception&) {
                LastError = QString::fromUtf8(kDamaged);
            }
        }
    }
    if (!result && accept && LastError.isEmpty())
        LastError = fLastLog.isEmpty() ? QString::fromUtf8(kDamaged) : fLastLog;
    Fire(OnAfterLoad, static_cast<void*>(this), AFileName, result);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

QString TBaseFile::InUseMessage(const QString& AFileName) {
    return QStringLiteral("文件%1已在另一个窗口中打开，不能同时打开。请先在那个窗口中保存并关闭它。")
        .arg(AFileName);
}

void TBaseFile::AdoptSavedFile() {
    if (fSavedLock->Held())
        *fFileLock = std::move(*fSavedLock);
}

void TBaseFile::DropSavedFile() { fSavedLock->Release(); }

void TBaseFile::ReleaseFile() {
    fFileLock->Release();
    fSavedLock->Release();
}

QString TBaseFile::HeldFile() const { return fFileLock->Path(); }

bool TBaseFile::OpenAndLoad(const QString& AFileName) {
    fLastLog.clear();
    OpenRefusedInUse = false;
    const QFileInfo source(AFileName);
    if (!source.isFile()) {
        LastError = QStringLiteral("文件%1不存在").arg(AFileName);
        return false;
    }
    // The file becomes this document's: locked before the work copy is made, so that a second
    // document, here or in another program, cannot open it meanwhile and later save over
    // this one's saves. A file opened as a new, untitled document (SaveMode 1) stays free.
    const bool own = HoldFile && SaveMode != 1;
    cfb::TFileLock lock;
    if (own && !fFileLock->Covers(AFileName) && !lock.Acquire(AFileName) &&
        cfb::IsLockedByOther(AFileName)) {
        OpenRefusedInUse = true;
        LastError = InUseMessage(AFileName);
        return false;
    }
    // The work copy lives in the user's private temporary folder: the opened file may sit in
    // a folder the user cannot write, and no other user can read the copy.
    const QString work = model::TStructRoot::MakeWorkCopyName(AFileName, true);
    if (work.isEmpty() || !model::MakeWorkCopy(AFileName, work)) {
        if (!work.isEmpty())
            QFile::remove(work);
        LastError = QStringLiteral("无法复制文件%1").arg(AFileName);
        return false;
    }
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    std::unique_ptr<cfb::CompoundFile> file;
    if (!model::OpenOrCreateStorage(work, file, true)) {
        QFile::remove(work);
        LastError = QString::fromUtf8(kDamaged);
        return false;
    }
    // From here the document is bound to the new copy; the previous copy is deleted only
    // when the new load succeeds.
    const QString oldWork = WorkFileName;
    std::unique_ptr<cfb::CompoundFile> oldFile = std::move(fWorkFile);
    fWorkFile = std::move(file);
    WorkFileName = work;
    bool result = LoadfromStroage(fWorkFile->root(), QString(), 0);
    if (LoadTolerant && !result)
        fStructRoot->LoadAllSheetsByLazy();
    if (result) {
        oldFile.reset();
        if (!oldWork.isEmpty() && oldWork != work && QFile::exists(oldWork))
            QFile::remove(oldWork);
    }
    // A damaged file kept open (tolerant load) is the document's file all the same.
    if (result || LoadTolerant) {
        if (lock.Held())
            *fFileLock = std::move(lock);
        else if (!own)
            fFileLock->Release();
    }
    // After a failed load the previous copy stays on disk.
    return result;
}

bool TBaseFile::LoadfromStroage(cfb::Storage* AStorage, const QString&, int) {
    cfb::Storage* stg = StgRoot();
    if (!AStorage || !stg)
        return false;
    if (!Version->LoadfromStroage(stg)) {
        WriteLog(QStringLiteral("加载版本信息出错"));
        if (!LoadTolerant)
            return false;
    }
    const int v = Version->readfilever;
    // Every reader of this program refuses what a newer program wrote.
    model::CheckStreamVersion(v);
    fLoadedVersion = v;

    bool ok = true;
    // Runs one step; false when the load must stop there.
    auto step = [&](void* ASender, const QString& ACaption, const char* AMessage,
                    const std::function<bool()>& ARead) {
        if (!ACaption.isNull() && CanFire(OnLoadfileing))
            OnLoadfileing(ASender, ACaption);
        if (ARead())
            return true;
        ok = false;
        WriteLog(QString::fromUtf8(AMessage));
        return LoadTolerant;
    };
    if (AStorage->hasStream(QStringLiteral("self"))) {
        if (!step(this, QStringLiteral("self"), "加载Self出错", [&] {
                const std::optional<QByteArray> bytes =
                    AStorage->readStream(QStringLiteral("self"));
                if (!bytes)
                    return false;
                QBuffer buffer;
                buffer.setData(*bytes);
                buffer.open(QIODevice::ReadOnly);
                return LoadSelfFromStream(&buffer);
            }))
            return false;
    } else if (CanFire(OnLoadfileing)) {
        OnLoadfileing(this, QStringLiteral("self"));
    }
    if (cfb::Storage* root = AStorage->openStorage(QStringLiteral("root"))) {
        if (!step(this, QStringLiteral("根结点"), "加载根结点出错",
                  [&] { return fStructRoot->LoadfromStroage(root, QString(), v); }))
            return false;
    }
    if (!step(FileRule.get(), QStringLiteral("文件选项"), "加载文件选项出错",
              [&] { return FileRule->LoadfromStroage(stg, QStringLiteral("r"), v); }))
        return false;
    if (!step(MacroList.get(), QStringLiteral("扩展功能"), "加载扩展功能出错",
              [&] { return MacroList->LoadfromStroage(stg, QStringLiteral("m"), v); }))
        return false;
    if (!step(ReportList.get(), QStringLiteral("报表内容"), "加载报表内容出错",
              [&] { return ReportList->LoadfromStroage(stg, QStringLiteral("b"), v); }))
        return false;
    if (!step(AttachFileList.get(), QStringLiteral("附件"), "加载附件出错", [&] {
            return AttachFileList->LoadfromStroage(stg, AttachFileList->StorageName, v);
        }))
        return false;
    if (!step(HashTable.get(), QString(""), "加载哈希表出错",
              [&] {
                  // A project needs the identity hash only when a summary is rebuilt.
                  return IsProject() ? HashTable->LoadfromStroageLater(stg, QStringLiteral("h"), v)
                                     : HashTable->LoadfromStroage(stg, QStringLiteral("h"), v);
              }))
        return false;
    if (v > 2 && !step(CheckList.get(), QStringLiteral("检查内容"), "加载检查内容出错", [&] {
            return CheckList->LoadfromStroage(stg, QStringLiteral("ch"), v);
        }))
        return false;
    return ok;
}

bool TBaseFile::LoadSelfFromStream(QIODevice* AStream) {
    model::TtheMemoryStream memory(AStream->readAll());
    if (!model::DecompressStream(&memory))
        return false;
    filer::TReader reader(&memory);
    try {
        const int v = reader.ReadInteger();
        if (v >= 140)
            throw TBudgetException(kTooNew);
        return LoadSelfFromReader(reader, v);
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TBaseFile::SaveSelfToStream(QIODevice* AStream, int AVersion) {
    model::TtheMemoryStream memory;
    {
        filer::TWriter writer(&memory);
        writer.WriteInteger(AVersion);
        SaveSelfToWriter(writer, AVersion);
        writer.FlushBuffer();
    }
    if (!model::CompressStream(&memory))
        return false;
    return AStream->write(memory.Bytes()) == memory.Bytes().size();
}

bool TBaseFile::LoadSelfFromReader(filer::TReader& Reader, int AVersion) {
    NextId = Reader.ReadInteger();
    if (!Columns->LoadfromReader(Reader, AVersion))
        return false;
    if (AVersion < 106)
        for (int i = 0; i < Columns->GetColumnCount(); ++i)
            if (model::TColumn* column = Columns->GetColumns(i); column && column->fColor < 0)
                column->fColor = 0xFFFFFF;
    NeedRecalc = Reader.ReadBoolean();
    if (AVersion > 31)
        CurrentStructNodeid = Reader.ReadInteger();
    return true;
}

void TBaseFile::SaveSelfToWriter(filer::TWriter& Writer, int AVersion) {
    Writer.WriteInteger(NextId);
    Columns->SavetoWriter(Writer, AVersion);
    Writer.WriteBoolean(NeedRecalc);
    if (AVersion >= 32)
        Writer.WriteInteger(CurrentStructNodeid);
}

// ---- saving ------------------------------------------------------------------------------------

bool TBaseFile::Savetofile(const QString& AFileName) {
    return SavetofileEx(AFileName, model::CurrentFileVersion, false, 0);
}

bool TBaseFile::SavetofileEx(const QString& AFileName, int AVersion, bool, uint8_t AMode) {
    const bool autoSave = AMode == 1;
    const model::TFlagGuard saving(Saving, true);
    Fire(OnBeforeSave, static_cast<void*>(this), AFileName, Modified, autoSave);
    LastError.clear();
    const int oldMode = SaveMode;
    SaveMode = AMode;
    bool ok = false;
    try {
        ok = WriteToNewFile(AFileName, AVersion);
    } catch (const TBudgetException& e) {
        LastError = e.Message();
    } catch (const std::exception&) {
        LastError = QStringLiteral("写入文件%1失败").arg(AFileName);
    }
    SaveMode = oldMode;
    if (!ok) {
        if (LastError.isEmpty())
            LastError = QStringLiteral("写入文件%1失败").arg(AFileName);
        return false;
    }
    if (!autoSave)
        Modified = false;
    Fire(OnAfterSave, static_cast<void*>(this), autoSave);
    return true;
}

bool TBaseFile::WriteToNewFile(const QString& AFileName, int AVersion) {
    // A symbolic link is saved through: the file it names gets the content and the link stays.
    const QFileInfo named(AFileName);
    QString path = AFileName;
    if (named.isSymLink()) {
        path = named.canonicalFilePath();
        if (path.isEmpty())  // a link to a file not made yet
            path = QDir(named.absolutePath()).absoluteFilePath(named.symLinkTarget());
    }
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        LastError = QStringLiteral("无法写入%1").arg(AFileName);
        return false;
    }
    // A file marked read-only is not replaced behind the user's back.
    if (target.exists() && !(target.permissions() & (QFile::WriteOwner | QFile::WriteGroup |
                                                     QFile::WriteOther))) {
        LastError = QStringLiteral("文件%1是只读文件,无法保存").arg(AFileName);
        return false;
    }
    const bool own = fFileLock->Covers(path);
    if (!own && cfb::IsLockedByOther(path)) {
        LastError = QStringLiteral("文件%1正在使用中").arg(AFileName);
        return false;
    }
    // The new file is built whole beside the target and replaces it only when complete, so
    // any failure leaves the previous file as it was. Its name is short (every name the file
    // system allows must save) and says whose it is; it is locked by this program from the
    // first moment and named in the run's record, so that a start after a killed save removes
    // it (cfb::TRunRecord::CleanEndedRuns).
    const QString folder = target.absolutePath();
    QString temp;
    int fd = -1;
    int code = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + QStringLiteral("/.~qv%1-%2.new")
                            .arg(::getpid())
                            .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16,
                                 QLatin1Char('0'));
        if (QFileInfo::exists(temp))
            continue;
        cfb::NoteTemporary(temp);
        fd = ::open(QFile::encodeName(temp).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                    0600);
        code = errno;
        if (fd < 0 && code != EEXIST)
            break;
    }
    if (fd < 0) {
        LastError = QStringLiteral("无法保存文件%1：%2").arg(AFileName, systemError(code));
        return false;
    }
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    struct TRemove {
        QString Name;
        int Fd;
        ~TRemove() {
            if (Fd >= 0)
                ::close(Fd);
            if (!Name.isEmpty())
                QFile::remove(Name);
        }
    } cleanup{temp, fd};
    std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::createDetached();
    // The data index is rebuilt by every normal save (the backup save writes none). The
    // pages carry the tree ids it gives, so the tree is numbered first; a save that writes
    // the index builds its entries only when it comes to write them.
    // A save that stops before the index leaves it built all the same.
    struct TIndexBuilt {
        TBaseFile& File;
        ~TIndexBuilt() {
            if (std::exchange(File.fBuildIndexAtStream, false))
                File.DataIndex->CreateDataIndex();
        }
    } indexBuilt{*this};
    fBuildIndexAtStream = SaveMode == 0;
    if (SaveMode == 0)
        DataIndex->NumberDataIndex();
    else if (SaveMode != 1)
        DataIndex->CreateDataIndex();
    {
        // The streams' compression runs on several cores while the document is serialised.
        model::TDeferredStreams deferred;
        if (!SavetoStroage(file->root(), QString(), AVersion) || !deferred.Finish())
            return false;
    }
    if (!file->writeImage(fd)) {
        LastError = QStringLiteral("写入文件%1失败：%2").arg(AFileName, file->error());
        return false;
    }
    file.reset();
    // The reserved name was made private (0600); the saved file gets the permissions the
    // target has, or those of any new file of the user.
    struct stat old {};
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &old) == 0
                            ? old.st_mode & 07777
                            : NewFileMode();
    (void)::fchmod(fd, mode);
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        LastError = QStringLiteral("写入文件%1失败：%2").arg(AFileName, systemError(errno));
        return false;
    }
    cleanup.Name.clear();
    SyncFolder(folder);
    // The lock of the new file: the document's own when it saved its file in place, else kept
    // aside for the caller to adopt (a save-as) or drop (a copy). A backup keeps none.
    if (SaveMode == 0 && HoldFile) {
        (own ? fFileLock : fSavedLock)->Adopt(fd, path);
        cleanup.Fd = -1;
    }
    return true;
}

bool TBaseFile::SavetoStroage(cfb::Storage* AStorage, const QString&, int AVersion) {
    if (!AStorage)
        return false;
    const int v = AVersion;
    const bool autoSave = SaveMode != 0;
    auto saving = [&](void* ASender, const QString& ACaption) {
        if (CanFire(OnSavefileing))
            OnSavefileing(ASender, ACaption, autoSave);
    };
    Version->readfilever = v;
    if (!Version->SavetoStroage(AStorage, v))
        return false;
    saving(this, QStringLiteral("self"));
    {
        QByteArray self;
        QBuffer buffer(&self);
        buffer.open(QIODevice::WriteOnly);
        if (!SaveSelfToStream(&buffer, v) || !AStorage->writeStream(QStringLiteral("self"), self))
            return false;
    }
    // Without its storage the tree would be missing from the file: the save has failed.
    cfb::Storage* root = AStorage->createStorage(QStringLiteral("root"));
    if (!root)
        return false;
    saving(this, QStringLiteral("根结点"));
    if (!fStructRoot->SavetoStroage(root, QString(), v))
        return false;
    saving(FileRule.get(), QStringLiteral("文件选项"));
    if (!FileRule->SavetoStroage(AStorage, QStringLiteral("r"), v))
        return false;
    saving(MacroList.get(), QStringLiteral("扩展功能"));
    if (!MacroList->SavetoStroage(AStorage, QStringLiteral("m"), v))
        return false;
    if (SaveMode == 0) {
        saving(DataIndex.get(), QStringLiteral("数据索引"));
        if (std::exchange(fBuildIndexAtStream, false))
            DataIndex->CreateDataIndex();
        if (!DataIndex->SavetoStroage(AStorage, QStringLiteral("x"), v))
            return false;
    }
    saving(ReportList.get(), QStringLiteral("报表列表"));
    if (!ReportList->SavetoStroage(AStorage, QStringLiteral("b"), v))
        return false;
    saving(AttachFileList.get(), QStringLiteral("附件"));
    if (!AttachFileList->SavetoStroage(AStorage, AttachFileList->StorageName, v))
        return false;
    saving(HashTable.get(), QString(""));
    if (!HashTable->SavetoStroage(AStorage, QStringLiteral("h"), v))
        return false;
    if (v > 2) {
        saving(CheckList.get(), QStringLiteral("检查内容"));
        if (!CheckList->SavetoStroage(AStorage, QStringLiteral("ch"), v))
            return false;
    }
    return true;
}

// ---- calculation -------------------------------------------------------------------------------

void TBaseFile::Calculate() {
    const bool oldBatch = BatchCalc;
    const bool oldAuto = FileRule->HasAutoCalc;
    FileRule->HasAutoCalc = false;
    struct TRestore {
        TBaseFile* F;
        bool Batch, Auto;
        ~TRestore() {
            F->FileRule->HasAutoCalc = Auto;
            F->NeedRecalc = false;
            F->BatchCalc = Batch;
        }
    } restore{this, oldBatch, oldAuto};
    Fire(OnBeforeCalc, static_cast<void*>(this), false);
    RunWholeFileCalcList();
}

bool TBaseFile::CalcExpression(const QString& AText, double& AValue, TObjectNode* ANode) {
    const TMathOutcome outcome =
        MathParser->Evaluate(ANode ? static_cast<model::ICalcNode*>(ANode) : nullptr, AText);
    if (!outcome.Ok)
        return false;
    AValue = double(outcome.Result);
    return true;
}


IMathParser* TBaseFile::GetMathParser() {
    if (!MathParser)
        MathParser = std::make_unique<TMathParser>();
    return MathParser.get();
}

// ---- values by code ----------------------------------------------------------------------------

bool TBaseFile::GetStrByCode(const QString& ACode, QString& AValue) {
    if (!OnGetValueByCode)
        return false;
    QString value;
    bool found = false;
    OnGetValueByCode(ACode, value, found);
    if (found)
        AValue = value;
    return found;
}

bool TBaseFile::GetValueByCode(const QString& ACode, double& AValue) {
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = rtl::StrToFloatDef(text, 0);
    return true;
}

bool TBaseFile::GetCanEdit() {
    const int status = Version->StatusMod;
    return HasAutoCalc() ? (status == fstEdit || status == fstCalc) : status == fstEdit;
}

// ---- tree --------------------------------------------------------------------------------------

model::IStructNode* TBaseFile::GetStructRootNode() {
    return model::QueryInterfaceAs<model::IStructNode>(
        static_cast<model::ICalcNode*>(fStructRoot.get()));
}

model::IStructNode* TBaseFile::GetCurrentStructNode() {
    model::TStructNode* node = CurrentStructNode();
    return node ? model::QueryInterfaceAs<model::IStructNode>(static_cast<model::ICalcNode*>(node))
                : nullptr;
}

namespace {

// The child at position k (from 1) of ANode when APart is APrefix followed by k written
// plainly ("u2", not "u02") and that child is of class kind AType; nullptr otherwise.
model::TObjectNode* ChildAtPosition(model::TObjectNode* ANode, const QString& APart, QChar APrefix,
                                    Qt::CaseSensitivity ACase, model::TNodeType AType) {
    if (APart.size() < 2)
        return nullptr;
    if ((ACase == Qt::CaseInsensitive ? APart.at(0).toLower() : APart.at(0)) != APrefix)
        return nullptr;
    const QStringView digits = QStringView(APart).mid(1);
    bool ok = false;
    const int k = digits.toInt(&ok);
    if (!ok || k < 1 || k > ANode->NodeCount() || digits != QString::number(k))
        return nullptr;
    model::TObjectNode* child = ANode->Nodes(k - 1);
    return child && child->NodeType == AType ? child : nullptr;
}

}  // namespace

model::TSheetNode* TBaseFile::GetSheetNodeByPath(const QString& APath) {
    return SheetNodeByPath(fStructRoot.get(), APath);
}

model::TSheetNode* TBaseFile::SheetNodeByPath(model::TStructNode* ARoot, const QString& APath) {
    model::TObjectNode* selected = nullptr;
    bool seenSlash = false;
    QString part;
    // A backslash ends a component; the text after the last one names the page.
    for (const QChar c : APath) {
        if (c != u'\\') {
            part += c;
            continue;
        }
        if (part.isEmpty())
            selected = ARoot;
        else if (seenSlash && selected)
            selected = ChildAtPosition(selected, part, u'u', Qt::CaseInsensitive, model::ntStruct);
        seenSlash = true;
        part.clear();
    }
    if (!selected || part.isEmpty())
        return nullptr;
    return dynamic_cast<model::TSheetNode*>(
        ChildAtPosition(selected, part, u's', Qt::CaseSensitive, model::ntSheet));
}

QString TBaseFile::NewStructCodeid(TAttrib AKind) {
    const QString letter = AKind == model::saUnit ? QStringLiteral("U") : QStringLiteral("Z");
    QStringList taken;
    ForEachStructNode(fStructRoot.get(), [&](model::TStructNode* ANode) {
        if (ANode->Attrib == AKind)
            taken << ANode->Codeid;
    });
    for (int n = 1;; ++n) {
        const QString code = letter + QString::number(n);
        if (!taken.contains(code, Qt::CaseInsensitive))
            return code;
    }
}

IVersion* TBaseFile::GetVersion() { return Version.get(); }

model::IAttachFileList* TBaseFile::GetAttachFileList() {
    if (!fAttachFileListIntf)
        fAttachFileListIntf = std::make_unique<TAttachFileListIntf>(AttachFileList.get());
    return fAttachFileListIntf.get();
}

model::IInterface* TBaseFile::GetFeeList() {
    model::TBudgetStroage* list = GetFeeListObject();
    IFeeList* intf =
        list ? model::QueryInterfaceAs<IFeeList>(static_cast<model::ICustomNode*>(list)) : nullptr;
    return intf;
}

IFileRule* TBaseFile::GetFileRule() { return FileRule.get(); }

// ---- notifications -----------------------------------------------------------------------------

void TBaseFile::WriteLog(const QString& ALog) {
    fLastLog = ALog;
    Fire(OnWriteLog, static_cast<void*>(this), ALog);
}

void TBaseFile::SetModified(bool AValue) {
    Modified = AValue;
    if (OnUpdateModified)
        OnUpdateModified(this, AValue);
}

void TBaseFile::FreshView(int32_t AKind) {
    if (OnFreshView)
        OnFreshView(AKind);
}

bool TBaseFile::DumpHashTable(const QString& AFileName) {
    QStringList lines;
    HashTable->ReadKept();
    const model::TtheStringList& values = HashTable->Values;
    const model::TzpStringHash& keys = HashTable->KeyIndex;
    for (int b = 0; b < keys.GetBucketCount(); ++b)
        for (const model::THashItem* item = keys.GetBucket(b); item; item = item->Next) {
            if (item->Value < 0 || item->Value >= values.Count())
                lines << QStringLiteral("Key=%1 Index=%2").arg(item->Key).arg(item->Value);
            else
                lines << QStringLiteral("Key=%1 Index=%2 Value=%3")
                             .arg(item->Key)
                             .arg(item->Value)
                             .arg(values.Strings(item->Value));
        }
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A plain text file of the system: code page 936, CR LF line ends.
    for (const QString& line : lines)
        file.write(text::toCp936(line + QStringLiteral("\r\n")));
    return file.commit();
}

// ---- model hooks -------------------------------------------------------------------------------

bool TBaseFile::IsLibraryFile() const { return FileRule->IsLibraryFile; }
bool TBaseFile::IsUseBudgetAmountvarCode() const { return FileRule->IsUseBudgetAmountvarCode; }
bool TBaseFile::IsChangeNameByExchange() const { return FileRule->IsChangeNameByExchange; }
bool TBaseFile::ParserLateNames() const { return MathParser->LateNames(); }
void TBaseFile::SetParserLateNames(bool AValue) { MathParser->SetLateNames(AValue); }
int TBaseFile::TaxMethod() const { return FileRule->TaxMethod; }
bool TBaseFile::SameBasicSamePrice() const { return FileRule->SameBasicSamePrice; }
bool TBaseFile::IsCloudProject() const { return Version->IsCloudProject; }
int TBaseFile::CarryMode() const { return FileRule->CarryMode; }
int TBaseFile::PricePos(int AAttrib) const { return FileRule->GetPricePos(uint8_t(AAttrib)); }
int TBaseFile::TotalPos(int AAttrib) const { return FileRule->GetTotalPos(uint8_t(AAttrib)); }
bool TBaseFile::UseAmountPos() const { return FileRule->UseAmountPos; }
int TBaseFile::AmountPos(int AAttrib) const { return FileRule->GetAmountPos(uint8_t(AAttrib)); }
void TBaseFile::SetHasAutoCalc(bool AValue) { FileRule->HasAutoCalc = AValue; }

}  // namespace qv::documents
