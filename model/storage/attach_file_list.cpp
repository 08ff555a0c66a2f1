/*
 * Adds, reads, exports and deletes the files held inside a document's compound file. Memory holds
 * only the entries, while the contents stay in the storage and are fetched by id when asked for.
 * Adding and deleting write to that storage at once, then change the list and mark it and the
 * document root as changed; the list record itself is written by SavetoStroage. Without a
 * reachable storage, adding gives -1 and reading gives nothing.
 */
#include "model/storage/attach_file_list.h"

#include "model/structure/joint_class.h"
#include "model/core/model_document.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"
#include "model/storage/record_stream.h"
#include "platform/storage/compound_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::model {

namespace {
// Streams are named by id and not by position, so deleting an entry renames no other: id 7 is "f7"
// wherever it stands in the list.
QString ContentName(int AId) { return QStringLiteral("f%1").arg(AId); }
}  // namespace

TAttachFileList::~TAttachFileList() = default;

TAttachFile* TAttachFileList::Items(int AIndex) const {
    return AIndex >= 0 && AIndex < GetCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

int TAttachFileList::IndexOf(const TAttachFile* AEntry) const {
    for (int i = 0; i < GetCount(); ++i)
        if (fItems[size_t(i)].get() == AEntry)
            return i;
    return -1;
}

int TAttachFileList::GetIndexByFileName(const QString& AName) const {
    for (int i = 0; i < GetCount(); ++i)
        if (fItems[size_t(i)]->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The storage is looked up on each call and never kept, because saving may replace it. Null means
// that the site, its root or the sub-storage is absent.
cfb::Storage* TAttachFileList::ContentStorage() const {
    TStructDocumentSite* site = StructSiteOf(fDocument);
    cfb::Storage* root = site ? site->StgRoot() : nullptr;
    return root ? root->openStorage(StorageName) : nullptr;
}

void TAttachFileList::MarkRootChanged() {
    TStructDocumentSite* site = StructSiteOf(fDocument);
    TStructNode* root = site ? site->StructRoot() : nullptr;
    if (root && root->GetJointClass())
        root->GetJointClass()->Changed = true;
}

int TAttachFileList::AddContent(const QString& AName, bool AHidden, const QString& AExt,
                                const std::optional<QByteArray>& AContent) {
    // The number is used up before any check, so a failed attempt leaves a gap. In a new list
    // NextId starts at 1 and the first attachment gets id 2.
    ++NextId;
    cfb::Storage* storage = ContentStorage();
    if (!storage || !AContent)
        return -1;
    TFastMemoryStream memory(*AContent);
    try {
        if (!CompressStream(&memory))
            return -1;
    } catch (...) {
        return -1;
    }
    // The content is written before the entry is made, so a failed write leaves no entry that
    // points to nothing.
    if (!storage->writeStream(ContentName(NextId), memory.Bytes()))
        return -1;
    auto entry = std::make_unique<TAttachFile>();
    entry->Name = AName;
    entry->Hidden = AHidden;
    entry->Ext = AExt;
    entry->Id = NextId;
    fItems.push_back(std::move(entry));
    Changed = true;
    MarkRootChanged();
    return GetCount() - 1;
}

int TAttachFileList::AddFile(const QString& AName, bool AHidden, const QString& AFileName) {
    const QString suffix = QFileInfo(AFileName).suffix();
    // The content stays nullopt when the file cannot be opened, which AddContent turns into -1; an
    // empty file still has a value and passes that test.
    std::optional<QByteArray> content;
    QFile file(AFileName);
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    // Only the last suffix counts: "plan.tar.gz" gives ".gz", and a name without a suffix gives an
    // empty Ext and no lone dot.
    return AddContent(AName, AHidden, suffix.isEmpty() ? QString() : u'.' + suffix, content);
}

int TAttachFileList::AddFileByStream(const QString& AName, bool AHidden, QIODevice* AStream) {
    std::optional<QByteArray> content;
    // Rewinding first stores the whole stream wherever its position was; if the seek fails,
    // nothing is added.
    if (AStream && AStream->seek(0))
        content = AStream->readAll();
    return AddContent(AName, AHidden, QString(), content);
}

bool TAttachFileList::DeleteFile(int AIndex) {
    TAttachFile* entry = Items(AIndex);
    cfb::Storage* storage = entry ? ContentStorage() : nullptr;
    // The stream is overwritten with no bytes, and GetFileStream reads an empty stream as no
    // content. If this write fails, the entry stays listed.
    if (!storage || !storage->writeStream(ContentName(entry->Id), QByteArray()))
        return false;
    fItems.erase(fItems.begin() + AIndex);
    Changed = true;
    MarkRootChanged();
    return true;
}

std::optional<QByteArray> TAttachFileList::GetFileStream(int AIndex) const {
    const TAttachFile* entry = Items(AIndex);
    cfb::Storage* storage = entry ? ContentStorage() : nullptr;
    if (!storage)
        return std::nullopt;
    const std::optional<QByteArray> stored = storage->readStream(ContentName(entry->Id));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    TFastMemoryStream memory(*stored);
    if (!DecompressStream(&memory))
        return std::nullopt;
    return memory.Bytes();
}

bool TAttachFileList::AttachFileSaveToFile(int AIndex, const QString& AFileName) const {
    const std::optional<QByteArray> content = GetFileStream(AIndex);
    if (!content)
        return false;
    // QSaveFile replaces the target only on commit, so an early return leaves an existing file as
    // it was.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(*content) != content->size())
        return false;
    return file.commit();
}

bool TAttachFileList::AttachFileSaveToStream(const QString& AName, QIODevice* AStream) const {
    // An unknown name gives index -1, for which Items answers null, so the result is false. Names
    // are compared without case and the first match wins.
    const std::optional<QByteArray> content = GetFileStream(GetIndexByFileName(AName));
    return content && AStream && AStream->write(*content) == content->size();
}

QString TAttachFileList::PlainFileName(const QString& AName) {
    QString name = AName;
    // Both kinds of slash count on every platform: "a/b\c.txt" becomes "c.txt". With neither, cut
    // is -1 and the whole name stays.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.mid(cut + 1);
    QString plain;
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c != u':')
            plain += c;
    plain = plain.trimmed();
    // Leading dots go after trimming, so " .." shrinks to nothing and becomes "attachment", and
    // ".profile" becomes "profile".
    while (plain.startsWith(u'.'))
        plain.remove(0, 1);
    return plain.isEmpty() ? QStringLiteral("attachment") : plain;
}

bool TAttachFileList::AttachFileSaveToFolder(int AIndex, QString& AFileName) const {
    const TAttachFile* entry = Items(AIndex);
    const QString temp = TStructRoot::GetTempDir();
    if (!entry || temp.isEmpty())
        return false;
    const QString folder = temp + QStringLiteral("/attachments");
    if (!QDir().mkpath(folder))
        return false;
    QString name = PlainFileName(entry->Name);
    // The extension is added only when the name lacks it. PlainFileName strips its leading dot,
    // which is then put back: "plan" with ".pdf" gives "plan.pdf".
    if (!entry->Ext.isEmpty() && !name.endsWith(entry->Ext, Qt::CaseInsensitive))
        name += PlainFileName(entry->Ext).prepend(u'.');
    // The path is set before the write, so the caller gets it even when the result is false.
    AFileName = folder + u'/' + name;
    return AttachFileSaveToFile(AIndex, AFileName);
}

bool TAttachFileList::LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    cfb::Storage* sub = AParent ? AParent->openStorage(AName) : nullptr;
    // Only the list record is read here; the contents stay in the storage until GetFileStream asks
    // for one.
    return sub && TBudgetStroage::LoadfromStroage(sub, QStringLiteral("self"), Aver);
}

bool TAttachFileList::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    if (!AParent)
        return false;
    // The contents are taken before the target storage is replaced: it may be the very
    // storage they come from.
    std::vector<std::pair<QString, QByteArray>> contents;
    // The bytes are carried over still compressed, and only for listed entries, so the emptied
    // streams of deleted ones are not collected. An entry whose stream cannot be read is passed
    // over.
    if (cfb::Storage* source = ContentStorage())
        for (const auto& entry : fItems)
            if (std::optional<QByteArray> bytes = source->readStream(ContentName(entry->Id)))
                contents.emplace_back(ContentName(entry->Id), *bytes);
    cfb::Storage* sub = AParent->createStorage(AName);
    if (!sub || !TBudgetStroage::SavetoStroage(sub, QStringLiteral("self"), Aver))
        return false;
    for (const auto& [name, bytes] : contents)
        if (!sub->writeStream(name, bytes))
            return false;
    return true;
}

bool TAttachFileList::LoadfromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream, [this](filer::TReader& r, int) {
        const int nextId = r.ReadInteger();
        const int count = r.ReadInteger();
        // An entry takes at least four bytes.
        if (count < 0 || count > r.BytesLeft() / 4)
            return false;
        // Entries gather in a local vector and replace the list only after the last one is read,
        // so a failed read leaves both NextId and the old entries in place.
        std::vector<std::unique_ptr<TAttachFile>> items;
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_unique<TAttachFile>();
            entry->Name = r.ReadString();
            entry->Ext = r.ReadString();
            entry->Hidden = r.ReadBoolean();
            entry->Id = r.ReadInteger();
            items.push_back(std::move(entry));
        }
        NextId = nextId;
        fItems = std::move(items);
        return true;
    });
}

bool TAttachFileList::SaveToStream(QIODevice* AStream, int Aver) {
    return SaveVersionedStream(AStream, Aver, [this](filer::TWriter& w) {
        // NextId is stored with the list so that ids given out after loading go on from it and do
        // not meet those in use. The order here must match LoadfromStream.
        w.WriteInteger(NextId);
        w.WriteInteger(GetCount());
        for (const auto& entry : fItems) {
            w.WriteString(entry->Name);
            w.WriteString(entry->Ext);
            w.WriteBoolean(entry->Hidden);
            w.WriteInteger(entry->Id);
        }
    });
}

}  // namespace qv::model
